// The coding and feature pages of the environment options.
#include "settings/TEnvironmentOptionForm.h"

#include "common/TestSupport.h"
#include "platform/IniSettings.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

QString Stored(const QString &section, const QString &key) {
  return Settings().ReadIniString(u"Kestline.ini"_s, section, key, u"<none>"_s);
}

// Used before the form is built, so that FormShow finds the value when it loads.
void Write(const QString &section, const QString &key, const QString &value) {
  Settings().WriteIniString(u"Kestline.ini"_s, section, key, value);
}

// A data folder with the definition folders the pages list.
struct TFolders {
  // An empty list still creates its folder, so those cases test an empty folder and not a missing
  // one. Data is declared below but is constructed before this body runs, so its paths can be used
  // here.
  explicit TFolders(const QStringList &scripts = {u"basic.kls"_s},
                    const QStringList &styles = {u"CSS3.si"_s}) {
    for (const auto &[folder, files] : {std::pair{u"kls"_s, scripts}, std::pair{u"inspector"_s, styles}}) {
      QDir().mkpath(Data.FilePath(folder));
      for (const QString &file : files) {
        QFile f(Data.FilePath(folder + u'/' + file));
        // Opening for writing creates the file and the destructor closes it. The files stay empty
        // because the tests need just their names.
        f.open(QIODevice::WriteOnly);
      }
    }
  }
  KlTest::TempDataFolder Data;
};

// The two folders are set before FormShow, which fills the script and style lists from them. The
// TFolders object must outlive the form, since Apply writes into its data folder.
struct TShownForm {
  explicit TShownForm(const TFolders &folders) {
    Form.ScriptFolder = folders.Data.FilePath(u"kls"_s);
    Form.InspectorFolder = folders.Data.FilePath(u"inspector"_s);
    Form.ReloadSettings = [this] { ++Reloads; };
    Form.FormShow();
  }
  TEnvironmentOptionForm Form;
  int Reloads = 0;
};

}  // namespace

TEST(EnvironmentCodingPages, FreshFileShowsTheDialogDefaultsAndApplyStoresThem) {
  TFolders folders;
  TShownForm shown(folders);
  TEnvironmentOptionForm &f = shown.Form;
  EXPECT_EQ(f.DocumentTypeFormat->currentText(), u"HTMLモード  <BR>"_s);
  EXPECT_EQ(f.TagFormat->currentText(), u"小文字"_s);
  EXPECT_TRUE(f.FormatUseIndent->isChecked());
  EXPECT_EQ(f.FormatIndentType->currentText(), u"半角スペース"_s);
  EXPECT_EQ(f.FormatIndentCharCount->text(), u"1"_s);
  // No script name is stored yet, so the one file in the folder is chosen.
  EXPECT_EQ(f.ScriptFileName->currentText(), u"basic.kls"_s);
  EXPECT_EQ(f.CssModifyStyleItems->checkedId(), 1);
  EXPECT_EQ(f.IndentType->currentIndex(), 3);
  EXPECT_FALSE(f.UseSmartIndentAttr->isChecked());
  EXPECT_FALSE(f.InsertQuoteInUrlFunc->isChecked());
  EXPECT_TRUE(f.SpaceInsideComment->isChecked());
  EXPECT_TRUE(f.OutlineAssociateWithEditor->isChecked());
  EXPECT_EQ(f.ClassTreeViewModeItems->checkedId(), 1);
  EXPECT_TRUE(f.WClickJump->isChecked());
  EXPECT_EQ(f.StyleFileList->currentText(), u"CSS3"_s);
  EXPECT_FALSE(f.FormatJavaScript->isEnabled());
  EXPECT_FALSE(f.CheckBox1->isEnabled());

  // Installed before Apply to catch any message. Choosing a script where none was stored does not
  // count as a change, so no notice is expected.
  KlTest::MessageBoxAnswers answers(IDOK);
  ASSERT_TRUE(f.ApplyClick());
  EXPECT_TRUE(answers.Requests().empty());
  EXPECT_EQ(shown.Reloads, 1);
  // List choices are stored as indexes, for example 半角スペース as FormatIndentType 1, but the script
  // and the style definition by name, the latter without its .si ending. The last row shows that
  // an empty special-character list still writes its total.
  const struct {
    const char *Section, *Key, *Value;
  } stored[] = {
      {"KLS", "FileName", "basic.kls"},       {"KLS", "DebugMode", "0"},
      {"FORMAT", "FormatUseIndent", "1"},     {"FORMAT", "FormatIndentType", "1"},
      {"FORMAT", "FormatIndentCharCount", "1"}, {"OUTLINE", "OutlinePickText", "0"},
      {"OUTLINE", "OutlineAssociateWithEditor", "1"}, {"HTML", "GenRelPathWithMark", "0"},
      {"HTML", "TagFormat", "1"},             {"HTML", "DocumentTypeFormat", "0"},
      {"HTML", "SpaceInsideComment", "1"},    {"STYLESHEET", "ModifyStyle", "1"},
      {"STYLESHEET", "IndentAttr", "1"},      {"STYLESHEET", "UseSmartIndentAttr", "0"},
      {"STYLESHEET", "IndentType", "3"},      {"STYLESHEET", "InsertQuoteInUrlFunc", "0"},
      {"FILEBAR", "AutoHide", "0"},           {"FILEBAR", "LeftSideToolBar", "0"},
      {"FILEBAR", "FileTabOpenAt", "0"},      {"CLASSFINDER", "ViewMode", "1"},
      {"CLASSFINDER", "WClickJump", "1"},     {"CLASSFINDER", "PreviewWrap", "0"},
      {"STYLEINSPECTOR", "InspectorFile", "CSS3"}, {"STYLEINSPECTOR", "AutoActive", "1"},
      {"SPECIALWORDLIST", "total", "0"},
  };
  // EXPECT lets the loop go on after a mismatch, and the section and key in the message tell which
  // row failed.
  for (const auto &key : stored)
    EXPECT_EQ(Stored(QString::fromLatin1(key.Section), QString::fromLatin1(key.Key)),
              QString::fromLatin1(key.Value))
        << key.Section << " " << key.Key;
}

