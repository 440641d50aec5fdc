/*
 * Guesses a buffer's text encoding in three steps, each tried only when the one before finds
 * nothing: a byte-order mark, a JIS escape sequence, then a contest between EUC, Shift-JIS, UTF-8
 * and UTF-7. In the contest each check scans the same bytes and the strictly highest count wins.
 * No state outlives a call, so the checks can also be used one by one, but they only add to the
 * count, which the caller must start at zero.
 */
#include "documents/Encodedetect.h"

#include "documents/EncodingBytes.h"

#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Encodedetect {

namespace {

using EncodingBytes::ESC;
using EncodingBytes::InRange;
using EncodingBytes::IsBase64;

// Plain char may be signed, so the range tests need this unsigned view: 0xE3 could otherwise
// compare as -29.
const uint8_t *Bytes(const char *buffer) { return reinterpret_cast<const uint8_t *>(buffer); }

bool StartsWith(const uint8_t *b, qsizetype size, qsizetype at, const char *pattern, qsizetype length) {
  if (at + length > size)
    return false;
  for (qsizetype k = 0; k < length; ++k)
    if (b[at + k] != uint8_t(pattern[k]))
      return false;
  return true;
}

bool IsUtf7Rejected(uint8_t c) {
  return c > 0x7F || InRange(c, 0x21, 0x26) || c == 0x2A || InRange(c, 0x3B, 0x3E) || c == 0x40 ||
         InRange(c, 0x5B, 0x60) || InRange(c, 0x7B, 0x7E);
}

// Walks the buffer by `sequenceLength` (1 for a single byte, 0 for an
// invalid sequence) and adds the bytes of every multi-byte sequence to count.
template <typename Lead>
bool ValidateAll(qsizetype size, qsizetype &count, Lead sequenceLength) {
  qsizetype p = 0;
  while (p < size) {
    const int length = sequenceLength(p);
    if (length == 0)
      return false;
    // A sequence cut by the end counts only the bytes present: E3 81 at the end of UTF-8 text adds
    // 2, not 3. Then p lands beyond size, which ends the loop.
    if (length > 1)
      count += std::min<qsizetype>(length, size - p);
    p += length;
  }
  return true;
}

}  // namespace

TBOMType BOMCheck(const char *buffer, qsizetype last, TIgnoreEncodes ignore) {
  const qsizetype size = last + 1;
  const uint8_t *b = Bytes(buffer);
  if ((ignore & ieBOM) || size < 2)
    return btNone;
  // The 32-bit mark must be tried before the 16-bit one, because FF FE 00 00 also begins with FF
  // FE; swapped, bt32LE could never be returned.
  if (StartsWith(b, size, 0, "\xFF\xFE\0\0", 4))
    return bt32LE;
  if (StartsWith(b, size, 0, "\0\0\xFE\xFF", 4))
    return bt32BE;
  if (StartsWith(b, size, 0, "\xFF\xFE", 2))
    return bt16LE;
  if (StartsWith(b, size, 0, "\xFE\xFF", 2))
    return bt16BE;
  if (StartsWith(b, size, 0, "\xEF\xBB\xBF", 3))
    return btUTF8;
  return btNone;
}

// The first known escape settles the answer, so bytes after it are not looked at; an 8-bit byte
// ahead of it rules the encoding out.
bool IsJIS(const char *buffer, qsizetype last, TIgnoreEncodes ignore) {
  const qsizetype size = last + 1;
  const uint8_t *b = Bytes(buffer);
  if (ignore & ieJIS)
    return false;
  static const char *const escapes[] = {"\x1B(B", "\x1B(J", "\x1B(I", "\x1B$@", "\x1B$B", "\x1B$(D"};
  for (qsizetype i = 0; i < size; ++i) {
    if (b[i] > 0x7F)
      return false;
    if (b[i] != ESC)
      continue;
    for (const char *escape : escapes)
      if (StartsWith(b, size, i, escape, qsizetype(std::strlen(escape))))
        return true;
    if (StartsWith(b, size, i, "\x1B&@\x1B$B", 6))
      return true;
  }
  return false;
}

// Half-width katakana (A1-DF) are valid but add nothing to the count. A lead byte without its
// trail, even at the very end, fails the whole buffer.
bool IsSJIS(const char *buffer, qsizetype last, TIgnoreEncodes ignore, qsizetype &count) {
  const qsizetype size = last + 1;
  const uint8_t *b = Bytes(buffer);
  if (ignore & ieSJIS)
    return false;
  return ValidateAll(size, count, [&](qsizetype p) {
    const uint8_t c = b[p];
    if (c < 0x80 || InRange(c, 0xA1, 0xDF))
      return 1;
    const bool lead = InRange(c, 0x81, 0x9F) || InRange(c, 0xE0, 0xFC);
    const bool trail = p + 1 < size && (InRange(b[p + 1], 0x40, 0x7E) || InRange(b[p + 1], 0x80, 0xFC));
    return lead && trail ? 2 : 0;
  });
}

