#include "documents/Codeconv.h"

#include "documents/CodeconvSub.h"
#include "documents/EncodingBytes.h"
#include "platform/HugePages.h"
#include "platform/Latin1Units.h"
#include "platform/WorkerPieces.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Codeconv {

namespace {

using EncodingBytes::ESC;
using EncodingBytes::InRange;
using EncodingBytes::IsBase64;
constexpr uint8_t SO = 0x0E;
constexpr uint8_t SI = 0x0F;

// Characters that may stand outside a shift sequence in the UTF-7 text we
// accept: letters, digits and a little punctuation.
bool IsUtf7Direct(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
    return true;
  switch (c) {
  case '\t': case '\n': case '\r': case ' ': case '\'': case '(': case ')': case ',': case '-':
  case '.': case '/': case ':': case '?':
    return true;
  default:
    return false;
  }
}

#if defined(__SSE2__)
// 0xFF in each byte from lo to hi (signed: bytes from 0x80 up are in no range
// that starts above 0).
__m128i InByteRange(__m128i v, char lo, char hi) {
  return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(char(lo - 1))),
                       _mm_cmplt_epi8(v, _mm_set1_epi8(char(hi + 1))));
}

// The bytes of v that IsUtf7Direct takes.
__m128i Utf7DirectBytes(__m128i v) {
  const __m128i letters = _mm_or_si128(InByteRange(v, 'A', 'Z'), InByteRange(v, 'a', 'z'));
  // Digits, ',', '-', '.', '/' and ':' are the run from ',' to ':'.
  const __m128i runs = _mm_or_si128(_mm_or_si128(InByteRange(v, ',', ':'), InByteRange(v, '\'', ')')),
                                    InByteRange(v, '\t', '\n'));
  const __m128i singles = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8(' '))),
      _mm_cmpeq_epi8(v, _mm_set1_epi8('?')));
  return _mm_or_si128(letters, _mm_or_si128(runs, singles));
}
#endif

// Where the run of UTF-7 direct characters from `from` on ends, end at most;
// sixteen bytes at a time.
qsizetype Utf7DirectRunEndIn(const uint8_t *b, qsizetype from, qsizetype end) {
  qsizetype i = from;
#if defined(__SSE2__)
  for (; i + 16 <= end; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
    const unsigned other = ~unsigned(_mm_movemask_epi8(Utf7DirectBytes(v))) & 0xFFFFu;
    if (other != 0)
      return i + std::countr_zero(other);
  }
#endif
  while (i < end && IsUtf7Direct(b[i]))
    ++i;
  return i;
}

// As Utf7DirectRunEndIn, a long run followed by several threads.
qsizetype Utf7DirectRunEnd(const uint8_t *b, qsizetype from, qsizetype end) {
  const qsizetype found = FirstFound(end - from, [&](qsizetype f, qsizetype t) {
    const qsizetype runEnd = Utf7DirectRunEndIn(b, from + f, from + t);
    return runEnd < from + t ? runEnd - from : -1;
  });
  return found < 0 ? end : from + found;
}

// The first byte above 0x7F in from … to, or to; sixteen bytes at a time.
qsizetype FirstEightBitIn(const uint8_t *b, qsizetype from, qsizetype to) {
  qsizetype i = from;
#if defined(__SSE2__)
  for (; i + 16 <= to; i += 16) {
    const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i)));
    if (high != 0)
      return i + std::countr_zero(unsigned(high));
  }
#endif
  for (; i < to; ++i)
    if (b[i] > 0x7F)
      return i;
  return to;
}

bool IsJisEscape(uint8_t second, uint8_t third) {
  if (second == '$')
    return third == '(' || third == 0x40 || third == 'B';
  if (second == '(')
    return third == 'B' || third == 'I' || third == 'J';
  return false;
}

// One multi-byte candidate of the detection: the next byte it will read, the
// index of the byte it died at (-1 while it lives) and the number of bytes it
// has read inside multi-byte sequences.
struct TCandidate {
  qsizetype Position = 0;
  qsizetype Death = -1;
  qsizetype Count = 0;
  bool Alive() const { return Death < 0; }
  bool AliveAt(qsizetype i) const { return Death < 0 || Death > i; }
  void Kill() { Death = Position; }
};

// Byte classes of the Shift-JIS and EUC-JP candidates, looked up once per byte.
enum : uint8_t { bcSingle, bcLead, bcBad };

struct TByteClasses {
  uint8_t ShiftJis[256]{};
  bool ShiftJisTrail[256]{};
  bool EucByte[256]{};  // A1-FE: JIS X 0208 and 0212 bytes
  constexpr TByteClasses() {
    for (int x = 0; x < 256; ++x) {
      const auto byte = uint8_t(x);
      ShiftJis[x] = byte <= 0x80 || InRange(byte, 0xA0, 0xDF) ? bcSingle : byte <= 0xFC ? bcLead : bcBad;
      ShiftJisTrail[x] = InRange(byte, 0x40, 0x7E) || InRange(byte, 0x80, 0xFC);
      EucByte[x] = InRange(byte, 0xA1, 0xFE);
    }
  }
};

constexpr TByteClasses ByteClass;

// The length of the UTF-8 sequence at p: 1 for a 7-bit byte, 0 when invalid.
int Utf8Length(const uint8_t *b, qsizetype n, qsizetype p) {
  const uint8_t x = b[p];
  if (x < 0x80)
    return 1;
  int length = 0;
  uint8_t low = 0x80, high = 0xBF;
  if (InRange(x, 0xC2, 0xDF)) {
    length = 2;
  } else if (x == 0xE0) {
    length = 3;
    low = 0xA0;
  } else if (InRange(x, 0xE1, 0xEF)) {
    length = 3;
  } else if (x == 0xF0) {
    length = 4;
    low = 0x90;
  } else if (InRange(x, 0xF1, 0xF3)) {
    length = 4;
  } else if (x == 0xF4) {
    length = 4;
    high = 0x8F;
  }
  if (length == 0 || p + length > n || !InRange(b[p + 1], low, high))
    return 0;
  for (int k = 2; k < length; ++k)
    if (!InRange(b[p + k], 0x80, 0xBF))
      return 0;
  return length;
}

