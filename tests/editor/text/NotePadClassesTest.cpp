#include "editor/text/NotePadClasses.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

static TLineData Line(int start, int length) {
  TLineData data;
  data.Start = start;
  data.Length = length;
  return data;
}

TEST(LineList, RemovedRecordsAreReusedLastRemovedFirstWithNewContents) {
  TLineList list(2);
  EXPECT_EQ(list.SpareCount(), 2);
  for (int i = 0; i < 6; ++i) list.Add(Line(i * 10, i));
  ASSERT_EQ(list.Count(), 6);
  const PLineData second = list.Get(2);
  const PLineData third = list.Get(3);
  const PLineData fourth = list.Get(4);
  list.RemoveRange(2, 3);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(2)->Start, 50);
  list.RemoveRange(1, 0);
  EXPECT_EQ(list.Count(), 3);

  list.Add(Line(100, 1));
  list.Add(Line(200, 2));
  list.Insert(0, Line(300, 3));
  EXPECT_EQ(list.Get(4), fourth);
  EXPECT_EQ(list.Get(5), third);
  EXPECT_EQ(list.Get(0), second);
  EXPECT_EQ(list.Get(0)->Start, 300);
  EXPECT_EQ(list.Get(4)->Start, 100);

  TLineData withState = Line(7, 7);
  withState.SetParseDataString(QStringLiteral("EOT"));
  list.Put(1, withState);
  EXPECT_EQ(list.Lines(1)->ParseDataString(), QStringLiteral("EOT"));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Add(Line(1, 1));
  EXPECT_EQ(list.Get(0)->ParseDataString(), QString());
}

// The parse data a row holds reads back as set; equal texts, and only they,
// get equal keys (the highlighter compares rows' states by key).
TEST(LineList, ParseDataReadsBackAndEqualTextsShareAKey) {
  const QString texts[] = {QStringLiteral("EOT"), QStringLiteral("EOT2"), QStringLiteral("終わり"),
                           QStringLiteral("EOT"), QString()};
  std::vector<TLineData> rows(std::size(texts));
  for (size_t i = 0; i < rows.size(); ++i) rows[i].SetParseDataString(texts[i]);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].ParseDataString(), texts[i]) << i;
    for (size_t j = 0; j < rows.size(); ++j)
      EXPECT_EQ(rows[i].ParseDataKey == rows[j].ParseDataKey, texts[i] == texts[j]) << i << j;
  }
  EXPECT_EQ(rows.back().ParseDataKey, 0u);
  rows[0].SetParseDataString(QString());
  EXPECT_EQ(rows[0].ParseDataKey, 0u);
}

TEST(LineList, InsertRangeKeepsOrder) {
  TLineList list(0);
  list.Add(Line(0, 0));
  list.Add(Line(9, 9));
  const TLineData batch[] = {Line(1, 1), Line(2, 2), Line(3, 3)};
  list.InsertRange(1, batch, 3);
  ASSERT_EQ(list.Count(), 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.Get(i)->Start, i);
  EXPECT_EQ(list.Get(4)->Start, 9);
}

static TUndoData Step(int position, AInteger &marks) {
  TUndoData step;
  step.Position = position;
  step.MarksBefore = marks;
  return step;
}

TEST(UndoList, StacksMoveRecordsAndAddEmptiesRedo) {
  TUndoList list;
  EXPECT_FALSE(list.CanUndo());
  EXPECT_FALSE(list.CanRedo());
  AInteger marks = {4};
  list.Add(Step(1, marks));
  marks.push_back(9);
  EXPECT_EQ(list.GetLastUndo().MarksBefore, AInteger{4});
  list.Add(Step(2, marks));
  list.Add(Step(3, marks));

  list.Undo();
  EXPECT_EQ(list.GetLastRedo().Position, 3);
  EXPECT_EQ(list.GetLastUndo().Position, 2);
  list.Redo();
  EXPECT_EQ(list.GetLastUndo().Position, 3);
  EXPECT_FALSE(list.CanRedo());

  list.Undo();
  list.Undo();
  EXPECT_TRUE(list.CanRedo());
  list.Add(Step(7, marks));
  EXPECT_FALSE(list.CanRedo());
  EXPECT_EQ(list.UndoCount(), 2);
  EXPECT_EQ(list.GetLastUndo().Position, 7);

  list.Clear();
  EXPECT_FALSE(list.CanUndo());
  EXPECT_FALSE(list.CanRedo());
}
