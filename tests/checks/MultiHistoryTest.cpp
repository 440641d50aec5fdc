/*
 * Checks the two histories by filling them and reading back their entries, newest at index 0.
 * Insertions are told apart by their start and end texts, uncut clips by their text, and adding a
 * known entry moves it to the front. The last test fills the insertion log through the markup
 * library's callback.
 */
#include "../common/TestSupport.h"
#include "checks/MultiHistory.h"
#include "markup/HtmlMethod.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(MultiHistory, InsertLogKeepsOneEntryPerPairNewestFirst) {
  TMultiHistory history;
  // An insertion with no start text is not recorded, even when it has an end.
  history.AddInsertLog("", "</b>", 0);
  EXPECT_TRUE(history.InsertLogs.empty());

  history.AddInsertLog("<b>", "</b>", 0);
  history.AddInsertLog("href=", "x.html", 1);
  // The second add pushed the bold pair to index 1; its time is kept to compare after the move.
  const QString firstTime = history.InsertLogs[1].Time;
  EXPECT_TRUE(
      QRegularExpression("^\\d\\d:\\d\\d:\\d\\d \\d\\d/\\d\\d/\\d\\d$").match(firstTime).hasMatch())
      << firstTime.toStdString();
  // The same texts with another kind are the same entry, moved unchanged.
  history.AddInsertLog("<b>", "</b>", 2);
  ASSERT_EQ(history.InsertLogs.size(), 2u);
  EXPECT_EQ(history.InsertLogs[0].Start, "<b>");
  EXPECT_EQ(history.InsertLogs[0].Kind, 0);
  EXPECT_EQ(history.InsertLogs[0].Time, firstTime);
  // Texts compare with their case.
  history.AddInsertLog("<B>", "</b>", 0);
  EXPECT_EQ(history.InsertLogs.size(), 3u);
}

TEST(MultiHistory, HistoriesHoldTheNewestHundred) {
  TMultiHistory history;
  for (int i = 0; i < 101; ++i) {
    history.AddInsertLog(QString("<t%1>").arg(i), "", 0);
    history.AddClipLog(QString("clip %1").arg(i));
  }
  // Of 101 adds, numbered 0 to 100, the oldest falls out, so number 1 is last in both histories.
  ASSERT_EQ(history.InsertLogs.size(), 100u);
  EXPECT_EQ(history.InsertLogs.front().Start, "<t100>");
  EXPECT_EQ(history.InsertLogs.back().Start, "<t1>");
  ASSERT_EQ(history.ClipLogs.size(), 100u);
  EXPECT_EQ(history.ClipLogs.back().Text, "clip 1");
}

TEST(MultiHistory, ClipLogCutsLongTexts) {
  TMultiHistory history;
  history.AddClipLog("");
  EXPECT_TRUE(history.ClipLogs.empty());

  history.AddClipLog("日本語");
  history.AddClipLog("b");
  history.AddClipLog("日本語");
  ASSERT_EQ(history.ClipLogs.size(), 2u);
  EXPECT_EQ(history.ClipLogs[0].Text, "日本語");
  // Length is 3 for a text of 9 bytes in UTF-8, so it does not count bytes.
  EXPECT_EQ(history.ClipLogs[0].Length, 3);
  EXPECT_FALSE(history.ClipLogs[0].Cut);

  const QString longText(TMultiHistory::MaxClipLength + 1, u'x');
  history.AddClipLog(longText);
  EXPECT_TRUE(history.ClipLogs[0].Cut);
  EXPECT_EQ(history.ClipLogs[0].Length, TMultiHistory::MaxClipLength);
  EXPECT_EQ(history.ClipLogs[0].Text.size(), TMultiHistory::MaxClipLength);
  // A cut text never equals its own earlier entry.
  history.AddClipLog(longText);
  // Two cut entries on top of the two short ones make four.
  EXPECT_EQ(history.ClipLogs.size(), 4u);
}

// The markup library records through the history's insertion log.
TEST(MultiHistory, RecordsTheMarkupLibrarysInsertions) {
  KlTest::TempDataFolder folder;
  TMultiHistory history;
  THtmlMethod html;
  // The callback refers to history, which is declared before html and so outlives it.
  html.RecordInsertion = [&history](const QString &start, const QString &end, int kind) {
    history.AddInsertLog(start, end, kind);
  };
  TTextEditor editor("<p style=\"margin:0\">x</p>");
  html.SetInlineStyleProperty(editor, "color", "red", 1, 20);
  editor.SetSelectionStart(22);
  editor.SetSelectionLength(1);
  html.InsertTagPair(editor, "<B>", "</B>", editor.SelectedText(), false, false);
  ASSERT_EQ(history.InsertLogs.size(), 2u);
  // Passed in upper case but logged in lower: the log keeps case, so the library changed it.
  EXPECT_EQ(history.InsertLogs[0].Start, "<b>");
  EXPECT_EQ(history.InsertLogs[1].Start, "color");
  EXPECT_EQ(history.InsertLogs[1].End, "red");
  EXPECT_EQ(history.InsertLogs[1].Kind, 2);
}
