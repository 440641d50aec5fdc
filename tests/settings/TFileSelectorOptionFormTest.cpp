/*
 * Covers the file selector option dialog, which mixes common options, options for the current
 * folder and one colour style per tab. The common options live in fixed sections of the settings
 * file, while the folder's own list is stored in a section named after the folder's full path. The
 * helper struct replaces the colour picker and counts reloads before it calls FormShow. Tests then
 * edit controls, apply or cancel, and look at the raw file, at single keys or at the drawing
 * information the file selector loads from them.
 */
#include "settings/TFileSelectorOptionForm.h"

#include "common/TestSupport.h"
#include "platform/IniSettings.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QString Stored(const QString &section, const QString &key) {
  return Settings().ReadIniString(u"Kestline.ini"_s, section, key, u"<none>"_s);
}

QByteArray FileBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

struct TShownForm {
  explicit TShownForm(const QString &folder) {
    Form.CurrentFolder = folder;
    Form.ReloadFileSelector = [this] { ++Reloaded; };
    // Stands in for the colour dialog and accepts at once, as the returned true says. Picked is
    // read at the time of the click, so a test can change it between two clicks.
    Form.PickColor = [this](int &color) {
      color = int(Picked);
      return true;
    };
    Form.FormShow();
  }
  TFileSelectorOptionForm Form;
  int Reloaded = 0;
  unsigned Picked = 0x0000FF;
};

}  // namespace

TEST(TFileSelectorOptionForm, FreshFileShowsTheDefaults) {
  KlTest::TempDataFolder data;
  // The test does not create this folder; its path is enough for the caption, which uses the last
  // part, and for the section name.
  const QString folder = data.FilePath(u"site"_s);
  TShownForm shown(folder);
  TFileSelectorOptionForm &form = shown.Form;
  EXPECT_EQ(form.CurrentDirPanel->text(), u"site の設定"_s);
  EXPECT_EQ(form.DefaultVisibleExt->text(), u"*.*;"_s);
  EXPECT_EQ(form.UniqueVisibleExt->text(), u"*.*;"_s);
  EXPECT_FALSE(form.UniqueVisibleExt->isEnabled());
  EXPECT_TRUE(form.ShowFolder->isChecked());
  EXPECT_FALSE(form.ShowHiddenFile->isChecked());
  EXPECT_TRUE(form.ShowStatusIcon->isChecked());
  EXPECT_TRUE(form.ShowFileIcon->isChecked());
  EXPECT_FALSE(form.ShowCharCode->isChecked());
  EXPECT_EQ(form.OpenImageStyleItems->checkedId(), 1);
  EXPECT_EQ(form.SortStyleItems->checkedId(), 0);
  EXPECT_EQ(form.ItemHeightSize->value(), 12);
  EXPECT_EQ(form.FileSelectorFileNameSize->currentText(), u"9"_s);
  EXPECT_EQ(form.ColorTabSet->currentIndex(), 0);
  // isHidden looks at the control's own state. isVisible would be false here in any case, because
  // the dialog has not been shown on screen.
  EXPECT_TRUE(form.CustomGroup->isHidden());
  EXPECT_FALSE(form.UseColorOption->isChecked());
  EXPECT_FALSE(form.FontColor->isEnabled());
  EXPECT_EQ(form.PageControl->currentWidget(), form.CommonPage);
}

// "*.html" is stored and shown as "*.html;", an empty list stays empty, the
// folder's list is written while its switch is off, and the sort direction
// set in the file survives.
TEST(TFileSelectorOptionForm, ApplyEndsTheListsAndKeepsTheSortDirection) {
  KlTest::TempDataFolder data;
  const QString folder = data.FilePath(u"site"_s);
  // Seeded with 0 before loading so that the table below can tell whether apply overwrites the
  // direction.
  Settings().WriteIniInteger(u"Kestline.ini"_s, u"FILESELECTOR"_s, u"UpSort"_s, 0);
  TShownForm shown(folder);
  TFileSelectorOptionForm &form = shown.Form;
  form.DefaultVisibleExt->setText(u"*.html"_s);
  form.BackupExt->setText(QString());
  form.UniqueVisibleExt->setText(u"*.php"_s);
  form.SortStyleItems->button(1)->setChecked(true);
  form.ItemHeightSize->setValue(18);
  form.ShowHiddenFile->setChecked(true);
  ASSERT_TRUE(form.ApplyOptionClick());
  EXPECT_EQ(shown.Reloaded, 1);
  EXPECT_EQ(form.DefaultVisibleExt->text(), u"*.html;"_s);
  EXPECT_EQ(form.UniqueVisibleExt->text(), u"*.php;"_s);
  // Section is a QString because the folder's section name is known only at run time.
  const struct {
    QString Section;
    const char *Key, *Value;
  } stored[] = {
      {u"FILESELECTOR"_s, "DefaultExt", "*.html;"},
      {u"FILESELECTOR"_s, "BackupExt", ""},
      {u"FILESELECTOR"_s, "SortStyle", "1"},
      {u"FILESELECTOR"_s, "ShowHiddenFile", "1"},
      {u"FILESELECTOR"_s, "UpSort", "0"},
      {u"FSDI"_s, "ItemHeight", "18"},
      {folder, "UseVisibleExt", "0"},
      {folder, "VisibleExt", "*.php;"},
  };
  for (const auto &s : stored)
    EXPECT_EQ(Stored(s.Section, QString::fromLatin1(s.Key)), QString::fromLatin1(s.Value)) << s.Key;
}

