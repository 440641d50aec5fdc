/*
 * Tests the environment option dialog, a tree of page names beside a stack of pages, against a
 * settings file in a temporary folder. The helper struct fills in the data folder and a reload
 * callback, then calls FormShow to load the file into the controls. Tests either apply, which
 * writes the keys and triggers one reload, or cancel, which keeps just the number of the page last
 * shown. Handlers are called directly after a box is changed, and enabled states are checked
 * afterwards.
 */
#include "settings/TEnvironmentOptionForm.h"

#include "common/TestSupport.h"
#include "platform/IniSettings.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

QString Stored(const QString &section, const QString &key) {
  return Settings().ReadIniString(u"Kestline.ini"_s, section, key, u"<none>"_s);
}

struct TShownForm {
  TShownForm() {
    // DataFolder must be set before FormShow, which copies it into the UserDirectory text.
    Form.DataFolder = u"/data"_s;
    Form.ReloadSettings = [this] { ++Reloads; };
    Form.FormShow();
  }
  TEnvironmentOptionForm Form;
  int Reloads = 0;
};

// Searches the whole tree, so captions of nested pages are found too. With several matches the
// first is taken, with none the result is null.
QTreeWidgetItem *Node(QTreeWidget *tree, const QString &caption) {
  const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

TEST(TEnvironmentOptionForm, FreshFileShowsTheDefaults) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  TEnvironmentOptionForm &f = shown.Form;
  EXPECT_EQ(f.PageControl->currentIndex(), EnvironmentOptions::PageFileSave);
  EXPECT_EQ(f.DefaultSaveExt->currentText(), u"html"_s);
  EXPECT_FALSE(f.UseAutoSave->isChecked());
  EXPECT_EQ(f.AutoSaveInterval->value(), 300);
  // The interval shows its value of 300 even while the switch that governs it is off.
  EXPECT_FALSE(f.AutoSaveInterval->isEnabled());
  EXPECT_EQ(f.BackUpItems->checkedId(), 0);
  EXPECT_TRUE(f.UseFileLog->isChecked());
  EXPECT_EQ(f.FileLogMaxCount->text(), u"10"_s);
  EXPECT_EQ(f.FileLogDeleteDay->text(), u"30"_s);
  EXPECT_TRUE(f.AutoBackup->isChecked());
  EXPECT_EQ(f.AutoBackupInterval->value(), 120);
  EXPECT_EQ(f.CharcodeNewSave->currentText(), u"SHIFT-JIS"_s);
  EXPECT_EQ(f.CharcodeSaveAs->currentText(), u"読み込み時と同じ文字コード"_s);
  EXPECT_EQ(f.LineBreakNewSave->currentText(), u"CR+LF (Windows)"_s);
  EXPECT_EQ(f.CharcodeRead->currentText(), u"SHIFT-JIS"_s);
  EXPECT_FALSE(f.RestoreTabs->isChecked());
  EXPECT_FALSE(f.RestoreLastTab->isEnabled());
  EXPECT_TRUE(f.VersionCheck->isChecked());
  EXPECT_TRUE(f.NoticeDefault->isChecked());
  EXPECT_EQ(f.UserDirectory->text(), u"/data"_s);
  // With no plug-in found the list holds one row that says so, so a count of 1 does not mean one
  // plug-in.
  ASSERT_EQ(f.SusiePluginList->count(), 1);
  EXPECT_EQ(f.SusiePluginList->item(0)->text(), u"見つかりませんでした"_s);
  // The first page is shown without any tree node being selected.
  EXPECT_EQ(f.OptionTree->currentItem(), nullptr);
}

TEST(TEnvironmentOptionForm, PageShownIsRememberedEvenAfterCancel) {
  KlTest::TempDataFolder data;
  {
    TShownForm shown;
    shown.Form.OptionTree->setCurrentItem(Node(shown.Form.OptionTree, u"バックアップ"_s));
    EXPECT_EQ(shown.Form.PageControl->currentIndex(), EnvironmentOptions::PageBackup);
    // A group node leaves the page as it is.
    shown.Form.OptionTree->setCurrentItem(Node(shown.Form.OptionTree, u"全般"_s));
    EXPECT_EQ(shown.Form.PageControl->currentIndex(), EnvironmentOptions::PageBackup);
    shown.Form.open();
    shown.Form.Button2Click();
    EXPECT_EQ(shown.Reloads, 0);
  }
  // 11 is the stored number of PageBackup. The missing DefaultExt below shows that cancelling
  // wrote the page but not the options.
  EXPECT_EQ(Stored(u"ENVIRONMENT"_s, u"PageIndex"_s), u"11"_s);
  EXPECT_EQ(Stored(u"SAVE"_s, u"DefaultExt"_s), u"<none>"_s);
  // The first dialog is already destroyed, so its page can reach this one only through the file.
  TShownForm again;
  EXPECT_EQ(again.Form.PageControl->currentIndex(), EnvironmentOptions::PageBackup);
}

