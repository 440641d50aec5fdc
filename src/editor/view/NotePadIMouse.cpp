// Mouse, panning, input method and drop target of the editing control.

#include "editor/view/NotePadIMouse.h"

#include "editor/view/CaretBoundary.h"
#include "editor/view/DragDropClasses.h"
#include "editor/view/NotePadView.h"
#include "editor/view/PasteQueue.h"
#include "platform/NativePath.h"

#include <QApplication>
#include <QDrag>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QUrl>

#include <algorithm>

// ---- geometry

void TNotePad::PointToPosition(int xPos, int yPos, bool split, int &x, int &record) const {
  const int H = FLineHeight;
  const int fw = FFontWidth;
  // Integer division rounds towards zero, so negative heights are shifted first to round down.
  // With H = 16, y = -1 gives (-1 - 15) / 16 = -1 and not 0, which keeps a point above the view
  // out of the first row. The ruler takes FShowRuler rows off the top.
  int rawRecord = (yPos >= 0 ? yPos / H : (yPos - H + 1) / H) + FFirstVisibleLine - FShowRuler;
  x = std::max(xPos + FFirstVisiblePix - FLeftBarWidth - 6, 0);
  // Only the lower end is clamped here. A row past the last one is passed back as it is, and
  // callers that index rows apply LastRecord() themselves.
  record = std::max(rawRecord, 0);
  // Above the first visible row, on the ruler or over the top edge, x snaps to the grid of
  // FFontWidth instead of to characters. With fw = 8, x = 21 has remainder 5 and becomes 16, or 24
  // when split is set, because 5 > 4.
  if (rawRecord < FFirstVisibleLine) {
    const int remainder = x % fw;
    x -= remainder;
    if (split && remainder > fw / 2)
      x += fw;
    return;
  }
  const int y = std::min(record, LastRecord());
  bool over = false;
  const int i = FStr->FromCaretX(x, y, over);
  // When the lookup reports over, x stays the unsnapped pixel, so HitTest gets the same answer
  // when it looks the value up again for PastEnd.
  if (over)
    return;
  const int left = FStr->GetCaretX(i, y);
  if (!split)
    x = left;
  else {
    const int right = FStr->GetCaretX(i + 1, y);
    // Picks the nearer edge of the character, a tie going left: between 40 and 50, x = 45 gives 40
    // and x = 46 gives 50.
    x = (x - left > (right - left) / 2) ? right : left;
  }
}

// Looks the point up twice: with split for the nearest caret position, without it for the
// character under the pointer. RawRecord keeps the row before the clamp to the text, so callers
// can tell a point below the last row.
TNotePad::TMouseHit TNotePad::HitTest(QPoint point) const {
  TMouseHit hit;
  int qx = 0, qrecord = 0;
  PointToPosition(point.x(), point.y(), true, hit.X, hit.RawRecord);
  PointToPosition(point.x(), point.y(), false, qx, qrecord);
  hit.Record = std::min(hit.RawRecord, LastRecord());
  bool overP = false, overQ = false;
  // A point on a pair's right half is nearer its end; the character under
  // the point starts at the pair's start.
  const int i = FStr->FromCaretX(hit.X, hit.Record, overP);
  hit.I = CaretBoundary(*FStr, TNativePoint{i, hit.Record}, true).X;
  const int under = FStr->FromCaretX(qx, hit.Record, overQ);
  const int j = CaretBoundary(*FStr, TNativePoint{under, hit.Record}, false).X;
  hit.PastEnd = overQ;
  const TNativePoint area = FStr->GetSelectedArea(hit.Record);
  // The area holds the first selected column in X and the end column in Y. For 3 to 7, the left
  // half of character 3 gives hit.I = 3 and is outside, while its right half gives hit.I = 4 with
  // j = 3 and is inside.
  hit.InsideSelection = !overQ && area.X < hit.I && j < area.Y;
  return hit;
}

// ---- mouse