// Changes that were not applied are not written, and the next showing reads
// the file again.
TEST(TFileSelectorOptionForm, CancelWritesNothing) {
  KlTest::TempDataFolder data;
  Settings().WriteIniString(u"Kestline.ini"_s, u"FILESELECTOR"_s, u"DefaultExt"_s, u"*.htm;"_s);
  // Taken after seeding, so the comparison covers whatever cancelling might add.
  const QByteArray before = FileBytes(data.FilePath(u"Kestline.ini"_s));
  {
    TShownForm shown(data.Path());
    shown.Form.UseColorOption->setChecked(true);
    // click() does nothing on a disabled button. Checking UseColorOption has to enable the colour
    // buttons at once, without a separate handler call.
    shown.Form.FontColor->click();
    shown.Form.DefaultVisibleExt->setText(u"*.txt"_s);
    shown.Form.Button2->click();
    EXPECT_EQ(shown.Reloaded, 0);
  }
  EXPECT_EQ(FileBytes(data.FilePath(u"Kestline.ini"_s)), before);
  TShownForm again(data.Path());
  EXPECT_EQ(again.Form.DefaultVisibleExt->text(), u"*.htm;"_s);
  EXPECT_FALSE(again.Form.UseColorOption->isChecked());
}

// Each colour tab edits its own style; the target controls belong to the
// custom tab only.
TEST(TFileSelectorOptionForm, ColorTabsKeepTheirOwnStyles) {
  KlTest::TempDataFolder data;
  TShownForm shown(data.Path());
  TFileSelectorOptionForm &form = shown.Form;
  form.UseColorOption->setChecked(true);
  EXPECT_TRUE(form.FontColor->isEnabled());
  form.IsBold->setChecked(true);
  shown.Picked = 0x00FF00;
  // Trace: the back colour becomes 0x00FF00, then the exchange gives that to the font and leaves
  // the former font colour, 0xFF000008, as the back colour. Both are checked after loading at the
  // end.
  form.BackColor->click();
  form.Exchange->click();  // font green, back the default window colour

  // The tab has its own switch and bold mark, so neither setting from tab 0 may show here.
  form.ColorTabSet->setCurrentIndex(1);
  EXPECT_FALSE(form.UseColorOption->isChecked());
  EXPECT_FALSE(form.IsBold->isChecked());
  EXPECT_FALSE(form.FontColor->isEnabled());
  EXPECT_TRUE(form.CustomGroup->isHidden());

  // The custom tab is filled in and then left again before apply, so its values must be kept while
  // another tab is on display.
  form.ColorTabSet->setCurrentIndex(4);
  EXPECT_FALSE(form.CustomGroup->isHidden());
  form.UseColorOption->setChecked(true);
  form.CustomWord->setText(u"index"_s);
  form.CustomFileKind->setCurrentIndex(3);

  form.ColorTabSet->setCurrentIndex(0);
  EXPECT_TRUE(form.UseColorOption->isChecked());
  EXPECT_TRUE(form.IsBold->isChecked());
  // A size that is no number is stored as the default 9.
  form.FileSelectorFileNameSize->setCurrentText(u"abc"_s);
  ASSERT_TRUE(form.ApplyOptionClick());

  FileSelectorDrawingInfo info;
  // Reads the applied styles back the way the file selector loads them, which ties the keys the
  // dialog writes to those the loader reads.
  TFileSelector::LoadDrawingInfo(info);
  EXPECT_TRUE(info.OnDir);
  EXPECT_TRUE(info.Dir.Bold);
  EXPECT_EQ(info.Dir.FontColor, 0x00FF00u);
  EXPECT_EQ(info.Dir.BackColor, 0xFF000008u);
  EXPECT_FALSE(info.OnHtml);
  EXPECT_TRUE(info.OnCustom);
  EXPECT_EQ(info.Custom_FileWord, u"index"_s);
  EXPECT_EQ(info.Custom_FileKind, 3);
  EXPECT_EQ(info.FileNameSize, 9);
}

// A stored choice that names no radio item is kept, not replaced by -1.
TEST(TFileSelectorOptionForm, UnknownStoredChoicesAreKept) {
  KlTest::TempDataFolder data;
  Settings().WriteIniInteger(u"Kestline.ini"_s, u"FILESELECTOR"_s, u"SortStyle"_s, 7);
  TShownForm shown(data.Path());
  // QButtonGroup reports -1 when nothing is checked. Storing that id directly would turn the 7
  // into -1.
  EXPECT_EQ(shown.Form.SortStyleItems->checkedId(), -1);
  ASSERT_TRUE(shown.Form.ApplyOptionClick());
  EXPECT_EQ(Stored(u"FILESELECTOR"_s, u"SortStyle"_s), u"7"_s);
}

TEST(TFileSelectorOptionForm, FailedWriteIsReported) {
  KlTest::TempDataFolder data;
  TShownForm shown(data.Path());
  // Made after loading, so that reading is unaffected and the write is what fails.
  ASSERT_TRUE(QDir().mkpath(data.FilePath(u"Kestline.ini"_s)));
  KlTest::MessageBoxAnswers answers(IDOK);
  shown.Form.open();
  shown.Form.Button1->click();
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.startsWith(u"設定を保存できませんでした。"_s));
  EXPECT_EQ(shown.Reloaded, 0);
  EXPECT_TRUE(shown.Form.isVisible());
}
