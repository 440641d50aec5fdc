// The option dialogs opened from their menu items apply to the running editor.
#include "assist/KeyAssist.h"
#include "assist/QuickInfo.h"
#include "assist/SmartEdit.h"
#include "checks/LinkSensor.h"
#include "checks/Outline.h"
#include "common/TestSupport.h"
#include "css/inspector/StyleInspector.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniSettings.h"
#include "settings/EnvironmentAssistPages.h"
#include "settings/TEditorOptionForm.h"
#include "settings/TEnvironmentOptionForm.h"
#include "settings/TLinkSensorOptionForm.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The window is built here, so a test writes the settings it depends on before calling this.
std::unique_ptr<TKestline> Start() {
  auto window = std::make_unique<TKestline>();
  window->show();
  return window;
}

// A disabled item counts as missing, so one check for null covers both cases before the item is
// triggered.
QAction *Item(const TKestline &window, const char *name) {
  QAction *item = window.FindMenuItem(QString::fromLatin1(name));
  return item && item->isEnabled() ? item : nullptr;
}

// The helper presses no button itself: the given function has to close the dialog, as it runs
// modally.
void RunEditorOptions(TKestline &window, const std::function<void(TEditorOptionForm &)> &act) {
  QAction *item = Item(window, "OptionEditor");
  ASSERT_TRUE(item);
  ASSERT_TRUE(KlTest::ActOnModal([&] { item->trigger(); },
                                 [&](QWidget *dialog) { act(*static_cast<TEditorOptionForm *>(dialog)); }));
}

// The default tells a key that was never stored from one stored with an empty value.
QString Stored(const QString &section, const QString &key) {
  return Settings().ReadIniString(u"Kestline.ini"_s, section, key, u"<none>"_s);
}

}  // namespace

TEST(SettingsConnect, EditorOptionsConfirmedKeepTheStoredFontAndTabWidth) {
  KlTest::TempDataFolder data;
  Settings().WriteIniString(u"Kestline.ini"_s, u"EDITOR"_s, u"FontName"_s, u"ＭＳ ゴシック"_s);
  Settings().WriteIniInteger(u"Kestline.ini"_s, u"CARET"_s, u"TabSpaceCount"_s, 4);
  auto window = Start();
  RunEditorOptions(*window, [](TEditorOptionForm &form) {
    EXPECT_EQ(form.windowTitle(), u"エディターの設定"_s);
    // The box shows the font the editor uses, by the name it is stored under.
    EXPECT_EQ(form.FontList->currentText(), u"ＭＳ ゴシック"_s);
    // Confirmed without touching a control, so any difference in the stored values afterwards
    // would be the dialog's own doing.
    form.Button1->click();
  });
  EXPECT_EQ(Stored(u"EDITOR"_s, u"FontName"_s), u"ＭＳ ゴシック"_s);
  EXPECT_EQ(Stored(u"CARET"_s, u"TabSpaceCount"_s), u"4"_s);
  // The stored 4 must also be in force in the running editor, not just survive in the file.
  EXPECT_EQ(window->Memo->Options().TabCount, 4);
  window->FormDestroy();
}

TEST(SettingsConnect, EditorOptionsApplyToTheEditor) {
  KlTest::TempDataFolder data;
  auto window = Start();
  // The limit counts only while wrapping is on: the limit alone gives wwNone, wrapping alone
  // wwRight, and both together wwCount.
  const struct {
    bool AutoWrap, LimitedWrap;
    TWordWrap Wrap;
  } wraps[] = {{false, true, wwNone}, {true, false, wwRight}, {true, true, wwCount}};
  for (const auto &w : wraps) {
    RunEditorOptions(*window, [&](TEditorOptionForm &form) {
      form.UnderlineStyle->setCurrentIndex(1);  // 破線
      // The button's id is not the width: button 3 stands for the tab width of 8 checked after the
      // loop.
      form.TabSizeItems->button(3)->setChecked(true);
      form.AutoWrap->setChecked(w.AutoWrap);
      form.LimitedWrap->setChecked(w.LimitedWrap);
      // Filled in for each case, though only the wwCount case wraps by a number of characters.
      form.WrapWordCount->setText(u"40"_s);
      form.Button1->click();
    });
    EXPECT_EQ(window->Memo->WordWrap(), w.Wrap);
  }
  // Each round sets the same underline and tab width, so one check after the loop is enough.
  EXPECT_EQ(window->Memo->Options().StyleCaretLine, psDot);
  EXPECT_EQ(window->Memo->Options().TabCount, 8);
  window->FormDestroy();
}

