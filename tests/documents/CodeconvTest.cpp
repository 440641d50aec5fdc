/*
 * Checks the encoding guesser and the EUC-JP and ISO-2022-JP converters against hand-written byte
 * sequences and against the mapping tables. The guesser is given short samples for its
 * tie-breaking and cut-off rules, then long ones built with the converters themselves. The
 * converters are run from tables of cases in each direction, then over whole character sets there
 * and back. The functions that list unmappable characters are held to the same texts, so that what
 * they report agrees with what the writers can encode.
 */
#include "documents/Codeconv.h"
#include "documents/CodeconvSub.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <string>

using namespace Codeconv;

namespace {

// Without a length the literal is read up to its first NUL, so a case holding a NUL byte has to
// pass its length, as "a\0b" with 3 does.
QByteArray Bytes(const char *data, int length = -1) {
  return length < 0 ? QByteArray(data) : QByteArray(data, length);
}

QByteArray Repeat(const QByteArray &unit, int times) {
  QByteArray out;
  for (int i = 0; i < times; ++i)
    out += unit;
  return out;
}

// A Japanese sample with kana, kanji, punctuation and ASCII.
const QString JapaneseSample = u"日本語のテキストです。漢字とひらがな、カタカナ。ABC 123\r\n"_qs;

// Escape sequences and 8-bit bytes compared as hex give a readable message when a case fails.
std::string Hex(const QByteArray &bytes) { return bytes.toHex(' ').toStdString(); }

}  // namespace

struct TCheckCase {
  const char *Name;
  QByteArray Bytes;
  int Verdict;
};

TEST(EncodingCheckTest, VerdictsOnShortSamples) {
  // Several samples are valid in more than one encoding and fix the order of preference. E3 81 82
  // E3 81 82 is two UTF-8 characters but also the three Shift-JIS pairs E381, 82E3 and 8182, and
  // UTF-8 wins; between EUC-JP and Shift-JIS a tie goes to Shift-JIS. In the UTF-7 cases, ZeVnLIqe
  // is 8 digits of 6 bits, which makes three whole 16-bit units, while AB gives 12 bits and so no
  // unit.
  const TCheckCase cases[] = {
      {"empty", Bytes(""), ecNone},
      {"plain 7-bit", Bytes("Hello, world.\r\nSecond line\n"), ecNone},
      {"markup is not UTF-7", Bytes("<p>a+b-c</p>"), ecNone},
      {"Shift-JIS hiragana", Bytes("\x82\xa0\x82\xa2\x82\xa4"), ecShiftJis},
      {"UTF-8 hiragana", Bytes("\xe3\x81\x82"), ecUtf8},
      {"UTF-8 four-byte", Bytes("x\xf0\x9f\x98\x80y"), ecUtf8},
      {"EUC-JP hiragana", Bytes("\xa4\xa2\xa4\xa4\xa4\xa6"), ecEucJp},
      {"EUC-JP JIS X 0212", Bytes("\x8f\xa2\xb7"), ecEucJp},
      {"EUC-JP half-width kana", Bytes("\x8e\xb1\xa4\xa2"), ecEucJp},
      {"half-width kana pairs tie to Shift-JIS", Bytes("\x8e\xb1\x8e\xb2"), ecShiftJis},
      {"tie goes to Shift-JIS", Bytes("\xe0\xa1\xe0\xa1\xfc\xfc"), ecShiftJis},
      {"UTF-8 over Shift-JIS on a tie", Bytes("\xe3\x81\x82\xe3\x81\x82"), ecUtf8},
      {"overlong UTF-8 left to Shift-JIS", Bytes("\xc0\x80"), ecShiftJis},
      {"no candidate survives", Bytes("\xfd"), ecEightBit},
      {"counts decide when every candidate died", Bytes("\xa4\xa2\x81"), ecEucJp},
      {"ESC $ B", Bytes("abc\x1b$B$\"\x1b(B"), ecIso2022Jp},
      {"ESC $ @", Bytes("\x1b$@"), ecIso2022Jp},
      {"ESC $ (", Bytes("\x1b$(D"), ecIso2022Jp},
      {"ESC ( I", Bytes("\x1b(I1"), ecIso2022Jp},
      {"ESC ( J", Bytes("x\x1b(J"), ecIso2022Jp},
      {"ESC cut short", Bytes("ab\x1b$"), ecNone},
      {"unknown ESC", Bytes("ab\x1b$Zcd"), ecNone},
      {"ESC after an 8-bit byte", Bytes("\x82\xa0\x1b$B$\"\x1b(B"), ecShiftJis},
      {"two UTF-7 sequences", Bytes("Hi +ZeVnLIqe- and\r\n+ZeVnLIqe- bye"), ecUtf7},
      {"one UTF-7 sequence to the end", Bytes("Hi +ZeVnLIqe- there\n"), ecUtf7},
      {"one UTF-7 sequence, then a stranger", Bytes("Hi +ZeVnLIqe- <b>"), ecNone},
      {"12 bits left over", Bytes("a +AB- b +AB- c"), ecNone},
      {"UTF-7 sequence running off the end", Bytes("a +ZeVnLIqe- b +ZeVn"), ecUtf7},
  };
  for (const TCheckCase &c : cases)
    EXPECT_EQ(EncodingCheck(c.Bytes, c.Bytes.size()), c.Verdict) << c.Name;
}

