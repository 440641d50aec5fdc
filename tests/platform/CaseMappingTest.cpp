#include "platform/CaseMapping.h"

#include <QString>

#include <gtest/gtest.h>

// The case-changed copies take a quicker way for ASCII than for the rest:
// every code unit still changes exactly as QChar alone changes it, so that
// positions found in a copy stay those of the original.
TEST(CaseMapping, EveryCodeUnitChangesAsQCharChangesIt) {
  QString all(0x10000, Qt::Uninitialized);
  for (int unit = 0; unit < 0x10000; ++unit) all[unit] = QChar(char16_t(unit));
  const QString upper = CaseMapping::UpperCase(all);
  const QString lower = CaseMapping::LowerCase(all);
  ASSERT_EQ(upper.size(), all.size());
  ASSERT_EQ(lower.size(), all.size());
  for (int unit = 0; unit < 0x10000; ++unit) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(upper[unit], all[unit].toUpper());
    EXPECT_EQ(lower[unit], all[unit].toLower());
  }
}

// A finder looks for the units that fold into one unit of the key, eight at
// a time, then compares the key where one stands: it finds, forward and
// backward, what a search of the case-changed copy finds, at every start,
// with matches on either side of an eight-unit boundary and units beyond
// ASCII that fold into ASCII ("ſ", "ı", the Kelvin sign, "İ").
TEST(CaseMapping, FinderFindsWhatASearchOfTheCopyFinds) {
  using CaseMapping::TCase;
  const QString filler = QStringLiteral("日本語のテキスト x ");
  const QString texts[] = {
      QStringLiteral("<ſcript src=x> SCRIPT  <sCrIpT>script ") + filler.repeated(3) +
          QStringLiteral("class=CLASS clasS"),
      QStringLiteral("ıi Iİ \u212Akelvin K k") + filler + QStringLiteral("seRVed served"),
      QStringLiteral("abcdefgclass") + QStringLiteral("xxxxxxx").repeated(5) + QStringLiteral("clasS"),
      QStringLiteral("日本語<ＬＩＮＫ> <ｌｉｎｋ>") + filler + QStringLiteral("<ＬＩＮＫ"),
      QString(),
  };
  const QString keys[] = {QStringLiteral("CLASS"), QStringLiteral("SCRIPT "),
                          QStringLiteral("<SCRIPT"), QStringLiteral("I"),
                          QStringLiteral("K"),     QStringLiteral("<"),
                          QStringLiteral("ＬＩＮＫ"), QStringLiteral("語<ＬＩＮＫ"),
                          QStringLiteral("SERVED"), QString()};
  for (const TCase mapping : {TCase::Upper, TCase::Lower}) {
    for (const QString &text : texts) {
      const QString changed =
          mapping == TCase::Upper ? CaseMapping::UpperCase(text) : CaseMapping::LowerCase(text);
      for (const QString &written : keys) {
        const QString key = mapping == TCase::Upper ? CaseMapping::UpperCase(written)
                                                    : CaseMapping::LowerCase(written);
        const CaseMapping::TFinder finder(key, mapping);
        for (qsizetype from = 0; from <= text.size(); ++from) {
          SCOPED_TRACE(testing::Message() << text.toStdString() << " / " << key.toStdString()
                                          << " from " << from);
          EXPECT_EQ(finder.IndexOf(text, from), changed.indexOf(key, from));
          EXPECT_EQ(finder.LastIndexOf(text, from), changed.lastIndexOf(key, from));
        }
      }
    }
  }
}
