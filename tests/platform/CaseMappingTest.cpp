#include "platform/CaseMapping.h"

#include <QString>

#include <random>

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
        // A key as written may hold a unit no text changes into ("C" when
        // lower-cased): it is found nowhere.
        const CaseMapping::TFinder asWritten(written, mapping);
        for (qsizetype from = 0; from <= text.size(); ++from) {
          SCOPED_TRACE(testing::Message() << text.toStdString() << " / " << key.toStdString()
                                          << " from " << from);
          EXPECT_EQ(finder.IndexOf(text, from), changed.indexOf(key, from));
          EXPECT_EQ(finder.LastIndexOf(text, from), changed.lastIndexOf(key, from));
          EXPECT_EQ(asWritten.IndexOf(text, from), changed.indexOf(written, from));
          EXPECT_EQ(asWritten.LastIndexOf(text, from), changed.lastIndexOf(written, from));
        }
      }
    }
  }
}

namespace {

using CaseMapping::TCase;

// Units whose case rules are unusual (ſ, ı, İ, the Kelvin sign, ß/ẞ, the
// three sigmas, full-width letters, the halves of a pair) among plain ones.
const QString Alphabet = QStringLiteral(
                             "aAsSkKiIxX <>=\u017F\u0131\u0130\u212A\u00DF\u1E9E\u03A3\u03C3\u03C2"
                             "\uFF41\uFF21\u00E9\u00C9\u65E5") +
                         QString::fromUtf16(u"\U00010428\U00010400");

QString RandomText(std::mt19937 &random, qsizetype length) {
  std::uniform_int_distribution<qsizetype> pick(0, Alphabet.size() - 1);
  QString text;
  for (qsizetype i = 0; i < length; ++i) text.append(Alphabet[pick(random)]);
  return text;
}

QString Changed(const QString &text, TCase mapping) {
  return mapping == TCase::Upper ? CaseMapping::UpperCase(text) : CaseMapping::LowerCase(text);
}

}  // namespace

// Random texts and keys (pieces of the text, random runs, keys longer than
// the text) in either case: the finder finds, from every start, forward and
// backward, exactly what a plain search of the case-changed copy finds.
TEST(CaseMapping, FinderAgreesWithASearchOfTheCopyOnRandomTexts) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    std::mt19937 random(seed);
    for (int round = 0; round < 300; ++round) {
      const QString text = RandomText(random, std::uniform_int_distribution<int>(0, 40)(random));
      QString key;
      const int kind = round % 3;
      if (kind == 0 && !text.isEmpty()) {
        const qsizetype at = std::uniform_int_distribution<qsizetype>(0, text.size() - 1)(random);
        key = text.mid(at, std::uniform_int_distribution<qsizetype>(1, 5)(random));
      } else {
        key = RandomText(random, std::uniform_int_distribution<int>(1, kind == 2 ? 50 : 3)(random));
      }
      for (const TCase mapping : {TCase::Upper, TCase::Lower}) {
        const QString foldedKey = Changed(key, mapping);
        const QString copy = Changed(text, mapping);
        const CaseMapping::TFinder finder(foldedKey, mapping);
        SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round << " text "
                                        << text.toStdString() << " key " << foldedKey.toStdString()
                                        << " upper " << (mapping == TCase::Upper));
        for (qsizetype from = 0; from <= text.size() + 1; ++from)
          ASSERT_EQ(finder.IndexOf(text, from), copy.indexOf(foldedKey, from)) << "from " << from;
        // A finder is made for each call here.
        for (const qsizetype from : {qsizetype(0), text.size() / 2, text.size() + 1})
          ASSERT_EQ(CaseMapping::IndexOf(text, foldedKey, from, mapping),
                    copy.indexOf(foldedKey, from))
              << "from " << from;
        for (qsizetype from = 0; from <= text.size(); ++from)
          ASSERT_EQ(finder.LastIndexOf(text, from), copy.lastIndexOf(foldedKey, from))
              << "from " << from;
      }
    }
  }
}
