// Keyboard commands, typed characters, the caret and the scroll handlers.

#include "editor/view/NotePadView.h"

#include "editor/view/CaretBoundary.h"
#include "editor/view/PasteQueue.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

bool IsShift(Qt::KeyboardModifiers m) {
  return m.testFlag(Qt::ShiftModifier);
}
bool IsAlt(Qt::KeyboardModifiers m) {
  return m.testFlag(Qt::AltModifier);
}
bool IsCtrl(Qt::KeyboardModifiers m) {
  return m.testFlag(Qt::ControlModifier);
}

Qt::KeyboardModifiers ShiftAltCtrl(Qt::KeyboardModifiers m) {
  return m & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
}

// The editing keys every text field knows. In the main window its menu
// shortcuts take these keys first; an editor in any other window does them
// itself.
bool RunEditingKey(TNotePad &editor, int key, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods == Qt::ControlModifier;
  const bool ctrlShift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
  if (ctrl && key == Qt::Key_Z)
    editor.Undo();
  else if ((ctrl && key == Qt::Key_Y) || (ctrlShift && key == Qt::Key_Z))
    editor.Redo();
  else if (ctrl && key == Qt::Key_X)
    editor.Cut();
  else if (ctrl && key == Qt::Key_C)
    editor.Copy();
  else if (ctrl && key == Qt::Key_V)
    editor.Paste();
  else if (ctrl && key == Qt::Key_A)
    editor.SelectAll();
  else
    return false;
  return true;
}

// X11 gives Alt+letter and Super+letter the letter's text; with Alt, Ctrl or
// Super held a key is a command (Alt belongs to the menus). AltGr arrives as
// the group switch and still types.
bool KeyTypesText(Qt::KeyboardModifiers m) {
  return !(m & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
}

// The character a key press types, as the character handler expects it:
// Backspace, Tab and Enter arrive as their control codes.
QChar TypedCharacter(const QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Backspace:
      return QChar(8);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return QChar(9);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QChar(13);
    default:
      break;
  }
  const QString text = event->text();
  if (text.size() != 1 || !KeyTypesText(event->modifiers()))
    return QChar();
  // X11 hands Delete over with the text "\x7f", Ctrl+letter with its control
  // code; only the keys above type a control character.
  if (text[0].category() == QChar::Other_Control)
    return QChar();
  return text[0];
}

// Accelerated key repeat, shared by every editor: the control that last
// received a key-down, the key saved from it, and a counter that is odd
// while a repeat timer is pending.
struct TKeyRepeatState {
  bool Acceled = false;
  QPointer<TNotePad> Window;
  int Key = 0;
  Qt::KeyboardModifiers Modifiers;
  int Counter = 0;
  QPointer<QTimer> Timer;
};

TKeyRepeatState &KeyRepeat() {
  static TKeyRepeatState state;
  return state;
}

// The one-shot timer of the accelerated repeat; it lives as long as the
// application object.
QTimer *KeyRepeatTimer() {
  TKeyRepeatState &state = KeyRepeat();
  if (!state.Timer) {
    state.Timer = new QTimer(QCoreApplication::instance());
    state.Timer->setObjectName(QStringLiteral("KeyRepeatTimer"));
    state.Timer->setSingleShot(true);
    QObject::connect(state.Timer, &QTimer::timeout, [] {
      TKeyRepeatState &repeat = KeyRepeat();
      repeat.Counter += repeat.Counter < 100 ? 1 : -1;
      if (repeat.Window)
        repeat.Window->InputKey(repeat.Key, repeat.Modifiers, true);
    });
  }
  return state.Timer;
}

void StopKeyRepeat(bool forgetKey) {
  TKeyRepeatState &state = KeyRepeat();
  if (state.Timer)
    state.Timer->stop();
  state.Counter = 0;
  if (forgetKey)
    state.Key = 0;
}