TEST(SettingsConnect, EnvironmentOptionsApplyToTheTimers) {
  KlTest::TempDataFolder data;
  auto window = Start();
  QAction *item = Item(*window, "OptionEnvironment");
  ASSERT_TRUE(item);
  ASSERT_TRUE(KlTest::ActOnModal([&] { item->trigger(); }, [](QWidget *dialog) {
    auto &form = *static_cast<TEnvironmentOptionForm *>(dialog);
    EXPECT_EQ(form.windowTitle(), u"Kestlineの設定"_s);
    form.UseAutoSave->setChecked(true);
    // The box takes seconds and the timer runs in milliseconds, so 60 becomes 60000 below.
    form.AutoSaveInterval->setValue(60);
    form.AutoBackup->setChecked(false);
    form.Button1->click();
  }));
  EXPECT_TRUE(window->AutoSaveTimer->isActive());
  EXPECT_EQ(window->AutoSaveTimer->interval(), 60000);
  EXPECT_FALSE(window->BackUpTimer->isActive());
  EXPECT_EQ(Stored(u"SAVE"_s, u"UseAutoSave"_s), u"1"_s);
  window->FormDestroy();
}

TEST(SettingsConnect, EditingSupportPagesApplyToTheAssistants) {
  KlTest::TempDataFolder data;
  auto window = Start();
  QAction *item = Item(*window, "OptionEnvironment");
  ASSERT_TRUE(item);
  ASSERT_TRUE(KlTest::ActOnModal([&] { item->trigger(); }, [](QWidget *dialog) {
    // The assist pages are part of the environment dialog, so its one confirm button applies them
    // too.
    TEnvironmentAssistPages &pages = *static_cast<TEnvironmentOptionForm *>(dialog)->AssistPages;
    pages.UseKeyAssist->setChecked(true);
    pages.MatchCount->setText(u"2"_s);
    // Entered in reverse order on purpose of the check below: the assistant holds the words
    // sorted, margin before padding.
    pages.AssistList->setPlainText(u"padding\nmargin"_s);
    pages.CloseTag->setChecked(false);
    pages.EnabledClassEdit->setChecked(false);
    static_cast<TEnvironmentOptionForm *>(dialog)->Button1->click();
  }));
  EXPECT_TRUE(window->KeyAssist->UseKeyAssist);
  EXPECT_EQ(window->KeyAssist->MatchCount, 2);
  EXPECT_EQ(window->KeyAssist->Words, (QStringList{u"margin"_s, u"padding"_s}));
  EXPECT_FALSE(window->SmartEdit->CloseTag);
  EXPECT_FALSE(window->QuickInfo->EnabledClassEdit);
  window->FormDestroy();
}

