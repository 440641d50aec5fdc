/*
 * Keeps tool buttons in step with the window. ToolButtonContext takes a snapshot of the editor,
 * panels and hooks, ToolButtonStateOf translates a command name and that snapshot into a state,
 * and UpdateToolButtonStates applies the result to the main custom bar. The same update then sets
 * the outline mode buttons and the related-files lock, which it finds by name in the window. The
 * HTML bar is not touched here.
 */
#include "mainwindow/menus/ToolButtonStates.h"

#include "documents/TAppInfo.h"
#include "editor/view/EditorClipboard.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "mainwindow/menus/NamedObjectIndex.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QTabWidget>
#include <QToolBar>

#include <array>
#include <vector>

const char *const OutlineModeButtonNames[6] = {
    "OutlineModeJavaScriptFunctionList", "OutlineModeHtmlStructure",      "OutlineModeHtml4Outline",
    "OutlineModeHtml5Outline",           "OutlineModeCssSelectorOutline", "OutlineModeComments"};

namespace {

// Sets the checked part only; whether the button is enabled stays as it was.
TToolButtonState Down(bool down) {
  return {true, down, false, false};
}

// The counterpart of Down: the checked part is left alone.
TToolButtonState Enabled(bool enabled) {
  return {false, false, true, enabled};
}

}  // namespace

bool ToolButtonStateOf(const QString &command, const TToolButtonContext &context,
                       TToolButtonState &state) {
  struct TRow {
    const char *Command;
    std::function<TToolButtonState(const TToolButtonContext &)> State;
  };
  // The size must equal the number of rows. A spare row would have a null name and an empty
  // function, and an action without a name, such as a separator, would match it. Each state is a
  // function so that only the matching row is worked out, which keeps the clipboard from being
  // asked for other buttons.
  static const std::array<TRow, 21> rows = {{
      {"ShowLeftPanel", [](const auto &c) { return Down(c.LeftPanelVisible); }},
      {"ShowToolPanel", [](const auto &c) { return Down(c.ToolPanelVisible); }},
      {"ShowPreviewArea", [](const auto &c) { return Down(c.PreviewVisible); }},
      {"ShowPictureExplorer", [](const auto &c) { return Down(c.PictureBrowserVisible); }},
      {"BackDir", [](const auto &c) { return Enabled(c.CanGoBackFolder); }},
      {"NextDir", [](const auto &c) { return Enabled(c.CanGoForwardFolder); }},
      {"EditUndo", [](const auto &c) { return Enabled(c.CanUndo); }},
      {"EditRedo", [](const auto &c) { return Enabled(c.CanRedo); }},
      {"EditCut", [](const auto &c) { return Enabled(c.HasSelection); }},
      {"EditCopy", [](const auto &c) { return Enabled(c.HasSelection); }},
      {"DeleteSelText", [](const auto &c) { return Enabled(c.HasSelection); }},
      {"DeleteWord", [](const auto &c) { return Enabled(!c.HasSelection); }},
      {"EnableWordWrap", [](const auto &c) { return Down(c.WordWrap); }},
      {"EditPaste",
       [](const auto &c) {
         // Neither part is set, so the paste button keeps its present state and the clipboard is
         // not asked during the write-back.
         if (c.InspectorWritingBack)
           return TToolButtonState{};
         return Enabled(c.ClipboardHasText && c.ClipboardHasText());
       }},
      {"BoxSelectionMode", [](const auto &c) { return Enabled(c.HasSelection); }},
      {"SelectLineUnderPos", [](const auto &c) { return Enabled(!c.HasSelection); }},
      {"SelectWordUnderPos", [](const auto &c) { return Enabled(!c.HasSelection); }},
      {"RefreshTagFormatInSelection", [](const auto &c) { return Enabled(c.HasSelection); }},
      {"DeleteAllTagsInSelection", [](const auto &c) { return Enabled(c.HasSelection); }},
      {"FindToBottom", [](const auto &c) { return Enabled(!c.LastSearchTextEmpty); }},
      {"FindToTop", [](const auto &c) { return Enabled(!c.LastSearchTextEmpty); }},
  }};
  for (const TRow &row : rows)
    if (command == QLatin1String(row.Command)) {
      state = row.State(context);
      return true;
    }
  return false;
}

