// The designed popups whose items are the file bar's tab commands and the
// highlighting modes: the file bar's menu, the tab menu and the status bar's
// mode menu.
#include "mainwindow/frame/TKestline.h"

#include "mainwindow/menus/MainMenu.h"

#include <QMenu>

namespace {

// Each entry pairs a command name with its caption, where the ampersand marks the access key.
// Reopen2 and SetActiveFolder2 carry a suffix because the tab menu below has entries named Reopen
// and SetActiveFolder; keep the names distinct when adding commands.
const TMenuItemDef FileBarMenuDef = {
    "FileBarMenu",
    "",
    0,
    mfNone,
    {
        {"CloseFile", "このタブを閉じる(&C)"},
        {"CloseFilesExceptThisFile", "このタブ以外をすべて閉じる(&E)"},
        {"CloseAllTabsRightSide", "このタブの右を全て閉じる(&M)"},
        {"CloseAllTabsLeftSide", "このタブの左を全て閉じる(&H)"},
        {"", "-"},
        {"CloseGroup", "このフォルダグループを閉じる(&T)"},
        {"CloseFilesExceptThisGroup", "このフォルダグループ以外をすべて閉じる(&G)"},
        {"", "-"},
        {"CloseAllFiles2", "すべて閉じる(&A)"},
        {"", "-"},
        {"MoveTabToLeft", "左に移動(&L)"},
        {"MoveTabToRight", "右に移動(&R)"},
        {"", "-"},
        {"Reopen2", "再読込(&W)"},
        {"SetActiveFolder2", "作業フォルダを表示(&F)"},
    },
};

// Its first ten items are kept when the external browsers are appended.
const TMenuItemDef FileTabMenuDef = {
    "FileTabMenu",
    "",
    0,
    mfNone,
    {
        {"CloseFileFromTab", "このファイルを閉じる(&C)"},
        {"", "-"},
        {"Reopen", "再読込(&R)"},
        {"SetActiveFolder", "作業フォルダを表示(&F)"},
        {"", "-"},
        {"ExecuteFileByRefferer", "関連づけで開く(&R)"},
        {"RelativeFileListOnTabMenu", "関連ファイルを開く(&R)", 0, mfSubMenu},
        {"", "-"},
        {"OpenTabByBrowser", "デフォルトブラウザで閲覧(&D)"},
        {"", "-"},
    },
};

// Every mode carries mfRadio, since one mode excludes the others. The table sets no initial mark,
// and CreateCommandPopups adds none.
const TMenuItemDef EditorModeMenuDef = {
    "EditorModeMenu",
    "",
    0,
    mfNone,
    {
        {"ModeDefaultMenu", "標準", 0, mfRadio},
        {"ModeHtmlMenu", "HTML", 0, mfRadio},
        {"ModeCssMenu", "CSS", 0, mfRadio},
        {"ModeJavaScriptMenu", "JavaScript", 0, mfRadio},
        {"ModePerlMenu", "Perl", 0, mfRadio},
        {"ModeVBScriptMenu", "VBScript", 0, mfRadio},
        {"ModeRubyMenu", "Ruby", 0, mfRadio},
        {"ModePythonMenu", "Python", 0, mfRadio},
        {"ModeJavaMenu", "Java", 0, mfRadio},
        {"ModeCppMenu", "C++", 0, mfRadio},
        {"ModeCSharpMenu", "C#", 0, mfRadio},
        {"ModeDelphiMenu", "Delphi", 0, mfRadio},
        {"ModeVisualBasicMenu", "Visual Basic", 0, mfRadio},
    },
};

}  // namespace

// Builds each popup whose name is not yet found among the window's QMenu descendants, so a menu
// already there is left as it is rather than doubled. The lookup uses the definition's Name, so
// renaming a definition also changes which existing menu counts as a match. The callback handed to
// CreateMenuFromDef does nothing with its action.
void TKestline::CreateCommandPopups() {
  for (const TMenuItemDef *def : {&FileBarMenuDef, &FileTabMenuDef, &EditorModeMenuDef})
    if (!findChild<QMenu *>(QString::fromLatin1(def->Name)))
      CreateMenuFromDef(this, *def, [](QAction *) {});
}
