#include "editor/view/NotePadView.h"

#include "editor/view/CaretBoundary.h"
#include "editor/view/DragDropClasses.h"
#include "editor/view/EditorClipboard.h"
#include "editor/view/EditorScrollBar.h"
#include "editor/view/FontMetrics.h"
#include "editor/highlight/FrozenParse.h"
#include "editor/highlight/LineParser.h"
#include "editor/view/NotePadIMouse.h"
#include "editor/view/PasteQueue.h"
#include "editor/text/NotePadSearch.h"
#include "editor/highlight/TokenBuffers.h"
#include "platform/BehindWork.h"
#include "platform/FreeMemory.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QClipboard>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {

// Texts of this many units and more hand the memory their load freed back
// once parsed.
constexpr int LargeTextUnits = 1024 * 1024;

bool GlobalsInitialised = false;

void InitNotePadGlobals() {
  if (GlobalsInitialised)
    return;
  GlobalsInitialised = true;
  InitFontMetrics();
  InitTokenBuffers();
  CreateSharedSearch();
  RegisterBoxFormats();
}

int DecimalDigits(int value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// The margins the view keeps around the caret, in units: `before` ahead of
// it, `after` past it.
struct TScrollMargins {
  int Before;
  int After;
};

// The first shown unit (row, or pixel of a row) that shows the range
// [from, to) wholly: with the caret's margins where they fit, else without
// them; a range larger than the view shows its start, after the margin.
// `first` stays where it already shows the range; `span` is the number of
// whole units shown.
int FirstShowingRange(int first, int from, int to, int unit, int span, TScrollMargins margins) {
  const int shown = span * unit;
  const int before = margins.Before * unit;
  const int after = margins.After * unit;
  int low = from - before;
  int high = from - before;
  if (to - from + before + after <= shown) {
    low = to + after - shown;
    high = from - before;
  } else if (to - from <= shown) {
    low = to - shown;
    high = from;
  }
  if (first >= low && first <= high)
    return first;
  const int moved = std::clamp(first, low, high);
  // Whole units only; rounding down never hides the range's start.
  return std::max(moved / unit * unit, 0);
}

}  // namespace

TNotePad::TNotePad(QWidget *parent) : QAbstractScrollArea(parent) {
  InitNotePadGlobals();
  FNotePadString = std::make_unique<TNotePadString>();
  FStr = FNotePadString.get();
  FCurrentMode = &NotePadMode(hmDefault);
  FOptions = DefaultNotePadOptions();
  FFont = FOptions.Font;
  FAlphaBlend = FOptions.AlphaBlend;
  FBackgroundDirty = true;

  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setMouseTracking(true);
  setAcceptDrops(true);
  setVerticalScrollBar(new TEditorScrollBar(Qt::Vertical));
  setHorizontalScrollBar(new TEditorScrollBar(Qt::Horizontal));
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { ScrollBarAction(Qt::Vertical, action); });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { ScrollBarAction(Qt::Horizontal, action); });
  FCaretBlinkTimer.setParent(this);
  FCaretBlinkTimer.setObjectName(QStringLiteral("CaretBlinkTimer"));
  connect(&FCaretBlinkTimer, &QTimer::timeout, this, &TNotePad::CaretBlink);
  FParseTimer.setParent(this);
  FParseTimer.setObjectName(QStringLiteral("ParseTimer"));
  FParseTimer.setSingleShot(true);
  connect(&FParseTimer, &QTimer::timeout, this, &TNotePad::ParseInBackground);
  FHoverTimer.setParent(this);
  FHoverTimer.setObjectName(QStringLiteral("HoverTimer"));
  FHoverTimer.setInterval(400);  // the usual system mouse-hover time
  connect(&FHoverTimer, &QTimer::timeout, this, &TNotePad::MouseHover);
  FPastes = std::make_unique<TPasteQueue>([this](QEvent *event, QWidget *) { ReplayInput(event); });

  // What the first window handle did: hook the store, measure, start empty.
  FStr->OnChanged = [this](TNotePadString *) { StringChanged(); };
  FStr->OnSelectionChanged = [this](TNotePadString *) { StringSelectionChanged(); };
  FStr->OnNeedParse = [this](TNotePadString *) { StringNeedParse(); };
  FStr->SetRowsOnlyBoundWidth(FWordWrap == wwNone);
  UpdateFontMetrics();
  ClearAll();
}

TNotePad::~TNotePad() {
  StopParseWork();
  FStr->OnChanged = nullptr;
  FStr->OnSelectionChanged = nullptr;
  FStr->OnNeedParse = nullptr;
  AttachModifiedEvents(false);
}

void TNotePad::AttachModifiedEvents(bool attach) {
  if (attach) {
    FStr->OnModified = [this](TNotePadString *) { StringModified(); };
    FStr->OnEdited = [this](TNotePadString *) { StringEdited(); };
  } else {
    FStr->OnModified = nullptr;
    FStr->OnEdited = nullptr;
  }
}

// ---- properties

QString TNotePad::Text() const {
  return FStr->Text();
}

void TNotePad::SetText(const QString &value) {
  FStr->SetText(value);
  ResetKeptColumn();
}

QString TNotePad::TextIf() const {
  return FStr->TextIf();
}
int TNotePad::TextLength() const {
  return FStr->TextLength();
}
QString TNotePad::SelectedText() const {
  return FStr->SelText();
}

void TNotePad::SetSelectedText(const QString &value) {
  FStr->SetSelText(value);
  ResetKeptColumn();
}

int TNotePad::ReplaceEach(const std::vector<int32_t> &starts, int length,
                          const QString &replacement) {
  const int replaced = FStr->ReplaceEach(starts, length, replacement);
  ResetKeptColumn();
  return replaced;
}

int TNotePad::SelectionStart() const {
  return FStr->SelStart();
}

void TNotePad::SetSelectionStart(int value) {
  ResetKeptColumn();
  if (value == FStr->SelStart())
    return;
  FStr->BeginUpdate();
  FStr->SetSelStart(CaretBoundary(*FStr, std::min(value, FStr->TextLength()), false));
  FStr->SetSelEnd(FStr->SelStart());
  FStr->RedrawCurrent();
  FStr->EndUpdate();
}

int TNotePad::SelectionLength() const {
  return FStr->SelEnd() - FStr->SelStart();
}

