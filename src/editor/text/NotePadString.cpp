#include "editor/text/NotePadString.h"

#include "editor/view/FontMetrics.h"
#include "platform/UnitCount.h"
#include "platform/WorkerPieces.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TNativePoint NativePoint(int32_t X, int32_t Y) {
  return TNativePoint{X, Y};
}

void CopyPoint(TCaretPosition &dest, const TCaretPosition &source) {
  dest = source;
}

namespace {

// The offset of the first c at or after from, or n when there is none;
// eight code units at a time. Lines are short, so this stays inline rather
// than calling a library search per line.
inline qsizetype Find(const char16_t *chars, qsizetype from, qsizetype n, char16_t c) {
  qsizetype i = from;
#if defined(__SSE2__)
  const __m128i needle = _mm_set1_epi16(static_cast<short>(c));
  for (; i + 8 <= n; i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
    const int found = _mm_movemask_epi8(_mm_cmpeq_epi16(units, needle));
    if (found != 0)
      return i + (__builtin_ctz(static_cast<unsigned>(found)) >> 1);
  }
#endif
  for (; i < n; ++i)
    if (chars[i] == c)
      return i;
  return n;
}

inline qsizetype Find(const uint8_t *bytes, qsizetype from, qsizetype n, char16_t c) {
  const void *found = from < n ? std::memchr(bytes + from, c, static_cast<size_t>(n - from)) : nullptr;
  return found ? static_cast<const uint8_t *>(found) - bytes : n;
}

// Rows kept where they were laid out give back room beyond an eighth.
template <typename Rows>
void TrimSpareRoom(Rows &rows) {
  if (rows.capacity() - rows.size() > rows.size() / 8)
    rows.shrink_to_fit();
}

qsizetype CountOfLineFeeds(const char16_t *chars, qsizetype n) { return CountOfUnit(chars, n, u'\n'); }

qsizetype CountOfLineFeeds(const uint8_t *bytes, qsizetype n) {
  qsizetype count = 0;
  for (qsizetype at = Find(bytes, 0, n, u'\n'); at < n; at = Find(bytes, at + 1, n, u'\n')) ++count;
  return count;
}

// The code units among the n from chars on whose width was never measured,
// each once; `held` gains what else beside printable ASCII and line feeds
// they hold. Printable ASCII, measured beforehand, is passed over 32 units
// at a time.
std::vector<char16_t> UnmeasuredUnits(const char16_t *chars, qsizetype n, TUnitsHeld &held) {
  std::vector<char16_t> found;
  std::vector<bool> seen(0x10000);
  const auto look = [&](char16_t c) {
    if (c >= 0x20 && c < 0x7F)
      return;
    held.Tab = held.Tab || c == u'\t';
    held.Control = held.Control || (c < 0x20 && c != u'\t' && c != u'\n') || c == 0x7F;
    if (c < 0x80)
      return;
    held.AboveAscii = true;
    if (FontMetricsDetail::WidthCache[c] == 0 && !seen[c]) {
      seen[c] = true;
      found.push_back(c);
    }
  };
  qsizetype i = 0;
#if defined(__SSE2__)
  const __m128i spaceLess = _mm_set1_epi16(0x1F);
  const __m128i del = _mm_set1_epi16(0x7E);
  const __m128i lineFeed = _mm_set1_epi16(u'\n');
  // All lanes set where the unit is printable ASCII or a line feed. Units
  // from 0x8000 compare below 0x20 as signed numbers.
  const auto plainAt = [&](qsizetype at) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + at));
    const __m128i printable = _mm_andnot_si128(_mm_cmpgt_epi16(units, del), _mm_cmpgt_epi16(units, spaceLess));
    return _mm_or_si128(printable, _mm_cmpeq_epi16(units, lineFeed));
  };
  constexpr qsizetype Block = 32;
  for (; i + Block <= n; i += Block) {
    const __m128i plain = _mm_and_si128(_mm_and_si128(plainAt(i), plainAt(i + 8)),
                                        _mm_and_si128(plainAt(i + 16), plainAt(i + 24)));
    if (_mm_movemask_epi8(plain) == 0xFFFF)
      continue;
    for (qsizetype j = i; j < i + Block; ++j) look(chars[j]);
  }
#endif
  for (; i < n; ++i) look(chars[i]);
  return found;
}

// As above for a narrow text: eight bytes that are all printable ASCII are
// passed over at once.
std::vector<char16_t> UnmeasuredUnits(const uint8_t *bytes, qsizetype n, TUnitsHeld &held) {
  constexpr uint64_t Ones = 0x0101010101010101ULL;
  constexpr uint64_t Highs = 0x8080808080808080ULL;
  std::vector<char16_t> found;
  bool seen[0x100] = {};
  qsizetype i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + i, sizeof word);
    const uint64_t dels = word ^ (Ones * 0x7F);
    const uint64_t belowSpace = (word - Ones * 0x20) & ~word;
    const uint64_t del = (dels - Ones) & ~dels;
    if (((word | belowSpace | del) & Highs) == 0)
      continue;
    for (qsizetype j = i; j < i + 8; ++j) seen[bytes[j]] = true;
  }
  for (; i < n; ++i) seen[bytes[i]] = true;
  held.Tab = held.Tab || seen[u'\t'];
  for (int c = 0; c < 0x20; ++c)
    held.Control = held.Control || (seen[c] && c != u'\t' && c != u'\n');
  held.Control = held.Control || seen[0x7F];
  for (int c = 0x80; c < 0x100; ++c) {
    held.AboveAscii = held.AboveAscii || seen[c];
    if (seen[c] && FontMetricsDetail::WidthCache[c] == 0)
      found.push_back(char16_t(c));
  }
  return found;
}

// CR LF and lone CR become LF where they stand, the first CR being at
// `firstCR`; returns the new length. The text between two CRs moves in one
// piece. `lineEnds` receives the style of the last break met.
template <typename Unit>
qsizetype ConvertToLFInPlace(Unit *chars, qsizetype n, qsizetype firstCR, TLineEnds &lineEnds) {
  qsizetype length = firstCR;
  qsizetype afterLastCR = 0;
  for (qsizetype i = firstCR; i < n;) {
    chars[length++] = Unit('\n');
    ++i;
    if (i < n && chars[i] == Unit('\n')) {
      ++i;
      lineEnds = lsCRLF;
    } else {
      lineEnds = lsCR;
    }
    afterLastCR = length;
    const qsizetype next = Find(chars, i, n, u'\r');
    std::memmove(chars + length, chars + i, static_cast<size_t>(next - i) * sizeof(Unit));
    length += next - i;
    i = next;
  }
  // A lone LF after the last CR is the last break.
  if (Find(chars, afterLastCR, length, u'\n') < length)
    lineEnds = lsLF;
  return length;
}

// Converts the text in its own storage (detached first when shared).
qsizetype ConvertToLFInPlace(QString &text, TLineEnds &lineEnds) {
  const qsizetype firstCR = FirstIndexOf(text, u'\r');
  if (firstCR < 0) {
    if (text.contains(QLatin1Char('\n')))
      lineEnds = lsLF;
    return text.size();
  }
  return ConvertToLFInPlace(reinterpret_cast<char16_t *>(text.data()), text.size(), firstCR,
                            lineEnds);
}

// The same for Latin-1 units held one a byte.
qsizetype ConvertToLFInPlace(uint8_t *units, qsizetype n, TLineEnds &lineEnds) {
  const QByteArrayView view(units, n);
  const qsizetype firstCR = FirstIndexOf(view, '\r');
  if (firstCR < 0) {
    if (view.contains('\n'))
      lineEnds = lsLF;
    return n;
  }
  return ConvertToLFInPlace(units, n, firstCR, lineEnds);
}

// The same for a window's units.
qsizetype ConvertToLFInPlace(char16_t *units, qsizetype n, TLineEnds &lineEnds) {
  const qsizetype firstCR = Find(units, 0, n, u'\r');
  if (firstCR == n) {
    if (Find(units, 0, n, u'\n') < n)
      lineEnds = lsLF;
    return n;
  }
  return ConvertToLFInPlace(units, n, firstCR, lineEnds);
}

qsizetype ConvertToLFInPlace(QByteArray &units, TLineEnds &lineEnds) {
  return ConvertToLFInPlace(reinterpret_cast<uint8_t *>(units.data()), units.size(), lineEnds);
}

// The texts that a replace-all removes, one per match in text order. The
// matches of one key read alike, or in a few spellings when case is ignored:
// a match that reads as one of the spellings met last shares that string
// rather than holding a copy of its own.
class TRemovedTexts {
 public:
  explicit TRemovedTexts(size_t count) { FTexts.reserve(count); }
  void Add(QStringView match) {
    for (const QString &spelling : FRecent)
      if (spelling == match) {
        FTexts.push_back(spelling);
        return;
      }
    QString &spelling = FRecent[FNext];
    FNext = (FNext + 1) % FRecent.size();
    spelling = match.toString();
    FTexts.push_back(spelling);
  }
  const std::vector<QString> &Texts() const { return FTexts; }

 private:
  std::vector<QString> FTexts;
  std::array<QString, 4> FRecent;
  size_t FNext = 0;
};

}  // namespace

QString ConvertToLF(const QString &text, TLineEnds &lineEnds) {
  QString result = text;
  result.truncate(ConvertToLFInPlace(result, lineEnds));
  return result;
}

QString LineEndText(TLineEnds lineEnds) {
  switch (lineEnds) {
    case lsCR:
      return QStringLiteral("\r");
    case lsLF:
      return QStringLiteral("\n");
    case lsCRLF:
      break;
  }
  return QStringLiteral("\r\n");
}

