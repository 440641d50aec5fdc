#include "editor/text/NotePadClasses.h"
#include "editor/text/UndoList.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

static TLineData Line(int start) {
  TLineData data;
  data.Start = start;
  return data;
}

static bool Same(const TLineData &a, const TLineData &b) {
  return a.Start == b.Start && a.LineEnd == b.LineEnd && a.NeedWrap == b.NeedWrap &&
         a.StateKey == b.StateKey;
}

static TRowRun RowRun(const std::vector<TLineData> &rows) {
  TRowRun run;
  for (const TLineData &row : rows) run.push_back(row);
  return run;
}

static std::vector<TRowRun> Runs(const std::vector<std::vector<TLineData>> &rows) {
  std::vector<TRowRun> runs;
  for (const std::vector<TLineData> &run : rows) runs.push_back(RowRun(run));
  return runs;
}

TEST(LineList, PutRecordsReadBackAndClearLeavesNone) {
  TLineList list(2);
  for (int i = 0; i < 6; ++i) list.Add(Line(i * 10));
  list.RemoveRange(2, 3);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Start(2), 50);
  list.RemoveRange(1, 0);
  EXPECT_EQ(list.Count(), 3);

  TLineData withState = Line(7);
  TRowState state;
  state.SetParseDataString(QStringLiteral("EOT"));
  withState.SetState(state);
  list.Put(1, withState);
  EXPECT_EQ(list.Row(1).State().ParseDataString(), QStringLiteral("EOT"));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Add(Line(1));
  EXPECT_EQ(list.Row(0).State().ParseDataString(), QString());
}

// Rows put in and taken out anywhere, in runs longer than a block (copied or
// taken over as a block) and single ones, at block edges and inside blocks,
// read back in the order a plain vector holds them; so do starts shifted over
// a stretch of blocks. Taking rows out joins small blocks again.
TEST(LineList, RowsStayInOrderThroughEditsAcrossBlocks) {
  constexpr int32_t Block = TLineList::MaxBlockRows;
  std::mt19937 random(83);
  std::vector<std::vector<TLineData>> runs(3);
  std::vector<int32_t> model;
  int32_t next = 0;
  // Runs laid out elsewhere, one of them empty, two longer than a block: they
  // are cut where rows are first put into them.
  const int32_t runSizes[] = {Block + 5, 0, 2 * Block + 1};
  for (size_t r = 0; r < runs.size(); ++r)
    for (int32_t i = 0; i < runSizes[r]; ++i) {
      runs[r].push_back(Line(next));
      model.push_back(next++);
    }
  TLineList list(Runs(runs));
  const auto check = [&](const char *step) {
    ASSERT_EQ(list.Count(), int32_t(model.size())) << step;
    for (int32_t i = 0; i < list.Count(); ++i) {
      ASSERT_EQ(list.Start(i), model[size_t(i)]) << step << " row " << i;
      // A row's length is read off the next row, across block edges too.
      TLineData row;
      int32_t next = -1;
      const bool hasNext = list.RowAndNextStart(i, row, next);
      ASSERT_EQ(row.Start, model[size_t(i)]) << step << " row " << i;
      ASSERT_EQ(hasNext, i + 1 < list.Count()) << step << " row " << i;
      if (hasNext)
        ASSERT_EQ(next, model[size_t(i) + 1]) << step << " row " << i;
    }
  };
  ASSERT_NO_FATAL_FAILURE(check("loaded"));
  // Rows put in write only the records of their own block: a block that a
  // shared copy holds is copied by the first write into it.
  std::unique_ptr<TLineList> before = list.ShareFrom(0);
  const std::vector<TLineData> middle(Block / 2, Line(-2));
  list.InsertRange(list.Count() / 2, middle.data(), int32_t(middle.size()));
  model.insert(model.begin() + ptrdiff_t(model.size() / 2), middle.size(), -2);
  EXPECT_FALSE(list.HoldsBlockAlone(0));
  before.reset();
  ASSERT_NO_FATAL_FAILURE(check("a block's worth put in the middle"));
  // A run longer than a block is taken over where it lies, as one block.
  std::vector<TLineData> run(2 * Block + 3, Line(-3));
  const int32_t runAt = list.Count() / 3;
  const int32_t blocksBefore = list.BlockCount();
  list.InsertRun(runAt, RowRun(run));
  model.insert(model.begin() + runAt, 2 * Block + 3, -3);
  EXPECT_LE(list.BlockCount(), blocksBefore + 2);
  ASSERT_NO_FATAL_FAILURE(check("a long run put in the middle"));
  for (int round = 0; round < 300; ++round) {
    const int32_t count = list.Count();
    const int32_t at = int32_t(random() % uint32_t(count + 1));
    const int kind = int(random() % 4);
    if (kind < 2) {
      const int32_t n = kind == 0 ? 1 + int32_t(random() % 3) : 1 + int32_t(random() % (3 * Block));
      std::vector<TLineData> rows;
      for (int32_t i = 0; i < n; ++i) rows.push_back(Line(next + i));
      if (random() % 2 == 0)
        list.InsertRange(at, rows.data(), n);
      else
        list.InsertRun(at, RowRun(rows));
      for (int32_t i = 0; i < n; ++i) model.insert(model.begin() + at + i, next++);
    } else if (kind == 2 && at < count) {
      const int32_t n = std::min(count - at, 1 + int32_t(random() % (2 * Block)));
      list.RemoveRange(at, n);
      model.erase(model.begin() + at, model.begin() + at + n);
    } else if (at < count) {
      const int32_t to = at + int32_t(random() % uint32_t(count - at));
      list.ShiftStarts(at, to, 1000000);
      for (int32_t i = at; i <= to; ++i) model[size_t(i)] += 1000000;
    }
    ASSERT_NO_FATAL_FAILURE(check("edited"));
  }
  list.RemoveRange(0, list.Count() - 1);
  model.erase(model.begin(), model.end() - 1);
  ASSERT_NO_FATAL_FAILURE(check("all but one taken out"));
  EXPECT_EQ(list.BlockCount(), 1);
  list.Add(Line(-1));
  model.push_back(-1);
  check("added");
}