TEST(EnvironmentCodingPages, ChangedValuesAreStoredAndShownAgain) {
  TFolders folders;
  {
    TShownForm shown(folders);
    TEnvironmentOptionForm &f = shown.Form;
    f.TagFormat->setCurrentIndex(3);
    // button(0) looks the button up by its id, the same number that checkedId returns and that is
    // stored, not by its position.
    f.CssModifyStyleItems->button(0)->click();
    f.IndentType->setCurrentIndex(5);
    f.LeftSideToolBar->setChecked(true);
    f.FileTabOpenAtList->setCurrentIndex(3);
    f.ClassTreeViewModeItems->button(0)->click();
    f.OutlinePickText->setChecked(true);
    f.AutoActive->setChecked(false);
    // Letters are stored as typed.
    f.FormatIndentCharCount->setText(u"abc"_s);
    // Apply succeeds although the indent count is no number; the text is not checked when saving.
    ASSERT_TRUE(f.ApplyClick());
  }
  EXPECT_EQ(Stored(u"FORMAT"_s, u"FormatIndentCharCount"_s), u"abc"_s);
  EXPECT_EQ(Stored(u"STYLESHEET"_s, u"ModifyStyle"_s), u"0"_s);
  // A second form on the same folders, so its values can come from the stored file alone.
  TShownForm again(folders);
  TEnvironmentOptionForm &f = again.Form;
  EXPECT_EQ(f.TagFormat->currentIndex(), 3);
  EXPECT_EQ(f.CssModifyStyleItems->checkedId(), 0);
  EXPECT_EQ(f.IndentType->currentIndex(), 5);
  EXPECT_TRUE(f.LeftSideToolBar->isChecked());
  EXPECT_EQ(f.FileTabOpenAtList->currentIndex(), 3);
  EXPECT_EQ(f.ClassTreeViewModeItems->checkedId(), 0);
  EXPECT_TRUE(f.OutlinePickText->isChecked());
  EXPECT_FALSE(f.AutoActive->isChecked());
  // The stored text is not an integer: the box shows 1.
  EXPECT_EQ(f.FormatIndentCharCount->text(), u"1"_s);
  // The one-line layout shown again disables what it governs.
  EXPECT_FALSE(f.IndentAttr->isEnabled());
  EXPECT_FALSE(f.IndentType->isEnabled());
}

