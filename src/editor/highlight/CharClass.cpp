/*
 * Builds a table with one class byte for each UTF-16 code unit, so that classifying a character is
 * a single array read. The table starts out as ccUnicode and is then overwritten range by range,
 * from general to specific; where ranges overlap, the later fill wins. The finished table is built
 * once and shared by all callers.
 */
#include "editor/highlight/CharClass.h"

#include "editor/highlight/generated/Unicode3Letters.h"

#include <array>

namespace {

const TCodeRange Symbols[] = {
    {0x00A0, 0x00BF}, {0x00D7, 0x00D7}, {0x00F7, 0x00F7}, {0x02B0, 0x036F}, {0x2000, 0x214F},
    {0x2190, 0x2AFF}, {0x2E80, 0x2FDF}, {0x2FF0, 0x3002}, {0x3004, 0x3004}, {0x3008, 0x303F},
    {0x3095, 0x309C}, {0x3190, 0x319F}, {0x3200, 0x33FF}, {0xFE20, 0xFE6F}, {0xFF01, 0xFF0F},
    {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF5E}, {0xFFE0, 0xFFEF},
};

const TCodeRange Kanji[] = {
    {0x3003, 0x3003}, {0x3005, 0x3007}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF},
};

std::array<uint8_t, 65536> BuildCharClassTable() {
  std::array<uint8_t, 65536> table;
  table.fill(ccUnicode);
  for (char16_t c = 0x21; c <= 0x7E; ++c) table[c] = ccSymbol;
  // Digits, letters and "_" overwrite the ccSymbol just given to the whole printable ASCII range,
  // so these lines must follow it.
  for (char16_t c = u'0'; c <= u'9'; ++c) table[c] = ccDigit;
  for (char16_t c = u'A'; c <= u'Z'; ++c) table[c] = ccAnk;
  for (char16_t c = u'a'; c <= u'z'; ++c) table[c] = ccAnk;
  table[u'_'] = ccAnk;
  table[0x20] = ccSpace;
  FillCodeRange(table.data(), {0x0000, 0x001F}, ccControl);
  FillCodeRange(table.data(), {0x0080, 0x009F}, ccControl);
  // Class 68: the letters of Unicode 3.0 in the alphabetic-script blocks,
  // generated from Unicode data by tools/gen_unicode3_letters.py.
  for (const TCodeRange &range : Unicode3LetterRanges()) FillCodeRange(table.data(), range, ccAlphabetic);
  // Must come after the letters: U+00B5 lies in the first symbol range and ends up as ccDBSymbol
  // whatever the letter ranges say.
  for (const TCodeRange &range : Symbols) FillCodeRange(table.data(), range, ccDBSymbol);
  FillCodeRange(table.data(), {0xFF10, 0xFF19}, ccDBInt);
  FillCodeRange(table.data(), {0xFF21, 0xFF3A}, ccDBAlph);
  FillCodeRange(table.data(), {0xFF41, 0xFF5A}, ccDBAlph);
  FillCodeRange(table.data(), {0x3040, 0x3094}, ccDBHira);
  FillCodeRange(table.data(), {0x309D, 0x309F}, ccDBHira);
  FillCodeRange(table.data(), {0x30A0, 0x30FF}, ccDBKana);
  FillCodeRange(table.data(), {0x31F0, 0x31FF}, ccDBKana);
  for (const TCodeRange &range : Kanji) FillCodeRange(table.data(), range, ccDBKanji);
  FillCodeRange(table.data(), {0xFF61, 0xFF65}, ccSBKanaSymbol);
  FillCodeRange(table.data(), {0xFF66, 0xFF9F}, ccSBKana);
  FillCodeRange(table.data(), {0xAC00, 0xD7A3}, ccHangul);
  return table;
}

}  // namespace

void FillCodeRange(uint8_t *table, TCodeRange range, uint8_t value) {
  // High is included. The 32-bit counter lets a range end at 0xFFFF; a 16-bit one would wrap to 0
  // and loop forever.
  for (uint32_t c = range.Low; c <= range.High; ++c) table[c] = value;
}

std::span<const TCodeRange> AlphabeticLetterRanges() {
  return Unicode3LetterRanges();
}

const uint8_t *CharClassTable() {
  // A function-local static is initialized once even when several threads make the first call
  // together.
  static const std::array<uint8_t, 65536> table = BuildCharClassTable();
  return table.data();
}