// A list shared from a row holds the rows from the start of that row's block
// and keeps reading them as they were, whatever is done to the list it was
// shared from, which reads back as a plain vector edited alike; writes into
// a shared list reach neither that list nor another list shared alike. The
// lists are read and written on several threads at once.
TEST(LineList, SharedListsKeepTheirRowsThroughEveryEditOfTheOther) {
  constexpr int32_t Block = TLineList::MaxBlockRows;
  using TModel = std::vector<TLineData>;
  // Reads through the const Get only, as a reader that writes nothing does.
  const auto holds = [&](const TLineList &list, const TModel &model, int32_t from) {
    if (list.Count() != int32_t(model.size()) - from)
      return false;
    for (int32_t i = 0; i < list.Count(); ++i)
      if (!Same(list.Row(i), model[size_t(from + i)]))
        return false;
    return true;
  };
  const auto rows = [](int32_t count, int32_t first) {
    TModel made;
    for (int32_t i = 0; i < count; ++i) made.push_back(Line(first + i));
    return made;
  };
  struct TEdit {
    const char *Name;
    std::function<void(TLineList &, TModel &)> Apply;
  };
  const std::vector<TEdit> edits = {
      {"a row put inside a block",
       [&](TLineList &l, TModel &m) {
         l.Insert(Block + 7, Line(-1));
         m.insert(m.begin() + Block + 7, Line(-1));
       }},
      {"more rows than a block's room",
       [&](TLineList &l, TModel &m) {
         const TModel added = rows(Block + 3, -100000);
         l.InsertRange(2 * Block + 9, added.data(), int32_t(added.size()));
         m.insert(m.begin() + 2 * Block + 9, added.begin(), added.end());
       }},
      {"a long run taken over",
       [&](TLineList &l, TModel &m) {
         TModel added = rows(2 * Block + 1, -200000);
         m.insert(m.begin() + 3 * Block, added.begin(), added.end());
         l.InsertRun(3 * Block, RowRun(added));
       }},
      {"a row added at the end",
       [&](TLineList &l, TModel &m) {
         l.Add(Line(-2));
         m.push_back(Line(-2));
       }},
      {"rows taken out inside a block",
       [&](TLineList &l, TModel &m) {
         l.RemoveRange(Block + 1, 5);
         m.erase(m.begin() + Block + 1, m.begin() + Block + 6);
       }},
      {"whole blocks taken out",
       [&](TLineList &l, TModel &m) {
         l.RemoveRange(Block / 2, 2 * Block);
         m.erase(m.begin() + Block / 2, m.begin() + Block / 2 + 2 * Block);
       }},
      {"starts shifted over blocks",
       [&](TLineList &l, TModel &m) {
         l.ShiftStarts(3, int32_t(m.size()) - 2, 1000000);
         for (size_t i = 3; i + 1 < m.size(); ++i) m[i].Start += 1000000;
       }},
      {"records written",
       [&](TLineList &l, TModel &m) {
         for (int32_t i = 0; i + 2 < l.Count(); i += 3) {
           l.SetStateKey(i, 9);
           l.SetNeedWrap(i + 1, true);
           TLineData wrapped = Line(-3);
           wrapped.LineEnd = leWrap;
           l.Put(i + 2, wrapped);
           m[size_t(i)].StateKey = 9;
           m[size_t(i) + 1].NeedWrap = true;
           m[size_t(i) + 2] = wrapped;
         }
       }},
      {"cleared",
       [&](TLineList &l, TModel &m) {
         l.Clear();
         l.Add(Line(-4));
         m = {Line(-4)};
       }},
  };
  // Runs of uneven lengths, so that blocks end off the block size.
  const int32_t runSizes[] = {Block - 5, Block + 11, 7, Block, 2 * Block + 3};
  for (const int32_t from : {0, Block + 20, 4 * Block + 6}) {
    for (const TEdit &edit : edits) {
      SCOPED_TRACE(std::string(edit.Name) + ", shared from " + std::to_string(from));
      std::vector<TModel> runs;
      TModel model;
      for (const int32_t size : runSizes) {
        runs.push_back(rows(size, int32_t(model.size())));
        model.insert(model.end(), runs.back().begin(), runs.back().end());
      }
      TLineList list(Runs(runs));
      std::unique_ptr<TLineList> shared = list.ShareFrom(from);
      const int32_t first = list.FirstRowOfBlock(from);
      ASSERT_LE(first, from);
      ASSERT_GT(first, from - 2 * Block);
      std::unique_ptr<TLineList> other = list.ShareFrom(from);
      const TModel taken = model;
      // One shared list is read and then written on a thread of its own, as
      // the highlighter's worker does, another read on a third, while the
      // list is edited here.
      bool sharedHeld = false;
      bool otherHeld = false;
      std::thread parse([&] {
        sharedHeld = holds(*shared, taken, first);
        for (int32_t i = 0; i < shared->Count(); ++i) shared->SetStateKey(i, 11);
      });
      std::thread reader([&] { otherHeld = holds(*other, taken, first); });
      edit.Apply(list, model);
      parse.join();
      reader.join();
      EXPECT_TRUE(sharedHeld);
      EXPECT_TRUE(otherHeld);
      ASSERT_TRUE(holds(list, model, 0));
      ASSERT_TRUE(holds(*other, taken, first));
      TModel written = taken;
      for (size_t i = size_t(first); i < written.size(); ++i) written[i].StateKey = 11;
      ASSERT_TRUE(holds(*shared, written, first));
    }
  }
}

// The parse data a state holds reads back as set; equal texts, and only they,
// get equal keys.
TEST(LineList, ParseDataReadsBackAndEqualTextsShareAKey) {
  const QString texts[] = {QStringLiteral("EOT"), QStringLiteral("EOT2"), QStringLiteral("終わり"),
                           QStringLiteral("EOT"), QString()};
  std::vector<TRowState> states(std::size(texts));
  for (size_t i = 0; i < states.size(); ++i) states[i].SetParseDataString(texts[i]);
  for (size_t i = 0; i < states.size(); ++i) {
    EXPECT_EQ(states[i].ParseDataString(), texts[i]) << i;
    for (size_t j = 0; j < states.size(); ++j)
      EXPECT_EQ(states[i].ParseDataKey == states[j].ParseDataKey, texts[i] == texts[j]) << i << j;
  }
  EXPECT_EQ(states.back().ParseDataKey, 0u);
  states[0].SetParseDataString(QString());
  EXPECT_EQ(states[0].ParseDataKey, 0u);
}