int ShiftJisLength(const uint8_t *b, qsizetype n, qsizetype p) {
  const uint8_t kind = ByteClass.ShiftJis[b[p]];
  if (kind == bcSingle)
    return 1;
  return kind == bcLead && p + 1 < n && ByteClass.ShiftJisTrail[b[p + 1]] ? 2 : 0;
}

int EucLength(const uint8_t *b, qsizetype n, qsizetype p) {
  const bool *eucByte = ByteClass.EucByte;
  const uint8_t x = b[p];
  if (x < 0x80)
    return 1;
  if (eucByte[x])
    return p + 1 < n && eucByte[b[p + 1]] ? 2 : 0;
  if (x == 0x8E)
    return p + 1 < n && InRange(b[p + 1], 0xA1, 0xDF) ? 2 : 0;
  if (x == 0x8F)
    return p + 2 < n && eucByte[b[p + 1]] && eucByte[b[p + 2]] ? 3 : 0;
  return 0;
}

// Each candidate reads only its own bytes, so the three are advanced one
// after the other in tight loops, a chunk at a time; the verdict is the one
// a single pass over all of them in step would give. Multi-byte sequences
// add their length to the candidate's count.
template <int (*Length)(const uint8_t *, qsizetype, qsizetype)>
void Scan(const uint8_t *b, qsizetype n, TCandidate &c, qsizetype end) {
  qsizetype p = c.Position;
  qsizetype count = 0;
  while (p < end) {
    const int length = Length(b, n, p);
    if (length == 0)
      break;
    p += length;
    if (length > 1)
      count += length;
  }
  c.Count += count;
  c.Position = p;
  if (p < end)
    c.Kill();
}

// JIS X 0208 by EUC-JP lead (A1-FE) and any second byte; 0 where the second
// byte is out of range or the table has no character.
struct TEucTable {
  std::array<uint16_t, 94 * 256> Codes{};
  TEucTable() {
    for (int lead = 0xA1; lead <= 0xFE; ++lead)
      for (int second = 0xA1; second <= 0xFE; ++second)
        Codes[size_t((lead - 0xA1) * 256 + second)] = Codeconvsub::JISX0208(lead - 0x80, second - 0x80);
  }
};

#if defined(__SSE2__)
// The bytes of a block of 16 in low-high, one bit each.
unsigned InRangeMask(__m128i block, uint8_t low, uint8_t high) {
  const __m128i offset = _mm_sub_epi8(block, _mm_set1_epi8(char(low)));
  const __m128i inside = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(char(high - low))), offset);
  return unsigned(_mm_movemask_epi8(inside));
}

// How many of the 16 bytes at p, from the first on, are A1-FE.
unsigned EucPairByteRun(const uint8_t *p) {
  const unsigned inside = InRangeMask(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), 0xA1, 0xFE);
  return unsigned(std::countr_zero(~inside));
}

// Widens the 7-bit bytes from p on, a block of 16 at a time while whole
// blocks fit before `end`; returns where it stopped (at an 8-bit byte or
// where fewer than 16 bytes are left). The block with the 8-bit byte is
// written whole: output with one character per byte has room for it.
qsizetype WidenAscii(const uint8_t *b, qsizetype p, qsizetype end, char16_t *&out) {
  const __m128i zero = _mm_setzero_si128();
  while (p + 16 <= end) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + p));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(block, zero));
    if (const unsigned eightBit = unsigned(_mm_movemask_epi8(block))) {
      const int sevenBit = std::countr_zero(eightBit);
      out += sevenBit;
      return p + sevenBit;
    }
    out += 16;
    p += 16;
  }
  return p;
}
#endif

// Reads EUC-JP into UTF-16 from p on while every sequence is complete and has
// a character, and stops before the first one that is not, or once it has
// reached `end` (a run of pairs begun before `end` may take it up to 15 bytes
// further). The output needs room for one character per byte. Adds the bytes
// of the multi-byte sequences read to multiByteCount.
qsizetype ReadMappedEuc(const uint8_t *b, qsizetype n, qsizetype p, qsizetype end, char16_t *&out,
                        qsizetype &multiByteCount) {
  static const TEucTable table;
  const uint16_t *codes = table.Codes.data();
  char16_t *d = out;
  qsizetype count = 0;
  while (p < end) {
    const uint8_t x = b[p];
    if (x < 0x80) {
#if defined(__SSE2__)
      if (p + 16 <= end && b[p + 1] < 0x80) {
        p = WidenAscii(b, p, end, d);
        continue;
      }
#endif
      *d++ = x;
      ++p;
    } else if (x >= 0xA1 && x <= 0xFE) {
#if defined(__SSE2__)
      // A run of JIS X 0208 pairs without looking at each byte's class.
      if (const qsizetype run = p + 16 <= n ? EucPairByteRun(b + p) & ~1u : 0) {
        const qsizetype runEnd = p + run;
        while (p < runEnd) {
          const uint16_t u = codes[size_t(b[p]) * 256 + b[p + 1] - 0xA100];
          if (u == 0)
            break;
          *d++ = u;
          p += 2;
          count += 2;
        }
        if (p < runEnd)
          break;
        continue;
      }
#endif
      const uint16_t u = p + 1 < n ? codes[size_t(x) * 256 + b[p + 1] - 0xA100] : 0;
      if (u == 0)
        break;
      *d++ = u;
      p += 2;
      count += 2;
    } else if (x == 0x8E) {
      if (p + 1 >= n || !InRange(b[p + 1], 0xA1, 0xDF))
        break;
      *d++ = Codeconvsub::JISX0201ToUTF16[b[p + 1]];
      p += 2;
      count += 2;
    } else if (x == 0x8F) {
      if (p + 2 >= n || !ByteClass.EucByte[b[p + 1]] || !ByteClass.EucByte[b[p + 2]])
        break;
      const uint16_t u = Codeconvsub::JISX0212(b[p + 1] - 0x80, b[p + 2] - 0x80);
      if (u == 0)
        break;
      *d++ = u;
      p += 3;
      count += 3;
    } else {
      break;
    }
  }
  out = d;
  multiByteCount += count;
  return p;
}