void TNotePad::mousePressEvent(QMouseEvent *event) {
  if (!hasFocus())
    setFocus(Qt::MouseFocusReason);
  const QPoint point = event->position().toPoint();
  FDoubleClicked = false;
  if (FPanning && FPanning->Active())
    return;
  if (event->button() == Qt::MiddleButton) {
    StartPanning(point);
  } else if (event->button() == Qt::LeftButton) {
    // Brings OnMouseMove and the cursor shape up to date for the press point. It must run before
    // the capture is set; with no button given it returns before it can touch the selection.
    if (!FMouseCaptured)
      DoMouseMoveHandling(point, Qt::NoButton, event->modifiers());
    FMouseCaptured = true;
    FHoverTimer.start();
    ResetKeptColumn();
    FDDReady = false;
    // -1 means no row selection is running. A press in the left bar replaces it with the anchor
    // row, which later moves measure from.
    FLineSelect = -1;
    FRulerDrag = false;
    const TMouseHit hit = HitTest(point);
    const bool onRuler = point.y() < FShowRuler * FLineHeight;
    const bool inLeftBar = point.x() < FLeftBarWidth + 3;
    // Where ruler and left bar overlap, the left bar branch is taken.
    if (onRuler && !inLeftBar) {
      FRulerDrag = true;
      if (FOptions.RulerEnabled && OnRulerDown)
        OnRulerDown(this, hit.X / FFontWidth);
    } else if (inLeftBar) {
      FStr->SetBoxMode(false);
      FLineSelecting = true;
      FLineSelect = hit.Record;
      LeftBarSelectTo(hit.Record);
    } else {
      if (hit.InsideSelection) {
        // The selection is kept and a text drag is armed; the next captured move starts it if the
        // selection is not empty.
        FDDReady = true;
      } else {
        FStr->SetBoxMode(event->modifiers().testFlag(Qt::AltModifier));
        FStr->BeginUpdate();
        FStr->SetSelEndPos(TNativePoint{hit.I, hit.Record});
        // With Shift the old start stays, so the selection reaches from there to the click.
        if (!event->modifiers().testFlag(Qt::ShiftModifier))
          FStr->SetSelStartPos(TNativePoint{hit.I, hit.Record});
        FStr->RedrawCurrent();
        FStr->EndUpdate();
      }
    }
  }
  if (OnMouseDown)
    OnMouseDown(this, event->button(), event->modifiers(), point);
}

void TNotePad::mouseMoveEvent(QMouseEvent *event) {
  FDoubleClicked = false;
  if (FPanning && FPanning->Active())
    return;
  // Kept for MouseHover, which replays the last point while the pointer rests outside the view and
  // no move events come.
  FLastMousePoint = event->position().toPoint();
  FLastMouseModifiers = event->modifiers();
  DoMouseMoveHandling(FLastMousePoint, event->buttons(), event->modifiers());
}

// Serves real moves, the press handler (with no button) and MouseHoverScroll (with the left button
// forced), so OnMouseMove also fires for those two.
void TNotePad::DoMouseMoveHandling(QPoint point, Qt::MouseButtons buttons,
                                   Qt::KeyboardModifiers mods) {
  if (OnMouseMove)
    OnMouseMove(this, mods, point);
  const TMouseHit hit = HitTest(point);
  const bool onRuler = point.y() < FShowRuler * FLineHeight;
  // Once the mouse is captured, a drag that crosses the ruler goes on selecting instead of
  // stopping here.
  if (onRuler && !FMouseCaptured) {
    viewport()->setCursor(FOptions.RulerEnabled ? Qt::SplitHCursor : Qt::ArrowCursor);
    return;
  }
  if (point.x() < FLeftBarWidth + 3)
    viewport()->setCursor(Qt::ArrowCursor);
  else
    viewport()->setCursor(hit.InsideSelection ? Qt::ArrowCursor : Qt::IBeamCursor);
  // From here on only a captured drag with the left button is handled: ruler, text drag, character
  // selection or whole rows, in that order.
  if (!FMouseCaptured || !buttons.testFlag(Qt::LeftButton))
    return;
  if (FRulerDrag) {
    if (FOptions.RulerEnabled && OnRulerMove)
      OnRulerMove(this, hit.X / FFontWidth);
    return;
  }
  if (FLineSelect < 0) {
    if (FDDReady && FStr->SelStart() != FStr->SelEnd()) {
      StartDragOfSelection();
      return;
    }
    // The drag is armed but nothing is selected any more, so the move must not start a new
    // selection.
    if (FDDReady)
      return;
    FStr->BeginUpdate();
    FStr->SetSelEndPos(TNativePoint{hit.I, hit.Record});
    FStr->RedrawCurrent();
    FStr->EndUpdate();
    return;
  }
  LeftBarSelectTo(hit.Record);
}

