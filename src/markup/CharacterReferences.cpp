#include "markup/CharacterReferences.h"

#include "markup/generated/NamedReferences.h"

#include <algorithm>
#include <array>

namespace CharacterReferences {

namespace {

// The longest name the table holds, its ";" included.
constexpr qsizetype LongestName = 32;

bool IsAsciiAlphanumeric(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

int DigitValue(QChar c, bool hex) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9')
    return u - u'0';
  if (hex && u >= u'a' && u <= u'f')
    return u - u'a' + 10;
  if (hex && u >= u'A' && u <= u'F')
    return u - u'A' + 10;
  return -1;
}

void Append(QString &out, char32_t code) {
  for (const char16_t unit : QChar::fromUcs4(code))
    out += QChar(unit);
}

// A numeric reference to a C1 control is read as the windows-1252 character
// of that byte, as every browser reads it; 0 where the byte has none.
constexpr std::array<char16_t, 32> Windows1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t NumericCharacter(char32_t code) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return 0xFFFD;
  if (code >= 0x80 && code <= 0x9F && Windows1252[code - 0x80] != 0)
    return Windows1252[code - 0x80];
  return code;
}

// A numeric reference at `at` (its "&#"): appended to `out` and its length
// returned; 0 when no digit follows, and the "&" is then a character.
qsizetype ReadNumeric(const QString &text, qsizetype at, QString &out) {
  qsizetype i = at + 2;
  const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
  if (hex)
    ++i;
  const qsizetype digitsFrom = i;
  char32_t code = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], hex);
    if (digit < 0)
      break;
    // Past the last code point the value stays too large, however long.
    code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(digit), 0x110000);
  }
  if (i == digitsFrom)
    return 0;
  if (i < text.size() && text[i] == u';')
    ++i;
  Append(out, NumericCharacter(code));
  return i - at;
}

// The longest name of the table that the text at `from` begins with.
const TNamedReference *LongestNameAt(const QString &text, qsizetype from) {
  const std::span<const TNamedReference> references = NamedReferences();
  const qsizetype most = std::min(LongestName, text.size() - from);
  for (qsizetype length = most; length > 0; --length) {
    const std::u16string_view name(reinterpret_cast<const char16_t *>(text.utf16()) + from, size_t(length));
    const auto found = std::lower_bound(references.begin(), references.end(), name,
                                        [](const TNamedReference &r, std::u16string_view n) { return r.Name < n; });
    if (found != references.end() && found->Name == name)
      return &*found;
  }
  return nullptr;
}

}  // namespace

qsizetype ReferenceAt(const QString &text, qsizetype at, QString &out, bool inAttribute) {
  if (at >= text.size() || text[at] != u'&')
    return 0;
  if (at + 1 < text.size() && text[at + 1] == u'#')
    return ReadNumeric(text, at, out);
  const TNamedReference *named = LongestNameAt(text, at + 1);
  if (!named)
    return 0;
  const qsizetype after = at + 1 + qsizetype(named->Name.size());
  const bool closed = named->Name.back() == u';';
  const bool continues = after < text.size() && (text[after] == u'=' || IsAsciiAlphanumeric(text[after]));
  if (inAttribute && !closed && continues)
    return 0;
  Append(out, named->First);
  if (named->Second != 0)
    Append(out, named->Second);
  return after - at;
}

QString Decoded(const QString &text, bool inAttribute) {
  if (!text.contains(u'&'))
    return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length = ReferenceAt(text, i, out, inAttribute);
    if (length == 0)
      out += text[i++];
    else
      i += length;
  }
  return out;
}

}  // namespace CharacterReferences