static QString ConvertLineEnds(const QString &text) {
  TLineEnds ignored = lsCRLF;
  return ConvertToLF(text, ignored);
}

TNotePadString::TNotePadString() : FStrings(std::make_unique<TLineList>(0)) {
  ClearAll();
  FLineEnds = lsCRLF;
}

TNotePadString::~TNotePadString() = default;

int32_t TNotePadString::RowStart(int32_t index) const {
  const int32_t start = RowList().Start(index);
  return index >= FShiftFrom ? start + FShiftDelta : start;
}

void TNotePadString::FlushStarts(int32_t upTo) {
  if (FShiftDelta == 0)
    return;
  const int32_t last = std::min(upTo, Count() - 1);
  FStrings->ShiftStarts(FShiftFrom, last, FShiftDelta);
  if (last >= FShiftFrom)
    FShiftFrom = last + 1;
  if (FShiftFrom >= Count()) {
    FShiftDelta = 0;
    FShiftFrom = INT_MAX;
  }
}

// Rows after `row` move by delta. Only the rows between the last edit and
// this one are touched now, so typing at one place stays O(1) in the rows.
void TNotePadString::ShiftStartsAfter(int32_t row, int32_t delta) {
  if (delta == 0 || row + 1 >= Count())
    return;
  const int32_t from = row + 1;
  if (FShiftDelta == 0) {
    FShiftFrom = from;
    FShiftDelta = delta;
  } else if (from >= FShiftFrom) {
    FlushStarts(from - 1);
    if (FShiftDelta == 0) {
      FShiftFrom = from;
      FShiftDelta = delta;
    } else {
      FShiftDelta += delta;
    }
  } else {
    FStrings->ShiftStarts(from, FShiftFrom - 1, delta);
    FShiftDelta += delta;
  }
  if (FShiftDelta == 0)
    FShiftFrom = INT_MAX;
}

TNotePadString::TRowBounds TNotePadString::Bounds(int32_t index) const {
  TLineData row;
  int32_t next = 0;
  const bool hasNext = RowList().RowAndNextStart(index, row, next);
  TRowBounds bounds;
  bounds.LineEnd = row.LineEnd;
  bounds.Start = index >= FShiftFrom ? row.Start + FShiftDelta : row.Start;
  if (!hasNext)
    bounds.Next = TextLength();
  else
    bounds.Next = index + 1 >= FShiftFrom ? next + FShiftDelta : next;
  return bounds;
}

void TNotePadString::PutRow(int32_t index, const TLineData &data) {
  if (index >= FShiftFrom)
    FlushStarts(index);
  FStrings->Put(index, data);
}

void TNotePadString::SetRowStart(int32_t index, int32_t start) {
  if (index >= FShiftFrom)
    FlushStarts(index);
  FStrings->SetStart(index, start);
}

void TNotePadString::InsertRows(int32_t index, const TLineData *data, int32_t count) {
  InvalidateLineIndex(index);
  FlushStarts(index - 1);
  FStrings->InsertRange(index, data, count);
  if (FShiftDelta != 0 && FShiftFrom >= index)
    FShiftFrom += count;
}

void TNotePadString::InsertRows(int32_t index, TRowRun &&rows) {
  const auto count = static_cast<int32_t>(rows.size());
  InvalidateLineIndex(index);
  FlushStarts(index - 1);
  FStrings->InsertRun(index, std::move(rows));
  if (FShiftDelta != 0 && FShiftFrom >= index)
    FShiftFrom += count;
}

void TNotePadString::RemoveRows(int32_t index, int32_t count) {
  if (count <= 0)
    return;
  InvalidateLineIndex(index);
  FlushStarts(index + count - 1);
  FStrings->RemoveRange(index, count);
  if (FShiftDelta != 0)
    FShiftFrom -= count;
  if (FShiftFrom >= Count()) {
    FShiftDelta = 0;
    FShiftFrom = INT_MAX;
  }
}

// An index outside the rows writes the nearest row, so that a stale index
// can neither crash nor corrupt the rows.
void TNotePadString::SetStateKey(int32_t Index, uint32_t key) {
  FStrings->SetStateKey(std::clamp(Index, 0, Count() - 1), key);
}

TLineData TNotePadString::RowAt(int32_t Index) const {
  const int32_t row = std::clamp(Index, 0, Count() - 1);
  TLineData data = RowData(row);
  if (row >= FShiftFrom)
    data.Start += FShiftDelta;
  return data;
}

void TNotePadString::SetItems(int32_t Index, const TLineData &data) {
  if (Index < 0 || Index >= Count())
    return;
  InvalidateLineIndex(Index);
  PutRow(Index, data);
}

void TNotePadString::InvalidateLineIndex(int32_t fromRow) {
  const size_t kept = static_cast<size_t>(std::max(fromRow, 0) / LineIndexStep) + 1;
  if (FLineCheckpoints.size() > kept)
    FLineCheckpoints.resize(kept);
}

int32_t TNotePadString::LineCheckpoint(int32_t k) {
  while (static_cast<int32_t>(FLineCheckpoints.size()) <= k) {
    const int32_t from = (static_cast<int32_t>(FLineCheckpoints.size()) - 1) * LineIndexStep;
    int32_t lines = FLineCheckpoints.back();
    for (int32_t y = from; y < from + LineIndexStep; ++y)
      if (RowData(y).LineEnd != leWrap)
        ++lines;
    FLineCheckpoints.push_back(lines);
  }
  return FLineCheckpoints[static_cast<size_t>(k)];
}

bool TNotePadString::ExtendLineIndex(int32_t rows) {
  const int32_t last = (Count() - 1) / LineIndexStep;
  const int32_t next =
      static_cast<int32_t>(FLineCheckpoints.size()) - 1 + std::max(rows / LineIndexStep, 1);
  LineCheckpoint(std::min(next, last));
  return next >= last;
}

int32_t TNotePadString::LogicalLineOfRow(int32_t row) {
  row = std::clamp(row, 0, Count());
  const int32_t k = row / LineIndexStep;
  int32_t line = LineCheckpoint(k);
  for (int32_t y = k * LineIndexStep; y < row; ++y)
    if (RowData(y).LineEnd != leWrap)
      ++line;
  return line;
}

int32_t TNotePadString::FirstRowOfLine(int32_t line) {
  // The last checkpoint at or before the line, then row by row.
  const int32_t checkpoints = (Count() - 1) / LineIndexStep;
  int32_t low = 0;
  int32_t high = checkpoints;
  while (low < high) {
    const int32_t middle = (low + high + 1) / 2;
    if (LineCheckpoint(middle) <= line)
      low = middle;
    else
      high = middle - 1;
  }
  int32_t current = LineCheckpoint(low);
  const int32_t last = Count() - 1;
  for (int32_t row = low * LineIndexStep; row <= last; ++row) {
    if (current == line) {
      // A checkpoint may fall inside the line's rows.
      while (row > 0 && RowData(row - 1).LineEnd == leWrap) --row;
      return row;
    }
    if (RowData(row).LineEnd != leWrap)
      ++current;
  }
  return -1;
}

int32_t TNotePadString::RowLength(int32_t Index) const {
  return Bounds(std::clamp(Index, 0, Count() - 1)).Length();
}

TNotePadString::TSharedRows TNotePadString::ShareRows(int32_t from) const {
  return {RowList().ShareFrom(from), RowList().FirstRowOfBlock(from), FShiftFrom, FShiftDelta};
}

int32_t TNotePadString::GetLineLength(int32_t Value) const {
  const TRowBounds bounds = Bounds(Value);
  return bounds.Next - bounds.Start;
}

void TNotePadString::BeginUpdate() {
  if (FUpdateCount++ == 0)
    DoChanging();
}

void TNotePadString::EndUpdate() {
  if (FUpdateCount <= 0)
    return;
  if (--FUpdateCount == 0)
    DoChanged();
}

void TNotePadString::DoChanging() {
  Fire(OnChanging);
  FChangedStart = std::min(FStart.Y, FEnd.Y);
  FChangedEnd = std::max(FStart.Y, FEnd.Y);
  FCountBeforeChanged = Count();
  FParseDone = false;
}

void TNotePadString::DoChanged() {
  WrapAllIfNeeded();
  Fire(OnChanged);
}

void TNotePadString::WrapAllIfNeeded() {
  if (!FNeedWrapAll)
    return;
  FNeedWrapAll = false;
  FChangedStart = 0;
  FChangedEnd = Count() - 1;
  WrapAll();
}

void TNotePadString::MarkEdited() {
  ++FEditCount;
  FRowsLaidOut = false;
  if (!FModified) {
    FModified = true;
    Fire(OnModified);
  }
  Fire(OnEdited);
  Fire(OnSelectionChanged);
}

void TNotePadString::WidenChanged(int32_t row) {
  FChangedStart = std::min(FChangedStart, row);
  FChangedEnd = std::max(FChangedEnd, row);
}

void TNotePadString::RedrawCurrent() {
  WidenChanged(FStart.Y);
  WidenChanged(FEnd.Y);
}