TEST(EnvironmentCodingPages, LayoutAndIndentRulesEnableTheirControls) {
  TFolders folders;
  TShownForm shown(folders);
  TEnvironmentOptionForm &f = shown.Form;
  // Gives one digit per control in the order passed, so a single comparison covers the whole group
  // and a failure shows which position differs.
  const auto enabled = [](std::initializer_list<QWidget *> controls) {
    std::string states;
    for (QWidget *control : controls)
      states += control->isEnabled() ? '1' : '0';
    return states;
  };
  // Reads the controls afresh on each call. The digits below stand for IndentAttr, IndentType,
  // UseSmartIndentAttr, OneLine, EmptySelector, NotReturnEndKakko and InsertQuoteInUrlFunc, in
  // that order.
  const auto css = [&] {
    return enabled({f.IndentAttr, f.IndentType, f.UseSmartIndentAttr, f.OneLine, f.EmptySelector,
                    f.NotReturnEndKakko, f.InsertQuoteInUrlFunc});
  };
  EXPECT_EQ(css(), "1111111");
  f.CssModifyStyleItems->button(0)->click();
  // Layout 0 disables IndentAttr, IndentType, OneLine and EmptySelector, the digits 1, 2, 4 and 5.
  // The other three do not depend on the layout.
  EXPECT_EQ(css(), "0010011");
  // Any formatting box applies the indent rule alone: the indent type is
  // enabled again while the one-line layout keeps the rest disabled.
  f.NotReturnEndKakko->click();
  // Digit 2 returns because IndentAttr is still checked, even though that box is itself disabled.
  EXPECT_EQ(css(), "0110011");
  f.CssModifyStyleItems->button(1)->click();
  // Back in layout 1 everything is enabled again, and this click clears IndentAttr. IndentType and
  // UseSmartIndentAttr depend on it, so digits 2 and 3 turn to 0.
  f.IndentAttr->click();
  EXPECT_EQ(css(), "1001111");

  // The box starts checked, so the first click clears it and the second sets it again.
  f.FormatUseIndent->click();
  EXPECT_EQ(enabled({f.FormatIndentType, f.FormatIndentCharCount, f.FormatIndentCharCountLabel}), "000");
  f.FormatUseIndent->click();
  EXPECT_EQ(enabled({f.FormatIndentType, f.FormatIndentCharCount, f.FormatIndentCharCountLabel}), "111");
}

TEST(EnvironmentCodingPages, DefinitionListsSelectTheStoredFileOrKeepItWhenTheyCannot) {
  // The notice is due in one case alone: a stored name is replaced by another file. With no file
  // to choose, nothing is selected and Apply leaves the stored name as it was, so a folder that is
  // empty for a while does not lose the setting.
  const struct {
    const char *Case;
    QStringList Scripts;
    const char *StoredScript;  // nullptr: key missing
    const char *ShownScript;   // "" : none selected
    const char *StoredAfterApply;
    bool Notice;
  } scripts[] = {
      {"missing key", {u"basic.kls"_s}, nullptr, "basic.kls", "basic.kls", false},
      {"stored file present", {u"basic.kls"_s, u"mine.kls"_s}, "mine.kls", "mine.kls", "mine.kls", false},
      {"stored file gone: the first one", {u"other.kls"_s}, "gone.kls", "other.kls", "other.kls", true},
      {"no script file at all", {}, "mine.kls", "", "mine.kls", false},
  };
  for (const auto &c : scripts) {
    // A new data folder for each case keeps the name stored by one case out of the next.
    TFolders folders(c.Scripts);
    if (c.StoredScript)
      Write(u"KLS"_s, u"FileName"_s, QString::fromUtf8(c.StoredScript));
    TShownForm shown(folders);
    EXPECT_EQ(shown.Form.ScriptFileName->currentText(), QString::fromUtf8(c.ShownScript)) << c.Case;
    KlTest::MessageBoxAnswers answers(IDOK);
    ASSERT_TRUE(shown.Form.ApplyClick());
    EXPECT_EQ(Stored(u"KLS"_s, u"FileName"_s), QString::fromUtf8(c.StoredAfterApply)) << c.Case;
    // An ASSERT, because the first request is read right after it.
    ASSERT_EQ(answers.Requests().size(), c.Notice ? 1u : 0u) << c.Case;
    if (c.Notice) {
      EXPECT_TRUE(answers.Requests()[0].Text.startsWith(u"使用するスクリプトファイルを変更しました。"_s));
    }
    // Once stored, the next Apply announces nothing.
    ASSERT_TRUE(shown.Form.ApplyClick());
    // The same recorder covers both Apply calls, so the count stays at 1 instead of starting again
    // from 0.
    EXPECT_EQ(answers.Requests().size(), c.Notice ? 1u : 0u) << c.Case;
  }

  // Unlike scripts, a style name without a matching definition is not replaced by the first one:
  // CSS9 leaves the list unselected and stays stored. The missing key gives CSS3 although css21
  // sorts before it, so the default goes by name and not by position. A match that differs in
  // letter case is stored in the spelling of the file, so mobile becomes Mobile.
  const struct {
    const char *Case;
    QStringList Styles;
    const char *StoredStyle;
    const char *ShownStyle;
    const char *StoredAfterApply;
  } styles[] = {
      {"missing key", {u"CSS3.si"_s, u"css21.si"_s}, nullptr, "CSS3", "CSS3"},
      {"letter case ignored", {u"CSS3.si"_s, u"Mobile.si"_s}, "mobile", "Mobile", "Mobile"},
      {"no such definition", {u"CSS3.si"_s}, "CSS9", "", "CSS9"},
      {"no definition at all", {}, "CSS3", "", "CSS3"},
  };
  for (const auto &c : styles) {
    TFolders folders({u"basic.kls"_s}, c.Styles);
    if (c.StoredStyle)
      Write(u"STYLEINSPECTOR"_s, u"InspectorFile"_s, QString::fromUtf8(c.StoredStyle));
    TShownForm shown(folders);
    EXPECT_EQ(shown.Form.StyleFileList->currentText(), QString::fromUtf8(c.ShownStyle)) << c.Case;
    ASSERT_TRUE(shown.Form.ApplyClick());
    EXPECT_EQ(Stored(u"STYLEINSPECTOR"_s, u"InspectorFile"_s), QString::fromUtf8(c.StoredAfterApply)) << c.Case;
  }
}

