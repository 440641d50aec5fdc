#pragma once

#include "editor/text/NotePadClasses.h"
#include "editor/text/StringBuffer.h"
#include "editor/text/UndoList.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A place in the text: the offset, and the row and column it is shown at.
// The end of a wrapped row and the start of the next are the same offset.
struct TCaretPosition {
  int32_t Position = 0;
  int32_t X = 0;
  int32_t Y = 0;
};

struct TNativePoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TNativePoint &) const = default;
};

TNativePoint NativePoint(int32_t X, int32_t Y);
void CopyPoint(TCaretPosition &dest, const TCaretPosition &source);

// A text handed out of the store with the rows it was laid out in: loaded
// again under the same wrap width, tab width and measuring, it is not laid
// out anew.
struct THeldText {
  THeldText() = default;
  explicit THeldText(QString text) : Text(std::move(text)) {}
  explicit THeldText(TStringBuffer::THanded handed)
      : Text(std::move(handed.Wide)), Narrow(std::move(handed.Narrow)) {}
  // A text to load given as Latin-1 units, one byte each, held as they are.
  static THeldText Narrowed(QByteArray units) {
    THeldText held;
    held.Narrow = std::move(units);
    return held;
  }
  // The same with wide windows standing for some of the units (see
  // TStringBuffer::AdoptNarrow): no CR LF lies across the edge of one.
  static THeldText Narrowed(QByteArray units, std::vector<TStringBuffer::TWideWindow> &&windows) {
    THeldText held = Narrowed(std::move(units));
    held.Windows = std::move(windows);
    return held;
  }
  // The same with one window for the units from windowFrom to windowTo.
  static THeldText Narrowed(QByteArray units, const QString &window, int32_t windowFrom, int32_t windowTo) {
    std::vector<TStringBuffer::TWideWindow> windows(1);
    windows[0] = {windowFrom, windowTo, window.toStdU16String()};
    return Narrowed(std::move(units), std::move(windows));
  }
  // LF line ends.
  QString Text;
  // Not null for a narrow text (Text is then null): Latin-1 units, one a
  // byte, as a narrow store hands its text out.
  QByteArray Narrow;
  // Not empty when parts of a narrow text are wide (see Narrowed).
  std::vector<TStringBuffer::TWideWindow> Windows;
  // Null when the rows were not final or the text is new.
  std::unique_ptr<TLineList> Rows;
  int32_t WrapByte = 0;
  int32_t TabCount = 0;
  uint64_t Metrics = 0;
  // The length of the text the rows were laid out for: the last row ends there.
  int32_t RowsTextLength = 0;
  bool isNull() const { return Text.isNull() && Narrow.isNull(); }
  // The text as UTF-16 units; a narrow one widened (without its windows).
  QString Wide() const { return Narrow.isNull() ? Text : QString::fromLatin1(Narrow); }
};

class TNotePadString;

// What a text holds beside printable ASCII and line feeds: this sets how far
// its widest unit may advance.
struct TUnitsHeld {
  bool AboveAscii = false;
  bool Tab = false;
  bool Control = false;  // another ASCII control unit, drawn as its name

  TUnitsHeld &operator|=(const TUnitsHeld &other) {
    AboveAscii = AboveAscii || other.AboveAscii;
    Tab = Tab || other.Tab;
    Control = Control || other.Control;
    return *this;
  }
};

using TNotePadStringEvent = std::function<void(TNotePadString *Sender)>;

// The model behind the editing control: the text (LF line ends only), its
// rows with soft wrap, selection and caret, bookmarks, undo history and the
// document's line-end style. Every edit is one undo step inside its own
// update bracket; the events tell the control what changed.
class TNotePadString {
 public:
  TNotePadString();
  ~TNotePadString();
  TNotePadString(const TNotePadString &) = delete;
  TNotePadString &operator=(const TNotePadString &) = delete;

  // Whole text
  QString Text() const { return FBuffer.GetString(); }
  void SetText(const QString &value);
  // As SetText, without an undo step, taking over the text's storage: a
  // document loaded whole is neither copied nor held twice.
  void LoadText(QString &&value);
  // A text of this many code units and more is laid out by several threads
  // as it is loaded.
  static constexpr int32_t SharedLayoutFrom = 1 << 20;
  // As LoadText, handing back the text held before (LF line ends) in its own
  // storage, without a copy, with its rows. When `breaks` is given, the new
  // text's line breaks count as that style.
  THeldText ExchangeText(THeldText &&value, std::optional<TLineEnds> breaks);
  // Counts every change of the text, loading included; never goes back, so
  // an equal count means the very same text.
  uint64_t EditCount() const { return FEditCount; }
  QString TextIf() const;
  int32_t TextLength() const { return FBuffer.StringLength(); }
  void ClearAll();
  QString GetTextCR() const;
  QString GetTextLF() const;
  QString GetTextCRLF() const;
  // The same of a frozen copy of the text, on any thread.
  static QString GetTextCRLF(const TStringBuffer::TFrozen &frozen);
  QString GetReturnedString();
  const TStringBuffer &InternalSB() const { return FBuffer; }

