/*
 * Runs the tool-bar options form on a small test menu and checks that edits stay in the form until
 * they are applied. Applying stores the shown tab's list in the ini file, MAINTOOLBAR for tab 0
 * and HTMLTOOLBAR for tab 1, and then calls RebuildToolBar with the tab number. Each test creates
 * its data folder before the form, because showing the form already loads a list.
 */
#include "settings/TToolBarOptionForm.h"

#include "ToolBarTestMenus.h"
#include "common/TestSupport.h"
#include "platform/IniSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
using ToolBarTest::Split;

namespace {

// Menus comes before Form because the callbacks made by Source() point back into it, so it must be
// built first and destroyed last. InitialTab has to be set before FormShow for the form to open on
// that tab.
struct TShownForm {
  explicit TShownForm(int initialTab = 0) : Form(Menus.Source()) {
    Form.InitialTab = initialTab;
    Form.RebuildToolBar = [this](int tab) { Rebuilt << tab; };
    Form.FormShow();
  }
  ToolBarTest::TMenus Menus;
  TToolBarOptionForm Form;
  QList<int> Rebuilt;
};

QStringList Texts(const QListWidget *list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

// Reads the ini section directly, without the fallback to defaults that the form's own loading
// has. An empty result therefore means nothing was stored.
QStringList StoredList(const QString &section) {
  QStringList list;
  Settings().ReadIniList(u"Kestline.ini"_s, section, list);
  return list;
}

}  // namespace

TEST(TToolBarOptionForm, ButtonsFollowTheSelections) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  TToolBarOptionForm &form = shown.Form;
  EXPECT_EQ(form.windowTitle(), u"ツールバーの設定"_s);
  EXPECT_EQ(form.TabControl->currentIndex(), 0);
  EXPECT_EQ(Texts(form.CurrentList), Split("EditUndo - Exit1"));
  EXPECT_FALSE(form.LeftToRight->isEnabled());
  EXPECT_FALSE(form.RightToLeft->isEnabled());

  form.AvailableList->setCurrentRow(0);  // a header
  EXPECT_FALSE(form.LeftToRight->isEnabled());
  // Double-clicking a header adds nothing, so the list keeps its three entries.
  form.AvailableListDblClick();
  EXPECT_EQ(form.CurrentList->count(), 3);

  // Row 0 is the header, so row 1 is CreateNewFile. With nothing selected in the current list it
  // goes to the end, and ClosedFileLog moves up into the selected place.
  form.AvailableList->setCurrentRow(1);
  EXPECT_TRUE(form.LeftToRight->isEnabled());
  form.LeftToRight->click();
  EXPECT_EQ(Texts(form.CurrentList), Split("EditUndo - Exit1 CreateNewFile"));
  EXPECT_EQ(form.AvailableList->currentItem()->text(), u"ClosedFileLog"_s);

  form.CurrentList->setCurrentRow(0);
  EXPECT_TRUE(form.RightToLeft->isEnabled());
  form.CurrentListDblClick();
  EXPECT_EQ(Texts(form.CurrentList), Split("- Exit1 CreateNewFile"));
  EXPECT_TRUE(Texts(form.AvailableList).contains(u"EditUndo"_s));
  // The selection stays at row 0, which now holds the separator that followed EditUndo.
  EXPECT_EQ(form.CurrentList->currentRow(), 0);

  form.SetSep->click();
  EXPECT_EQ(Texts(form.CurrentList), Split("- - Exit1 CreateNewFile"));
}

