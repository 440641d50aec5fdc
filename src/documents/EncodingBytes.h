#pragma once

#include <cstdint>

// Byte tests shared by the encoding detectors and converters.
namespace EncodingBytes {

constexpr uint8_t ESC = 0x1B;

constexpr bool InRange(uint8_t byte, uint8_t low, uint8_t high) { return byte >= low && byte <= high; }

// The characters of a UTF-7 shift sequence.
constexpr bool IsBase64(uint8_t c) {
  return InRange(c, 'A', 'Z') || InRange(c, 'a', 'z') || InRange(c, '0', '9') || c == '+' || c == '/';
}

}  // namespace EncodingBytes
