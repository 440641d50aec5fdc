#include "platform/UnitCount.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// The sum of the eight 16-bit counts, each below 32768.
qsizetype SumOfLanes(__m128i counts) {
  const __m128i pairs = _mm_madd_epi16(counts, _mm_set1_epi16(1));
  alignas(16) qint32 sums[4];
  _mm_store_si128(reinterpret_cast<__m128i *>(sums), pairs);
  return qsizetype(sums[0]) + sums[1] + sums[2] + sums[3];
}
#endif

}  // namespace

qsizetype CountOfUnit(const char16_t *units, qsizetype n, char16_t c) {
  qsizetype count = 0;
  qsizetype i = 0;
#if defined(__SSE2__)
  // Each lane counts its own matches (an equal unit compares to -1); the
  // lanes are summed before any of them could pass 32767.
  const __m128i needle = _mm_set1_epi16(static_cast<short>(c));
  constexpr int MaxRounds = 32767;
  while (i + 8 <= n) {
    __m128i counts = _mm_setzero_si128();
    for (int round = 0; round < MaxRounds && i + 8 <= n; ++round, i += 8) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
      counts = _mm_sub_epi16(counts, _mm_cmpeq_epi16(chunk, needle));
    }
    count += SumOfLanes(counts);
  }
#endif
  for (; i < n; ++i) count += units[i] == c ? 1 : 0;
  return count;
}