void TNotePad::SetSelectionLength(int value) {
  FStr->SetBoxMode(false);
  ResetKeptColumn();
  FStr->BeginUpdate();
  const int32_t anchor = FStr->SelStart();
  FStr->SetSelEnd(
      SelectionBoundaries(*FStr, anchor, std::clamp(anchor + value, 0, FStr->TextLength())).second);
  FStr->EndUpdate();
}

bool TNotePad::BoxSelectMode() const {
  return FStr->BoxMode();
}

void TNotePad::SetBoxSelectMode(bool value) {
  if (value == FStr->BoxMode())
    return;
  FStr->SetBoxMode(value);
  InvalidateAll();
  DoViewChanged();
}

bool TNotePad::BoxSelected() const {
  return FStr->BoxMode() && FStr->SelStartPos().Y != FStr->SelEndPos().Y;
}

bool TNotePad::SelectedWithoutCRLF() const {
  if (FStr->SelStart() == FStr->SelEnd())
    return false;
  const TNativePoint a = FStr->SelStartPos();
  const TNativePoint b = FStr->SelEndPos();
  if (a.Y == b.Y)
    return true;
  if (FStr->BoxMode())
    return false;
  const int first = std::min(a.Y, b.Y);
  const int last = std::max(a.Y, b.Y);
  for (int y = first; y < last; ++y)
    if (FStr->RowAt(y).LineEnd != leWrap)
      return false;
  return true;
}

int TNotePad::LogicalLineOfRecord(int record) const {
  return FStr->LogicalLineOfRow(record);
}

int TNotePad::CaretLine() const {
  return LogicalLineOfRecord(FStr->SelEndPos().Y);
}

void TNotePad::SetCaretLine(int value) {
  const TNativePoint target = FStr->LinesPosToWrapPos(0, value);
  if (target.Y == FStr->SelEndPos().Y)
    return;
  ResetKeptColumn();
  FStr->BeginUpdate();
  FStr->SetSelStartPos(target);
  FStr->SetSelEndPos(target);
  FStr->EndUpdate();
}

THighlightMode TNotePad::EditMode() const {
  for (int mode = hmDefault; mode <= hmUwsc; ++mode)
    if (&NotePadMode(THighlightMode(mode)) == FCurrentMode)
      return THighlightMode(mode);
  return hmDefault;
}

void TNotePad::SetEditMode(THighlightMode value) {
  TNotePadMode *mode = &NotePadMode(value);
  if (mode == FCurrentMode)
    return;
  FCurrentMode = mode;
  RestartParsing(0);
  InvalidateAll();
}

void TNotePad::SetWordWrap(TWordWrap value) {
  FWordWrap = value;
  ResetKeptColumn();
  UpdateScrollBars();
  InvalidateAll();
}

void TNotePad::SetWordWrapCount(int value) {
  value = std::clamp(value, 20, 4000);
  if (value == FWordWrapCount)
    return;
  ResetKeptColumn();
  FWordWrapCount = value;
  UpdateScrollBars();
  InvalidateAll();
}

void TNotePad::SetModified(bool value) {
  FModified = value;
  if (!value)
    FStr->ClearModified();
}

bool TNotePad::CanUndo() const {
  return FStr->CanUndo();
}
bool TNotePad::CanRedo() const {
  return FStr->CanRedo();
}

void TNotePad::SetSearchText(const QString &value) {
  FSearchText = value;
  InvalidateAll();
  DoViewChanged();
}

void TNotePad::SetSearchIgCase(bool value) {
  FSearchIgCase = value;
  InvalidateAll();
  DoViewChanged();
}

TNotePadOptions TNotePad::Options() const {
  TNotePadOptions options = FOptions;
  options.ShowRuler = FShowRuler == 1;
  options.ShowLeftBar = FShowLeftBar == 1;
  options.TabCount = FStr->TabCount();
  options.Font = FFont;
  options.AlphaBlend = FAlphaBlend;
  return options;
}

void TNotePad::SetOptions(const TNotePadOptions &value) {
  ResetKeptColumn();
  FOptions = value;
  FShowRuler = FOptions.ShowRuler ? 1 : 0;
  FShowLeftBar = FOptions.ShowLeftBar ? 1 : 0;
  FOptions.LineMargin = std::clamp(FOptions.LineMargin, 0, 16);
  // Settings files are edited by hand: sizes that would overflow the
  // arithmetic of the rows and the left bar are brought into range.
  FOptions.LeftBarRightPadding = std::clamp(FOptions.LeftBarRightPadding, 0, 200);
  FOptions.WheelScrollLineCount = std::clamp(FOptions.WheelScrollLineCount, 1, 1000);
  FStr->SetTabCount(FOptions.TabCount);
  FFont = FOptions.Font;
  UpdateFontMetrics();
  UpdateLeftBarWidth();
  UpdateScrollBars();
  if (Focused())
    HideEditCaret();
  FAlphaBlend = FOptions.AlphaBlend & 0xFF;
  FBackgroundDirty = true;
  InvalidateAll();
}

TLineEnds TNotePad::ShownLineEnds() const {
  const std::optional<TLineEnds> document = DocumentLineEnds ? DocumentLineEnds() : std::nullopt;
  return document.value_or(FStr->LineEnds());
}

QString TNotePad::SelTextOut() const {
  QString text = FStr->SelText();
  const TLineEnds ends = ShownLineEnds();
  return ends == lsLF ? text : text.replace(u'\n', LineEndText(ends));
}

TReturnCode TNotePad::ReturnCode() const {
  switch (ShownLineEnds()) {
    case lsCR:
      return rcCR;
    case lsLF:
      return rcLF;
    default:
      return rcCRLF;
  }
}

int TNotePad::MarkCount() const {
  return FStr->MarkCount();
}

QPoint TNotePad::CompletePoint() const {
  // Just below the caret.
  const QRect caret = CaretRectAt(FStr->SelEndPos(), 2);
  return QPoint(caret.left(), caret.top() + caret.height());
}

// ---- methods

void TNotePad::Clear() {
  ResetKeptColumn();
  FStr->SetText(QString());
}

void TNotePad::ClearAll() {
  ResetKeptColumn();
  AttachModifiedEvents(false);
  FStr->ClearAll();
  FModified = false;
  AttachModifiedEvents(true);
}

void TNotePad::ClearUndo() {
  FStr->ClearUndo();
}

void TNotePad::Undo() {
  ResetKeptColumn();
  FStr->Undo();
}

void TNotePad::Redo() {
  ResetKeptColumn();
  FStr->Redo();
}

