#include "editor/text/NotePadClasses.h"

#include "platform/WorkerPieces.h"

#include <QHash>

#include <algorithm>
#include <cassert>
#include <deque>
#include <mutex>

static_assert(sizeof(TLineData) <= 20, "a row record grew");

namespace {

// The parse data texts met so far, each once; a key is its index plus one.
// Rows are laid out on other threads too, so the table is locked.
struct TParseDataTable {
  std::mutex Lock;
  std::deque<QString> Texts;
  QHash<QString, uint32_t> Keys;
};

TParseDataTable &ParseDataTable() {
  static TParseDataTable table;
  return table;
}

}  // namespace

QString TLineData::ParseDataString() const {
  if (ParseDataKey == 0)
    return {};
  TParseDataTable &table = ParseDataTable();
  const std::lock_guard lock(table.Lock);
  return table.Texts[ParseDataKey - 1];
}

void TLineData::SetParseDataString(const QString &text) {
  if (text.isEmpty()) {
    ParseDataKey = 0;
    return;
  }
  TParseDataTable &table = ParseDataTable();
  const std::lock_guard lock(table.Lock);
  auto found = table.Keys.constFind(text);
  if (found == table.Keys.constEnd()) {
    table.Texts.push_back(text);
    found = table.Keys.insert(text, static_cast<uint32_t>(table.Texts.size()));
  }
  ParseDataKey = *found;
}

// The pool starts empty: records reach it only when rows are removed.
TLineList::TLineList(int32_t size) : FList(size), FTrash(0) {
  if (size > 0)
    AllocateSpares(size);
}

// The pointers to the records are put by several threads, a slab each.
TLineList::TLineList(std::vector<std::vector<TLineData>> &&runs)
    : FList(0), FTrash(0), FSlabs(std::move(runs)) {
  std::vector<int32_t> firstRows;
  int32_t count = 0;
  for (const std::vector<TLineData> &slab : FSlabs) {
    firstRows.push_back(count);
    count += static_cast<int32_t>(slab.size());
  }
  FList.Resize(count);
  RunPieces(FSlabs.size(), [&](size_t k) {
    int32_t row = firstRows[k];
    for (TLineData &record : FSlabs[k]) FList.Put(row++, &record);
  });
  FAllocated = count;
}

// Records are allocated in slabs, so that filling a list of a million rows
// does not call the allocator a million times. A new slab's records are
// handed out in order, without passing through the pool; a slab is added only
// when the last one is used up.
void TLineList::AllocateSpares(int32_t count) {
  FSlabs.emplace_back(static_cast<size_t>(count));
  FFresh = FSlabs.back().data();
  FFreshLeft = count;
  FAllocated += count;
}

PLineData TLineList::TakeRecord() {
  if (FTrash.Count() > 0)
    return static_cast<PLineData>(FTrash.Pop());
  if (FFreshLeft == 0)
    AllocateSpares(static_cast<int32_t>(std::clamp<int64_t>(FAllocated / 2, 64, 65536)));
  --FFreshLeft;
  return FFresh++;
}

void TLineList::Add(const TLineData &data) {
  PLineData record = TakeRecord();
  *record = data;
  FList.Add(record);
}

void TLineList::Insert(int32_t index, const TLineData &data) {
  PLineData record = TakeRecord();
  *record = data;
  FList.Insert(index, record);
}

void TLineList::InsertRange(int32_t index, const TLineData *data, int32_t count) {
  if (count <= 0)
    return;
  std::vector<void *> records(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    PLineData record = TakeRecord();
    *record = data[i];
    records[static_cast<size_t>(i)] = record;
  }
  FList.InsertRange(index, records.data(), count);
}

void TLineList::RemoveRange(int32_t index, int32_t Len) {
  if (Len <= 0)
    return;
  for (int32_t i = index; i < index + Len; ++i) FTrash.Add(FList.Get(i));
  FList.Remove(index, Len);
}

void TLineList::Clear() {
  for (int32_t i = 0; i < FList.Count(); ++i) FTrash.Add(FList.Get(i));
  FList.Clear();
}

TUndoList::TUndoList() : FUndoData(0), FRedoData(0) {}

TUndoList::~TUndoList() {
  Clear();
}

void TUndoList::ClearStack(TPointerList &stack) {
  for (int32_t i = 0; i < stack.Count(); ++i) delete static_cast<TUndoData *>(stack.Get(i));
  stack.Clear();
}

void TUndoList::Add(const TUndoData &data) {
  // The copy takes its own bookmark arrays, so later changes to the caller's
  // arrays do not reach the stored step.
  auto record = std::make_unique<TUndoData>(data);
  FUndoData.Add(record.release());
  ClearStack(FRedoData);
}

void TUndoList::Undo() {
  assert(CanUndo());
  const int32_t last = FUndoData.Count() - 1;
  FRedoData.Add(FUndoData.Get(last));
  FUndoData.Remove(last, 1);
}

void TUndoList::Redo() {
  assert(CanRedo());
  const int32_t last = FRedoData.Count() - 1;
  FUndoData.Add(FRedoData.Get(last));
  FRedoData.Remove(last, 1);
}

TUndoData TUndoList::GetLastUndo() const {
  assert(CanUndo());
  return *static_cast<TUndoData *>(FUndoData.Get(FUndoData.Count() - 1));
}

TUndoData TUndoList::GetLastRedo() const {
  assert(CanRedo());
  return *static_cast<TUndoData *>(FRedoData.Get(FRedoData.Count() - 1));
}

void TUndoList::Clear() {
  ClearStack(FUndoData);
  ClearStack(FRedoData);
}
