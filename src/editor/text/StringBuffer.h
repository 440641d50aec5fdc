#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The whole text of an editor as UTF-16 code units in one allocation with a
// gap at the last edit point, so that typing anywhere moves only the text
// between the previous edit and this one, never the whole tail.
//
// A long loaded text whose code units are all below U+0100 is held narrow,
// one byte a code unit, which halves the memory of a large plain file. The
// first edit that brings a unit at or above U+0100 starts widening the store
// on worker threads and returns at once: until the wide copy is ready, the
// narrow store stands still and every edit goes into a small wide window
// that lies in its gap, so the text reads as the bytes before the gap, the
// window, and the bytes after the gap. Once ready, the window is put into
// the wide copy, which holds the text from then on, until another text is
// loaded. A loaded text that is mostly Latin-1 can come with such a window
// already (AdoptNarrow with a window): it is held so, with no widening under
// way, until WidenLoadedWindow or its first edit starts one. Readers that need UTF-16 in one
// piece get a narrow store's units (the window's among them) widened into a
// scratch string.
//
// Positions are logical (the gap is invisible). The first code unit of the
// gap is always U+0000, and so is the unit after the allocation's end, so a
// reader of a range sees U+0000 where the text ends. Capacity only grows (by
// doubling), and no index is checked: callers stay inside 0 … StringLength.
class TStringBuffer {
 public:
  explicit TStringBuffer(int32_t size);
  ~TStringBuffer();
  TStringBuffer(const TStringBuffer &) = delete;
  TStringBuffer &operator=(const TStringBuffer &) = delete;

  int32_t Capacity() const { return FCapacity; }
  int32_t StringLength() const { return FLength; }
  // Whether the whole text is held one byte a unit (not while it widens).
  bool Narrow() const { return FNarrow && !HoldsWindow(); }
  // Whether a narrow store holds a wide window: while it widens, or as it
  // was loaded.
  bool HoldsWindow() const { return FNarrow && (FWidening || !FWindow.empty()); }
  // Whether the store is widening on worker threads, its edits meanwhile
  // held in the wide window.
  bool Widening() const { return FWidening != nullptr; }
  // Whether the worker threads of a widening under way are done: finishing
  // it then waits for nothing.
  bool WideningReady() const;
  // Waits for a widening under way to end and holds the text wide.
  void FinishWidening();
  // Starts widening a store that holds the window it was loaded with, so
  // that an edit far from the window, which needs the whole text wide,
  // finds it ready instead of waiting for it.
  void WidenLoadedWindow();

  // Loaded texts of at least this many code units, all below U+0100, are
  // held narrow. Tests lower it to run every text through the narrow store.
  static int32_t NarrowFrom();
  static void SetNarrowFrom(int32_t units);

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
  // caller held the only reference, unless the text is held narrow: then its
  // units are copied into bytes and `text` is let go.
  void Adopt(QString &&text, int32_t length);
  // As Adopt for Latin-1 units given one a byte: held narrow as they are, or
  // widened when the text is shorter than NarrowFrom.
  void AdoptNarrow(QByteArray &&units, int32_t length);
  // As AdoptNarrow for a text that is the units before `gapStart`, then
  // `window`, then the units from `gapEnd` to the end of `units`
  // (gapStart < gapEnd): held narrow with the window in its gap.
  void AdoptNarrow(QByteArray &&units, int32_t gapStart, int32_t gapEnd, std::u16string &&window);
  // The text of a store that HoldsWindow and is not widening, as three
  // runs read in place: Head[position] for positions before WindowFrom,
  // Window[position] up to WindowTo, Tail[position] from there to the end.
  struct TWindowedRuns {
    const uint8_t *Head = nullptr;
    const char16_t *Window = nullptr;
    const uint8_t *Tail = nullptr;
    int32_t WindowFrom = 0;
    int32_t WindowTo = 0;
  };
  TWindowedRuns WindowedRuns() const;
  // Hands the text over in its own storage (the gap closed at the end, spare
  // room given back) and starts again empty. Nothing is copied unless the
  // store was narrow.
  QString Release();
  // Overwrites len code units at index with s (no length change).
  void Overwrite(int32_t index, const char16_t *s, int32_t len);
  void Clear();

  QString GetString(int32_t start, int32_t len) const;
  QString GetString() const { return GetString(0, FLength); }
  // As Range: valid as long as what Range gives out.
  QStringView View(int32_t start, int32_t len) const {
    return QStringView(Range(start, len), len);
  }

