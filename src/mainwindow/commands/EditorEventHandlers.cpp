// The main editor's key, mouse and view events, and the highlighting-mode
// commands.
#include "mainwindow/frame/TKestline.h"

#include "mainwindow/frame/StatusBar.h"
#include "documents/TAppInfo.h"
#include "documents/TFileBar.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/commands/EditorKeyRouting.h"
#include "mainwindow/commands/EditorMouse.h"
#include "mainwindow/commands/HighlightCommands.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

// AssistKeyDown sees the key first and may use it up; what is left is turned into one action by
// KeyDownAction, which needs to know whether text is selected.
void TKestline::MemoKeyDown(TNotePad *, int &key, Qt::KeyboardModifiers shift) {
  using EditorKeyRouting::TKeyDownAction;
  // MemoKeyPress gets no modifiers of its own and reads them from here, so they are stored ahead
  // of the early return.
  LastKeyShift = shift;
  AssistKeyDown(key, shift);
  // A key of 0 is already used up and must not trigger a second action below.
  if (key == 0)
    return;
  switch (EditorKeyRouting::KeyDownAction(key, shift, Memo->SelectionLength() != 0)) {
    case TKeyDownAction::ClearSelection:
      Memo->SetSelectionLength(0);
      break;
    // Marking does not switch yet. MemoKeyUp activates the marked tab once a key other than Tab is
    // released, so Tab can be pressed several times while Ctrl and Alt stay down.
    case TKeyDownAction::MarkNextTab:
      AppInfo->MarkNextTab();
      break;
    case TKeyDownAction::MarkPreviousTab:
      AppInfo->MarkPreviousTab();
      break;
    case TKeyDownAction::RepaintStatusBar:
      StatusBar->update();
      break;
    case TKeyDownAction::Paste:
      // The editor pastes on Shift+Insert by itself too: the key is used up
      // here, or the clipboard lands twice.
      key = 0;
      EditPasteClick();
      break;
    // Reached by Shift+Delete without Ctrl and with text selected; clearing the key marks it used
    // up, as for the paste above.
    case TKeyDownAction::CutSelection:
      key = 0;
      Memo->Cut();
      break;
    case TKeyDownAction::ContextMenuEvent:  // raised for scripts once they run
    case TKeyDownAction::None:
      break;
  }
}

// A Tab passes through up to three stages: the assist, the walk through tags and rules, then
// HandleTabKey. Each later stage runs only if the key is still a Tab.
void TKestline::MemoKeyPress(TNotePad *, QChar &key) {
  AssistKeyPress(key);
  if (key != QChar(9))
    return;
  // Ctrl+Alt+Tab switches tabs; it never types.
  if (LastKeyShift & (Qt::ControlModifier | Qt::AltModifier)) {
    // Either modifier alone is enough to get here, so Ctrl+Tab and Alt+Tab type nothing as well.
    key = QChar();
    return;
  }
  TNotePadMarkupEditor editor(*Memo);
  const bool shift = LastKeyShift.testFlag(Qt::ShiftModifier);
  bool openCssCandidates = false;
  // A null character comes back when the walk has used the Tab up, a tab character when it has
  // not.
  key = EditorKeyRouting::WalkTab(editor, *HtmlMethod, shift, HtmlMethod->IsMarkupContext(editor),
                                  openCssCandidates);
  if (openCssCandidates)
    AssistOpenCssCandidates();
  if (key == QChar(9))
    key = QChar(THtmlMethod::HandleTabKey(editor, shift));
}

void TKestline::MemoKeyUp(TNotePad *, int &key, Qt::KeyboardModifiers shift) {
  AssistKeyUp(key, shift);
  switch (EditorKeyRouting::KeyUpAction(key)) {
    case EditorKeyRouting::TKeyUpAction::RepaintStatusBar:
      StatusBar->update();
      break;
    // Comes with every released key except Num Lock and Tab, so this call is also made during
    // plain typing when no tab was marked.
    case EditorKeyRouting::TKeyUpAction::ActivateMarkedTab:
      AppInfo->ActivateMarkedTab();
      break;
    case EditorKeyRouting::TKeyUpAction::None:
      break;
  }
  AssistAfterKeyUp();
}

