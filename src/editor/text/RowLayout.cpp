// Row layout of the text store: the advance of a code unit, columns and
// pixel offsets, and the soft wrap of logical lines into rows.
#include "editor/view/FontMetrics.h"
#include "editor/text/LineBreak.h"
#include "editor/text/NotePadString.h"

#include <algorithm>
#include <utility>

// Tab stops count from the start of the row; a tab that would leave less
// than one unit to its stop jumps to the stop after.
int32_t TNotePadString::Advance(char16_t c, int32_t w) const {
  if (c != u'\t')
    return CharWidth(c);
  const int32_t unit = UnitWidth();
  const int32_t stop = FTabCount * unit;
  if (stop <= 0)
    return 0;
  int32_t a = stop - (w % stop);
  if (a < unit)
    a += stop;
  return a;
}

int32_t TNotePadString::GetCaretX(int32_t X, int32_t Y) {
  const TRowBounds line = Bounds(std::clamp(Y, 0, Count() - 1));
  const int32_t length = line.Length();
  const int32_t columns = std::clamp(X, 0, length);
  // Only the units before the column: a long row is not read to its end.
  const char16_t *text = FBuffer.Range(line.Start, columns);
  int32_t w = 0;
  for (int32_t i = 0; i < columns; ++i) w += Advance(text[i], w);
  if (X == length + 1)
    w += UnitWidth();
  return w;
}

int32_t TNotePadString::FromCaretX(int32_t X, int32_t Y, bool &over) {
  over = false;
  const TRowBounds line = Bounds(std::clamp(Y, 0, Count() - 1));
  const int32_t length = line.Length();
  X = std::max(X, 0);
  // The row is read a run at a time, only as far as the column reaches.
  TStringBuffer::TScratch scratch;
  TStringBuffer::TReadRun run;
  run.From = run.To = line.Start;
  int32_t w = 0;
  for (int32_t i = 0;; ++i) {
    if (w == X)
      return i;
    if (w > X)
      return i - 1;
    if (i == length) {
      over = true;
      return length;
    }
    const int32_t at = line.Start + i;
    if (at >= run.To)
      run = FBuffer.ReadRun(at, at + 1, scratch);
    w += Advance(run.Text[at], w);
  }
}

int64_t TNotePadString::WrapLimit() const {
  return static_cast<int64_t>(UnitWidth()) * FWrapByte;
}

// How many of the n code units from text on fit within limit pixels: returns
// the count k. When k < n, w is the width up to and including code unit k,
// and a that code unit's advance; otherwise w is the width of them all.
template <typename Unit>
int32_t TNotePadString::FittingUnits(const Unit *text, int32_t n, int64_t limit, int64_t &w,
                                     int32_t &a) const {
  int64_t width = 0;
  int32_t advance = 0;
  int32_t k = 0;
  for (; k < n; ++k) {
    const char16_t c = text[k];
    advance = c == u'\t' ? Advance(c, static_cast<int32_t>(width)) : CharWidth(c);
    width += advance;
    if (width > limit)
      break;
  }
  w = width;
  a = advance;
  return k;
}

template int32_t TNotePadString::FittingUnits(const char16_t *, int32_t, int64_t, int64_t &,
                                              int32_t &) const;
template int32_t TNotePadString::FittingUnits(const uint8_t *, int32_t, int64_t, int64_t &,
                                              int32_t &) const;

// Where does the row that starts at s with the n code units of the logical
// line's rest end? Returns true with b, the index of its last code unit, when
// the row must be split. The row is cut at the margin, or further back at the
// last permitted break, unless that would leave it half empty or less.
bool TNotePadString::FindRowEnd(int32_t s, int32_t n, int32_t &b) const {
  const int64_t limit = WrapLimit();
  // Before a font was measured there is no width to wrap at.
  if (limit <= 0)
    return false;
  // Only as much of the line's rest is read as the row can take: a window
  // of a row's width in narrow units, doubled while the whole of it fits.
  // Reading the whole rest for every row would cost the square of a long
  // line's length.
  int32_t window = std::min<int64_t>(n, int64_t(FWrapByte) + 1);
  const char16_t *text = nullptr;
  int64_t w = 0;
  int32_t a = 0;
  int32_t k = 0;
  for (;;) {
    text = FBuffer.Range(s, window);
    k = FittingUnits(text, window, limit, w, a);
    if (k < window || window == n)
      break;
    window = int32_t(std::min<int64_t>(n, int64_t(window) * 2));
  }
  return k < n && CutRow(text, s, n, k, w, a, b);
}

