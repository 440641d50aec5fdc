/*
 * Scans a file's bytes by the rules of one code and reports how many places break them and where
 * the first one lies. FindUndecodableBytes picks the scanner for the code, and each scanner walks
 * forward once, stepping over whole valid sequences and handing the offset of a bad byte to a
 * TCounter. FindUndecodable adds the line number to that result, while FitsCode needs only to know
 * whether the count is zero. Nothing is kept between calls, and the bytes are only read.
 */
#include "documents/UndecodableBytes.h"

#include "documents/Codeconv.h"
#include "documents/CodeconvSub.h"

namespace {

// Keeps the offset of the first call only, so a scanner must report its offsets in rising order
// for FirstOffset to be the lowest.
class TCounter {
 public:
  void Bad(qsizetype offset) {
    if (FResult.Count++ == 0)
      FResult.FirstOffset = offset;
  }
  TUndecodable Result() const { return FResult; }

 private:
  TUndecodable FResult;
};

bool InRange(uchar c, uchar low, uchar high) { return c >= low && c <= high; }

// The length of a valid UTF-8 sequence at p, 0 when it is none (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF).
qsizetype Utf8SequenceAt(const uchar *b, qsizetype n, qsizetype p) {
  // Reads b[p] unchecked, so p must be below n; the bytes after it are checked against n, and a
  // sequence cut off by the end gives 0.
  const uchar c = b[p];
  if (c < 0x80)
    return 1;
  const auto cont = [&](qsizetype k) { return p + k < n && InRange(b[p + k], 0x80, 0xBF); };
  if (InRange(c, 0xC2, 0xDF))
    return cont(1) ? 2 : 0;
  if (InRange(c, 0xE0, 0xEF)) {
    if (p + 1 >= n)
      return 0;
    // Only the second byte needs a narrower range: E0 80 80 would be an overlong form, and ED A0
    // 80 would be the surrogate U+D800.
    const uchar low = c == 0xE0 ? 0xA0 : 0x80;
    const uchar high = c == 0xED ? 0x9F : 0xBF;
    return InRange(b[p + 1], low, high) && cont(2) ? 3 : 0;
  }
  if (InRange(c, 0xF0, 0xF4)) {
    if (p + 1 >= n)
      return 0;
    // In the same way F0 80 80 80 would be overlong, and F4 90 80 80 would be U+110000, one past
    // the last code point.
    const uchar low = c == 0xF0 ? 0x90 : 0x80;
    const uchar high = c == 0xF4 ? 0x8F : 0xBF;
    return InRange(b[p + 1], low, high) && cont(2) && cont(3) ? 4 : 0;
  }
  return 0;
}

TUndecodable ScanUtf8(const uchar *b, qsizetype n) {
  TCounter counter;
  for (qsizetype p = 0; p < n;) {
    // Runs of ASCII, most of a page, are passed over many bytes at a time.
    if (b[p] < 0x80) {
      p += Codeconv::FirstEightBit(reinterpret_cast<const char *>(b + p), n - p);
      continue;
    }
    const qsizetype length = Utf8SequenceAt(b, n, p);
    if (length == 0) {
      // Moves on by one byte only, so that a valid character after a broken sequence is still
      // seen: E3 81 41 counts two, at E3 and at 81, and 41 then passes as ASCII.
      counter.Bad(p);
      ++p;
    } else {
      p += length;
    }
  }
  return counter.Result();
}

// A well-formed pair that code page 932 leaves unassigned (a lead EB, or
// FC 72, as Latin-1 "ë" or "ü" before a letter gives) is replaced too.
TUndecodable ScanShiftJis(const uchar *b, qsizetype n) {
  TCounter counter;
  for (qsizetype p = 0; p < n;) {
    const uchar c = b[p];
    if (c < 0x80 || InRange(c, 0xA1, 0xDF)) {
      ++p;
    } else if ((InRange(c, 0x81, 0x9F) || InRange(c, 0xE0, 0xFC)) && p + 1 < n &&
               (InRange(b[p + 1], 0x40, 0x7E) || InRange(b[p + 1], 0x80, 0xFC))) {
      // The pair has a valid shape, so it is passed whole and counts once even when unassigned.
      if (Codeconv::Cp932PairChar(c, b[p + 1]) == 0)
        counter.Bad(p);
      p += 2;
    } else {
      // A lead byte without a fitting second byte counts alone: in 82 31 the 82 is bad and the 31
      // is read next as a digit.
      counter.Bad(p);
      ++p;
    }
  }
  return counter.Result();
}

// A pair or a JIS X 0212 triple that the tables leave empty loses its
// first byte in the decoder, which reads on after it.
TUndecodable ScanEuc(const uchar *b, qsizetype n) {
  TCounter counter;
  const auto pairByte = [&](qsizetype k) { return k < n && InRange(b[k], 0xA1, 0xFE); };
  for (qsizetype p = 0; p < n;) {
    const uchar c = b[p];
    if (c < 0x80) {
      ++p;
    } else if (c == 0x8E && p + 1 < n && InRange(b[p + 1], 0xA1, 0xDF)) {
      p += 2;
    } else if (c == 0x8F && pairByte(p + 1) && pairByte(p + 2) &&
               Codeconvsub::JISX0212(b[p + 1] - 0x80, b[p + 2] - 0x80) != 0) {
      p += 3;
    } else if (InRange(c, 0xA1, 0xFE) && pairByte(p + 1) &&
               Codeconvsub::JISX0208(c - 0x80, b[p + 1] - 0x80) != 0) {
      p += 2;
    } else {
      // An empty pair is not skipped whole: its second byte is tried as a new start, so before an
      // ASCII letter such a pair counts twice.
      counter.Bad(p);
      ++p;
    }
  }
  return counter.Result();
}

// ISO-2022-JP: ASCII, JIS X 0201 and JIS X 0208/0212 modes switched by
// escape sequences; a line end returns to ASCII.
TUndecodable ScanJis(const uchar *b, qsizetype n) {
  TCounter counter;
  bool twoBytes = false;
  const auto escapeLength = [&](qsizetype p) -> qsizetype {
    // Past the end this reads as 0, which matches no escape, so an escape cut off by the end
    // counts as bad.
    const auto at = [&](qsizetype k) { return p + k < n ? b[p + k] : uchar(0); };
    if (at(1) == '(' && (at(2) == 'B' || at(2) == 'J' || at(2) == 'I'))
      return 3;
    if (at(1) == '$' && (at(2) == '@' || at(2) == 'B'))
      return 3;
    if (at(1) == '$' && at(2) == '(' && (at(3) == 'D' || at(3) == 'Q' || at(3) == 'O'))
      return 4;
    if (at(1) == '&' && at(2) == '@' && at(3) == 0x1B && at(4) == '$' && at(5) == 'B')
      return 6;
    return 0;
  };
  for (qsizetype p = 0; p < n;) {
    const uchar c = b[p];
    if (c == 0x1B) {
      const qsizetype length = escapeLength(p);
      if (length == 0) {
        counter.Bad(p);
        ++p;
        continue;
      }
      // The byte after ESC tells the modes apart: "(" opens the one-byte sets, while "$" and "&"
      // lead to two-byte ones, "$(" included.
      twoBytes = b[p + 1] != '(';
      p += length;
    } else if (c >= 0x80) {
      counter.Bad(p);
      ++p;
    } else if (c == '\r' || c == '\n') {
      twoBytes = false;
      ++p;
    } else if (twoBytes) {
      if (InRange(c, 0x21, 0x7E) && p + 1 < n && InRange(b[p + 1], 0x21, 0x7E)) {
        p += 2;
      } else {
        // A blank or a control character inside two-byte mode lands here too, as does a first byte
        // whose partner is cut off or is an ESC.
        counter.Bad(p);
        ++p;
      }
    } else {
      ++p;
    }
  }
  return counter.Result();
}

}  // namespace