// Selects whole rows from the anchor FLineSelect to record, keeping the anchor row in for both
// directions. With anchor 4 and last row 9, record 2 selects from {0,5} back to {0,2}, and record
// 6 from {0,4} to {0,7}.
void TNotePad::LeftBarSelectTo(int record) {
  const int last = LastRecord();
  FStr->BeginUpdate();
  if (record <= FLineSelect) {
    // The last row has no row after it to begin from, so its own length marks the end.
    if (FLineSelect == last)
      FStr->SetSelStartPos(TNativePoint{FStr->RowLength(last), last});
    else
      FStr->SetSelStartPos(TNativePoint{0, FLineSelect + 1});
    FStr->SetSelEndPos(TNativePoint{0, record});
  } else if (record < last) {
    FStr->SetSelStartPos(TNativePoint{0, FLineSelect});
    FStr->SetSelEndPos(TNativePoint{0, record + 1});
  } else {
    FStr->SetSelStartPos(TNativePoint{0, FLineSelect});
    FStr->SetSelEndPos(TNativePoint{FStr->RowLength(last), last});
  }
  FStr->RedrawCurrent();
  FStr->EndUpdate();
}

void TNotePad::StartDragOfSelection() {
  // Disarmed before the drag loop runs, so moves handled meanwhile cannot start a second drag.
  FDDReady = false;
  // The drag owns its data object; the control keeps a pointer to it while
  // the drag runs, to recognise its own drag when it is dropped here.
  auto *drag = new QDrag(this);
  auto data = std::make_unique<TDDString>();
  data->SetText(SelTextOut());
  FDDString = data.get();
  // Ownership passes to the drag here; FDDString is only an observer.
  drag->setMimeData(data.release());
  FDDSource = std::make_unique<TDDSource>();
  // Capture and hover timer end here, without waiting for mouseReleaseEvent, as the drag loop
  // takes over the mouse.
  FMouseCaptured = false;
  FHoverTimer.stop();
  RunDragLoop(drag);
  drag->deleteLater();
  // Cleared once the loop is over, or a later foreign drag whose data lay at the same address
  // would pass for the control's own.
  FDDString = nullptr;
  FDraging = false;
  HideEditCaret();
  UpdateCaret();
  FDDSource.reset();
}

// Uses FDDSource, which the caller must have created beforehand and must keep until this returns.
Qt::DropAction TNotePad::RunDragLoop(QDrag *drag) {
  return FDDSource->Run(drag, Qt::CopyAction | Qt::MoveAction);
}

void TNotePad::MouseHoverScroll(QPoint point) {
  if (!FMouseCaptured || !hasFocus())
    return;
  const QScrollBar *vertical = verticalScrollBar();
  const QScrollBar *horizontal = horizontalScrollBar();
  // A replay is due only if the pointer is beyond an edge and the view can still scroll that way.
  // A pointer resting past the end of the text causes no further work.
  const bool due = (point.y() < 0 && FFirstVisibleLine > 0) ||
                   (point.y() > ClientHeight() && vertical->value() < vertical->maximum()) ||
                   (point.x() < 0 && FFirstVisiblePix > 0) ||
                   (point.x() > ClientWidth() && horizontal->value() < horizontal->maximum());
  if (due)
    DoMouseMoveHandling(point, Qt::LeftButton, FLastMouseModifiers);
}

void TNotePad::MouseHover() {
  MouseHoverScroll(FLastMousePoint);
}

void TNotePad::mouseReleaseEvent(QMouseEvent *event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    FMouseCaptured = false;
    FHoverTimer.stop();
    ResetKeptColumn();
    FDDReady = false;
    const TMouseHit hit = HitTest(point);
    // The order of these cases matters: a ruler drag, a double click or a row selection each use
    // up the release, so the last branch cannot collapse the selection they leave.
    if (FDoubleClicked) {
      FDoubleClicked = false;
    } else if (FRulerDrag) {
      if (FOptions.RulerEnabled && OnRulerUp)
        OnRulerUp(this, hit.X / FFontWidth);
      FRulerDrag = false;
    } else if (FAfterDoubleClicked || FLineSelecting || FLineSelect != -1) {
      FAfterDoubleClicked = false;
      FLineSelecting = false;
    } else if (hit.InsideSelection) {
      FStr->BeginUpdate();
      FStr->SetSelStartPos(TNativePoint{hit.I, hit.Record});
      FStr->SetSelEndPos(TNativePoint{hit.I, hit.Record});
      FStr->RedrawCurrent();
      FStr->EndUpdate();
    }
  }
  if (OnMouseUp)
    OnMouseUp(this, event->button(), event->modifiers(), point);
  // A click counts only if the left button is let go over the viewport, and it is reported after
  // OnMouseUp.
  if (event->button() == Qt::LeftButton && viewport()->rect().contains(point) && OnClick)
    OnClick(this);
}

