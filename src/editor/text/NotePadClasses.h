#pragma once

#include "editor/text/PointerList.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// How a row ends: the last row of the text, a soft wrap (the logical line
// goes on in the next row), or a hard line end (one LF follows in the text).
enum TLineEnd : uint8_t { leNone = 0, leWrap = 1, leLF = 2 };

// One row of the text. The token and element fields, ScriptOpen and the
// parse data belong to the highlighter: the scanner state at the end of the
// row. A large text has a million rows, so a record takes 20 bytes: the
// parse data (the terminator of an open here-document, on few rows and from
// few distinct texts) is kept as a key to one shared table of its texts.
struct TLineData {
  bool NeedWrap : 1 = false;
  // A "<script" ends at or before the row's end with no "</script>" after it.
  bool ScriptOpen : 1 = false;
  TLineEnd LineEnd = leNone;
  uint16_t PrevToken = 0;
  int32_t Start = 0;
  int32_t Length = 0;
  uint16_t EndToken = 0;
  uint16_t EndElement = 0;
  // 0 for none; equal texts have equal keys.
  uint32_t ParseDataKey = 0;

  QString ParseDataString() const;
  void SetParseDataString(const QString &text);
};
using PLineData = TLineData *;

using AInteger = std::vector<int32_t>;

// The line-end style of a document.
enum TLineEnds : uint8_t { lsCR = 0, lsLF = 1, lsCRLF = 2 };

// One undo step: what was removed and put at Position, with the selection,
// bookmarks and line-end style on either side of it.
struct TUndoData {
  int32_t Position = 0;
  int32_t SelStartBefore = 0;
  int32_t SelEndBefore = 0;
  int32_t SelStartAfter = 0;
  int32_t SelEndAfter = 0;
  QString Deleted;
  QString Added;
  AInteger MarksBefore;
  AInteger MarksAfter;
  TLineEnds LineEndBefore = lsCRLF;
  TLineEnds LineEndAfter = lsCRLF;
};

// The rows of a text in order, with a pool of spare records so that the
// common edit does not allocate. The list owns every record; pointers handed
// out stay valid until the record is removed (it then goes to the pool).
class TLineList {
 public:
  explicit TLineList(int32_t size);
  // The rows of runs laid out elsewhere, in order; their records are taken
  // over where they lie, without a copy.
  explicit TLineList(std::vector<std::vector<TLineData>> &&runs);
  TLineList(const TLineList &) = delete;
  TLineList &operator=(const TLineList &) = delete;

  int32_t Count() const { return FList.Count(); }

  void Add(const TLineData &data);
  void Insert(int32_t index, const TLineData &data);
  // Inserts count records at index with one move of the rows after it.
  void InsertRange(int32_t index, const TLineData *data, int32_t count);
  void RemoveRange(int32_t index, int32_t Len);
  void Clear();

  PLineData Get(int32_t Index) const { return static_cast<PLineData>(FList.Get(Index)); }
  void Put(int32_t Index, const TLineData &data) { *Get(Index) = data; }
  PLineData Lines(int32_t Index) const { return Get(Index); }

  int32_t SpareCount() const { return FTrash.Count() + FFreshLeft; }

 private:
  PLineData TakeRecord();
  void AllocateSpares(int32_t count);

  TPointerList FList;
  // Records removed from the list, reused last removed first.
  TPointerList FTrash;
  // Records are never moved once handed out: a slab is not grown.
  std::vector<std::vector<TLineData>> FSlabs;
  // The newest slab's records that were never handed out, from FFresh on.
  PLineData FFresh = nullptr;
  int32_t FFreshLeft = 0;
  int64_t FAllocated = 0;
};

// The undo and redo stacks. Undo and Redo only move the top record from one
// stack to the other; the text store applies the step.
class TUndoList {
 public:
  TUndoList();
  ~TUndoList();
  TUndoList(const TUndoList &) = delete;
  TUndoList &operator=(const TUndoList &) = delete;

  bool CanUndo() const { return FUndoData.Count() > 0; }
  bool CanRedo() const { return FRedoData.Count() > 0; }
  int32_t UndoCount() const { return FUndoData.Count(); }
  int32_t RedoCount() const { return FRedoData.Count(); }

  void Add(const TUndoData &data);
  void Undo();
  void Redo();
  TUndoData GetLastUndo() const;
  TUndoData GetLastRedo() const;
  void Clear();
  void ClearRedo() { ClearStack(FRedoData); }

 private:
  static void ClearStack(TPointerList &stack);

  TPointerList FUndoData;
  TPointerList FRedoData;
};
