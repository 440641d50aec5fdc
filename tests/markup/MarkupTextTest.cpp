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