  // Rows
  int32_t Count() const { return FStrings->Count(); }
  // How many blocks hold the rows: an edit that adds one moves the list of them.
  int32_t RowBlockCount() const { return FStrings->BlockCount(); }
  // Row Index's record as it reads now, its pending start shift applied; an
  // index outside the rows reads the nearest row. It writes nothing, so it
  // copies no block a worker's parse shares.
  TLineData RowAt(int32_t Index) const;
  void SetItems(int32_t Index, const TLineData &data);
  // The highlighter's state at the end of row Index, as a key (see TRowState).
  void SetStateKey(int32_t Index, uint32_t key);
  // The code units of row Index, its line feed not counted.
  int32_t RowLength(int32_t Index) const;
  // The rows from the first row of the block that holds `from` to the end,
  // as they are now, in a list that shares the store's blocks (copied only
  // when either side writes into one): made in a time that grows with the
  // blocks, not the rows. Their starts from row ShiftFrom on (the store's
  // numbering) still lack ShiftDelta.
  struct TSharedRows {
    std::unique_ptr<TLineList> Rows;
    // The store's row that is row 0 of Rows.
    int32_t First = 0;
    int32_t ShiftFrom = INT32_MAX;
    int32_t ShiftDelta = 0;
  };
  TSharedRows ShareRows(int32_t from) const;
  // The row's code units and its line feed.
  int32_t GetLineLength(int32_t Value) const;
  QString GetLineString(int32_t X, int32_t Y, int32_t &XX);
  QString GetIndentString(int32_t X, int32_t Y);
  TNativePoint LinesPosToWrapPos(int32_t X, int32_t Y);
  // The logical line (from 0) that a row belongs to, from a cached index of
  // every 1024th row, so that it costs the same anywhere in a long text.
  int32_t LogicalLineOfRow(int32_t row);
  // Extends the index LogicalLineOfRow reads by at most `rows` rows, so that
  // idle turns can build it ahead of a jump to the text's far end; true once
  // it covers every row.
  bool ExtendLineIndex(int32_t rows);
  // The first row of a logical line, -1 when the text has fewer lines.
  int32_t FirstRowOfLine(int32_t line);
  // The first row whose end reaches the offset.
  int32_t RowOfPosition(int32_t position) const {
    return FindRowForward(0, std::clamp(position, 0, TextLength()));
  }

  // Columns and pixels
  int32_t GetCaretX(int32_t X, int32_t Y);
  int32_t FromCaretX(int32_t X, int32_t Y, bool &over);
  TNativePoint GetSelectedArea(int32_t Y);

  // Selection
  int32_t SelStart() const { return FStart.Position; }
  void SetSelStart(int32_t value) { MoveCaret(FStart, FEnd, value); }
  int32_t SelEnd() const { return FEnd.Position; }
  void SetSelEnd(int32_t value) { MoveCaret(FEnd, FStart, value); }
  TNativePoint SelStartPos() const { return NativePoint(FStart.X, FStart.Y); }
  void SetSelStartPos(const TNativePoint &value) { SetCaretByRow(FStart, value, true); }
  TNativePoint SelEndPos() const { return NativePoint(FEnd.X, FEnd.Y); }
  void SetSelEndPos(const TNativePoint &value) { SetCaretByRow(FEnd, value, true); }
  int32_t SelLength() const;
  QString SelText();
  void SetSelText(const QString &value);
  QString SelTextIf();
  bool BoxMode() const { return FBoxMode; }
  void SetBoxMode(bool value) { FBoxMode = value; }
  void SelEndToSelStart() { FEnd = FStart; }
  void RedrawCurrent();

