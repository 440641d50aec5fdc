#include "documents/Codeconv.h"

#include "documents/CodeconvSub.h"

#include <algorithm>
#include <cstdint>

namespace Codeconv {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t SO = 0x0E;
constexpr uint8_t SI = 0x0F;

bool InRange(uint8_t byte, uint8_t low, uint8_t high) { return byte >= low && byte <= high; }

bool IsBase64(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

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

bool IsJisEscape(uint8_t second, uint8_t third) {
  if (second == '$')
    return third == '(' || third == 0x40 || third == 'B';
  if (second == '(')
    return third == 'B' || third == 'I' || third == 'J';
  return false;
}

// One candidate of the detection pass: the next byte it will read (-1 once it
// is dead) and the number of bytes it has read inside multi-byte sequences.
struct TCandidate {
  qsizetype Position = 0;
  qsizetype Count = 0;
  bool Alive() const { return Position >= 0; }
};

class TEncodingChecker {
public:
  TEncodingChecker(const uint8_t *data, qsizetype length) : b(data), n(length) {}

  int Run() {
    for (qsizetype i = 0; i < n; ++i) {
      if (FVerdict == ecNone) {
        const uint8_t c = b[i];
        if (c > 0x7F) {
          FVerdict = ecEightBit;
        } else if (c == ESC) {
          if (i + 2 < n && IsJisEscape(b[i + 1], b[i + 2]))
            return ecIso2022Jp;
        } else if (FUtf7.Alive() && i >= FUtf7.Position && StepUtf7()) {
          return ecUtf7;
        }
      }
      if (FUtf8.Alive() && i == FUtf8.Position)
        StepUtf8();
      if (FShiftJis.Alive() && i == FShiftJis.Position)
        StepShiftJis();
      if (FEuc.Alive() && i == FEuc.Position)
        StepEuc();
      if (FVerdict != ecNone && FLive <= 1)
        return DecideEarly();
    }
    return DecideAtEnd();
  }

private:
  void Kill(TCandidate &candidate) {
    candidate.Position = -1;
    --FLive;
  }

  // True when a second shift sequence proves UTF-7.
  bool StepUtf7() {
    const qsizetype p = FUtf7.Position;
    const uint8_t c = b[p];
    if (c == '+') {
      qsizetype j = p + 1;
      while (j < n && IsBase64(b[j]))
        ++j;
      if (j == n) {
        FUtf7.Position = n;  // ran off the end: still alive, nothing more to read
        return false;
      }
      const qsizetype base64Count = j - p - 1;
      if (b[j] != '-' || (base64Count * 6) % 16 > 5) {
        FUtf7.Position = -1;
        return false;
      }
      if (FUtf7Accepted)
        return true;
      FUtf7Accepted = true;
      FUtf7.Count = j - p + 1;
      FUtf7.Position = j + 1;
    } else if (IsUtf7Direct(c)) {
      FUtf7.Position = p + 1;
    } else {
      FUtf7.Position = -1;
    }
    return false;
  }

  void StepUtf8() {
    const qsizetype p = FUtf8.Position;
    const uint8_t c = b[p];
    if (c < 0x80) {
      ++FUtf8.Position;
      return;
    }
    int length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (InRange(c, 0xC2, 0xDF)) {
      length = 2;
    } else if (c == 0xE0) {
      length = 3;
      low = 0xA0;
    } else if (InRange(c, 0xE1, 0xEF)) {
      length = 3;
    } else if (c == 0xF0) {
      length = 4;
      low = 0x90;
    } else if (InRange(c, 0xF1, 0xF3)) {
      length = 4;
    } else if (c == 0xF4) {
      length = 4;
      high = 0x8F;
    }
    if (length == 0 || p + length > n || !InRange(b[p + 1], low, high)) {
      Kill(FUtf8);
      return;
    }
    for (int k = 2; k < length; ++k)
      if (!InRange(b[p + k], 0x80, 0xBF)) {
        Kill(FUtf8);
        return;
      }
    FUtf8.Position += length;
    FUtf8.Count += length;
  }

  void StepShiftJis() {
    const qsizetype p = FShiftJis.Position;
    const uint8_t c = b[p];
    if (c <= 0x80 || InRange(c, 0xA0, 0xDF)) {
      ++FShiftJis.Position;
    } else if (c <= 0xFC && p + 1 < n &&
               (InRange(b[p + 1], 0x40, 0x7E) || InRange(b[p + 1], 0x80, 0xFC))) {
      FShiftJis.Position += 2;
      FShiftJis.Count += 2;
    } else {
      Kill(FShiftJis);
    }
  }

  void StepEuc() {
    const qsizetype p = FEuc.Position;
    const uint8_t c = b[p];
    auto follows = [&](qsizetype k, uint8_t low, uint8_t high) {
      return p + k < n && InRange(b[p + k], low, high);
    };
    int length = 0;
    if (c < 0x80) {
      ++FEuc.Position;
      return;
    }
    if (c == 0x8E && follows(1, 0xA1, 0xDF))
      length = 2;
    else if (c == 0x8F && follows(1, 0xA1, 0xFE) && follows(2, 0xA1, 0xFE))
      length = 3;
    else if (InRange(c, 0xA1, 0xFE) && follows(1, 0xA1, 0xFE))
      length = 2;
    if (length == 0) {
      Kill(FEuc);
      return;
    }
    FEuc.Position += length;
    FEuc.Count += length;
  }

  int DecideEarly() const {
    if (FUtf8.Alive())
      return ecUtf8;
    if (FShiftJis.Alive())
      return ecShiftJis;
    if (FEuc.Alive())
      return ecEucJp;
    int verdict = ecEightBit;
    if (FUtf7.Count > 0)
      verdict = ecUtf7;
    if (FUtf8.Count > FUtf7.Count)
      verdict = ecUtf8;
    if (FShiftJis.Count > FUtf7.Count && FShiftJis.Count > FUtf8.Count)
      verdict = ecShiftJis;
    if (FEuc.Count > FUtf7.Count && FEuc.Count > FUtf8.Count && FEuc.Count > FShiftJis.Count)
      verdict = ecEucJp;
    return verdict;
  }

  int DecideAtEnd() const {
    if (FVerdict == ecNone && FUtf7.Alive() && FUtf7.Count > 0)
      return ecUtf7;
    int verdict = FVerdict;
    if (FUtf8.Alive() && FUtf8.Count > 0)
      verdict = ecUtf8;
    if (FShiftJis.Alive() && FShiftJis.Count > FUtf8.Count)
      verdict = ecShiftJis;
    if (FEuc.Alive() && FEuc.Count > FUtf8.Count && FEuc.Count > FShiftJis.Count)
      verdict = ecEucJp;
    return verdict;
  }

  const uint8_t *b;
  const qsizetype n;
  int FVerdict = ecNone;
  int FLive = 3;
  bool FUtf7Accepted = false;
  TCandidate FUtf7, FUtf8, FShiftJis, FEuc;
};

// Text sized once to an upper bound and cut to what was written.
class TTextBuilder {
public:
  explicit TTextBuilder(qsizetype capacity) : FText(capacity, Qt::Uninitialized), FData(FText.data()) {}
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

void AppendJisOfShiftJis(QByteArray &out, uint8_t lead, uint8_t trail) {
  if (lead >= 0xFA && lead <= 0xFC && trail >= 0x40 && trail <= 0xFC) {
    if (const uint16_t nec = Codeconvsub::GaijiConv[(lead - 0xFA) * 189 + (trail - 0x40)]) {
      lead = uint8_t(nec >> 8);
      trail = uint8_t(nec);
    }
  }
  int row = (lead - (lead >= 0xA0 ? 0xB0 : 0x70)) * 2;
  if (trail < 0x9F)
    --row;
  int cell;
  if (trail >= 0x9F)
    cell = trail - 0x7E;
  else if (trail >= 0x80)
    cell = trail - 0x20;
  else
    cell = trail - 0x1F;
  out.append(char(row));
  out.append(char(cell));
}

}  // namespace

int EncodingCheck(const char *data, qsizetype length) {
  if (!data || length <= 0)
    return ecNone;
  return TEncodingChecker(reinterpret_cast<const uint8_t *>(data), length).Run();
}

int EncodingCheck(const QByteArray &bytes, qsizetype length) {
  return EncodingCheck(bytes.constData(), std::min(length, bytes.size()));
}

QString Euc2Wide(const char *data, qsizetype length) {
  const auto *b = reinterpret_cast<const uint8_t *>(data);
  TTextBuilder text(length);
  qsizetype i = 0;
  while (i < length) {
    const uint8_t c = b[i];
    const bool hasSecond = i + 1 < length;
    if (c == 0x8E) {
      if (hasSecond && InRange(b[i + 1], 0xA1, 0xDF)) {
        text.Put(Codeconvsub::JISX0201ToUTF16[b[i + 1]]);
        i += 2;
      } else {
        ++i;
      }
    } else if (c == 0x8F) {
      uint16_t u = 0;
      if (i + 2 < length && InRange(b[i + 1], 0xA1, 0xFE) && InRange(b[i + 2], 0xA1, 0xFE))
        u = Codeconvsub::JISX0212(b[i + 1] - 0x80, b[i + 2] - 0x80);
      if (u) {
        text.Put(u);
        i += 3;
      } else {
        ++i;
      }
    } else if (InRange(c, 0xA1, 0xFE) && hasSecond && InRange(b[i + 1], 0xA1, 0xFE)) {
      if (const uint16_t u = Codeconvsub::JISX0208(c - 0x80, b[i + 1] - 0x80)) {
        text.Put(u);
        i += 2;
      } else {
        ++i;
      }
    } else {
      text.Put(c);
      ++i;
    }
  }
  return text.Take();
}

QString Euc2Wide(const QByteArray &bytes) { return Euc2Wide(bytes.constData(), bytes.size()); }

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