// The highlighter tells a settled row by its state's key alone, so states
// that differ in any field must get different keys, and equal ones the same
// key, also when several threads add them at once; a key reads back the
// state it was given for. A record's packed fields keep their values side by
// side.
TEST(LineList, RowStatesShareKeysExactlyWhenEqual) {
  std::vector<TRowState> states;
  for (uint16_t token : {0, 1, 255})
    for (uint16_t element : {0, 2})
      for (uint16_t prev : {0, 61})
        for (bool open : {false, true})
          for (const char *name : {"", "EOT", "END"}) {
            TRowState state{token, element, prev, open, 0};
            state.SetParseDataString(QString::fromLatin1(name));
            states.push_back(state);
          }
  EXPECT_EQ(states.front().Key(), 0u);
  std::vector<std::vector<uint32_t>> keys(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < keys.size(); ++t)
    threads.emplace_back([&, t] {
      // Each thread meets the states in its own order.
      for (size_t i = 0; i < states.size(); ++i)
        keys[t].push_back(states[(i * (t + 1) * 7) % states.size()].Key());
    });
  for (std::thread &thread : threads) thread.join();
  for (size_t t = 0; t < keys.size(); ++t)
    for (size_t i = 0; i < states.size(); ++i) {
      const TRowState &state = states[(i * (t + 1) * 7) % states.size()];
      ASSERT_EQ(keys[t][i], state.Key()) << t << " " << i;
      ASSERT_TRUE(TRowState::OfKey(keys[t][i]) == state) << t << " " << i;
    }
  for (size_t i = 0; i < states.size(); ++i)
    for (size_t j = i + 1; j < states.size(); ++j)
      ASSERT_NE(states[i].Key(), states[j].Key()) << i << " " << j;

  TLineData row = Line(-5);
  row.LineEnd = leLF;
  row.NeedWrap = true;
  row.SetState(states.back());
  EXPECT_EQ(row.Start, -5);
  EXPECT_EQ(row.LineEnd, leLF);
  EXPECT_TRUE(row.NeedWrap);
  EXPECT_TRUE(row.State() == states.back());
  row.LineEnd = leWrap;
  row.NeedWrap = false;
  EXPECT_TRUE(row.State() == states.back());
  EXPECT_EQ(row.LineEnd, leWrap);
}

// States met for the first time by several threads at once, many more than
// a block of the table holds, so new blocks are made while others read: each
// key reads back its own state, and no two states share one.
TEST(LineList, ManyNewStatesFromSeveralThreadsReadBackAcrossBlocks) {
  constexpr int PerThread = 6000;
  std::vector<std::vector<std::pair<TRowState, uint32_t>>> met(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < met.size(); ++t)
    threads.emplace_back([&met, t] {
      for (int i = 0; i < PerThread; ++i) {
        TRowState state{static_cast<uint16_t>(t + 1), static_cast<uint16_t>(i & 7), 0, (i & 1) != 0, 0};
        state.SetParseDataString(QStringLiteral("threads %1").arg(i));
        const uint32_t key = state.Key();
        // Read back at once, as the painting thread reads a row just parsed.
        if (TRowState::OfKey(key) == state)
          met[t].emplace_back(state, key);
      }
    });
  for (std::thread &thread : threads) thread.join();
  std::set<uint32_t> keys;
  for (const auto &one : met) {
    ASSERT_EQ(one.size(), size_t(PerThread));
    for (const auto &[state, key] : one) {
      ASSERT_TRUE(TRowState::OfKey(key) == state) << key;
      keys.insert(key);
    }
  }
  EXPECT_EQ(keys.size(), met.size() * PerThread);
}

// Once the shared table holds as many states as a row's key can name, a state
// met afterwards gets the plain state's key, while those met before keep
// theirs and a row holds the largest key whole. Run in a process of its own:
// the full table would follow every test after it.
TEST(LineListDeathTest, StatesPastWhatARowsKeyNamesGetThePlainKey) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto fillTheTable = [] {
    const auto stateOf = [](uint32_t n) {
      return TRowState{static_cast<uint16_t>(n), static_cast<uint16_t>(n >> 16), 7, false, 0};
    };
    constexpr uint32_t keys = 1u << TRowState::KeyBits;
    uint32_t met = 1;
    uint32_t largest = 0;
    for (uint32_t key; met <= keys && (key = stateOf(met).Key()) != 0; ++met) largest = key;
    TLineData row;
    row.LineEnd = leLF;
    row.SetState(stateOf(met - 1));
    const bool full = met <= keys && largest == keys - 1 && stateOf(met + 1).Key() == 0;
    const bool kept = stateOf(1).Key() != 0 && TRowState::OfKey(stateOf(1).Key()) == stateOf(1) &&
                      row.State() == stateOf(met - 1) && row.LineEnd == leLF;
    std::exit(full && kept ? 0 : 1);
  };
  EXPECT_EXIT(fillTheTable(), ::testing::ExitedWithCode(0), "");
}

// Two lists of other block layouts read in turn, row by row and then
// backwards, each give their own rows, and so does one list read on two
// threads at once.
TEST(LineList, ListsReadInTurnGiveTheirOwnRows) {
  constexpr int32_t Block = TLineList::MaxBlockRows;
  std::vector<std::vector<TLineData>> runs(3);
  for (int32_t i = 0; i < 3 * Block; ++i)
    runs[size_t(i % 3 == 0 ? 0 : i % 2 + 1)].push_back(Line(0));
  int32_t next = 0;
  for (std::vector<TLineData> &run : runs)
    for (TLineData &row : run) row.Start = next++;
  TLineList a(Runs(runs));
  TLineList b(0);
  const auto otherStart = [](int32_t i) { return 2 * i + 7; };
  for (int32_t i = 0; i < 3 * Block; ++i) b.Add(Line(otherStart(i)));
  const auto startWithNext = [](const TLineList &list, int32_t i) {
    TLineData row;
    int32_t next = 0;
    list.RowAndNextStart(i, row, next);
    return row.Start;
  };
  for (int32_t i = 0; i < a.Count(); ++i) {
    ASSERT_EQ(a.Start(i), i);
    ASSERT_EQ(b.Start(i), otherStart(i));
  }
  for (int32_t i = a.Count(); i-- > 0;) {
    ASSERT_EQ(b.Start(i), otherStart(i));
    ASSERT_EQ(startWithNext(a, i), i);
  }
  // Each list keeps its own guess of the block read last; readers of one
  // list on two threads, one forwards and one backwards, still find their
  // rows (and a thread checker sees no race on the guess).
  int32_t wrong[2] = {0, 0};
  const TLineList &shared = a;
  std::thread forwards([&] {
    for (int32_t i = 0; i < shared.Count(); ++i) wrong[0] += shared.Start(i) != i;
  });
  std::thread backwards([&] {
    for (int32_t i = shared.Count(); i-- > 0;) wrong[1] += startWithNext(shared, i) != i;
  });
  forwards.join();
  backwards.join();
  EXPECT_EQ(wrong[0], 0);
  EXPECT_EQ(wrong[1], 0);
}

