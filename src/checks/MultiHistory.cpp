/*
 * Keeps the two histories newest first and has the strip redrawn after each addition. A pair or
 * text found in its list moves to the front with its old time stamp; a new one enters at the
 * front, and past MaxEntries the oldest drops out.
 */
#include "checks/MultiHistory.h"

#include <QDateTime>

#include <algorithm>

namespace {

QString TimeStamp() {
  return QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss yy/MM/dd"));
}

// Moves the entry at `found` to the front, unchanged.
template <typename T>
void MoveToFront(std::vector<T> &entries, typename std::vector<T>::iterator found) {
  // With entries A, B, C and `found` at C the order becomes C, A, B: the others keep their
  // sequence.
  std::rotate(entries.begin(), found, found + 1);
}

template <typename T>
void AddToFront(std::vector<T> &entries, T entry) {
  entries.insert(entries.begin(), std::move(entry));
  if (entries.size() > static_cast<size_t>(TMultiHistory::MaxEntries))
    entries.pop_back();
}

}  // namespace

void TMultiHistory::AddInsertLog(const QString &start, const QString &end, int kind) {
  if (start.isEmpty())
    return;
  // The kind is not compared, so an entry found by its texts keeps the kind it was first stored
  // with.
  const auto found = std::find_if(InsertLogs.begin(), InsertLogs.end(), [&](const TInsertLog &e) {
    return e.Start == start && e.End == end;
  });
  if (found != InsertLogs.end())
    MoveToFront(InsertLogs, found);
  else
    AddToFront(InsertLogs, TInsertLog{start, end, TimeStamp(), kind});
  Refresh(InsertMode);
}

void TMultiHistory::AddClipLog(const QString &text) {
  if (text.isEmpty())
    return;
  const auto found = std::find_if(ClipLogs.begin(), ClipLogs.end(),
                                  [&](const TClipLog &e) { return e.Text == text; });
  if (found != ClipLogs.end()) {
    MoveToFront(ClipLogs, found);
  } else {
    const bool cut = text.size() > MaxClipLength;
    // A text of 2000001 characters is stored as its first 2000000, and Length then counts the
    // stored part.
    const QString stored = cut ? text.left(MaxClipLength) : text;
    AddToFront(ClipLogs, TClipLog{stored, TimeStamp(), static_cast<int>(stored.size()), cut});
  }
  Refresh(ClipMode);
}