void TNotePad::mouseDoubleClickEvent(QMouseEvent *event) {
  const QPoint point = event->position().toPoint();
  if (event->button() != Qt::LeftButton) {
    // Qt sends a double-click event in place of the second press, so other buttons are passed on
    // as ordinary presses.
    mousePressEvent(event);
    return;
  }
  if (point.x() < FLeftBarWidth + 3)
    return;
  // Set before the early return below, so the release that follows a double click past the text is
  // also recognised.
  FAfterDoubleClicked = true;
  FMouseCaptured = true;
  FDblClickShift = event->modifiers();
  const TMouseHit hit = HitTest(point);
  // Uses the unclamped row: Record would make a point below the text look like one on the last
  // row.
  if (hit.RawRecord > LastRecord() || hit.PastEnd)
    return;
  if (OnDblClick)
    OnDblClick(this);
}

void TNotePad::wheelEvent(QWheelEvent *event) {
  const int delta = event->angleDelta().y();
  const QPoint point = event->position().toPoint();
  bool handled = false;
  // The general handler goes first; the up and down handlers are asked only if it leaves handled
  // false.
  if (OnMouseWheel)
    OnMouseWheel(this, event->modifiers(), delta, point, handled);
  if (!handled) {
    if (delta > 0 && OnMouseWheelUp)
      OnMouseWheelUp(this, event->modifiers(), point, handled);
    else if (delta < 0 && OnMouseWheelDown)
      OnMouseWheelDown(this, event->modifiers(), point, handled);
  }
  if (handled)
    event->accept();
  else
    event->ignore();  // the owner scrolls, as it does for every editor
}

void TNotePad::StartPanning(QPoint point) {
  FPanning = std::make_unique<TNotePadPanningWindow>(this, point);
  // With 30 visible rows and the view at the top, 10 records give max(12, 29) = 29 and no vertical
  // panning, while 28 records give 30 and allow it. The second term keeps it allowed when the view
  // is already scrolled down.
  FPanning->SetVertical(std::max(RecordCount() + 2, FFirstVisibleLine + FVisibleLineCount - 1) >=
                        FVisibleLineCount);
  FPanning->Start();
}

// ---- panning

TNotePadPanningWindow::TNotePadPanningWindow(TNotePad *owner, QPoint origin)
    : FOwner(owner), FOrigin(origin) {
  FTimer.setInterval(30);
  // Polls the pointer on a timer instead of waiting for move events, so the view keeps scrolling
  // while the mouse rests.
  connect(&FTimer, &QTimer::timeout, this,
          [this] { Step(FOwner->viewport()->mapFromGlobal(QCursor::pos())); });
}

TNotePadPanningWindow::~TNotePadPanningWindow() {
  Stop();
}

bool TNotePadPanningWindow::CanPanVertically() const {
  return FVirtical && FOwner->verticalScrollBar()->maximum() > 0;
}

bool TNotePadPanningWindow::CanPanHorizontally() const {
  return FOwner->horizontalScrollBar()->maximum() > 0;
}

void TNotePadPanningWindow::Start() {
  // Installed on the application, so a click or key meant for another of its widgets ends the
  // panning too.
  qApp->installEventFilter(this);
  FOwner->viewport()->setCursor(Qt::SizeAllCursor);
  FTimer.start();
}

void TNotePadPanningWindow::Stop() {
  // The running timer is the sole record of being active. This makes a second Stop, such as the
  // destructor's, leave filter and cursor alone.
  if (!FTimer.isActive())
    return;
  FTimer.stop();
  qApp->removeEventFilter(this);
  FOwner->viewport()->setCursor(Qt::IBeamCursor);
}