// EUC-JP into UTF-16 from p to n, never failing: where ReadMappedEuc stops,
// one step by the lenient rules (a byte dropped or passed on as the character
// of its value, or a sequence cut by the end read byte by byte) and on.
void ReadEuc(const uint8_t *b, qsizetype n, qsizetype p, char16_t *&out) {
  qsizetype ignored = 0;
  while ((p = ReadMappedEuc(b, n, p, n, out, ignored)) < n) {
    const uint8_t x = b[p];
    // A lead with its second byte in range reaches here only when the pair
    // has no character, and 8E or 8F only when incomplete or unmapped: all of
    // those drop the lead. Any other byte stands for itself.
    const bool pairWithoutCharacter = x >= 0xA1 && x <= 0xFE && p + 1 < n && ByteClass.EucByte[b[p + 1]];
    if (!(pairWithoutCharacter || x == 0x8E || x == 0x8F))
      *out++ = x;
    ++p;
  }
}

#if defined(__SSE2__)
// The Shift-JIS classes of a block of 64 bytes, one bit per byte.
struct TShiftJisMasks {
  uint64_t Bad = 0, Leads = 0, Trails = 0;
  explicit TShiftJisMasks(const uint8_t *block) {
    for (int k = 0; k < 4; ++k) {
      const __m128i part = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * k));
      const int shift = 16 * k;
      Bad |= uint64_t(InRangeMask(part, 0xFD, 0xFF)) << shift;
      Leads |= uint64_t(InRangeMask(part, 0x81, 0x9F) | InRangeMask(part, 0xE0, 0xFC)) << shift;
      Trails |= uint64_t(InRangeMask(part, 0x40, 0x7E) | InRangeMask(part, 0x80, 0xFC)) << shift;
    }
  }
};

// Checks the 64 bytes at p as Shift-JIS, p being the start of a sequence:
// true when all of them are valid, with the pairs counted and p moved to the
// next sequence (past the block, or one further when its last byte leads a
// pair). Needs the byte after the block. False leaves the block to the
// byte-at-a-time check.
bool ScanShiftJisBlock(const uint8_t *b, qsizetype &p, qsizetype &count) {
  constexpr uint64_t EvenBits = 0x5555555555555555ull;
  const TShiftJisMasks masks(b + p);
  if (masks.Bad)
    return false;
  const uint64_t leads = masks.Leads;
  const uint64_t trails = masks.Trails;
  // In a run of lead bytes the pairs begin at the run's first byte and at
  // every second one after it; the byte after a run of odd length is the
  // last trail.
  const uint64_t runStarts = leads & ~(leads << 1);
  const uint64_t evenRuns = ((leads + (runStarts & EvenBits)) ^ leads) & leads;
  const uint64_t pairStarts = (evenRuns & EvenBits) | (leads & ~evenRuns & ~EvenBits);
  if ((pairStarts << 1) & ~trails)
    return false;
  const bool lastLeads = pairStarts >> 63;
  if (lastLeads && !ByteClass.ShiftJisTrail[b[p + 64]])
    return false;
  count += 2 * qsizetype(std::popcount(pairStarts));
  p += lastLeads ? 65 : 64;
  return true;
}
#endif

// The Shift-JIS candidate as Scan does it, a block of 64 bytes at a time
// where the bytes allow.
void ScanShiftJis(const uint8_t *b, qsizetype n, TCandidate &c, qsizetype end) {
  while (c.Alive() && c.Position < end) {
#if defined(__SSE2__)
    if (c.Position + 64 < n && ScanShiftJisBlock(b, c.Position, c.Count))
      continue;
#endif
    // Byte by byte through the block the fast check left.
    Scan<ShiftJisLength>(b, n, c, std::min(end, c.Position + 64));
  }
}

}  // namespace

// A run of a megabyte and more is shared among threads, which fault the
// text's fresh pages in side by side: a fault, not the copy, is most of what
// widening a large sheet costs.
void WidenBytes(const uint8_t *b, qsizetype length, char16_t *out) {
  const auto widen = [&](qsizetype from, qsizetype to) {
    WidenLatin1(b + from, to - from, out + from);
  };
  constexpr qsizetype SharedFrom = 1024 * 1024;
  if (length < SharedFrom) {
    widen(0, length);
    return;
  }
  const int pieces = WorkerThreadCount();
  RunPieces(size_t(pieces), [&](size_t k) {
    widen(length * qsizetype(k) / pieces, length * qsizetype(k + 1) / pieces);
  });
}

namespace {

class TEncodingChecker {
public:
  TEncodingChecker(const uint8_t *data, qsizetype length) : b(data), n(length) {}

