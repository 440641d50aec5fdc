/*
 * Checks the assist pages of the environment options dialog: the tree group that opens them, their
 * defaults, which controls depend on which, and how their values reach Kestline.ini and the word
 * file assist.dat. A test first makes a temporary data folder, then a TShownForm that loads its
 * controls from it, then changes controls, calls ApplyClick and reads the result from disk with
 * Stored or WordFileLines. The folder has to exist before the form and outlive it, because loading
 * and saving both go through the shared Settings(). Round trips use a second form on the same
 * folder, so what it shows can come from storage alone.
 */
#include "settings/EnvironmentAssistPages.h"

#include "common/TestSupport.h"
#include "platform/DataLines.h"
#include "platform/IniSettings.h"
#include "settings/TEnvironmentOptionForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The fallback text tells a key that was not written apart from one stored empty or as 0.
QString Stored(const QString &section, const QString &key) {
  return Settings().ReadIniString(u"Kestline.ini"_s, section, key, u"<none>"_s);
}

// Member order matters: Pages is bound to an object owned by Form, so Form must stay declared
// first. Both are set up before the constructor body runs, which means the assist pages must exist
// before FormShow. The callback captures this, so the struct has to stay where it was built.
struct TShownForm {
  TShownForm() {
    Form.ReloadSettings = [this] { ++Reloads; };
    Form.FormShow();
  }
  TEnvironmentOptionForm Form;
  TEnvironmentAssistPages &Pages = *Form.AssistPages;
  int Reloads = 0;
};

// Kept by hand: a box missing from this list is skipped by both the defaults test and the round
// trip without any failure.
QList<QCheckBox *> CheckBoxes(const TEnvironmentAssistPages &p) {
  return {p.UseSmartEdit,
          p.UseSmartEditOnlyHtmlFiles,
          p.CloseTag,
          p.seCloseCssKakko,
          p.seCloseCssComment,
          p.seMultilineCssComment,
          p.seCloseCssSemiColon,
          p.seCssAttrValueReturn,
          p.UseKeyAssist,
          p.UseZenIndent,
          p.UseTab,
          p.UseSmartIndent,
          p.UseWheelInput,
          p.UseActiveCodeHint,
          p.EnabledColorPreview,
          p.EnabledClassEdit,
          p.EnabledImagePreview,
          p.EnabledFileEdit,
          p.OptimizedTagSelect,
          p.JumpTag,
          p.SmartTagSelect,
          p.SmartTagSelectWithCloseTag,
          p.SmartCssSelect};
}

// Without the check, a file that cannot be read would look the same as an emptied one. It is an
// EXPECT because ASSERT macros cannot be used in a function that returns a value.
QStringList WordFileLines() {
  QStringList lines;
  EXPECT_TRUE(DataLines::Read(Settings().DataFolder() + u"/assist.dat"_s, lines));
  return lines;
}

}  // namespace

TEST(EnvironmentAssistPages, TreeGroupSitsBetweenCodingAndFeaturesAndLeadsToItsPages) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  QTreeWidget *tree = shown.Form.OptionTree;
  QStringList groups;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) groups << tree->topLevelItem(i)->text(0);
  // Stops here on a mismatch, since the group is then taken by its index 2.
  ASSERT_EQ(groups, (QStringList{u"全般"_s, u"コーディング"_s, u"編集支援"_s, u"機能"_s}));
  QTreeWidgetItem *group = tree->topLevelItem(2);
  const struct {
    const char *Caption;
    int Page;
  } pages[] = {{"スマートエディット", EnvironmentOptions::PageSmartEdit},
               {"オートコンプリート", EnvironmentOptions::PageKeyAssist},
               {"入力支援", EnvironmentOptions::PageInputSupport},
               {"選択支援", EnvironmentOptions::PageSelection}};
  ASSERT_EQ(group->childCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(group->child(i)->text(0), QString::fromUtf8(pages[i].Caption));
    // Changing the current tree item is what switches the page; PageControl is not touched
    // directly.
    tree->setCurrentItem(group->child(i));
    EXPECT_EQ(shown.Form.PageControl->currentIndex(), pages[i].Page) << pages[i].Caption;
  }
}