  // Edits, each one undo step
  void SetSelTextBox(const QString &Value);
  void ReplaseWithoutSelect(const QString &Value, int32_t AStart, int32_t ALength);
  // True when the position falls between the two halves of a surrogate
  // pair: one character, which no key or caret move may split.
  bool SplitsPair(int32_t position) const;
  // A position between a pair's halves moved to the pair's end when
  // `forward`, else to its start; any other position as it is.
  int32_t CharacterBoundary(int32_t position, bool forward) const;
  void InputBackKey();
  void InputDelKey();
  bool DoTabIndent(bool unindent);
  void DragMove(const TNativePoint &dstpos);
  // Puts `replacement` in place of the `length` code units at each of
  // `starts`, in that order, as that many edits of one undo step each would,
  // while the text and its rows change once. The starts are positions before
  // any of the replacements, none overlapping another, all ascending or all
  // descending; neither the replaced units nor the replacement hold a line
  // feed or a carriage return (a single edit makes a CR a line break). Stops before the first match that a row's wrap cuts or that ends
  // the text, and returns how many were replaced; the caret ends after the
  // last replacement.
  int32_t ReplaceEach(const std::vector<int32_t> &starts, int32_t length,
                      const QString &replacement);

  // History
  bool CanUndo() const { return FUndoList.CanUndo(); }
  bool CanRedo() const { return FUndoList.CanRedo(); }
  void Undo();
  void Redo();
  void ClearUndo() { FUndoList.Clear(); }
  int UndoCount() const { return FUndoList.UndoCount(); }
  // Takes back every step after the first undoCount ones and forgets them:
  // no redo brings them back.
  void RollBackTo(int undoCount);
  bool Modified() const { return FModified; }
  void ClearModified() { FModified = false; }

  // Bookmarks: offsets of logical-line starts, ascending.
  int32_t MarkCount() const { return static_cast<int32_t>(FMarks.size()); }
  void AddMark(int32_t Value);
  void DeleteMark(int32_t Value);
  int32_t GetMarks(int32_t Index) const;
  int32_t Marks(int32_t Index) const { return GetMarks(Index); }

  // Layout
  int32_t WrapByte() const { return FWrapByte; }
  void SetWrapByte(int32_t value);
  int32_t TabCount() const { return FTabCount; }
  void SetTabCount(int32_t value);
  // With wrap off, a long line is held in rows only so that none is wider
  // than the widest row allowed, and where they end means nothing to the
  // reader. An edit then cuts its line's rows anew only a bounded way past
  // it: the rows beyond stay as they were, with a shorter row where the two
  // meet. Otherwise every row is cut as a whole wrap would cut it, which in
  // a line of evenly spaced breaks can mean every row to the line's end.
  void SetRowsOnlyBoundWidth(bool value) { FRowsOnlyBoundWidth = value; }
  bool RowsOnlyBoundWidth() const { return FRowsOnlyBoundWidth; }
  static constexpr int32_t BoundedRecutReach = 1 << 17;
  // Whether the rows are laid out as wrapping the whole text at `wrapByte`
  // under the current measuring would lay them out, so that such a wrap can
  // be left out.
  bool LaidOutFor(int32_t wrapByte) const;

  // Update bracket
  void BeginUpdate();
  void EndUpdate();
  int32_t ChangedStart() const { return FChangedStart; }
  int32_t ChangedEnd() const { return FChangedEnd; }
  int32_t CountBeforeChanged() const { return FCountBeforeChanged; }
  bool ParseDone() const { return FParseDone; }
  TLineEnds LineEnds() const { return FLineEnds; }

  TNotePadStringEvent OnChanged;
  TNotePadStringEvent OnChanging;
  TNotePadStringEvent OnModified;
  TNotePadStringEvent OnEdited;
  TNotePadStringEvent OnSelectionChanged;
  TNotePadStringEvent OnNeedParse;
  // Each change of the text as the span it replaced, so that a place kept
  // outside the store can move with the text: `removed` code units at
  // `position` gave way to `inserted` ones. A text replaced or cleared as a
  // whole reports WholeText removed at 0. A text exchanged for another
  // (ExchangeText: a load, a tab switch) reports nothing: the text that
  // leaves lives on with whoever took it, and places kept in it stay valid
  // there; the one that comes in is another text.
  std::function<void(int32_t position, int32_t removed, int32_t inserted)> OnSpanChanged;
  static constexpr int32_t WholeText = INT32_MAX;

 private:
  int32_t BoxColumn(int32_t X, int32_t Y, bool forward, bool &over);
  // Update bracket and events
  void DoChanging();
  void DoChanged();
  void WrapAllIfNeeded();
  void Fire(const TNotePadStringEvent &event) {
    if (event)
      event(this);
  }
  void MarkEdited();
  void WidenChanged(int32_t row);
  THeldText TakeText();
  bool FitsLayout(const THeldText &held, int32_t length) const;

