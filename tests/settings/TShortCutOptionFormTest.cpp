/*
 * Tests the shortcut code and text conversions, the dialog that assigns shortcuts and the
 * read-only list of them. A small main menu stands in for the program's own, and both dialogs walk
 * it. Assigning a key goes from the modifier boxes and the key list to a numeric code, past a
 * search for another holder, into scut.dat under the action's object name, and then onto the
 * action itself. The tests follow that path from both ends, comparing the stored number with the
 * live shortcut and the displayed text. A failed write must leave the menu as it was.
 */
#include "settings/TShortCutOptionForm.h"

#include "common/TestSupport.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "platform/ShortcutCode.h"
#include "settings/ShortCutOptions.h"
#include "settings/TShortCutListForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace ShortCutOptions;

namespace {

// A main menu in the shape the dialogs walk: a file menu with a sub-menu, a
// favourites menu with items added after its separator, an item that is no
// command, and a help menu no category shows.
struct TMainMenu {
  TMainMenu() {
    QMenu *file = Menu(&Bar, "FileMenu", "ファイル(&F)");
    Item(file, "CreateNewFile", "新規作成(&N)");
    // Codes are a virtual key plus modifier bits: 16467 is 0x4000 + 0x53, Ctrl+S. Further down,
    // 119 is F8 and 112 is F1. An item without a code gets an empty shortcut.
    Item(file, "AddSave", "上書き保存(&S)", 16467);
    file->addSeparator();
    QMenu *target = Menu(file, "ChangeTargetMenu", "ファイルセレクター(&F)");
    Item(target, "ChangeCurrentDir", "フォルダの変更(&C)", 119);
    QMenu *favorites = Menu(target, "FavoriteMenu", "お気に入りのフォルダ(&F)");
    Item(favorites, "RegNewFavorite", "お気に入りに追加(&A)");
    QAction *separator = favorites->addSeparator();
    separator->setObjectName(u"FavoriteSep"_s);
    // The object name marks where the user's own favourites begin. Favorite1 is added after it and
    // so must not appear in the command tree.
    separator->setProperty("Tag", -9);
    Item(favorites, "Favorite1", "site");
    Item(file, "Exit1", "終了(&X)");
    // A Tag of -1 marks an item that is no command; it must be missing from the tree although it
    // sits in a listed menu.
    Item(file, "NoCommand", "(no command)")->setProperty("Tag", -1);
    QMenu *help = Menu(&Bar, "HelpMenu", "ヘルプ(&H)");
    Item(help, "About", "Kestlineのバージョン情報(&A)", 112);
  }
  static QMenu *Menu(QWidget *parent, const char *name, const char *caption) {
    auto *menu = new QMenu(QString::fromUtf8(caption), parent);
    menu->setObjectName(QString::fromLatin1(name));
    // The action that opens the menu gets the same object name, so the entry can be identified
    // from either object.
    menu->menuAction()->setObjectName(menu->objectName());
    // QMenuBar and QMenu each have their own addMenu and share no base that offers it, hence the
    // two branches. The parent must be one of the two for the static_cast to hold.
    if (auto *bar = qobject_cast<QMenuBar *>(parent))
      bar->addMenu(menu);
    else
      static_cast<QMenu *>(parent)->addMenu(menu);
    return menu;
  }
  // The object name doubles as the key under which a shortcut is stored, so it must be unique
  // within the menu.
  static QAction *Item(QMenu *menu, const char *name, const char *caption, int code = 0) {
    QAction *item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcut(ShortcutCode::ToKeySequence(code));
    return item;
  }
  QAction *Find(const char *name) const {
    // findChild searches recursively, which reaches items in sub-menus, since each action is a
    // child of its menu. An unknown name gives null.
    return Bar.findChild<QAction *>(QString::fromLatin1(name));
  }
  QMenuBar Bar;
};

struct TShownDialog {
  TShownDialog() : Form(&Main.Bar) { Form.FormShow(); }
  // Selects a command node by its caption.
  void Select(const QString &caption) {
    // Tree captions carry no ampersand, so pass "終了(X)" and not "終了(&X)". The assertion leaves
    // only this function: after a failed match the calling test goes on with the old selection.
    const auto found = Form.CommandTree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    Form.CommandTree->setCurrentItem(found.front());
  }
  void Compose(const char *key, bool shift, bool ctrl, bool alt) {
    Form.ShortcutShift->setChecked(shift);
    Form.ShortcutCtrl->setChecked(ctrl);
    Form.ShortcutAlt->setChecked(alt);
    // findText gives -1 for a key the list lacks, which would leave the list without a selection.
    // Use the list's own spelling, such as "PgDown".
    Form.ShortCutList->setCurrentIndex(Form.ShortCutList->findText(QString::fromUtf8(key)));
  }
  // Main must stay declared before Form: the dialog receives a pointer to its menu bar, and
  // reverse destruction then removes the dialog first.
  TMainMenu Main;
  TShortCutOptionForm Form;
};

int Stored(const char *name) {
  // Shortcuts live in their own file, not with the other settings. -1 means the key was not
  // written, while 0 is a stored "no shortcut".
  return TIniFile(Settings().ResolveFileName(u"scut.dat"_s))
      .ReadInteger(u"SHORTCUT"_s, QString::fromLatin1(name), -1);
}

}  // namespace