TEST(LineList, InsertRangeKeepsOrder) {
  TLineList list(0);
  list.Add(Line(0));
  list.Add(Line(9));
  const TLineData batch[] = {Line(1), Line(2), Line(3)};
  list.InsertRange(1, batch, 3);
  ASSERT_EQ(list.Count(), 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.Start(i), i);
  EXPECT_EQ(list.Start(4), 9);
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

static void ExpectSameStep(const TUndoData &got, const TUndoData &expected) {
  EXPECT_EQ(got.Position, expected.Position);
  EXPECT_EQ(got.SelStartBefore, expected.SelStartBefore);
  EXPECT_EQ(got.SelEndBefore, expected.SelEndBefore);
  EXPECT_EQ(got.SelStartAfter, expected.SelStartAfter);
  EXPECT_EQ(got.SelEndAfter, expected.SelEndAfter);
  EXPECT_EQ(got.Deleted, expected.Deleted);
  EXPECT_EQ(got.Added, expected.Added);
  EXPECT_EQ(got.MarksBefore, expected.MarksBefore);
  EXPECT_EQ(got.MarksAfter, expected.MarksAfter);
  EXPECT_EQ(got.LineEndBefore, expected.LineEndBefore);
  EXPECT_EQ(got.LineEndAfter, expected.LineEndAfter);
}

// Every step reads back as it was added, whatever adds, undos, redos and
// clears come between: texts in several spellings in turn, equal texts held
// by separate strings, long ones; bookmark lists that the step below ended
// with and that the step moved, in runs of any length, and lists that are
// neither; entries that a dropped redo stack freed used again; more steps
// than one chunk of records holds, undone and redone across chunk ends.
TEST(UndoList, EveryStepReadsBackAsAddedThroughAnyMoves) {
  const QStringList spellings = {QString(),     u"ab"_s, u"AB"_s, u"aB"_s, u"Ab"_s,
                                 u"ab\n"_s,     u"\u5b57"_s, u"y"_s.repeated(300)};
  const std::vector<AInteger> markLists = {{}, {3}, {3, 9}, {4, 90000}, {0, 4, 60000}};
  std::mt19937 random(95);
  const auto pick = [&](size_t below) { return size_t(random() % below); };
  const auto text = [&] {
    // A long text of its own: equal to others by content, not by sharing.
    return pick(9) == 0 ? u"x"_s.repeated(300) : spellings[qsizetype(pick(spellings.size()))];
  };
  TUndoList list;
  std::vector<TUndoData> undo;
  std::vector<TUndoData> redo;
  const auto expectTops = [&] {
    ASSERT_EQ(list.UndoCount(), int32_t(undo.size()));
    ASSERT_EQ(list.RedoCount(), int32_t(redo.size()));
    ASSERT_EQ(list.CanUndo(), !undo.empty());
    ASSERT_EQ(list.CanRedo(), !redo.empty());
    if (!undo.empty()) {
      ASSERT_NO_FATAL_FAILURE(ExpectSameStep(list.GetLastUndo(), undo.back()));
    }
    if (!redo.empty()) {
      ASSERT_NO_FATAL_FAILURE(ExpectSameStep(list.GetLastRedo(), redo.back()));
    }
  };
  const auto add = [&](int32_t position) {
    TUndoData step;
    step.Position = position;
    step.SelStartBefore = int32_t(pick(50));
    step.SelEndBefore = int32_t(pick(50));
    step.SelStartAfter = int32_t(pick(50));
    step.SelEndAfter = int32_t(pick(50));
    step.Deleted = text();
    step.Added = text();
    // Mostly the list the step below ended with, moved as a replacement
    // moves bookmarks: those behind the position by the change in length.
    const size_t shape = pick(4);
    step.MarksBefore = !undo.empty() && shape != 0 ? undo.back().MarksAfter
                                                   : markLists[pick(markLists.size())];
    step.MarksAfter = shape < 2 && pick(2) ? markLists[pick(markLists.size())] : step.MarksBefore;
    if (shape >= 2)
      for (int32_t &mark : step.MarksAfter)
        if (mark > position)
          mark += int32_t(step.Added.size() - step.Deleted.size());
    step.LineEndBefore = TLineEnds(pick(3));
    step.LineEndAfter = TLineEnds(pick(3));
    list.Add(step);
    undo.push_back(step);
    redo.clear();
  };
  for (int32_t round = 0; round < 40000; ++round) {
    const size_t move = pick(200);
    if (move < 140) {
      add(round);
    } else if (move < 170 && !undo.empty()) {
      list.Undo();
      redo.push_back(undo.back());
      undo.pop_back();
    } else if (move < 199 && !redo.empty()) {
      list.Redo();
      undo.push_back(redo.back());
      redo.pop_back();
    } else if (move == 199) {
      list.ClearRedo();
      redo.clear();
    }
    ASSERT_NO_FATAL_FAILURE(expectTops()) << "round " << round;
  }
  ASSERT_GT(undo.size(), 3u * 4096u);
  while (!undo.empty()) {
    list.Undo();
    redo.push_back(undo.back());
    undo.pop_back();
    ASSERT_NO_FATAL_FAILURE(expectTops());
  }
  while (!redo.empty()) {
    list.Redo();
    undo.push_back(redo.back());
    redo.pop_back();
    ASSERT_NO_FATAL_FAILURE(expectTops());
  }
  for (size_t k = 0; k < 5000; ++k) {
    list.Undo();
    redo.push_back(undo.back());
    undo.pop_back();
  }
  add(-1);
  ASSERT_NO_FATAL_FAILURE(expectTops());
  list.Clear();
  undo.clear();
  ASSERT_NO_FATAL_FAILURE(expectTops());
  add(-2);
  ASSERT_NO_FATAL_FAILURE(expectTops());
}

// The undo list as it kept every step whole: the reference the compact one
// must read back alike.
class TWholeStepsUndoList {
 public:
  void Add(const TUndoData &data) {
    FUndo.push_back(data);
    FRedo.clear();
  }
  void Undo() {
    FRedo.push_back(FUndo.back());
    FUndo.pop_back();
  }
  void Redo() {
    FUndo.push_back(FRedo.back());
    FRedo.pop_back();
  }
  void Clear() {
    FUndo.clear();
    FRedo.clear();
  }
  void ClearRedo() { FRedo.clear(); }
  const std::vector<TUndoData> &UndoSteps() const { return FUndo; }
  const std::vector<TUndoData> &RedoSteps() const { return FRedo; }

 private:
  std::vector<TUndoData> FUndo;
  std::vector<TUndoData> FRedo;
};

// Runs of replace-all steps (each moving the bookmarks behind it) far longer
// than a list is linked for, bookmarks set and cleared between steps and at
// the replaced position, bookmarks set back to those a step below had,
// line-end style changed between steps, a caller that fills one step again
// and again and changes its strings in place, and undos, redos and clears at
// random, for several seeds: after every move both tops read back as the
// whole-step list holds them. Run once with every step added whole, and once
// with each run's steps after its first added as moving the bookmarks, their
// lists given only when asked for and garbage in the step.
TEST(UndoList, ReadsBackAsWholeStepsUnderReplaceRunsAndMarkChanges) {
  const std::pair<bool, unsigned> runs[] = {{false, 1u}, {false, 7u}, {false, 106u}, {false, 4242u},
                                            {true, 1u},  {true, 7u},  {true, 106u},  {true, 4242u}};
  for (const auto &run : runs) {
    const bool movingMarks = run.first;
    const unsigned seed = run.second;
    SCOPED_TRACE(movingMarks ? "steps moving the bookmarks" : "whole steps");
    std::mt19937 random(seed);
    const auto pick = [&](uint32_t below) { return int32_t(random() % below); };
    TUndoList list;
    TWholeStepsUndoList reference;
    AInteger marks;
    TLineEnds lineEnds = lsCRLF;
    TUndoData step;  // filled in again for every step, as a replace-all does
    const QString longText = u"line of a page\n"_s.repeated(40);
    const auto randomText = [&]() -> QString {
      switch (pick(6)) {
        case 0: return QString();
        case 1: return longText;
        case 2: return longText.left(longText.size() - 1 - pick(3));
        case 3: return QString(u"abcAB\n\u5b57"_s).left(pick(8));
        default: return u"x"_s.repeated(pick(4));
      }
    };
    const auto moveMarks = [](AInteger &list, int32_t position, int32_t delta) {
      for (int32_t &mark : list)
        if (mark > position)
          mark += delta;
    };
    const auto addStep = [&](int32_t position, const QString &deleted, const QString &added,
                             bool movesMarks, bool inRun = false) {
      step.Position = position;
      step.SelStartBefore = position;
      step.SelEndBefore = position + int32_t(deleted.size());
      step.SelStartAfter = step.SelEndAfter = position + int32_t(added.size());
      step.Deleted = deleted;
      step.Added = added;
      step.MarksBefore = marks;
      if (movesMarks)
        moveMarks(marks, position, int32_t(added.size() - deleted.size()));
      else if (!marks.empty() && pick(2) == 0)
        marks.erase(marks.begin() + pick(uint32_t(marks.size())));
      step.MarksAfter = marks;
      step.LineEndBefore = lineEnds;
      if (pick(50) == 0)
        lineEnds = TLineEnds(pick(3));
      step.LineEndAfter = lineEnds;
      reference.Add(step);
      if (movingMarks && inRun) {
        const AInteger before = step.MarksBefore;
        step.MarksBefore.assign(3, -7);
        step.MarksAfter.clear();
        list.AddMovingMarks(step, [&] { return before; });
      } else {
        list.Add(step);
      }
      // The caller's strings change in place once the step is in.
      if (!step.Deleted.isEmpty())
        step.Deleted[0] = u'#';
      step.MarksAfter.assign(step.MarksAfter.size(), -5);
    };
    const auto expectSame = [&](int32_t move) {
      const auto &undo = reference.UndoSteps();
      const auto &redo = reference.RedoSteps();
      ASSERT_EQ(list.UndoCount(), int32_t(undo.size())) << "seed " << seed << " move " << move;
      ASSERT_EQ(list.RedoCount(), int32_t(redo.size())) << "seed " << seed << " move " << move;
      if (!undo.empty())
        ASSERT_NO_FATAL_FAILURE(ExpectSameStep(list.GetLastUndo(), undo.back()))
            << "seed " << seed << " move " << move;
      if (!redo.empty())
        ASSERT_NO_FATAL_FAILURE(ExpectSameStep(list.GetLastRedo(), redo.back()))
            << "seed " << seed << " move " << move;
    };
    for (int32_t move = 0; move < 12000; ++move) {
      const int32_t kind = pick(100);
      if (kind < 3) {
        // A replace-all: hundreds of steps in a row, each at or behind a mark.
        const QString match = pick(2) ? u"ab"_s : u"AB"_s;
        const QString replacement = randomText().remove(u'\n');
        int32_t at = pick(20);
        for (int32_t k = pick(400) + 1, first = k; k > 0; --k) {
          if (!marks.empty() && pick(4) == 0)
            at = marks[size_t(pick(uint32_t(marks.size())))];
          addStep(at, pick(3) ? match : match.toLower(), replacement, true, k != first);
          at += int32_t(replacement.size()) + pick(30);
        }
      } else if (kind < 50) {
        addStep(pick(3000), randomText(), randomText(), pick(3) != 0);
      } else if (kind < 52) {
        // The bookmarks set back to those a step not far below had.
        const auto &undo = reference.UndoSteps();
        if (!undo.empty())
          marks = undo[undo.size() - 1 - size_t(pick(uint32_t(std::min<size_t>(undo.size(), 500))))]
                      .MarksAfter;
      } else if (kind < 62) {
        // A bookmark set or cleared between steps.
        const int32_t mark = pick(3000);
        const auto at = std::lower_bound(marks.begin(), marks.end(), mark);
        if (at != marks.end() && *at == mark)
          marks.erase(at);
        else
          marks.insert(at, mark);
      } else if (kind < 80) {
        for (int32_t k = pick(300); k > 0 && list.CanUndo(); --k) {
          list.Undo();
          reference.Undo();
        }
      } else if (kind < 97) {
        for (int32_t k = pick(300); k > 0 && list.CanRedo(); --k) {
          list.Redo();
          reference.Redo();
        }
      } else if (kind < 99) {
        list.ClearRedo();
        reference.ClearRedo();
      } else if (pick(4) == 0) {
        list.Clear();
        reference.Clear();
      }
      ASSERT_NO_FATAL_FAILURE(expectSame(move));
    }
    // Undo all, then redo all, reading every step on the way.
    while (list.CanUndo()) {
      list.Undo();
      reference.Undo();
      ASSERT_NO_FATAL_FAILURE(expectSame(-1));
    }
    while (list.CanRedo()) {
      list.Redo();
      reference.Redo();
      ASSERT_NO_FATAL_FAILURE(expectSame(-2));
    }
  }
}

// A step added whole after steps added as moving the bookmarks keeps its own
// list before it, though that equals the list after the first of them.
TEST(UndoList, AStepAfterStepsMovingMarksKeepsItsOwnMarks) {
  TUndoList list;
  TUndoData step;
  step.Deleted = u"ab"_s;
  step.Added = u"abc"_s;
  step.MarksBefore = {1, 10};
  step.MarksAfter = {2, 11};
  list.Add(step);
  step.Position = 5;
  list.AddMovingMarks(step, [] { return AInteger{2, 11}; });
  EXPECT_EQ(list.GetLastUndo().MarksAfter, (AInteger{2, 12}));
  step.Position = 20;
  step.MarksAfter = step.MarksBefore = {2, 11};
  list.Add(step);
  EXPECT_EQ(list.GetLastUndo().MarksBefore, (AInteger{2, 11}));
  list.Undo();
  EXPECT_EQ(list.GetLastUndo().MarksAfter, (AInteger{2, 12}));
}

// Where the steps of a replace-all leave the bookmarks after each of them is
// where moving them step by step leaves them: bookmarks before the first
// match, at a match's start, inside one, at its end, between matches and
// behind the last; matches apart and side by side; replacements emptying
// the matches, shorter, as long and longer; made in text order and from the
// last back.
TEST(UndoList, MarksOverARunAreThoseMovedStepByStep) {
  struct Case {
    const char *name;
    std::vector<int32_t> positions;
    int32_t length;
    AInteger marks;
  };
  const std::vector<Case> cases = {
      {"apart", {10, 30, 50}, 3, {0, 10, 11, 13, 14, 29, 30, 32, 33, 40, 50, 51, 53, 90}},
      {"side by side", {4, 7, 10, 13}, 3, {0, 4, 5, 7, 8, 10, 12, 13, 15, 16, 17}},
      {"one at the start", {0}, 5, {0, 1, 4, 5, 6}},
      {"all bookmarks before the matches", {20, 40}, 2, {0, 5, 19, 20}},
  };
  for (const Case &c : cases)
    for (const int32_t size : {0, 1, c.length, c.length + 4})
      for (const bool descending : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + ", replaced by " + std::to_string(size) + " units" +
                     (descending ? ", from the last back" : ""));
        const int32_t delta = size - c.length;
        const TMarksOverRun run(c.marks, c.positions, delta, descending);
        AInteger marks = c.marks;
        EXPECT_EQ(run.After(0), marks);
        const auto count = int32_t(c.positions.size());
        for (int32_t done = 0; done < count; ++done) {
          const auto index = size_t(descending ? count - 1 - done : done);
          const int32_t position = c.positions[index] + (descending ? 0 : done * delta);
          MoveMarksByStep(marks, position, delta);
          EXPECT_EQ(run.After(done + 1), marks) << "after " << done + 1 << " steps";
        }
      }
}