void TNotePad::Cut() {
  const QString text = SelTextOut();
  if (text.isEmpty())
    return;
  if (!SetClipboardText(text, BoxSelected()))
    return;
  ResetKeptColumn();
  FStr->SetSelText(QString());
}

void TNotePad::Copy() {
  const QString text = SelTextOut();
  if (text.isEmpty())
    return;
  SetClipboardText(text, BoxSelected());
  FStr->BeginUpdate();
  FStr->EndUpdate();
}

void TNotePad::Paste() {
  AfterClipboardRead([this](const TClipboardText &read) {
    if (read.Text.isEmpty())
      return;
    ResetKeptColumn();
    if (read.Box) {
      FStr->SetSelTextBox(read.Text);
    } else {
      FStr->SetSelText(read.Text);
      FStr->BeginUpdate();
      FStr->EndUpdate();
    }
  });
}

bool TNotePad::CanPaste() const { return ClipboardOffersText(); }

void TNotePad::ExchangeWithClipboard() {
  AfterClipboardRead([this](const TClipboardText &read) {
    const int start = std::min(SelectionStart(), SelectionStart() + SelectionLength());
    QGuiApplication::clipboard()->setText(SelectedText());
    SetSelectedText(read.Text);
    SetSelectionStart(start);
    SetSelectionLength(int(read.Text.size()));
  });
}

void TNotePad::AfterClipboardRead(std::function<void(const TClipboardText &)> use) {
  FPastes->Paste([this, use = std::move(use)](const TClipboardText &read) {
    if (!read.Answered) {
      MessageBox(this,
                 QStringLiteral("クリップボードのテキストを受け取れませんでした。\n"
                                "コピー元のプログラムが応答しません。"),
                 QStringLiteral("貼り付け"), MB_OK | MB_ICONWARNING);
      return;
    }
    use(read);
    // The pasted text reaches the screen before the keys held behind it
    // are handled.
    if (FPastes->HoldsAny())
      PaintPendingNow();
  });
}

void TNotePad::ReplayInput(QEvent *event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      keyPressEvent(static_cast<QKeyEvent *>(event));
      break;
    case QEvent::KeyRelease:
      keyReleaseEvent(static_cast<QKeyEvent *>(event));
      break;
    case QEvent::InputMethod:
      inputMethodEvent(static_cast<QInputMethodEvent *>(event));
      break;
    default:
      break;
  }
}

void TNotePad::SelectAll() {
  FStr->SetBoxMode(false);
  ResetKeptColumn();
  FStr->BeginUpdate();
  FStr->SetSelStart(0);
  FStr->SetSelEnd(FStr->TextLength());
  FStr->RedrawCurrent();
  FStr->EndUpdate();
}

void TNotePad::Select(int start, int len) {
  ResetKeptColumn();
  const int length = FStr->TextLength();
  FStr->BeginUpdate();
  const auto [anchor, caret] =
      SelectionBoundaries(*FStr, std::clamp(start, 0, length), std::clamp(start + len, 0, length));
  FStr->SetSelStart(anchor);
  FStr->SetSelEnd(caret);
  FStr->EndUpdate();
}

void TNotePad::ScrollToCaret() {
  FForceScroll = true;
  FStr->BeginUpdate();
  FStr->EndUpdate();
}

void TNotePad::ScrollSelectionIntoView() {
  FScrollWholeSelection = true;
  ScrollToCaret();
}

void TNotePad::HoldView() {
  ++FViewHoldDepth;
}

void TNotePad::ReleaseView() {
  if (FViewHoldDepth > 0 && --FViewHoldDepth == 0)
    FlushHeldView();
}

void TNotePad::FlushHeldView() {
  if (!std::exchange(FHeldViewChanged, false))
    return;
  const int depth = std::exchange(FViewHoldDepth, 0);
  FRefreshWholeView = true;
  StringChanged();
  FViewHoldDepth = depth;
}

void TNotePad::LoadFromString(const QString &value) {
  LoadFromString(QString(value));
}

void TNotePad::LoadFromString(QString &&value) { ExchangeText(THeldText(std::move(value))); }

THeldText TNotePad::ExchangeText(THeldText &&value, std::optional<TLineEnds> breaks) {
  ResetKeptColumn();
  FStr->BeginUpdate();
  AttachModifiedEvents(false);
  THeldText previous = FStr->ExchangeText(std::move(value), breaks);
  FReturnMemoryAfterParse = FStr->TextLength() >= LargeTextUnits;
  FStr->ClearUndo();
  FStr->ClearModified();
  FModified = false;
  AttachModifiedEvents(true);
  FStr->EndUpdate();
  return previous;
}

uint64_t TNotePad::EditCount() const { return FStr->EditCount(); }

QString TNotePad::GetTextCR() const {
  return FStr->GetTextCR();
}
QString TNotePad::GetTextLF() const {
  return FStr->GetTextLF();
}
QString TNotePad::GetTextCRLF() const {
  return FStr->GetTextCRLF();
}
QString TNotePad::GetReturnedString() const {
  return FStr->GetReturnedString();
}

int TNotePad::GetLineCount() const {
  return LogicalLineOfRecord(LastRecord()) + 1;
}

QString TNotePad::GetLine(int lineIndex) const {
  const TNativePoint first = FStr->LinesPosToWrapPos(0, lineIndex);
  int column = 0;
  return FStr->GetLineString(0, first.Y, column);
}

int TNotePad::GetLinePos(int lineIndex) const {
  if (lineIndex <= 0)
    return 0;
  // Beyond the last line: the last line's start.
  const int last = FStr->LogicalLineOfRow(LastRecord());
  return FStr->RowAt(FStr->FirstRowOfLine(std::min(lineIndex, last))).Start;
}

void TNotePad::SelectLine(int lineIndex) {
  FStr->BeginUpdate();
  FStr->SetSelStart(GetLinePos(lineIndex));
  FStr->RedrawCurrent();
  FStr->EndUpdate();
}

void TNotePad::PutCaretOnPos(int xPos, int yPos, bool split) {
  int col = 0;
  int row = 0;
  PosToRowCol(xPos, yPos, split, col, row);
  FStr->BeginUpdate();
  FStr->SetSelStartPos(TNativePoint{col, row});
  FStr->SetSelEndPos(TNativePoint{col, row});
  FStr->EndUpdate();
}

