/*
 * Decides which encoding a byte string is in, and decodes EUC-JP to UTF-16. EncodingCheck moves a
 * UTF-7 scanner and three multibyte candidates over the bytes together; each keeps the position of
 * its next sequence and the number of bytes that spoke for it, and drops out at the first sequence
 * it cannot accept. An escape sequence, a second UTF-7 shift or a lack of rivals can settle the
 * answer early, otherwise the counts are compared at the end. Euc2Wide works alone and replaces
 * nothing: bytes it cannot use are dropped or passed on.
 */
#include "ReferenceCodeconv.h"

#include "documents/CodeconvSub.h"

#include <cstdint>

namespace KlDocumentsTest::Reference {

namespace {

bool Between(uint8_t byte, int low, int high) { return byte >= low && byte <= high; }

struct TBytes {
  const uint8_t *Data;
  qsizetype Size;
  // -1 past the end, so that no range test accepts it.
  int operator[](qsizetype i) const { return i < Size ? Data[i] : -1; }
};

// Compares as int, so the -1 past the end stays outside the range. Between narrows to a byte
// first, which would turn it into 0xFF.
bool In(const TBytes &b, qsizetype i, int low, int high) { return b[i] >= low && b[i] <= high; }

// Sequence lengths at p: 1 for a single byte, 0 where the candidate dies.
int Utf8At(const TBytes &b, qsizetype p) {
  const int x = b[p];
  if (x < 0x80)
    return 1;
  struct TLead {
    int Low, High, Length, SecondLow, SecondHigh;
  };
  // Some leads narrow the second byte: E0 and F0 exclude overlong forms, and F4 ends at U+10FFFF.
  // C0, C1 and F5 upwards match no row and give 0.
  static const TLead leads[] = {{0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
                                {0xE1, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
                                {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F}};
  for (const TLead &lead : leads) {
    if (x < lead.Low || x > lead.High)
      continue;
    if (!In(b, p + 1, lead.SecondLow, lead.SecondHigh))
      return 0;
    for (int k = 2; k < lead.Length; ++k)
      if (!In(b, p + k, 0x80, 0xBF))
        return 0;
    return lead.Length;
  }
  return 0;
}

int ShiftJisAt(const TBytes &b, qsizetype p) {
  const int x = b[p];
  if (x <= 0x80 || Between(uint8_t(x), 0xA0, 0xDF))
    return 1;
  // The second byte may be 40 to FC except 7F. Leads FD to FF fall through to 0.
  if (Between(uint8_t(x), 0x81, 0x9F) || Between(uint8_t(x), 0xE0, 0xFC))
    return In(b, p + 1, 0x40, 0x7E) || In(b, p + 1, 0x80, 0xFC) ? 2 : 0;
  return 0;
}

int EucAt(const TBytes &b, qsizetype p) {
  const int x = b[p];
  if (x < 0x80)
    return 1;
  if (x == 0x8E)
    return In(b, p + 1, 0xA1, 0xDF) ? 2 : 0;
  if (x == 0x8F)
    return In(b, p + 1, 0xA1, 0xFE) && In(b, p + 2, 0xA1, 0xFE) ? 3 : 0;
  if (Between(uint8_t(x), 0xA1, 0xFE))
    return In(b, p + 1, 0xA1, 0xFE) ? 2 : 0;
  return 0;
}

// One multibyte reading in progress. On E3 81 82 the UTF-8 candidate moves Position from 0 to 3,
// sits out the next two steps and has a Count of 3.
struct TCandidate {
  int (*LengthAt)(const TBytes &, qsizetype);
  qsizetype Position = 0;
  bool Alive = true;
  qsizetype Count = 0;

  // False when it dies at i.
  bool Step(const TBytes &b, qsizetype i) {
    // A dead candidate answers true, so the caller lowers its number of live ones only once for
    // it.
    if (!Alive || i < Position)
      return true;
    const int length = LengthAt(b, i);
    if (length == 0) {
      Alive = false;
      return false;
    }
    Position = i + length;
    // Single bytes fit nearly every encoding and so count for none.
    if (length > 1)
      Count += length;
    return true;
  }
};

bool IsBase64(int c) {
  return Between(uint8_t(c), 'A', 'Z') || Between(uint8_t(c), 'a', 'z') || Between(uint8_t(c), '0', '9') ||
         c == '+' || c == '/';
}

bool IsUtf7Direct(int c) {
  return Between(uint8_t(c), 'A', 'Z') || Between(uint8_t(c), 'a', 'z') || Between(uint8_t(c), '0', '9') ||
         QByteArray("\t\n\r '(),-./:?").contains(char(c));
}

struct TUtf7 {
  qsizetype Position = 0;
  bool Alive = true;
  qsizetype Count = 0;

  // True when a second shift sequence decides.
  bool Step(const TBytes &b) {
    const int c = b[Position];
    if (c == '+') {
      qsizetype j = Position + 1;
      while (j < b.Size && IsBase64(b[j]))
        ++j;
      // A shift sequence still open at the end neither counts nor rules UTF-7 out.
      if (j == b.Size) {
        Position = j;
        return false;
      }
      // Each base64 character carries 6 bits towards 16-bit units, and at most 5 may be left over.
      // MEIwRA has 36 bits, leaving 4, and passes; five characters have 30, leaving 14, and fail.
      if (b[j] != '-' || ((j - Position - 1) * 6) % 16 > 5) {
        Alive = false;
        return false;
      }
      if (Count > 0)
        return true;
      Count = j - Position + 1;
      Position = j + 1;
    } else if (IsUtf7Direct(c)) {
      ++Position;
    } else {
      Alive = false;
    }
    return false;
  }
};

bool IsJisEscape(const TBytes &b, qsizetype i) {
  if (i + 2 >= b.Size)
    return false;
  const int second = b[i + 1], third = b[i + 2];
  return (second == '$' && (third == '(' || third == 0x40 || third == 'B')) ||
         (second == '(' && (third == 'B' || third == 'I' || third == 'J'));
}

}  // namespace

int EncodingCheck(const QByteArray &bytes) {
  const TBytes b{reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size()};
  // The answers are 1 Shift-JIS, 2 EUC, 3 JIS escapes, 4 UTF-7, 5 UTF-8, 6 for 8-bit bytes that
  // nothing explains and 0 for plain 7-bit text. Escapes and UTF-7 are looked for only while this
  // is 0, that is before the first byte above 7F.
  int verdict = 0;
  TUtf7 utf7;
  TCandidate utf8{Utf8At}, shiftJis{ShiftJisAt}, euc{EucAt};
  int live = 3;
  for (qsizetype i = 0; i < b.Size; ++i) {
    if (verdict == 0) {
      if (b[i] > 0x7F) {
        verdict = 6;
      } else if (b[i] == 0x1B) {
        if (IsJisEscape(b, i))
          return 3;
      } else if (utf7.Alive && i >= utf7.Position && utf7.Step(b)) {
        return 4;
      }
    }
    for (TCandidate *c : {&utf8, &shiftJis, &euc})
      if (!c->Step(b, i))
        --live;
    // A lone survivor wins whatever its count. With none left, the counts gathered before each one
    // died decide.
    if (verdict != 0 && live <= 1) {
      if (utf8.Alive)
        return 5;
      if (shiftJis.Alive)
        return 1;
      if (euc.Alive)
        return 2;
      int result = 6;
      if (utf7.Count > 0)
        result = 4;
      if (utf8.Count > utf7.Count)
        result = 5;
      if (shiftJis.Count > utf7.Count && shiftJis.Count > utf8.Count)
        result = 1;
      if (euc.Count > utf7.Count && euc.Count > utf8.Count && euc.Count > shiftJis.Count)
        result = 2;
      return result;
    }
  }
  if (verdict == 0 && utf7.Alive && utf7.Count > 0)
    return 4;
  // The comparisons are strict, so a tie stays with the earlier candidate: E0 A1 is one pair in
  // both Shift-JIS and EUC, 2 against 2, and gives 1. The count of a dead UTF-8 candidate still
  // has to be beaten.
  if (utf8.Alive && utf8.Count > 0)
    verdict = 5;
  if (shiftJis.Alive && shiftJis.Count > utf8.Count)
    verdict = 1;
  if (euc.Alive && euc.Count > utf8.Count && euc.Count > shiftJis.Count)
    verdict = 2;
  return verdict;
}

QString Euc2Wide(const QByteArray &bytes) {
  const TBytes b{reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size()};
  QString text;
  qsizetype i = 0;
  // Each step either reads a whole sequence or drops one byte (0) or passes
  // one byte on as the character of its value.
  while (i < b.Size) {
    const int c = b[i];
    uint16_t character = 0;
    int length = 0;
    if (c == 0x8E) {
      if (In(b, i + 1, 0xA1, 0xDF)) {
        character = Codeconvsub::JISX0201ToUTF16[b[i + 1]];
        length = 2;
      }
    } else if (c == 0x8F) {
      if (In(b, i + 1, 0xA1, 0xFE) && In(b, i + 2, 0xA1, 0xFE)) {
        // Taking off 0x80 turns A1 to FE into 21 to 7E, the 7-bit form in which the tables are
        // asked. An answer of 0 means no such character, and then only the lead byte is dropped.
        character = Codeconvsub::JISX0212(b[i + 1] - 0x80, b[i + 2] - 0x80);
        length = character ? 3 : 0;
      }
    } else if (Between(uint8_t(c), 0xA1, 0xFE) && In(b, i + 1, 0xA1, 0xFE)) {
      character = Codeconvsub::JISX0208(c - 0x80, b[i + 1] - 0x80);
      length = character ? 2 : 0;
    } else {
      // A lead without a fitting second byte also comes here: A4 41 gives U+00A4 and then A,
      // whereas 8E 41 loses the 8E and gives A alone.
      character = uint16_t(c);
      length = 1;
    }
    if (length > 0)
      text += QChar(character);
    i += length > 0 ? length : 1;
  }
  return text;
}

}  // namespace KlDocumentsTest::Reference