  // A reader's own room for the units of a narrow store, widened.
  using TScratch = std::u16string;
  // The code units start … start+len in one piece, followed by the next
  // code unit of the text (U+0000 at its end). Valid until the gap moves:
  // an edit, or a read of a span that the gap lies inside; from a narrow
  // store, until the next Range or View on the same thread.
  const char16_t *Range(int32_t start, int32_t len) const;
  // As Range, a narrow store's units widened into `scratch`: valid until the
  // gap moves or the scratch is used again.
  const char16_t *Range(int32_t start, int32_t len, TScratch &scratch) const;
  // A run of the text read in place: Text[position] is the code unit at
  // `position` for every position from From up to To.
  struct TReadRun {
    const char16_t *Text = nullptr;
    int32_t From = 0;
    int32_t To = 0;
  };
  // The run that holds start … end, followed by U+0000 or the text's next
  // unit. A span on either side of the gap is read where it lies, so reading
  // far from the last edit moves nothing; only a span that the gap lies
  // inside moves it, by no more than the span's length. Valid until the gap
  // moves. A narrow store moves nothing: the run is a stretch of at least
  // start … end widened into `scratch`, valid until the scratch is used again.
  TReadRun ReadRun(int32_t start, int32_t end, TScratch &scratch) const;
  // Makes every position before `end` readable at Base() + position (or
  // NarrowBase()), as one run from the text's start, moving the gap when it
  // lies before `end`; valid until the gap moves.
  void EnsureReadable(int32_t end) const;
  // Moves the gap to position ahead of an edit there (the edit then moves
  // nothing), making room first when there is none; like an edit, it ends
  // the validity of what Range, the runs and ToPointer gave out.
  void PlaceGapAt(int32_t position);
  // As PlaceGapAt, moving the gap by no more than `most` code units, so that
  // a far move can be spread over several idle turns. True once the gap is
  // at position (or cannot move at all).
  bool PlaceGapToward(int32_t position, int32_t most);
  // Where the gap starts: how far Base() + position reads the text, without
  // moving anything.
  int32_t ReadableEnd() const { return FGapStart; }
  // The first unit of a wide store; null when it is narrow.
  const char16_t *Base() const { return FNarrow ? nullptr : Wide(); }
  // The first unit of a narrow store; null when it is wide or widening.
  const uint8_t *NarrowBase() const { return Narrow() ? Bytes() : nullptr; }
  // Hands the whole text to `read` as one run, valid during the call: in
  // place (the gap moved to the end), or from a narrow store widened.
  void ReadJoined(const std::function<void(QStringView)> &read) const;
  // Hands the whole text to `read` as the run before the gap and the run
  // after it, in place without moving anything, valid during the call; a
  // narrow store's text comes widened as the first run.
  void ReadPieces(const std::function<void(QStringView, QStringView)> &read) const;
  // Holds the text as UTF-16 from now on (it stays the same text), for a
  // reader that comes back for the whole text in place key after key.
  void HoldWide() {
    if (FNarrow)
      Widen();
  }
  // Hands the text to `read` in order, in runs of at most `most` code units,
  // each valid during its call; a narrow store is widened a run at a time.
  void ReadInRuns(int32_t most, const std::function<void(QStringView)> &read) const;
  // Whether the text holds a or b anywhere, read in place.
  bool HoldsAnyOf(char16_t a, char16_t b) const;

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
      return UnitAt(Index);
    if (static_cast<size_t>(Index - FGapStart) < FWindow.size())
      return FWindow[static_cast<size_t>(Index - FGapStart)];
    return Index < FLength ? UnitAt(Index - WindowLength() + GapSize()) : char16_t(0);
  }
  void Put(int32_t Index, char16_t C) { Overwrite(Index, &C, 1); }
  char16_t Chars(int32_t Index) const { return Get(Index); }

 private:
  struct TWidening;
  int32_t GapSize() const { return FGapEnd - FGapStart; }
  int32_t WindowLength() const { return static_cast<int32_t>(FWindow.size()); }
  int32_t UnitSize() const { return FNarrow ? 1 : 2; }
  char16_t *Wide() const { return reinterpret_cast<char16_t *>(FData); }
  uint8_t *Bytes() const { return reinterpret_cast<uint8_t *>(FData); }
  // Units by their place in the store (the gap counted).
  char16_t UnitAt(int32_t place) const { return FNarrow ? Bytes()[place] : Wide()[place]; }
  void SetUnit(int32_t place, char16_t c) const {
    if (FNarrow)
      Bytes()[place] = static_cast<uint8_t>(c);
    else
      Wide()[place] = c;
  }
  void MoveUnits(int32_t to, int32_t from, int32_t count) const;
  // The text's units start … end, the gap passed over, widened into out.
  void CopySpan(char16_t *out, int32_t start, int32_t end) const;
  // The units start … end widened into scratch, then U+0000.
  const char16_t *WidenSpan(int32_t start, int32_t end, TScratch &scratch) const;
  // Makes the store wide, keeping the text and the gap where they are (a
  // window is widened with the rest and put in place).
  void Widen();
  // Makes the units from … to (an edit's span) part of the wide window of a
  // narrow store, starting the widening when none is under way. False when
  // the store was made wide instead: the span lies too far from the window.
  bool TakeIntoWindow(int32_t from, int32_t to);
  void StartWidening();
  // Stops a widening under way and drops its window.
  void CancelWidening();
  // Inserts the units at index, the window aside.
  void InsertUnits(int32_t index, const char16_t *s, int32_t ALen);
  // Starts on the store just put in place (narrow or wide), whose first
  // `length` units are the text and the rest the gap.
  void TakeStore(bool narrow, int32_t length);
  // Points FData at the store in use and writes both terminators.
  void Attach();
  void Touch(int32_t head, int32_t tail) {
    FUntouchedHead = std::min(FUntouchedHead, head);
    FUntouchedTail = std::min(FUntouchedTail, tail);
  }
  // Moves the gap so that it starts at the logical position.
  void MoveGap(int32_t position) const;
  void Grow(int32_t added);
  // Resizes the store, keeping the text after the gap at its end.
  void SetCapacity(int64_t capacity);

  // The store in use holds FCapacity units and its own U+0000 terminator,
  // the sentinel; FData points at its first unit. FStore holds a wide
  // text, FNarrowStore a narrow one; the other is empty.
  QString FStore;
  QByteArray FNarrowStore;
  // While a narrow store widens: the text between its gap's two sides, and
  // the work under way.
  std::u16string FWindow;
  std::shared_ptr<TWidening> FWidening;
  char *FData = nullptr;
  bool FNarrow = false;
  int32_t FCapacity = 0;
  int32_t FLength = 0;
  // Moving the gap does not change the text, so readers may move it.
  mutable int32_t FGapStart = 0;
  mutable int32_t FGapEnd = 0;
  mutable int32_t FUntouchedHead = INT32_MAX;
  mutable int32_t FUntouchedTail = INT32_MAX;
};