// Apply stores the shown tab's list and rebuilds its bar; the other tab's
// unapplied edits are lost by switching.
TEST(TToolBarOptionForm, ApplyStoresTheShownTabOnly) {
  KlTest::TempDataFolder data;
  TShownForm shown(1);
  TToolBarOptionForm &form = shown.Form;
  EXPECT_EQ(form.TabControl->currentIndex(), 1);
  EXPECT_EQ(Texts(form.CurrentList), Split("TagB"));
  form.SetSepClick();
  // Coming back to tab 1 loads its list afresh. Nothing was stored for it, so the default TagB
  // returns without the separator.
  form.TabControl->setCurrentIndex(0);
  form.TabControl->setCurrentIndex(1);
  EXPECT_EQ(Texts(form.CurrentList), Split("TagB"));

  form.AvailableListDragDrop(form.AvailableList, 1, 0);  // InsertTagLogMenu before TagB
  EXPECT_EQ(Texts(form.CurrentList), Split("InsertTagLogMenu TagB"));
  EXPECT_EQ(form.DropIndex, -1);
  form.Button1->click();
  EXPECT_EQ(shown.Rebuilt, QList<int>{1});
  EXPECT_EQ(StoredList(u"HTMLTOOLBAR"_s), Split("InsertTagLogMenu TagB"));
  // Tab 0 was shown in between, but only the tab shown at the time of applying is written.
  EXPECT_TRUE(StoredList(u"MAINTOOLBAR"_s).isEmpty());
}

TEST(TToolBarOptionForm, DefaultsAskFirstAndWaitForApply) {
  KlTest::TempDataFolder data;
  QStringList custom = {u"Exit1"_s, u"Unknown"_s};
  // Must be written before TShownForm is created, since its constructor loads the list.
  Settings().WriteIniList(u"Kestline.ini"_s, u"MAINTOOLBAR"_s, custom, 2);
  TShownForm shown;
  TToolBarOptionForm &form = shown.Form;
  {
    KlTest::MessageBoxAnswers no(IDNO);
    form.SetDefault->click();
    ASSERT_EQ(no.Requests().size(), 1u);
    EXPECT_EQ(no.Requests()[0].Text,
              u"標準ツールバーを初期設定に戻すと現在の設定は失われます。よろしいですか？"_s);
    EXPECT_EQ(no.Requests()[0].Caption, u"KEST LINE"_s);
  }
  EXPECT_EQ(Texts(form.CurrentList), custom);
  {
    KlTest::MessageBoxAnswers yes(IDYES);
    form.SetDefault->click();
  }
  EXPECT_EQ(Texts(form.CurrentList), Split("EditUndo - Exit1"));
  // The list shows the defaults while the ini file still holds the custom entries; only applying
  // would replace them.
  EXPECT_EQ(StoredList(u"MAINTOOLBAR"_s), custom);
  EXPECT_TRUE(shown.Rebuilt.isEmpty());
  // Leaves the form without storing, so the defaults just accepted are dropped.
  form.Button2->click();
  EXPECT_EQ(StoredList(u"MAINTOOLBAR"_s), custom);
}

// An entry naming no menu item shows "不明" and is kept by Apply.
TEST(TToolBarOptionForm, UnknownEntriesAreDrawnAndKept) {
  KlTest::TempDataFolder data;
  QStringList custom = {u"Unknown"_s, u"-"_s, u"Exit1"_s};
  Settings().WriteIniList(u"Kestline.ini"_s, u"MAINTOOLBAR"_s, custom, 3);
  TShownForm shown;
  TToolBarOptionForm &form = shown.Form;
  QImage image(200, 22, QImage::Format_RGB32);
  for (int row = 0; row < form.CurrentList->count(); ++row) {
    QPainter canvas(&image);
    // The same drawing handler serves both lists, taking the list to draw as an argument. Row 0,
    // the unknown entry, is also drawn as selected.
    form.AvailableListDrawItem(canvas, form.CurrentList, row, image.rect(), row == 0);
  }
  EXPECT_EQ(Texts(form.CurrentList), custom);
  ASSERT_TRUE(form.ApplyClick());
  EXPECT_EQ(StoredList(u"MAINTOOLBAR"_s), custom);
}

TEST(TToolBarOptionForm, FailedWriteIsReported) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  // A folder in place of the ini file makes the write fail. It is created after the form has
  // loaded, so only the saving is affected.
  ASSERT_TRUE(QDir().mkpath(data.FilePath(u"Kestline.ini"_s)));
  KlTest::MessageBoxAnswers answers(IDOK);
  // open() shows the form without blocking, so the last check can tell that a failed save keeps it
  // open.
  shown.Form.open();
  shown.Form.Button1->click();
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.startsWith(u"設定を保存できませんでした。"_s));
  EXPECT_TRUE(shown.Rebuilt.isEmpty());
  EXPECT_TRUE(shown.Form.isVisible());
}