  // Run, reading the characters while it checks: the bytes before the first
  // 8-bit one are the same characters whatever the verdict, and are widened
  // into `text` once; from there the EUC-JP candidate reads the characters
  // into it while it checks the bytes, so that a winning EUC-JP needs no
  // second pass over what it has checked. With the verdict EUC-JP `text` is
  // the whole text; otherwise its first `widened` units are the bytes before
  // the first 8-bit one (none without an 8-bit byte: `text` is then null).
  int RunReading(QString &text, qsizetype &widened, bool fillStart) {
    FFillStart = fillStart;
    FText = &text;
    *FText = QString();
    const int verdict = Run();
    widened = FWidened;
    if (verdict == ecEucJp)
      FinishEucText();
    else if (FTextBegin)
      FText->truncate(FWidened);
    return verdict;
  }

  // Where the pass stopped with a decision before the end; -1 when it did not.
  qsizetype DecidedAt() const { return FDecidedAt; }

  int Run() {
    // While no 8-bit byte has come, ISO-2022-JP escapes and UTF-7 decide.
    const qsizetype firstEightBit = FirstEightBit();
    if (const int verdict = CheckSevenBitPart(firstEightBit))
      return verdict;
    const bool eightBit = firstEightBit < n;
    // Without an 8-bit byte every candidate reads single bytes alone and
    // counts nothing: scanning them could not change the verdict.
    if (!eightBit)
      return DecideAtEnd(ecNone);
    // Before it every candidate reads single bytes and counts nothing.
    FUtf8.Position = FShiftJis.Position = FEuc.Position = firstEightBit;
    if (FText)
      StartText(firstEightBit);

    constexpr qsizetype Chunk = 64 * 1024;
    for (qsizetype end = 0; end < n;) {
      end = std::min(n, end + Chunk);
      if (FUtf8.Alive())
        Scan<Utf8Length>(b, n, FUtf8, end);
      if (FShiftJis.Alive())
        ScanShiftJis(b, n, FShiftJis, end);
      if (FEuc.Alive())
        ScanEuc(end);
      // The single pass stops at the first byte from the first 8-bit one on
      // after which at most one candidate lives.
      const qsizetype secondDeath = SecondDeath();
      if (secondDeath >= 0) {
        const qsizetype stop = std::max(firstEightBit, secondDeath);
        if (stop < end) {
          FDecidedAt = stop;
          return DecideEarly(stop);
        }
      }
    }
    return DecideAtEnd(ecEightBit);
  }

private:
  qsizetype FirstEightBit() const {
    const qsizetype found = FirstFound(n, [&](qsizetype from, qsizetype to) {
      const qsizetype at = FirstEightBitIn(b, from, to);
      return at < to ? at : -1;
    });
    return found < 0 ? n : found;
  }

  // ecNone, or the verdict an escape or a second UTF-7 sequence gives.
  int CheckSevenBitPart(qsizetype end) {
    for (qsizetype i = 0; i < end; ++i) {
      if (!FUtf7Alive) {
        const void *esc = std::memchr(b + i, ESC, size_t(end - i));
        if (!esc)
          return ecNone;
        i = static_cast<const uint8_t *>(esc) - b;
      }
      if (FUtf7Alive && i == FUtf7Position) {
        // Direct characters only move the UTF-7 reading on, and none is ESC.
        i = FUtf7Position = Utf7DirectRunEnd(b, i, end);
        if (i == end)
          break;
      }
      if (b[i] == ESC) {
        if (i + 2 < n && IsJisEscape(b[i + 1], b[i + 2]))
          return ecIso2022Jp;
      } else if (FUtf7Alive && i >= FUtf7Position && StepUtf7()) {
        return ecUtf7;
      }
    }
    return ecNone;
  }

  // True when a second shift sequence proves UTF-7.
  bool StepUtf7() {
    const qsizetype p = FUtf7Position;
    const uint8_t c = b[p];
    if (c == '+') {
      qsizetype j = p + 1;
      while (j < n && IsBase64(b[j]))
        ++j;
      if (j == n) {
        FUtf7Position = n;  // ran off the end: still alive, nothing more to read
        return false;
      }
      const qsizetype base64Count = j - p - 1;
      if (b[j] != '-' || (base64Count * 6) % 16 > 5) {
        FUtf7Alive = false;
        return false;
      }
      if (FUtf7Count > 0)
        return true;
      FUtf7Count = j - p + 1;
      FUtf7Position = j + 1;
    } else if (IsUtf7Direct(c)) {
      FUtf7Position = p + 1;
    } else {
      FUtf7Alive = false;
    }
    return false;
  }

  // The index at which the second of the three candidates died, -1 when
  // fewer than two have died.
  qsizetype SecondDeath() const {
    qsizetype deaths[3] = {FUtf8.Death, FShiftJis.Death, FEuc.Death};
    std::sort(deaths, deaths + 3, [](qsizetype a, qsizetype c) {
      return (a < 0 ? PTRDIFF_MAX : a) < (c < 0 ? PTRDIFF_MAX : c);
    });
    return deaths[1];
  }

  int DecideEarly(qsizetype stop) const {
    if (FUtf8.AliveAt(stop))
      return ecUtf8;
    if (FShiftJis.AliveAt(stop))
      return ecShiftJis;
    if (FEuc.AliveAt(stop))
      return ecEucJp;
    int verdict = ecEightBit;
    if (FUtf7Count > 0)
      verdict = ecUtf7;
    if (FUtf8.Count > FUtf7Count)
      verdict = ecUtf8;
    if (FShiftJis.Count > FUtf7Count && FShiftJis.Count > FUtf8.Count)
      verdict = ecShiftJis;
    if (FEuc.Count > FUtf7Count && FEuc.Count > FUtf8.Count && FEuc.Count > FShiftJis.Count)
      verdict = ecEucJp;
    return verdict;
  }

