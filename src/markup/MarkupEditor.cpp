/*
 * Implements the plain-string editor and the search over a text held in two runs. The editor keeps
 * its selection as anchor and caret, and each setter clamps what it stores, so reading or
 * replacing the selection can slice FText without checks of its own. The search asks each run
 * separately and then a short joined strip around their boundary. It tries the three in the order
 * of the search direction, so the first hit is the answer.
 */
#include "markup/MarkupEditor.h"

#include <algorithm>

int TTextEditor::Clamp(int value) const {
  return std::clamp(value, 0, static_cast<int>(FText.size()));
}

// Both ends go back to 0, since the old positions may lie past the end of the new text.
void TTextEditor::SetText(const QString &text) {
  FText = text;
  FAnchor = FCaret = 0;
}

void TTextEditor::SetSelectionStart(int value) {
  FAnchor = FCaret = Clamp(value);
}

// With the anchor at 5 in a text of 8, a value of 10 puts the caret at 8 and a value of -7 puts it
// at 0, so SelectionLength then reads back 3 or -5.
void TTextEditor::SetSelectionLength(int value) {
  FCaret = Clamp(FAnchor + value);
}

QString TTextEditor::SelectedText() const {
  const int low = std::min(FAnchor, FCaret);
  return FText.mid(low, std::abs(FCaret - FAnchor));
}

// Works from the lower end, whichever way the selection runs: with anchor 6 and caret 2, writing
// "xyz" replaces positions 2 to 6 and leaves both ends at 5.
void TTextEditor::SetSelectedText(const QString &text) {
  const int low = std::min(FAnchor, FCaret);
  FText.replace(low, std::abs(FCaret - FAnchor), text);
  FAnchor = FCaret = low + static_cast<int>(text.size());
}

namespace {

// The first occurrence of `needle` in `text` at or after `from`, found by
// the library's vectorised search for its first character; -1 when none.
// The library's own string search is several times slower on long texts.
qsizetype IndexIn(QStringView text, QStringView needle, qsizetype from = 0) {
  // front() needs a needle that is not empty; IndexOf and LastIndexOf turn empty ones away before
  // they come here.
  const QChar head = needle.front();
  const QStringView rest = needle.mid(1);
  // Negative when the needle is longer than the text, which ends the loop before its first
  // comparison.
  const qsizetype lastStart = text.size() - needle.size();
  for (qsizetype at = text.indexOf(head, from); at >= 0 && at <= lastStart;
       at = text.indexOf(head, at + 1))
    if (text.mid(at + 1, rest.size()) == rest)
      return at;
  return -1;
}

// The last occurrence of `needle` in `text`, looking at ever larger slices
// back from the end with the forward search; -1 when there is none.
qsizetype LastIndexIn(QStringView text, QStringView needle) {
  qsizetype end = text.size();
  qsizetype slice = 4096;
  while (end > 0) {
    const qsizetype start = std::max<qsizetype>(0, end - slice);
    // Occurrences that start in start … end; later ones were looked for before.
    const QStringView window =
        text.mid(start, std::min(text.size(), end + needle.size() - 1) - start);
    // The forward search runs through the whole window and the last hit wins; going on from found
    // + 1 also finds occurrences that overlap.
    qsizetype last = -1;
    for (qsizetype found = IndexIn(window, needle); found >= 0;
         found = IndexIn(window, needle, found + 1))
      last = found;
    if (last >= 0)
      return start + last;
    // The next slice ends where this one began and is twice as long. For 10000 characters the
    // first covers starts 5904 to 9999, the second those from 0 to 5903.
    end = start;
    slice *= 2;
  }
  return -1;
}

}  // namespace

QString TTextPieces::Seam(QStringView needle, int from, int to, int &seamStart) const {
  const int split = static_cast<int>(First.size());
  // At most one character less than the needle can lie on either side of a crossing. With a first
  // run of 10 and a needle of 4 the strip is 7 to 13, too short on each side to repeat a hit that
  // lies within one run.
  const int reach = static_cast<int>(needle.size()) - 1;
  seamStart = std::max(from, split - reach);
  const int seamEnd = std::min(to, split + reach);
  if (reach <= 0 || seamStart >= split || seamEnd <= split)
    return QString();
  QString seam = First.mid(seamStart).toString();
  seam.append(Second.left(seamEnd - split));
  return seam;
}

int TTextPieces::IndexOf(QStringView needle, int from, int to) const {
  const int split = static_cast<int>(First.size());
  from = std::max(from, 0);
  to = std::min(to, Size());
  if (needle.isEmpty() || to - from < needle.size())
    return -1;
  // First run, strip, second run: their possible starts ascend, so the search can stop at the
  // first hit.
  if (from < split) {
    const qsizetype found = IndexIn(First.mid(from, std::min(to, split) - from), needle);
    if (found >= 0)
      return from + static_cast<int>(found);
  }
  int seamStart = 0;
  const QString seam = Seam(needle, from, to, seamStart);
  if (const qsizetype found = seam.indexOf(needle); found >= 0)
    return seamStart + static_cast<int>(found);
  if (to <= split)
    return -1;
  const int start = std::max(from, split);
  const qsizetype found = IndexIn(Second.mid(start - split, to - start), needle);
  return found < 0 ? -1 : start + static_cast<int>(found);
}

int TTextPieces::LastIndexOf(QStringView needle, int from, int to) const {
  const int split = static_cast<int>(First.size());
  from = std::max(from, 0);
  to = std::min(to, Size());
  if (needle.isEmpty() || to - from < needle.size())
    return -1;
  // The mirror of IndexOf: the second run holds the highest starts, then the strip, then the first
  // run.
  if (to > split) {
    const int start = std::max(from, split);
    const qsizetype found = LastIndexIn(Second.mid(start - split, to - start), needle);
    if (found >= 0)
      return start + static_cast<int>(found);
  }
  int seamStart = 0;
  const QString seam = Seam(needle, from, to, seamStart);
  if (const qsizetype found = seam.lastIndexOf(needle); found >= 0)
    return seamStart + static_cast<int>(found);
  if (from >= split)
    return -1;
  const qsizetype found = LastIndexIn(First.mid(from, std::min(to, split) - from), needle);
  return found < 0 ? -1 : from + static_cast<int>(found);
}