void TNotePad::PosToRowCol(int xPos, int yPos, bool split, int &aCol, int &aRow) const {
  int x = 0;
  int record = 0;
  PointToPosition(xPos, yPos, split, x, record);
  aRow = std::min(record, LastRecord());
  bool over = false;
  // With split the point's nearer edge counts, so a pair's right half means its end.
  aCol = CaretBoundary(*FStr, TNativePoint{FStr->FromCaretX(x, aRow, over), aRow}, split).X;
}

void TNotePad::CaretToRowCol(int &aRow, int &aCol) const {
  const TNativePoint caret = FStr->SelEndPos();
  aRow = caret.Y;
  aCol = caret.X;
}

// The word at column x of row y, read from a window of the logical line
// around it: a copy of a whole long line, and a walk over all its rows, for
// every word move would freeze the window. Within an ordinary line the
// window is the whole line. A word that reaches past the window's edge is
// cut there, and the words are found from the window's start as if the line
// began there, so a word longer than the window may split differently
// where the window starts.
void TNotePad::GetWordAt(int x, int y, bool &canJump, int &length, int &start, int &prev) const {
  constexpr int WordWindow = 4096;
  const int position = FStr->RowAt(y).Start + x;
  int firstRecord = y;
  while (firstRecord > 0 && FStr->RowAt(firstRecord - 1).LineEnd == leWrap &&
         FStr->RowAt(firstRecord).Start > position - WordWindow)
    --firstRecord;
  const int windowStart = std::max<int>(FStr->RowAt(firstRecord).Start, position - WordWindow);
  int lastRecord = y;
  const auto rowEnd = [this](int record) {
    return FStr->RowAt(record).Start + FStr->RowLength(record);
  };
  while (lastRecord < LastRecord() && FStr->RowAt(lastRecord).LineEnd == leWrap &&
         rowEnd(lastRecord) < position + WordWindow)
    ++lastRecord;
  const int windowEnd = std::min(rowEnd(lastRecord), position + WordWindow);
  const QString line = FStr->InternalSB().GetString(windowStart, windowEnd - windowStart);
  const TLineParser parser(line, position - windowStart);
  canJump = parser.CanJump();
  length = parser.Count();
  start = parser.Start() + windowStart;
  prev = parser.Previous() + windowStart;
}

QString TNotePad::GetWordFromCaret() const {
  const TNativePoint anchor = FStr->SelStartPos();
  bool canJump = false;
  int length = 0;
  int start = 0;
  int prev = 0;
  GetWordAt(anchor.X, anchor.Y, canJump, length, start, prev);
  return FStr->InternalSB().GetString(start, length);
}

void TNotePad::SelectWord(int x, int y) {
  bool canJump = false;
  int length = 0;
  int start = 0;
  int prev = 0;
  GetWordAt(x, y, canJump, length, start, prev);
  const auto [anchor, caret] = SelectionBoundaries(*FStr, start, start + length);
  FStr->BeginUpdate();
  FStr->SetSelStart(anchor);
  FStr->SetSelEnd(caret);
  FStr->EndUpdate();
}

void TNotePad::SelectWordFromCaret() {
  FStr->BeginUpdate();
  FStr->SelEndToSelStart();
  const TNativePoint anchor = FStr->SelStartPos();
  SelectWord(anchor.X, anchor.Y);
  FStr->EndUpdate();
}

void TNotePad::ReplaseWithoutSelect(const QString &value, int aStart, int aLength) {
  ResetKeptColumn();
  FStr->ReplaseWithoutSelect(value, aStart, aLength);
}

void TNotePad::SubSelect(int aStart, int aEnd) {
  if (aStart < 0 || aEnd < 0) {
    FSubSelectStart = -1;
    FSubSelectEnd = -1;
  } else {
    FSubSelectStart = aStart;
    FSubSelectEnd = aEnd;
  }
  InvalidateAll();
}

void TNotePad::AddMark() {
  AddMark(FStr->SelEnd());
}

void TNotePad::AddMark(int value) {
  FStr->AddMark(value);
  InvalidateAll();
}

void TNotePad::DeleteMark(int value) {
  FStr->DeleteMark(value);
  InvalidateAll();
}

int TNotePad::GetMarks(int index) const {
  return FStr->GetMarks(index);
}

void TNotePad::SetModeFromPath(const QString &pathName) {
  SetEditMode(HighlightModeFromPath(pathName));
}

void TNotePad::SetModeExt(THighlightMode mode, const QString &value) {
  InitNotePadGlobals();
  NotePadMode(mode).SetFileExts(value);
}

QString TNotePad::GetModeExt(THighlightMode mode) {
  InitNotePadGlobals();
  return NotePadMode(mode).FileExts();
}

bool TNotePad::ScriptOpenAt(int position) {
  position = std::clamp(position, 0, TextLength());
  const int record = FStr->RowOfPosition(position);
  bool open = false;
  if (record > 0) {
    // Far beyond the parsed rows (after an edit far along a long line) the
    // row above is parsed from the state it holds, as a far jump paints,
    // and the background parse settles it.
    if (FarBeyondParsed(record))
      FCurrentMode->NewParser(FStr)->ParseLine(record - 1);
    else
      EnsureParsed(record - 1);
    open = FStr->RowAt(record - 1).State().ScriptOpen;
  }
  // A copy of the row's part before the offset: asking moves no text.
  const int rowStart = FStr->RowAt(record).Start;
  const int base = std::max(rowStart - ScriptLookBehind, 0);
  const QString piece = FStr->InternalSB().GetString(base, position - base);
  return ScriptOpenAfter(reinterpret_cast<const char16_t *>(piece.constData()), base, rowStart,
                         position, open);
}

void TNotePad::CompleteFocusStart() {
  if (FCompleting)
    return;
  FCompleting = true;
  InvalidateAll();
}

void TNotePad::CompleteFocusCancel() {
  if (!FCompleting)
    return;
  FCompleting = false;
  InvalidateAll();
}

int TNotePad::Perform(int message) {
  switch (message) {
    case EM_CANUNDO:
      return CanUndo() ? 1 : 0;
    case EM_UNDO:
      if (!CanUndo())
        return 0;
      Undo();
      return -1;
    case EM_EMPTYUNDOBUFFER:
      ClearUndo();
      return 0;
    case EM_GETFIRSTVISIBLELINE:
      return FFirstVisibleLine;
    case EM_CANPASTE:
      return CanPaste() ? 1 : 0;
    case EM_REDO:
      if (!CanRedo())
        return 0;
      Redo();
      return -1;
    case EM_CANREDO:
      return CanRedo() ? 1 : 0;
    default:
      return 0;
  }
}

