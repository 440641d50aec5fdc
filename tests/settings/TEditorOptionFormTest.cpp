/*
 * Drives the editor option dialog through its handlers and compares its controls with what reaches
 * the settings file. A temporary data folder comes first, then any values the dialog should load,
 * and then the dialog itself, because showing it reads the file. After that a test changes
 * controls, calls the OK, Apply or Cancel handler directly and reads the keys back. A counter in
 * the helper struct records how often the dialog asked the program to take up new settings.
 */
#include "settings/TEditorOptionForm.h"

#include "common/TestSupport.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString Stored(const QString &section, const QString &key) {
  return Settings().ReadIniString(u"Kestline.ini"_s, section, key, u"<none>"_s);
}

void Write(const QString &section, const QString &key, const QString &value) {
  Settings().WriteIniString(u"Kestline.ini"_s, section, key, value);
}

struct TShownForm {
  // Passing the fonts in keeps the list independent of the machine. Fonts and callback are set
  // before FormShow, which loads the controls. The callback captures this, so the struct must stay
  // where it was built.
  explicit TShownForm(QStringList fonts = {u"ＭＳ ゴシック"_s, u"DejaVu Sans Mono"_s}) {
    Form.Fonts = std::move(fonts);
    Form.ApplyToProgram = [this] { ++Applied; };
    Form.FormShow();
  }
  TEditorOptionForm Form;
  int Applied = 0;
};

}  // namespace

TEST(TEditorOptionForm, FreshFileShowsTheDialogDefaultsAndOkStoresThem) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  TEditorOptionForm &form = shown.Form;
  EXPECT_EQ(form.TabSizeItems->checkedButton()->text(), u"2"_s);
  EXPECT_TRUE(form.UseSoftTab->isChecked());
  EXPECT_EQ(form.FontList->currentText(), u"ＭＳ ゴシック"_s);
  EXPECT_EQ(form.SizeList->currentText(), u"10"_s);
  EXPECT_TRUE(form.ShowLeftbar->isChecked());
  EXPECT_TRUE(form.ShowEof->isChecked());
  EXPECT_FALSE(form.ShowRuler->isChecked());
  EXPECT_FALSE(form.AutoWrap->isChecked());
  EXPECT_FALSE(form.LimitedWrap->isEnabled());
  EXPECT_FALSE(form.WrapWordCount->isEnabled());
  EXPECT_EQ(form.WheelScrollLineCount->text(), u"4"_s);
  EXPECT_EQ(form.LeftBarRightPadding->text(), u"5"_s);
  EXPECT_EQ(form.LineMargin->text(), u"2"_s);
  EXPECT_EQ(form.WrapWordCount->text(), u"70"_s);
  EXPECT_EQ(form.ViewModeExtList->item(0, 1)->text(), u".htm;.html;.shtm;.shtml;.php;.xml"_s);

  form.Button1Click();
  EXPECT_EQ(shown.Applied, 1);
  // KeepCaret and Cross have no control check above, so their defaults are pinned here alone.
  const struct {
    const char *Section, *Key, *Value;
  } stored[] = {
      {"CARET", "TabSpaceCount", "2"},   {"CARET", "UseSoftTab", "1"},  {"CARET", "KeepCaret", "1"},
      {"CARET", "LineMargin", "2"},      {"EDITOR", "FontSize", "10"},  {"LEFTBAR", "Visible", "1"},
      {"LEFTBAR", "RightPadding", "5"},  {"MARKS", "Eof", "1"},         {"RULER", "Visible", "0"},
      {"RULER", "Cross", "1"},           {"WRAP", "AutoWrap", "0"},     {"WRAP", "WordCount", "70"},
      {"SCROLL", "WheelScrollLineCount", "4"},
      {"EDITOR", "ModeHTML", ".htm;.html;.shtm;.shtml;.php;.xml"},
  };
  for (const auto &key : stored)
    EXPECT_EQ(Stored(QString::fromLatin1(key.Section), QString::fromLatin1(key.Key)),
              QString::fromLatin1(key.Value))
        << key.Section << " " << key.Key;
  // Kept out of the table because fromLatin1 would garble this name.
  EXPECT_EQ(Stored(u"EDITOR"_s, u"FontName"_s), u"ＭＳ ゴシック"_s);
}