TEST(ShortCutOptions, ValuesAndTexts) {
  struct TCase {
    int Value;
    const char *Text;
  };
  // The bits are 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt, with the virtual key in the
  // low byte. 16462 is 0x4000 + 0x4E, so Ctrl+N. Each row is checked in both directions.
  const TCase cases[] = {
      {16462, "Ctrl+N"},
      {0x2000 + 0x4000 + 0x8000 + 0x7B, "Shift+Ctrl+Alt+F12"},
      {0x22, "PgDn"},
      {0x4000 + 0x21, "Ctrl+PgUp"},
      {0x08, "BkSp"},
      {0x2000 + 0x0D, "Shift+Enter"},
      {0x2D, "Ins"},
      {0x8000 + 0x25, "Alt+Left"},
      {0x4000 + 0xBA, "Ctrl+:"},
      {0x4000 + 0xDC, "Ctrl+\\"},
      {0x4000 + 0x30, "Ctrl+0"},
      {0, ""},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(ShortCutToText(c.Value), QString::fromLatin1(c.Text)) << c.Value;
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.Text)), c.Value) << c.Text;
  }
  // Texts compare case-insensitively, and the key list's own names count too.
  EXPECT_EQ(TextToShortCut(u"ctrl+n"_s), 16462);
  // Modifiers may come in any order, and "pgdown" is accepted although ShortCutToText writes the
  // same key as "PgDn".
  EXPECT_EQ(TextToShortCut(u"Alt+Shift+pgdown"_s), 0x2000 + 0x8000 + 0x22);
  EXPECT_EQ(TextToShortCut(u"Bksp"_s), 0x08);
  // A modifier alone, or with an unknown key name, gives 0 and not just the modifier bits.
  EXPECT_EQ(TextToShortCut(u"Ctrl"_s), 0);
  EXPECT_EQ(TextToShortCut(u"Ctrl+Nope"_s), 0);
  // A key without a name gives no text, not a bare modifier.
  EXPECT_EQ(ShortCutToText(0x4000 + 0xFF), QString());
}

