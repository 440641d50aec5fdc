#include "preview/PagePolicy.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

const QString Own = QStringLiteral("kl: http://127.0.0.1:9");

// A code a page is written in: a UTF code, with its byte-order mark or not.
struct TCode {
  const char *Name;
  QStringConverter::Encoding Encoding;
  bool Mark;
};

TEST(PagePolicy, DirectivesThatNameSelfAreGivenThePagesOwnSourcesAndNothingElseChanges) {
  struct TRow {
    QByteArray Text;
    QByteArray Expected;
  };
  const TRow rows[] = {
      {"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'\">",
       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self' kl: http://127.0.0.1:9\">"},
      {"<META HTTP-EQUIV='content-security-policy' CONTENT=\"img-src 'none'; style-src  'SELF' https:\">",
       "<META HTTP-EQUIV='content-security-policy' CONTENT=\"img-src 'none'; style-src  'SELF' https: kl: "
       "http://127.0.0.1:9\">"},
      {"<meta content=\"script-src 'self'\" http-equiv=Content-Security-Policy>",
       "<meta content=\"script-src 'self' kl: http://127.0.0.1:9\" http-equiv=Content-Security-Policy>"},
      // Quotes written as character references, as template tools escape them.
      {"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src &#39;self&#39;; img-src &#x27;SELF&#x27;\">",
       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self' kl: http://127.0.0.1:9; "
       "img-src 'SELF' kl: http://127.0.0.1:9\">"},
      {"<meta http-equiv=Content-Security-Policy content='img-src &apos;self&apos;'>",
       "<meta http-equiv=Content-Security-Policy content='img-src &#39;self&#39; kl: http://127.0.0.1:9'>"},
      // Text inside another attribute's value is no attribute of the tag.
      {"<meta http-equiv=\"Content-Security-Policy\" data-note=\" content='x'\" content=\"img-src 'self'\">",
       "<meta http-equiv=\"Content-Security-Policy\" data-note=\" content='x'\" content=\"img-src 'self' kl: "
       "http://127.0.0.1:9\">"},
      // Policies that name no 'self' forbid what they forbid.
      {"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'\">",
       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'\">"},
      {"<meta name=\"description\" content=\"default-src 'self'\">",
       "<meta name=\"description\" content=\"default-src 'self'\">"},
      {"<meta http-equiv=\"refresh\" content=\"default-src 'self'\">",
       "<meta http-equiv=\"refresh\" content=\"default-src 'self'\">"},
      {"<meta name=\"x\" data-note=\"http-equiv=Content-Security-Policy\" content=\"img-src 'self'\">",
       "<meta name=\"x\" data-note=\"http-equiv=Content-Security-Policy\" content=\"img-src 'self'\">"},
      // Bytes of any code around it stay as they are.
      {"\x83y\x81[\x83W<meta http-equiv=\"Content-Security-Policy\" content='img-src \"self\" data:'>\xff"
       "<meta http-equiv=\"Content-Security-Policy\" content=\"img-src 'self'\">\x83W",
       "\x83y\x81[\x83W<meta http-equiv=\"Content-Security-Policy\" content='img-src \"self\" data:'>\xff"
       "<meta http-equiv=\"Content-Security-Policy\" content=\"img-src 'self' kl: http://127.0.0.1:9\">\x83W"},
  };
  for (const TRow &row : rows) {
    EXPECT_EQ(PagePolicy::WithOwnSources(row.Text, Own).toStdString(), row.Expected.toStdString());
    EXPECT_EQ(PagePolicy::Declares(row.Text), row.Text.toLower().contains("http-equiv=\"content-security-policy") ||
                                                  row.Text.toLower().contains("http-equiv='content-security-policy") ||
                                                  row.Text.toLower().contains(" http-equiv=content-security-policy"))
        << row.Text.constData();
  }
}

TEST(PagePolicy, TwoPoliciesAreBothGivenTheSources) {
  const QByteArray text = "<head><meta http-equiv=\"Content-Security-Policy\" content=\"img-src 'self'\">"
                          "<meta http-equiv=\"Content-Security-Policy\" content=\"style-src 'self'\"></head>";
  const QByteArray expected =
      "<head><meta http-equiv=\"Content-Security-Policy\" content=\"img-src 'self' kl: http://127.0.0.1:9\">"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"style-src 'self' kl: http://127.0.0.1:9\"></head>";
  EXPECT_EQ(PagePolicy::WithOwnSources(text, Own), expected);
}

TEST(PagePolicy, AUtf16PagesPolicyIsFoundAndGivenTheSourcesInItsOwnByteOrder) {
  const QString page = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"img-src 'self'\">日本");
  const QString served =
      QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"img-src 'self' kl: http://127.0.0.1:9\">日本");
  const TCode rows[] = {{"LE with mark", QStringConverter::Utf16LE, true},
                        {"BE with mark", QStringConverter::Utf16BE, true},
                        {"LE", QStringConverter::Utf16LE, false},
                        {"BE", QStringConverter::Utf16BE, false}};
  for (const TCode &row : rows) {
    const auto encoded = [&](const QString &text) {
      QStringEncoder encoder(row.Encoding, row.Mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
      return QByteArray(encoder.encode(text));
    };
    EXPECT_TRUE(PagePolicy::Declares(encoded(page))) << row.Name;
    EXPECT_EQ(PagePolicy::WithOwnSources(encoded(page), Own).toHex(' '), encoded(served).toHex(' ')) << row.Name;
    // A text cut inside a unit keeps its last byte.
    EXPECT_EQ(PagePolicy::WithOwnSources(encoded(page) + 'x', Own).toHex(' '), (encoded(served) + 'x').toHex(' '))
        << row.Name;
  }
}

// The page as the scheme serves it, read in pieces of odd sizes: a policy far
// past the start (after inline sheets of many MiB), one cut by the reader's
// pieces, a tag-less stretch longer than anything held, in one byte a
// character and in UTF-16 of either order, comes out as the whole text
// rewritten at once gives it.
TEST(PagePolicy, TheReaderRewritesAPolicyWhereverItStands) {
  const QString policy = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"img-src 'self'\">");
  const QString longSheet = "<style>/*" + QString(5 * 1024 * 1024, u'x') + "*/</style>";
  const QString tagless = "<p>" + QString(1536 * 1024, u'y') + "</p>";
  QString cut;
  for (int i = 0; i < 2000; ++i)
    cut += "<i>" + QString(i % 61, u'z') + "</i>" + policy;
  const QString pages[] = {"<html><head>" + longSheet + policy + "</head><body>日本</body></html>",
                           "<head>" + tagless + policy + "</head>", cut, policy + "<p>end"};
  const QStringConverter::Encoding encodings[] = {QStringConverter::Utf8, QStringConverter::Utf16LE,
                                                  QStringConverter::Utf16BE};
  for (const QString &page : pages)
    for (const QStringConverter::Encoding encoding : encodings) {
      QStringEncoder encoder(encoding, encoding == QStringConverter::Utf8 ? QStringConverter::Flag::Default
                                                                          : QStringConverter::Flag::WriteBom);
      const QByteArray bytes = encoder.encode(page);
      auto *source = new QBuffer;
      source->setData(bytes);
      source->open(QIODevice::ReadOnly);
      QObject owner;
      QIODevice *reader = PagePolicy::ReaderWithOwnSources(source, Own, &owner);
      QByteArray served;
      for (int size = 1; !reader->atEnd(); size = size * 7 % 100003 + 1)
        served += reader->read(size);
      ASSERT_EQ(served.size(), PagePolicy::WithOwnSources(bytes, Own).size()) << page.size() << ' ' << encoding;
      EXPECT_TRUE(served == PagePolicy::WithOwnSources(bytes, Own)) << page.size() << ' ' << encoding;
      EXPECT_TRUE(served.contains(QByteArray(encoder.encode(QStringLiteral("'self' kl: http://127.0.0.1:9"))))) << encoding;
    }
}

