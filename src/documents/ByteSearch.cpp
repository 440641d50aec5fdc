#include "documents/ByteSearch.h"

#include <bit>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ByteSearch {

namespace {

bool IsAsciiLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

uint8_t Folded(uint8_t c, bool foldAscii) {
  return foldAscii && c >= 'A' && c <= 'Z' ? uint8_t(c + ('a' - 'A')) : c;
}

// How many of the key's bytes match at `at`: `length` when all do.
qsizetype MatchedAt(const uint8_t *at, const uint8_t *key, qsizetype length, bool foldAscii) {
  qsizetype i = 0;
  while (i < length && Folded(at[i], foldAscii) == Folded(key[i], foldAscii)) ++i;
  return i;
}

// The search once comparing the key at each candidate place has cost more
// than a few bytes for every byte passed (a key such as "aaa…baaa" in a
// run of "a" compares most of itself at every place): the bytes are read
// once each from `from` on, with the key's borders telling how much of it
// still matches after a mismatch.
qsizetype FindInOnePass(const uint8_t *b, qsizetype size, const uint8_t *k, qsizetype length,
                        qsizetype from, bool foldAscii) {
  std::vector<qsizetype> border(size_t(length), 0);
  for (qsizetype i = 1, j = 0; i < length; ++i) {
    while (j > 0 && Folded(k[i], foldAscii) != Folded(k[j], foldAscii)) j = border[size_t(j - 1)];
    if (Folded(k[i], foldAscii) == Folded(k[j], foldAscii))
      ++j;
    border[size_t(i)] = j;
  }
  for (qsizetype p = from, j = 0; p < size; ++p) {
    while (j > 0 && Folded(b[p], foldAscii) != Folded(k[j], foldAscii)) j = border[size_t(j - 1)];
    if (Folded(b[p], foldAscii) == Folded(k[j], foldAscii) && ++j == length)
      return p - length + 1;
  }
  return -1;
}

// Bytes compared at candidate places before the compares are weighed against
// the bytes passed, and how many a passed byte may cost.
constexpr qsizetype ComparedFreely = 64 * 1024;
constexpr qsizetype ComparedPerByte = 8;

#if defined(__SSE2__)
// The places of a block of sixteen whose byte equals `wanted`, one bit each;
// a letter (given in lower case) is met in both cases by setting the lower-case
// bit of every byte first, which only its capital also reaches.
int EqualBytes(const uint8_t *block, uint8_t wanted, bool bothCases) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block));
  if (bothCases)
    bytes = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(wanted))));
}
#endif

}  // namespace

qsizetype Find(QByteArrayView bytes, QByteArrayView key, qsizetype from, bool foldAscii) {
  const qsizetype size = bytes.size();
  const qsizetype length = key.size();
  if (from < 0 || from > size)
    return -1;
  if (length == 0)
    return from;
  const auto *b = reinterpret_cast<const uint8_t *>(bytes.data());
  const auto *k = reinterpret_cast<const uint8_t *>(key.data());
  const qsizetype lastStart = size - length;
  qsizetype p = from;
  qsizetype compared = 0;
  // Past `TooCostly` the places from `at` on are searched in one pass.
  enum class TTried { Missed, Found, TooCostly };
  const auto tryAt = [&](qsizetype at) {
    const qsizetype matched = MatchedAt(b + at, k, length, foldAscii);
    if (matched == length)
      return TTried::Found;
    compared += matched + 1;
    return compared > ComparedFreely + ComparedPerByte * (at - from) ? TTried::TooCostly
                                                                      : TTried::Missed;
  };
#if defined(__SSE2__)
  // Sixteen places at a time: only where both the key's first and its last
  // byte stand is the whole key compared.
  const uint8_t first = Folded(k[0], foldAscii);
  const uint8_t last = Folded(k[length - 1], foldAscii);
  const bool firstBothCases = foldAscii && IsAsciiLetter(first);
  const bool lastBothCases = foldAscii && IsAsciiLetter(last);
  for (; p + 15 <= lastStart; p += 16) {
    unsigned candidates = unsigned(EqualBytes(b + p, first, firstBothCases) &
                                   EqualBytes(b + p + length - 1, last, lastBothCases));
    for (; candidates != 0; candidates &= candidates - 1) {
      const qsizetype at = p + std::countr_zero(candidates);
      if (const TTried tried = tryAt(at); tried != TTried::Missed)
        return tried == TTried::Found ? at : FindInOnePass(b, size, k, length, at, foldAscii);
    }
  }
#endif
  for (; p <= lastStart; ++p)
    if (const TTried tried = tryAt(p); tried != TTried::Missed)
      return tried == TTried::Found ? p : FindInOnePass(b, size, k, length, p, foldAscii);
  return -1;
}

}  // namespace ByteSearch