// ---- store notifications

void TNotePad::DoViewChanged() {
  if (FKeyPressDepth > 0) {
    FViewChangeHeld = true;
    return;
  }
  if (OnViewChanged)
    OnViewChanged(this);
}

void TNotePad::StringEdited() {
  if (OnTextChanged)
    OnTextChanged(this);
}

void TNotePad::StringModified() {
  if (FModified)
    return;
  FModified = true;
  if (OnModifiedChanged)
    OnModifiedChanged(this);
}

void TNotePad::StringSelectionChanged() {
  if (OnSelectionChanged)
    OnSelectionChanged(this);
}

namespace {
// A change larger than this, or the rows after a change as far as this, are
// parsed at once; beyond it they wait for the background parse.
constexpr int EagerRows = 2000;
constexpr int EagerUnits = 256 * 1024;
// The rows a key cuts anew in a long line are parsed at once, with the rows
// after them keeping their states, rather than from there to the text's end.
static_assert(TNotePadString::BoundedRecutReach + 2 * 4000 < EagerUnits);
}  // namespace

void TNotePad::StringNeedParse() {
  const int count = RecordCount();
  const int first = FirstRowReadingChange(std::max(FStr->ChangedStart(), 0));
  const int last = std::min(FStr->ChangedEnd(), count - 1);
  // Rows after the edit moved by the change in the row count.
  const int delta = count - FStr->CountBeforeChanged();
  MoveSettleFront(first, last, delta);
  FParseWorkValidEnd = std::min(FParseWorkValidEnd, first);
  // An edit at or above the worker's first row leaves nothing of its work
  // to use: the parse goes on without it (after a replace-all, on a new one).
  if (FParseWorkRunning && first <= FParseWorkFrom) {
    StopParseWork();
    FParseWorkWanted = FViewHoldDepth > 0;
  }
  // An edit beyond the parsed rows changes nothing that has a state yet.
  if (first >= FParsedRows) {
    FParsedRows = std::min(FParsedRows, count);
    return;
  }
  // Edits made while the view is held (a replace-all) are parsed once, from
  // the first of them, after it is let go: each one's own rows, parsed at
  // once, would add up to the text's length many times over in a long line.
  if (FViewHoldDepth > 0) {
    RestartParsing(first);
    FParseWorkWanted = true;
    return;
  }
  const int limit = FParsedRows > last - delta ? FParsedRows + delta : last + 1;
  // A large change (a load, a re-wrap, a long paste) is parsed as it is shown.
  // So is one in a long line, whose rows are long: counted in units too.
  if (last - first > EagerRows ||
      FStr->RowAt(last).Start - FStr->RowAt(first).Start > EagerUnits) {
    RestartParsing(first);
    FParseFromLargeEdit = first > 0 || last < count - 1;
    InvalidateAll();
    return;
  }
  // The rows after the change are parsed at once only as far as a key may
  // take; where their states still come out changed there, the background
  // parse goes on from that row until they come out as they were.
  int stopAt = std::max(limit, last + 1);
  if (FSettleFrom >= 0)
    stopAt = std::min(stopAt, FSettleFrom);
  const int eagerEnd = BatchEnd(last + 1, EagerRows, EagerUnits);
  const bool cut = eagerEnd < stopAt;
  stopAt = std::min(stopAt, eagerEnd);
  const int stop = FCurrentMode->NewParser(FStr)->ParseRange(first, last, stopAt);
  FParsedRows = std::min(std::max(limit, stop + 1), count);
  if (cut && stop + 1 >= stopAt && stopAt < FParsedRows) {
    FSettleFrom = FSettleFrom >= 0 ? std::min(FSettleFrom, stopAt) : stopAt;
    FParseTimer.start(0);
  }
  if (stop > last + 1)
    InvalidateAll();
}

// The end of a batch of rows from `from`: at most `rows` rows, and the row
// that reaches `units` units is the last. The rows of a long line are long.
int TNotePad::BatchEnd(int from, int rows, int units) {
  const int count = RecordCount();
  int end = from;
  for (int taken = 0; end < count && end - from < rows && taken < units; ++end)
    taken += FStr->RowLength(end);
  return end;
}

// Keeps the rows still settling after an earlier edit right under this edit
// of rows first..last (`delta` rows added). After it they move with the
// rows. Among them, the rows before it keep their old states to meet, and
// the rows from it on hold none: they are parsed anew.
void TNotePad::MoveSettleFront(int first, int last, int delta) {
  if (FSettleFrom < 0 || first >= FParsedRows)
    return;
  if (FSettleFrom > last - delta) {
    FSettleFrom += delta;
    return;
  }
  FParsedRows = first;
  if (FSettleFrom >= first)
    FSettleFrom = -1;
}

// Parses on from the settling front while the rows come out in other states
// than they held, up to `end` at most; the rows from the first that comes out
// as it was carry their states again.
void TNotePad::SettleRows(TNotePadParser &parser, int end) {
  end = std::min(end, FParsedRows);
  if (FSettleFrom < 0 || FSettleFrom >= end) {
    if (FSettleFrom >= FParsedRows)
      FSettleFrom = -1;
    return;
  }
  const int stop = parser.ParseRange(FSettleFrom, FSettleFrom - 1, end);
  if (stop + 1 < end || end >= FParsedRows)
    FSettleFrom = -1;
  else
    FSettleFrom = end;
}

int TNotePad::ParsedRowCount() const {
  return FSettleFrom >= 0 ? FSettleFrom : FParsedRows;
}

// A row's scan reads a few units past its end when it ends inside its
// logical line (a link's scheme, a comment's closer cut by the wrap), so the
// rows just before a change in the same line are parsed again too. The rest
// of a long line keeps the states its rows hold: the parse goes on from the
// change only until they come out as they were.
int TNotePad::FirstRowReadingChange(int changed) const {
  constexpr int ReadPastRowEnd = 256;
  const int32_t changeStart = FStr->RowAt(changed).Start;
  int first = changed;
  while (first > 0 && FStr->RowAt(first - 1).LineEnd == leWrap &&
         (first == changed || changeStart - FStr->RowAt(first).Start < ReadPastRowEnd))
    --first;
  return first;
}

