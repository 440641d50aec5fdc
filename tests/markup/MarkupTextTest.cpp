#include "MarkupTestSupport.h"
#include "markup/MarkupText.h"

#include <gtest/gtest.h>

// Positions found in a case-mapped copy must be positions in the original, so
// case mapping never changes the length; trimming leaves Japanese blanks alone.
TEST(MarkupText, CaseMappingKeepsLengthAndTrimKeepsIdeographicSpace) {
  const std::tuple<QString, QString, QString> cases[] = {
      {"straße", "STRAßE", "straße"},
      {"ǅ<DIV>", "Ǆ<DIV>", "ǆ<div>"},
      {"日本語 abc", "日本語 ABC", "日本語 abc"},
  };
  for (const auto &[text, upper, lower] : cases) {
    EXPECT_EQ(KlText::UpperCase(text), upper);
    EXPECT_EQ(KlText::LowerCase(text), lower);
    EXPECT_EQ(KlText::UpperCase(text).size(), text.size());
  }
  EXPECT_EQ(KlText::Trim(QString("\t\r\n a b \x01")), "a b");
  EXPECT_EQ(KlText::Trim(QString("　全角　")), "　全角　");
  EXPECT_EQ(KlText::TrimLeft(QString("  x ")), "x ");
  EXPECT_EQ(KlText::TrimRight(QString("  x ")), "  x");
  EXPECT_EQ(KlText::Pos(u"b", u"abcb"), 2);
  EXPECT_EQ(KlText::LastPos(u"b", u"abcb"), 4);
  EXPECT_EQ(KlText::LastPos(u"", u"abc"), 0);
}

// A search that maps each code unit as it goes finds what a search of the
// case-changed copy finds, letters that change script ("ı", "ſ") included.
TEST(MarkupText, CaseMappedSearchFindsWhatASearchOfTheCopyFinds) {
  using CaseMapping::TCase;
  const QString texts[] = {
      u"<Link href=a><LINK>\n<lınk x> <link"_qs,
      u"<ſcript src=x> SCRIPT  <sCrIpT>script "_qs,
      u"@Import 'a'; @IMPORT\u212A @import"_qs,
      u"日本語<ＬＩＮＫ> <"_qs,
      QString(),
  };
  const QString upperKeys[] = {u"<LINK"_qs, u"LINK "_qs, u"<SCRIPT"_qs, u"SCRIPT "_qs,
                               u"<"_qs,     u"K"_qs,     u"ＬＩＮＫ"_qs};
  const QString lowerKeys[] = {u"@import"_qs, u"import"_qs, u"<link"_qs, u"k"_qs};
  for (const QString &text : texts) {
    const QString upper = KlText::UpperCase(text);
    const QString lower = KlText::LowerCase(text);
    for (qsizetype from = 0; from <= text.size(); ++from) {
      for (const QString &key : upperKeys)
        EXPECT_EQ(CaseMapping::IndexOf(text, key, from, TCase::Upper), upper.indexOf(key, from))
            << text.toStdString() << " / " << key.toStdString() << " from " << from;
      for (const QString &key : lowerKeys)
        EXPECT_EQ(CaseMapping::IndexOf(text, key, from, TCase::Lower), lower.indexOf(key, from))
            << text.toStdString() << " / " << key.toStdString() << " from " << from;
    }
  }
}