int32_t TNotePadString::FindRowForward(int32_t fromRow, int32_t position) const {
  // The first row at or after fromRow whose end reaches the position; the
  // ends of the rows never decrease, so a binary search finds it.
  int32_t lo = fromRow;
  int32_t hi = Count() - 1;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (Bounds(mid).End() >= position)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

int32_t TNotePadString::FindRowBackward(int32_t toRow, int32_t position) const {
  // The last row at or before toRow that starts at or before the position.
  int32_t lo = 0;
  int32_t hi = toRow;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo + 1) / 2;
    if (RowStart(mid) <= position)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// Moving forward stops at the first row whose end reaches the offset, so a
// wrap border reached from above lands at the end of the upper row; moving
// backward lands at the start of the lower row.
void TNotePadString::MoveCaret(TCaretPosition &caret, const TCaretPosition &other, int32_t value) {
  const int32_t v = std::clamp(value, 0, TextLength());
  if (v == caret.Position)
    return;
  if (v == other.Position) {
    caret = other;
    return;
  }
  int32_t row = caret.Y;
  const int32_t column = v - (caret.Position - caret.X);
  if (column > RowLength(row))
    row = FindRowForward(row + 1, v);
  else if (column < 0)
    row = FindRowBackward(row - 1, v);
  caret = TCaretPosition{v, v - RowStart(row), row};
}

void TNotePadString::SetCaretByRow(TCaretPosition &caret, const TNativePoint &value, bool notify) {
  const int32_t row = std::clamp(value.Y, 0, Count() - 1);
  const int32_t column = std::clamp(value.X, 0, RowLength(row));
  const int32_t old = caret.Position;
  caret = TCaretPosition{RowStart(row) + column, column, row};
  if (notify && caret.Position != old)
    Fire(OnSelectionChanged);
}

void TNotePadString::PlaceCaret(TCaretPosition &caret, int32_t position) {
  const int32_t row = FindRowForward(0, position);
  caret = TCaretPosition{position, position - RowStart(row), row};
}

const TCaretPosition &TNotePadString::UpperEnd() const {
  if (FStart.Y != FEnd.Y)
    return FStart.Y < FEnd.Y ? FStart : FEnd;
  return FStart.X <= FEnd.X ? FStart : FEnd;
}

const TCaretPosition &TNotePadString::LowerEnd() const {
  return &UpperEnd() == &FStart ? FEnd : FStart;
}

int32_t TNotePadString::UpperRowStart() const {
  return RowStart(UpperEnd().Y);
}

int32_t TNotePadString::SelLength() const {
  return std::abs(FEnd.Position - FStart.Position);
}

QString TNotePadString::SelectedRange(int32_t from, int32_t to) const {
  if (from > to)
    std::swap(from, to);
  return FBuffer.GetString(from, to - from);
}

QString TNotePadString::SelText() {
  if (FStart.Position == FEnd.Position)
    return {};
  if (!FBoxMode || FStart.Y == FEnd.Y)
    return SelectedRange(FStart.Position, FEnd.Position);
  QString result;
  const int32_t last = LowerEnd().Y;
  for (int32_t y = UpperEnd().Y; y <= last; ++y) {
    const TNativePoint area = GetSelectedArea(y);
    if (area.Y > area.X)
      result += FBuffer.View(RowStart(y) + area.X, area.Y - area.X);
    result += QLatin1Char('\n');
  }
  return result;
}

// Every LF of the buffer ends exactly one leLF row, so the hard line ends
// can be replaced in the buffer's text directly.
// One pass over the text: replacing the breaks one by one would move the
// rest of a long text again for each of them.
static QString WithLineEnds(QString text, TLineEnds lineEnds) {
  if (lineEnds == lsCR)
    return text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  if (lineEnds != lsCRLF)
    return text;
  const qsizetype breaks = text.count(QLatin1Char('\n'));
  if (breaks == 0)
    return text;
  QString result(text.size() + breaks, Qt::Uninitialized);
  char16_t *out = reinterpret_cast<char16_t *>(result.data());
  for (const QChar c : std::as_const(text)) {
    if (c == QLatin1Char('\n'))
      *out++ = u'\r';
    *out++ = c.unicode();
  }
  return result;
}

QString TNotePadString::SelTextIf() {
  return WithLineEnds(SelText(), FLineEnds);
}

QString TNotePadString::TextIf() const {
  return WithLineEnds(Text(), FLineEnds);
}

QString TNotePadString::GetTextCR() const {
  return WithLineEnds(Text(), lsCR);
}

QString TNotePadString::GetTextLF() const {
  return Text();
}

// The text with CR LF line ends, written once from the pieces in place:
// gathering the text first and then copying it again with the CRs doubled
// the work on a large text.
template <class TPieces>
static QString TextWithCRLF(const TPieces &pieces, int32_t length) {
  qsizetype breaks = 0;
  pieces.ForEachPiece([&](const TStringBuffer::TPieceRun &run) {
    const qsizetype count = run.To - run.From;
    if (run.Wide)
      breaks += QStringView(run.Wide + run.From, count).count(u'\n');
    else
      breaks += std::count(run.Bytes + run.From, run.Bytes + run.To, uint8_t('\n'));
  });
  QString result(length + breaks, Qt::Uninitialized);
  char16_t *out = reinterpret_cast<char16_t *>(result.data());
  const auto put = [&out](auto first, auto last) {
    for (; first != last; ++first) {
      if (*first == '\n')
        *out++ = u'\r';
      *out++ = char16_t(*first);
    }
  };
  pieces.ForEachPiece([&](const TStringBuffer::TPieceRun &run) {
    if (run.Wide)
      put(run.Wide + run.From, run.Wide + run.To);
    else
      put(run.Bytes + run.From, run.Bytes + run.To);
  });
  return result;
}

QString TNotePadString::GetTextCRLF() const {
  return TextWithCRLF(FBuffer, FBuffer.StringLength());
}

QString TNotePadString::GetTextCRLF(const TStringBuffer::TFrozen &frozen) {
  return TextWithCRLF(frozen, frozen.Length());
}

QString TNotePadString::GetReturnedString() {
  const QString lineEnd = LineEndText(FLineEnds);
  QString result;
  result.reserve(TextLength() + Count() * lineEnd.size());
  for (int32_t i = 0; i < Count(); ++i) {
    const TRowBounds row = Bounds(i);
    result += FBuffer.View(row.Start, row.Length());
    if (row.LineEnd != leNone)
      result += lineEnd;
  }
  return result;
}

QString TNotePadString::GetLineString(int32_t X, int32_t Y, int32_t &XX) {
  int32_t row = std::clamp(Y, 0, Count() - 1);
  while (row > 0 && RowData(row - 1).LineEnd == leWrap) {
    --row;
    X += GetLineLength(row);
  }
  XX = X;
  const int32_t start = RowStart(row);
  int32_t end = start;
  while (FBuffer.Get(end) != u'\n' && FBuffer.Get(end) != 0) ++end;
  return FBuffer.GetString(start, end - start);
}

static bool IsIndentChar(char16_t c) {
  return c == u'\t' || c == u' ' || c == 0x3000;
}

QString TNotePadString::GetIndentString(int32_t X, int32_t Y) {
  int32_t row = std::clamp(Y, 0, Count() - 1);
  while (row > 0 && RowData(row - 1).LineEnd == leWrap) {
    --row;
    X += RowLength(row);
  }
  const TRowBounds first = Bounds(row);
  const int32_t start = first.Start;
  int32_t count = 0;
  while (count < first.Length() && IsIndentChar(FBuffer.Get(start + count))) ++count;
  // A wrapped first row made only of blanks gives no indentation.
  if (count == first.Length() && first.LineEnd == leWrap)
    count = 0;
  count = std::clamp(count, 0, std::max(X, 0));
  return FBuffer.GetString(start, count);
}

TNativePoint TNotePadString::LinesPosToWrapPos(int32_t X, int32_t Y) {
  const int32_t last = Count() - 1;
  int32_t row = Y <= 0 ? 0 : FirstRowOfLine(Y);
  if (row < 0)
    return NativePoint(RowLength(last), last);
  // Past the logical line's end the column stays at its last row's end.
  X = std::max(X, 0);
  while (X > RowLength(row) && RowData(row).LineEnd == leWrap) {
    X -= RowLength(row);
    ++row;
  }
  return NativePoint(std::min(X, RowLength(row)), row);
}

// The column of row Y at pixel X, off the middle of a pair toward `forward`.
int32_t TNotePadString::BoxColumn(int32_t X, int32_t Y, bool forward, bool &over) {
  const int32_t column = FromCaretX(X, Y, over);
  const int32_t start = RowStart(std::clamp(Y, 0, Count() - 1));
  return CharacterBoundary(start + column, forward) - start;
}

TNativePoint TNotePadString::GetSelectedArea(int32_t Y) {
  if (FStart.Y == FEnd.Y && FStart.X == FEnd.X)
    return {};
  const TCaretPosition &upper = UpperEnd();
  const TCaretPosition &lower = LowerEnd();
  if (Y < upper.Y || Y > lower.Y)
    return {};
  if (!FBoxMode) {
    const int32_t x = Y == upper.Y ? upper.X : -1;
    const int32_t y = Y == lower.Y ? lower.X : GetLineLength(Y);
    return NativePoint(x, y);
  }
  const int32_t a = GetCaretX(upper.X, upper.Y);
  const int32_t b = GetCaretX(lower.X, lower.Y);
  if (a == b)
    return {};
  bool over = false;
  // A pair under an edge of the box is taken whole: a box edit never leaves
  // half a character behind.
  const int32_t x = BoxColumn(std::min(a, b), Y, false, over);
  int32_t y = BoxColumn(std::max(a, b), Y, true, over);
  // A box narrower than a character still takes that character.
  if (x == y && !over)
    y = CharacterBoundary(RowStart(Y) + x + 1, true) - RowStart(Y);
  return NativePoint(x, y);
}

void TNotePadString::ClearText() {
  FChangedStart = 0;
  FChangedEnd = std::max(FChangedEnd, Count() - 1);
  ++FCountBeforeChanged;
  FStart = TCaretPosition{};
  FEnd = TCaretPosition{};
  FStrings->Clear();
  InvalidateLineIndex(0);
  FShiftDelta = 0;
  FShiftFrom = INT_MAX;
  FBuffer.Clear();
  FMarks.clear();
  FStrings->Add(TLineData{});
  MarkEdited();
}

void TNotePadString::DeleteSelection(bool box) {
  if (FStart.Position == FEnd.Position)
    return;
  if (FStart.Position > FEnd.Position)
    std::swap(FStart, FEnd);
  if (!box) {
    DeleteLine();
    MarkEdited();
    return;
  }
  DeleteBox();
}

// Each row loses the columns of the box that it holds; the first row's part
// decides where the caret lands.
void TNotePadString::DeleteBox() {
  const TCaretPosition saved = FStart;
  std::vector<TRowEdit> cuts;
  int32_t firstColumn = 0;
  for (int32_t y = FStart.Y; y <= FEnd.Y; ++y) {
    const TNativePoint area = GetSelectedArea(y);
    if (y == saved.Y)
      firstColumn = area.X;
    const int32_t length = RowLength(y);
    const int32_t from = std::clamp(area.X, 0, length);
    const int32_t to = std::clamp(area.Y, 0, length);
    if (to > from)
      cuts.push_back(TRowEdit{y, RowStart(y) + from, from, to - from, {}});
  }
  CutRows(cuts);
  FStart = saved;
  if (firstColumn < saved.X) {
    FStart.Position -= saved.X - firstColumn;
    FStart.X = firstColumn;
  }
  FEnd = FStart;
}

// Every cut reports as a deletion of its own, with the caret where that cut
// was made and the changed rows growing as the cuts go down.
void TNotePadString::CutRows(const std::vector<TRowEdit> &cuts) {
  if (cuts.empty())
    return;
  const int32_t spanStart = cuts.front().Position;
  const int32_t spanEnd = cuts.back().Position + cuts.back().Count;
  QString kept;
  kept.reserve(spanEnd - spanStart);
  int32_t from = spanStart;
  for (const TRowEdit &cut : cuts) {
    kept += FBuffer.View(from, cut.Position - from);
    from = cut.Position + cut.Count;
  }
  ReplaceSpan(spanStart, spanEnd - spanStart, kept);
  MarksCut(cuts);
  int32_t cutBefore = 0;
  for (const TRowEdit &cut : cuts) {
    ReportSpan(cut.Position - cutBefore, cut.Count, 0);
    cutBefore += cut.Count;
  }
  ResizeRows(cuts, -1);
  int32_t removed = 0;
  for (const TRowEdit &cut : cuts) {
    FStart = TCaretPosition{cut.Position - removed, cut.Column, cut.Row};
    FEnd = FStart;
    removed += cut.Count;
    WidenChanged(cut.Row);
    MarkEdited();
  }
}

// Puts the pieces into the rows they belong to and leaves the caret after
// the last one.
void TNotePadString::PutIntoRows(const std::vector<TRowEdit> &puts) {
  if (puts.empty())
    return;
  const int32_t spanStart = puts.front().Position;
  const int32_t spanEnd = puts.back().Position;
  QString span;
  int32_t added = 0;
  for (const TRowEdit &put : puts) added += put.Count;
  span.reserve(spanEnd - spanStart + added);
  int32_t from = spanStart;
  for (const TRowEdit &put : puts) {
    span += FBuffer.View(from, put.Position - from);
    span += put.Piece;
    from = put.Position;
  }
  ReplaceSpan(spanStart, spanEnd - spanStart, span);
  MarksPut(puts);
  int32_t putBefore = 0;
  for (const TRowEdit &put : puts) {
    ReportSpan(put.Position + putBefore, 0, put.Count);
    putBefore += put.Count;
  }
  ResizeRows(puts, 1);
  WidenChanged(puts.front().Row);
  WidenChanged(puts.back().Row);
  const TRowEdit &last = puts.back();
  FStart = TCaretPosition{last.Position + added, last.Column + last.Count, last.Row};
  FEnd = FStart;
}

// Puts text in place of the length code units at start; the text behind
// them moves once.
void TNotePadString::ReplaceSpan(int32_t start, int32_t length, const QString &text) {
  const int32_t size = static_cast<int32_t>(text.size());
  const char16_t *chars = reinterpret_cast<const char16_t *>(text.constData());
  if (size > length) {
    FBuffer.Insert(start + length, chars + length, size - length);
    FBuffer.Overwrite(start, chars, length);
    return;
  }
  FBuffer.Overwrite(start, chars, size);
  if (size < length)
    FBuffer.Remove(start + size, length - size);
}

// The edited rows change length and need wrapping; every row below an edit
// moves by the edits above it, and so a row's end moves by its own edits.
void TNotePadString::ResizeRows(const std::vector<TRowEdit> &edits, int32_t sign) {
  const int32_t last = edits.back().Row;
  FlushStarts(last);
  int32_t shift = 0;
  auto edit = edits.begin();
  for (int32_t row = edits.front().Row; row <= last; ++row) {
    if (shift != 0)
      FStrings->SetStart(row, FStrings->Start(row) + shift);
    for (; edit != edits.end() && edit->Row == row; ++edit) {
      FStrings->SetNeedWrap(row, true);
      shift += sign * edit->Count;
    }
  }
  ShiftStartsAfter(last, shift);
}

// Removes FStart … FEnd (FStart first) and joins the rows it spanned.
void TNotePadString::DeleteLine() {
  const int32_t count = FEnd.Position - FStart.Position;
  FBuffer.Remove(FStart.Position, count);
  MarksDeleted(FStart.Position, count);
  ReportSpan(FStart.Position, count, 0);
  WidenChanged(FStart.Y);
  WidenChanged(FEnd.Y);
  // The rows after the removed units move back by them, which shortens the
  // row that held them.
  if (FStart.Y == FEnd.Y) {
    FStrings->SetNeedWrap(FStart.Y, true);
  } else {
    TLineData merged;
    merged.NeedWrap = true;
    merged.LineEnd = RowData(FEnd.Y).LineEnd;
    merged.Start = RowStart(FStart.Y);
    InvalidateLineIndex(FStart.Y);
    PutRow(FStart.Y, merged);
    RemoveRows(FStart.Y + 1, FEnd.Y - FStart.Y);
  }
  ShiftStartsAfter(FStart.Y, -count);
  FEnd = FStart;
}

void TNotePadString::InsertText(const QString &text, bool box) {
  if (box) {
    InsertBox(text);
    return;
  }
  if (text.isEmpty())
    return;
  InsertLine(text);
  MarkEdited();
}

// Inserts at FStart and splits the current row at every LF of the text; the
// current row keeps its highlighter state and line end as the last piece.
// The rows of the whole lines between the first and the last LF are laid out
// here, in one pass over the inserted units where they lie: a long paste
// would otherwise make them twice, and read each back from the store to
// wrap it.
void TNotePadString::InsertLine(const QString &text) {
  const int32_t length = static_cast<int32_t>(text.size());
  const int32_t at = FStart.Position;
  FBuffer.Insert(at, text, length);
  MarksInserted(at, length);
  ReportSpan(at, 0, length);
  FChangedStart = std::min(FChangedStart, FStart.Y);
  // The rows after the current one move on by the inserted units below,
  // which lengthens it.
  FStrings->SetNeedWrap(FStart.Y, true);
  const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
  if (firstBreak >= 0) {
    // The row up to the first LF holds the units before the caret too: it
    // waits for the wrap, as the current row does.
    TLineData head;
    head.NeedWrap = true;
    head.LineEnd = leLF;
    head.Start = RowStart(FStart.Y);
    const int32_t rowStart = at + static_cast<int32_t>(text.lastIndexOf(QLatin1Char('\n'))) + 1;
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    // The rows grow by doubling rather than after a count of the lines: the
    // few copies of the records cost less than another pass over a long
    // paste, whose lines may be wrapped into more rows than a count finds.
    TRowRun rows;
    rows.push_back(head);
    // Laid out at positions within the inserted text, held where it lands. Once its units are
    // measured, a line too short to reach the margin at the widest advance is known to fit without
    // adding up its units.
    const auto linesFrom = static_cast<int32_t>(firstBreak) + 1;
    int32_t widest = INT32_MAX;
    if (WrapLimit() > 0)
      widest = WidestMeasuredAdvance<char16_t>(MeasureUnitsOf(units, {linesFrom, rowStart - at}));
    rows.SetShift(at);
    LayOutLines(units, linesFrom, rowStart - at, nullptr, widest, rows);
    // A long paste's rows are kept as a block of their own for as long as
    // the text is open: no spare room is kept with them.
    TrimSpareRoom(rows);
    const auto added = static_cast<int32_t>(rows.size());
    // Changed rows below move down with the new rows, and must stay inside
    // the changed range that the re-wrap scans.
    if (FChangedEnd > FStart.Y)
      FChangedEnd += added;
    SetRowStart(FStart.Y, rowStart);
    InsertRows(FStart.Y, std::move(rows));
    FStart.Y += added;
  }
  ShiftStartsAfter(FStart.Y, length);
  FStart.Position += length;
  FStart.X = FStart.Position - RowStart(FStart.Y);
  FEnd = FStart;
  FChangedEnd = std::max(FChangedEnd, FStart.Y);
}

// Piece n of the text goes to row FStart.Y + n at the same pixel column; rows
// missing at the end of the text are added, short rows get the piece at
// their end.
void TNotePadString::InsertBox(const QString &text) {
  const int32_t x = GetCaretX(FStart.X, FStart.Y);
  const int32_t firstRow = FStart.Y;
  const QStringList pieces = text.split(QLatin1Char('\n'));
  std::vector<TRowEdit> puts;
  qsizetype n = 0;
  for (; n < pieces.size() && firstRow + n < Count(); ++n) {
    if (pieces[n].isEmpty())
      continue;
    const int32_t row = firstRow + static_cast<int32_t>(n);
    bool over = false;
    const int32_t column = BoxColumn(x, row, false, over);
    puts.push_back(TRowEdit{row, RowStart(row) + column, column,
                            static_cast<int32_t>(pieces[n].size()), pieces[n]});
  }
  PutIntoRows(puts);
  bool changed = !puts.empty();
  // The rows below the end of the text are added one by one; nothing lies
  // behind them to move.
  for (; n < pieces.size(); ++n) {
    if (pieces[n].isEmpty())
      continue;
    const int32_t row = firstRow + static_cast<int32_t>(n);
    while (row >= Count()) {
      PlaceCaret(FStart, TextLength());
      InsertLine(QStringLiteral("\n"));
    }
    bool over = false;
    SetCaretByRow(FStart, NativePoint(BoxColumn(x, row, false, over), row), false);
    InsertLine(pieces[n]);
    changed = true;
  }
  if (changed)
    MarkEdited();
}

TUndoData TNotePadString::NewStep() const {
  TUndoData step;
  step.SelStartBefore = FStart.Position;
  step.SelEndBefore = FEnd.Position;
  step.MarksBefore = FMarks;
  return step;
}

QString TNotePadString::TailFrom(int32_t position) const {
  return FBuffer.GetString(position, TextLength() - position);
}

void TNotePadString::RecordStep(TUndoData &step) {
  step.MarksAfter = FMarks;
  step.LineEndBefore = FLineEnds;
  step.LineEndAfter = FLineEnds;
  FUndoList.Add(step);
  WrapChanged();
}

// The step of a line replacement records just the replaced and the new text.
void TNotePadString::ReplaceSelection(TUndoData &step, const QString &text) {
  step.Position = std::min(FStart.Position, FEnd.Position);
  step.Deleted = SelectedRange(FStart.Position, FEnd.Position);
  DeleteSelection(false);
  InsertText(text, false);
  step.Added = text;
  step.SelStartAfter = step.SelEndAfter = step.Position + static_cast<int32_t>(text.size());
}

// A box edit touches every row from the upper end's row down, so its step
// records the whole tail of the text before and after.
void TNotePadString::ReplaceTail(TUndoData &step, const QString &text, bool boxDelete,
                                 bool boxInsert) {
  step.Position = UpperRowStart();
  step.Deleted = TailFrom(step.Position);
  DeleteSelection(boxDelete);
  InsertText(text, boxInsert);
  step.Added = TailFrom(step.Position);
  step.SelStartAfter = step.SelEndAfter = FStart.Position;
}

void TNotePadString::SetSelText(const QString &value) {
  BeginUpdate();
  TUndoData step = NewStep();
  // With nothing selected a box edit is a plain insertion at the caret; its
  // step need not hold the whole tail of the text.
  if (FBoxMode && FStart.Position != FEnd.Position)
    ReplaceTail(step, ConvertLineEnds(value), true, false);
  else
    ReplaceSelection(step, ConvertLineEnds(value));
  RecordStep(step);
  EndUpdate();
}

void TNotePadString::SetSelTextBox(const QString &Value) {
  BeginUpdate();
  TUndoData step = NewStep();
  ReplaceTail(step, ConvertLineEnds(Value), FBoxMode, true);
  RecordStep(step);
  EndUpdate();
}

void TNotePadString::ReplaseWithoutSelect(const QString &Value, int32_t AStart, int32_t ALength) {
  BeginUpdate();
  TUndoData step = NewStep();
  SetSelStart(AStart);
  SetSelEnd(AStart + std::max(ALength, 0));
  ReplaceSelection(step, ConvertLineEnds(Value));
  RecordStep(step);
  EndUpdate();
}

int32_t TNotePadString::RowHolding(int32_t start, int32_t &fromRow) const {
  // Matches come in order, most a few rows after the one before: a short
  // walk from that one's row finds the row before a search over all would.
  constexpr int32_t Walk = 16;
  int32_t row = fromRow;
  for (int32_t step = 0; row < Count() - 1 && RowStart(row) + RowLength(row) < start; ++row)
    if (++step == Walk) {
      row = FindRowForward(row, start);
      break;
    }
  fromRow = row;
  // A wrapped row's end is the next row's start: units from there are the
  // next row's.
  if (start == Bounds(row).End() && RowData(row).LineEnd != leLF && row + 1 < Count())
    ++row;
  return row;
}

// The steps the replacements one by one would have recorded, in their order:
// each with the match selected before it and the caret after it, at the
// position it had once the replacements before it were made. `positions`
// holds where the matches started and `removed` what each edit took out,
// both in text order. The bookmarks before the first step may be other than
// those the step below ended with; every later step's follow from the step
// below, and only the few lists that the undo list holds whole are made.
void TNotePadString::RecordEach(const std::vector<int32_t> &positions,
                                const std::vector<QString> &removed, int32_t length,
                                const QString &replacement, bool descending) {
  const auto size = static_cast<int32_t>(replacement.size());
  const int32_t delta = size - length;
  const TMarksOverRun marks(FMarks, positions, delta, descending);
  int32_t done = 0;
  const std::function<AInteger()> marksBefore = [&] { return marks.After(done); };
  TUndoData step;
  step.Added = replacement;
  step.LineEndBefore = step.LineEndAfter = FLineEnds;
  step.MarksBefore = FMarks;
  step.MarksAfter = marks.After(1);
  const auto count = static_cast<int32_t>(positions.size());
  for (; done < count; ++done) {
    const auto index = static_cast<size_t>(descending ? count - 1 - done : done);
    step.Position = descending ? positions[index] : positions[index] + done * delta;
    step.SelStartBefore = step.Position;
    step.SelEndBefore = step.Position + length;
    step.SelStartAfter = step.SelEndAfter = step.Position + size;
    step.Deleted = removed[index];
    if (done == 0)
      FUndoList.Add(step);
    else
      FUndoList.AddMovingMarks(step, marksBefore);
    ReportSpan(step.Position, length, size);
  }
  FMarks = marks.After(count);
}

// The matches of ReplaceEach with the rows their starts lie in, in text
// order: those before the first one (in the order given) that ends the text.
std::vector<TNotePadString::TRowEdit> TNotePadString::RowsOfMatches(
    const std::vector<int32_t> &starts, int32_t length, bool descending) const {
  std::vector<TRowEdit> edits;
  edits.reserve(starts.size());
  int32_t reached = 0;
  const auto count = static_cast<int32_t>(starts.size());
  for (int32_t k = 0; k < count; ++k) {
    const int32_t start = starts[static_cast<size_t>(descending ? count - 1 - k : k)];
    const int32_t row = RowHolding(start, reached);
    // A bookmark on a line that a replacement at the text's end empties for
    // a moment goes to the line above: that match is left to an edit of its
    // own.
    if (start + length != TextLength()) {
      edits.push_back(TRowEdit{row, start, 0, 0, {}});
      continue;
    }
    // Given from the end back, every match before this one in the text
    // comes after it in that order.
    if (!descending)
      break;
    edits.clear();
  }
  return edits;
}

// Moves the rows' starts by the replacements before them. A row that began
// inside a match (a wrap cut it) begins after its replacement; it and every
// row holding a match are cut anew. The last row touched.
int32_t TNotePadString::ResizeReplacedRows(const std::vector<TRowEdit> &edits, int32_t length) {
  const int32_t end = edits.back().Position + length;
  int32_t last = edits.back().Row;
  while (last + 1 < Count() && RowStart(last + 1) < end) ++last;
  FlushStarts(last);
  int32_t shift = 0;
  int32_t coveredUpTo = 0;
  auto edit = edits.begin();
  for (int32_t row = edits.front().Row; row <= last; ++row) {
    const int32_t old = FStrings->Start(row);
    for (; edit != edits.end() && edit->Position < old; ++edit) {
      shift += edit->Count;
      coveredUpTo = edit->Position + length;
    }
    const int32_t moved = std::max(old, coveredUpTo) + shift;
    if (moved != old)
      FStrings->SetStart(row, moved);
    if (old < coveredUpTo || (edit != edits.end() && edit->Row == row))
      FStrings->SetNeedWrap(row, true);
  }
  for (; edit != edits.end(); ++edit) shift += edit->Count;
  ShiftStartsAfter(last, shift);
  return last;
}

// Rows that are whole lines and still fit one row after a replacement in
// them are laid out where they are: re-wrapping the stretch the run changed
// would copy, cut and put back every row between its first and last match.
// A row held one byte a unit that would stay within the margin were every
// unit as wide as the widest such unit fits without its units added up.
void TNotePadString::KeepWholeLineRows(const std::vector<TRowEdit> &edits) {
  const int64_t limit = WrapLimit();
  int32_t widestByte = (FTabCount + 1) * UnitWidth();
  for (char16_t c = 0; c < 0x100; ++c)
    if (c != u'\t')
      widestByte = std::max(widestByte, CharWidth(c));
  int32_t done = -1;
  for (const TRowEdit &edit : edits) {
    const int32_t row = edit.Row;
    if (row == done)
      continue;
    done = row;
    const bool wholeLine =
        RowData(row).LineEnd != leWrap && (row == 0 || RowData(row - 1).LineEnd != leWrap);
    if (!wholeLine)
      continue;
    const int32_t start = RowStart(row);
    const int32_t length = RowLength(row);
    int32_t cut = 0;
    if ((int64_t(length) * widestByte <= limit && FBuffer.HeldNarrow(start, start + length)) ||
        !FindRowEnd(start, length, cut))
      FStrings->SetNeedWrap(row, false);
  }
}

int32_t TNotePadString::ReplaceEach(const std::vector<int32_t> &starts, int32_t length,
                                    const QString &replacement) {
  const int32_t delta = static_cast<int32_t>(replacement.size()) - length;
  const bool descending = starts.size() > 1 && starts[1] < starts[0];
  std::vector<TRowEdit> edits = RowsOfMatches(starts, length, descending);
  if (edits.empty())
    return 0;
  BeginUpdate();
  // What each match held is read before the text changes.
  TRemovedTexts removed(edits.size());
  std::vector<int32_t> positions;
  positions.reserve(edits.size());
  TStringBuffer::TScratch scratch;
  for (TRowEdit &edit : edits) {
    edit.Count = delta;
    positions.push_back(edit.Position);
    removed.Add(QStringView(FBuffer.Range(edit.Position, length, scratch), length));
  }
  FBuffer.ReplaceEach(positions, length,
                      reinterpret_cast<const char16_t *>(replacement.constData()),
                      static_cast<int32_t>(replacement.size()));
  const int32_t lastRow = ResizeReplacedRows(edits, length);
  KeepWholeLineRows(edits);
  WidenChanged(edits.front().Row);
  WidenChanged(lastRow);
  RecordEach(positions, removed.Texts(), length, replacement, descending);
  const TRowEdit &last = descending ? edits.front() : edits.back();
  const int32_t lastIndex = descending ? 0 : static_cast<int32_t>(edits.size()) - 1;
  PlaceCaret(FStart, last.Position + lastIndex * delta + static_cast<int32_t>(replacement.size()));
  FEnd = FStart;
  WrapChanged();
  MarkEdited();
  EndUpdate();
  return static_cast<int32_t>(edits.size());
}

// One undo step for the code unit that Backspace or Delete selected.
void TNotePadString::RemoveCodeUnit(int32_t caretBefore, int32_t caretAfter) {
  BeginUpdate();
  TUndoData step = NewStep();
  step.Position = caretAfter;
  step.SelStartBefore = step.SelEndBefore = caretBefore;
  step.SelStartAfter = step.SelEndAfter = caretAfter;
  step.Deleted = SelectedRange(FStart.Position, FEnd.Position);
  DeleteSelection(false);
  RecordStep(step);
  EndUpdate();
}

void TNotePadString::InputBackKey() {
  if (FStart.Position != FEnd.Position) {
    SetSelText(QString());
    return;
  }
  FEnd = FStart;
  for (;;) {
    if (FEnd.X > 0)
      break;
    if (FEnd.Y == 0)
      return;
    const TLineData &above = RowData(FEnd.Y - 1);
    if (above.LineEnd != leWrap)
      break;
    FEnd = TCaretPosition{FEnd.Position, RowLength(FEnd.Y - 1), FEnd.Y - 1};
  }
  const int32_t from = FEnd.Position - (SplitsPair(FEnd.Position - 1) ? 2 : 1);
  SetSelEnd(from);
  RemoveCodeUnit(FStart.Position, FEnd.Position);
}

bool TNotePadString::SplitsPair(int32_t position) const {
  return position > 0 && position < TextLength() && QChar::isHighSurrogate(FBuffer.Get(position - 1)) &&
         QChar::isLowSurrogate(FBuffer.Get(position));
}

int32_t TNotePadString::CharacterBoundary(int32_t position, bool forward) const {
  if (!SplitsPair(position))
    return position;
  return forward ? position + 1 : position - 1;
}

void TNotePadString::InputDelKey() {
  if (FStart.Position != FEnd.Position) {
    SetSelText(QString());
    return;
  }
  for (;;) {
    const TLineData &row = RowData(FEnd.Y);
    if (FEnd.X < RowLength(FEnd.Y))
      break;
    if (row.LineEnd == leNone) {
      FEnd = FStart;
      return;
    }
    if (row.LineEnd == leLF)
      break;
    FEnd = TCaretPosition{FEnd.Position, 0, FEnd.Y + 1};
  }
  SetSelEnd(FEnd.Position + (SplitsPair(FEnd.Position + 1) ? 2 : 1));
  RemoveCodeUnit(FStart.Position, FStart.Position);
}

bool TNotePadString::DoTabIndent(bool unindent) {
  if (FBoxMode || FStart.Position == FEnd.Position)
    return false;
  if (FStart.Y == FEnd.Y) {
    const int32_t left = std::min(FStart.X, FEnd.X);
    const int32_t right = std::max(FStart.X, FEnd.X);
    if (left != 0 || right != RowLength(FStart.Y))
      return false;
  }
  BeginUpdate();
  const TCaretPosition lo = FStart.Position < FEnd.Position ? FStart : FEnd;
  const TCaretPosition hi = FStart.Position < FEnd.Position ? FEnd : FStart;
  int32_t loRow = lo.Y;
  while (loRow > 0 && RowData(loRow - 1).LineEnd == leWrap) --loRow;
  const int32_t loPos = RowStart(loRow);
  int32_t row = hi.X != 0 ? hi.Y : hi.Y - 1;
  int32_t hiPos = hi.X != 0 ? Bounds(hi.Y).End() : hi.Position;
  while (row >= 0 && row + 1 < Count() && RowData(row).LineEnd == leWrap) {
    hiPos += RowLength(row + 1);
    ++row;
  }
  if (loPos != lo.Position || hiPos != hi.Position) {
    SetSelStart(loPos);
    SetSelEnd(hiPos);
  }
  const QString text = SelectedRange(loPos, hiPos);
  QString result;
  result.reserve(text.size() + text.size() / 8 + 1);
  bool changed = false;
  qsizetype pieceStart = 0;
  while (pieceStart < text.size()) {
    qsizetype lf = text.indexOf(QLatin1Char('\n'), pieceStart);
    const qsizetype pieceEnd = lf < 0 ? text.size() : lf + 1;
    const QStringView piece = QStringView(text).mid(pieceStart, pieceEnd - pieceStart);
    if (!unindent && piece.front() != QLatin1Char('\n')) {
      result += QLatin1Char('\t');
      result += piece;
      changed = true;
    } else if (unindent && piece.front() == QLatin1Char('\t')) {
      result += piece.mid(1);
      changed = true;
    } else {
      result += piece;
    }
    pieceStart = pieceEnd;
  }
  if (changed) {
    const int32_t s = SelStart();
    const int32_t e = SelEnd();
    SetSelText(result);
    SetSelStart(std::min(s, e));
    RedrawCurrent();
  }
  EndUpdate();
  return true;
}

void TNotePadString::DragMove(const TNativePoint &dstpos) {
  if (FBoxMode)
    return;
  const int32_t dstRow = std::clamp(dstpos.Y, 0, Count() - 1);
  const int32_t d = RowStart(dstRow) + std::clamp(dstpos.X, 0, RowLength(dstRow));
  const int32_t lo = std::min(FStart.Position, FEnd.Position);
  const int32_t hi = std::max(FStart.Position, FEnd.Position);
  if (d >= lo && d <= hi)
    return;
  BeginUpdate();
  TUndoData step = NewStep();
  const QString moved = FBuffer.GetString(lo, hi - lo);
  if (d < lo) {
    step.Position = d;
    step.Deleted = FBuffer.GetString(d, hi - d);
    step.Added = moved + FBuffer.GetString(d, lo - d);
    SetSelStart(hi);
    SetSelEnd(d);
    step.SelStartAfter = d + (hi - lo);
  } else {
    step.Position = lo;
    step.Deleted = FBuffer.GetString(lo, d - lo);
    step.Added = FBuffer.GetString(hi, d - hi) + moved;
    SetSelStart(lo);
    SetSelEnd(d);
    step.SelStartAfter = d - (hi - lo);
  }
  step.SelEndAfter = d;
  DeleteSelection(false);
  InsertText(step.Added, false);
  SetSelStart(step.SelStartAfter);
  SetSelEnd(step.SelEndAfter);
  RecordStep(step);
  EndUpdate();
}

void TNotePadString::SetText(const QString &value) {
  BeginUpdate();
  TLineEnds lineEnds = FLineEnds;
  const QString text = ConvertToLF(value, lineEnds);
  TUndoData step;
  step.Position = 0;
  step.SelStartBefore = FStart.Position;
  step.SelEndBefore = FEnd.Position;
  step.Deleted = Text();
  step.MarksBefore = FMarks;
  step.LineEndBefore = FLineEnds;
  ClearText();
  ReportSpan(0, WholeText, 0);
  InsertText(text, false);
  FStart = TCaretPosition{};
  FEnd = TCaretPosition{};
  FLineEnds = lineEnds;
  step.Added = text;
  step.MarksAfter = FMarks;
  step.LineEndAfter = FLineEnds;
  FUndoList.Add(step);
  FNeedWrapAll = true;
  EndUpdate();
}

void TNotePadString::LoadText(QString &&value) { ExchangeText(THeldText(std::move(value)), std::nullopt); }

THeldText TNotePadString::ExchangeText(THeldText &&value, std::optional<TLineEnds> breaks) {
  BeginUpdate();
  const int32_t lastRow = Count() - 1;
  THeldText previous = TakeText();
  ClearText();
  FChangedEnd = std::max(FChangedEnd, lastRow);
  TLineEnds lineEnds = FLineEnds;
  bool hasBreak = false;
  // A text that comes with its rows came out of a store: LF only. Any other
  // is laid out as it is loaded.
  const auto heldLength = static_cast<int32_t>(value.Narrow.isNull() ? value.Text.size() : value.Narrow.size());
  if (value.Windows.empty() && FitsLayout(value, heldLength)) {
    if (value.Narrow.isNull())
      FBuffer.Adopt(std::move(value.Text), heldLength);
    else
      FBuffer.AdoptNarrow(std::move(value.Narrow), heldLength);
    FStrings = std::move(value.Rows);
    InvalidateLineIndex(0);
    FChangedEnd = std::max(FChangedEnd, Count() - 1);
    for (int32_t i = 0; !hasBreak && i < Count(); ++i) hasBreak = RowData(i).LineEnd == leLF;
    if (hasBreak)
      lineEnds = lsLF;
  } else if (!value.Windows.empty()) {
    const int32_t length = AdoptWindowed(value, lineEnds);
    hasBreak = length > 0 && BuildRowsOfLoadedText(length) > 0;
  } else if (!value.Narrow.isNull()) {
    const int32_t length = static_cast<int32_t>(ConvertToLFInPlace(value.Narrow, lineEnds));
    FBuffer.AdoptNarrow(std::move(value.Narrow), length);
    hasBreak = length > 0 && BuildRowsOfLoadedText(length) > 0;
  } else {
    const int32_t length = static_cast<int32_t>(ConvertToLFInPlace(value.Text, lineEnds));
    FBuffer.Adopt(std::move(value.Text), length);
    hasBreak = length > 0 && BuildRowsOfLoadedText(length) > 0;
  }
  FStart = TCaretPosition{};
  FEnd = FStart;
  FLineEnds = breaks && hasBreak ? *breaks : lineEnds;
  MarkEdited();
  FNeedWrapAll = true;
  FRowsLaidOut = true;
  FRowsMetrics = MetricsGeneration();
  EndUpdate();
  return previous;
}

// The narrow parts between the windows get LF line ends and move down to
// close up behind what the parts before them gave up; each window does the
// same in its own storage. The bytes a window stands for keep their count,
// as room for its Latin-1 stretches. No CR LF lies across the edge of a
// window. Returns the text's length.
int32_t TNotePadString::AdoptWindowed(THeldText &value, TLineEnds &lineEnds) {
  auto *bytes = reinterpret_cast<uint8_t *>(value.Narrow.data());
  qsizetype read = 0;
  qsizetype written = 0;
  const auto convertPart = [&](qsizetype end) {
    const qsizetype kept = ConvertToLFInPlace(bytes + read, end - read, lineEnds);
    if (written != read)
      std::memmove(bytes + written, bytes + read, static_cast<size_t>(kept));
    written += kept;
  };
  for (TStringBuffer::TWideWindow &window : value.Windows) {
    convertPart(window.From);
    const qsizetype room = window.To - window.From;
    if (written != window.From)
      std::memmove(bytes + written, bytes + window.From, static_cast<size_t>(room));
    auto *units = window.Units.data();
    window.Units.resize(static_cast<size_t>(ConvertToLFInPlace(units, static_cast<qsizetype>(window.Units.size()), lineEnds)));
    read = window.To;
    window.From = static_cast<int32_t>(written);
    window.To = static_cast<int32_t>(written + room);
    written += room;
  }
  convertPart(value.Narrow.size());
  value.Narrow.truncate(written);
  FBuffer.AdoptNarrow(std::move(value.Narrow), std::move(value.Windows));
  value.Windows.clear();
  return FBuffer.StringLength();
}

// The text leaves with its rows when they are final: no edit inside an open
// bracket waits for its wrap.
THeldText TNotePadString::TakeText() {
  FlushStarts(Count() - 1);
  bool final = !FNeedWrapAll || FRowsLaidOut;
  for (int32_t i = 0; final && i < Count(); ++i) final = !RowData(i).NeedWrap;
  const int32_t length = TextLength();
  THeldText held(FBuffer.Release());
  if (final) {
    held.Rows = std::exchange(FStrings, std::make_unique<TLineList>(0));
    FStrings->Add(TLineData{});
    InvalidateLineIndex(0);
    held.WrapByte = FWrapByte;
    held.TabCount = FTabCount;
    held.RowsTextLength = length;
    // Rows loaded but not yet through their whole wrap keep the measuring
    // they were laid out under.
    held.Metrics = FRowsLaidOut ? FRowsMetrics : MetricsGeneration();
  }
  return held;
}

bool TNotePadString::FitsLayout(const THeldText &held, int32_t length) const {
  if (!held.Rows || held.Rows->Count() == 0 || held.WrapByte != FWrapByte ||
      held.TabCount != FTabCount || held.Metrics != MetricsGeneration())
    return false;
  const TLineData last = held.Rows->Row(held.Rows->Count() - 1);
  return last.LineEnd == leNone && held.RowsTextLength == length && last.Start <= length;
}

// One row per line, as inserting the text would make them; each line is
// measured against the wrap width while it is at hand, and cut into rows
// when it is wider, so that the rows come out as the whole wrap would lay
// them out. A long text is laid out by several threads, a piece of whole
// lines each, and the pieces' rows are taken over as they are. Returns the
// number of line breaks.
int32_t TNotePadString::BuildRowsOfLoadedText(int32_t length) {
  std::vector<TRowRun> runs;
  int32_t lines = 0;
  // Whole lines are laid out where their piece holds them; a line that runs
  // from one piece into the next is gathered apart.
  int32_t from = 0;
  TStringBuffer::TScratch seam;
  const auto layOutGathered = [&](int32_t to) {
    const TStringBuffer::TReadRun run = FBuffer.ReadRun(from, to, seam);
    lines += LayOutSpan(run.Text, from, to, runs);
    from = to;
  };
  FBuffer.ForEachPiece([&](const TStringBuffer::TPieceRun &piece) {
    const auto lineAfter = [&](int32_t at) {
      return piece.Bytes ? piece.Bytes[at] == '\n' : piece.Wide[at] == u'\n';
    };
    // The text's end ends its last line.
    int32_t lastBreak = piece.To;
    if (piece.To < length)
      while (lastBreak > std::max(from, piece.From) && !lineAfter(lastBreak - 1)) --lastBreak;
    if (lastBreak <= std::max(from, piece.From))
      return;  // the line goes on into the next piece
    if (from < piece.From) {
      int32_t firstBreak = piece.From;
      while (firstBreak < piece.To && !lineAfter(firstBreak)) ++firstBreak;
      layOutGathered(std::min(firstBreak + 1, piece.To));
    }
    if (lastBreak > from) {
      lines += piece.Bytes ? LayOutSpan(piece.Bytes, from, lastBreak, runs)
                           : LayOutSpan(piece.Wide, from, lastBreak, runs);
      from = lastBreak;
    }
  });
  if (from < length)
    layOutGathered(length);
  // The last run may have gathered short spans in room for a whole block.
  if (!runs.empty())
    TrimSpareRoom(runs.back());
  FStrings = std::make_unique<TLineList>(std::move(runs));
  InvalidateLineIndex(0);
  if (FChangedEnd > 0)
    FChangedEnd += lines;
  FChangedEnd = std::max(FChangedEnd, lines);
  return lines;
}

// The rows of the lines in [from, to), where text[position] reads the unit
// at position, appended to `runs`; returns the line breaks. `to` is just
// after a line feed, or the text's end. A long span is laid out by several
// threads, a run each. A short one goes on in the last run while that run
// has room for a row per line: a text of many pieces (a log with a Japanese
// word on every tenth line) is laid out a piece at a time, and the list
// takes every run as a block of its own, while a block of a few rows costs
// more in its vector and its allocation than its rows do. Its rows are laid
// out where they stay, never gathered from runs of their own afterwards:
// the rows would be held twice meanwhile.
template <typename Unit>
int32_t TNotePadString::LayOutSpan(const Unit *text, int32_t from, int32_t to,
                                   std::vector<TRowRun> &runs) {
  const TLineData last = RowData(0);
  if (to - from < SharedLayoutFrom) {
    const auto rows = static_cast<size_t>(CountOfLineFeeds(text + from, to - from)) + 1;
    const bool roomInLast = !runs.empty() && runs.back().size() < size_t(TLineList::MaxBlockRows) &&
                            runs.back().capacity() - runs.back().size() >= rows;
    if (!roomInLast) {
      if (!runs.empty())
        TrimSpareRoom(runs.back());
      runs.emplace_back().reserve(std::max(rows, size_t(TLineList::MaxBlockRows)));
    }
    return LayOutLines(text, from, to, &last, INT32_MAX, runs.back());
  }
  if (!runs.empty())
    TrimSpareRoom(runs.back());
  const int pieces = WorkerThreadCount();
  // Piece k is [bounds[k], bounds[k + 1]).
  std::vector<qsizetype> bounds = LinePieceStarts(text + from, to - from, pieces);
  for (qsizetype &bound : bounds) bound += from;
  bounds.push_back(to);
  const size_t count = bounds.size() - 1;
  // Once every unit of the text is measured, a line too short to reach the
  // margin at the widest advance is known to fit without adding up its units.
  int32_t widest = INT32_MAX;
  if (count > 1 && WrapLimit() > 0)
    widest = WidestMeasuredAdvance<Unit>(MeasureUnitsOf(text, bounds));
  const size_t first = runs.size();
  runs.resize(first + count);
  std::vector<int32_t> breaks(count);
  RunPieces(count, [&](size_t k) {
    const auto pieceFrom = static_cast<int32_t>(bounds[k]);
    const auto pieceTo = static_cast<int32_t>(bounds[k + 1]);
    TRowRun &rows = runs[first + k];
    // Room for a row per line: grown by doubling, the rows of a large text
    // would be copied over and over.
    rows.reserve(static_cast<size_t>(CountOfLineFeeds(text + pieceFrom, pieceTo - pieceFrom)) + 1);
    breaks[k] = LayOutLines(text, pieceFrom, pieceTo, &last, widest, rows);
    // Wrapped lines may have grown the room far past the rows: the records
    // stay where they are for as long as the text is open.
    TrimSpareRoom(rows);
  });
  int32_t lines = 0;
  for (const int32_t n : breaks) lines += n;
  return lines;
}

// Appends the rows of the lines in [from, to) of the text: `to` is just after
// a line feed, or the text's end, whose line takes over `*last`'s state
// (with no `last`, only the lines ended by a line feed are laid out).
// Returns the number of line breaks. Reads the width cache only when every
// code unit there was measured before, so that it may run on any thread.
template <typename Unit>
int32_t TNotePadString::LayOutLines(const Unit *text, int32_t from, int32_t to,
                                    const TLineData *last, int32_t widest, TRowRun &rows) const {
  const int64_t limit = WrapLimit();
  const auto add = [&](TLineData line, int32_t start, int32_t end) {
    line.Start = start;
    const int32_t length = end - start;
    int64_t w = 0;
    int32_t a = 0;
    if (limit <= 0 || int64_t(length) * widest <= limit ||
        FittingUnits(text + start, length, limit, w, a) == length)
      rows.push_back(line);
    else
      WrapLineIn(text, line, length, rows);
  };
  TLineData line;
  line.LineEnd = leLF;
  int32_t breaks = 0;
  int32_t rowStart = from;
  for (int32_t at; (at = static_cast<int32_t>(Find(text, rowStart, to, u'\n'))) < to;
       rowStart = at + 1, ++breaks)
    add(line, rowStart, at);
  if (last != nullptr && to == TextLength())
    add(*last, rowStart, to);
  return breaks;
}

// A tab advances to its stop, or to the stop after when that would leave
// less than a unit (see Advance).
template <typename Unit>
int32_t TNotePadString::WidestMeasuredAdvance(TUnitsHeld held) const {
  const uint16_t *cache = FontMetricsDetail::WidthCache;
  const int32_t widestTab = (FTabCount + 1) * UnitWidth();
  if (!held.AboveAscii && !held.Control) {
    const int32_t widestPrintable = *std::max_element(cache + 0x20, cache + 0x7F);
    return held.Tab ? std::max(widestPrintable, widestTab) : widestPrintable;
  }
  constexpr size_t Units = size_t(1) << (8 * sizeof(Unit));
  return std::max<int32_t>(*std::max_element(cache, cache + Units), widestTab);
}

// Layout threads only read the width cache: the code units of the text it
// lacks are found by threads, a piece each (piece k is [bounds[k],
// bounds[k + 1])), and measured here beforehand.
template <typename Unit>
TUnitsHeld TNotePadString::MeasureUnitsOf(const Unit *text, const std::vector<qsizetype> &bounds) {
  MeasureAscii();
  const size_t pieces = bounds.size() - 1;
  std::vector<std::vector<char16_t>> found(pieces);
  std::vector<TUnitsHeld> heldIn(pieces);
  RunPieces(found.size(), [&](size_t k) {
    found[k] = UnmeasuredUnits(text + bounds[k], bounds[k + 1] - bounds[k], heldIn[k]);
  });
  TUnitsHeld held;
  for (size_t k = 0; k < pieces; ++k) {
    held |= heldIn[k];
    for (const char16_t c : found[k]) CharWidth(c);
  }
  return held;
}

// Replaces `removed` code units at position by `inserted`, then restores the
// selection, line-end style and bookmarks that the step recorded.
void TNotePadString::ApplyStep(const TUndoData &step, bool undo) {
  const QString &removed = undo ? step.Added : step.Deleted;
  const QString &inserted = undo ? step.Deleted : step.Added;
  SetSelStart(step.Position);
  SetSelEnd(step.Position + static_cast<int32_t>(removed.size()));
  DeleteSelection(false);
  InsertText(inserted, false);
  if (undo)
    FUndoList.Undo();
  else
    FUndoList.Redo();
  SetSelStart(undo ? step.SelStartBefore : step.SelStartAfter);
  SetSelEnd(undo ? step.SelEndBefore : step.SelEndAfter);
  FLineEnds = undo ? step.LineEndBefore : step.LineEndAfter;
  RedrawCurrent();
  FMarks = undo ? step.MarksBefore : step.MarksAfter;
  WrapChanged();
}

void TNotePadString::Undo() {
  if (!CanUndo())
    return;
  BeginUpdate();
  ApplyStep(FUndoList.GetLastUndo(), true);
  EndUpdate();
}

void TNotePadString::Redo() {
  if (!CanRedo())
    return;
  BeginUpdate();
  ApplyStep(FUndoList.GetLastRedo(), false);
  EndUpdate();
}

void TNotePadString::RollBackTo(int undoCount) {
  if (UndoCount() <= undoCount)
    return;
  BeginUpdate();
  while (UndoCount() > undoCount)
    ApplyStep(FUndoList.GetLastUndo(), true);
  FUndoList.ClearRedo();
  EndUpdate();
}

void TNotePadString::ClearAll() {
  BeginUpdate();
  ClearText();
  ReportSpan(0, WholeText, 0);
  ClearUndo();
  FModified = false;
  EndUpdate();
}

void TNotePadString::SetWrapByte(int32_t value) {
  BeginUpdate();
  FChangedStart = 0;
  FChangedEnd = Count() - 1;
  FWrapByte = std::clamp(value, 20, 4000);
  FNeedWrapAll = true;
  FRowsLaidOut = false;
  EndUpdate();
}

void TNotePadString::SetTabCount(int32_t value) {
  if (value != 2 && value != 4 && value != 6)
    value = 8;
  if (value == FTabCount)
    return;
  BeginUpdate();
  FChangedStart = 0;
  FChangedEnd = Count() - 1;
  FTabCount = value;
  FNeedWrapAll = true;
  FRowsLaidOut = false;
  EndUpdate();
}

// Moves v back to the start of its logical line; an offset at the very end of
// the text goes back to the start of the last non-empty logical line.
int32_t TNotePadString::LineStartOf(int32_t v) const {
  const int32_t length = TextLength();
  while (v > 0 && !(v < length && FBuffer.Get(v - 1) == u'\n')) --v;
  return v;
}

void TNotePadString::AddMark(int32_t Value) {
  const int32_t v = LineStartOf(std::clamp(Value, 0, TextLength()));
  const auto at = std::lower_bound(FMarks.begin(), FMarks.end(), v);
  if (at != FMarks.end() && *at == v)
    return;
  FMarks.insert(at, v);
}

void TNotePadString::DeleteMark(int32_t Value) {
  if (Value < 0 || Value >= MarkCount())
    return;
  RemoveMarks(Value, 1);
}

int32_t TNotePadString::GetMarks(int32_t Index) const {
  if (Index < 0 || Index >= MarkCount())
    return -1;
  return FMarks[static_cast<size_t>(Index)];
}

void TNotePadString::RemoveMarks(int32_t index, int32_t count) {
  const auto first = FMarks.begin() + std::clamp(index, 0, MarkCount());
  const auto last = FMarks.begin() + std::clamp(index + count, 0, MarkCount());
  FMarks.erase(first, last);
}

// Only bookmarks at or after the insertion can stop being line starts.
void TNotePadString::MarksInserted(int32_t at, int32_t count) {
  for (int32_t &mark : FMarks)
    if (mark >= at)
      mark = LineStartOf(mark + count);
}

// No cut holds a line feed, so a bookmark (a line start) lies before a cut,
// at its start, or behind it; only one at the very end of the text moves
// back to a line start, as after a deletion.
void TNotePadString::MarksCut(const std::vector<TRowEdit> &cuts) {
  AInteger marks;
  marks.reserve(FMarks.size());
  auto cut = cuts.begin();
  int32_t removed = 0;
  for (int32_t mark : FMarks) {
    for (; cut != cuts.end() && cut->Position < mark; ++cut) removed += cut->Count;
    mark -= removed;
    if (mark >= TextLength())
      mark = LineStartOf(mark);
    if (!marks.empty() && marks.back() == mark)
      continue;
    marks.push_back(mark);
  }
  FMarks = std::move(marks);
}

// No piece holds a line feed, so a bookmark at a piece's offset stays the
// start of its line, and one behind it moves with the text.
void TNotePadString::MarksPut(const std::vector<TRowEdit> &puts) {
  auto put = puts.begin();
  int32_t added = 0;
  for (int32_t &mark : FMarks) {
    for (; put != puts.end() && put->Position < mark; ++put) added += put->Count;
    mark += added;
  }
}

void TNotePadString::MarksDeleted(int32_t at, int32_t count) {
  if (count == 0)
    return;
  AInteger marks;
  marks.reserve(FMarks.size());
  for (int32_t mark : FMarks) {
    if (mark > at + count)
      mark -= count;
    else if (mark >= at)
      mark = LineStartOf(at);
    if (!marks.empty() && marks.back() == mark)
      continue;
    marks.push_back(mark);
  }
  FMarks = std::move(marks);
}
