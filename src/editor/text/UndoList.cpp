/*
 * Keeps the steps of an undo history as small records in chunks, with the texts and bookmark lists
 * they name held once in counted tables and reached by key. One count parts the steps that can be
 * undone from those above it that can be redone, and adding a step first drops the latter. Most
 * bookmark lists are not stored but marked as following from the step below, and are worked out
 * again when a step is expanded. A helper works out where bookmarks stand partway through a run of
 * equal replacements.
 */
#include "editor/text/UndoList.h"

#include <algorithm>
#include <cassert>

namespace {

// Texts up to this many code units are compared by content; a longer one
// only matches a text sharing its characters, since comparing the tails
// that a box edit records would cost their length.
constexpr qsizetype ComparedTextLength = 256;

bool SameText(const QString &held, const QString &text) {
  if (held.size() != text.size())
    return false;
  // Sharing characters settles it at any length, so a long text copied without a change still
  // matches at no cost.
  return held.constData() == text.constData() ||
         (text.size() <= ComparedTextLength && held == text);
}

}  // namespace

// For each mark, counts the positions whose step moves it. The binary search needs `positions`
// ascending, also when the steps are made from the last back.
TMarksOverRun::TMarksOverRun(const AInteger &marks, const std::vector<int32_t> &positions,
                             int32_t delta, bool descending)
    : FMarks(marks),
      FSteps(static_cast<int32_t>(positions.size())),
      FDelta(delta),
      FDescending(descending) {
  FMatchesBefore.reserve(marks.size());
  for (const int32_t mark : marks) {
    const auto behind =
        std::partition_point(positions.begin(), positions.end(),
                             [mark](int32_t position) { return StepMovesMark(mark, position); });
    FMatchesBefore.push_back(static_cast<int32_t>(behind - positions.begin()));
  }
}

// Made from the last back, the first `done` steps are at the last `done`
// matches.
AInteger TMarksOverRun::After(int32_t done) const {
  AInteger marks(FMarks.size());
  for (size_t i = 0; i < marks.size(); ++i) {
    const int32_t before = FMatchesBefore[i];
    // With 5 steps, 3 of them before the mark and 4 done: descending, the first match is still to
    // come, so 3 - (5 - 4) = 2 have moved the mark; ascending, min(4, 3) = 3 have.
    const int32_t moves =
        FDescending ? std::max(0, before - (FSteps - done)) : std::min(done, before);
    marks[i] = FMarks[i] + moves * FDelta;
  }
  return marks;
}

// Stores the value with one holder, the caller, who must not call Hold for it as well. Freed slots
// are used again before the table grows.
template <typename T>
uint32_t TUndoList::TSharedValues<T>::Put(const T &value) {
  uint32_t key;
  if (FFreeKeys.empty()) {
    key = static_cast<uint32_t>(FSlots.size());
    FSlots.emplace_back();
  } else {
    key = FFreeKeys.back();
    FFreeKeys.pop_back();
  }
  FSlots[key].Value = value;
  FSlots[key].Holders = 1;
  return key;
}

template <typename T>
void TUndoList::TSharedValues<T>::Hold(uint32_t key) {
  // Key 0 stands for the empty value and is not counted, here or in Release.
  if (key != 0)
    ++FSlots[key].Holders;
}

template <typename T>
void TUndoList::TSharedValues<T>::Release(uint32_t key) {
  if (key == 0)
    return;
  TSlot &slot = FSlots[key];
  assert(slot.Holders > 0);
  if (--slot.Holders > 0)
    return;
  // Lets go of the value's storage at once, while the slot waits for the next Put.
  slot.Value = T();
  FFreeKeys.push_back(key);
}

TUndoList::TUndoList() = default;

TUndoList::~TUndoList() = default;

uint32_t TUndoList::TextKey(const QString &text) {
  if (text.isEmpty())
    return 0;
  // The recent keys hold no count, so a slot may have been freed or given to another text since:
  // both are checked before the key is shared.
  for (const uint32_t key : FRecentTexts)
    if (FTexts.Held(key) && SameText(FTexts.Get(key), text)) {
      FTexts.Hold(key);
      return key;
    }
  const uint32_t key = FTexts.Put(text);
  FRecentTexts[FNextRecent] = key;
  FNextRecent = (FNextRecent + 1) % FRecentTexts.size();
  return key;
}

