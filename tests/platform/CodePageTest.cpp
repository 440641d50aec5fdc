#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int value : values)
    bytes.append(char(value));
  return bytes;
}

struct TConversionCase {
  int CodePage;
  QString Text;
  QByteArray Bytes;
};

// Text and its exact bytes in each code page; both directions are checked.
const std::vector<TConversionCase> &ConversionCases() {
  static const std::vector<TConversionCase> cases = {
      {932, "abc\\~", "abc\\~"},
      // Control codes stay themselves (ICU's tables alone would exchange these three).
      {932, QString::fromUtf8("\x1A\x1C\x7F\t"), Bytes({0x1A, 0x1C, 0x7F, 0x09})},
      {932, QString::fromUtf8("日本語ｶﾅ"), Bytes({0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0xB6, 0xC5})},
      // NEC row 13, IBM extension rows and the symbols Windows maps its own way.
      {932, QString::fromUtf8("①Ⅰ㈱"), Bytes({0x87, 0x40, 0x87, 0x54, 0x87, 0x8A})},
      {932, QString::fromUtf8("ⅰ纊￢∵"), Bytes({0xFA, 0x40, 0xFA, 0x5C, 0x81, 0xCA, 0x81, 0xE6})},
      {932, QString::fromUtf8("～∥－￠￡"), Bytes({0x81, 0x60, 0x81, 0x61, 0x81, 0x7C, 0x81, 0x91, 0x81, 0x92})},
      {936, QString::fromUtf8("中文€"), Bytes({0xD6, 0xD0, 0xCE, 0xC4, 0x80})},
      {949, QString::fromUtf8("한국어"), Bytes({0xC7, 0xD1, 0xB1, 0xB9, 0xBE, 0xEE})},
      {950, QString::fromUtf8("中文"), Bytes({0xA4, 0xA4, 0xA4, 0xE5})},
      {1251, QString::fromUtf8("Привет"), Bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2})},
      {1252, QString::fromUtf8("café €‰"), Bytes({'c', 'a', 'f', 0xE9, ' ', 0x80, 0x89})},
      {20127, "plain ASCII~", "plain ASCII~"},
      {65000, QString::fromUtf8("a日"), "a+ZeU-"},
      {65001, QString::fromUtf8("é日😀"),
       Bytes({0xC3, 0xA9, 0xE6, 0x97, 0xA5, 0xF0, 0x9F, 0x98, 0x80})},
  };
  return cases;
}

}  // namespace

TEST(CodePage, DecodesAndEncodesEachCodePage) {
  for (const TConversionCase &item : ConversionCases()) {
    SCOPED_TRACE(item.CodePage);
    EXPECT_EQ(CodePage::Decode(item.CodePage, item.Bytes), item.Text);
    const CodePage::TEncodeResult encoded = CodePage::Encode(item.CodePage, item.Text);
    EXPECT_TRUE(encoded.Ok());
    EXPECT_EQ(encoded.Bytes, item.Bytes);
  }
}

// The NEC-selected copies of the IBM rows decode, and encode back to the IBM
// rows, as Windows does; so do the NEC copies of the logic symbols.
TEST(CodePage, Cp932DuplicateRowsEncodeAsWindowsDoes) {
  const QByteArray necSelected = Bytes({0xED, 0x40, 0xEE, 0xEF, 0xEE, 0xF9, 0x87, 0x90});
  const QString text = CodePage::Decode(932, necSelected);
  EXPECT_EQ(text, QString::fromUtf8("纊ⅰ￢≒"));
  EXPECT_EQ(CodePage::Encode(932, text).Bytes, Bytes({0xFA, 0x5C, 0xFA, 0x40, 0x81, 0xCA, 0x81, 0xE0}));
}

TEST(CodePage, EmptyInputGivesEmptyNonNullResults) {
  for (int codePage : {932, 936, 949, 950, 1251, 1252, 20127, 65000, 65001}) {
    EXPECT_TRUE(CodePage::IsSupported(codePage));
    const QString decoded = CodePage::Decode(codePage, QByteArray());
    EXPECT_FALSE(decoded.isNull()) << codePage;
    EXPECT_TRUE(decoded.isEmpty()) << codePage;
    EXPECT_TRUE(CodePage::Encode(codePage, QString()).Ok()) << codePage;
  }
}

TEST(CodePage, UnsupportedCodePageIsNotReportedAsSuccess) {
  EXPECT_FALSE(CodePage::IsSupported(51932));
  EXPECT_TRUE(CodePage::Decode(51932, QByteArray("abc")).isNull());
  const CodePage::TEncodeResult encoded = CodePage::Encode(51932, "abc");
  EXPECT_FALSE(encoded.Ok());
  EXPECT_TRUE(encoded.Bytes.isEmpty());
}

TEST(CodePage, UndecodableBytesBecomeReplacementCharacters) {
  struct TCase {
    int CodePage;
    QByteArray Bytes;
    QString Text;
  };
  const QString fffd(QChar(0xFFFD));
  const std::vector<TCase> cases = {
      {20127, Bytes({'a', 0x80, 'b'}), "a" + fffd + "b"},
      {65001, Bytes({'a', 0xFF, 'b'}), "a" + fffd + "b"},
      {65001, Bytes({'a', 0xE6, 0x97}), "a" + fffd},  // truncated at the end
      {932, Bytes({'a', 0x93}), "a" + fffd},           // lead byte without its trail
  };
  for (const TCase &item : cases) {
    SCOPED_TRACE(item.CodePage);
    EXPECT_EQ(CodePage::Decode(item.CodePage, item.Bytes), item.Text);
  }
}