  int DecideAtEnd(int verdict) const {
    if (verdict == ecNone && FUtf7Alive && FUtf7Count > 0)
      return ecUtf7;
    if (FUtf8.Alive() && FUtf8.Count > 0)
      verdict = ecUtf8;
    if (FShiftJis.Alive() && FShiftJis.Count > FUtf8.Count)
      verdict = ecShiftJis;
    if (FEuc.Alive() && FEuc.Count > FUtf8.Count && FEuc.Count > FShiftJis.Count)
      verdict = ecEucJp;
    return verdict;
  }

  void StartText(qsizetype sevenBitEnd) {
    // One unit more than the bytes: room for a UTF-8 decoder that reserves it.
    *FText = UnfilledText(n + 1);
    FTextBegin = FEucOut = reinterpret_cast<char16_t *>(FText->data());
    if (FFillStart)
      WidenBytes(b, sevenBitEnd, FTextBegin);
    FWidened = sevenBitEnd;
    FEucOut += sevenBitEnd;
    FEucReading = true;
  }

  void ScanEuc(qsizetype end) {
    if (FEucReading) {
      FEuc.Position = ReadMappedEuc(b, n, FEuc.Position, end, FEucOut, FEuc.Count);
      if (FEuc.Position >= end)
        return;
      // A sequence without a character, or the end of EUC-JP: the checking
      // goes on alone, and the text is read on from here if EUC-JP wins.
      FEucReading = false;
      FEucReadTo = FEuc.Position;
    }
    Scan<EucLength>(b, n, FEuc, end);
  }

  void FinishEucText() {
    if (!FTextBegin) {
      *FText = Euc2Wide(reinterpret_cast<const char *>(b), n);
      return;
    }
    ReadEuc(b, n, FEucReading ? FEuc.Position : FEucReadTo, FEucOut);
    FText->truncate(FEucOut - FTextBegin);
  }

  const uint8_t *b;
  const qsizetype n;
  qsizetype FDecidedAt = -1;
  QString *FText = nullptr;
  bool FFillStart = true;
  char16_t *FTextBegin = nullptr;
  qsizetype FWidened = 0;
  char16_t *FEucOut = nullptr;
  bool FEucReading = false;
  qsizetype FEucReadTo = 0;  // where the reading stopped once it has
  bool FUtf7Alive = true;
  qsizetype FUtf7Position = 0;
  qsizetype FUtf7Count = 0;  // length of the first accepted shift sequence
  TCandidate FUtf8, FShiftJis, FEuc;
};

// Text sized once to an upper bound and cut to what was written.
class TTextBuilder {
public:
  explicit TTextBuilder(qsizetype capacity) : FText(UnfilledText(capacity)), FData(FText.data()) {}
  void Put(char16_t c) { FData[FLength++] = QChar(c); }
  QString Take() {
    FText.truncate(FLength);
    return std::move(FText);
  }

private:
  QString FText;
  QChar *FData;
  qsizetype FLength = 0;
};

bool IsSurrogatePairAt(const QString &text, qsizetype i) {
  return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

// The character at i (one or two code units).
QString CharacterAt(const QString &text, qsizetype i) {
  return text.mid(i, IsSurrogatePairAt(text, i) ? 2 : 1);
}

template <typename Lost>
std::vector<CodePage::TUnmappable> CollectUnmappable(const QString &text, int maxCount, Lost lost) {
  std::vector<CodePage::TUnmappable> found;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (maxCount >= 0 && int(found.size()) >= maxCount)
      break;
    if (lost(text[i].unicode())) {
      found.push_back({int(i), CharacterAt(text, i)});
      if (IsSurrogatePairAt(text, i))
        ++i;
    }
  }
  return found;
}

bool IsUserDefined(char16_t c) { return c >= 0xE000 && c <= 0xE757; }

char16_t FullWidthKana(char16_t halfWidth) {
  return Codeconvsub::HalfKanaToFullKana[halfWidth - 0xFF61];
}

// Half-width katakana become full-width ones, with a following voicing mark
// joined to the kana (the pair counts as one character).
QString FoldForJis(const QString &text) {
  QString folded;
  folded.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == 0x0080 || (c >= 0xF8F0 && c <= 0xF8F3)) {
      folded += u'?';
      continue;
    }
    if (c < 0xFF61 || c > 0xFF9F) {
      folded += QChar(c);
      continue;
    }
    const char16_t next = i + 1 < text.size() ? text[i + 1].unicode() : 0;
    const bool voiced = next == 0xFF9E;
    const bool semiVoiced = next == 0xFF9F;
    if (c == 0xFF73 && voiced) {
      folded += QChar(0x30F4);
      ++i;
    } else if (((c >= 0xFF76 && c <= 0xFF84) || (c >= 0xFF8A && c <= 0xFF8E)) && voiced) {
      folded += QChar(FullWidthKana(c) + 1);
      ++i;
    } else if (c >= 0xFF8A && c <= 0xFF8E && semiVoiced) {
      folded += QChar(FullWidthKana(c) + 2);
      ++i;
    } else {
      folded += QChar(FullWidthKana(c));
    }
  }
  return folded;
}

struct TJisCode {
  int Row;
  int Cell;
};

// The usual Shift-JIS-to-JIS arithmetic, carried on past lead EF.
TJisCode ShiftJisToJis(int lead, int trail) {
  const int row = (lead - (lead >= 0xA0 ? 0xB0 : 0x70)) * 2 - (trail < 0x9F ? 1 : 0);
  const int cell = trail >= 0x9F ? trail - 0x7E : trail >= 0x80 ? trail - 0x20 : trail - 0x1F;
  return {row, cell};
}