// From the option menu and from the link list's popup; the running check
// takes the switches up and shows its prompt row again.
TEST(SettingsConnect, LinkCheckOptionsApplyToTheRunningCheck) {
  KlTest::TempDataFolder data;
  auto window = Start();
  // The two runs set opposite states, so the second one has to change what the first left behind.
  const struct {
    const char *Item;
    Qt::CheckState CueAfter;
  } runs[] = {{"OptionLinkSensor", Qt::Checked}, {"LinkSensorOptions", Qt::Unchecked}};
  for (const auto &run : runs) {
    QAction *item = Item(*window, run.Item);
    ASSERT_TRUE(item) << run.Item;
    // With the list emptied first, the single prompt row found afterwards must have been put there
    // by confirming the dialog.
    window->LinkSensorListView->clear();
    ASSERT_TRUE(KlTest::ActOnModal([&] { item->trigger(); }, [&](QWidget *dialog) {
      auto &form = *static_cast<TLinkSensorOptionForm *>(dialog);
      // Each result kind shows the picture of its rows.
      for (int row = 0; row < form.ResultList->count(); ++row)
        EXPECT_FALSE(form.ResultList->item(row)->icon().isNull()) << row;
      // Taking the first match needs the entry to exist; a missing cue-after would leave nothing
      // to take.
      form.CssAttrList->findItems(u"cue-after"_s, Qt::MatchExactly).first()->setCheckState(run.CueAfter);
      form.Button1->click();
    }));
    EXPECT_EQ(window->LinkSensor->CssCueAfter, run.CueAfter == Qt::Checked) << run.Item;
    ASSERT_EQ(window->LinkSensorListView->topLevelItemCount(), 1);
    EXPECT_EQ(window->LinkSensorListView->topLevelItem(0)->text(0), u"実行ボタンで解析開始"_s);
  }
  // Until stored, the dialog's DYNSRC default was shown; now the check follows it.
  EXPECT_FALSE(window->LinkSensor->TagDynsrc);
  EXPECT_TRUE(window->LinkSensor->TagBackGround);
  window->FormDestroy();
}

TEST(SettingsConnect, EnvironmentOptionsApplyTheFeaturePagesAtOnce) {
  KlTest::TempDataFolder data;
  // With the file log off, the backup timer does not run at the start, and the dialog shows its
  // backup box ticked but disabled.
  Settings().WriteIniInteger(u"Kestline.ini"_s, u"EDIT"_s, u"UseFileLog"_s, 0);
  auto window = Start();
  EXPECT_FALSE(window->BackUpTimer->isActive());
  // The hidden state is checked first, so the visible bar at the end can only come from the
  // dialog.
  EXPECT_FALSE(window->FileBarToolBar->isVisible());
  // The inspector's page, opened as the user does, has its inspector.
  ASSERT_TRUE(Item(*window, "ShowStyleInspector"));
  Item(*window, "ShowStyleInspector")->trigger();
  ASSERT_TRUE(window->StyleInspector);
  // The text serves as a marker: the inspector clears its search box when it reads its settings
  // again, which the empty box below shows.
  window->StyleInspector->SearchBox->setText(u"color"_s);
  QAction *item = Item(*window, "OptionEnvironment");
  ASSERT_TRUE(item);
  ASSERT_TRUE(KlTest::ActOnModal([&] { item->trigger(); }, [](QWidget *dialog) {
    auto &form = *static_cast<TEnvironmentOptionForm *>(dialog);
    EXPECT_EQ(form.StyleFileList->currentText(), u"CSS3"_s);
    EXPECT_EQ(form.ScriptFileName->currentText(), u"basic.kls"_s);
    form.LeftSideToolBar->setChecked(true);
    form.RightSideToolBar->setChecked(true);
    form.OutlinePickText->setChecked(true);
    EXPECT_FALSE(form.AutoBackup->isEnabled());
    EXPECT_TRUE(form.AutoBackup->isChecked());
    // Apply has to do all the work, as the second button only closes the dialog afterwards.
    form.Apply->click();
    form.Button2->click();
  }));
  // The file bar's side bars show at once, the outline and the style
  // inspector read their settings again.
  EXPECT_TRUE(window->FileBarToolBar->isVisible());
  EXPECT_TRUE(window->FileBarSideToolBar->isVisible());
  EXPECT_TRUE(window->Outline->OutlinePickText);
  EXPECT_TRUE(window->StyleInspector->SearchBox->text().isEmpty());
  // The backup check box alone runs the timer after Apply; its ticks take no
  // snapshot while the file log is off.
  EXPECT_TRUE(window->BackUpTimer->isActive());
  // In milliseconds: 120000 is two minutes.
  EXPECT_EQ(window->BackUpTimer->interval(), 120000);
  window->FormDestroy();
}