// The next row waiting to be wrapped is the one a row-by-row scan finds,
// for every span: rows to wrap at a block's first and last row, blocks of a
// single row, blocks without any, and spans running past the list's end.
TEST(LineList, NextToWrapFindsWhatARowByRowScanFinds) {
  const std::vector<int32_t> blockSizes{3, 1, 5, 1, 4, 6};
  const std::set<int32_t> toWrap{0, 2, 3, 9, 13, 19};
  std::vector<std::vector<TLineData>> runs;
  int32_t count = 0;
  for (const int32_t size : blockSizes) {
    std::vector<TLineData> &run = runs.emplace_back();
    for (int32_t j = 0; j < size; ++j, ++count) {
      run.push_back(Line(count));
      run.back().NeedWrap = toWrap.count(count) > 0;
    }
  }
  TLineList list(Runs(runs));
  ASSERT_EQ(list.BlockCount(), int32_t(blockSizes.size()));
  for (int32_t from = 0; from < count; ++from) {
    for (int32_t to = from - 1; to < count + 3; ++to) {
      const int32_t last = std::min(to, count - 1);
      int32_t expected = from;
      while (expected <= last && !list.Row(expected).NeedWrap) ++expected;
      if (expected > last)
        expected = last + 1;
      ASSERT_EQ(list.NextToWrap(from, to), expected) << from << ".." << to;
    }
  }
}

