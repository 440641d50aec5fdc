#include "markup/MarkupEditor.h"

#include <algorithm>

int TTextEditor::Clamp(int value) const {
  return std::clamp(value, 0, static_cast<int>(FText.size()));
}

void TTextEditor::SetText(const QString &text) {
  FText = text;
  FAnchor = FCaret = 0;
}

void TTextEditor::SetSelectionStart(int value) {
  FAnchor = FCaret = Clamp(value);
}

void TTextEditor::SetSelectionLength(int value) {
  FCaret = Clamp(FAnchor + value);
}

QString TTextEditor::SelectedText() const {
  const int low = std::min(FAnchor, FCaret);
  return FText.mid(low, std::abs(FCaret - FAnchor));
}

void TTextEditor::SetSelectedText(const QString &text) {
  const int low = std::min(FAnchor, FCaret);
  FText.replace(low, std::abs(FCaret - FAnchor), text);
  FAnchor = FCaret = low + static_cast<int>(text.size());
}

QString TTextPieces::Seam(QStringView needle, int from, int to, int &seamStart) const {
  const int split = static_cast<int>(First.size());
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
  if (from < split) {
    const qsizetype found = First.mid(from, std::min(to, split) - from).indexOf(needle);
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
  const qsizetype found = Second.mid(start - split, to - start).indexOf(needle);
  return found < 0 ? -1 : start + static_cast<int>(found);
}

int TTextPieces::LastIndexOf(QStringView needle, int from, int to) const {
  const int split = static_cast<int>(First.size());
  from = std::max(from, 0);
  to = std::min(to, Size());
  if (needle.isEmpty() || to - from < needle.size())
    return -1;
  if (to > split) {
    const int start = std::max(from, split);
    const qsizetype found = Second.mid(start - split, to - start).lastIndexOf(needle);
    if (found >= 0)
      return start + static_cast<int>(found);
  }
  int seamStart = 0;
  const QString seam = Seam(needle, from, to, seamStart);
  if (const qsizetype found = seam.lastIndexOf(needle); found >= 0)
    return seamStart + static_cast<int>(found);
  if (from >= split)
    return -1;
  const qsizetype found = First.mid(from, std::min(to, split) - from).lastIndexOf(needle);
  return found < 0 ? -1 : from + static_cast<int>(found);
}