// As FindRowEnd, reading the text in place: text[0] is the unit at s.
template <typename Unit>
bool TNotePadString::FindRowEndIn(const Unit *text, int32_t s, int32_t n, int32_t &b) const {
  const int64_t limit = WrapLimit();
  if (limit <= 0)
    return false;
  int64_t w = 0;
  int32_t a = 0;
  const int32_t k = FittingUnits(text, n, limit, w, a);
  return k < n && CutRow(text, s, n, k, w, a, b);
}

namespace {

// Whether a row ending after text[b] would part the two halves of a
// character.
template <typename Unit>
bool SplitsPairAt(const Unit *text, int32_t b) {
  if constexpr (sizeof(Unit) == 1)
    return false;
  else
    return b >= 0 && QChar::isHighSurrogate(text[b]) && QChar::isLowSurrogate(text[b + 1]);
}

}  // namespace

// The cut of a row whose first k of n units fit, as FittingUnits left w and
// a; text[0] is the unit at s, and text[k] is read.
template <typename Unit>
bool TNotePadString::CutRow(const Unit *text, int32_t s, int32_t n, int32_t k, int64_t w,
                            int32_t a, int32_t &b) const {
  const int64_t limit = WrapLimit();
  if (IsHangingPunctuation(text[k])) {
    b = k;
  } else {
    w -= a;
    b = k - 1;
  }
  const int32_t kept = b;
  if (s + b + 1 < TextLength()) {
    for (;;) {
      if (w <= limit / 2 || b < 0) {
        b = kept;
        break;
      }
      if (IsBreakAllowed(text[b], text[b + 1]) && !SplitsPairAt(text, b))
        break;
      w -= Advance(text[b], static_cast<int32_t>(w));
      --b;
    }
  }
  // A row cut at the margin ends before a character of two code units that
  // does not fit whole; a single character wider than the row still takes a
  // row of its own rather than leaving an empty one.
  b = std::max(b, 0);
  if (b + 1 < n && SplitsPairAt(text, b))
    b = b > 0 ? b - 1 : 1;
  return b < n - 1;
}

namespace {

// Cuts one logical line of `length` code units into rows where
// rowEnd(start, length, b) says, and appends them; the first keeps the
// highlighter state, the others start empty.
template <typename Rows, typename RowEnd>
void CutIntoRows(TLineData line, int32_t length, Rows &rows, const RowEnd &rowEnd) {
  int32_t b = 0;
  while (rowEnd(line.Start, length, b)) {
    TLineData rest;
    rest.LineEnd = line.LineEnd;
    rest.Start = line.Start + b + 1;
    length -= b + 1;
    line.LineEnd = leWrap;
    rows.push_back(line);
    line = rest;
  }
  rows.push_back(line);
}

}  // namespace

// Cuts one logical line (its rows merged into `line`) into rows.
void TNotePadString::WrapLine(TLineData line, int32_t length, std::vector<TLineData> &rows) const {
  CutIntoRows(line, length, rows,
              [this](int32_t s, int32_t n, int32_t &b) { return FindRowEnd(s, n, b); });
}

template <typename Unit>
void TNotePadString::WrapLineIn(const Unit *text, TLineData line, int32_t length,
                                TRowRun &rows) const {
  CutIntoRows(line, length, rows,
              [&](int32_t s, int32_t n, int32_t &b) { return FindRowEndIn(text + s, s, n, b); });
}

template void TNotePadString::WrapLineIn(const char16_t *, TLineData, int32_t, TRowRun &) const;
template void TNotePadString::WrapLineIn(const uint8_t *, TLineData, int32_t, TRowRun &) const;

void TNotePadString::PlaceEndsFromPositions() {
  const bool same = FStart.Position == FEnd.Position;
  PlaceCaret(FStart, FStart.Position);
  if (same)
    FEnd = FStart;
  else
    PlaceCaret(FEnd, FEnd.Position);
}

void TNotePadString::FinishWrap() {
  WidenChanged(FStart.Y);
  WidenChanged(FEnd.Y);
  Fire(OnNeedParse);
  FParseDone = true;
}

