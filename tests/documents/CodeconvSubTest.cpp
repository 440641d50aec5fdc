// The generated JIS tables checked against the mappings they come from: the
// C library's iconv (CP932, EUC-JP) and the code page 932 converter that
// reads Shift-JIS files, so that text moved between the Japanese encodings
// keeps its characters.
#include "documents/Codeconv.h"
#include "documents/CodeconvSub.h"
#include "platform/CodePage.h"

#include "../../tools/jistables/IconvJis.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

using namespace Codeconvsub;

namespace {

// One UTF-16 code unit for the bytes, 0 when iconv rejects them or gives
// anything else.
uint16_t IconvDecode(const char *charset, const std::string &bytes) {
  return IconvJis::DecodeOne(charset, bytes).value_or(0xFFFF);
}

using IconvJis::JisToShiftJis;

std::string Pair(uint16_t code) { return {char(code >> 8), char(code & 0xFF)}; }

}  // namespace

TEST(CodeconvSubTest, JisX0208TableIsCodePage932) {
  int mismatches = 0;
  for (int row = 0x21; row <= 0x98; ++row)
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      const uint16_t sjis = JisToShiftJis(row, cell);
      const uint16_t iconvChar = IconvDecode("CP932", Pair(sjis));
      const QString icu = CodePage::Decode(932, Pair(sjis).data(), 2);
      const uint16_t icuChar = icu.size() == 1 && icu[0] != QChar(0xFFFD) ? icu[0].unicode() : 0;
      if ((JISX0208(row, cell) != iconvChar || JISX0208(row, cell) != icuChar) && ++mismatches <= 20)
        ADD_FAILURE() << std::hex << "row " << row << " cell " << cell << ": table " << JISX0208(row, cell)
                      << " iconv " << iconvChar << " ICU " << icuChar;
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(JISX0208(0x2D, 0x21), 0x2460);   // NEC row 13
  EXPECT_EQ(JISX0208(0x7C, 0x71), 0x2170);   // NEC-selected IBM rows
  EXPECT_EQ(JISX0208(0x7F, 0x21), 0xE000);   // user-defined area
  EXPECT_EQ(JISX0208(0x92, 0x7E), 0xE757);
  EXPECT_EQ(JISX0208(0x93, 0x21), 0x2170);   // IBM extension FA40
  EXPECT_EQ(JISX0208(0x98, 0x21), 0);
}

TEST(CodeconvSubTest, JisX0212TableIsTheEucJpMappingWithTheWindowsTildeAndBar) {
  for (int row = 0x21; row <= 0x7E; ++row)
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      uint16_t expected = IconvDecode("EUC-JP", {char(0x8F), char(row | 0x80), char(cell | 0x80)});
      if (row == 0x22 && cell == 0x37)
        expected = 0xFF5E;
      if (row == 0x22 && cell == 0x43)
        expected = 0xFFE4;
      ASSERT_EQ(JISX0212(row, cell), expected) << std::hex << row << " " << cell;
    }
}

TEST(CodeconvSubTest, JisX0201Table) {
  for (int b = 0; b < 256; ++b) {
    uint16_t expected = 0;
    if (b >= 0x20 && b <= 0x7E)
      expected = uint16_t(b);
    else if (b >= 0xA1 && b <= 0xDF)
      expected = uint16_t(0xFF61 + b - 0xA1);
    else if (b == 0xA0)
      expected = 0xF8F0;
    else if (b >= 0xFD)
      expected = uint16_t(0xF8F1 + b - 0xFD);
    ASSERT_EQ(JISX0201ToUTF16[b], expected) << b;
  }
}