TEST(EnvironmentCodingPages, StyleDefinitionsAreSortedWithoutRegardToCase) {
  // Ignoring case, css21 comes before CSS3 because 2 sorts before 3; by character code the capital
  // letters would put CSS3 first. notes.txt shows that files with another ending are left out.
  TFolders folders({}, {u"Mobile.si"_s, u"CSS3.si"_s, u"css21.si"_s, u"notes.txt"_s});
  EXPECT_EQ(CodingOptions::StyleDefinitions(folders.Data.FilePath(u"inspector"_s)),
            (QStringList{u"css21"_s, u"CSS3"_s, u"Mobile"_s}));
}

TEST(EnvironmentCodingPages, StoredIndexesNoListOffersAreKept) {
  TFolders folders;
  // None of the three values has an entry or button to show it, and one is negative, so neither
  // end of the range may be clamped.
  Write(u"HTML"_s, u"TagFormat"_s, u"7"_s);
  Write(u"STYLESHEET"_s, u"ModifyStyle"_s, u"4"_s);
  Write(u"CLASSFINDER"_s, u"ViewMode"_s, u"-3"_s);
  TShownForm shown(folders);
  // Both Qt classes report -1 for no selection. Apply must not write that -1 over the stored
  // value.
  EXPECT_EQ(shown.Form.TagFormat->currentIndex(), -1);
  EXPECT_EQ(shown.Form.CssModifyStyleItems->checkedId(), -1);
  ASSERT_TRUE(shown.Form.ApplyClick());
  EXPECT_EQ(Stored(u"HTML"_s, u"TagFormat"_s), u"7"_s);
  EXPECT_EQ(Stored(u"STYLESHEET"_s, u"ModifyStyle"_s), u"4"_s);
  EXPECT_EQ(Stored(u"CLASSFINDER"_s, u"ViewMode"_s), u"-3"_s);
}

TEST(EnvironmentCodingPages, TreeListsTheGroupsInOrder) {
  TFolders folders;
  TShownForm shown(folders);
  QStringList groups;
  for (int i = 0; i < shown.Form.OptionTree->topLevelItemCount(); ++i)
    groups << shown.Form.OptionTree->topLevelItem(i)->text(0);
  // Just the first two groups and the last are compared, so groups placed between them do not
  // break this test.
  EXPECT_EQ(groups.first(), u"全般"_s);
  EXPECT_EQ(groups[1], u"コーディング"_s);
  EXPECT_EQ(groups.last(), u"機能"_s);
  const QTreeWidgetItem *features = shown.Form.OptionTree->topLevelItem(groups.size() - 1);
  QStringList pages;
  for (int i = 0; i < features->childCount(); ++i)
    pages << features->child(i)->text(0);
  EXPECT_EQ(pages, (QStringList{u"ファイルバー"_s, u"アウトライン"_s, u"クラスファインダー"_s,
                                u"スタイルインスペクター"_s, u"特殊文字"_s}));
  // Child 4 is 特殊文字, the last of the five names checked above.
  shown.Form.OptionTree->setCurrentItem(features->child(4));
  EXPECT_EQ(shown.Form.PageControl->currentIndex(), EnvironmentOptions::PageSpecialword);
}