void TNotePad::RestartParsing(int fromRecord) {
  StopParseWork();
  FParsedRows = std::clamp(fromRecord, 0, RecordCount());
  FParseFromLargeEdit = false;
  if (FSettleFrom >= FParsedRows)
    FSettleFrom = -1;
  // Painting parses the rows it shows; on screen the rest waits for that
  // paint (or a moment, should none come), so a large text shows at once.
  constexpr int WaitForPaintMs = 50;
  FParseAwaitsPaint = FParsedRows < RecordCount() && isVisible();
  if (FParsedRows < RecordCount())
    FParseTimer.start(FParseAwaitsPaint ? WaitForPaintMs : 0);
}

// The window around the editor repaints its other parts, and handles what
// the load left queued, right after the editor's first paint: the parse's
// slices would hold each of them up, so the parse waits a moment more.
void TNotePad::ParseAfterFirstPaint() {
  constexpr int AfterPaintMs = 60;
  FParseAwaitsPaint = false;
  if (FParseTimer.isActive())
    FParseTimer.start(AfterPaintMs);
}

void TNotePad::EnsureParsed(int record) {
  record = std::min(record, RecordCount() - 1);
  if (record < ParsedRowCount())
    return;
  std::unique_ptr<TNotePadParser> parser = FCurrentMode->NewParser(FStr);
  SettleRows(*parser, record + 1);
  if (record < FParsedRows)
    return;
  for (int i = FParsedRows; i <= record; ++i) parser->ParseLine(i);
  FParsedRows = record + 1;
}

// Whether the rows before `record` are too far beyond the parsed ones to be
// parsed while a key or a paint waits: far counts in rows and in code units,
// since the rows of one long line are few and long.
bool TNotePad::FarBeyondParsed(int record) const {
  const int farRows = FParseFromLargeEdit ? EagerRows : 32 * 1024;
  const int farUnits = FParseFromLargeEdit ? EagerUnits : 1 << 20;
  const int parsed = ParsedRowCount();
  return record - parsed >= farRows ||
         (record > parsed &&
          FStr->RowAt(record).Start - FStr->RowAt(parsed).Start >= farUnits);
}

namespace {
// The states rows first..end-1 are coloured from: each row's own and the one
// the row above them ends in.
std::vector<uint32_t> StatesColouring(TNotePadString &rows, int first, int end) {
  std::vector<uint32_t> states;
  for (int row = std::max(first - 1, 0); row < std::min(end, rows.Count()); ++row)
    states.push_back(rows.RowAt(row).StateKey);
  return states;
}
}  // namespace

void TNotePad::ParseInBackground() {
  FParseAwaitsPaint = false;
  // A key that comes during a slice waits for its end, and the parse of a
  // large text runs for many seconds after it is opened or pasted into: the
  // slice is kept short beside the few milliseconds a paste or a jump takes
  // to its repaint, at a small cost in the parse's own speed.
  constexpr qint64 SliceNanoseconds = 1'000'000;
  // The clock is read after a batch of rows short in number and in units:
  // the rows of a long line are long.
  constexpr int RowsBetweenClockReads = 64;
  constexpr int UnitsBetweenClockReads = 64 * 1024;
  QElapsedTimer clock;
  clock.start();
  const int count = RecordCount();
  const int before = ParsedRowCount();
  const int shownEnd = FFirstVisibleLine + FVisibleLineCount;
  const bool reachesShown = before < shownEnd;
  const std::vector<uint32_t> shownBefore =
      reachesShown ? StatesColouring(*FStr, FFirstVisibleLine, shownEnd) : std::vector<uint32_t>();
  std::unique_ptr<TNotePadParser> parser = FCurrentMode->NewParser(FStr);
  while (FSettleFrom >= 0 && clock.nsecsElapsed() < SliceNanoseconds)
    SettleRows(*parser, BatchEnd(FSettleFrom, RowsBetweenClockReads, UnitsBetweenClockReads));
  if (FSettleFrom < 0)
    PutParsedStates(clock, SliceNanoseconds);
  // A replace-all lets the window's events run between its stretches: its
  // next stretch would make a worker started now parse for nothing.
  const bool waitsForRun = FParseWorkWanted && FViewHoldDepth > 0;
  if (FSettleFrom < 0 && !FParseWorkRunning && !FParsedStates && FParseWorkWanted && !waitsForRun) {
    if (ParseWorkWorthIt())
      StartParseWork();
    else
      FParseWorkWanted = false;
  }
  while (FSettleFrom < 0 && !FParseWorkRunning && !FParsedStates && !waitsForRun &&
         FParsedRows < count && clock.nsecsElapsed() < SliceNanoseconds) {
    const int end = BatchEnd(FParsedRows, RowsBetweenClockReads, UnitsBetweenClockReads);
    for (int i = FParsedRows; i < end; ++i) parser->ParseLine(i);
    FParsedRows = end;
  }
  // Rows shown before their turn came were coloured from a guessed state;
  // where the guess was right (a log, a page's plain stretch) the screen
  // stays as it is.
  if (reachesShown && ParsedRowCount() > FFirstVisibleLine &&
      StatesColouring(*FStr, FFirstVisibleLine, shownEnd) != shownBefore)
    InvalidateAll();
  // The line numbers shown at the text's far end come from the line index:
  // built here in the slice's time left, a block of rows at a time, the
  // first jump there walks no rows.
  constexpr int32_t IndexedRowsPerStep = 1024;
  bool indexed = false;
  while (!(indexed = FStr->ExtendLineIndex(IndexedRowsPerStep)) &&
         clock.nsecsElapsed() < SliceNanoseconds) {
  }
  // While a worker parses, or a replace-all runs, the parse only looks in
  // now and then: the worker's hand-back starts it at once.
  constexpr int LookInWhileWorkingMs = 20;
  if (FSettleFrom >= 0 || (FParsedRows < count && !FParseWorkRunning && !waitsForRun) ||
      FParsedStates || !indexed)
    FParseTimer.start(0);
  else if (FParseWorkRunning || waitsForRun)
    FParseTimer.start(LookInWhileWorkingMs);
  else if (std::exchange(FReturnMemoryAfterParse, false))
    ReturnFreeMemory();
}

// A worker pays for its start (a frozen copy of the text, the rows shared)
// and for putting its states in when what is left to parse would take more
// than a few slices.
bool TNotePad::ParseWorkWorthIt() {
  return BatchEnd(FParsedRows, EagerRows, EagerUnits) < RecordCount();
}

