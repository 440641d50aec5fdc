// Connects the editor's events and the menu items of the editor, file, edit,
// view and selection commands to their handlers.
#include "mainwindow/frame/TKestline.h"

#include "documents/TFileBar.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/KestlineHost.h"
#include "mainwindow/commands/HighlightCommands.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>

#include <functional>
#include <map>
#include <memory>

namespace {

// One row of the command table: the object name of a menu item and the window method it runs.
// Handler points to a method without arguments, so a command that needs one, such as the mode
// commands with their mode number, cannot be a row and is connected apart in ConnectCommands.
struct TMenuCommand {
  const char *Item;
  void (TKestline::*Handler)();
};

// Each item needs its own row even where several share a handler, as GetPicPath, BaseGetPicPath
// and BaseGetPicPath2 do, because connecting goes by item name. The spelling is part of the key,
// odd ones such as "FindNextTagRnage" included: a name can only change together with the object
// name of its item.
const TMenuCommand MenuCommands[] = {
    {"toUpperMenu", &TKestline::toUpperMenuClick},
    {"toLowerMenu", &TKestline::toLowerMenuClick},
    {"toSpecialMenu", &TKestline::toSpecialMenuClick},
    {"toNormalMenu", &TKestline::toNormalMenuClick},
    {"toHankakuMenu", &TKestline::toHankakuMenuClick},
    {"toZenkakuMenu", &TKestline::toZenkakuMenuClick},
    {"toZenkakuKataMenu", &TKestline::toZenkakuKataMenuClick},
    {"toZenkakuHiraMenu", &TKestline::toZenkakuHiraMenuClick},
    {"EditUndo", &TKestline::EditUndoClick},
    {"EditRedo", &TKestline::EditRedoClick},
    {"EditCut", &TKestline::EditCutClick},
    {"EditCopy", &TKestline::EditCopyClick},
    {"EditPaste", &TKestline::EditPasteClick},
    {"ReplaceClipMenu", &TKestline::ReplaceClipMenuClick},
    {"PasteFromFileMenu", &TKestline::PasteFromFileMenuClick},
    {"SelectAllText", &TKestline::SelectAllTextClick},
    {"SelectLineUnderPos", &TKestline::SelectLineUnderPosClick},
    {"SelectWordUnderPos", &TKestline::SelectWordUnderPosClick},
    {"DeleteSelText", &TKestline::DeleteSelTextClick},
    {"DeleteWord", &TKestline::DeleteWordClick},
    {"DeleteLine", &TKestline::DeleteLineClick},
    {"DeleteEndLineSpace", &TKestline::DeleteEndLineSpaceClick},
    {"SourceAutoFormat", &TKestline::SourceAutoFormatClick},
    {"GetFilePath", &TKestline::GetFilePathClick},
    {"BaseGetFilePath", &TKestline::GetFilePathClick},
    {"GetPicPath", &TKestline::GetPicPathClick},
    {"BaseGetPicPath", &TKestline::GetPicPathClick},
    {"BaseGetPicPath2", &TKestline::GetPicPathClick},
    {"InsertDate", &TKestline::InsertDateClick},
    {"InsertTime", &TKestline::InsertTimeClick},
    {"GetClass", &TKestline::GetClassClick},
    {"GetID", &TKestline::GetIDClick},
    {"CreateNewFile", &TKestline::CreateNewFileClick},
    {"AddSave", &TKestline::AddSaveClick},
    {"BaseAddSave", &TKestline::AddSaveClick},
    {"SaveAs", &TKestline::SaveAsClick},
    {"BaseSaveAs", &TKestline::SaveAsClick},
    {"SaveAll", &TKestline::SaveAllClick},
    {"BaseSaveAll", &TKestline::SaveAllClick},
    {"DirectFileOpen", &TKestline::DirectFileOpenClick},
    {"CloseCurrentFile", &TKestline::CloseCurrentFileClick},
    {"CloseAllFiles", &TKestline::CloseAllFilesClick},
    {"CloseAllFiles2", &TKestline::CloseAllFilesClick},
    {"Exit1", &TKestline::Exit1Click},
    {"CloseFile", &TKestline::CloseFileClick},
    {"CloseFilesExceptThisFile", &TKestline::CloseFilesExceptThisFileClick},
    {"CloseGroup", &TKestline::CloseGroupClick},
    {"CloseFilesExceptThisGroup", &TKestline::CloseFilesExceptThisGroupClick},
    {"CloseFileFromTab", &TKestline::CloseFileFromTabClick},
    {"ExecuteFileByRefferer", &TKestline::ExecuteFileByReffererClick},
    {"OpenTabByBrowser", &TKestline::OpenTabByBrowserClick},
    {"MoveTabToLeft", &TKestline::MoveTabToLeftClick},
    {"MoveTabToRight", &TKestline::MoveTabToRightClick},
    {"CloseAllTabsRightSide", &TKestline::CloseAllTabsRightSideClick},
    {"CloseAllTabsLeftSide", &TKestline::CloseAllTabsLeftSideClick},
    {"ActiveLeftSideTab", &TKestline::ActiveLeftSideTabClick},
    {"ActiveRightSideTab", &TKestline::ActiveRightSideTabClick},
    {"ShowFileSelector", &TKestline::ShowFileSelectorClick},
    {"ShowLibrary", &TKestline::ShowLibraryClick},
    {"ShowStyleSheet", &TKestline::ShowStyleSheetClick},
    {"ShowStyleInspector", &TKestline::ShowStyleInspectorClick},
    {"ShowLinkSensor", &TKestline::ShowLinkSensorClick},
    {"ShowColorSensor", &TKestline::ShowColorSensorClick},
    {"ShowClassSensor", &TKestline::ShowClassSensorClick},
    {"ShowLocationBar", &TKestline::ShowLocationBarClick},
    {"ShowCssLadder", &TKestline::ShowCssLadderClick},
    {"ColorCaretPositionSelectors", &TKestline::ColorCaretPositionSelectorsClick},
    {"ShowQuickSearch", &TKestline::ShowQuickSearchClick},
    {"ShowQuickSearchBar", &TKestline::ShowQuickSearchBarClick},
    {"ModeAutoDetect", &TKestline::ModeAutoDetectClick},
    {"SelectTagUnderCaret", &TKestline::SelectTagUnderCaretClick},
    {"SelectTagRangeUnderCaret", &TKestline::SelectTagRangeUnderCaretClick},
    {"FindNextTag", &TKestline::FindNextTagClick},
    {"FindPrevTag", &TKestline::FindPrevTagClick},
    {"FindNextTagRnage", &TKestline::FindNextTagRnageClick},
    {"FindPrevTagRange", &TKestline::FindPrevTagRangeClick},
    {"SelectAttributeValueUnderCaret", &TKestline::SelectAttributeValueUnderCaretClick},
    {"SelectParentTagUnderCaret", &TKestline::SelectParentTagUnderCaretClick},
    {"DeleteTagUnderCaret", &TKestline::DeleteTagUnderCaretClick},
    {"DeleteParentTagUnderCaret", &TKestline::DeleteParentTagUnderCaretClick},
    {"SelectTextBetweenElements", &TKestline::SelectTextBetweenElementsClick},
    {"MoveToStartCloseTag", &TKestline::MoveToStartCloseTagClick},
    {"AddBrEachEndLine", &TKestline::AddBrEachEndLineClick},
    {"ShowWordCount", &TKestline::ShowWordCountClick},
    {"About", &TKestline::AboutClick},
};

// The items whose enabled state a menu sets when it opens.
const char *const EditMenuItems[] = {"EditUndo",           "EditRedo",           "DeleteSelText",
                                     "DeleteWord",         "SelectLineUnderPos", "SelectWordUnderPos",
                                     "EditPaste"};
// A list has to name each item that the menu's handler changes, or the state set at opening stays
// after the menu closes. Items without a row in MenuCommands, such as BackDir, may stand here too,
// since only their enabled state matters.
const char *const FileMenuItems[] = {"BackDir", "NextDir", "ActiveRightSideTab",
                                     "ActiveLeftSideTab"};
const char *const FindMenuItems[] = {"FindToTop", "FindToBottom", "FindNext"};
const char *const SelectMenuItems[] = {
    "toLowerMenu",         "toUpperMenu",         "toSpecialMenu",
    "toNormalMenu",        "toZenkakuKataMenu",   "toZenkakuHiraMenu",
    "toZenkakuMenu",       "toHankakuMenu",       "DeleteAllTagsInSelection",
    "RefreshTagFormatInSelection", "AddBrEachEndLine", "CloseNearTag",
    "SelectTagUnderCaret", "DeleteTagUnderCaret", "SelectTagRangeUnderCaret"};

}  // namespace