// A record holds its start as an offset a block's base reaches only so far:
// rows longer than that reach, runs laid out elsewhere whose starts span
// many reaches, starts set below their block's base, and shifts of part of
// a block past the reach all read back as a plain vector of the records,
// in the list written and in lists shared from it and read on other threads
// meanwhile.
TEST(LineList, StartsFartherApartThanARecordReachesReadBackThroughRandomEdits) {
  constexpr int32_t Block = TLineList::MaxBlockRows;
  constexpr int32_t Reach = TPackedRow::OffsetLimit;
  using TModel = std::vector<TLineData>;
  std::mt19937 random(95);
  const auto pick = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
  // Mostly short rows, now and then one longer than a base reaches.
  const auto gap = [&] {
    const int32_t kind = pick(400);
    return kind == 0 ? Reach + pick(3) - 1 : kind < 8 ? pick(Reach / 8) : 1 + pick(90);
  };
  const auto rowsFrom = [&](int32_t start, int32_t count) {
    TModel rows;
    for (int32_t i = 0; i < count; ++i, start += gap()) {
      TLineData row = Line(start);
      row.LineEnd = TLineEnd(pick(3));
      row.NeedWrap = pick(2) == 1;
      row.StateKey = uint32_t(pick(1 << TRowState::KeyBits));
      rows.push_back(row);
    }
    return rows;
  };
  const auto holds = [&](const TLineList &list, const TModel &model, int32_t from) {
    if (list.Count() != int32_t(model.size()) - from)
      return false;
    for (int32_t i = 0; i < list.Count(); ++i) {
      TLineData row;
      int32_t next = 0;
      const bool hasNext = list.RowAndNextStart(i, row, next);
      if (!Same(row, model[size_t(from + i)]) || !Same(list.Row(i), row) ||
          list.Start(i) != row.Start || hasNext != (i + 1 < list.Count()) ||
          (hasNext && next != model[size_t(from + i + 1)].Start))
        return false;
    }
    return true;
  };
  // One run spans many reaches and is longer than a block; a row of the
  // first is longer than a reach on its own. Its first rows each take a
  // third of a reach, as many as keep its starts far inside the int32 range.
  std::vector<TRowRun> runs;
  TModel model;
  for (const int32_t count : {3, 2 * Block + 17, 40}) {
    TModel rows = rowsFrom(model.empty() ? 0 : model.back().Start + Reach + 5, count);
    if (count == 2 * Block + 17)
      for (size_t i = 1; i < rows.size(); ++i)
        rows[i].Start = rows[i - 1].Start + (i <= 100 ? Reach / 3 : 1 + pick(90));
    runs.push_back(RowRun(rows));
    model.insert(model.end(), rows.begin(), rows.end());
  }
  TLineList list(std::move(runs));
  ASSERT_TRUE(holds(list, model, 0));
  // Starts stay well inside the int32 range whatever the edits do.
  const auto bounded = [&](int64_t start) {
    return start > -(int64_t(1) << 30) && start < int64_t(1) << 30;
  };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Now and then a list shared from a row is read on another thread while
    // this one writes.
    std::unique_ptr<TLineList> shared;
    TModel taken;
    int32_t sharedFirst = 0;
    std::thread reader;
    bool sharedHeld = true;
    if (round % 25 == 0) {
      const int32_t from = pick(list.Count());
      shared = list.ShareFrom(from);
      sharedFirst = list.FirstRowOfBlock(from);
      taken = model;
      reader = std::thread([&] { sharedHeld = holds(*shared, taken, sharedFirst); });
    }
    const int32_t count = list.Count();
    const int32_t at = pick(count);
    switch (pick(6)) {
      case 0: {  // rows put in after the row before them
        const int32_t n = pick(4) == 0 ? Block + pick(2 * Block) : 1 + pick(5);
        const TModel rows = rowsFrom(at > 0 ? model[size_t(at - 1)].Start + gap() : 0, n);
        if (!bounded(rows.back().Start))
          break;
        if (pick(2) == 0)
          list.InsertRange(at, rows.data(), n);
        else
          list.InsertRun(at, RowRun(rows));
        model.insert(model.begin() + at, rows.begin(), rows.end());
        break;
      }
      case 1: {
        const int32_t n = std::min(count - at - 1, 1 + pick(pick(3) == 0 ? 3 * Block : 20));
        list.RemoveRange(at, n);
        model.erase(model.begin() + at, model.begin() + at + n);
        break;
      }
      case 2: {  // a stretch moved by about a reach, or a little
        const int32_t to = std::min(count - 1, at + pick(pick(2) == 0 ? 40 : 3 * Block));
        const int32_t magnitude = pick(2) == 0 ? Reach - 2 + pick(5) : 1 + pick(Reach / 2);
        const int32_t delta = model[size_t(at)].Start > 0 ? -magnitude : magnitude;
        if (!std::all_of(model.begin() + at, model.begin() + to + 1,
                         [&](const TLineData &row) { return bounded(int64_t(row.Start) + delta); }))
          break;
        list.ShiftStarts(at, to, delta);
        for (int32_t i = at; i <= to; ++i) model[size_t(i)].Start += delta;
        break;
      }
      case 3: {  // a start set below its block's base, or past its reach
        const int32_t moved =
            model[size_t(at)].Start + (pick(2) == 0 ? -1 - pick(Reach) : Reach + pick(99));
        if (!bounded(moved))
          break;
        list.SetStart(at, moved);
        model[size_t(at)].Start = moved;
        break;
      }
      case 4: {  // a whole record written
        TLineData row = rowsFrom(model[size_t(at)].Start + pick(3) - 1, 1).front();
        list.Put(at, row);
        model[size_t(at)] = row;
        break;
      }
      default: {
        const uint32_t key = uint32_t(pick(1 << TRowState::KeyBits));
        list.SetStateKey(at, key);
        list.SetNeedWrap(at, !model[size_t(at)].NeedWrap);
        list.SetLineEnd(at, leWrap);
        model[size_t(at)].StateKey = key;
        model[size_t(at)].NeedWrap = !model[size_t(at)].NeedWrap;
        model[size_t(at)].LineEnd = leWrap;
      }
    }
    if (reader.joinable()) {
      reader.join();
      EXPECT_TRUE(sharedHeld);
      ASSERT_TRUE(holds(*shared, taken, sharedFirst));
    }
    ASSERT_TRUE(holds(list, model, 0));
  }
  list.RemoveRange(1, list.Count() - 2);
  model.erase(model.begin() + 1, model.end() - 1);
  ASSERT_TRUE(holds(list, model, 0));
  EXPECT_LE(list.BlockCount(), 2);
}

