/*
 * Walks a line from its start, word by word, until it has passed the wanted column; the last word
 * cut is the answer. At each word start a URL is tried first, and otherwise the class of the first
 * character decides which characters may follow. Words have to be cut from the beginning, since
 * where one starts depends on the ones before it.
 */
#include "editor/highlight/LineParser.h"

#include "editor/highlight/CharClass.h"

#include <algorithm>
#include <array>

namespace {

struct TScheme {
  const char16_t *Prefix;  // the scheme with its colon and two slashes
  uint16_t Kind;
};

const std::array<TScheme, 8> Schemes = {{
    {u"ftp://", 45},
    {u"http://", 22},
    {u"https://", 46},
    {u"mms://", 49},
    {u"news://", 50},
    {u"nntp://", 51},
    {u"pnm://", 48},
    {u"rtsp://", 47},
}};

bool InRange(char16_t c, char16_t low, char16_t high) {
  return c >= low && c <= high;
}

bool IsWordClass(uint8_t cls) {
  return cls == ccDigit || cls == ccAnk || cls == ccAlphabetic;
}

// Does code unit c continue a word that started with a code unit of class `kind`?
bool ContinuesWord(uint16_t kind, char16_t c) {
  switch (kind) {
    case ccDigit:
    case ccAnk:
    case ccAlphabetic:
      return IsWordClass(CharClass(c));
    case ccSpace:
      // A tab joins a run begun by a space, but its own class is ccControl, so a leading tab is a
      // word by itself.
      return c == u' ' || c == u'\t';
    case ccDBInt:
      return InRange(c, 0xFF10, 0xFF19);
    case ccDBAlph:
      return InRange(c, 0xFF21, 0xFF3A) || InRange(c, 0xFF41, 0xFF5A);
    case ccDBHira:
      // U+30FC, the long vowel mark, is classed as katakana but may also continue a hiragana word.
      return CharClass(c) == ccDBHira || c == 0x30FC;
    case ccDBKana:
      // The voicing marks U+3099 to U+309C lie outside the katakana class, so they are let in by
      // range.
      return CharClass(c) == ccDBKana || InRange(c, 0x3099, 0x309C);
    case ccDBKanji:
      return CharClass(c) == ccDBKanji;
    case ccSBKana:
      return InRange(c, 0xFF66, 0xFF9F);
    case ccHangul:
      return InRange(c, 0xAC00, 0xD7A3);
    default:
      return false;
  }
}

}  // namespace

bool TLineParser::IsUrlChar(char16_t c) {
  return InRange(c, 0x23, 0x26) || InRange(c, 0x2B, 0x3B) || c == 0x3D || InRange(c, 0x3F, 0x5A) ||
         c == 0x5C || c == 0x5F || InRange(c, 0x61, 0x7A) || c == 0x7E;
}

TLineParser::TLineParser(const QString &linestring, int32_t position) : FString(linestring) {
  // Clamps a column past the end to the last character. For an empty line this gives -1, the loop
  // does not run and all results stay 0.
  FParseEnd = std::min<int32_t>(position, static_cast<int32_t>(FString.size()) - 1);
  // For "ab cd" and column 3 the words start at 0, 2 and 3, giving Start 3, Count 2 and Previous
  // 2.
  while (FParsePos <= FParseEnd) {
    FPrevious = FStart;
    FStart = FParsePos;
    ParseWord();
    FLength = FParsePos - FStart;
  }
}

bool TLineParser::CanJump() const {
  return FToken == 22 || (FToken >= 45 && FToken <= 51);
}

bool TLineParser::ParseUrl() {
  const QStringView rest = QStringView(FString).mid(FParsePos);
  for (const TScheme &scheme : Schemes) {
    const QStringView prefix(scheme.Prefix);
    if (!rest.startsWith(prefix) || rest.size() <= prefix.size() ||
        !IsUrlChar(rest[prefix.size()].unicode()))
      continue;
    FToken = scheme.Kind;
    FParsePos += static_cast<int32_t>(prefix.size());
    while (FParsePos < FString.size() && IsUrlChar(FString[FParsePos].unicode())) ++FParsePos;
    return true;
  }
  return false;
}

void TLineParser::ParseWord() {
  if (ParseUrl())
    return;
  FToken = CharClass(FString[FParsePos].unicode());
  ++FParsePos;
  while (FParsePos < FString.size() && ContinuesWord(FToken, FString[FParsePos].unicode()))
    ++FParsePos;
}