// Runs a menu's opening handler. The states it sets hold while the menu is
// open; when it closes the items get their earlier states back, so that a
// shortcut of an item that was disabled at the last opening (Ctrl+Z before
// anything was typed) works again.
template <size_t N>
static void SetStatesWhileOpen(TKestline &window, const char *menuName, void (TKestline::*handler)(),
                               const char *const (&items)[N]) {
  // Without a menu of this name nothing is connected, so the handler does not run and no states
  // are kept.
  QMenu *menu = window.findChild<QMenu *>(QString::fromLatin1(menuName));
  if (!menu)
    return;
  // Both lambdas outlive this function and must see the same map, so they share its ownership; it
  // is freed when the last of the two connections goes.
  auto saved = std::make_shared<std::map<QAction *, bool>>();
  // The array is captured by reference and read at every opening, so it must have static storage
  // like the lists above; a local array would be gone by then. Naming the window as context ends
  // the connection when the window is destroyed.
  QObject::connect(menu, &QMenu::aboutToShow, &window, [&window, handler, saved, &items] {
    // The states are read before the handler runs, otherwise the map would hold the handler's
    // result. For example, EditUndo is enabled, the map takes true, the handler disables it, and
    // closing the menu sets it back to true. Clearing first drops the entries of the previous
    // opening.
    saved->clear();
    for (const char *name : items)
      if (QAction *item = window.FindMenuItem(QString::fromLatin1(name)))
        (*saved)[item] = item->isEnabled();
    (window.*handler)();
  });
  // Restores only items that were found at the last opening. A state that other code gives a
  // listed item while the menu is open is overwritten here.
  QObject::connect(menu, &QMenu::aboutToHide, &window, [saved] {
    for (const auto &[item, enabled] : *saved)
      item->setEnabled(enabled);
  });
}