QString OutlineModeButtonName(int mode) {
  if (mode < 0 || mode > 5)
    return {};
  return QString::fromLatin1(OutlineModeButtonNames[mode]);
}

namespace {

// Buttons of other panes, each a tool-bar action or a push button, set down
// or up by name: the object a search of the window by that name finds, the
// action if there is one, else the button. This runs at every key, so the
// window's index of named objects answers instead of a walk.
struct TNamedButton {
  QString Name;
  bool Down = false;
};

// Names found as neither action nor button are passed over. setChecked emits toggled but not
// triggered or clicked, so handlers of those two do not run.
void SetButtonsDown(TNamedObjectIndex &named, const std::vector<TNamedButton> &buttons) {
  for (const TNamedButton &b : buttons)
    if (QAction *action = named.FirstAction(b.Name)) {
      action->setCheckable(true);
      action->setChecked(b.Down);
    } else if (QAbstractButton *button = named.FirstButton(b.Name)) {
      // Must come first: a push button that is not checkable ignores setChecked.
      button->setCheckable(true);
      button->setChecked(b.Down);
    }
}

}  // namespace

TToolButtonContext TKestline::ToolButtonContext() const {
  TToolButtonContext context;
  // Without an editor the defaults stay: cut, copy, undo and redo come out disabled, while
  // DeleteWord, which needs no selection, comes out enabled.
  if (const TNotePad *editor = MainEditor()) {
    context.HasSelection = editor->SelectionLength() != 0;
    context.CanUndo = editor->CanUndo();
    context.CanRedo = editor->CanRedo();
    context.WordWrap = editor->WordWrap() != wwNone;
  }
  context.LeftPanelVisible = LeftPanel && LeftPanel->isVisible();
  context.ToolPanelVisible = ToolPanel && ToolPanel->isVisible();
  context.PreviewVisible = PreviewWholePanel && PreviewWholePanel->isVisible();
  // A hook that is not set counts as "no".
  const auto ask = [](const std::function<bool()> &hook) { return hook && hook(); };
  context.PictureBrowserVisible = ask(MenuHooks.PictureBrowserVisible);
  context.CanGoBackFolder = AppInfo && AppInfo->CanGoBackFolder();
  context.CanGoForwardFolder = AppInfo && AppInfo->CanGoForwardFolder();
  context.InspectorWritingBack = ask(MenuHooks.StyleInspectorWritingBack);
  context.LastSearchTextEmpty = !MenuHooks.LastSearchText || MenuHooks.LastSearchText().isEmpty();
  // Handed over uncalled; the EditPaste row calls it if the bar has such a button.
  context.ClipboardHasText = ClipboardOffersText;
  return context;
}

void TKestline::UpdateToolButtonStates() {
  const TToolButtonContext context = ToolButtonContext();
  if (MainToolBar)
    for (QAction *button : MainToolBar->actions()) {
      TToolButtonState state;
      // Separators and commands without a row end here and keep their state.
      if (!ToolButtonStateOf(button->objectName(), context, state))
        continue;
      if (state.SetsDown)
        button->setChecked(state.Down);
      // A button without a handler stays disabled even when the window state would allow its
      // command.
      if (state.SetsEnabled)
        button->setEnabled(state.Enabled && HasHandler(button));
    }
  // Without the hook the mode is -1, which matches no index, so all six buttons go up.
  const int mode = MenuHooks.OutlineMode ? MenuHooks.OutlineMode() : -1;
  std::vector<TNamedButton> buttons;
  // All six are listed, not just the current one, so that the button of the previous mode is
  // released. Mode 2 sets OutlineModeHtml4Outline down and the other five up.
  for (int i = 0; i < 6; ++i) buttons.push_back({OutlineModeButtonName(i), i == mode});
  buttons.push_back({QStringLiteral("LockRelativeFilesMode"),
                     MenuHooks.RelatedFilesLocked && MenuHooks.RelatedFilesLocked()});
  SetButtonsDown(TNamedObjectIndex::Of(*this), buttons);
}