TEST(CodeconvSubTest, ReverseTableInvertsTheForwardTablesWithItsPreferences) {
  const uint16_t *toJis = UTF16ToJIS();
  // Every forward entry is reached back, through itself or an earlier twin.
  for (int row = 0x21; row <= 0x92; ++row)
    for (int cell = 0x21; cell <= 0x7E; ++cell)
      if (const uint16_t u = JISX0208(row, cell)) {
        const uint16_t code = toJis[u];
        ASSERT_GE(code, 0x2121) << std::hex << u;
        ASSERT_LE(code, uint16_t(row << 8 | cell)) << std::hex << u;
        ASSERT_EQ(JISX0208(code >> 8, code & 0xFF), u);
      }
  for (int row = 0x21; row <= 0x7E; ++row)
    for (int cell = 0x21; cell <= 0x7E; ++cell)
      if (const uint16_t u = JISX0212(row, cell)) {
        const uint16_t code = toJis[u];
        if (code >= 0xA121)
          ASSERT_EQ(JISX0212((code >> 8) - 0x80, code & 0xFF), u);
        else
          ASSERT_EQ(JISX0208(code >> 8, code & 0xFF), u) << "JIS X 0208 wins";
      }
  struct {
    uint16_t Unicode, Code;
  } cases[] = {
      {0x000A, 0x0A}, {0x007F, 0x7F}, {0x0041, 0x41}, {0xFF61, 0xA1}, {0xF8F0, 0xA0},
      {0xF8F3, 0xFF},   {0xFF5E, 0x2141},  // row 1, not JIS X 0212 2237
      {0x2252, 0x2262},                    // row 2, not NEC row 13
      {0x2170, 0x7C71},                    // NEC-selected IBM, not IBM row 93
      {0xE000, 0x7F21}, {0xE757, 0x927E}, {0x4E02, 0xB021}, {0x00A5, 0}, {0x0080, 0}, {0x0000, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(toJis[c.Unicode], c.Code) << std::hex << c.Unicode;
}

TEST(CodeconvSubTest, GaijiConvPointsEveryIbmCodeAtItsNecTwin) {
  int twins = 0;
  for (int lead = 0xFA; lead <= 0xFC; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const uint16_t nec = GaijiConv[(lead - 0xFA) * 189 + (trail - 0x40)];
      const uint16_t ibmChar = IconvDecode("CP932", {char(lead), char(trail)});
      if (nec == 0) {
        EXPECT_EQ(ibmChar, 0) << std::hex << lead << trail;
        continue;
      }
      ++twins;
      const int necLead = nec >> 8;
      EXPECT_TRUE(necLead == 0x87 || necLead == 0xED || necLead == 0xEE) << std::hex << nec;
      EXPECT_EQ(IconvDecode("CP932", Pair(nec)), ibmChar) << std::hex << lead << trail;
    }
  EXPECT_EQ(twins, 388);
  EXPECT_EQ(GaijiConv[0], 0xEEEF);  // FA40 small roman one
}

TEST(CodeconvSubTest, HalfWidthKanaTableIsTheCompatibilityMapping) {
  for (char16_t u = 0xFF61; u <= 0xFF9F; ++u) {
    const uint16_t full = HalfKanaToFullKana[u - 0xFF61];
    if (u == 0xFF9E)
      EXPECT_EQ(full, 0x309B);
    else if (u == 0xFF9F)
      EXPECT_EQ(full, 0x309C);
    else
      EXPECT_EQ(QString(QChar(full)), QString(QChar(u)).normalized(QString::NormalizationForm_KC)) << int(u);
  }
}

TEST(CodeconvSubTest, TableReadingOfCodePage932AgreesWithTheConverter) {
  auto fastRead = [](const std::string &bytes, QString &text) {
    return Codeconv::Cp932ToWide(bytes.data(), qsizetype(bytes.size()), text) == qsizetype(bytes.size());
  };
  QString text;
  // The 7-bit range reads as itself, except the three controls left to the
  // converter (which writes them back).
  for (int byte = 0; byte < 0x80; ++byte) {
    const bool converterControl = byte == 0x1A || byte == 0x1C || byte == 0x7F;
    ASSERT_EQ(fastRead(std::string(1, char(byte)), text), !converterControl) << byte;
    if (!converterControl) {
      EXPECT_EQ(text, QString(QChar(byte)));
    }
  }
  int doubleByte = 0;
  for (int lead = 0x80; lead < 256; ++lead) {
    const std::string single(1, char(lead));
    if (fastRead(single, text)) {
      ASSERT_EQ(text, CodePage::Decode(932, single.data(), 1)) << std::hex << lead;
    }
    for (int trail = 0x40; trail < 256; ++trail) {
      const std::string pair = {char(lead), char(trail)};
      if (!fastRead(pair, text))
        continue;
      ASSERT_EQ(text, CodePage::Decode(932, pair.data(), 2)) << std::hex << lead << " " << trail;
      doubleByte += text.size() == 1;
    }
  }
  int assigned = 0;
  for (const uint16_t u : JISX0208ToUTF16)
    assigned += u != 0;
  EXPECT_EQ(doubleByte, assigned);
}

// ASCII is read a block at a time: whatever else sits anywhere among it (a
// pair cut by a block's end, half-width kana, a control the tables stop at, a
// lead byte without its trail at the very end), the reading gives what the
// converter gives and stops where it stops.
TEST(CodeconvSubTest, TableReadingOfLongTextsAgreesWithTheConverterAtEveryOffset) {
  const struct {
    const char *Piece;
    bool Stops;
  } pieces[] = {{"\x82\xa0", false}, {"\xb1\xdf", false}, {"\x1a", true},
                {"\x7f", true},      {"\x1c", true},      {"\x81", true}};
  const std::string filler = "<p class=\"x\">Text 0123456789, plain; and more.</p>\n";
  for (const auto &p : pieces) {
    for (size_t at = 0; at <= filler.size(); ++at) {
      const bool atEnd = p.Piece[0] == '\x81';
      const std::string bytes =
          atEnd ? filler.substr(0, at) + p.Piece : filler.substr(0, at) + p.Piece + filler.substr(at);
      QString text;
      const qsizetype read = Codeconv::Cp932ToWide(bytes.data(), qsizetype(bytes.size()), text);
      const qsizetype expected = p.Stops ? qsizetype(at) : qsizetype(bytes.size());
      ASSERT_EQ(read, expected) << at << " " << int(uchar(p.Piece[0]));
      EXPECT_EQ(text, CodePage::Decode(932, bytes.data(), int(read))) << at;
    }
  }
}

// A long text is shared among threads, cut after line feeds: wherever the
// reading stops (in the first piece, after a line feed in the middle, near
// the end, at a lead byte without its trail), it stops there and gives what
// the converter gives up to there, as one run through the text would.
TEST(CodeconvSubTest, TableReadingSharedAmongThreadsStopsWhereOneRunStops) {
  std::string ragged;
  for (int line = 0; ragged.size() < 9u * 1024 * 1024; ++line) {
    for (int k = 0; k < line % 700; ++k)
      ragged += k % 5 ? "\x82\xa0" "a" : "\xb1\xdf";
    ragged += '\n';
  }
  std::string longLine;
  while (longLine.size() < 6u * 1024 * 1024)
    longLine += "\x82\xa0" "a" "\x88\x9f" "bbb";
  const size_t middleFeed = ragged.find('\n', ragged.size() / 2) + 1;
  const struct {
    const char *Name;
    std::string Bytes;
    qsizetype Stop;  // where the reading stops; the whole when none
  } cases[] = {
      {"no stop", ragged, -1},
      {"no line feed at all", longLine, -1},
      {"a stop in the first piece", ragged.substr(0, 1000) + "\x1a" + ragged, 1000},
      {"a stop just after a line feed in the middle",
       ragged.substr(0, middleFeed) + "\x7f" + ragged.substr(middleFeed), qsizetype(middleFeed)},
      {"a stop near the end", ragged + "\x1c" + "abc\n", qsizetype(ragged.size())},
      {"a lead byte without its trail at the very end", ragged + "\x81", qsizetype(ragged.size())},
  };
  for (const auto &c : cases) {
    QString text;
    const qsizetype read = Codeconv::Cp932ToWide(c.Bytes.data(), qsizetype(c.Bytes.size()), text);
    const qsizetype expected = c.Stop < 0 ? qsizetype(c.Bytes.size()) : c.Stop;
    ASSERT_EQ(read, expected) << c.Name;
    EXPECT_TRUE(text == CodePage::Decode(932, c.Bytes.data(), int(read))) << c.Name;
  }
}