TUndecodable FindUndecodableBytes(const QByteArray &bytes, TFileCode code);

TUndecodable FindUndecodable(const QByteArray &bytes, TFileCode code) {
  TUndecodable found = FindUndecodableBytes(bytes, code);
  // Counts the line feeds before the first bad byte: with two of them ahead of it, the line is 3.
  // With nothing found, FirstLine stays 0.
  if (found.Count > 0)
    found.FirstLine = 1 + QByteArrayView(bytes).first(found.FirstOffset).count('\n');
  return found;
}

TUndecodable FindUndecodableBytes(const QByteArray &bytes, TFileCode code) {
  const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
  const qsizetype n = bytes.size();
  switch (code) {
  case fcUTF8U:
  case fcUTF8W: {
    const qsizetype skip = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    TUndecodable found = ScanUtf8(b + skip, n - skip);
    // The scan counted from behind the byte-order mark; adding its 3 bytes back makes this an
    // offset in the file.
    if (found.Count > 0)
      found.FirstOffset += skip;
    return found;
  }
  case fcUNICODE:
  case fcBIGEND:
    // Only the length is looked at: 7 bytes give one bad byte at offset 6.
    return n % 2 == 1 ? TUndecodable{1, n - 1} : TUndecodable{};
  case fcANSI: return ScanShiftJis(b, n);
  case fcEUC: return ScanEuc(b, n);
  case fcJIS: return ScanJis(b, n);
  default: return {};
  }
}

// Empty bytes fit all four codes, since nothing in them breaks a rule. fcUTF8W gives false,
// although FindUndecodableBytes can scan it.
bool FitsCode(const QByteArray &bytes, TFileCode code) {
  switch (code) {
  case fcUTF8U: case fcANSI: case fcEUC: case fcJIS:
    return FindUndecodableBytes(bytes, code).Count == 0;
  default: return false;
  }
}