TEST(EncodingCheckTest, LengthIsCutToTheString) {
  const QByteArray sjis = Bytes("\x82\xa0");
  EXPECT_EQ(EncodingCheck(sjis, 1000), ecShiftJis);
  // Only "ab" lies within the length of 2, so the Shift-JIS pair behind it must not affect the
  // verdict.
  EXPECT_EQ(EncodingCheck(Bytes("ab\x82\xa0"), 2), ecNone);
  EXPECT_EQ(EncodingCheck(nullptr, 10), ecNone);
}

TEST(EncodingCheckTest, VerdictsOnLongSamples) {
  const QString text = JapaneseSample.repeated(400);
  // The Shift-JIS, EUC-JP and ISO-2022-JP samples come from the program's own encoders, so a wrong
  // verdict here can also stem from a change in one of those.
  const QByteArray sjis = CodePage::Encode(932, text).Bytes;
  const QByteArray euc = Wide2Euc(text, false, false);
  const QByteArray jis = Wide2Jis(text);
  const QByteArray utf8 = text.toUtf8();
  const QByteArray utf7 = Repeat("Plain words with +ZeVnLA- and +ip4- in them.\r\n", 200);
  EXPECT_EQ(EncodingCheck(sjis, sjis.size()), ecShiftJis);
  EXPECT_EQ(EncodingCheck(euc, euc.size()), ecEucJp);
  EXPECT_EQ(EncodingCheck(jis, jis.size()), ecIso2022Jp);
  EXPECT_EQ(EncodingCheck(utf8, utf8.size()), ecUtf8);
  EXPECT_EQ(EncodingCheck(utf7, utf7.size()), ecUtf7);
  // 125,000 bytes of plain 7-bit text with no escape or UTF-7 sequence must still give no verdict.
  const QByteArray ascii = Repeat("int main() { return 0; }\n", 5000);
  EXPECT_EQ(EncodingCheck(ascii, ascii.size()), ecNone);
}

// One text and its encoded bytes, used for reading and for writing. The ISO-2022-JP tests share
// it, and there Euc holds the bytes with their escapes.
struct TEucCase {
  const char *Name;
  QByteArray Euc;
  QString Text;
};

TEST(EucConversionTest, Euc2WideReadsEveryKindOfCode) {
  // A pair is looked up with 0x80 taken off each byte: A1 C1 is JIS 2141, which reads as U+FF5E.
  // Where a code is unassigned only its first byte is consumed and reading resumes at the next, so
  // 8F A2 A1 loses 8F and A2 A1 still reads as ◆.
  const TEucCase cases[] = {
      {"JIS X 0212 tilde", Bytes("\x8f\xa2\xb7"), u"\uFF5E"_qs},
      {"JIS X 0212 broken bar", Bytes("\x8f\xa2\xc3"), u"\uFFE4"_qs},
      {"JIS X 0212 kanji", Bytes("\x8f\xb0\xa1"), u"丂"_qs},
      {"half-width katakana", Bytes("\x8e\xb1"), u"\uFF71"_qs},
      {"JIS X 0208 wave dash as code page 932", Bytes("\xa1\xc1"), u"\uFF5E"_qs},
      {"NEC row 13", Bytes("\xad\xa1"), u"①"_qs},
      {"lone byte at the end", Bytes("a\xa4"), u"a\u00A4"_qs},
      {"8E without follower dropped", Bytes("\x8e\x41"), u"A"_qs},
      {"unassigned 0212 drops only 8F", Bytes("\x8f\xa2\xa1"), u"◆"_qs},
      {"unassigned 0208 drops the first byte", Bytes("\xa9\xa1z"), u"\u00A1z"_qs},
      {"controls and ASCII pass", Bytes("a\tb\r\n", 5), u"a\tb\r\n"_qs},
  };
  for (const TEucCase &c : cases)
    EXPECT_EQ(Euc2Wide(c.Euc), c.Text) << c.Name;
}

