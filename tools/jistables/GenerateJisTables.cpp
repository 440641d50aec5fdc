// Writes src/documents/generated/CodeconvSubTables.cpp: the JIS conversion
// tables of the EUC-JP and ISO-2022-JP converters, derived from the CP932 and
// EUC-JP (JIS X 0212) mappings of the C library's iconv and from ICU's
// compatibility decompositions. Run tools/jistables/generate to rebuild.
#include "IconvJis.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kCells = 94;
constexpr int kJis0208Rows = 0x98 - 0x21 + 1;

// Decodes `bytes` in `charset` to exactly one UTF-16 code unit, or 0 when the
// sequence is invalid or does not give one BMP character.
uint16_t DecodeOne(const char *charset, const std::string &bytes) {
  const std::optional<uint16_t> unit = IconvJis::DecodeOne(charset, bytes);
  if (!unit) {
    std::fprintf(stderr, "iconv does not know %s\n", charset);
    std::exit(1);
  }
  return *unit;
}

using IconvJis::JisToShiftJis;

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values)
    s.push_back(char(v));
  return s;
}

void PrintTable(const char *type, const char *name, const std::vector<uint16_t> &table) {
  std::printf("\nconst %s %s[%zu] = {\n", type, name, table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    std::printf("%s0x%04X,", i % 12 == 0 ? "  " : " ", table[i]);
    if (i % 12 == 11 || i + 1 == table.size())
      std::printf("\n");
  }
  std::printf("};\n");
}

}  // namespace

int main() {
  std::vector<uint16_t> jis0201(256, 0);
  for (int b = 0x20; b <= 0x7E; ++b)
    jis0201[b] = uint16_t(b);
  for (int b = 0xA1; b <= 0xDF; ++b)
    jis0201[b] = DecodeOne("CP932", Bytes({b}));
  // Bytes that CP932 leaves undefined keep their private-use stand-ins, so
  // that they survive a round trip.
  jis0201[0xA0] = 0xF8F0;
  jis0201[0xFD] = 0xF8F1;
  jis0201[0xFE] = 0xF8F2;
  jis0201[0xFF] = 0xF8F3;

  std::vector<uint16_t> jis0208(kJis0208Rows * kCells, 0);
  for (int row = 0x21; row <= 0x98; ++row)
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      const uint16_t sjis = JisToShiftJis(row, cell);
      jis0208[(row - 0x21) * kCells + (cell - 0x21)] = DecodeOne("CP932", Bytes({sjis >> 8, sjis & 0xFF}));
    }

  std::vector<uint16_t> jis0212(kCells * kCells, 0);
  for (int row = 0x21; row <= 0x7E; ++row)
    for (int cell = 0x21; cell <= 0x7E; ++cell)
      jis0212[(row - 0x21) * kCells + (cell - 0x21)] =
          DecodeOne("EUC-JP", Bytes({0x8F, row | 0x80, cell | 0x80}));
  // The Windows reading of the tilde and the broken bar.
  jis0212[(0x22 - 0x21) * kCells + (0x37 - 0x21)] = 0xFF5E;
  jis0212[(0x22 - 0x21) * kCells + (0x43 - 0x21)] = 0xFFE4;

  // Reverse mapping: single bytes first, then JIS X 0208 from the lowest row
  // and cell, then JIS X 0212 for what is still missing.
  std::map<uint16_t, uint16_t> reverse;
  auto add = [&reverse](uint16_t unicode, uint16_t code) {
    if (unicode != 0)
      reverse.emplace(unicode, code);
  };
  for (int b = 0x01; b <= 0x1F; ++b)
    add(uint16_t(b), uint16_t(b));
  add(0x7F, 0x7F);
  for (int b = 0x20; b <= 0xFF; ++b)
    add(jis0201[b], uint16_t(b));
  for (int row = 0x21; row <= 0x98; ++row)
    for (int cell = 0x21; cell <= 0x7E; ++cell)
      add(jis0208[(row - 0x21) * kCells + (cell - 0x21)], uint16_t(row << 8 | cell));
  for (int row = 0x21; row <= 0x7E; ++row)
    for (int cell = 0x21; cell <= 0x7E; ++cell)
      add(jis0212[(row - 0x21) * kCells + (cell - 0x21)], uint16_t((row | 0x80) << 8 | cell));
  std::vector<uint16_t> reversePairs;
  for (const auto &[unicode, code] : reverse) {
    reversePairs.push_back(unicode);
    reversePairs.push_back(code);
  }

  // Each IBM extension code (FA40-FCFC) pointed at its twin in the NEC row
  // (lead 87) or the NEC-selected IBM rows (leads ED, EE).
  std::map<uint16_t, uint16_t> necTwin;
  for (int row = 0x2D; row <= 0x7C; ++row) {
    if (row > 0x2E && row < 0x79)
      continue;
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      const uint16_t unicode = jis0208[(row - 0x21) * kCells + (cell - 0x21)];
      if (unicode != 0)
        necTwin.emplace(unicode, JisToShiftJis(row, cell));
    }
  }
  std::vector<uint16_t> gaiji(3 * 189, 0);
  for (int lead = 0xFA; lead <= 0xFC; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const uint16_t unicode = DecodeOne("CP932", Bytes({lead, trail}));
      const auto twin = necTwin.find(unicode);
      if (unicode != 0 && twin != necTwin.end())
        gaiji[(lead - 0xFA) * 189 + (trail - 0x40)] = twin->second;
    }

  const icu::Normalizer2 *nfkc = nullptr;
  UErrorCode status = U_ZERO_ERROR;
  nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status))
    return 1;
  std::vector<uint16_t> halfKana(63, 0);
  for (int u = 0xFF61; u <= 0xFF9F; ++u) {
    icu::UnicodeString full;
    if (!nfkc->getDecomposition(UChar32(u), full) || full.length() != 1)
      return 1;
    halfKana[u - 0xFF61] = full.charAt(0);
  }
  // The voicing marks as spacing characters, not the combining ones.
  halfKana[0xFF9E - 0xFF61] = 0x309B;
  halfKana[0xFF9F - 0xFF61] = 0x309C;

  std::printf("// Generated by tools/jistables/generate from the CP932 and EUC-JP mappings of\n"
              "// the C library's iconv and ICU's compatibility decompositions. Do not edit;\n"
              "// run tools/jistables/generate to rebuild it.\n"
              "#include \"documents/CodeconvSub.h\"\n\nnamespace Codeconvsub {\n");
  PrintTable("uint16_t", "JISX0201ToUTF16", jis0201);
  PrintTable("uint16_t", "JISX0208ToUTF16", jis0208);
  PrintTable("uint16_t", "JISX0212ToUTF16", jis0212);
  PrintTable("uint16_t", "GaijiConv", gaiji);
  PrintTable("uint16_t", "HalfKanaToFullKana", halfKana);
  std::printf("\nconst int UTF16ToJISPairCount = %zu;\n", reverse.size());
  PrintTable("uint16_t", "UTF16ToJISPairs", reversePairs);
  std::printf("\n}  // namespace Codeconvsub\n");
  return 0;
}
