#pragma once

#include <cstdint>

// Line-break classes of the soft wrap. Bits: 1 word character, 4 closing,
// 128 prefix; the infix separators carry both the prefix and closing bits.
enum TLineBreakClass : uint8_t {
  lbOther = 0,
  lbWord = 1,
  lbOpening = 2,
  lbClosing = 4,
  lbSpace = 8,
  lbNonStarter = 16,
  lbPostfix = 64,
  lbPrefix = 128,
  lbInfix = 132,
};

const uint8_t *LineBreakClassTable();
inline uint8_t LineBreakClass(char16_t c) {
  return LineBreakClassTable()[c];
}

// May a row end after p when q follows? No break after opening punctuation,
// before closing punctuation or a non-starter (unless after a space), inside
// a number with its prefix, postfix or separator, or inside a word.
bool IsBreakAllowed(char16_t p, char16_t q);

// The Japanese commas and full stops that may hang into the margin instead
// of starting the next row.
bool IsHangingPunctuation(char16_t c);