// A bookmark lies at a line start; a step moves those behind its position by
// its change in length.
void TUndoList::MoveByStep(AInteger &marks, const TRecord &record) const {
  const auto delta =
      static_cast<int32_t>(FTexts.Get(record.Added).size() - FTexts.Get(record.Deleted).size());
  MoveMarksByStep(marks, record.Position, delta);
}

// Applies the same rule as MoveByStep, so a list is marked as moved by its step only when MarksOf
// will get exactly it back.
bool TUndoList::MovedByStep(const TUndoData &data) const {
  const AInteger &before = data.MarksBefore;
  const AInteger &after = data.MarksAfter;
  if (before.size() != after.size())
    return false;
  const auto delta = static_cast<int32_t>(data.Added.size() - data.Deleted.size());
  for (size_t i = 0; i < before.size(); ++i)
    if (MarkMovedByStep(before[i], data.Position, delta) != after[i])
      return false;
  return true;
}

// Walks down from the list asked for to the nearest list held whole, then
// moves that one up by the steps passed.
AInteger TUndoList::MarksOf(int32_t index, bool after) const {
  int32_t heldAt = index;
  bool heldAfter = after;
  uint32_t key;
  // Ends because the lowest step never refers to a step below it. For the list after step 7, with
  // only the one after step 6 held, this goes from 7 after to 7 before to 6 after.
  for (;;) {
    const TRecord &record = At(heldAt);
    if (heldAfter) {
      if (record.MarksAfter != MarksMovedByStep) {
        key = record.MarksAfter;
        break;
      }
      heldAfter = false;
    } else {
      if (record.MarksBefore != MarksOfStepBelow) {
        key = record.MarksBefore;
        break;
      }
      --heldAt;
      heldAfter = true;
    }
  }
  AInteger marks = FMarkLists.Get(key);
  while (heldAt != index || heldAfter != after) {
    if (heldAfter) {
      // The list after a step is the list before the next one, so going up between steps moves no
      // mark.
      ++heldAt;
      heldAfter = false;
    } else {
      MoveByStep(marks, At(heldAt));
      heldAfter = true;
    }
  }
  return marks;
}

void TUndoList::KeepMarks(const TUndoData &data, TRecord &record) {
  // FLastMarks is the list after the top step, kept so that adding steps in a row need not walk
  // for it each time.
  if (!FLastMarksKnown) {
    FLastMarks = MarksOf(FCount - 1, true);
    FLastMarksKnown = true;
  }
  // Counts the links a reader follows to reach a list held whole. If the step below has 3, linking
  // both lists here gives 4 and then 5.
  uint16_t walk = 0;
  if (data.MarksBefore.empty()) {
    record.MarksBefore = 0;
  } else if (FCount > 0 && At(FCount - 1).MarksAfterWalk < MaxMarksWalk &&
             data.MarksBefore == FLastMarks) {
    record.MarksBefore = MarksOfStepBelow;
    walk = At(FCount - 1).MarksAfterWalk + 1;
  } else {
    record.MarksBefore = FMarkLists.Put(data.MarksBefore);
  }
  if (data.MarksAfter.empty()) {
    record.MarksAfter = 0;
    walk = 0;
  } else if (walk < MaxMarksWalk && MovedByStep(data)) {
    record.MarksAfter = MarksMovedByStep;
    ++walk;
  } else {
    record.MarksAfter = FMarkLists.Put(data.MarksAfter);
    walk = 0;
  }
  record.MarksAfterWalk = walk;
  FLastMarks = data.MarksAfter;
}

// Links both lists to the step below's list after it, but holds the list
// before whole where reading it would walk too far; a list with no bookmarks
// stays without them.
void TUndoList::LinkMarks(const std::function<AInteger()> &marksBefore, TRecord &record) {
  // The top step's list is not worked out here, so the next KeepMarks has to rebuild it.
  FLastMarksKnown = false;
  const TRecord &below = At(FCount - 1);
  if (below.MarksAfter == 0) {
    record.MarksBefore = record.MarksAfter = 0;
    record.MarksAfterWalk = 0;
    return;
  }
  auto walk = static_cast<uint16_t>(below.MarksAfterWalk + 1);
  if (walk < MaxMarksWalk) {
    record.MarksBefore = MarksOfStepBelow;
  } else {
    // The caller's function is called only here, so a step that just links never pays for building
    // the list.
    record.MarksBefore = FMarkLists.Put(marksBefore());
    walk = 0;
  }
  record.MarksAfter = MarksMovedByStep;
  record.MarksAfterWalk = static_cast<uint16_t>(walk + 1);
}

