/*
 * Tests the link check option dialog, whose switches are check marks in three lists: HTML
 * attributes, CSS attributes and results. Showing the dialog sets the marks from the settings
 * file, and applying writes a 1 or 0 per switch and calls the reload callback. Tests flip marks
 * directly or with simulated mouse clicks, then compare stored keys or open a second dialog on the
 * same file.
 */
#include "settings/TLinkSensorOptionForm.h"

#include "common/TestSupport.h"
#include "platform/IniSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString Stored(const QString &key) {
  return Settings().ReadIniString(u"Kestline.ini"_s, u"LINKSENSOR"_s, key, u"<none>"_s);
}

struct TShownForm {
  TShownForm() {
    Form.ReloadLinkSensor = [this] { ++Reloads; };
    Form.FormShow();
  }
  TLinkSensorOptionForm Form;
  int Reloads = 0;
};

// Keeps the row order, so comparing the result with a list checks the order of the lines as well.
QStringList Checked(const QListWidget *list) {
  QStringList checked;
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->checkState() == Qt::Checked)
      checked << list->item(row)->text();
  return checked;
}

// Matches the full text and returns null when there is no such line.
QListWidgetItem *Item(const QListWidget *list, const QString &text) {
  const auto found = list->findItems(text, Qt::MatchExactly);
  return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

TEST(TLinkSensorOptionForm, FreshFileShowsTheDialogDefaults) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  TLinkSensorOptionForm &f = shown.Form;
  EXPECT_EQ(f.windowTitle(), u"ハイパーリンクの検証の設定"_s);
  EXPECT_EQ(f.PageControl->currentWidget(), f.TargetPage);
  EXPECT_EQ(Checked(f.HtmlAttrList),
            (QStringList{u"SRC"_s, u"BACKGROUND"_s, u"HREF"_s, u"ACTION"_s}));
  // Five lines but four marks: DYNSRC is the one that starts unchecked.
  EXPECT_EQ(f.HtmlAttrList->count(), 5);
  EXPECT_TRUE(Checked(f.CssAttrList).isEmpty());
  EXPECT_EQ(f.CssAttrList->count(), 8);
  EXPECT_EQ(Checked(f.ResultList).size(), 8);
  EXPECT_EQ(f.ResultList->item(7)->text(), u"リンク未記述"_s);
}

TEST(TLinkSensorOptionForm, ApplyStoresEverySwitchAndReloadsEachTime) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  TLinkSensorOptionForm &f = shown.Form;
  Item(f.CssAttrList, u"cue-after"_s)->setCheckState(Qt::Checked);
  Item(f.HtmlAttrList, u"HREF"_s)->setCheckState(Qt::Unchecked);
  f.ResultList->item(4)->setCheckState(Qt::Unchecked);  // URL
  ASSERT_TRUE(f.ApplyOptionClick());
  // The second apply has nothing new to store and must still reload, hence the count of 2.
  ASSERT_TRUE(f.ApplyOptionClick());
  EXPECT_EQ(shown.Reloads, 2);
  const struct {
    const char *Key, *Value;
  } stored[] = {{"TagSrc", "1"},       {"TagDynsrc", "0"},     {"TagBackGround", "1"},
                {"TagHref", "0"},      {"TagAction", "1"},     {"CssCueAfter", "1"},
                {"CssCueBefore", "0"}, {"CssPlayDuring", "0"}, {"VisibleNormal", "1"},
                {"VisibleUrl", "0"},   {"VisibleEmpty", "1"}};
  for (const auto &key : stored)
    EXPECT_EQ(Stored(QString::fromLatin1(key.Key)), QString::fromLatin1(key.Value)) << key.Key;
  // The dialog does not write a key of this name, so a value someone stores there is not replaced
  // by apply.
  EXPECT_EQ(Stored(u"VisibleTel"_s), u"<none>"_s);

  TShownForm again;
  EXPECT_EQ(Checked(again.Form.CssAttrList), QStringList{u"cue-after"_s});
  // Eight results start marked, and the one at row 4 was cleared.
  EXPECT_EQ(Checked(again.Form.ResultList).size(), 7);
}

TEST(TLinkSensorOptionForm, ClosingWithoutApplyWritesNothing) {
  KlTest::TempDataFolder data;
  // Both ways of closing share one folder, so the key check after the loop covers them together.
  for (const bool escape : {true, false}) {
    TShownForm shown;
    Item(shown.Form.CssAttrList, u"cursor"_s)->setCheckState(Qt::Checked);
    // The dialog must be open first, or the check that it closed would pass without anything
    // having happened.
    shown.Form.open();
    if (escape)
      QTest::keyClick(&shown.Form, Qt::Key_Escape);
    else
      shown.Form.Button2->click();
    EXPECT_FALSE(shown.Form.isVisible());
    EXPECT_EQ(shown.Reloads, 0);
  }
  EXPECT_EQ(Stored(u"CssCursor"_s), u"<none>"_s);
}

// A click anywhere on the line turns the mark over once, also on the box.
TEST(TLinkSensorOptionForm, ClickOnTheLineTogglesOnce) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  shown.Form.show();
  QListWidget *list = shown.Form.HtmlAttrList;
  QListWidgetItem *item = Item(list, u"DYNSRC"_s);
  const QRect rect = list->visualItemRect(item);
  // Ten pixels from the right edge lies on the line but away from the check box. visualItemRect
  // uses viewport coordinates, so the click goes to the viewport.
  const QPoint onText(rect.right() - 10, rect.center().y());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onText);
  EXPECT_EQ(item->checkState(), Qt::Checked);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onText);
  EXPECT_EQ(item->checkState(), Qt::Unchecked);
  // Qt itself turns the mark over for a click on the box. A line handler that did so too would
  // undo it, and the mark would stay unchecked.
  const QPoint onBox(rect.left() + 10, rect.center().y());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onBox);
  EXPECT_EQ(item->checkState(), Qt::Checked);
}

TEST(TLinkSensorOptionForm, FailedWriteIsReportedAndNothingReloads) {
  KlTest::TempDataFolder data;
  TShownForm shown;
  // Blocks the write by putting a directory where the settings file belongs.
  ASSERT_TRUE(QDir().mkpath(data.FilePath(u"Kestline.ini"_s)));
  KlTest::MessageBoxAnswers answers(IDOK);
  shown.Form.Button1Click();
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.startsWith(u"設定を保存できませんでした。"_s));
  EXPECT_EQ(shown.Reloads, 0);
}