// For menus whose states need no restoring: the handler runs at each opening and what it sets
// stays after closing. A menu that is not found is skipped.
static void OnOpening(TKestline &window, const char *menuName, void (TKestline::*handler)()) {
  if (QMenu *menu = window.findChild<QMenu *>(QString::fromLatin1(menuName)))
    QObject::connect(menu, &QMenu::aboutToShow, &window, [&window, handler] { (window.*handler)(); });
}

// Runs once the editor, the host, the quick search box and the file bar exist, since all of them
// are used here without a null check.
void TKestline::ConnectCommands() {
  // Comes before the lookups by name below, because SetStatesWhileOpen and OnOpening silently skip
  // a menu that does not exist yet.
  CreateCommandPopups();
  // These are plain assignments, not signal connections: a later assignment to the same member
  // replaces the window's handler instead of adding a second one.
  Memo->OnKeyDown = [this](TNotePad *sender, int &key, Qt::KeyboardModifiers shift) {
    MemoKeyDown(sender, key, shift);
  };
  Memo->OnKeyPress = [this](TNotePad *sender, QChar &key) { MemoKeyPress(sender, key); };
  Memo->OnKeyUp = [this](TNotePad *sender, int &key, Qt::KeyboardModifiers shift) {
    MemoKeyUp(sender, key, shift);
  };
  Memo->OnMouseDown = [this](TNotePad *sender, Qt::MouseButton button,
                             Qt::KeyboardModifiers shift, QPoint point) {
    MemoMouseDown(sender, button, shift, point);
  };
  Memo->OnDblClick = [this](TNotePad *sender) { MemoDblClick(sender); };
  // handled belongs to the editor and is passed on, so that MemoMouseWheel can report through it
  // whether the turn was used up.
  Memo->OnMouseWheel = [this](TNotePad *sender, Qt::KeyboardModifiers shift, int delta,
                              QPoint point, bool &handled) {
    MemoMouseWheel(sender, shift, delta, point, handled);
  };
  Memo->OnViewChanged = [this](TNotePad *sender) { MemoViewChanged(sender); };
  Memo->OnModifiedChanged = [this](TNotePad *sender) { MemoModifiedChanged(sender); };

  for (const TMenuCommand &command : MenuCommands) {
    // The member pointer is copied so that the lambda holds the value itself and does not depend
    // on the loop's reference.
    const auto handler = command.Handler;
    ConnectMenuItem(QString::fromLatin1(command.Item), [this, handler] { (this->*handler)(); });
  }
  for (const HighlightCommands::TModeCommand &command : HighlightCommands::ModeCommands()) {
    // A mode has one item in the main menu and one in a popup; both run ModeClick with the same
    // number.
    const int mode = command.Mode;
    for (const char *item : {command.MainItem, command.PopupItem})
      ConnectMenuItem(QString::fromLatin1(item), [this, mode] { ModeClick(mode); });
  }

  // Each handler is paired with the list of the items it sets; keep the two in step.
  SetStatesWhileOpen(*this, "EditMenu", &TKestline::EditMenuClick, EditMenuItems);
  SetStatesWhileOpen(*this, "FileMenu", &TKestline::FileMenuClick, FileMenuItems);
  SetStatesWhileOpen(*this, "SelectMenu", &TKestline::SelectMenuClick, SelectMenuItems);
  SetStatesWhileOpen(*this, "FindMenu", &TKestline::FindMenuClick, FindMenuItems);
  // These three menus have no list, so the states their handlers set remain until the next
  // opening.
  OnOpening(*this, "ShowMenu", &TKestline::ShowMenuClick);
  OnOpening(*this, "EditorModeMenu", &TKestline::EditorModeMenuPopup);
  OnOpening(*this, "FileTabMenu", &TKestline::FileTabMenuPopup);

  Host->OnLockRelativeFilesModeClick = [this] { LockRelativeFilesModeClick(); };
  // textChanged also fires when code sets the text, not only when the user types.
  connect(QuickSearchBox, &QLineEdit::textChanged, this, [this] { QuickSearchBoxChange(); });
  connect(QuickSearchBox, &QLineEdit::returnPressed, this,
          [this] { QuickSearchBoxRightButtonClick(); });
  // A wheel turn moves the tabs by the file bar's own step: 15 pixels, half
  // the view with Shift.
  FileBar->ScrollStep = [this](int requested, Qt::KeyboardModifiers shift) {
    return FileBarScrollerScroll(requested, shift);
  };
  // Qt emits customContextMenuRequested only under this policy; with the default one the request
  // would go to the widget's own context menu event.
  FileBarScroller->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FileBarScroller, &QWidget::customContextMenuRequested, this, [this](QPoint point) {
    // The handler asks for this variable, but the signal has no way to return it, so its value
    // ends here.
    bool handled = false;
    FileBarScrollerContextPopup(point, handled);
  });
}
