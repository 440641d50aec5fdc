#include "documents/ByteSearch.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ByteSearch {

namespace {

bool IsAsciiLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

uint8_t Folded(uint8_t c, bool foldAscii) {
  return foldAscii && c >= 'A' && c <= 'Z' ? uint8_t(c + ('a' - 'A')) : c;
}

bool MatchesAt(const uint8_t *at, const uint8_t *key, qsizetype length, bool foldAscii) {
  for (qsizetype i = 0; i < length; ++i)
    if (Folded(at[i], foldAscii) != Folded(key[i], foldAscii))
      return false;
  return true;
}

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
      if (MatchesAt(b + at, k, length, foldAscii))
        return at;
    }
  }
#endif
  for (; p <= lastStart; ++p)
    if (MatchesAt(b + p, k, length, foldAscii))
      return p;
  return -1;
}

}  // namespace ByteSearch
