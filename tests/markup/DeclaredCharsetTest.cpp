#include "MarkupTestSupport.h"
#include "markup/DeclaredCharset.h"
#include "markup/HtmlMethod.h"

#include <QSysInfo>

using namespace KlMarkupTest;

TEST(DeclaredCharset, CssAndMetaDeclarations) {
  const struct {
    const char *Text;
    bool Css;  // else meta
    bool Found;
    const char *Charset;
  } cases[] = {
      {"@charset \"UTF-8\";\np {}", true, true, "UTF-8"},
      {"@CHARSET 'Shift_JIS' ;", true, true, "Shift_JIS"},
      {"@charset \n\"x\";\n@charset \"euc-jp\";", true, true, "euc-jp"},  // a broken one is passed
      {"@charset \"utf-8\"", true, false, ""},
      {"p { }", true, false, ""},
      {"<meta charset=\"utf-8\">", false, true, "utf-8"},
      {"<META CHARSET=Shift_JIS>", false, true, "Shift_JIS"},
      {"<meta charset='Shift_JIS'>", false, true, "Shift_JIS"},
      {"<meta charset=''><meta charset=euc-jp>", false, true, "euc-jp"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">", false, true,
       "EUC-JP"},
      {"<!-- <meta charset=\"x\"> --><meta name=a><meta charset=\"iso-2022-jp\">", false, true,
       "iso-2022-jp"},
      {"<meta charset=\"\"><meta content=\"text/html\">", false, false, ""},
      {"<metadata charset=\"a\">", false, true, "a"},  // the name is matched as a prefix
      {"<p>no meta</p>", false, false, ""},
  };
  for (const auto &c : cases) {
    QString charset;
    const bool found = c.Css ? THtmlMethod::GetCssCharset(c.Text, charset)
                             : THtmlMethod::GetMetaCharset(c.Text, charset);
    EXPECT_EQ(found, c.Found) << c.Text;
    if (c.Found) {
      EXPECT_EQ(charset, QString(c.Charset)) << c.Text;
    }
  }
}

TEST(DeclaredCharset, DeclaredAgainstHeldEncoding) {
  const struct {
    const char *Charset;
    TFileCode Held;
    bool Expected;
  } cases[] = {
      {"iso-2022-jp", fcJIS, true}, {"iso-2022-jp", fcANSI, false},
      {"Shift_JIS", fcANSI, true},  {"x-sjis", fcANSI, true},
      {"Shift_JIS", fcEUC, false},  {"EUC-JP", fcEUC, true},
      {"x-euc", fcEUC, true},       {"utf-8", fcUTF8U, true},
      {"utf-8", fcUTF8W, true},  // with a byte-order mark is still UTF-8
      {"UTF8", fcANSI, false},      {"EUC-KR", fcEUCKR, true},  // Korean, not Japanese
      {"euc-kr", fcEUC, false},     {"UTF-16", fcANSI, true},   // not checked
      {"windows-31j", fcANSI, true}, {"windows-31j", fcEUC, false},
  };
  for (const auto &c : cases) {
    const QString page = QString("<meta charset=\"%1\">").arg(c.Charset);
    EXPECT_EQ(THtmlMethod::IsDeclaredCharset(page, c.Held), c.Expected)
        << c.Charset << " held as " << c.Held;
  }
  EXPECT_TRUE(THtmlMethod::IsDeclaredCharset("<p>nothing declared</p>", fcEUC));
  // A style element's @charset declares nothing: the META decides.
  const QString both = "<style>@charset \"UTF-8\";</style><meta charset=\"Shift_JIS\">";
  EXPECT_FALSE(THtmlMethod::IsDeclaredCharset(both, fcUTF8U));
  EXPECT_TRUE(THtmlMethod::IsDeclaredCharset(both, fcANSI));
  // A value in single quotes is checked like one in double quotes.
  EXPECT_FALSE(THtmlMethod::IsDeclaredCharset("<meta charset='Shift_JIS'>", fcUTF8U));
}

namespace {

// DeclaredCharset::Find of the text names `value` (nullptr: nothing) and
// points at it in the text.
void ExpectDeclared(const char *source, const char *value) {
  const QString text = QString::fromUtf8(source);
  QString charset;
  int start = -1;
  int length = 0;
  const bool found = DeclaredCharset::Find(text, charset, start, length);
  EXPECT_EQ(found, value != nullptr) << source;
  if (found && value) {
    EXPECT_EQ(text.mid(start, length), QString::fromUtf8(value)) << source;
    EXPECT_EQ(charset, QString::fromUtf8(value)) << source;
  }
}

}  // namespace