// Where a scroll code moves the first shown unit (row or column) of a view
// Visible units wide over Extent units, which may scroll 3 units past the end;
// a page step keeps PageMargin units of the old page in sight. nullopt: the
// code does not scroll.
std::optional<int> ScrollTarget(int code, int trackPos, int first, int visible, int pageMargin,
                                int extent) {
  const int page = std::max(visible - pageMargin, 1);
  const int last = extent - visible + 3;
  int target = first;
  switch (code) {
    case SB_LINEUP:
      target = first - 1;
      break;
    case SB_LINEDOWN:
      target = first + 1;
      break;
    case SB_PAGEUP:
      target = first - page;
      break;
    case SB_PAGEDOWN:
      target = first + page;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      target = trackPos;
      break;
    case SB_TOP:
      target = 0;
      break;
    case SB_BOTTOM:
      target = last;
      break;
    default:
      return std::nullopt;
  }
  return std::clamp(target, 0, std::max(last, 0));
}

}  // namespace

bool TNotePad::KeyRepeatAcceled() {
  return KeyRepeat().Acceled;
}

void TNotePad::SetKeyRepeatAcceled(bool value) {
  KeyRepeat().Acceled = value;
}

// What a key does to the text is flushed to the screen before the listeners
// hear of the view change: they refresh the panels around the editor (status,
// inspector, outline, tool buttons), which the user reads after the text, and
// the key's release would otherwise be handled before the repaint as well.
void TNotePad::keyPressEvent(QKeyEvent *event) {
  event->accept();
  if (FPastes->Hold(event))
    return;
  ++FKeyPressDepth;
  HandleKeyPress(event);
  --FKeyPressDepth;
  if (FKeyPressDepth == 0 && std::exchange(FViewChangeHeld, false)) {
    PaintPendingNow();
    DoViewChanged();
  }
}

// The flush wakes the display server, often on this very processor, where it
// would wait for the rest of the key's work (the panels, the background parse)
// up to a whole scheduler slice, milliseconds, before it shows the repaint.
void TNotePad::PaintPendingNow() {
  if (!isVisible())
    return;
  QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
  QThread::yieldCurrentThread();
}

void TNotePad::HandleKeyPress(QKeyEvent *event) {
  WMKeyDown(event->key(), event->modifiers(), event->isAutoRepeat());
  const QString text = event->text();
  if (text.size() > 1 && text[0].isHighSurrogate() && KeyTypesText(event->modifiers())) {
    InsertTyped(text);
  } else {
    const QChar ch = TypedCharacter(event);
    if (!ch.isNull())
      WMChar(ch, event->modifiers());
  }
  event->accept();
}

void TNotePad::keyReleaseEvent(QKeyEvent *event) {
  event->accept();
  if (FPastes->Hold(event))
    return;
  StopKeyRepeat(true);
  int key = event->key();
  if (OnKeyUp)
    OnKeyUp(this, key, event->modifiers());
  event->accept();
}

bool TNotePad::focusNextPrevChild(bool) {
  // Tab belongs to the editor, never to dialog navigation.
  return false;
}

void TNotePad::focusInEvent(QFocusEvent *event) {
  QAbstractScrollArea::focusInEvent(event);
  StopKeyRepeat(false);
  RestartCaretBlink();
  HideEditCaret();
  InvalidateAll();
}

void TNotePad::focusOutEvent(QFocusEvent *event) {
  QAbstractScrollArea::focusOutEvent(event);
  StopKeyRepeat(true);
  FCaretBlinkTimer.stop();
  HideEditCaret();
  InvalidateAll();
}

void TNotePad::InputKey(int key, Qt::KeyboardModifiers shift, bool autoRepeat) {
  WMKeyDown(key, shift, autoRepeat);
}

void TNotePad::InputKeyChar(QChar key, Qt::KeyboardModifiers shift) {
  WMChar(key, shift);
}

void TNotePad::WMKeyDown(int key, Qt::KeyboardModifiers shift, bool autoRepeat) {
  if (OnKeyDown)
    OnKeyDown(this, key, shift);
  TKeyRepeatState &repeat = KeyRepeat();
  repeat.Window = this;
  const bool repeated = autoRepeat && key == repeat.Key && shift == repeat.Modifiers;
  if (!repeat.Acceled || !repeated) {
    repeat.Key = key;
    repeat.Modifiers = shift;
    repeat.Counter = 0;
    ExecuteKeyCommand(key, shift);
    return;
  }
  // An auto-repeat while the switch is on: ignored while a repeat is pending,
  // otherwise run, and the timer repeats it again, sooner and sooner.
  if (repeat.Counter % 2 == 1)
    return;
  ++repeat.Counter;
  ExecuteKeyCommand(key, shift);
  KeyRepeatTimer()->start(repeat.Counter < 20 ? 20 : repeat.Counter < 60 ? 10 : 1);
}

