#pragma once

#include <cstdint>
#include <span>

// The character class of every UTF-16 code unit. The class is also the token
// kind that a character starts in the highlighter, and the word kind of the
// word finder.
enum TCharClass : uint8_t {
  ccSymbol = 1,
  ccDigit = 3,
  ccSpace = 10,
  ccAnk = 11,
  ccDBSymbol = 12,
  ccDBInt = 14,
  ccDBAlph = 15,
  ccDBHira = 16,
  ccDBKana = 17,
  ccDBKanji = 18,
  ccSBKanaSymbol = 19,
  ccSBKana = 20,
  ccAlphabetic = 68,
  ccHangul = 69,
  ccControl = 70,
  ccUnicode = 255,
};

// 65,536 entries, one per code unit; shared, never changes.
const uint8_t *CharClassTable();
inline uint8_t CharClass(char16_t c) {
  return CharClassTable()[c];
}

// An inclusive range of code units, for building the fixed tables.
struct TCodeRange {
  uint32_t Low;
  uint32_t High;
};
void FillCodeRange(uint8_t *table, TCodeRange range, uint8_t value);

// The letters of the alphabetic scripts (Latin, Greek, Cyrillic … up to the
// Arabic presentation forms) that both the character classes and the
// line-break classes treat as letters.
std::span<const TCodeRange> AlphabeticLetterRanges();
