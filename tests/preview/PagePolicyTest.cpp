#include "preview/PagePolicy.h"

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
      // Policies that name no 'self' forbid what they forbid.
      {"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'\">",
       "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'\">"},
      {"<meta name=\"description\" content=\"default-src 'self'\">",
       "<meta name=\"description\" content=\"default-src 'self'\">"},
      {"<meta http-equiv=\"refresh\" content=\"default-src 'self'\">",
       "<meta http-equiv=\"refresh\" content=\"default-src 'self'\">"},
      // Bytes of any code around it stay as they are.
      {"\x83y\x81[\x83W<meta http-equiv=\"Content-Security-Policy\" content='img-src \"self\" data:'>\xff"
       "<meta http-equiv=\"Content-Security-Policy\" content=\"img-src 'self'\">\x83W",
       "\x83y\x81[\x83W<meta http-equiv=\"Content-Security-Policy\" content='img-src \"self\" data:'>\xff"
       "<meta http-equiv=\"Content-Security-Policy\" content=\"img-src 'self' kl: http://127.0.0.1:9\">\x83W"},
  };
  for (const TRow &row : rows) {
    EXPECT_EQ(PagePolicy::WithOwnSources(row.Text, Own), row.Expected) << row.Text.constData();
    EXPECT_EQ(PagePolicy::Declares(row.Text), row.Text.toLower().contains("content-security-policy"))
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

}  // namespace