TEST(EnvironmentAssistPages, FreshFileShowsTheEnginesDefaults) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  TEnvironmentAssistPages &p = shown.Pages;
  for (QCheckBox *box : CheckBoxes(p)) {
    // These two start unchecked, the others checked. The round trip below expects exactly the
    // opposite.
    const bool off = box == p.UseKeyAssist || box == p.SmartTagSelectWithCloseTag;
    EXPECT_EQ(box->isChecked(), !off) << box->objectName().toStdString();
  }
  EXPECT_EQ(p.MatchCount->text(), u"3"_s);
  EXPECT_TRUE(p.AssistList->toPlainText().isEmpty());
  // These follow UseKeyAssist, which is off in a fresh file.
  for (QWidget *control :
       std::initializer_list<QWidget *>{p.MatchCount, p.MatchCountLabel, p.AssistList,
                                        p.DeleteDuplicateStrings, p.CustomCodeDesc})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_TRUE(p.CloseTag->isEnabled());
  // Enabled although unchecked: its enabled state depends on SmartTagSelect, which starts on, not
  // on its own value.
  EXPECT_TRUE(p.SmartTagSelectWithCloseTag->isEnabled());
}

// Every box is stored under the key it is read from: turned over, applied and
// shown again, each keeps its new state.
TEST(EnvironmentAssistPages, EveryOptionSurvivesApplyAndReopening) {
  // Declared outside the block so that the stored files survive the first form and can be read by
  // the second.
  KlTest::TempDataFolder data;
  {
    TShownForm shown;
    for (QCheckBox *box : CheckBoxes(shown.Pages)) box->setChecked(!box->isChecked());
    ASSERT_TRUE(shown.Form.ApplyClick());
    // One successful Apply asks for one reload, however many options changed.
    EXPECT_EQ(shown.Reloads, 1);
  }
  // Literal keys are checked as well, because a key misspelt in both loading and saving would
  // still pass the round trip.
  EXPECT_EQ(Stored(u"SMARTEDIT"_s, u"UseIndent"_s), u"0"_s);
  EXPECT_EQ(Stored(u"CODEHINT"_s, u"EnabledFileEdit"_s), u"0"_s);
  EXPECT_EQ(Stored(u"KEYASSIST"_s, u"UseKeyAssist"_s), u"1"_s);
  TShownForm again;
  TEnvironmentAssistPages &p = again.Pages;
  for (QCheckBox *box : CheckBoxes(p)) {
    const bool on = box == p.UseKeyAssist || box == p.SmartTagSelectWithCloseTag;
    EXPECT_EQ(box->isChecked(), on) << box->objectName().toStdString();
  }
}

TEST(EnvironmentAssistPages, MatchCountIsStoredAsAPositiveNumber) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  const struct {
    const char *Typed, *Stored;
  } cases[] = {{"0", "2"}, {"-1", "2"}, {"", "3"}, {"x", "3"}, {"5", "5"}};
  // One form serves the cases in turn, so a case starts from what the previous one stored. The
  // empty text follows a stored 2 and still gives 3: text that is no number falls back to the
  // default, not to the last value, while numbers below 1 become 2.
  for (const auto &c : cases) {
    shown.Pages.MatchCount->setText(QString::fromLatin1(c.Typed));
    ASSERT_TRUE(shown.Form.ApplyClick());
    EXPECT_EQ(Stored(u"KEYASSIST"_s, u"MatchCount"_s), QString::fromLatin1(c.Stored)) << c.Typed;
  }
}

TEST(EnvironmentAssistPages, RemovingRepeatedLinesKeepsTheFirstOfEach) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  TEnvironmentAssistPages &p = shown.Pages;
  // In the first case the text splits into a, b, a, A, empty, b, empty. The second a, the second b
  // and the last empty line go, which makes the 3 in the message, and a, b, A, empty remain.
  const struct {
    const char *Text, *Left, *Message;
  } cases[] = {
      // Letter case counts; of the empty lines only the first stays.
      {"a\nb\na\nA\n\nb\n", "a\nb\nA\n", "3 件の重複を削除しました。"},
      {"alpha\nbeta\nAlpha", "alpha\nbeta\nAlpha", nullptr},
  };
  for (const auto &c : cases) {
    // Made anew for each case, so the request count belongs to that case alone.
    KlTest::MessageBoxAnswers answers(IDOK);
    p.AssistList->setPlainText(QString::fromUtf8(c.Text));
    // Called directly because the button is disabled while UseKeyAssist is off, and a click on a
    // disabled button does nothing.
    p.DeleteDuplicateStringsClick();
    EXPECT_EQ(p.AssistList->toPlainText(), QString::fromUtf8(c.Left));
    if (c.Message) {
      ASSERT_EQ(answers.Requests().size(), 1u);
      EXPECT_EQ(answers.Requests()[0].Text, QString::fromUtf8(c.Message));
    } else {
      EXPECT_TRUE(answers.Requests().empty()) << c.Text;
    }
  }
  // Removing repeats changes the text box; without Apply no word file is written.
  EXPECT_FALSE(QFile::exists(data.FilePath(u"assist.dat"_s)));
}