// Where the deciding declaration's value stands, so that it can be rewritten
// in place.
TEST(DeclaredCharset, FindsTheDecidingValueInTheText) {
  const struct {
    const char *Text;
    const char *Value;  // nullptr: not found
  } cases[] = {
      {"<meta charset=\"Shift_JIS\">", "Shift_JIS"},
      {"<META CHARSET = x><meta charset=sjis>", "sjis"},
      {"<meta charset=euc-jp>", "euc-jp"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
       "Shift_JIS"},
      {"<!-- <meta charset=\"x\"> --><meta charset='utf-8'>", "utf-8"},
      {"<style>@charset \"UTF-8\";</style><meta charset=\"Shift_JIS\">", "Shift_JIS"},
      {"@charset  'EUC-JP' ;", "EUC-JP"},
      {"<p>nothing declared</p>", nullptr},
  };
  for (const auto &c : cases)
    ExpectDeclared(c.Text, c.Value);
  EXPECT_EQ(DeclaredCharset::NameOf(fcANSI), "Shift_JIS");
  EXPECT_EQ(DeclaredCharset::NameOf(fcUTF8W), "UTF-8");
}

// Only a real declaration counts: a sheet's leading @charset, a META in the
// head outside comments, scripts and text, an XML declaration. What the
// question rewrites is that declaration, never prose or another META that
// happens to mention a charset.
TEST(DeclaredCharset, OnlyARealDeclarationIsFound) {
  const struct {
    const char *Name;
    const char *Text;
    const char *Value;  // nullptr: nothing declared
    TFileCode Code;     // what DeclaredCharset::CodeOf gives
  } cases[] = {
      {"prose quoting a sheet",
       "<!DOCTYPE html>\n<html><head><meta charset=\"UTF-8\"><title>t</title></head>\n"
       "<body><p>Write <code>@charset \"Shift_JIS\";</code> first.</p></body></html>",
       "UTF-8", fcUTF8U},
      {"a description before the declaration",
       "<head>\n<meta name=\"description\" content=\"pages in charset=UTF-8 or not\">\n"
       "<meta charset=\"Shift_JIS\">\n</head>",
       "Shift_JIS", fcANSI},
      {"a comment before the declaration",
       "<html>\n<!-- <meta charset=\"UTF-8\"> -->\n<head>\n<meta http-equiv=\"Content-Type\" "
       "content=\"text/html; charset=EUC-JP\">\n</head>",
       "EUC-JP", fcEUC},
      {"a script writing a META", "<head><script>document.write('<meta charset=\"EUC-JP\">');"
       "</script><META HTTP-EQUIV=content-type CONTENT='text/html;charset=utf-8'></head>",
       "utf-8", fcUTF8U},
      {"a title quoting a META", "<title><meta charset=\"EUC-JP\"></title>", nullptr, fcNONE},
      {"a META in the body", "<html><body><p>x</p><meta charset=\"EUC-JP\"></body>", nullptr,
       fcNONE},
      {"a META after the first element of the body", "<meta name=a><div></div><meta charset=utf-8>",
       nullptr, fcNONE},
      {"prose that shows a META", "Put <meta charset=\"UTF-8\"> in the head.", nullptr, fcNONE},
      {"a description alone", "<meta name=\"description\" content=\"charset=UTF-8\">", nullptr,
       fcNONE},
      {"content without http-equiv", "<meta content=\"text/html; charset=EUC-JP\">", nullptr, fcNONE},
      {"an XML declaration", "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<html><head></head>",
       "EUC-JP", fcEUC},
      {"a META over an XML declaration",
       "<?xml version='1.0' encoding='Shift_JIS'?><html><head><meta charset=\"UTF-8\"/>", "UTF-8",
       fcUTF8U},
      {"a sheet", "@charset \"EUC-JP\";\nbody { color: red }", "EUC-JP", fcEUC},
      {"a sheet with a mark", "\xEF\xBB\xBF@charset \"UTF-8\";", "UTF-8", fcUTF8U},
      {"@charset after a rule", "body { }\n@charset \"EUC-JP\";", nullptr, fcNONE},
      {"a style element's @charset",
       "<head><style>\n@charset \"EUC-JP\";</style><meta charset=\"UTF-8\"></head>", "UTF-8",
       fcUTF8U},
      {"a style element's @charset after the META",
       "<head><meta charset=\"EUC-JP\"><style>\n@charset \"UTF-8\";\n</style></head>", "EUC-JP",
       fcEUC},
      {"a style element's @charset alone",
       "<head><style>@charset \"UTF-8\";</style></head><body>x</body>", nullptr, fcNONE},
      {"a style element's later @charset",
       "<head><style>p {} @charset \"EUC-JP\";</style><meta charset=\"UTF-8\"></head>", "UTF-8",
       fcUTF8U},
      {"a name no code reads", "<meta charset=\"ISO-8859-5\">", "ISO-8859-5", fcNONE},
      {"a Western page", "<meta charset=\"windows-1252\">", "windows-1252", fcASCII},
      {"a Korean page", "<meta charset=\"EUC-KR\">", "EUC-KR", fcEUCKR},
  };
  for (const auto &c : cases) {
    ExpectDeclared(c.Text, c.Value);
    EXPECT_EQ(DeclaredCharset::CodeOf(QString::fromUtf8(c.Text)), c.Code) << c.Name;
  }
}