// Re-wraps the rows from first up to the end of the logical line after row
// last into a new run of rows and puts that run in place with one move of
// the rows after it. A large paste would otherwise move those rows once for
// every row it adds.
void TNotePadString::WrapSegment(int32_t first, int32_t last) {
  int32_t end = std::min(Count(), last + 2);
  while (end < Count() && RowData(end - 1).LineEnd == leWrap) ++end;
  FlushStarts(end - 1);
  std::vector<TLineData> rows;
  rows.reserve(static_cast<size_t>(end - first) * 2);
  for (int32_t j = first; j < end; ++j) {
    TLineData line = RowData(j);
    if (!line.NeedWrap) {
      rows.push_back(line);
      continue;
    }
    line.NeedWrap = false;
    int32_t length = RowLength(j);
    while (line.LineEnd == leWrap && j + 1 < end) {
      ++j;
      length += RowLength(j);
      line.LineEnd = RowData(j).LineEnd;
    }
    WrapLine(line, length, rows);
  }
  RemoveRows(first, end - first);
  InsertRows(first, rows.data(), static_cast<int32_t>(rows.size()));
  // The new rows hold no highlighter state yet: all of them are changed.
  FChangedEnd = std::max(FChangedEnd, first + static_cast<int32_t>(rows.size()) - 1);
}

// Which of the `merged` rows taken into row i (whose own length was
// ownLength) may stay as they are when the new row i ends at `restStart`:
// the one that starts there, when neither it nor any taken in after it
// changed, since a row's end depends only on where it starts and the text
// from there. Its offset from i, or 0 when none may stay.
int32_t TNotePadString::FirstRowKept(int32_t i, int32_t ownLength, int32_t merged,
                                     int32_t restStart) {
  int32_t boundary = RowData(i).Start + ownLength;
  int32_t m = 1;
  for (; m <= merged && boundary < restStart; ++m) boundary += RowLength(i + m);
  if (m > merged || boundary != restStart)
    return 0;
  for (int32_t j = m; j <= merged; ++j)
    if (RowData(i + j).NeedWrap)
      return 0;
  return m;
}

void TNotePadString::WrapChanged() {
  // Beyond this many rows to wrap, the rows are rebuilt as one run.
  constexpr int32_t SegmentThreshold = 64;
  int32_t first = -1;
  int32_t last = 1;
  int32_t needWrap = 0;
  const int32_t rangeEnd = std::min(Count() - 1, FChangedEnd);
  // A long paste brings thousands of rows laid out already: the rows to wrap
  // are looked for a block at a time.
  for (int32_t i = FStrings->NextToWrap(std::max(FChangedStart, 1), rangeEnd); i <= rangeEnd;
       i = FStrings->NextToWrap(i + 1, rangeEnd)) {
    ++needWrap;
    if (first == -1)
      first = i;
    last = i;
    const TLineData above = RowData(i - 1);
    if (above.LineEnd == leWrap && !above.NeedWrap) {
      // The row above may now take code units back from this one.
      FStrings->SetNeedWrap(i - 1, true);
      FChangedStart = std::min(FChangedStart, i - 1);
      first = std::min(first, i - 1);
    }
  }
  // Row 0 has no row above to look at in the scan, so it is checked here: a
  // box edit can leave it to wrap while the next row to wrap is further down.
  if (FChangedStart == 0 && RowData(0).NeedWrap)
    first = 0;
  if (first < 2)
    first = FChangedStart;
  if (needWrap > SegmentThreshold) {
    WrapSegment(std::max(first, 0), last);
    PlaceEndsFromPositions();
    FinishWrap();
    return;
  }
  bool processed = false;
  // The row holding the rest of a row just split, and where the rows being
  // cut anew began.
  int32_t restRow = -1;
  int32_t cutFrom = 0;
  for (int32_t i = FStrings->NextToWrap(std::max(first, 0), last + 1); i < Count() && i <= last + 1;
       i = FStrings->NextToWrap(i + 1, last + 1)) {
    FlushStarts(i);
    const TLineData row = RowData(i);
    if (i != restRow)
      cutFrom = row.Start;
    if (i == restRow && FRowsOnlyBoundWidth && row.Start - cutFrom >= BoundedRecutReach) {
      const int32_t added = CutRowOnItsOwn(i);
      if (last > i)
        last += added;
      processed = true;
      continue;
    }
    FStrings->SetNeedWrap(i, false);
    InvalidateLineIndex(i);
    // A row cut anew holds no highlighter state until it is parsed: the
    // change reaches at least to it, wherever the edit was.
    FChangedEnd = std::max(FChangedEnd, i);
    const int32_t start = row.Start;
    const int32_t ownLength = RowLength(i);
    // The rows after it in its line are taken in one at a time, only while
    // the row could still reach into them: taking in the whole rest of a
    // long line would make every key cost the line's length. A row that
    // ends within what it has taken in ends there whatever follows.
    int32_t merged = 0;
    int32_t length = ownLength;
    TLineEnd lineEnd = row.LineEnd;
    int32_t b = 0;
    bool split = false;
    while (!(split = FindRowEnd(start, length, b)) && lineEnd == leWrap &&
           i + merged + 1 < Count()) {
      ++merged;
      length += RowLength(i + merged);
      lineEnd = RowData(i + merged).LineEnd;
    }
    int32_t removeFrom = i + 1;
    if (const int32_t kept = split ? FirstRowKept(i, ownLength, merged, start + b + 1) : 0) {
      // From that row on the line is laid out as it was: the row ends where
      // that one starts.
      RemoveRows(i + 1, kept - 1);
      processed = true;
      continue;
    }
    if (split) {
      TLineData rest;
      rest.NeedWrap = true;
      rest.LineEnd = lineEnd;
      rest.Start = start + b + 1;
      FStrings->SetLineEnd(i, leWrap);
      if (merged > 0) {
        PutRow(i + 1, rest);
        --merged;
      } else {
        InsertRows(i + 1, &rest, 1);
        ++last;
        if (FChangedEnd > i)
          ++FChangedEnd;
      }
      // The rest is wrapped in turn, however far the line goes on, unless
      // the rows only bound the line's width.
      last = std::max(last, i);
      removeFrom = i + 2;
      restRow = i + 1;
    } else {
      FStrings->SetLineEnd(i, lineEnd);
    }
    RemoveRows(removeFrom, merged);
    processed = true;
  }
  if (processed)
    PlaceEndsFromPositions();
  FinishWrap();
}

