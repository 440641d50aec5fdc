/*
 * Turns each byte into a UTF-16 unit by pairing it with a zero high byte, sixteen at a time with
 * SSE2 and singly for the remainder.
 */
#include "platform/Latin1Units.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void WidenLatin1(const uint8_t *bytes, qsizetype count, char16_t *out) {
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16) {
    // Unaligned loads and stores: neither buffer needs 16-byte alignment.
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(block, zero));
  }
#endif
  for (; i < count; ++i) out[i] = bytes[i];
}
