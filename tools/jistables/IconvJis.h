#pragma once

// The pieces that the JIS table generator and the tests of its tables both
// need: one character decoded by the C library's iconv, and the JIS
// row-and-cell arithmetic of Shift-JIS.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace IconvJis {

// Decodes `bytes` in `charset` to exactly one UTF-16 code unit, or 0 when the
// sequence is invalid or does not give one BMP character; nullopt when iconv
// does not know the charset.
inline std::optional<uint16_t> DecodeOne(const char *charset, const std::string &bytes) {
  iconv_t cd = iconv_open("UTF-16LE", charset);
  if (cd == iconv_t(-1))
    return std::nullopt;
  std::string in = bytes;
  char out[16];
  char *inPtr = in.data();
  size_t inLeft = in.size();
  char *outPtr = out;
  size_t outLeft = sizeof out;
  const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (rc == size_t(-1) || inLeft != 0 || sizeof out - outLeft != 2)
    return uint16_t(0);
  return uint16_t(uint8_t(out[0]) | uint8_t(out[1]) << 8);
}

// The Shift-JIS code that the usual JIS arithmetic gives for a row and cell,
// carried on past row 7E into the user-defined and IBM lead bytes.
inline uint16_t JisToShiftJis(int row, int cell) {
  const int lead = ((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0);
  const int trail = (row & 1) ? cell + (cell < 0x60 ? 0x1F : 0x20) : cell + 0x7E;
  return uint16_t(lead << 8 | trail);
}

}  // namespace IconvJis