TEST(EucConversionTest, Wide2EucPrefersJisX0208AndMarksTheUnmappable) {
  // U+FF5E can be read from both 8F A2 B7 and A1 C1, but is written as A1 C1 only. A character
  // without a code becomes a question mark.
  const TEucCase cases[] = {
      {"JIS X 0208 before 0212", Bytes("\xa1\xc1"), u"\uFF5E"_qs},
      {"half-width katakana", Bytes("\x8e\xb1"), u"\uFF71"_qs},
      {"JIS X 0212 only", Bytes("\x8f\xb0\xa1"), u"丂"_qs},
      {"row 2 before its NEC twin", Bytes("\xa2\xe2"), u"≒"_qs},
      {"user-defined area", Bytes("?"), u"\uE000"_qs},
      {"yen sign has no code", Bytes("?"), u"\u00A5"_qs},
      {"NUL", Bytes("a\0b", 3), QString::fromUtf16(u"a\0b", 3)},
  };
  for (const TEucCase &c : cases)
    EXPECT_EQ(Hex(Wide2Euc(c.Text, false, false)), Hex(c.Euc)) << c.Name;
}

TEST(EucConversionTest, LineBreakOptions) {
  const QString text = u"a\r\nb\rc\n"_qs;
  // The two options are independent: with only LoneCrToLf set, the CR of a CR LF pair stays while
  // the one between b and c turns into LF.
  struct {
    bool CrLfToLf, LoneCrToLf;
    QByteArray Expected;
  } cases[] = {
      {false, false, "a\r\nb\rc\n"},
      {true, false, "a\nb\rc\n"},
      {false, true, "a\r\nb\nc\n"},
      {true, true, "a\nb\nc\n"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Wide2Euc(text, c.CrLfToLf, c.LoneCrToLf), c.Expected) << c.CrLfToLf << c.LoneCrToLf;
}

TEST(EucConversionTest, EveryMappedCharacterSurvivesARoundTrip) {
  const uint16_t *toJis = Codeconvsub::UTF16ToJIS();
  QString text;
  for (int u = 0x01; u <= 0xFFFF; ++u) {
    // These two ranges have entries in the reverse table, yet EUC-JP output has no code for them,
    // so they would come back as question marks.
    const bool privateStandIn = u >= 0xF8F0 && u <= 0xF8F3;
    const bool userDefined = u >= 0xE000 && u <= 0xE757;
    if (toJis[u] != 0 && !privateStandIn && !userDefined)
      text += QChar(char16_t(u));
  }
  // Keeps the round trip from passing on an almost empty text if the table were not filled.
  ASSERT_GT(text.size(), 13000);
  EXPECT_EQ(Euc2Wide(Wide2Euc(text, false, false)), text);
  EXPECT_TRUE(EucUnmappable(text).empty());
}

TEST(EucConversionTest, UnmappableCharactersAreFoundWithTheirPositions) {
  // Positions count UTF-16 units. The emoji takes units 5 and 6 and is reported once, as a whole
  // character at 5, which puts U+F8F0 at 7.
  const QString text = u"あ\u00A5い\uE000う😀\uF8F0"_qs;
  const auto lost = EucUnmappable(text);
  ASSERT_EQ(lost.size(), 4u);
  EXPECT_EQ(lost[0].Position, 1);
  EXPECT_EQ(lost[1].Position, 3);
  EXPECT_EQ(lost[2].Position, 5);
  EXPECT_EQ(lost[2].Character, u"😀"_qs);
  EXPECT_EQ(lost[3].Position, 7);
  // The second argument limits how many characters are reported.
  EXPECT_EQ(EucUnmappable(text, 1).size(), 1u);
}

TEST(JisConversionTest, Jis2WideFollowsTheEscapes) {
  // The mode set by an escape lasts until the next one, even across a line feed: the second 0!
  // still reads as 亜. Bytes that do not fit the current mode pass through unchanged.
  const TEucCase cases[] = {
      {"shift-out katakana", Bytes("\x0e\x31\x0f"), u"\uFF71"_qs},
      {"ESC ( I katakana", Bytes("\x1b(I1\x1b(Ba"), u"\uFF71a"_qs},
      {"JIS X 0208", Bytes("\x1b$B$\"\x1b(B"), u"あ"_qs},
      {"ESC $ @", Bytes("\x1b$@0!\x1b(J~"), u"亜~"_qs},
      {"JIS X 0212", Bytes("\x1b$(D0!\x1b(B"), u"丂"_qs},
      {"line end keeps the mode", Bytes("\x1b$B0!\n0!"), u"亜\n亜"_qs},
      {"IBM row 7C", Bytes("\x1b$B|q\x1b(B"), u"\u2170"_qs},
      {"user-defined row 7F", Bytes("\x1b$B\x7f!\x1b(B"), u"\uE000"_qs},
      {"unknown ESC passes", Bytes("\x1b$Zx"), u"\u001B$Zx"_qs},
      {"SI outside shift-out passes", Bytes("\x0f"), u"\u000F"_qs},
      {"SO inside JIS X 0208 passes", Bytes("\x1b$B\x0e"), u"\u000E"_qs},
      {"odd byte in JIS X 0208 passes", Bytes("\x1b$B0"), u"0"_qs},
  };
  for (const TEucCase &c : cases)
    EXPECT_EQ(Jis2Wide(c.Euc), c.Text) << c.Name;
}

TEST(JisConversionTest, Wide2JisWritesKanjiBetweenEscapes) {
  // Half-width kana are written as full-width, and a following voicing mark is merged into the
  // same code: U+FF76 U+FF9E becomes the single code 252C. JIS X 0212 is read but not written, so
  // 丂 turns into a question mark here.
  const TEucCase cases[] = {
      {"voiced half-width kana joined", Bytes("\x1b$B%,\x1b(B"), u"\uFF76\uFF9E"_qs},
      {"semi-voiced half-width kana joined", Bytes("\x1b$B%Q\x1b(B"), u"\uFF8A\uFF9F"_qs},
      {"vu", Bytes("\x1b$B%t\x1b(B"), u"\uFF73\uFF9E"_qs},
      {"voicing mark alone", Bytes("\x1b$B!+\x1b(B"), u"\uFF9E"_qs},
      {"IBM extension through the NEC-selected row", Bytes("\x1b$B|q\x1b(B"), u"\u2170"_qs},
      {"user-defined area", Bytes("\x1b$B\x7f!\x1b(B"), u"\uE000"_qs},
      {"JIS X 0212 only", Bytes("?"), u"丂"_qs},
      {"private stand-in", Bytes("?"), u"\uF8F0"_qs},
      {"mixed", Bytes("a\x1b$B$\"\x1b(Bb\r\n"), u"aあb\r\n"_qs},
  };
  for (const TEucCase &c : cases)
    EXPECT_EQ(Hex(Wide2Jis(c.Text)), Hex(c.Euc)) << c.Name;
}

TEST(JisConversionTest, EveryCodePage932CharacterSurvivesARoundTrip) {
  QString text = u"ASCII ~\\ text\r\n"_qs;
  // Rows up to 0x98 include the user-defined area and the IBM extensions. Some characters occur
  // twice, such as U+2170 at 7C71 and 9321; both are written as 7C71, which is harmless because
  // characters are compared, not codes. Half-width kana are absent from this table, and would not
  // come back as themselves.
  for (int row = 0x21; row <= 0x98; ++row)
    for (int cell = 0x21; cell <= 0x7E; ++cell)
      if (const uint16_t u = Codeconvsub::JISX0208(row, cell))
        text += QChar(char16_t(u));
  EXPECT_EQ(Jis2Wide(Wide2Jis(text)), text);
  EXPECT_TRUE(JisUnmappable(text).empty());
}

TEST(JisConversionTest, UnmappableCharactersAreFound) {
  const auto lost = JisUnmappable(u"a丂b\u0080c\uF8F3"_qs);
  ASSERT_EQ(lost.size(), 3u);
  EXPECT_EQ(lost[0].Position, 1);
  EXPECT_EQ(lost[1].Position, 3);
  EXPECT_EQ(lost[2].Position, 5);
}
