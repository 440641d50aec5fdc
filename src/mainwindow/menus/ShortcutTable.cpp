/*
 * Holds the built-in shortcut codes and puts shortcuts on a menu and its sub-menus. ApplyToMenu
 * walks the actions recursively and reads each item's code under its object name, with the result
 * of DefaultShortcut as the fallback, then turns the number into a key sequence. Nothing is kept
 * between calls, so applying another table replaces the shortcuts set before.
 */
#include "mainwindow/menus/ShortcutTable.h"

#include "mainwindow/menus/MainMenu.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QMenu>

#include <array>

namespace ShortcutCode {

namespace {

struct TDefaultShortcut {
  const char *Name;
  int Code;
};

// The size must match the number of entries: one entry too many does not compile, one too few
// leaves a null name at the end.
constexpr std::array<TDefaultShortcut, 34> DefaultShortcuts = {{
    {"CreateNewFile", 16462},
    {"AddSave", 16467},
    {"SaveAll", 24656},
    {"CloseCurrentFile", 16471},
    {"CloseAllFiles", 49239},
    {"ActiveLeftSideTab", 24585},
    {"ActiveRightSideTab", 16393},
    {"EditUndo", 16474},
    {"EditRedo", 16473},
    {"EditCut", 16472},
    {"EditCopy", 16451},
    {"EditPaste", 16470},
    {"SelectAllText", 16449},
    {"ShowQuickSearch", 16454},
    {"ReplaceWords", 16466},
    {"TagB", 16450},
    {"TagI", 16457},
    {"TagU", 16469},
    {"TagBR", 8205},
    {"TagP", 16464},
    {"SelectTagUnderCaret", 16468},
    {"DoZenExpand", 16453},
    {"RefreshCssLadderByMenu", 112},
    {"ExecuteStyleLoupe", 113},
    {"FindNext", 114},
    {"DoZenUpdateImageSize", 115},
    {"RefreshFileSelector", 116},
    {"ChangeCurrentDir", 119},
    {"BrowseCurrentFile", 120},
    {"LocalBrowseCurrentFile", 121},
    {"FindNextTag", 32807},
    {"FindPrevTag", 32805},
    {"MoveToStartCloseTag", 16458},
    {"CloseNearTag", 16465},
}};

}  // namespace

int DefaultShortcut(const QString &name) {
  for (const TDefaultShortcut &entry : DefaultShortcuts)
    if (name == QLatin1String(entry.Name))
      return entry.Code;
  return 0;
}

void ApplyToMenu(const TIniFile &table, QMenu *menu) {
  for (QAction *item : menu->actions()) {
    // Tested before the descent, so items below a skipped header keep the shortcuts they had.
    if (item->isSeparator() || item->text() == QLatin1String("-") || ComponentTag(item) < 0)
      continue;
    // A sub-menu header is not skipped after the descent; it gets a shortcut under its own name
    // too.
    if (QMenu *sub = item->menu())
      ApplyToMenu(table, sub);
    const QString name = item->objectName();
    item->setShortcut(ToKeySequence(table.ReadInteger("SHORTCUT", name, DefaultShortcut(name))));
  }
}

}  // namespace ShortcutCode
