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
      {"windows-31j", fcEUC, true},
  };
  for (const auto &c : cases) {
    const QString page = QString("<meta charset=\"%1\">").arg(c.Charset);
    EXPECT_EQ(THtmlMethod::IsDeclaredCharset(page, c.Held), c.Expected)
        << c.Charset << " held as " << c.Held;
  }
  EXPECT_TRUE(THtmlMethod::IsDeclaredCharset("<p>nothing declared</p>", fcEUC));
  // The @charset rule decides over a meta charset.
  const QString both = "<style>@charset \"UTF-8\";</style><meta charset=\"Shift_JIS\">";
  EXPECT_TRUE(THtmlMethod::IsDeclaredCharset(both, fcUTF8U));
  EXPECT_FALSE(THtmlMethod::IsDeclaredCharset(both, fcANSI));
  // A value in single quotes is checked like one in double quotes.
  EXPECT_FALSE(THtmlMethod::IsDeclaredCharset("<meta charset='Shift_JIS'>", fcUTF8U));
}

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
      {"<style>@charset \"UTF-8\";</style><meta charset=\"Shift_JIS\">", "UTF-8"},
      {"@charset  'EUC-JP' ;", "EUC-JP"},
      {"<p>nothing declared</p>", nullptr},
  };
  for (const auto &c : cases) {
    const QString text = QString::fromUtf8(c.Text);
    QString charset;
    int start = -1;
    int length = 0;
    const bool found = DeclaredCharset::Find(text, charset, start, length);
    EXPECT_EQ(found, c.Value != nullptr) << c.Text;
    if (found && c.Value) {
      EXPECT_EQ(text.mid(start, length), QString::fromUtf8(c.Value)) << c.Text;
      EXPECT_EQ(charset, QString::fromUtf8(c.Value)) << c.Text;
    }
  }
  EXPECT_EQ(DeclaredCharset::NameOf(fcANSI), "Shift_JIS");
  EXPECT_EQ(DeclaredCharset::NameOf(fcUTF8W), "UTF-8");
}

TEST(DeclaredCharset, ComputerName) {
  EXPECT_EQ(THtmlMethod::GetComputerName(), QSysInfo::machineHostName());
}