TEST(EnvironmentAssistPages, WordListIsSavedEvenWithCompletionOffAndShownAgain) {
  KlTest::TempDataFolder data;
  {
    TShownForm shown;
    ASSERT_FALSE(shown.Pages.UseKeyAssist->isChecked());
    shown.Pages.AssistList->setPlainText(u"margin\n日本語\n\npadding"_s);
    ASSERT_TRUE(shown.Form.ApplyClick());
  }
  // The blank line in the middle is kept as an empty entry and not dropped.
  EXPECT_EQ(WordFileLines(), (QStringList{u"margin"_s, u"日本語"_s, QString(), u"padding"_s}));
  {
    TShownForm again;
    EXPECT_EQ(again.Pages.AssistList->toPlainText(), u"margin\n日本語\n\npadding"_s);
    // An emptied box empties the file.
    again.Pages.AssistList->clear();
    ASSERT_TRUE(again.Form.ApplyClick());
  }
  // Saving an empty list leaves a file of no lines instead of removing it.
  EXPECT_TRUE(QFile::exists(data.FilePath(u"assist.dat"_s)));
  EXPECT_TRUE(WordFileLines().isEmpty());
}

TEST(EnvironmentAssistPages, ControlRulesDisableButStillStore) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  TEnvironmentAssistPages &p = shown.Pages;
  // Cleared by hand so that its stored 0 can be told apart from boxes that are merely disabled.
  p.CloseTag->setChecked(false);
  p.UseSmartEdit->setChecked(false);
  p.UseActiveCodeHint->setChecked(false);
  p.SmartTagSelect->setChecked(false);
  for (QWidget *control : std::initializer_list<QWidget *>{
           p.CloseTag, p.seCloseCssKakko, p.seCloseCssComment, p.seMultilineCssComment,
           p.seCloseCssSemiColon, p.seCssAttrValueReturn, p.UseSmartEditOnlyHtmlFiles,
           p.EnabledImagePreview, p.EnabledColorPreview, p.EnabledClassEdit, p.EnabledFileEdit,
           p.SmartTagSelectWithCloseTag, p.SmartTagSelectWithCloseTagLabel})
    EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  // The dependent controls follow the box at once, without Apply or reopening.
  p.UseKeyAssist->setChecked(true);
  EXPECT_TRUE(p.AssistList->isEnabled());
  EXPECT_TRUE(p.DeleteDuplicateStrings->isEnabled());
  ASSERT_TRUE(shown.Form.ApplyClick());
  EXPECT_EQ(Stored(u"SMARTEDIT"_s, u"UseSmartEdit"_s), u"0"_s);
  EXPECT_EQ(Stored(u"SMARTEDIT"_s, u"CloseTag"_s), u"0"_s);
  // Disabled through UseSmartEdit but still checked, so 1 is stored: disabling a box does not
  // change its value.
  EXPECT_EQ(Stored(u"SMARTEDIT"_s, u"seCloseCssKakko"_s), u"1"_s);
  EXPECT_EQ(Stored(u"CODEHINT"_s, u"EnabledColorPreview"_s), u"1"_s);
}

TEST(EnvironmentAssistPages, WordListThatCannotBeWrittenIsReported) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  // A folder in the place of the file makes writing fail. It is made after the form is shown, so
  // that saving, not loading, meets it.
  ASSERT_TRUE(QDir().mkpath(data.FilePath(u"assist.dat"_s)));
  shown.Pages.AssistList->setPlainText(u"word"_s);
  KlTest::MessageBoxAnswers answers(IDOK);
  EXPECT_FALSE(shown.Form.ApplyClick());
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.startsWith(u"設定を保存できませんでした。"_s));
  EXPECT_TRUE(answers.Requests()[0].Text.contains(u"assist.dat"_s));
  // A failed save must not ask for a reload.
  EXPECT_EQ(shown.Reloads, 0);
}