void TNotePad::StartParseWork() {
  if (!FParseWork)
    FParseWork = new TBehindWork(this);
  auto rows = std::make_shared<TFrozenRows>(*FStr, FParsedRows);
  FParseWorkFrom = FParsedRows;
  auto stop = std::make_shared<std::atomic<bool>>(false);
  FParseWorkStop = stop;
  FParseWorkRunning = true;
  FParseWorkValidEnd = INT_MAX;
  const int id = ++FParseWorkId;
  // The modes are shared objects that live as long as the program.
  TNotePadMode *mode = FCurrentMode;
  FParseWork->Run([this, rows, stop, id, mode]() mutable -> std::function<void()> {
    auto states = std::make_shared<TParsedStates>(ParseFrozenRows(*mode, *rows, *stop));
    // Let go of the store's blocks before the states are put in, which
    // would otherwise copy every block they write into.
    rows.reset();
    return [this, states, id] {
      if (id != FParseWorkId)
        return;
      FParseWorkRunning = false;
      FParsedStates = std::make_unique<TParsedStates>(std::move(*states));
      FParseTimer.start(0);
    };
  });
}

void TNotePad::StopParseWork() {
  if (FParseWorkStop)
    FParseWorkStop->store(true, std::memory_order_relaxed);
  FParseWorkStop.reset();
  ++FParseWorkId;
  FParseWorkRunning = false;
  FParseWorkWanted = false;
  FParsedStates.reset();
}

// Puts the worker's states in the rows from FParsedRows on, while the slice
// lasts, up to the first row an edit since its copy may have changed; the
// rows after that are parsed again.
void TNotePad::PutParsedStates(const QElapsedTimer &clock, qint64 sliceNanoseconds) {
  if (!FParsedStates)
    return;
  constexpr int RowsBetweenClockReads = 16 * 1024;
  const TParsedStates &states = *FParsedStates;
  const int end = std::min({states.End, FParseWorkValidEnd, RecordCount()});
  while (FParsedRows >= states.From && FParsedRows < end &&
         clock.nsecsElapsed() < sliceNanoseconds) {
    const int batchEnd = std::min(end, FParsedRows + RowsBetweenClockReads);
    for (auto run = states.RunOf(FParsedRows); FParsedRows < batchEnd; ++run) {
      const int runEnd = std::min(run + 1 == states.Runs.end() ? states.End : run[1].Row, batchEnd);
      for (; FParsedRows < runEnd; ++FParsedRows) FStr->SetStateKey(FParsedRows, run->Key);
    }
  }
  if (FParsedRows < states.From || FParsedRows >= end)
    FParsedStates.reset();
}

void TNotePad::StringChanged() {
  if (FViewHoldDepth > 0) {
    FHeldViewChanged = true;
    return;
  }
  const int count = RecordCount();
  if (FShowRuler)
    InvalidateRect(QRect(0, 0, ClientWidth(), FLineHeight));
  const bool countChanged =
      std::exchange(FRefreshWholeView, false) || count != FStr->CountBeforeChanged();
  if (countChanged)
    UpdateLeftBarWidth();
  UpdateScrollBars();

  const int fw = FFontWidth;
  const int top = FFirstVisibleLine;
  const int pix = FFirstVisiblePix;
  const int rows = FVisibleLineCount;
  const int cols = FVisibleByteCount;
  const int wrapByte = FStr->WrapByte();
  int newTop = top;
  int newPix = pix;
  if (FForceScroll || ((Focused() || FCompleting) && !FRulerDrag)) {
    FForceScroll = false;
    if (std::exchange(FScrollWholeSelection, false)) {
      ShowWholeSelection(newTop, newPix);
    } else {
      const TNativePoint caret = FStr->SelEndPos();
      const int y = caret.Y;
      const int x = FStr->GetCaretX(caret.X, caret.Y);
      if (y < top + 3 && top > 0)
        newTop = std::max(y - 2, 0);
      else if (y > top + rows - 4 && top < count - rows + 3)
        newTop = std::max(y - rows + 4, 0);
      newTop = std::min(newTop, count - 1);
      if (x < 3 * fw + pix && pix > 0)
        newPix = std::max((x / fw - 2) * fw, 0);
      else if (x > (cols - 4) * fw + pix && pix / fw < wrapByte - cols + 3)
        newPix = std::max((x / fw - cols + 4) * fw, 0);
      newPix = std::min(newPix, (wrapByte - 1) * fw);
    }
  } else {
    if (top > count - 3)
      newTop = std::max(count - 3, 0);
    if (FRulerDrag) {
      newPix = std::min(pix, wrapByte * fw);
      newPix = std::max(newPix, (wrapByte - cols + 3) * fw);
    }
  }
  if (newTop != top || newPix != pix) {
    FFirstVisibleLine = newTop;
    FFirstVisiblePix = newPix;
    UpdateScrollBars();
    InvalidateAll();
    DoViewChanged();
    return;
  }
  if (countChanged) {
    UpdateScrollBars();
    DoViewChanged();
    InvalidateAll();
    return;
  }
  const int first = FStr->ChangedStart();
  const int last = std::min(FStr->ChangedEnd(), count - 1);
  int extra = 1;
  if (FStr->ParseDone())
    for (int y = last; y < count && FStr->RowAt(y).LineEnd == leWrap; ++y) ++extra;
  const int bandTop = (first + FShowRuler - top) * FLineHeight;
  const int bandHeight = (extra + last - first + 1) * FLineHeight;
  InvalidateRect(QRect(0, bandTop, ClientWidth(), bandHeight));
  // Line numbers count logical lines: a change of the rows' wraps renumbers
  // the rows below it, never those above.
  if (!FOptions.LeftBarCountWrap)
    InvalidateRect(QRect(0, bandTop, FLeftBarWidth + 3, ClientHeight() - bandTop));
  // The caret may have moved within the band's neighbourhood without the
  // row changing; its old and new places are refreshed by UpdateCaret.
  UpdateCaret();
  DoViewChanged();
}

void TNotePad::ShowWholeSelection(int &top, int &pix) {
  const TNativePoint anchor = FStr->SelStartPos();
  const TNativePoint caret = FStr->SelEndPos();
  const int anchorX = FStr->GetCaretX(anchor.X, anchor.Y);
  const int caretX = FStr->GetCaretX(caret.X, caret.Y);
  // The visible counts include a row and a column cut by the edge. The
  // margins are the caret's: two rows or columns before it, and past it two
  // rows after its own, or three columns (a caret stands between columns,
  // its row is one).
  top = FirstShowingRange(top, std::min(anchor.Y, caret.Y), std::max(anchor.Y, caret.Y) + 1, 1,
                          FVisibleLineCount - 1, {2, 2});
  pix = FirstShowingRange(pix, std::min(anchorX, caretX), std::max(anchorX, caretX), FFontWidth,
                          FVisibleByteCount - 1, {2, 3});
}

