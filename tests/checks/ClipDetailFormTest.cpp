/*
 * Checks the clip history form through its widgets: texts added to a TMultiHistory come back as
 * numbered buttons, which the search box narrows and a click copies into the memo. The freeze
 * button is checked by the setting it writes as well as by its own state.
 */
#include "../common/TestSupport.h"
#include "checks/ClipDetailForm.h"
#include "checks/MultiHistory.h"
#include "platform/IniSettings.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
QStringList Column(const TClipDetailForm &form) {
  QStringList column;
  for (const TClipButton *button : form.Buttons())
    column << QString("%1:%2").arg(button->Number).arg(button->text());
  return column;
}
}  // namespace

TEST(ClipDetailForm, ListsTheHistoryNewestFirstAndFilters) {
  KlTest::TempDataFolder data;
  TMultiHistory history;
  TClipDetailForm empty(nullptr, &history);
  empty.FormShow();
  EXPECT_TRUE(Column(empty).isEmpty());

  for (const char *text : {"first abc", "second", "THIRD ABC", "fourth Abc"})
    history.AddClipLog(text);
  for (int i = 0; i < 6; ++i)
    history.AddClipLog(QString("more %1").arg(i));
  TClipDetailForm form(nullptr, &history);
  form.show();
  ASSERT_EQ(form.Buttons().size(), 10);
  EXPECT_EQ(Column(form).first(), "1:more 5");
  EXPECT_EQ(form.Buttons()[9]->Number, 10);
  // The filter ignores case and numbers the matches afresh from 1, so a button's number is its
  // place in the shown list, not in the history.
  form.Search->setText("abc");
  EXPECT_EQ(Column(form), (QStringList{"1:fourth Abc", "2:THIRD ABC", "3:first abc"}));
  form.Buttons()[1]->click();
  EXPECT_EQ(form.Memo->toPlainText(), "THIRD ABC");
  form.Search->clear();
  EXPECT_EQ(form.Buttons().size(), 10);
  form.close();
  EXPECT_TRUE(form.Buttons().isEmpty());
}

TEST(ClipDetailForm, FreezeSwitchesTheWatchingOfTheClipboard) {
  KlTest::TempDataFolder data;
  TMultiHistory history;
  TClipDetailForm form(nullptr, &history);
  form.FormShow();
  EXPECT_FALSE(form.FreezeLog->isChecked());
  form.FreezeLog->click();
  // The default passed here is the opposite of the expected value, as it is after the second
  // click, so a setting that was never written fails the check.
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "CLIPLOG", "Stop", 0), 1);
  EXPECT_TRUE(form.FreezeLog->isChecked());
  form.FreezeLog->click();
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "CLIPLOG", "Stop", 1), 0);
  EXPECT_FALSE(form.FreezeLog->isChecked());
}