// Cuts row i, the rest of a row split before it, into rows without taking in
// the rows after it: those stay as they were. Returns the number of rows
// added after it.
int32_t TNotePadString::CutRowOnItsOwn(int32_t i) {
  TLineData rest = RowData(i);
  rest.NeedWrap = false;
  std::vector<TLineData> rows;
  WrapLine(rest, RowLength(i), rows);
  PutRow(i, rows.front());
  const int32_t added = static_cast<int32_t>(rows.size()) - 1;
  if (added > 0)
    InsertRows(i + 1, rows.data() + 1, added);
  InvalidateLineIndex(i);
  if (FChangedEnd > i)
    FChangedEnd += added;
  FChangedEnd = std::max(FChangedEnd, i + added);
  return added;
}

// Whether wrapping every line anew would change any row: never when no row is
// wrapped now and no line is wider than a row, the case of most texts
// when they are written whole.
bool TNotePadString::WrapAllChangesRows() const {
  for (int32_t j = 0; j < Count(); ++j) {
    const TRowBounds row = Bounds(j);
    int32_t b = 0;
    if (row.LineEnd == leWrap || FindRowEnd(row.Start, row.Length(), b))
      return true;
  }
  return false;
}

bool TNotePadString::LaidOutFor(int32_t wrapByte) const {
  return wrapByte == FWrapByte && FWrapMetrics == MetricsGeneration();
}

void TNotePadString::WrapAll() {
  FlushStarts(Count() - 1);
  FWrapMetrics = MetricsGeneration();
  // Rows that came laid out have no row left to wrap.
  const bool laidOut = std::exchange(FRowsLaidOut, false) && FRowsMetrics == MetricsGeneration();
  if (laidOut || !WrapAllChangesRows()) {
    if (!laidOut)
      for (int32_t j = 0; j < Count(); ++j) FStrings->SetNeedWrap(j, false);
    PlaceEndsFromPositions();
    FChangedStart = 0;
    FChangedEnd = std::max(FChangedEnd, Count() - 1);
    FinishWrap();
    return;
  }
  const int32_t oldCount = Count();
  std::unique_ptr<TLineList> old = std::move(FStrings);
  FStrings = std::make_unique<TLineList>(oldCount);
  InvalidateLineIndex(0);
  std::vector<TLineData> rows;
  for (int32_t j = 0; j < oldCount; ++j) {
    TLineData line = old->Row(j);
    while (line.LineEnd == leWrap && j + 1 < oldCount) {
      ++j;
      line.LineEnd = old->Row(j).LineEnd;
    }
    // The line runs up to the start of the row after its last one.
    const int32_t end = j + 1 < oldCount ? old->Start(j + 1) : TextLength();
    line.NeedWrap = false;
    rows.clear();
    WrapLine(line, end - line.Start - (line.LineEnd == leLF ? 1 : 0), rows);
    for (const TLineData &row : rows) FStrings->Add(row);
  }
  PlaceEndsFromPositions();
  FChangedStart = 0;
  FChangedEnd = std::max(FChangedEnd, Count() - 1);
  FinishWrap();
}
