#pragma once

#include "editor/text/NotePadClasses.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A bookmark lies at a line start, and no step that keeps bookmarks holds a
// line feed: a step at `position` that changes the text's length by `delta`
// moves the bookmarks behind it, and one at its start stays.
inline bool StepMovesMark(int32_t mark, int32_t position) {
  return mark > position;
}
inline int32_t MarkMovedByStep(int32_t mark, int32_t position, int32_t delta) {
  return StepMovesMark(mark, position) ? mark + delta : mark;
}
inline void MoveMarksByStep(AInteger &marks, int32_t position, int32_t delta) {
  for (int32_t &mark : marks) mark = MarkMovedByStep(mark, position, delta);
}

// Where the steps of a replace-all leave the bookmarks after any number of
// them, without making the steps before. The matches, all of one length and
// none overlapping, start at `positions` (ascending) in the text before the
// run and are replaced in text order or from the last back, each step
// changing the length by `delta`. As no step takes away more than its match,
// none carries a bookmark past a match still to be replaced: a bookmark is
// moved by just the steps at matches that start before it in the text
// before the run, and needs only how many there are.
class TMarksOverRun {
 public:
  TMarksOverRun(const AInteger &marks, const std::vector<int32_t> &positions, int32_t delta,
                bool descending);
  // The bookmarks once the first `done` steps are made.
  AInteger After(int32_t done) const;

 private:
  AInteger FMarks;
  // For each bookmark, how many matches start before it.
  std::vector<int32_t> FMatchesBefore;
  int32_t FSteps;
  int32_t FDelta;
  bool FDescending;
};

// The undo and redo stacks. Undo and Redo only move the boundary between
// them; the text store applies the step.
//
// A replace-all records a step per match, hundreds of thousands on a large
// text, so a step is held as a small record in chunks of many, with its texts
// as keys into a table of texts that steps share: a text equal to one of the
// few put in last takes that one's key. Bookmark lists are held the same way,
// but most are not held at all: a step's list before it is mostly the list
// the step below ended with, and its list after it mostly the one before it
// with the bookmarks behind its position moved by its change in length, and
// such a list is worked out from the steps when it is read. Every so many
// steps a list is held whole, so that reading one walks few steps. An empty
// text or list costs no entry at all.
class TUndoList {
 public:
  TUndoList();
  ~TUndoList();
  TUndoList(const TUndoList &) = delete;
  TUndoList &operator=(const TUndoList &) = delete;

  bool CanUndo() const { return FUndoCount > 0; }
  bool CanRedo() const { return FCount > FUndoCount; }
  int32_t UndoCount() const { return FUndoCount; }
  int32_t RedoCount() const { return FCount - FUndoCount; }

  // Pushes a step on the undo stack and empties the redo stack. The record
  // keeps values of its own: later changes to `data` do not reach it.
  void Add(const TUndoData &data);
  // Add for a step whose bookmark lists follow from the step below, which
  // there must be: its list before is the one the step below ended with, its
  // list after that one moved by the step. data's lists are not read: the
  // few lists held whole ask `marksBefore` for the list before the step.
  void AddMovingMarks(const TUndoData &data, const std::function<AInteger()> &marksBefore);
  void Undo();
  void Redo();
  TUndoData GetLastUndo() const;
  TUndoData GetLastRedo() const;
  void Clear() { DropFrom(0); }
  void ClearRedo() { DropFrom(FUndoCount); }

 private:
  // Values that records hold by key, counted by their holders; key 0 is the
  // empty value and has no holders to count.
  template <typename T>
  class TSharedValues {
   public:
    TSharedValues() : FSlots(1) {}
    const T &Get(uint32_t key) const { return FSlots[key].Value; }
    // The key of a new entry holding value, with one holder.
    uint32_t Put(const T &value);
    void Hold(uint32_t key);
    void Release(uint32_t key);
    bool Held(uint32_t key) const { return key != 0 && FSlots[key].Holders > 0; }

   private:
    struct TSlot {
      T Value;
      uint32_t Holders = 0;
    };
    std::vector<TSlot> FSlots;
    std::vector<uint32_t> FFreeKeys;
  };

  // A MarksBefore that is the record below's MarksAfter.
  static constexpr uint32_t MarksOfStepBelow = UINT32_MAX;
  // A MarksAfter that is MarksBefore moved by the step.
  static constexpr uint32_t MarksMovedByStep = UINT32_MAX;
  // The most steps that reading a bookmark list walks.
  static constexpr uint16_t MaxMarksWalk = 64;

  struct TRecord {
    int32_t Position;
    int32_t SelStartBefore;
    int32_t SelEndBefore;
    int32_t SelStartAfter;
    int32_t SelEndAfter;
    uint32_t Deleted;
    uint32_t Added;
    uint32_t MarksBefore;
    uint32_t MarksAfter;
    TLineEnds LineEndBefore;
    TLineEnds LineEndAfter;
    // How many links reading MarksAfter follows to a list held whole.
    uint16_t MarksAfterWalk;
  };
  static constexpr int32_t ChunkRecords = 4096;
  using TChunk = std::array<TRecord, ChunkRecords>;

  // Records 0 to FUndoCount - 1 are the undo stack, its top last; records
  // from FUndoCount on are the redo stack, its top first.
  TRecord &At(int32_t index) { return (*FChunks[index / ChunkRecords])[index % ChunkRecords]; }
  const TRecord &At(int32_t index) const {
    return (*FChunks[index / ChunkRecords])[index % ChunkRecords];
  }
  TUndoData Expand(int32_t index) const;
  uint32_t TextKey(const QString &text);
  // The bookmark list before (or after) record index's step.
  AInteger MarksOf(int32_t index, bool after) const;
  void MoveByStep(AInteger &marks, const TRecord &record) const;
  bool MovedByStep(const TUndoData &data) const;
  // The record on top of the others, holding all of data but its bookmarks.
  TRecord &PutRecord(const TUndoData &data);
  // The keys of data's bookmark lists in a record put on top of the others.
  void KeepMarks(const TUndoData &data, TRecord &record);
  // Those of a step that AddMovingMarks puts on top.
  void LinkMarks(const std::function<AInteger()> &marksBefore, TRecord &record);
  // Drops the records from index on, and the values only they held.
  void DropFrom(int32_t index);

  std::vector<std::unique_ptr<TChunk>> FChunks;
  int32_t FCount = 0;
  int32_t FUndoCount = 0;
  TSharedValues<QString> FTexts;
  TSharedValues<AInteger> FMarkLists;
  // The keys of the texts put in last: a case-ignoring replace-all removes
  // a few spellings of one word in turn.
  std::array<uint32_t, 4> FRecentTexts{};
  size_t FNextRecent = 0;
  // The bookmark list after the top record's step, when FLastMarksKnown.
  AInteger FLastMarks;
  bool FLastMarksKnown = true;
};