// 8E introduces a two-byte half-width katakana and 8F a three-byte JIS X 0212 character; a
// sequence cut by the buffer's end is invalid here.
bool IsEUC(const char *buffer, qsizetype last, TIgnoreEncodes ignore, qsizetype &count) {
  const qsizetype size = last + 1;
  const uint8_t *b = Bytes(buffer);
  if (ignore & ieEUC)
    return false;
  return ValidateAll(size, count, [&](qsizetype p) {
    const uint8_t c = b[p];
    auto follows = [&](qsizetype k, uint8_t low, uint8_t high) {
      return p + k < size && InRange(b[p + k], low, high);
    };
    if (c < 0x80)
      return 1;
    if (c == 0x8E)
      return follows(1, 0xA1, 0xDF) ? 2 : 0;
    if (c == 0x8F)
      return follows(1, 0xA1, 0xFE) && follows(2, 0xA1, 0xFE) ? 3 : 0;
    return InRange(c, 0xA1, 0xFE) && follows(1, 0xA1, 0xFE) ? 2 : 0;
  });
}

bool IsUTF8(const char *buffer, qsizetype last, TIgnoreEncodes ignore, qsizetype &count) {
  const qsizetype size = last + 1;
  const uint8_t *b = Bytes(buffer);
  if (ignore & ieUTF8)
    return false;
  return ValidateAll(size, count, [&](qsizetype p) {
    const uint8_t c = b[p];
    if (c < 0x80)
      return 1;
    // Stays 0 for 80-BF and F8-FF, which cannot lead a sequence here; the loop is then skipped and
    // the byte rejected.
    int length = 0;
    if (InRange(c, 0xC0, 0xDF))
      length = 2;
    else if (InRange(c, 0xE0, 0xEF))
      length = 3;
    else if (InRange(c, 0xF0, 0xF7))
      length = 4;
    // A sequence cut by the end of the buffer is accepted.
    for (int k = 1; length > 0 && k < length && p + k < size; ++k)
      if (!InRange(b[p + k], 0x80, 0xBF))
        return 0;
    return length;
  });
}

// A shift still open at the end is accepted. In "A+AGE-" the three characters after the plus count
// 6; "+-", a literal plus, counts 0.
bool IsUTF7(const char *buffer, qsizetype last, TIgnoreEncodes ignore, qsizetype &count) {
  const qsizetype size = last + 1;
  const uint8_t *b = Bytes(buffer);
  if (ignore & ieUTF7)
    return false;
  bool shifted = false;
  for (qsizetype i = 0; i < size; ++i) {
    const uint8_t c = b[i];
    if (shifted) {
      if (c == '-')
        shifted = false;
      else if (IsBase64(c))
        count += 2;
      else
        return false;
    } else if (c == '+') {
      shifted = true;
    } else if (IsUtf7Rejected(c)) {
      return false;
    }
  }
  return true;
}

bool IsASCII(char byte) { return uint8_t(byte) < 0x80; }

int CheckEncoding(const QByteArray &buffer, TIgnoreEncodes ignore) {
  if (buffer.isEmpty())
    return ceNone;
  const char *data = buffer.constData();
  const qsizetype last = buffer.size() - 1;
  switch (BOMCheck(data, last, ignore)) {
  case btUTF8: return ceUTF8BOM;
  case bt16LE: return ceUTF16LE;
  case bt16BE: return ceUTF16BE;
  case bt32LE: return ceUTF32LE;
  case bt32BE: return ceUTF32BE;
  case btNone: break;
  }
  // The escapes are 7-bit bytes, which add nothing to the EUC, Shift-JIS and UTF-8 counts, so JIS
  // has to be settled before counts are compared.
  if (IsJIS(data, last, ignore))
    return ceJIS;
  struct {
    int Result;
    qsizetype Count;
  } checks[] = {{ceEUC, 0}, {ceSJIS, 0}, {ceUTF8, 0}, {ceUTF7, 0}};
  // A check that fails counts nothing.
  if (!IsEUC(data, last, ignore, checks[0].Count))
    checks[0].Count = 0;
  if (!IsSJIS(data, last, ignore, checks[1].Count))
    checks[1].Count = 0;
  if (!IsUTF8(data, last, ignore, checks[2].Count))
    checks[2].Count = 0;
  if (!IsUTF7(data, last, ignore, checks[3].Count))
    checks[3].Count = 0;
  for (const auto &check : checks) {
    // A winner must beat every other count outright: E3 81 82 gives UTF-8 3 and the rest 0, so
    // ceUTF8. C2 A1 gives EUC and UTF-8 2 each, and the tie ends as ceNone, as do counts that are
    // all 0.
    bool greatest = check.Count > 0;
    for (const auto &other : checks)
      if (&other != &check && other.Count >= check.Count)
        greatest = false;
    if (greatest)
      return check.Result;
  }
  return ceNone;
}

// A failed seek also gives ceNone, and a negative count reads everything.
int CheckEncoding(QIODevice &stream, qint64 count, TIgnoreEncodes ignore) {
  if (!stream.seek(0))
    return ceNone;
  const qint64 size = stream.size();
  const qint64 wanted = count <= 0 || count > size ? size : count;
  return CheckEncoding(stream.read(wanted), ignore);
}

}  // namespace Encodedetect