// ---- geometry

int TNotePad::ClientWidth() const {
  return viewport()->width();
}
int TNotePad::ClientHeight() const {
  return viewport()->height();
}
int TNotePad::RecordCount() const {
  return FStr->Count();
}

void TNotePad::InvalidateRect(const QRect &rect) {
  if (FInPaint)
    return;
  const QRect clipped = rect.intersected(viewport()->rect());
  if (!clipped.isEmpty())
    viewport()->update(clipped);
}

void TNotePad::InvalidateAll() {
  if (!FInPaint)
    viewport()->update();
}

void TNotePad::UpdateFontMetrics() {
  const QFontMetrics metrics(FFont);
  FFontWidth = std::max(metrics.horizontalAdvance(QLatin1Char('0')), 1);
  FAscent = metrics.ascent();
  FDescent = metrics.descent();
  FLineHeight = metrics.height() + metrics.leading() + FOptions.LineMargin + 1;
  // Qt does not report the internal leading; it is the part of the cell
  // height above the em square.
  const double emPixels =
      FFont.pixelSize() > 0 ? FFont.pixelSize() : FFont.pointSizeF() * logicalDpiY() / 72.0;
  FLeading = std::max(0, int(metrics.height() - emPixels + 0.5)) / 2;
  SetMetricsFont(FFont, FFontWidth);
  FRawFonts = {};
  FPlainFontTexts.reset();
  FFontChanged = true;
}

void TNotePad::UpdateLeftBarWidth() {
  const int width =
      ((DecimalDigits(RecordCount()) + 1) * FFontWidth + FOptions.LeftBarRightPadding) *
      FShowLeftBar;
  if (width == FLeftBarWidth)
    return;
  FLeftBarWidth = width;
  InvalidateAll();
}

void TNotePad::UpdateScrollBars() {
  if (FLineHeight <= 0)
    return;
  FSyncingScrollBars = true;
  FVisibleLineCount = std::max(ClientHeight() / FLineHeight - FShowRuler + 1, 5);
  QScrollBar *vertical = verticalScrollBar();
  const int vMax = std::max(RecordCount() + 2, FFirstVisibleLine + FVisibleLineCount - 1);
  // Qt's maximum is the last top position, the page is the visible part.
  vertical->setRange(0, std::max(vMax - FVisibleLineCount + 1, 0));
  vertical->setPageStep(FVisibleLineCount);
  vertical->setSingleStep(1);
  vertical->setValue(FFirstVisibleLine);
  vertical->setEnabled(vMax + 1 > FVisibleLineCount);

  FVisibleByteCount = std::max((ClientWidth() - FLeftBarWidth - 6) / FFontWidth + 1, 20);
  QScrollBar *horizontal = horizontalScrollBar();
  const int column = FFirstVisiblePix / FFontWidth;
  const int hMax = std::max(FStr->WrapByte() + 2, column + FVisibleByteCount - 1);
  horizontal->setRange(0, std::max(hMax - FVisibleByteCount + 1, 0));
  horizontal->setPageStep(FVisibleByteCount);
  horizontal->setSingleStep(1);
  horizontal->setValue(column);
  FSyncingScrollBars = false;
}

bool TNotePad::ApplyWordWrap() {
  // Rows that only bounded the lines' width may be shorter where an edit's
  // cutting stopped: a wrap the reader sees cuts them all anew, even at the
  // same width.
  const bool recut = FStr->RowsOnlyBoundWidth() && FWordWrap != wwNone;
  FStr->SetRowsOnlyBoundWidth(FWordWrap == wwNone);
  int target = 4000;
  const int columnsInView = (ClientWidth() - FLeftBarWidth - 6) / FFontWidth;
  if (FWordWrap == wwCount) {
    target = FWordWrapCount;
  } else if (FWordWrap == wwRight) {
    target = columnsInView - 3;
    FFirstVisiblePix = 0;
  }
  target = std::clamp(target, 20, 4000);
  if (!FFontChanged && !recut && target == FStr->WrapByte())
    return false;
  FFontChanged = false;
  ResetKeptColumn();
  FStr->BeginUpdate();
  // Rows wrapped at this width under the current measuring (as a load just
  // did) are not wrapped again; the view still follows the new font.
  if (recut || !FStr->LaidOutFor(target))
    FStr->SetWrapByte(target);
  UpdateLeftBarWidth();
  if (target < columnsInView)
    FFirstVisiblePix = 0;
  UpdateScrollBars();
  FStr->RedrawCurrent();
  FStr->EndUpdate();
  InvalidateAll();
  return true;
}

void TNotePad::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  if (FLineHeight != 0) {
    ResetKeptColumn();
    UpdateScrollBars();
    InvalidateAll();
  }
}

void TNotePad::ScrollBarAction(Qt::Orientation orientation, int action) {
  if (FSyncingScrollBars)
    return;
  // QAbstractSlider::SliderAction order: none, single step add and sub, page
  // step add and sub, to minimum, to maximum, move.
  static const int verticalCodes[] = {-1,        SB_LINEDOWN, SB_LINEUP, SB_PAGEDOWN,
                                      SB_PAGEUP, SB_TOP,      SB_BOTTOM, SB_THUMBTRACK};
  static const int horizontalCodes[] = {-1,          SB_LINERIGHT, SB_LINELEFT, SB_PAGERIGHT,
                                        SB_PAGELEFT, SB_LEFT,      SB_RIGHT,    SB_THUMBTRACK};
  const bool vertical = orientation == Qt::Vertical;
  QScrollBar *bar = vertical ? verticalScrollBar() : horizontalScrollBar();
  const int code =
      action > 0 && action < 8 ? (vertical ? verticalCodes : horizontalCodes)[action] : -1;
  if (code >= 0) {
    if (vertical)
      WMVScroll(code, bar->sliderPosition());
    else
      WMHScroll(code, bar->sliderPosition());
  }
  bar->setSliderPosition(vertical ? FFirstVisibleLine : FFirstVisiblePix / FFontWidth);
}

void TNotePad::scrollContentsBy(int, int) {
  // The view scrolls through WMVScroll and WMHScroll, never by moving pixels.
}

bool TNotePad::Focused() const {
  return hasFocus();
}