TEST(TEnvironmentOptionForm, ApplyStoresEveryKeyAndReloads) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  TEnvironmentOptionForm &f = shown.Form;
  // An emptied extension box turns into "htm" on apply, not into the "html" a fresh file shows,
  // and the box itself is updated. The emptied log count falls back to 10.
  f.DefaultSaveExt->setCurrentText(QString());
  f.FileLogMaxCount->setText(QString());
  f.UseAutoSave->setChecked(true);
  f.AutoSaveInterval->setValue(90);
  f.NoticeSilent->setChecked(true);
  f.BackUpItems->button(2)->setChecked(true);
  f.CharcodeRead->setCurrentIndex(3);
  ASSERT_TRUE(f.ApplyClick());
  EXPECT_EQ(shown.Reloads, 1);
  EXPECT_EQ(f.DefaultSaveExt->currentText(), u"htm"_s);
  // FileLogDeleteDay, VersionCheck, RestoreTabs and AutoBackup were not touched above: apply
  // writes unchanged options as well, so the file then holds their defaults.
  const struct {
    const char *Section, *Key, *Value;
  } stored[] = {
      {"SAVE", "DefaultExt", "htm"},     {"SAVE", "UseAutoSave", "1"},       {"SAVE", "AutoSaveInterval", "90"},
      {"EDIT", "FileLogMaxCount", "10"}, {"EDIT", "FileLogDeleteDay", "30"}, {"EDIT", "BackUpType", "2"},
      {"EDIT", "CharcodeRead", "3"},     {"GLOBALOUTPUT", "NoticeSilent", "1"}, {"NetWork", "VersionCheck", "1"},
      {"BOOT", "RestoreTabs", "0"},      {"EDIT", "AutoBackup", "1"},
  };
  for (const auto &key : stored)
    EXPECT_EQ(Stored(QString::fromLatin1(key.Section), QString::fromLatin1(key.Key)),
              QString::fromLatin1(key.Value))
        << key.Section << " " << key.Key;
}

TEST(TEnvironmentOptionForm, FileLogGovernsTheBackupControls) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  TEnvironmentOptionForm &f = shown.Form;
  f.UseFileLog->setChecked(false);
  f.UseFileLogClick();
  // The element type is spelled out because the controls are of different widget classes and a
  // bare brace list could not be deduced.
  for (QWidget *control : std::initializer_list<QWidget *>{f.AutoBackup, f.AutoBackupInterval, f.FileLogMaxCount,
                                                           f.FileLogDeleteDay, f.AutoBackupGroup})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  f.UseFileLog->setChecked(true);
  f.UseFileLogClick();
  // The interval needs both switches. AutoBackup was still checked while the log was off, so
  // turning the log on brings the interval back, and unchecking AutoBackup then disables it again.
  EXPECT_TRUE(f.AutoBackupInterval->isEnabled());
  f.AutoBackup->setChecked(false);
  f.AutoBackupClick();
  EXPECT_FALSE(f.AutoBackupInterval->isEnabled());
  f.RestoreTabs->setChecked(true);
  f.RestoreTabsClick();
  EXPECT_TRUE(f.RestoreLastTab->isEnabled());
}

TEST(TEnvironmentOptionForm, FailedWriteIsReported) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  // The directory takes the place of the settings file, so writing fails. It is made after the
  // dialog has loaded its values.
  ASSERT_TRUE(QDir().mkpath(data.FilePath(u"Kestline.ini"_s)));
  KlTest::MessageBoxAnswers answers(IDOK);
  EXPECT_FALSE(shown.Form.ApplyClick());
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.startsWith(u"設定を保存できませんでした。"_s));
  EXPECT_EQ(shown.Reloads, 0);
}

// The documentation link is offered only for a web address.
TEST(TEnvironmentOptionForm, DocumentationLinkOnlyForAWebAddress) {
  const struct {
    const char *Address;
    bool Linked;
  } cases[] = {{"", false}, {"https://docs.example.org/", true}, {"file:///etc/passwd", false}};
  for (const auto &c : cases) {
    // A new folder for each case keeps the previous address out. The address is written before the
    // dialog is built because the label is set when the dialog loads.
    KlTest::TempDataFolder data;
    Settings().WriteIniString(u"Kestline.ini"_s, u"Network"_s, u"DocumentUrl"_s, QString::fromLatin1(c.Address));
    TShownForm shown;
    EXPECT_EQ(shown.Form.LinkLabel1->text().contains(u"<a href"_s), c.Linked) << c.Address;
  }
}