TEST(ShortCutOptions, ComposedTextsAndValues) {
  // Looked up by name so that the cases do not depend on positions in the list.
  const int f12 = KeyListEntries().indexOf(u"F12"_s);
  const int pgDown = KeyListEntries().indexOf(u"PgDown"_s);
  struct TCase {
    bool Shift, Ctrl, Alt;
    int Key;
    const char *Text;
    int Value;
  };
  // Index 0 means no key: the text still shows the modifiers chosen so far, but the value is 0.
  // For F12 with the three modifiers, 0x2000 + 0x4000 + 0x8000 + 0x7B makes 0xE07B.
  const TCase cases[] = {
      {true, true, true, f12, "Shift+Ctrl+Alt+F12", 0xE07B},
      {false, true, false, pgDown, "Ctrl+PgDown", 0x4022},
      {false, false, false, pgDown, "PgDown", 0x22},
      {true, true, true, 0, "Shift+Ctrl+Alt", 0},
      {false, true, false, 0, "Ctrl", 0},
      {false, false, false, 0, "", 0},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(ComposeShortCutText(c.Shift, c.Ctrl, c.Alt, c.Key), QString::fromLatin1(c.Text));
    EXPECT_EQ(ComposedShortCut(c.Shift, c.Ctrl, c.Alt, c.Key), c.Value) << c.Text;
  }
  EXPECT_EQ(KeyListEntries().first(), u"（なし）"_s);
  EXPECT_EQ(KeyListEntries().size(), 73);
  // Every entry but the first stands for a key of its own.
  for (int i = 1; i < KeyListEntries().size(); ++i) {
    EXPECT_NE(KeyListVirtualKey(i), 0) << KeyListEntries()[i].toStdString();
    // Going from index to key and back returns the same index only if no earlier entry has the
    // same key, so a duplicate would fail here.
    EXPECT_EQ(KeyListIndexOf(KeyListVirtualKey(i)), i) << KeyListEntries()[i].toStdString();
  }
}

TEST(TShortCutOptionForm, OpensOnTheFirstCategoryWithControlsDisabled) {
  KlTest::TempDataFolder data;
  TShownDialog shown;
  TShortCutOptionForm &form = shown.Form;
  EXPECT_EQ(form.windowTitle(), u"ショートカットキーの設定"_s);
  EXPECT_EQ(form.CommandCategory->count(), 9);
  EXPECT_EQ(form.CommandCategory->currentRow(), 0);
  QStringList rows;
  // Flattens the tree in display order and indents child rows, so a single comparison covers order
  // and nesting.
  for (QTreeWidgetItemIterator it(form.CommandTree); *it; ++it)
    rows << QString((*it)->parent() ? u"  "_s : QString()) + (*it)->text(0);
  // Sub-menus are their own nodes, items added after FavoriteSep and items
  // that are no command are left out.
  EXPECT_EQ(rows, QStringList({u"ファイル(F)"_s, u"  新規作成(N)"_s, u"  上書き保存(S)"_s,
                               u"  終了(X)"_s, u"ファイルセレクター(F)"_s, u"  フォルダの変更(C)"_s,
                               u"お気に入りのフォルダ(F)"_s, u"  お気に入りに追加(A)"_s}));
  // The selected node is a menu heading, not a command, which is why the assign controls below are
  // disabled.
  EXPECT_EQ(form.CommandTree->currentItem(), form.CommandTree->topLevelItem(0));
  EXPECT_FALSE(form.Refrect->isEnabled());
  EXPECT_FALSE(form.ShortCutList->isEnabled());
  EXPECT_EQ(form.NewShortCut->text(), u"(なし)"_s);
  form.CommandCategory->setCurrentRow(1);  // no edit menu in this main menu
  EXPECT_EQ(form.CommandTree->topLevelItemCount(), 0);
}