// The names browsers give the codes the program reads: a page that declares
// one is read in that code, and a save in another code is a mismatch that
// the question mends by rewriting the name.
TEST(DeclaredCharset, BrowserLabelsNameTheCodesTheyStandFor) {
  const struct {
    const char *Label;
    TFileCode Code;  // fcNONE: a code the program does not read
  } cases[] = {
      {"iso-8859-1", fcASCII},  {"latin1", fcASCII},        {"us-ascii", fcASCII},
      {"ascii", fcASCII},       {"cp1252", fcASCII},        {"windows-1252", fcASCII},
      {"windows-31j", fcANSI},  {"ms932", fcANSI},          {"cp932", fcANSI},
      {"x-sjis", fcANSI},       {"shift-jis", fcANSI},      {"csshiftjis", fcANSI},
      {"SJIS", fcANSI},         {"GBK", fcGB2312},          {"x-gbk", fcGB2312},
      {"gb2312", fcGB2312},     {"x-euc-jp", fcEUC},        {"cseucpkdfmtjapanese", fcEUC},
      {"ks_c_5601-1987", fcEUCKR}, {"korean", fcEUCKR},     {"cp1251", fc1251},
      {"x-cp1251", fc1251},     {"Big5", fcBIG5},           {"csiso2022jp", fcJIS},
      {"unicode-1-1-utf-8", fcUTF8U},
      {"x-euc-tw", fcNONE},  // Taiwanese, not Japanese
      {"big5-hkscs", fcNONE},  // holds characters code page 950 lacks
  };
  for (const auto &c : cases) {
    const QString page = u"<head><meta charset=\"%1\"></head>"_qs.arg(QLatin1String(c.Label));
    EXPECT_EQ(DeclaredCharset::CodeOf(page), c.Code) << c.Label;
    const TFileCode other = c.Code == fcUTF8U ? fcANSI : fcUTF8U;
    // A name the program does not read is not judged at all.
    EXPECT_EQ(THtmlMethod::IsDeclaredCharset(page, other), c.Code == fcNONE) << c.Label;
    if (c.Code != fcNONE)
      EXPECT_TRUE(THtmlMethod::IsDeclaredCharset(page, c.Code)) << c.Label;
  }
  ExpectDeclared("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=latin1\">",
                 "latin1");
}

// The check of a held encoding reads the same declaration: prose that quotes
// another charset does not make a UTF-8 page look mismatched.
TEST(DeclaredCharset, CheckReadsOnlyTheRealDeclaration) {
  const QString page = QString::fromUtf8(
      "<html><head><meta charset=\"UTF-8\"></head><body><p>@charset \"Shift_JIS\"; "
      "<meta charset=\"EUC-JP\"></p></body></html>");
  EXPECT_TRUE(THtmlMethod::IsDeclaredCharset(page, fcUTF8U));
  EXPECT_FALSE(THtmlMethod::IsDeclaredCharset(page, fcANSI));
  EXPECT_FALSE(THtmlMethod::IsDeclaredCharset(page, fcEUC));
}

TEST(DeclaredCharset, ComputerName) {
  EXPECT_EQ(THtmlMethod::GetComputerName(), QSysInfo::machineHostName());
}