void AppendJisOfShiftJis(QByteArray &out, uint8_t lead, uint8_t trail) {
  if (lead >= 0xFA && lead <= 0xFC && trail >= 0x40 && trail <= 0xFC) {
    if (const uint16_t nec = Codeconvsub::GaijiConv[(lead - 0xFA) * 189 + (trail - 0x40)]) {
      lead = uint8_t(nec >> 8);
      trail = uint8_t(nec);
    }
  }
  const TJisCode jis = ShiftJisToJis(lead, trail);
  out.append(char(jis.Row));
  out.append(char(jis.Cell));
}

}  // namespace

int EncodingCheck(const char *data, qsizetype length) {
  if (!data || length <= 0)
    return ecNone;
  return TEncodingChecker(reinterpret_cast<const uint8_t *>(data), length).Run();
}

int EncodingCheckOfStart(const char *data, qsizetype length) {
  if (!data || length <= 0)
    return -1;
  TEncodingChecker checker(reinterpret_cast<const uint8_t *>(data), length);
  const int verdict = checker.Run();
  // A decision taken well before the cut is the one all the text gives: the
  // pass reads on only to the end of its slice, and a character cut in two at
  // the end cannot have decided it.
  constexpr qsizetype LongestSequence = 4;
  const qsizetype at = checker.DecidedAt();
  return at >= 0 && at < length - LongestSequence ? verdict : -1;
}

int EncodingCheck(const QByteArray &bytes, qsizetype length) {
  return EncodingCheck(bytes.constData(), std::min(length, bytes.size()));
}

int EncodingCheck(const QByteArray &bytes, QString &text, qsizetype &widened, bool fillStart) {
  text = QString();
  widened = 0;
  if (bytes.isEmpty())
    return ecNone;
  const auto *b = reinterpret_cast<const uint8_t *>(bytes.constData());
  return TEncodingChecker(b, bytes.size()).RunReading(text, widened, fillStart);
}

bool MayBeSevenBitCode(const char *data, qsizetype length) {
  const auto *b = reinterpret_cast<const uint8_t *>(data);
  if (std::memchr(b, ESC, size_t(length)))
    return true;
  // The UTF-7 reading lives from the start through direct characters only;
  // it counts a sequence only at a "+".
  const qsizetype end = Utf7DirectRunEndIn(b, 0, length);
  return end < length && b[end] == '+';
}

bool IsSevenBit(const char *data, qsizetype length) { return FirstEightBit(data, length) == length; }

qsizetype FirstEightBit(const char *data, qsizetype length) {
  return FirstEightBitIn(reinterpret_cast<const uint8_t *>(data), 0, length);
}

void FillSevenBitStart(const QByteArray &bytes, QString &text, qsizetype widened) {
  WidenBytes(reinterpret_cast<const uint8_t *>(bytes.constData()), widened,
             reinterpret_cast<char16_t *>(text.data()));
}

int EncodingCheck(const QByteArray &bytes, QString &eucText) {
  qsizetype widened = 0;
  const int verdict = EncodingCheck(bytes, eucText, widened);
  if (verdict != ecEucJp)
    eucText = QString();
  return verdict;
}

QString Euc2Wide(const char *data, qsizetype length) {
  if (length <= 0)
    return QString();
  QString text = UnfilledText(length);
  char16_t *begin = reinterpret_cast<char16_t *>(text.data());
  char16_t *out = begin;
  ReadEuc(reinterpret_cast<const uint8_t *>(data), length, 0, out);
  text.truncate(out - begin);
  return text;
}

QString Euc2Wide(const QByteArray &bytes) { return Euc2Wide(bytes.constData(), bytes.size()); }

namespace {

// Read by code page 932 as the unit of its own value: ASCII but the
// controls 1A, 1C and 7F, which the converter writes back differently.
bool IsPlainByte(uint8_t c) { return c < 0x80 && c != 0x1A && c != 0x1C && c != 0x7F; }

// Code page 932 by byte: the characters of single bytes, and the double-byte
// codes by lead (81-FC) and any trail byte, from the JIS X 0208 table through
// the usual Shift-JIS-to-JIS arithmetic; 0 where the tables have nothing.
struct TShiftJisTable {
  enum : uint8_t { Single, Lead, Stop };
  uint8_t Kind[256];
  uint16_t SingleChar[256];
  std::array<uint16_t, (0xFC - 0x81 + 1) * 256> Codes{};

  TShiftJisTable() {
    for (int c = 0; c < 256; ++c) {
      const bool halfWidth = c >= 0xA1 && c <= 0xDF;
      const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
      Kind[c] = IsPlainByte(uint8_t(c)) || halfWidth ? Single : lead ? Lead : Stop;
      SingleChar[c] = halfWidth ? Codeconvsub::JISX0201ToUTF16[c] : uint16_t(c);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead)
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (Kind[lead] != Lead || trail == 0x7F)
          continue;
        const TJisCode jis = ShiftJisToJis(lead, trail);
        Codes[size_t((lead - 0x81) * 256 + trail)] = Codeconvsub::JISX0208(jis.Row, jis.Cell);
      }
  }
};

#if defined(__SSE2__)
// Whether code page 932 reads each of the 16 bytes as itself: ASCII but the
// three controls the tables stop at.
bool IsPlainBlock(__m128i bytes) {
  const __m128i controls =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x1A)),
                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x1C))),
                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F)));
  return _mm_movemask_epi8(_mm_or_si128(bytes, controls)) == 0;
}

// Widens 16 bytes into out when they are a plain block; false, writing
// nothing, for any other block.
bool WidenPlainBlock(const uint8_t *b, char16_t *out) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b));
  if (!IsPlainBlock(bytes))
    return false;
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
  return true;
}
#endif

}  // namespace