TEST(TShortCutOptionForm, AssigningWritesTheValueAndShowsTheKeyAgain) {
  struct TCase {
    const char *Key;
    bool Shift, Ctrl, Alt;
    int Written;
    const char *Shown;     // CurrentShortCut and the row
    const char *Selected;  // the key list when the command is selected again
  };
  // The dialog uses two spellings. The current shortcut reads "PgDn" or "Ctrl+BkSp", while the key
  // list offers "PgDown" and "Bksp", so selecting the command again has to map one to the other by
  // key code.
  const TCase cases[] = {
      {"N", false, true, false, 16462, "Ctrl+N", "N"},
      {"F12", true, true, true, 0x2000 + 0x4000 + 0x8000 + 0x7B, "Shift+Ctrl+Alt+F12", "F12"},
      {"PgDown", false, false, false, 0x22, "PgDn", "PgDown"},
      {"Bksp", false, true, false, 0x4008, "Ctrl+BkSp", "Bksp"},
      {":", false, true, false, 0x40BA, "Ctrl+:", ":"},
  };
  for (const TCase &c : cases) {
    // Each case starts with its own folder, or the shortcut stored by the previous one could be
    // picked up.
    KlTest::TempDataFolder data;
    // The keys used here are free, so no question may appear. Should one be asked, it is answered
    // with No and recorded, and the check below fails.
    KlTest::MessageBoxAnswers noQuestion(IDNO);
    TShownDialog shown;
    shown.Select(u"新規作成(N)"_s);
    ASSERT_TRUE(shown.Form.Refrect->isEnabled());
    shown.Compose(c.Key, c.Shift, c.Ctrl, c.Alt);
    // The preview follows the boxes and the list before anything is assigned, and uses the key
    // list's spelling.
    EXPECT_EQ(shown.Form.NewShortCut->text(),
              ComposeShortCutText(c.Shift, c.Ctrl, c.Alt, shown.Form.ShortCutList->currentIndex()));
    shown.Form.Refrect->click();
    EXPECT_TRUE(noQuestion.Requests().empty()) << c.Key;
    EXPECT_EQ(Stored("CreateNewFile"), c.Written) << c.Key;
    EXPECT_EQ(shown.Main.Find("CreateNewFile")->shortcut(), ShortcutCode::ToKeySequence(c.Written));
    EXPECT_EQ(shown.Form.CurrentShortCut->text(), QString::fromLatin1(c.Shown));
    // Moving to another command and back makes the dialog fill the boxes from the assigned
    // shortcut, instead of merely keeping what was composed.
    shown.Select(u"終了(X)"_s);
    shown.Select(u"新規作成(N)"_s);
    EXPECT_EQ(shown.Form.CurrentShortCut->text(), QString::fromLatin1(c.Shown));
    EXPECT_EQ(shown.Form.ShortCutList->currentText(), QString::fromLatin1(c.Selected));
    EXPECT_EQ(shown.Form.ShortcutShift->isChecked(), c.Shift);
    EXPECT_EQ(shown.Form.ShortcutCtrl->isChecked(), c.Ctrl);
    EXPECT_EQ(shown.Form.ShortcutAlt->isChecked(), c.Alt);
  }
}

// The conflict search starts at the first menu, does not skip the command
// itself and reaches the help menu, which no category shows.
TEST(TShortCutOptionForm, ConflictsAskBeforeTakingTheKey) {
  struct TCase {
    const char *Command;  // the selected command
    const char *Key;
    bool Ctrl;
    int Answer;
    const char *Holder;  // the command asked about
    const char *Question;
    int HolderStored;  // -1: not written
    bool HolderKeeps;
    int CommandStored;
  };
  // First case: AddSave already holds Ctrl+S, so the question names the command itself, and after
  // Yes it ends with the same 16467. Second: Yes stores 0 for About and 112, F1, for the new
  // command. Third: No writes neither, so both read -1. The question shows captions with their
  // ampersand, unlike the tree.
  const TCase cases[] = {
      {"上書き保存(S)", "S", true, IDYES, "AddSave",
       "Ctrl+S の組み合わせは、\r\nコマンド '上書き保存(&S)' に既に割り当てられています。\r\n\r\n"
       "既存の設定を解除しますか？",
       16467, true, 16467},
      {"新規作成(N)", "F1", false, IDYES, "About",
       "F1 の組み合わせは、\r\nコマンド 'Kestlineのバージョン情報(&A)' に既に割り当てられています。"
       "\r\n\r\n既存の設定を解除しますか？",
       0, false, 112},
      {"新規作成(N)", "F1", false, IDNO, "About", nullptr, -1, true, -1},
  };
  for (const TCase &c : cases) {
    KlTest::TempDataFolder data;
    KlTest::MessageBoxAnswers answers(c.Answer);
    TShownDialog shown;
    QAction *holder = shown.Main.Find(c.Holder);
    // Copied before the click, because the click may change the action's shortcut.
    const QKeySequence before = holder->shortcut();
    const QString command = QString::fromUtf8(c.Command);
    shown.Select(command);
    shown.Compose(c.Key, false, c.Ctrl, false);
    shown.Form.Refrect->click();
    ASSERT_EQ(answers.Requests().size(), 1u) << c.Command;
    // A null text skips the wording, which the Yes case with the same key already covers.
    if (c.Question) {
      EXPECT_EQ(answers.Requests()[0].Text, QString::fromUtf8(c.Question));
    }
    EXPECT_EQ(answers.Requests()[0].Caption, u"KEST LINE"_s);
    EXPECT_EQ(Stored(c.Holder), c.HolderStored) << c.Command;
    EXPECT_EQ(holder->shortcut().isEmpty(), !c.HolderKeeps) << c.Command;
    if (c.HolderKeeps) {
      EXPECT_EQ(holder->shortcut(), before);
    }
    // Taken from the dialog after the click and not from the table, so the stored value is looked
    // up for whatever command is selected by then.
    const QString name =
        shown.Form.SelectedCommand() ? shown.Form.SelectedCommand()->Name : QString();
    // After a rebuild the command stays selected.
    EXPECT_EQ(shown.Form.CommandTree->currentItem()->text(0), command);
    EXPECT_EQ(Stored(name.toLatin1().constData()), c.CommandStored) << c.Command;
  }
}