  // Primitive changes
  void ClearText();
  void DeleteSelection(bool box);
  void DeleteLine();
  void InsertText(const QString &text, bool box);
  void InsertLine(const QString &text);
  int32_t BuildRowsOfLoadedText(int32_t length);
  int32_t AdoptWindowed(THeldText &value, TLineEnds &lineEnds);
  // The units of a wide store are char16_t, of a narrow one uint8_t.
  template <typename Unit>
  int32_t LayOutSpan(const Unit *text, int32_t from, int32_t to, std::vector<TRowRun> &runs);
  // Measures the units of the text not measured yet, and says what it holds.
  template <typename Unit>
  static TUnitsHeld MeasureUnitsOf(const Unit *text, const std::vector<qsizetype> &bounds);
  // No unit of the text advances further than widest pixels.
  template <typename Unit>
  int32_t LayOutLines(const Unit *text, int32_t from, int32_t to, const TLineData *last,
                      int32_t widest, TRowRun &rows) const;
  // The farthest a measured unit of this type or a tab advances; in a text
  // of printable ASCII and line feeds, the farthest such a unit advances
  // (or a tab, if it holds any).
  template <typename Unit>
  int32_t WidestMeasuredAdvance(TUnitsHeld held) const;
  void InsertBox(const QString &text);

  // Box edits change many rows, each within itself: code units cut out of a
  // row or a piece put into it at one offset. They are applied together, so
  // that the text behind them moves once and not once per row.
  struct TRowEdit {
    int32_t Row = 0;
    int32_t Position = 0;  // offset before any of the edits
    int32_t Column = 0;
    int32_t Count = 0;  // code units cut out or put in
    QStringView Piece;  // what is put in
  };
  void DeleteBox();
  void CutRows(const std::vector<TRowEdit> &cuts);
  void PutIntoRows(const std::vector<TRowEdit> &puts);
  void ReplaceSpan(int32_t start, int32_t length, const QString &text);
  // The row that holds the code unit at start. `fromRow` is a row at or
  // before start's, moved to start's.
  int32_t RowHolding(int32_t start, int32_t &fromRow) const;
  std::vector<TRowEdit> RowsOfMatches(const std::vector<int32_t> &starts, int32_t length,
                                      bool descending) const;
  int32_t ResizeReplacedRows(const std::vector<TRowEdit> &edits, int32_t length);
  void KeepWholeLineRows(const std::vector<TRowEdit> &edits);
  void RecordEach(const std::vector<int32_t> &positions, const std::vector<QString> &removed,
                  int32_t length, const QString &replacement, bool descending);
  void ResizeRows(const std::vector<TRowEdit> &edits, int32_t sign);
  void MarksCut(const std::vector<TRowEdit> &cuts);
  void MarksPut(const std::vector<TRowEdit> &puts);
  TUndoData NewStep() const;
  QString TailFrom(int32_t position) const;
  void RecordStep(TUndoData &step);
  void ReplaceSelection(TUndoData &step, const QString &text);
  void ReplaceTail(TUndoData &step, const QString &text, bool boxDelete, bool boxInsert);
  void ApplyStep(const TUndoData &step, bool undo);
  void RemoveCodeUnit(int32_t caretBefore, int32_t caretAfter);

  // Bookmarks
  int32_t LineStartOf(int32_t v) const;
  void RemoveMarks(int32_t index, int32_t count);
  void MarksInserted(int32_t at, int32_t count);
  void MarksDeleted(int32_t at, int32_t count);
  void ReportSpan(int32_t at, int32_t removed, int32_t inserted) {
    if (OnSpanChanged)
      OnSpanChanged(at, removed, inserted);
  }

  // Positions
  void MoveCaret(TCaretPosition &caret, const TCaretPosition &other, int32_t value);
  void SetCaretByRow(TCaretPosition &caret, const TNativePoint &value, bool notify);
  void PlaceCaret(TCaretPosition &caret, int32_t position);
  int32_t FindRowForward(int32_t fromRow, int32_t position) const;
  int32_t FindRowBackward(int32_t toRow, int32_t position) const;
  const TCaretPosition &UpperEnd() const;
  const TCaretPosition &LowerEnd() const;
  int32_t UpperRowStart() const;