int TNotePadPanningWindow::StepForDistance(int distance) {
  // A dead zone around the click, then one row per 16 pixels.
  const int magnitude = std::abs(distance);
  if (magnitude < 8)
    return 0;
  // Distances 8 to 23 give 1 row, 24 gives 2, and -40 gives -(1 + 32 / 16) = -3.
  const int rows = 1 + (magnitude - 8) / 16;
  return distance < 0 ? -rows : rows;
}

void TNotePadPanningWindow::Step(QPoint pointer) {
  if (CanPanVertically()) {
    const int rows = StepForDistance(pointer.y() - FOrigin.y());
    // The scroll call takes an absolute row, hence the current first row plus the step.
    if (rows != 0)
      FOwner->WMVScroll(SB_THUMBPOSITION, FOwner->FirstVisibleLine() + rows);
  }
  if (CanPanHorizontally()) {
    const int columns = StepForDistance(pointer.x() - FOrigin.x());
    // Horizontal positions are counted in columns, so the pixel offset is divided first: 80 pixels
    // at width 8 plus a step of 2 gives column 12. The max keeps a zero width from dividing.
    if (columns != 0)
      FOwner->WMHScroll(SB_THUMBPOSITION,
                        FOwner->FirstVisiblePix() / std::max(FOwner->FontWidth(), 1) + columns);
  }
}

bool TNotePadPanningWindow::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
      Stop();
      // The event is swallowed, so the click that ends panning does not also move the caret.
      // Releases and moves pass through.
      return true;
    default:
      return QObject::eventFilter(watched, event);
  }
}

// ---- input method

void TNotePad::inputMethodEvent(QInputMethodEvent *event) {
  // If the paste queue holds the event, nothing of it may be applied now, neither commit nor
  // preedit.
  if (FPastes->Hold(event)) {
    event->accept();
    return;
  }
  const QString commit = event->commitString();
  if (event->replacementLength() > 0 || event->replacementStart() != 0) {
    // The input method replaces text around the caret (a reconversion): the
    // range and the committed text are one edit, also when nothing replaces it.
    const int caret = FStr->SelEnd();
    // The replacement start is relative to the caret: caret 10 with start -3 and length 3 covers 7
    // to 10. Both ends are clamped to the text.
    const int from = std::clamp(caret + event->replacementStart(), 0, FStr->TextLength());
    const int to = std::clamp(from + event->replacementLength(), 0, FStr->TextLength());
    const auto [start, end] = SelectionBoundaries(*FStr, from, to);
    FStr->BeginUpdate();
    FStr->SetSelStart(start);
    FStr->SetSelEnd(end);
    InsertTyped(commit);
    FStr->EndUpdate();
  } else {
    for (qsizetype k = 0; k < commit.size(); ++k) {
      // A surrogate pair goes in as one piece, as InsertChar takes a single code unit; the extra
      // step skips the low half.
      if (commit[k].isHighSurrogate() && k + 1 < commit.size()) {
        InsertTyped(commit.mid(k, 2));
        ++k;
      } else {
        InsertChar(commit[k]);
      }
    }
  }
  // Runs after the commit, so line and column are read from the text that already holds it.
  for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
    if (attribute.type != QInputMethodEvent::Selection)
      continue;
    // The input method selects a phrase of the surrounding text (the caret's
    // logical line) that it is about to convert again.
    const TNativePoint caret = FStr->SelEndPos();
    int column = 0;
    FStr->GetLineString(caret.X, caret.Y, column);
    // With the caret at offset 120 and column 20 the line starts at 100. A phrase at 5 of length 3
    // then puts the anchor at 108 and the caret at 105, the phrase's beginning.
    const int lineStart = FStr->SelEnd() - column;
    const auto [anchor, caretEnd] = SelectionBoundaries(
        *FStr, lineStart + attribute.start + attribute.length, lineStart + attribute.start);
    FStr->BeginUpdate();
    FStr->SetSelStart(anchor);
    FStr->SetSelEnd(caretEnd);
    FStr->EndUpdate();
  }
  // The preedit is kept apart from the text store and replaced by each event applied here, so an
  // empty string ends it. Its cursor sits at the end unless an attribute places it.
  FPreedit = event->preeditString();
  FPreeditCursor = FPreedit.size();
  for (const QInputMethodEvent::Attribute &attribute : event->attributes())
    if (attribute.type == QInputMethodEvent::Cursor)
      FPreeditCursor = attribute.start;
  InvalidateAll();
  event->accept();
}