TEST(TShortCutOptionForm, ResetAndComposingWithoutAKeyLeaveNoShortcut) {
  struct TCase {
    const char *Command;
    const char *Name;
    bool Reset;  // "解除", else "反映" with Ctrl and no key
  };
  // "解除" writes 0 also for a command without a key, so that its built-in
  // default no longer applies; a modifier without a key asks nothing.
  const TCase cases[] = {
      {"新規作成(N)", "CreateNewFile", true},
      {"上書き保存(S)", "AddSave", true},
      {"新規作成(N)", "CreateNewFile", false},
      {"上書き保存(S)", "AddSave", false},
  };
  for (const TCase &c : cases) {
    KlTest::TempDataFolder data;
    // Yes is prepared, yet no box may appear. A question here would mean that the empty key was
    // treated as held by some other command without one.
    KlTest::MessageBoxAnswers answers(IDYES);
    TShownDialog shown;
    shown.Select(QString::fromUtf8(c.Command));
    if (c.Reset) {
      shown.Form.Reset->click();
    } else {
      shown.Compose("（なし）", false, true, false);
      // The preview shows the bare modifier, although the value it stands for is 0.
      EXPECT_EQ(shown.Form.NewShortCut->text(), u"Ctrl"_s);
      shown.Form.Refrect->click();
    }
    EXPECT_TRUE(answers.Requests().empty()) << c.Command;
    EXPECT_EQ(Stored(c.Name), 0) << c.Command;
    EXPECT_TRUE(shown.Main.Find(c.Name)->shortcut().isEmpty());
    // This text has ASCII brackets, while the key list's first entry has full-width ones, so the
    // two strings are not interchangeable.
    EXPECT_EQ(shown.Form.CurrentShortCut->text(), u"(なし)"_s);
    // Nothing else lost its key.
    EXPECT_EQ(shown.Main.Find("About")->shortcut(), QKeySequence(u"F1"_s));
  }
}

// A key the list lacks is shown as text only; 反映 without a change then
// leaves the command without a key.
TEST(TShortCutOptionForm, KeyOutsideTheListIsShownAndClearedByRefrect) {
  KlTest::TempDataFolder data;
  KlTest::MessageBoxAnswers answers(IDYES);
  TShownDialog shown;
  shown.Main.Find("Exit1")->setShortcut(QKeySequence(Qt::Key_Pause));
  // The shortcut is set after the dialog built its tree, so the tree is rebuilt before the command
  // is selected.
  shown.Form.BuildCommandTree();
  shown.Select(u"終了(X)"_s);
  EXPECT_EQ(shown.Form.CurrentShortCut->text(), u"Pause"_s);
  // Index 0 is the entry for no key. Assigning in this state therefore composes 0 and stores that
  // in place of Pause.
  EXPECT_EQ(shown.Form.ShortCutList->currentIndex(), 0);
  shown.Form.Refrect->click();
  EXPECT_TRUE(answers.Requests().empty());
  EXPECT_EQ(Stored("Exit1"), 0);
  EXPECT_TRUE(shown.Main.Find("Exit1")->shortcut().isEmpty());
}