// A stored value the dialog cannot show must survive OK unchanged.
TEST(TEditorOptionForm, UnlistedTabWidthAndUninstalledFontKeepTheirStoredValues) {
  KlTest::TempDataFolder data;
  Write(u"CARET"_s, u"TabSpaceCount"_s, u"3"_s);
  Write(u"EDITOR"_s, u"FontName"_s, u"Not Installed Gothic"_s);
  TShownForm shown;
  // No radio button stands for 3, and the font is not among the two passed in, hence no checked
  // button and index -1.
  EXPECT_EQ(shown.Form.TabSizeItems->checkedButton(), nullptr);
  EXPECT_EQ(shown.Form.FontList->currentIndex(), -1);
  shown.Form.Button1Click();
  EXPECT_EQ(Stored(u"CARET"_s, u"TabSpaceCount"_s), u"3"_s);
  EXPECT_EQ(Stored(u"EDITOR"_s, u"FontName"_s), u"Not Installed Gothic"_s);
  // A size the user then picks is stored.
  shown.Form.FormShow();
  // button() takes the group id, not a width: id 3 is the button for 8.
  shown.Form.TabSizeItems->button(3)->setChecked(true);
  shown.Form.ApplyClick();
  EXPECT_EQ(Stored(u"CARET"_s, u"TabSpaceCount"_s), u"8"_s);
}

TEST(TEditorOptionForm, NumberBoxesFallBackToTheirDefaults) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  TEditorOptionForm &form = shown.Form;
  form.show();
  form.LineMargin->selectAll();
  // Deleting the text by key leaves 0, which is stored as a number of its own instead of the
  // default 2. The box emptied with clear() below is stored as its default 5.
  QTest::keyClick(form.LineMargin, Qt::Key_Delete);
  EXPECT_EQ(form.LineMargin->text(), u"0"_s);
  form.SizeList->setCurrentText(u"abc"_s);
  form.LeftBarRightPadding->clear();
  form.ApplyClick();
  EXPECT_EQ(Stored(u"CARET"_s, u"LineMargin"_s), u"0"_s);
  EXPECT_EQ(Stored(u"EDITOR"_s, u"FontSize"_s), u"10"_s);
  EXPECT_EQ(Stored(u"LEFTBAR"_s, u"RightPadding"_s), u"5"_s);
  // A stored text that is no number shows the default.
  Write(u"SCROLL"_s, u"WheelScrollLineCount"_s, u"x"_s);
  form.FormShow();
  EXPECT_EQ(form.WheelScrollLineCount->text(), u"4"_s);
}

TEST(TEditorOptionForm, WrapControlsFollowTheWrapBoxes) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  TEditorOptionForm &form = shown.Form;
  const struct {
    bool AutoWrap, LimitedWrap, LimitedEnabled, CountEnabled;
  } cases[] = {{false, true, false, false}, {true, false, true, false}, {true, true, true, true}};
  for (const auto &c : cases) {
    form.AutoWrap->setChecked(c.AutoWrap);
    form.LimitedWrap->setChecked(c.LimitedWrap);
    // setChecked does not emit clicked, so the handler is called by hand. It looks at both boxes:
    // with AutoWrap off and LimitedWrap on, the count stays disabled.
    form.AutoWrapClick();
    EXPECT_EQ(form.LimitedWrap->isEnabled(), c.LimitedEnabled);
    EXPECT_EQ(form.WrapWordCount->isEnabled(), c.CountEnabled);
    EXPECT_EQ(form.WrapWordCountLabel->isEnabled(), c.CountEnabled);
  }
  form.ShowLeftbar->setChecked(false);
  form.ShowLeftbarClick();
  EXPECT_FALSE(form.LineNumberMode->isEnabled());
}

TEST(TEditorOptionForm, CancelStoresNothing) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  shown.Form.ShowRuler->setChecked(true);
  shown.Form.Button4Click();
  EXPECT_EQ(shown.Applied, 0);
  // Loading the defaults into the controls must not write them either.
  EXPECT_EQ(Stored(u"RULER"_s, u"Visible"_s), u"<none>"_s);
}

// The settings file cannot be written: the user is told, the program is not
// asked to take up values that were never stored, and the dialog stays open.
TEST(TEditorOptionForm, FailedWriteIsReported) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  // A directory with the file's name makes the write fail without relying on permissions. mkpath
  // would return false had showing the dialog already created the file.
  ASSERT_TRUE(QDir().mkpath(data.FilePath(u"Kestline.ini"_s)));
  KlTest::MessageBoxAnswers answers(IDOK);
  // open() shows the dialog without blocking; without it the visibility check at the end could not
  // succeed.
  shown.Form.open();
  shown.Form.Button1Click();
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.startsWith(u"設定を保存できませんでした。"_s));
  EXPECT_EQ(shown.Applied, 0);
  EXPECT_TRUE(shown.Form.isVisible());
}