void TNotePad::MoveCaret(TNativePoint to, bool shift, bool alt) {
  FStr->SetBoxMode(shift && alt);
  FStr->BeginUpdate();
  const int32_t before = FStr->SelEnd();
  FStr->SetSelEndPos(to);
  const int32_t after = FStr->SelEnd();
  // Into the middle of a pair: on past it, in the direction of the move.
  const int32_t boundary = CaretBoundary(*FStr, after, after > before);
  const bool split = boundary != after;
  if (split)
    FStr->SetSelEnd(boundary);
  if (!shift && split)
    FStr->SetSelStart(FStr->SelEnd());
  else if (!shift)
    FStr->SetSelStartPos(to);
  FStr->RedrawCurrent();
  FStr->EndUpdate();
}

void TNotePad::EdgeCaret(bool shift) {
  if (shift || FStr->SelStart() == FStr->SelEnd())
    return;
  MoveCaret(FStr->SelEndPos(), false, false);
}

int TNotePad::VerticalTargetColumn() {
  const TNativePoint caret = FStr->SelEndPos();
  const int c = FStr->GetCaretX(caret.X, caret.Y);
  FColKeeping = std::max(FColKeeping, c);
  return FOptions.KeepCol ? FColKeeping : c;
}

int TNotePad::ExecuteKeyCommand(int key, Qt::KeyboardModifiers modifiers) {
  if (key != Qt::Key_PageUp && key != Qt::Key_PageDown && key != Qt::Key_Up && key != Qt::Key_Down)
    ResetKeptColumn();
  const Qt::KeyboardModifiers mods = ShiftAltCtrl(modifiers);
  const bool shift = IsShift(mods);
  const bool alt = IsAlt(mods);
  const bool ctrl = IsCtrl(mods);
  const TNativePoint caret = FStr->SelEndPos();
  const int X = caret.X;
  const int Y = caret.Y;
  const int last = LastRecord();
  const int rows = FVisibleLineCount;
  const int top = FFirstVisibleLine;
  const auto rowLength = [this](int y) { return FStr->RowLength(y); };
  const auto vertical = [&](int targetRecord) {
    bool over = false;
    const int column = VerticalTargetColumn();
    MoveCaret(TNativePoint{FStr->FromCaretX(column, targetRecord, over), targetRecord}, shift, alt);
  };
  // The word at the caret and the start of the word before it.
  struct TWordSpan {
    int Start = 0;
    int Length = 0;
    int Prev = 0;
  };
  const auto wordAtCaret = [&]() {
    bool canJump = false;
    TWordSpan word;
    GetWordAt(X, Y, canJump, word.Length, word.Start, word.Prev);
    return word;
  };
  const auto wordMove = [&](int target, bool forward) {
    target = CaretBoundary(*FStr, target, forward);
    FStr->BeginUpdate();
    FStr->SetSelEnd(target);
    if (!shift)
      FStr->SetSelStart(target);
    FStr->RedrawCurrent();
    FStr->EndUpdate();
  };

  if (RunEditingKey(*this, key, mods))
    return 0;
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  if ((key == Qt::Key_Clear || (key == Qt::Key_5 && keypad)) && mods == Qt::ControlModifier) {
    SelectAll();
    return 0;
  }
  switch (key) {
    case Qt::Key_Insert:
      if (mods == Qt::ShiftModifier)
        Paste();
      else if (mods == Qt::ControlModifier)
        Copy();
      break;
    case Qt::Key_Delete:
      if (mods == Qt::ShiftModifier)
        Cut();
      else
        FStr->InputDelKey();
      break;
    case Qt::Key_Home:
      if (ctrl) {
        if (X == 0 && Y == 0)
          EdgeCaret(shift);
        else
          MoveCaret(TNativePoint{0, 0}, shift, alt);
      } else if (X == 0) {
        EdgeCaret(shift);
      } else {
        MoveCaret(TNativePoint{0, Y}, shift, alt);
      }
      break;
    case Qt::Key_End:
      if (ctrl) {
        if (Y == last && X == rowLength(last))
          EdgeCaret(shift);
        else
          MoveCaret(TNativePoint{rowLength(last), last}, shift, alt);
      } else if (X == rowLength(Y)) {
        EdgeCaret(shift);
      } else {
        MoveCaret(TNativePoint{rowLength(Y), Y}, shift, alt);
      }
      break;
    case Qt::Key_Left:
      if (ctrl) {
        const int position = FStr->SelEnd();
        if (position == 0) {
          EdgeCaret(shift);
          break;
        }
        const TWordSpan word = wordAtCaret();
        int target = word.Start;
        if (target == position)
          target = word.Prev;
        if (target == position && target > 0)
          --target;
        wordMove(target, false);
      } else if (X > 0) {
        MoveCaret(TNativePoint{X - 1, Y}, shift, alt);
      } else if (Y > 0) {
        MoveCaret(TNativePoint{rowLength(Y - 1), Y - 1}, shift, alt);
      } else {
        EdgeCaret(shift);
      }
      break;
    case Qt::Key_Right:
      if (ctrl) {
        const int position = FStr->SelEnd();
        if (position == FStr->TextLength()) {
          EdgeCaret(shift);
          break;
        }
        const TWordSpan word = wordAtCaret();
        int target = word.Start + word.Length;
        if (target == position && target < FStr->TextLength())
          ++target;
        wordMove(target, true);
      } else if (X < rowLength(Y)) {
        MoveCaret(TNativePoint{X + 1, Y}, shift, alt);
      } else if (Y < last) {
        MoveCaret(TNativePoint{0, Y + 1}, shift, alt);
      } else {
        EdgeCaret(shift);
      }
      break;
    case Qt::Key_Up:
      if (Y == 0) {
        if (shift && !alt && X > 0) {
          ResetKeptColumn();
          MoveCaret(TNativePoint{0, 0}, shift, alt);
        } else {
          EdgeCaret(shift);
        }
      } else {
        vertical(std::max(std::min(Y, top + rows - 3) - 1, 0));
      }
      break;
    case Qt::Key_Down:
      if (Y == last) {
        if (shift && !alt && X < rowLength(Y)) {
          ResetKeptColumn();
          MoveCaret(TNativePoint{rowLength(Y), Y}, shift, alt);
        } else {
          EdgeCaret(shift);
        }
      } else {
        vertical(Y < top ? std::min(top + 2, last) : Y + 1);
      }
      break;
    case Qt::Key_PageUp:
      if (Y == 0) {
        if (shift && X > 0) {
          ResetKeptColumn();
          MoveCaret(TNativePoint{0, 0}, shift, alt);
        } else {
          EdgeCaret(shift);
        }
      } else {
        const int target = std::max(std::min(Y, top + rows - 3) - rows + 3, 0);
        WMVScroll(SB_PAGEUP);
        vertical(target);
      }
      break;
    case Qt::Key_PageDown:
      if (Y == last) {
        if (shift && X < rowLength(Y)) {
          ResetKeptColumn();
          MoveCaret(TNativePoint{rowLength(Y), Y}, shift, alt);
        } else {
          EdgeCaret(shift);
        }
      } else {
        const int target = Y < top ? std::min(last, top + rows - 1) : std::min(last, Y + rows - 3);
        WMVScroll(SB_PAGEDOWN);
        vertical(target);
      }
      break;
    default:
      break;
  }
  return 0;
}