void TKestline::MemoMouseDown(TNotePad *, Qt::MouseButton button, Qt::KeyboardModifiers,
                              QPoint point) {
  AssistMouseDown();
  // A right click inside a selection keeps it for the context menu.
  if (button == Qt::RightButton && Memo->SelectedText().isEmpty())
    Memo->PutCaretOnPos(point.x(), point.y(), true);
}

void TKestline::MemoDblClick(TNotePad *) {
  // The event brings no modifiers, so they are asked of the editor; SmartSelectAtCaret looks at
  // Ctrl alone.
  SmartSelectAtCaret(Memo, Memo->DblClickShift());
}

void TKestline::MemoMouseWheel(TNotePad *, Qt::KeyboardModifiers shift, int delta, QPoint,
                               bool &handled) {
  // With Shift the wheel changes values under the caret; the editor never
  // scrolls then.
  if (shift.testFlag(Qt::ShiftModifier)) {
    handled = true;
    AssistMouseWheel(shift, delta, handled);
    AssistWheelDone();
    return;
  }
  // A code of 0 means no scrolling: handled keeps the value it came with and AssistWheelDone is
  // not called.
  const int code = EditorMouse::WheelScrollCode(delta);
  if (code == 0)
    return;
  Memo->WMVScroll(code);
  handled = true;
  AssistWheelDone();
}

void TKestline::MemoDragDrop(const QString &fullPath, bool isPicture, QPoint point) {
  // The drop point becomes the caret first, since the insertion below works on the editor and is
  // given no position.
  Memo->PutCaretOnPos(point.x(), point.y(), true);
  const QString active = AppInfo->GetActiveFileName();
  // The path is made relative to the folder of the active document; an untitled document has none
  // and passes an empty folder.
  const QString relative = HtmlMethod->GetRelativePath(
      active.isEmpty() ? QString() : QFileInfo(active).path(), fullPath, false);
  TNotePadMarkupEditor editor(*Memo);
  EditorMouse::InsertDroppedFile(editor, *HtmlMethod, {fullPath, isPicture}, relative);
}

void TKestline::MemoViewChanged(TNotePad *) {
  if (InReplace())
    return;
  // With text selected, the position panel and the style inspector keep what they last showed; the
  // outline and the tool buttons are updated either way.
  if (Memo->SelectionLength() == 0) {
    int row = 0;
    int column = 0;
    Memo->CaretToRowCol(row, column);
    StatusBar->SetPanelText(9, QStringLiteral("行:") + QString::number(row) +
                                   QStringLiteral(" 桁:") + QString::number(column));
    RefreshStyleInspector();
  }
  SyncOutlineWithCaret();
  UpdateToolButtonStates();
}

void TKestline::MemoModifiedChanged(TNotePad *) {
  if (!AppInfo->Ready)
    return;
  TTabItem *tab = AppInfo->GetActiveTab();
  if (!tab)
    return;
  // The button of the active tab itself: looking it up by path would find
  // none (or another untitled tab's) for an untitled document.
  TFileBarButton *button = AppInfo->GetTabButton(tab);
  // The caption on the tab's button is preferred; a tab without a button falls back to its own. An
  // empty result ends the method before the tab is flagged, so ModifiedCaption decides about more
  // than the title.
  const QString caption =
      HighlightCommands::ModifiedCaption(windowTitle(), button ? button->Caption : tab->Caption);
  if (caption.isEmpty())
    return;
  setWindowTitle(caption);
  Memo->SetModified(true);
  tab->Modified = true;
  AppInfo->Host().FileBar()->update();
}

void TKestline::ModeClick(int mode) {
  Memo->SetEditMode(static_cast<THighlightMode>(mode));
  // The mode is read back from the editor instead of taken from the argument, so the panel shows
  // what the editor really holds.
  StatusBar->SetPanelText(
      3, HighlightCommands::ModeStatusText(Memo->EditMode(), TAppInfo::GetModeName(Memo)));
}

void TKestline::ModeAutoDetectClick() {
  HighlightCommands::ToggleModeAutoDetect();
}

// The check mark is set just as the menu opens; if no item belongs to the current mode, the marks
// stay as they were.
void TKestline::EditorModeMenuPopup() {
  const QString name = HighlightCommands::PopupItemForMode(Memo->EditMode());
  if (QAction *item = FindMenuItem(name))
    item->setChecked(true);
}
