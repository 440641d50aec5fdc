#pragma once

#include <QString>

#include <algorithm>
#include <cstdint>

// The whole text of an editor as UTF-16 code units in one allocation with a
// gap at the last edit point, so that typing anywhere moves only the text
// between the previous edit and this one, never the whole tail.
//
// Positions are logical (the gap is invisible). The first code unit of the
// gap is always U+0000, and so is the unit after the allocation's end, so a
// reader of a range sees U+0000 where the text ends. Capacity only grows (by
// doubling), and no index is checked: callers stay inside 0 … StringLength.
class TStringBuffer {
 public:
  explicit TStringBuffer(int32_t size);
  TStringBuffer(const TStringBuffer &) = delete;
  TStringBuffer &operator=(const TStringBuffer &) = delete;

  int32_t Capacity() const { return FCapacity; }
  int32_t StringLength() const { return FLength; }

  void Append(const QString &s);
  void Append(const char16_t *p, int32_t ALen);
  void Insert(int32_t index, const char16_t *s, int32_t ALen);
  // Inserts the first ALen code units of s.
  void Insert(int32_t index, const QString &s, int32_t ALen) {
    Insert(index, reinterpret_cast<const char16_t *>(s.constData()), ALen);
  }
  void Remove(int32_t index, int32_t len);
  // Takes over the storage of `text`, whose first `length` code units become
  // the whole text; the rest of it joins the gap. Nothing is copied when the
  // caller held the only reference.
  void Adopt(QString &&text, int32_t length);
  // Hands the text over in its own storage (the gap closed at the end, spare
  // room given back) and starts again empty. Nothing is copied.
  QString Release();
  // Overwrites len code units at index with s (no length change).
  void Overwrite(int32_t index, const char16_t *s, int32_t len);
  void Clear();

  QString GetString(int32_t start, int32_t len) const;
  QString GetString() const { return GetString(0, FLength); }
  QStringView View(int32_t start, int32_t len) const {
    return QStringView(Range(start, len), len);
  }

  // The code units start … start+len in one piece, followed by the next
  // code unit of the text (U+0000 at its end). Valid until the gap moves:
  // an edit, or a read of a span that the gap lies inside.
  const char16_t *Range(int32_t start, int32_t len) const;
  // A run of the text read in place: Text[position] is the code unit at
  // `position` for every position from From up to To.
  struct TReadRun {
    const char16_t *Text = nullptr;
    int32_t From = 0;
    int32_t To = 0;
  };
  // The run that holds start … end. A span on either side of the gap is read
  // where it lies, so reading far from the last edit moves nothing; only a
  // span that the gap lies inside moves it, by no more than the span's
  // length. Valid until the gap moves.
  TReadRun ReadRun(int32_t start, int32_t end) const;
  // Makes every position before `end` readable at Base() + position, as one
  // run from the text's start, moving the gap when it lies before `end`;
  // valid until the gap moves.
  void EnsureReadable(int32_t end) const;
  // Moves the gap to position ahead of an edit there (the edit then moves
  // nothing), making room first when there is none; like an edit, it ends
  // the validity of what Range, the runs and ToPointer gave out.
  void PlaceGapAt(int32_t position);
  // As PlaceGapAt, moving the gap by no more than `most` code units, so that
  // a far move can be spread over several idle turns. True once the gap is
  // at position (or cannot move at all).
  bool PlaceGapToward(int32_t position, int32_t most);
  // How far Base() + position reads the text, without moving anything.
  int32_t ReadableEnd() const { return FGapStart; }
  const char16_t *Base() const { return FChars; }
  // The whole text from index on as one run up to its U+0000 terminator.
  const char16_t *ToPointer(int32_t index) const;
  // The text as the run before the gap and the run after it, read in place
  // without moving anything; both stay valid until the gap moves.
  QStringView BeforeGap() const { return QStringView(FChars, FGapStart); }
  QStringView AfterGap() const { return QStringView(FChars + FGapEnd, FLength - FGapStart); }

  // The lengths of the text's start and of its end that no change has
  // touched since the last call (each the whole text when none came); the
  // next call counts from now. A copy taken piece by piece keeps the pieces
  // that these still cover.
  struct TUntouched {
    int32_t Head = 0;
    int32_t Tail = 0;
  };
  TUntouched TakeUntouched() const;

  char16_t Get(int32_t Index) const {
    if (Index < FGapStart)
      return FChars[Index];
    return Index < FLength ? FChars[Index + GapSize()] : char16_t(0);
  }
  void Put(int32_t Index, char16_t C) {
    Touch(Index, FLength - Index - 1);
    FChars[Index < FGapStart ? Index : Index + GapSize()] = C;
  }
  char16_t Chars(int32_t Index) const { return Get(Index); }

 private:
  int32_t GapSize() const { return FGapEnd - FGapStart; }
  void Touch(int32_t head, int32_t tail) {
    FUntouchedHead = std::min(FUntouchedHead, head);
    FUntouchedTail = std::min(FUntouchedTail, tail);
  }
  // Moves the gap so that it starts at the logical position.
  void MoveGap(int32_t position) const;
  void Grow(int32_t added);
  // Resizes the store, keeping the text after the gap at its end.
  void SetCapacity(int64_t capacity);

  // FStore holds FCapacity units and its own U+0000 terminator, the
  // sentinel; FChars points at its first unit.
  QString FStore;
  char16_t *FChars = nullptr;
  int32_t FCapacity = 0;
  int32_t FLength = 0;
  // Moving the gap does not change the text, so readers may move it.
  mutable int32_t FGapStart = 0;
  mutable int32_t FGapEnd = 0;
  mutable int32_t FUntouchedHead = INT32_MAX;
  mutable int32_t FUntouchedTail = INT32_MAX;
};
