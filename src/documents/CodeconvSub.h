#pragma once

#include <cstdint>

// The JIS tables behind the EUC-JP and ISO-2022-JP converters. They follow
// code page 932 (with the NEC and IBM extensions and the user-defined area),
// so that text moved between Shift-JIS, EUC-JP and ISO-2022-JP files keeps
// its characters. The forward tables are generated (generated/).
namespace Codeconvsub {

constexpr int JisCells = 94;
constexpr int JISX0208Rows = 0x98 - 0x21 + 1;  // rows 21-98: JIS X 0208, user area, IBM rows

// Indexed by byte; 0 where the byte has no character.
extern const uint16_t JISX0201ToUTF16[256];
// Entry (row - 21h) * 94 + (cell - 21h); 0 where code page 932 has no character.
extern const uint16_t JISX0208ToUTF16[JISX0208Rows * JisCells];
extern const uint16_t JISX0212ToUTF16[JisCells * JisCells];
// Entry (lead - FAh) * 189 + (trail - 40h): the NEC or NEC-selected IBM code
// of the same character as an IBM extension code, 0 where there is none.
extern const uint16_t GaijiConv[3 * 189];
// U+FF61-U+FF9F to their full-width forms.
extern const uint16_t HalfKanaToFullKana[63];
// (UTF-16 code unit, JIS code) pairs in ascending code-unit order.
extern const int UTF16ToJISPairCount;
extern const uint16_t UTF16ToJISPairs[];

// Per UTF-16 code unit: 0 no mapping; below 100h a single byte; 2121-7E7E a
// JIS X 0208 row and cell; 7F21-9221 the user-defined rows; A121-FE7E a JIS
// X 0212 row (high bit set) and cell.
const uint16_t *UTF16ToJIS();

inline uint16_t JISX0208(int row, int cell) {
  return JISX0208ToUTF16[(row - 0x21) * JisCells + (cell - 0x21)];
}
inline uint16_t JISX0212(int row, int cell) {
  return JISX0212ToUTF16[(row - 0x21) * JisCells + (cell - 0x21)];
}

}  // namespace Codeconvsub