// A run laid out for a large text is taken over where it lies; one whose
// starts span several reaches of a record is cut into blocks, and the rows
// cut off must not stay held twice, once in their block and once as room
// left in the run they were cut from, for as long as the text is open.
TEST(LineList, ARunCutWhereItsBasesChangeHoldsItsRowsOnce) {
  constexpr int32_t Rows = 1 << 22;
  constexpr int32_t Reaches = 4;
  const auto heldBytes = [] {
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks + info.hblkhd);
  };
  const int64_t before = heldBytes();
  std::vector<TRowRun> runs(1);
  runs[0].reserve(size_t(Rows));
  const int32_t step = Reaches * (TPackedRow::OffsetLimit / Rows);
  for (int32_t i = 0; i < Rows; ++i) runs[0].push_back(Line(i * step));
  TLineList list(std::move(runs));
  const int64_t held = heldBytes() - before;
  ASSERT_GE(list.BlockCount(), Reaches);
  EXPECT_LT(held, int64_t(Rows) * int64_t(sizeof(TPackedRow)) * 5 / 4);
  for (int32_t i = 0; i < Rows; i += 4099) ASSERT_EQ(list.Start(i), i * step);
}

// The list driven as the store drives it, against a plain vector of absolute
// starts: rows put in with the rows after them moved on by what was put in,
// rows taken out with the rows after them moved back, some of those moves
// left pending and applied later in pieces, units of a row's length on
// either side of a record's reach, while a list shared from it has its keys
// written on another thread, as the worker's parse does.
TEST(LineList, StoreLikeEditsWithMovesOfAboutAReachMatchAPlainVector) {
  constexpr int32_t Reach = TPackedRow::OffsetLimit;
  constexpr int32_t Block = TLineList::MaxBlockRows;
  for (const uint32_t seed : {1u, 7u, 42u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto pick = [&](int64_t n) { return int32_t(random() % uint64_t(n)); };
    const auto length = [&] {
      const int32_t kind = pick(200);
      return kind == 0 ? Reach - 1 + pick(3) : kind < 4 ? pick(Reach / 3) : pick(80);
    };
    std::vector<int32_t> model;
    TLineList list(0);
    for (int32_t start = 0; model.size() < size_t(3 * Block); start += length() + 1) {
      model.push_back(start);
      list.Add(Line(start));
    }
    const auto check = [&](const TLineList &l, const std::vector<int32_t> &m, int32_t from) {
      if (l.Count() != int32_t(m.size()) - from)
        return false;
      for (int32_t i = 0; i < l.Count(); ++i) {
        TLineData row;
        int32_t next = -1;
        const bool hasNext = l.RowAndNextStart(i, row, next);
        if (row.Start != m[size_t(from + i)] || hasNext != (i + 1 < l.Count()) ||
            (hasNext && next != m[size_t(from + i + 1)]))
          return false;
      }
      return true;
    };
    for (int round = 0; round < 120; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      std::unique_ptr<TLineList> shared;
      std::vector<int32_t> taken;
      int32_t sharedFirst = 0;
      bool sharedHeld = true;
      std::thread parse;
      if (round % 10 == 0) {
        const int32_t from = pick(list.Count());
        shared = list.ShareFrom(from);
        sharedFirst = list.FirstRowOfBlock(from);
        taken = model;
        parse = std::thread([&] {
          for (int32_t i = 0; i < shared->Count(); ++i) shared->SetStateKey(i, 5);
          sharedHeld = check(*shared, taken, sharedFirst);
        });
      }
      const int32_t row = pick(list.Count());
      // Units put into `row`, with lines: rows after it would move on by
      // `added`. The text stays within 2^30 units.
      const int32_t lines = pick(3) == 0 ? pick(3 * Block) : pick(4);
      std::vector<TLineData> rows;
      int64_t at = int64_t(model[size_t(row)]) + 1;
      for (int32_t i = 0; i < lines && at < (int64_t(1) << 30); ++i, at += length() + 1)
        rows.push_back(Line(int32_t(at)));
      const int64_t added = at - model[size_t(row)] - 1 + pick(Reach + 10);
      if (pick(2) == 0 && int64_t(model.back()) + added < (int64_t(1) << 30)) {
        const int32_t after = row + 1;
        const int32_t pendingFrom = after + pick(list.Count() - after + 1);
        // The rows after move now up to pendingFrom, the rest in two pieces.
        if (after < pendingFrom)
          list.ShiftStarts(after, pendingFrom - 1, int32_t(added));
        const int32_t middle = pendingFrom + pick(list.Count() - pendingFrom + 1);
        if (pendingFrom < middle)
          list.ShiftStarts(pendingFrom, middle - 1, int32_t(added));
        if (middle < list.Count())
          list.ShiftStarts(middle, list.Count() - 1, int32_t(added));
        for (size_t i = size_t(after); i < model.size(); ++i) model[i] += int32_t(added);
        if (pick(2) == 0) {
          TRowRun run;
          for (const TLineData &r : rows) run.push_back(r);
          list.InsertRun(after, std::move(run));
        } else {
          list.InsertRange(after, rows.data(), int32_t(rows.size()));
        }
        for (size_t i = 0; i < rows.size(); ++i)
          model.insert(model.begin() + after + ptrdiff_t(i), rows[i].Start);
      } else if (row + 1 < list.Count()) {
        // From within `row` to within a later row taken out: the rows
        // between go, the rows after move back.
        const int32_t last =
            std::min(list.Count() - 1, row + 1 + (pick(3) == 0 ? pick(3 * Block) : pick(3)));
        const int32_t from = model[size_t(row)] + pick(model[size_t(row + 1)] - model[size_t(row)]);
        const int32_t to = model[size_t(last)] + 1;
        const int32_t removed = to - from;
        list.RemoveRange(row + 1, last - row);
        model.erase(model.begin() + row + 1, model.begin() + last + 1);
        if (row + 1 < list.Count()) {
          const int32_t split = row + 1 + pick(list.Count() - row - 1);
          list.ShiftStarts(split, list.Count() - 1, -removed);
          if (row + 1 < split)
            list.ShiftStarts(row + 1, split - 1, -removed);
          for (size_t i = size_t(row + 1); i < model.size(); ++i) model[i] -= removed;
        }
      }
      if (parse.joinable()) {
        parse.join();
        EXPECT_TRUE(sharedHeld);
        ASSERT_TRUE(check(*shared, taken, sharedFirst));
      }
      ASSERT_TRUE(check(list, model, 0));
      for (int32_t i = 0; i < list.Count(); i += 97) ASSERT_NE(list.Row(i).StateKey, 5u) << i;
    }
  }
}