void TNotePad::WMChar(QChar ch, Qt::KeyboardModifiers modifiers) {
  if (OnKeyPress)
    OnKeyPress(this, ch);
  const bool shift = IsShift(modifiers);
  const char16_t code = ch.unicode();
  if (code == 8) {
    ResetKeptColumn();
    FStr->InputBackKey();
  } else if (code == 9) {
    ResetKeptColumn();
    if (!FStr->DoTabIndent(shift))
      FStr->SetSelText(QStringLiteral("\t"));
  } else if (code == 13) {
    ResetKeptColumn();
    const bool copyIndent =
        (FOptions.AutoIndent == 1 && !shift) || (FOptions.AutoIndent == 0 && shift);
    QString inserted = QStringLiteral("\n");
    if (copyIndent) {
      const TNativePoint a = FStr->SelStartPos();
      const TNativePoint b = FStr->SelEndPos();
      const TNativePoint lower = (a.Y < b.Y || (a.Y == b.Y && a.X <= b.X)) ? a : b;
      inserted += FStr->GetIndentString(lower.X, lower.Y);
    }
    FStr->SetSelText(inserted);
  } else if (code >= 32) {
    InsertChar(ch);
  }
}

void TNotePad::InsertChar(QChar ch) {
  InsertTyped(QString(ch));
}

