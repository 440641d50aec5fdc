#include "editor/text/NotePadClasses.h"
#include "editor/text/UndoList.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

TEST(LineList, PutRecordsReadBackAndClearLeavesNone) {
  TLineList list(2);
  for (int i = 0; i < 6; ++i) list.Add(Line(i * 10));
  list.RemoveRange(2, 3);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Get(2)->Start, 50);
  list.RemoveRange(1, 0);
  EXPECT_EQ(list.Count(), 3);

  TLineData withState = Line(7);
  TRowState state;
  state.SetParseDataString(QStringLiteral("EOT"));
  withState.SetState(state);
  list.Put(1, withState);
  EXPECT_EQ(list.Lines(1)->State().ParseDataString(), QStringLiteral("EOT"));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  list.Add(Line(1));
  EXPECT_EQ(list.Get(0)->State().ParseDataString(), QString());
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
  TLineList list(std::move(runs));
  const auto check = [&](const char *step) {
    ASSERT_EQ(list.Count(), int32_t(model.size())) << step;
    for (int32_t i = 0; i < list.Count(); ++i) {
      ASSERT_EQ(list.Get(i)->Start, model[size_t(i)]) << step << " row " << i;
      // A row's length is read off the next row, across block edges too.
      const auto [row, next] = list.GetWithNext(i);
      ASSERT_EQ(row, list.Get(i)) << step << " row " << i;
      ASSERT_EQ(next, i + 1 < list.Count() ? list.Get(i + 1) : nullptr) << step << " row " << i;
    }
  };
  ASSERT_NO_FATAL_FAILURE(check("loaded"));
  // Rows put in move only the records of their own block.
  const TLineData *first = list.Get(0);
  const std::vector<TLineData> middle(Block / 2, Line(-2));
  list.InsertRange(list.Count() / 2, middle.data(), int32_t(middle.size()));
  model.insert(model.begin() + ptrdiff_t(model.size() / 2), middle.size(), -2);
  EXPECT_EQ(list.Get(0), first);
  ASSERT_NO_FATAL_FAILURE(check("a block's worth put in the middle"));
  // A run longer than a block is taken over where it lies.
  std::vector<TLineData> run(2 * Block + 3, Line(-3));
  const TLineData *held = run.data();
  const int32_t runAt = list.Count() / 3;
  list.InsertRun(runAt, std::move(run));
  model.insert(model.begin() + runAt, 2 * Block + 3, -3);
  EXPECT_EQ(list.Get(runAt), held);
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
        list.InsertRun(at, std::move(rows));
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
  const auto same = [](const TLineData &a, const TLineData &b) {
    return a.Start == b.Start && a.LineEnd == b.LineEnd && a.NeedWrap == b.NeedWrap &&
           a.StateKey == b.StateKey;
  };
  // Reads through the const Get only, as a reader that writes nothing does.
  const auto holds = [&](const TLineList &list, const TModel &model, int32_t from) {
    if (list.Count() != int32_t(model.size()) - from)
      return false;
    for (int32_t i = 0; i < list.Count(); ++i)
      if (!same(*list.Get(i), model[size_t(from + i)]))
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
         l.InsertRun(3 * Block, std::move(added));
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
           l.Get(i)->StateKey = 9;
           l.Lines(i + 1)->NeedWrap = true;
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
      TLineList list(std::move(runs));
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
        for (int32_t i = 0; i < shared->Count(); ++i) shared->Get(i)->StateKey = 11;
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
  TLineList a(std::move(runs));
  TLineList b(0);
  for (int32_t i = 0; i < 3 * Block; ++i) b.Add(Line(-i));
  for (int32_t i = 0; i < a.Count(); ++i) {
    ASSERT_EQ(a.Get(i)->Start, i);
    ASSERT_EQ(b.Get(i)->Start, -i);
  }
  for (int32_t i = a.Count(); i-- > 0;) {
    ASSERT_EQ(b.Get(i)->Start, -i);
    ASSERT_EQ(a.GetWithNext(i).first->Start, i);
  }
  // Each list keeps its own guess of the block read last; readers of one
  // list on two threads, one forwards and one backwards, still find their
  // rows (and a thread checker sees no race on the guess).
  int32_t wrong[2] = {0, 0};
  const TLineList &shared = a;
  std::thread forwards([&] {
    for (int32_t i = 0; i < shared.Count(); ++i) wrong[0] += shared.Get(i)->Start != i;
  });
  std::thread backwards([&] {
    for (int32_t i = shared.Count(); i-- > 0;) wrong[1] += shared.GetWithNext(i).first->Start != i;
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
  TLineList list(std::move(runs));
  ASSERT_EQ(list.BlockCount(), int32_t(blockSizes.size()));
  for (int32_t from = 0; from < count; ++from) {
    for (int32_t to = from - 1; to < count + 3; ++to) {
      const int32_t last = std::min(to, count - 1);
      int32_t expected = from;
      while (expected <= last && !list.Get(expected)->NeedWrap) ++expected;
      if (expected > last)
        expected = last + 1;
      ASSERT_EQ(list.NextToWrap(from, to), expected) << from << ".." << to;
    }
  }
}