TEST(TShortCutOptionForm, AFailedWriteIsReportedAndChangesNothing) {
  KlTest::TempDataFolder data;
  // A directory named scut.dat makes writing fail. It exists before the dialog opens, so the menu
  // keeps the shortcuts it was built with.
  QDir(data.Path()).mkdir(u"scut.dat"_s);
  KlTest::MessageBoxAnswers answers(IDYES);
  TShownDialog shown;
  shown.Select(u"上書き保存(S)"_s);
  shown.Compose("F1", false, false, false);
  shown.Form.Refrect->click();
  // The question about F1 on About, then the failure to take it away.
  ASSERT_EQ(answers.Requests().size(), 2u);
  EXPECT_TRUE(answers.Requests()[1].Text.startsWith(u"設定を保存できませんでした。"_s));
  // The store comes before the change to the menu: About keeps F1 since its 0 could not be
  // written, and AddSave was not given the key.
  EXPECT_EQ(shown.Main.Find("About")->shortcut(), QKeySequence(u"F1"_s));
  EXPECT_EQ(shown.Main.Find("AddSave")->shortcut(), QKeySequence(u"Ctrl+S"_s));
  EXPECT_EQ(shown.Form.CurrentShortCut->text(), u"Ctrl+S"_s);
  // Clearing asks no question, so this adds one request, the failure message, and the count goes
  // from 2 to 3.
  shown.Form.Reset->click();
  ASSERT_EQ(answers.Requests().size(), 3u);
  EXPECT_TRUE(answers.Requests()[2].Text.startsWith(u"設定を保存できませんでした。"_s));
  EXPECT_EQ(shown.Main.Find("AddSave")->shortcut(), QKeySequence(u"Ctrl+S"_s));
}

TEST(TShortCutListForm, HintsFirstThenEveryShortcutWithItsCaption) {
  KlTest::TempDataFolder data;
  TMainMenu main;
  // The list differs from the command tree here: an item after FavoriteSep does appear once it has
  // a shortcut.
  main.Find("Favorite1")->setShortcut(QKeySequence(u"Ctrl+1"_s));
  TShortCutListForm form(&main.Bar);
  form.show();
  EXPECT_EQ(form.windowTitle(), u"ショートカットキーの一覧"_s);
  QStringList rows;
  for (QTreeWidgetItemIterator it(form.ShortcutList); *it; ++it)
    rows << (*it)->text(0) + u'|' + (*it)->text(1);
  // Headings have an empty second column. Items without a shortcut, such as Exit1, are left out,
  // and captions keep their ampersand. The commands follow menu order, with sub-menu items in the
  // place of their menu.
  EXPECT_EQ(rows, QStringList({
                      u"操作ヒント|"_s,
                      u"ファイルタブを閉じる|タブをマウスの中ボタンでクリック"_s,
                      u"ホイールインプット|ユニット付数値を選択して Shift+ホイール"_s,
                      u"編集領域の矩形選択|Altキーを押しながら範囲選択"_s,
                      u"選択範囲の解除|テキスト選択状態で Esc"_s,
                      u"設定済ショートカットキー|"_s,
                      u"上書き保存(&S)|Ctrl+S"_s,
                      u"フォルダの変更(&C)|F8"_s,
                      u"site|Ctrl+1"_s,
                      u"Kestlineのバージョン情報(&A)|F1"_s,
                  }));
  ASSERT_TRUE(form.isVisible());
  form.Button1->click();
  EXPECT_FALSE(form.isVisible());
}