void TNotePad::InsertTyped(const QString &text) {
  ResetKeptColumn();
  FStr->SetSelText(text);
}

// ---- caret

void TNotePad::RestartCaretBlink() {
  // A caret that has just moved is shown at once, then blinks at the
  // system's rate while the control has the focus.
  FCaretBlinkOn = true;
  const int flashTime = QApplication::cursorFlashTime();
  if (flashTime > 0 && Focused())
    FCaretBlinkTimer.start(flashTime / 2);
  else
    FCaretBlinkTimer.stop();
}

void TNotePad::CaretBlink() {
  FCaretBlinkOn = !FCaretBlinkOn;
  if (!FCaretHided)
    InvalidateRect(FCaretRect);
}

void TNotePad::HideEditCaret() {
  if (FCaretHided)
    return;
  FCaretHided = true;
  InvalidateRect(FCaretRect);
}

void TNotePad::ShowEditCaret() {
  if (!FCaretHided)
    return;
  FCaretHided = false;
  InvalidateRect(FCaretRect);
}

// The caret's rectangle in the viewport for a caret at position.
QRect TNotePad::CaretRectAt(TNativePoint position, int width) const {
  const int x = FStr->GetCaretX(position.X, position.Y) - FFirstVisiblePix;
  const int row = position.Y - FFirstVisibleLine;
  return QRect(x + FLeftBarWidth + 5, (row + FShowRuler) * FLineHeight + FOptions.LineMargin / 2,
               width, FAscent + FDescent);
}

void TNotePad::UpdateCaret() {
  const TNativePoint position = FDraging ? FDragCaret : FStr->SelEndPos();
  const bool normal = !FDraging;
  const QRect rect = CaretRectAt(position, normal ? 2 : 1);
  // Scrolled out to the left or above the first shown row.
  if (rect.x() < FLeftBarWidth + 5 || position.Y < FFirstVisibleLine) {
    HideEditCaret();
    return;
  }
  if (rect != FCaretRect) {
    InvalidateRect(FCaretRect);
    FCaretRect = rect;
    InvalidateRect(FCaretRect);
    RestartCaretBlink();
  }
  if (!normal || Focused() || FCompleting)
    ShowEditCaret();
  if (normal && Focused()) {
    if (QInputMethod *method = QGuiApplication::inputMethod())
      method->update(Qt::ImCursorRectangle | Qt::ImFont | Qt::ImAnchorRectangle);
  }
}

// ---- scrolling

int TNotePad::WMVScroll(int code, int trackPos) {
  const int top = FFirstVisibleLine;
  // A wheel turn moves the view as a thumb drag that many rows away would.
  if (code == SB_WHEELUP || code == SB_WHEELDOWN) {
    const int step = FOptions.WheelScrollLineCount;
    trackPos = top + (code == SB_WHEELUP ? -step : step);
    code = SB_THUMBPOSITION;
  }
  const std::optional<int> newTop =
      ScrollTarget(code, trackPos, top, FVisibleLineCount, 2, RecordCount());
  if (!newTop)
    return 1;
  if (*newTop != top) {
    FFirstVisibleLine = *newTop;
    UpdateScrollBars();
    InvalidateAll();
  }
  return 0;
}

int TNotePad::WMHScroll(int code, int trackPos) {
  const int col = FFirstVisiblePix / FFontWidth;
  const std::optional<int> newCol =
      ScrollTarget(code, trackPos & 0xFFFF, col, FVisibleByteCount, 3, FStr->WrapByte());
  if (newCol && *newCol != col) {
    FFirstVisiblePix = *newCol * FFontWidth;
    UpdateScrollBars();
    InvalidateAll();
  }
  return 0;
}