// The surrounding text and its positions all refer to the caret's logical line. They must stay on
// that same base, since inputMethodEvent turns the offsets it receives back from it.
QVariant TNotePad::inputMethodQuery(Qt::InputMethodQuery query) const {
  const TNativePoint caret = FStr->SelEndPos();
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle: {
      const QRect rect = CaretRectAt(caret, 2);
      return QRect(viewport()->mapTo(this, rect.topLeft()), rect.size());
    }
    case Qt::ImFont:
      return FFont;
    case Qt::ImHints:
      return int(Qt::ImhMultiLine);
    case Qt::ImSurroundingText: {
      int column = 0;
      return FStr->GetLineString(caret.X, caret.Y, column);
    }
    case Qt::ImCursorPosition: {
      int column = 0;
      FStr->GetLineString(caret.X, caret.Y, column);
      return column;
    }
    case Qt::ImAnchorPosition: {
      int column = 0;
      const int lineLength = FStr->GetLineString(caret.X, caret.Y, column).size();
      // A selection may start in another line. At column 20, with the caret at 120 and the start
      // at 90, the result -10 is clamped to 0.
      return std::clamp(column + FStr->SelStart() - FStr->SelEnd(), 0, lineLength);
    }
    case Qt::ImCurrentSelection:
      return FStr->SelText();
    case Qt::ImTextBeforeCursor: {
      int column = 0;
      return FStr->GetLineString(caret.X, caret.Y, column).left(column);
    }
    case Qt::ImTextAfterCursor: {
      int column = 0;
      const QString line = FStr->GetLineString(caret.X, caret.Y, column);
      return line.mid(column);
    }
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void TNotePad::Reconvert() {
  // Without a selection the word at the caret is converted again; the input
  // method may then propose another phrase of the line (a selection event).
  if (FStr->SelStart() == FStr->SelEnd())
    SelectWordFromCaret();
  if (!SelectedWithoutCRLF())
    return;
  // Turns a forward selection round, so that 5 to 9 becomes start 9 and end 5. The caret then
  // stands at the phrase's beginning, as after a selection event.
  if (FStr->SelStart() < FStr->SelEnd()) {
    const int start = FStr->SelStart();
    const int end = FStr->SelEnd();
    FStr->BeginUpdate();
    FStr->SetSelStart(end);
    FStr->SetSelEnd(start);
    FStr->EndUpdate();
  }
  if (QInputMethod *method = QGuiApplication::inputMethod())
    method->update(Qt::ImQueryAll);
}

// ---- drop target

int TNotePad::DragEnter(const QMimeData *data, Qt::KeyboardModifiers keys, QPoint point) {
  FDDEnter = data;
  HideEditCaret();
  if (!isEnabled()) {
    FDDEffect = deNone;
    return deNone;
  }
  // FDDString is null when no own drag runs, so the null test keeps missing data from matching it.
  const bool ownDrag = data != nullptr && data == FDDString;
  const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
  // all_of is true for an empty list, hence the first test. One address that is not a local file
  // makes the whole list no file drop.
  const bool files =
      !urls.isEmpty() &&
      std::all_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
  int effect = deNone;
  if (data && data->hasText() && !files) {
    FFormatEtc = dfText;
    if (data->hasUrls()) {
      FFormatEtc = dfUrl;
      effect = deLink;
    } else if (ownDrag && !keys.testFlag(Qt::ControlModifier)) {
      effect = deMove;
    } else {
      effect = FStr->BoxMode() ? deNone : deCopy;
    }
  } else if (files) {
    FFormatEtc = dfFiles;
    effect = deCopy;
  } else {
    FFormatEtc = dfNone;
  }
  FDDEffect = effect;
  return DragOver(keys, point);
}

int TNotePad::DragOver(Qt::KeyboardModifiers keys, QPoint point) {
  int effect = FDDEffect;
  // Refused data and files need no drop position, so they neither scroll the view nor show a drag
  // caret.
  if (effect == deNone || FFormatEtc == dfFiles)
    return effect;
  if (point.y() > ClientHeight())
    WMVScroll(SB_LINEDOWN);
  else if (point.y() < FLineHeight + FShowRuler)
    WMVScroll(SB_LINEUP);
  int x = 0, record = 0;
  PointToPosition(point.x(), point.y(), true, x, record);
  record = std::min(record, LastRecord());
  bool over = false;
  const int column = std::max(FStr->FromCaretX(x, record, over), 0);
  FDragCaret = CaretBoundary(*FStr, TNativePoint{column, record}, true);
  HideEditCaret();
  FDraging = true;
  UpdateCaret();
  const bool ownDrag = FDDEnter != nullptr && FDDEnter == FDDString;
  if (ownDrag && (effect == deCopy || effect == deMove)) {
    // Ctrl is read anew on each move, so pressing it in mid-drag turns a move into a copy. The
    // result is stored because Drop acts on FDDEffect, not on the keys.
    effect = keys.testFlag(Qt::ControlModifier) ? deCopy : deMove;
    FDDEffect = effect;
  }
  return effect;
}

void TNotePad::DragLeave() {
  FDDEnter = nullptr;
  FDraging = false;
  HideEditCaret();
  UpdateCaret();
}

// Ignores its keys and point: effect, format and position come from the preceding DragEnter and
// DragOver.
int TNotePad::Drop(const QMimeData *data, Qt::KeyboardModifiers, QPoint) {
  const int effect = FDDEffect;
  HideEditCaret();
  if (data && FFormatEtc == dfFiles) {
    QStringList files;
    // By the names' bytes: a name that is no UTF-8 is no other name.
    for (const QUrl &url : data->urls()) files << NativePath::FromFileUrl(url);
    if (OnFilesDroped)
      OnFilesDroped(this, files);
  } else if (data && (FFormatEtc == dfText || FFormatEtc == dfUrl)) {
    const QString text = FFormatEtc == dfUrl && !data->urls().isEmpty()
                             ? data->urls().first().toString()
                             : data->text();
    const TNativePoint area = FStr->GetSelectedArea(FDragCaret.Y);
    // Both comparisons are strict: with 3 to 7 selected on the row, a drop at 3 or 7 goes through,
    // while one at 4 to 6 changes nothing.
    const bool insideSelection = area.X < FDragCaret.X && FDragCaret.X < area.Y;
    if (!text.isEmpty() && !FStr->BoxMode() && !insideSelection) {
      if (effect == deMove) {
        FStr->DragMove(FDragCaret);
      } else {
        FStr->BeginUpdate();
        // The selection is collapsed onto the drop point first, so that SetSelText inserts there
        // and does not replace the old selection.
        FStr->SetSelStartPos(FDragCaret);
        FStr->SetSelEndPos(FDragCaret);
        FStr->SetSelText(text);
        FStr->SetSelStartPos(FDragCaret);
        FStr->RedrawCurrent();
        FStr->EndUpdate();
      }
      setFocus(Qt::OtherFocusReason);
    }
  }
  FDDEnter = nullptr;
  FDraging = false;
  UpdateCaret();
  return effect;
}

namespace {

Qt::DropAction ActionOfEffect(int effect) {
  switch (effect) {
    case deCopy:
      return Qt::CopyAction;
    case deMove:
      return Qt::MoveAction;
    case deLink:
      return Qt::LinkAction;
    default:
      return Qt::IgnoreAction;
  }
}

void Answer(QDropEvent *event, int effect) {
  if (effect == deNone) {
    event->ignore();
    return;
  }
  // accept() keeps the action set just before; acceptProposedAction() would put the source's
  // proposal in its place.
  event->setDropAction(ActionOfEffect(effect));
  event->accept();
}

}  // namespace

void TNotePad::dragEnterEvent(QDragEnterEvent *event) {
  const int effect = DragEnter(event->mimeData(), event->modifiers(), event->position().toPoint());
  // Entering is always answered so that the moves over the control arrive.
  event->setDropAction(ActionOfEffect(effect));
  event->accept();
}

void TNotePad::dragMoveEvent(QDragMoveEvent *event) {
  Answer(event, DragOver(event->modifiers(), event->position().toPoint()));
}

void TNotePad::dragLeaveEvent(QDragLeaveEvent *) {
  DragLeave();
}

void TNotePad::dropEvent(QDropEvent *event) {
  Answer(event, Drop(event->mimeData(), event->modifiers(), event->position().toPoint()));
}
