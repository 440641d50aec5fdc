#include "preview/PagePolicy.h"

#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

const QString Own = QStringLiteral("kl: http://127.0.0.1:9");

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
  struct TRow {
    const char *Name;
    QStringConverter::Encoding Encoding;
    bool Mark;
  };
  const TRow rows[] = {{"LE with mark", QStringConverter::Utf16LE, true},
                       {"BE with mark", QStringConverter::Utf16BE, true},
                       {"LE", QStringConverter::Utf16LE, false},
                       {"BE", QStringConverter::Utf16BE, false}};
  for (const TRow &row : rows) {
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

}  // namespace