// The codes a long page is written in to be read for a policy.
const TCode Codes[] = {{"UTF-8", QStringConverter::Utf8, false},
                       {"UTF-16LE with mark", QStringConverter::Utf16LE, true},
                       {"UTF-16BE", QStringConverter::Utf16BE, false}};

void WritePage(const QString &path, const QString &page, const TCode &code) {
  QStringEncoder encoder(code.Encoding, code.Mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(encoder.encode(page));
}

// A page longer than the start read for a policy goes through the scheme
// only while a policy may still follow: the engine takes one only inside the
// head, so a start that has surely begun the body ends the question. Markup
// that only looks like the body's start (in a comment, a script, a quoted
// value, a template, ISO-2022-JP bytes) leaves it open, as does a META after
// "</head>", which the parser still puts in the head.
TEST(PagePolicy, ALongPageMayDeclareAPolicyUntilItsStartHasBegunTheBody) {
  const QString policy = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"img-src 'self'\">");
  // Blanks change no state of the parser: the policy stands past the start.
  const QString past = QString(PagePolicy::DeclarationBytes, u' ') + policy;
  struct TRow {
    const char *Name;
    QString Page;
    bool MayDeclare;
    bool AsciiOnly = false;
  };
  const TRow rows[] = {
      {"short, none", "<html><head></head><body><p>x</p></body></html>", false},
      {"in the head, within the start", "<html><head>" + policy + "</head><body>" + past, true},
      {"head still open", "<html><head><style>p {}</style>" + past, true},
      {"body tag", "<html><head><title>t</title></head><body>" + past, false},
      {"after </head> only", "<html><head><title>t</title></head>" + past, true},
      {"element of the body", "<meta charset=\"utf-8\"><div>" + past, false},
      {"text", "<!DOCTYPE html><title>t</title>Text" + past, false},
      {"no head tags, no body yet", "<!DOCTYPE html><meta charset=\"utf-8\"><title>t</title>" + past, true},
      {"body in a comment", "<head><!-- </head><body> -->" + past, true},
      {"comment closed at once", "<head><!--><script>a = \"-->\"; b = 1;</script>" + past, true},
      {"body in a title", "<head><title></head><body> x</title>" + past, true},
      {"body in a script", "<head><script>var s = '</head><body>';</script>" + past, true},
      {"script end hidden by <!--", "<head><script><!--<script></script><p>x</p>--></script>" + past, true},
      {"body in a quoted value", "<head><link rel=\"x\" title='a > <body> b'>" + past, true},
      {"body in a noscript", "<head><noscript><p>x</p></noscript>" + past, true},
      {"body in a template", "<head><template><div>x</div></template>" + past, true},
      // Character references to blanks are blanks to the parser; others are text.
      {"blank references", "<html><head>&#32;&#x9;&#X0a;&#0012;&#13&Tab;&NewLine;" + past, true},
      {"other references", "<html><head>&#33;" + past, false},
      {"a name that is no reference", "<html><head>&Tab" + past, false},
      // Only ASCII letters differ in case alone in an end tag's name.
      {"script end tag with a long s", QStringLiteral("<head><script>a = '</\u017fcript><p>x</p>';</script>") + past, true},
      {"ISO-2022-JP bytes",
       "<head><meta charset=\"iso-2022-jp\"><link rel=\"x\" title=\"\x1b$B\"%\x1b(B><p>\">" + past, true, true},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("page.html"));
  for (const TCode &code : Codes)
    for (const TRow &row : rows) {
      if (row.AsciiOnly && code.Encoding != QStringConverter::Utf8)
        continue;
      WritePage(path, row.Page, code);
      EXPECT_EQ(PagePolicy::FileDeclares(path), row.MayDeclare) << row.Name << ", " << code.Name;
    }
}

// The start read ends where it ends, inside a tag's name or a character
// reference as well: what it cut is no sign of the body.
TEST(PagePolicy, MarkupCutByTheEndOfTheStartLeavesThePolicyOpen) {
  const QString policy = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"img-src 'self'\">");
  const std::pair<QString, QString> cuts[] = {{"<me", policy.mid(3)}, {"&#3", "2;" + policy}};
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("page.html"));
  for (const TCode &code : Codes)
    for (const auto &[before, after] : cuts) {
      const qsizetype unitsInStart =
          code.Encoding == QStringConverter::Utf8 ? PagePolicy::DeclarationBytes
                                                   : PagePolicy::DeclarationBytes / 2 - (code.Mark ? 1 : 0);
      const QString head = QStringLiteral("<html><head>");
      WritePage(path, head + QString(unitsInStart - head.size() - before.size(), u' ') + before + after, code);
      EXPECT_TRUE(PagePolicy::FileDeclares(path)) << before.toStdString() << ", " << code.Name;
    }
}

}  // namespace