  // Rows. Starts of rows after an edit are shifted lazily: rows from
  // FShiftFrom on still lack FShiftDelta, which the writes of a start below
  // apply first.
  void PutRow(int32_t index, const TLineData &data);
  void SetRowStart(int32_t index, int32_t start);
  // Reads go through the const list: a write would copy a block a worker's
  // parse shares. The start read lacks the pending shift.
  const TLineList &RowList() const { return *FStrings; }
  TLineData RowData(int32_t index) const { return RowList().Row(index); }
  int32_t RowStart(int32_t index) const;
  // Where a row starts and where the row after it starts (the text's end
  // after the last row); a hard line end's LF lies just before Next.
  struct TRowBounds {
    int32_t Start = 0;
    int32_t Next = 0;
    TLineEnd LineEnd = leNone;
    int32_t Length() const { return Next - Start - (LineEnd == leLF ? 1 : 0); }
    int32_t End() const { return Start + Length(); }
  };
  TRowBounds Bounds(int32_t index) const;
  void FlushStarts(int32_t upTo);
  void ShiftStartsAfter(int32_t row, int32_t delta);
  void InsertRows(int32_t index, const TLineData *data, int32_t count);
  void InsertRows(int32_t index, TRowRun &&rows);
  void RemoveRows(int32_t index, int32_t count);
  // Logical line index: FLineCheckpoints[k] counts the logical lines ended
  // before row k * LineIndexStep; a change at a row drops the checkpoints after it.
  static constexpr int32_t LineIndexStep = 1024;
  void InvalidateLineIndex(int32_t fromRow);
  int32_t LineCheckpoint(int32_t k);

  // Row layout and soft wrap
  int32_t Advance(char16_t c, int32_t w) const;
  int64_t WrapLimit() const;
  template <typename Unit>
  int32_t FittingUnits(const Unit *text, int32_t n, int64_t limit, int64_t &w, int32_t &a) const;
  bool FindRowEnd(int32_t s, int32_t n, int32_t &b) const;
  template <typename Unit>
  bool FindRowEndIn(const Unit *text, int32_t s, int32_t n, int32_t &b) const;
  template <typename Unit>
  bool CutRow(const Unit *text, int32_t s, int32_t n, int32_t k, int64_t w, int32_t a,
              int32_t &b) const;
  void WrapChanged();
  int32_t FirstRowKept(int32_t i, int32_t ownLength, int32_t merged, int32_t restStart);
  int32_t CutRowOnItsOwn(int32_t i);
  void WrapSegment(int32_t first, int32_t last);
  // Cuts the logical line of `length` code units from line.Start into rows.
  void WrapLine(TLineData line, int32_t length, std::vector<TLineData> &rows) const;
  // As WrapLine, reading the text in place: text[position] is the unit at
  // position.
  template <typename Unit>
  void WrapLineIn(const Unit *text, TLineData line, int32_t length, TRowRun &rows) const;
  void WrapAll();
  bool WrapAllChangesRows() const;
  void PlaceEndsFromPositions();
  void FinishWrap();

  QString SelectedRange(int32_t from, int32_t to) const;

  TStringBuffer FBuffer;
  TCaretPosition FStart;
  TCaretPosition FEnd;
  int32_t FChangedStart = 0;
  int32_t FChangedEnd = 0;
  int32_t FCountBeforeChanged = 0;
  std::unique_ptr<TLineList> FStrings;
  TUndoList FUndoList;
  int32_t FWrapByte = 4000;
  int32_t FTabCount = 8;
  bool FBoxMode = false;
  bool FModified = false;
  uint64_t FEditCount = 0;
  int32_t FUpdateCount = 0;
  bool FNeedWrapAll = false;
  // The rows came laid out with the text, under the measuring FRowsMetrics:
  // the pending whole re-wrap finds them as they are, unless the measuring
  // changed meanwhile.
  bool FRowsLaidOut = false;
  uint64_t FRowsMetrics = 0;
  // The measuring of the last whole wrap; none before the first.
  std::optional<uint64_t> FWrapMetrics;
  bool FParseDone = false;
  bool FRowsOnlyBoundWidth = false;
  AInteger FMarks;
  TLineEnds FLineEnds = lsCRLF;
  int32_t FShiftFrom = INT32_MAX;
  int32_t FShiftDelta = 0;
  std::vector<int32_t> FLineCheckpoints{0};
};

// CR LF and lone CR become LF. `lineEnds` receives the style of the last
// break met and is left alone when there is none.
QString ConvertToLF(const QString &text, TLineEnds &lineEnds);
QString LineEndText(TLineEnds lineEnds);