namespace {

const TShiftJisTable &ShiftJisTable() {
  static const TShiftJisTable table;
  return table;
}

qsizetype Cp932ToWideInOneRun(const char *data, qsizetype length, char16_t *out, qsizetype &written) {
  const TShiftJisTable &table = ShiftJisTable();
  constexpr qsizetype Block = 16;
  const auto *b = reinterpret_cast<const uint8_t *>(data);
  qsizetype i = 0;
  qsizetype k = 0;
  while (i < length) {
#if defined(__SSE2__)
    // Plain ASCII, most of many texts, a block at a time; a block that is
    // not goes through the tables before the next block is tried.
    if (i + Block <= length && WidenPlainBlock(b + i, out + k)) {
      i += Block;
      k += Block;
      continue;
    }
#endif
    for (const qsizetype blockEnd = std::min(length, i + Block); i < blockEnd;) {
      const uint8_t c = b[i];
      const uint8_t kind = table.Kind[c];
      if (kind == TShiftJisTable::Single) {
        out[k++] = table.SingleChar[c];
        ++i;
        continue;
      }
      const uint16_t u = kind == TShiftJisTable::Lead && i + 1 < length
                             ? table.Codes[size_t((c - 0x81) * 256 + b[i + 1])]
                             : 0;
      if (u == 0) {
        written = k;
        return i;
      }
      out[k++] = u;
      i += 2;
    }
  }
  written = k;
  return i;
}

}  // namespace

uint16_t Cp932PairChar(uint8_t lead, uint8_t trail) {
  const TShiftJisTable &table = ShiftJisTable();
  return table.Kind[lead] == TShiftJisTable::Lead ? table.Codes[size_t((lead - 0x81) * 256 + trail)] : 0;
}

namespace {

// A text this long is decoded by several threads at once.
constexpr qsizetype SharedDecodingFrom = 4 * 1024 * 1024;

struct TDecodedPiece {
  qsizetype Read = 0;
  qsizetype Written = 0;
};

}  // namespace

// Each piece is decoded on a thread of its own into the place its bytes take
// (a byte never gives more than one code unit); the pieces are then closed up
// in order, up to the first one that stopped before its end.
qsizetype Cp932ToWide(const char *data, qsizetype length, char16_t *out, qsizetype &written) {
  // A short text is read as it is: asking the system how many processors
  // there are costs more than reading it.
  if (length < SharedDecodingFrom)
    return Cp932ToWideInOneRun(data, length, out, written);
  const int threads = WorkerThreadCount();
  if (threads == 1)
    return Cp932ToWideInOneRun(data, length, out, written);
  // Cut just after line feeds: in code page 932 a line feed is never the
  // second byte of a pair, so every piece decodes on its own exactly as
  // within the whole.
  const std::vector<qsizetype> starts = LinePieceStarts(data, length, threads);
  const auto endOf = [&](size_t k) { return k + 1 < starts.size() ? starts[k + 1] : length; };
  std::vector<TDecodedPiece> pieces(starts.size());
  const auto decode = [&](size_t k) {
    pieces[k].Read = Cp932ToWideInOneRun(data + starts[k], endOf(k) - starts[k], out + starts[k],
                                         pieces[k].Written);
  };
  RunPieces(starts.size(), decode);
  written = 0;
  for (size_t k = 0; k < starts.size(); ++k) {
    if (written != starts[k])
      std::memmove(out + written, out + starts[k], size_t(pieces[k].Written) * sizeof(char16_t));
    written += pieces[k].Written;
    if (starts[k] + pieces[k].Read != endOf(k))
      return starts[k] + pieces[k].Read;
  }
  return length;
}

namespace {

// The offset of the first byte in from … to that is NUL or not plain, -1
// when there is none.
qsizetype FirstNotPlain(const uint8_t *b, qsizetype from, qsizetype to) {
  qsizetype i = from;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= to; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
    if (!IsPlainBlock(bytes) || _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)) != 0)
      break;
  }
#endif
  for (; i < to; ++i)
    if (!IsPlainByte(b[i]) || b[i] == 0)
      return i;
  return -1;
}

}  // namespace

bool IsPlainCp932(const char *data, qsizetype length) {
  const auto *b = reinterpret_cast<const uint8_t *>(data);
  return FirstFound(length,
                    [b](qsizetype from, qsizetype to) { return FirstNotPlain(b, from, to); }) < 0;
}

qsizetype Cp932ToWide(const char *data, qsizetype length, QString &text) {
  QString out = UnfilledText(length);
  qsizetype written = 0;
  const qsizetype read = Cp932ToWide(data, length, reinterpret_cast<char16_t *>(out.data()), written);
  out.truncate(written);
  // Decoded in pieces, the text may have touched more room than it fills.
  if (written < length)
    out.squeeze();
  text = std::move(out);
  return read;
}

QByteArray Wide2Euc(const QString &text, bool crlfToLf, bool loneCrToLf) {
  const uint16_t *toJis = Codeconvsub::UTF16ToJIS();
  QByteArray out(text.size() * 3, Qt::Uninitialized);
  char *d = out.data();
  qsizetype k = 0;
  const qsizetype n = text.size();
  const QChar *s = text.constData();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = s[i].unicode();
    if (c == u'\r') {
      const bool lfFollows = i + 1 < n && s[i + 1] == u'\n';
      if (crlfToLf && lfFollows) {
        d[k++] = '\n';
        ++i;
      } else {
        d[k++] = (loneCrToLf && !lfFollows) ? '\n' : '\r';
      }
      continue;
    }
    if (c == 0) {
      d[k++] = 0;
      continue;
    }
    const uint16_t code = IsUserDefined(c) ? 0 : toJis[c];
    if (code == 0) {
      d[k++] = '?';
    } else if (code >= 0xA1 && code <= 0xDF) {
      d[k++] = char(0x8E);
      d[k++] = char(code);
    } else if (code >= 0x2121 && code <= 0x7E7E) {
      d[k++] = char((code >> 8) + 0x80);
      d[k++] = char((code & 0xFF) + 0x80);
    } else if (code >= 0xA121 && code <= 0xFE7E) {
      d[k++] = char(0x8F);
      d[k++] = char(code >> 8);
      d[k++] = char((code & 0xFF) + 0x80);
    } else {
      d[k++] = char(code & 0xFF);
    }
  }
  out.truncate(k);
  return out;
}

