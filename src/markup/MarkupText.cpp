/*
 * Trims, compares and searches UTF-16 text for the markup code. The trimming functions share one
 * test of what counts as blank, and the position functions count from 1 so that 0 can mean absent.
 */
#include "markup/MarkupText.h"

namespace KlText {

namespace {

// Takes in U+0000 to U+0020, so tabs and line ends go, while a no-break space stays.
bool IsTrimmed(QChar c) {
  return c.unicode() <= u' ';
}

}  // namespace

QString TrimLeft(QStringView text) {
  qsizetype first = 0;
  while (first < text.size() && IsTrimmed(text[first])) ++first;
  return text.mid(first).toString();
}

QString TrimRight(QStringView text) {
  qsizetype end = text.size();
  while (end > 0 && IsTrimmed(text[end - 1])) --end;
  return text.left(end).toString();
}

// The second loop stops at first, so a text of blanks alone gives an empty view.
QStringView TrimmedView(QStringView text) {
  qsizetype first = 0;
  qsizetype end = text.size();
  while (first < end && IsTrimmed(text[first])) ++first;
  while (end > first && IsTrimmed(text[end - 1])) --end;
  return text.mid(first, end - first);
}

QString Trim(QStringView text) {
  return TrimmedView(text).toString();
}

bool SameLowered(QStringView a, QStringView b) {
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i].toLower() != b[i].toLower())
      return false;
  return true;
}

// An empty needle counts as absent. Otherwise the added 1 turns -1 into 0, and "b" in "abcb" gives
// 4.
int LastPos(QStringView needle, QStringView text) {
  if (needle.isEmpty())
    return 0;
  return static_cast<int>(text.lastIndexOf(needle)) + 1;
}

int Pos(QStringView needle, QStringView text) {
  if (needle.isEmpty())
    return 0;
  return static_cast<int>(text.indexOf(needle)) + 1;
}

}  // namespace KlText