TUndoList::TRecord &TUndoList::PutRecord(const TUndoData &data) {
  // Has to come first: it sets FCount to the place of the new record, and the steps that could be
  // redone lie there.
  DropFrom(FUndoCount);
  // The new chunk's records are not zeroed, so the fields must be set here and in KeepMarks or
  // LinkMarks.
  if (FCount == static_cast<int32_t>(FChunks.size()) * ChunkRecords)
    FChunks.push_back(std::make_unique_for_overwrite<TChunk>());
  TRecord &record = At(FCount);
  record.Position = data.Position;
  record.SelStartBefore = data.SelStartBefore;
  record.SelEndBefore = data.SelEndBefore;
  record.SelStartAfter = data.SelStartAfter;
  record.SelEndAfter = data.SelEndAfter;
  record.Deleted = TextKey(data.Deleted);
  record.Added = TextKey(data.Added);
  record.LineEndBefore = data.LineEndBefore;
  record.LineEndAfter = data.LineEndAfter;
  return record;
}

void TUndoList::Add(const TUndoData &data) {
  // FCount is raised only after the marks are kept, as KeepMarks takes FCount - 1 for the step
  // below.
  KeepMarks(data, PutRecord(data));
  FUndoCount = ++FCount;
}

void TUndoList::AddMovingMarks(const TUndoData &data,
                               const std::function<AInteger()> &marksBefore) {
  // LinkMarks reads the step below without checking for one, so the first step has to come through
  // Add.
  assert(CanUndo());
  LinkMarks(marksBefore, PutRecord(data));
  FUndoCount = ++FCount;
}

// Only moves the count: the record stays, and GetLastRedo then gives this same step.
void TUndoList::Undo() {
  assert(CanUndo());
  --FUndoCount;
}

void TUndoList::Redo() {
  assert(CanRedo());
  ++FUndoCount;
}

TUndoData TUndoList::Expand(int32_t index) const {
  const TRecord &record = At(index);
  TUndoData data;
  data.Position = record.Position;
  data.SelStartBefore = record.SelStartBefore;
  data.SelEndBefore = record.SelEndBefore;
  data.SelStartAfter = record.SelStartAfter;
  data.SelEndAfter = record.SelEndAfter;
  data.Deleted = FTexts.Get(record.Deleted);
  data.Added = FTexts.Get(record.Added);
  data.MarksBefore = MarksOf(index, false);
  data.MarksAfter = MarksOf(index, true);
  data.LineEndBefore = record.LineEndBefore;
  data.LineEndAfter = record.LineEndAfter;
  return data;
}

TUndoData TUndoList::GetLastUndo() const {
  assert(CanUndo());
  return Expand(FUndoCount - 1);
}

TUndoData TUndoList::GetLastRedo() const {
  assert(CanRedo());
  return Expand(FUndoCount);
}

// Takes steps off the top only. Links point downwards, so no step that stays refers to one
// dropped.
void TUndoList::DropFrom(int32_t index) {
  if (index == FCount)
    return;
  for (int32_t i = index; i < FCount; ++i) {
    const TRecord &record = At(i);
    FTexts.Release(record.Deleted);
    FTexts.Release(record.Added);
    // The link values are not keys of the table and must not be released as such.
    if (record.MarksBefore != MarksOfStepBelow)
      FMarkLists.Release(record.MarksBefore);
    if (record.MarksAfter != MarksMovedByStep)
      FMarkLists.Release(record.MarksAfter);
  }
  FCount = index;
  FUndoCount = std::min(FUndoCount, index);
  FChunks.resize(static_cast<size_t>((FCount + ChunkRecords - 1) / ChunkRecords));
  FLastMarks.clear();
  // An empty list counts as known, which keeps KeepMarks from asking for the marks of step -1.
  FLastMarksKnown = FCount == 0;
  if (FCount == 0) {
    // Nothing holds an entry any more: the tables' room goes too.
    FTexts = {};
    FMarkLists = {};
    // The old keys would point into tables that have just been emptied.
    FRecentTexts.fill(0);
  }
}