QString Jis2Wide(const char *data, qsizetype length) {
  enum TMode { jmAscii, jmJis0208, jmKatakana, jmShiftOut, jmJis0212 };
  const auto *b = reinterpret_cast<const uint8_t *>(data);
  TTextBuilder text(length);
  TMode mode = jmAscii;
  qsizetype i = 0;
  auto at = [&](qsizetype k) -> int { return i + k < length ? b[i + k] : -1; };
  while (i < length) {
    const uint8_t c = b[i];
    if (c == ESC) {
      if (at(1) == '$' && (at(2) == 'B' || at(2) == 0x40)) {
        mode = jmJis0208;
        i += 3;
        continue;
      }
      if (at(1) == '(' && (at(2) == 'B' || at(2) == 'J')) {
        mode = jmAscii;
        i += 3;
        continue;
      }
      if (at(1) == '(' && at(2) == 'I') {
        mode = jmKatakana;
        i += 3;
        continue;
      }
      if (at(1) == '$' && at(2) == '(' && at(3) == 'D') {
        mode = jmJis0212;
        i += 4;
        continue;
      }
      text.Put(c);
      ++i;
      continue;
    }
    if (c == SO && mode == jmAscii) {
      mode = jmShiftOut;
      ++i;
      continue;
    }
    if (c == SI && mode == jmShiftOut) {
      mode = jmAscii;
      ++i;
      continue;
    }
    switch (mode) {
    case jmAscii: {
      const uint16_t u = Codeconvsub::JISX0201ToUTF16[c];
      text.Put(u ? u : c);
      ++i;
      break;
    }
    case jmKatakana:
    case jmShiftOut:
      text.Put(InRange(c, 0x21, 0x5F) ? Codeconvsub::JISX0201ToUTF16[c + 0x80] : c);
      ++i;
      break;
    case jmJis0208:
    case jmJis0212: {
      const bool jis0208 = mode == jmJis0208;
      const bool pair = InRange(c, 0x21, jis0208 ? 0x98 : 0x7E) && at(1) >= 0x21 && at(1) <= 0x7E;
      if (!pair) {
        text.Put(c);
        ++i;
        break;
      }
      const uint16_t u = jis0208 ? Codeconvsub::JISX0208(c, at(1)) : Codeconvsub::JISX0212(c, at(1));
      if (u) {
        text.Put(u);
        i += 2;
      } else {
        ++i;
      }
      break;
    }
    }
  }
  return text.Take();
}

QString Jis2Wide(const QByteArray &bytes) { return Jis2Wide(bytes.constData(), bytes.size()); }

QByteArray Wide2Jis(const QString &text) {
  const QByteArray sjis = CodePage::Encode(932, FoldForJis(text)).Bytes;
  const auto *b = reinterpret_cast<const uint8_t *>(sjis.constData());
  const qsizetype n = sjis.size();
  QByteArray out;
  out.reserve(n * 2);
  bool kanji = false;
  for (qsizetype i = 0; i < n; ++i) {
    const uint8_t c = b[i];
    if (c >= 0x81 && i + 1 < n) {
      if (!kanji) {
        out.append("\x1B$B", 3);
        kanji = true;
      }
      AppendJisOfShiftJis(out, c, b[i + 1]);
      ++i;
    } else {
      if (kanji) {
        out.append("\x1B(B", 3);
        kanji = false;
      }
      out.append(char(c));
    }
  }
  if (kanji)
    out.append("\x1B(B", 3);
  return out;
}

std::vector<CodePage::TUnmappable> EucUnmappable(const QString &text, int maxCount) {
  const uint16_t *toJis = Codeconvsub::UTF16ToJIS();
  // The private stand-ins U+F8F0-U+F8F3 are written as bare bytes that read
  // back as other characters, so they count as lost too.
  return CollectUnmappable(text, maxCount, [toJis](char16_t c) {
    return c != 0 && (IsUserDefined(c) || toJis[c] == 0 || (c >= 0xF8F0 && c <= 0xF8F3));
  });
}

std::vector<CodePage::TUnmappable> JisUnmappable(const QString &text, int maxCount) {
  // Code page 932 decides, except for the few characters folded to "?" first.
  std::vector<CodePage::TUnmappable> found = CodePage::FindUnmappable(932, text, maxCount);
  const auto folded = CollectUnmappable(text, maxCount, [](char16_t c) {
    return c == 0x0080 || (c >= 0xF8F0 && c <= 0xF8F3);
  });
  found.insert(found.end(), folded.begin(), folded.end());
  std::sort(found.begin(), found.end(),
            [](const CodePage::TUnmappable &a, const CodePage::TUnmappable &b) { return a.Position < b.Position; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const CodePage::TUnmappable &a, const CodePage::TUnmappable &b) {
                            return a.Position == b.Position;
                          }),
              found.end());
  if (maxCount >= 0 && int(found.size()) > maxCount)
    found.resize(maxCount);
  return found;
}

}  // namespace Codeconv