// Each code page is given a text with characters it cannot hold; each is
// reported once with its UTF-16 offset, a surrogate pair at its first unit.
TEST(CodePage, EncodeReportsEveryCharacterItCannotHold) {
  struct TCase {
    int CodePage;
    QString Text;
    std::vector<std::pair<int, QString>> Lost;
    QByteArray Bytes;
  };
  const QString loneHigh(QChar(0xD800));
  const QString emoji = QString::fromUtf8("😀");
  const std::vector<TCase> cases = {
      {932, QString::fromUtf8("日") + emoji + QString::fromUtf8("本한"),
       {{1, emoji}, {4, QString::fromUtf8("한")}},
       Bytes({0x93, 0xFA, '?', 0x96, 0x7B, '?'})},
      // Windows has no mapping for the yen sign or the wave dash in 932.
      {932, QString::fromUtf8("¥〜"), {{0, QString::fromUtf8("¥")}, {1, QString::fromUtf8("〜")}}, "??"},
      {936, QString::fromUtf8("中あ") + emoji + "x",
       {{2, emoji}}, Bytes({0xD6, 0xD0, 0xA4, 0xA2, '?', 'x'})},
      {949, QString::fromUtf8("한ไ"), {{1, QString::fromUtf8("ไ")}}, Bytes({0xC7, 0xD1, '?'})},
      {950, QString::fromUtf8("中日한"), {{2, QString::fromUtf8("한")}},
       Bytes({0xA4, 0xA4, 0xA4, 0xE9, '?'})},
      {1251, QString::fromUtf8("Яé"), {{1, QString::fromUtf8("é")}}, Bytes({0xDF, '?'})},
      {1252, QString::fromUtf8("aĀ日b"), {{1, QString::fromUtf8("Ā")}, {2, QString::fromUtf8("日")}},
       "a??b"},
      {20127, QString::fromUtf8("ab é") + emoji, {{3, QString::fromUtf8("é")}, {4, emoji}}, "ab ??"},
      {65001, "a" + loneHigh + "b", {{1, loneHigh}}, Bytes({'a', 0xEF, 0xBF, 0xBD, 'b'})},
      {65001, "ab" + QString(QChar(0xDC00)), {{2, QString(QChar(0xDC00))}},
       Bytes({'a', 'b', 0xEF, 0xBF, 0xBD})},
      {932, "a" + loneHigh, {{1, loneHigh}}, "a?"},
  };
  for (const TCase &item : cases) {
    SCOPED_TRACE(item.CodePage);
    const CodePage::TEncodeResult encoded = CodePage::Encode(item.CodePage, item.Text);
    EXPECT_FALSE(encoded.Ok());
    ASSERT_EQ(encoded.Unmappable.size(), item.Lost.size());
    for (size_t i = 0; i < item.Lost.size(); ++i) {
      EXPECT_EQ(encoded.Unmappable[i].Position, item.Lost[i].first) << i;
      EXPECT_EQ(encoded.Unmappable[i].Character, item.Lost[i].second) << i;
    }
    EXPECT_EQ(encoded.Bytes, item.Bytes);
    const auto found = CodePage::FindUnmappable(item.CodePage, item.Text);
    ASSERT_EQ(found.size(), item.Lost.size());
    EXPECT_EQ(found.front().Position, item.Lost.front().first);
  }
}

// UTF-7 carries any UTF-16 unit in base64, so it has nothing to report.
TEST(CodePage, Utf7HoldsEvenALoneSurrogate) {
  const QString text = "a" + QString(QChar(0xD800)) + "b";
  const CodePage::TEncodeResult encoded = CodePage::Encode(65000, text);
  EXPECT_TRUE(encoded.Ok());
  EXPECT_EQ(CodePage::Decode(65000, encoded.Bytes), text);
}

TEST(CodePage, FindUnmappableStopsAtMaxCount) {
  const QString text = QString::fromUtf8("a한b한c한");
  EXPECT_EQ(CodePage::FindUnmappable(932, text).size(), 3u);
  const auto firstTwo = CodePage::FindUnmappable(932, text, 2);
  ASSERT_EQ(firstTwo.size(), 2u);
  EXPECT_EQ(firstTwo[1].Position, 3);
  EXPECT_TRUE(CodePage::FindUnmappable(932, text, 0).empty());
}

TEST(CodePage, LargeTextKeepsPositionsAcrossOutputGrowth) {
  // Far beyond one output chunk, so the converter is resumed several times.
  QString text = QString::fromUtf8("日本語").repeated(100000);
  text.insert(150001, QString::fromUtf8("한"));
  text.append(QString::fromUtf8("😀"));
  const CodePage::TEncodeResult encoded = CodePage::Encode(932, text);
  ASSERT_EQ(encoded.Unmappable.size(), 2u);
  EXPECT_EQ(encoded.Unmappable[0].Position, 150001);
  EXPECT_EQ(encoded.Unmappable[1].Position, text.size() - 2);
  EXPECT_EQ(encoded.Bytes.size(), 300000 * 2 + 2);
  EXPECT_EQ(CodePage::Decode(932, encoded.Bytes).size(), text.size() - 1);  // two '?'
  EXPECT_EQ(CodePage::FindUnmappable(932, text).size(), 2u);
}
