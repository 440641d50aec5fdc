#include "editor/text/NotePadClasses.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

static_assert(sizeof(TLineData) <= 8, "a row record grew");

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

struct TRowStateHash {
  size_t operator()(const TRowState &state) const {
    const uint64_t tokens = uint64_t(state.EndToken) | uint64_t(state.EndElement) << 16 |
                            uint64_t(state.PrevToken) << 32 | uint64_t(state.ScriptOpen) << 48;
    // The product carries every field into its high bits.
    return (tokens ^ uint64_t(state.ParseDataKey) << 49 ^ uint64_t(state.ParseDataKey) >> 15) *
           0x9E3779B97F4A7C15ull;
  }
};

// The row states met so far, each once; a key is its index. States are
// added under the lock; a state is read without it, from chunks that never
// move or change once made, since rows are read on the painting thread for
// every row shown.
constexpr uint32_t StateChunkBits = 12;
constexpr uint32_t StateChunkSize = 1u << StateChunkBits;
constexpr uint32_t StateKeyLimit = 1u << 29;
std::atomic<TRowState *> StateChunks[StateKeyLimit / StateChunkSize];

struct TRowStateTable {
  std::mutex Lock;
  std::unordered_map<TRowState, uint32_t, TRowStateHash> Keys;
  uint32_t Count = 0;

  TRowStateTable() { Add(TRowState{}); }
  uint32_t Add(const TRowState &state) {
    assert(Count < StateKeyLimit);
    TRowState *chunk = StateChunks[Count >> StateChunkBits].load(std::memory_order_relaxed);
    if (chunk == nullptr) {
      // Never freed: rows anywhere may hold keys into it until the end.
      chunk = new TRowState[StateChunkSize];
      StateChunks[Count >> StateChunkBits].store(chunk, std::memory_order_release);
    }
    chunk[Count & (StateChunkSize - 1)] = state;
    Keys.emplace(state, Count);
    return Count++;
  }
};

TRowStateTable &RowStateTable() {
  static TRowStateTable table;
  return table;
}

}  // namespace

QString TRowState::ParseDataString() const {
  if (ParseDataKey == 0)
    return {};
  TParseDataTable &table = ParseDataTable();
  const std::lock_guard lock(table.Lock);
  return table.Texts[ParseDataKey - 1];
}

void TRowState::SetParseDataString(const QString &text) {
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

uint32_t TRowState::Key() const {
  if (*this == TRowState{})
    return 0;
  // A text's rows end in few states, over and over: those met last on this
  // thread are known without the lock.
  thread_local std::array<std::pair<TRowState, uint32_t>, 64> recent{};
  std::pair<TRowState, uint32_t> &slot = recent[TRowStateHash()(*this) >> 58];
  if (slot.second != 0 && slot.first == *this)
    return slot.second;
  TRowStateTable &table = RowStateTable();
  const std::lock_guard lock(table.Lock);
  const auto found = table.Keys.find(*this);
  slot = {*this, found != table.Keys.end() ? found->second : table.Add(*this)};
  return slot.second;
}

const TRowState &TRowState::OfKey(uint32_t key) {
  if (key == 0) {
    static const TRowState none;
    return none;
  }
  return StateChunks[key >> StateChunkBits].load(std::memory_order_acquire)[key & (StateChunkSize - 1)];
}

TRowBlock::TRowBlock(const TLineData *rows, size_t count) {
  Pack(rows, count);
}

void TRowBlock::Pack(const TLineData *rows, size_t count) {
  FNarrow.clear();
  FWideOffsets.clear();
  FMarks.clear();
  FStates.clear();
  FKeys.clear();
  FBase = 0;
  FWide = false;
  if (count == 0) {
    FNarrow.shrink_to_fit();
    FWideOffsets.shrink_to_fit();
    FMarks.shrink_to_fit();
    FStates.shrink_to_fit();
    FKeys.shrink_to_fit();
    return;
  }
  const auto [lowest, highest] = std::minmax_element(
      rows, rows + count, [](const TLineData &a, const TLineData &b) { return a.Start < b.Start; });
  FBase = lowest->Start;
  FWide = int64_t(highest->Start) - FBase > UINT16_MAX;
  // Fresh vectors of the exact size: a repacked block hands back the room
  // its old form had grown to.
  std::vector<uint16_t> narrow;
  std::vector<uint32_t> wide;
  if (FWide)
    wide.resize(count);
  else
    narrow.resize(count);
  FNarrow.swap(narrow);
  FWideOffsets.swap(wide);
  std::vector<uint8_t> marks(count);
  FMarks.swap(marks);
  for (size_t i = 0; i < count; ++i) Put(i, rows[i]);
  FStates.shrink_to_fit();
}

bool TRowBlock::Fits(int64_t offset) const {
  return offset >= 0 && offset <= (FWide ? int64_t(UINT32_MAX) : int64_t(UINT16_MAX));
}

void TRowBlock::SetOffset(size_t at, uint32_t offset) {
  if (FWide)
    FWideOffsets[at] = offset;
  else
    FNarrow[at] = static_cast<uint16_t>(offset);
}

// The index the row's mark names its state by. A block that meets more
// states than a mark can name turns to holding every row's key.
uint8_t TRowBlock::StateIndex(size_t at, uint32_t key) {
  if (FKeys.empty()) {
    const auto found = std::find(FStates.begin(), FStates.end(), key);
    if (found != FStates.end())
      return static_cast<uint8_t>(found - FStates.begin());
    if (FStates.size() < StatesNamed) {
      FStates.push_back(key);
      return static_cast<uint8_t>(FStates.size() - 1);
    }
    std::vector<uint32_t> keys(FMarks.size());
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = FStates[FMarks[i] >> StateShift];
    FKeys.swap(keys);
    FStates.clear();
    FStates.shrink_to_fit();
  }
  FKeys[at] = key;
  return 0;
}

uint32_t TRowBlock::KeyAt(size_t at) const {
  return FKeys.empty() ? FStates[FMarks[at] >> StateShift] : FKeys[at];
}

TLineData TRowBlock::Get(size_t at) const {
  TLineData row;
  row.Start = static_cast<int32_t>(int64_t(FBase) + OffsetAt(at));
  const uint8_t mark = FMarks[at];
  row.LineEnd = static_cast<TLineEnd>(mark & EndBits);
  row.NeedWrap = (mark & WrapBit) != 0;
  row.StateKey = KeyAt(at);
  return row;
}

void TRowBlock::Put(size_t at, const TLineData &row) {
  const int64_t offset = int64_t(row.Start) - FBase;
  if (!Fits(offset)) {
    std::vector<TLineData> rows = Unpack();
    rows[at] = row;
    Pack(rows.data(), rows.size());
    return;
  }
  SetOffset(at, static_cast<uint32_t>(offset));
  const uint8_t state = StateIndex(at, row.StateKey);
  FMarks[at] =
      static_cast<uint8_t>(row.LineEnd | (row.NeedWrap ? WrapBit : 0) | (state << StateShift));
}

void TRowBlock::Append(const TLineData &row) {
  if (FMarks.empty())
    FBase = row.Start;
  if (!Fits(int64_t(row.Start) - FBase)) {
    std::vector<TLineData> rows = Unpack();
    rows.push_back(row);
    Pack(rows.data(), rows.size());
    return;
  }
  if (FWide)
    FWideOffsets.push_back(0);
  else
    FNarrow.push_back(0);
  FMarks.push_back(0);
  if (!FKeys.empty())
    FKeys.push_back(0);
  Put(FMarks.size() - 1, row);
}

void TRowBlock::Shift(size_t begin, size_t end, int32_t delta) {
  if (begin == 0 && end == size()) {
    FBase += delta;
    return;
  }
  bool fits = true;
  for (size_t j = begin; fits && j < end; ++j) fits = Fits(int64_t(OffsetAt(j)) + delta);
  if (fits) {
    for (size_t j = begin; j < end; ++j)
      SetOffset(j, static_cast<uint32_t>(int64_t(OffsetAt(j)) + delta));
    return;
  }
  std::vector<TLineData> rows = Unpack();
  for (size_t j = begin; j < end; ++j) rows[j].Start += delta;
  Pack(rows.data(), rows.size());
}

std::vector<TLineData> TRowBlock::Unpack() const {
  std::vector<TLineData> rows(size());
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = Get(i);
  return rows;
}

size_t TRowBlock::HeldBytes() const {
  return FNarrow.capacity() * sizeof(uint16_t) + FWideOffsets.capacity() * sizeof(uint32_t) +
         FMarks.capacity() + (FStates.capacity() + FKeys.capacity()) * sizeof(uint32_t);
}

TLineList::TLineList(int32_t size) {
  const size_t blocks = static_cast<size_t>(std::max(size, 0) / MaxBlockRows + 1);
  FBlocks.reserve(blocks);
  FFirstRows.reserve(blocks);
}

// Each run is freed as soon as it is packed, so that the rows are held twice
// only a run at a time.
TLineList::TLineList(std::vector<std::vector<TLineData>> &&runs) {
  for (std::vector<TLineData> &run : runs) {
    const size_t first = FBlocks.size();
    PackInto(run.data(), run.size(), FBlocks);
    for (size_t k = first; k < FBlocks.size(); ++k) {
      FFirstRows.push_back(FCount);
      FCount += static_cast<int32_t>(FBlocks[k].size());
    }
    std::vector<TLineData>().swap(run);
  }
  FBlocks.shrink_to_fit();
  FFirstRows.shrink_to_fit();
}

void TLineList::PackInto(const TLineData *rows, size_t count, std::vector<TBlock> &blocks) {
  for (size_t from = 0; from < count;) {
    int32_t lowest = rows[from].Start;
    int32_t highest = lowest;
    size_t to = from + 1;
    for (; to < count && to - from < size_t(MaxBlockRows); ++to) {
      const int32_t start = rows[to].Start;
      if (int64_t(std::max(highest, start)) - std::min(lowest, start) > UINT16_MAX)
        break;
      lowest = std::min(lowest, start);
      highest = std::max(highest, start);
    }
    blocks.emplace_back(rows + from, to - from);
    from = to;
  }
}

size_t TLineList::BlockOf(int32_t index) const {
  assert(index >= 0 && index < FCount);
  const auto holds = [&](size_t k) {
    return k < FBlocks.size() && index >= FFirstRows[k] &&
           index - FFirstRows[k] < static_cast<int32_t>(FBlocks[k].size());
  };
  const size_t last = FLastBlockRead.load(std::memory_order_relaxed);
  if (holds(last))
    return last;
  size_t found = last + 1;
  if (!holds(found))
    found = static_cast<size_t>(std::upper_bound(FFirstRows.begin(), FFirstRows.end(), index) -
                                FFirstRows.begin()) -
            1;
  FLastBlockRead.store(found, std::memory_order_relaxed);
  return found;
}

std::pair<TLineData, std::optional<TLineData>> TLineList::GetWithNext(int32_t Index) const {
  const size_t k = BlockOf(Index);
  const TBlock &block = FBlocks[k];
  const auto at = static_cast<size_t>(Index - FFirstRows[k]);
  if (at + 1 < block.size())
    return {block.Get(at), block.Get(at + 1)};
  if (k + 1 < FBlocks.size())
    return {block.Get(at), FBlocks[k + 1].Get(0)};
  return {block.Get(at), std::nullopt};
}

void TLineList::RenumberFrom(size_t k) {
  for (; k < FBlocks.size(); ++k)
    FFirstRows[k] = k == 0 ? 0 : FFirstRows[k - 1] + static_cast<int32_t>(FBlocks[k - 1].size());
}

// Block k keeps its rows before `at`; the rest become a block after it.
void TLineList::SplitBlock(size_t k, int32_t at) {
  if (static_cast<size_t>(at) >= FBlocks[k].size())
    return;
  const std::vector<TLineData> rows = FBlocks[k].Unpack();
  FBlocks[k] = TBlock(rows.data(), static_cast<size_t>(at));
  FBlocks.insert(FBlocks.begin() + static_cast<ptrdiff_t>(k) + 1,
                 TBlock(rows.data() + at, rows.size() - static_cast<size_t>(at)));
  FFirstRows.insert(FFirstRows.begin() + static_cast<ptrdiff_t>(k) + 1, FFirstRows[k] + at);
}

void TLineList::MergeWithNext(size_t k) {
  std::vector<TLineData> rows = FBlocks[k].Unpack();
  const std::vector<TLineData> next = FBlocks[k + 1].Unpack();
  rows.insert(rows.end(), next.begin(), next.end());
  FBlocks[k] = TBlock(rows.data(), rows.size());
  FBlocks.erase(FBlocks.begin() + static_cast<ptrdiff_t>(k) + 1);
  FFirstRows.erase(FFirstRows.begin() + static_cast<ptrdiff_t>(k) + 1);
}

// A block filled a row at a time is repacked once full, handing back the
// room its vectors grew to.
void TLineList::Add(const TLineData &data) {
  if (FBlocks.empty() || FBlocks.back().size() >= MaxBlockRows) {
    if (!FBlocks.empty()) {
      const std::vector<TLineData> rows = FBlocks.back().Unpack();
      FBlocks.back() = TBlock(rows.data(), rows.size());
    }
    FFirstRows.push_back(FCount);
    FBlocks.emplace_back();
  }
  FBlocks.back().Append(data);
  ++FCount;
}

// What does not fit into the block at index goes into blocks of its own
// between the block's two halves.
void TLineList::InsertRange(int32_t index, const TLineData *data, int32_t count) {
  if (count <= 0)
    return;
  const int32_t added = count;
  // At the end the rows go into the last block.
  const size_t k = FBlocks.empty() ? 0 : index == FCount ? FBlocks.size() - 1 : BlockOf(index);
  const int32_t at = FBlocks.empty() ? 0 : index - FFirstRows[k];
  const auto fits = [&](size_t block) {
    return FBlocks[block].size() + static_cast<size_t>(count) <= MaxBlockRows;
  };
  const auto insertInto = [&](size_t block, int32_t where) {
    std::vector<TLineData> rows = FBlocks[block].Unpack();
    rows.insert(rows.begin() + where, data, data + count);
    FBlocks[block] = TBlock(rows.data(), rows.size());
  };
  if (!FBlocks.empty() && fits(k)) {
    insertInto(k, at);
  } else {
    size_t freshAt = k;
    if (at > 0) {
      SplitBlock(k, at);
      freshAt = k + 1;
      if (fits(k)) {
        insertInto(k, at);
        count = 0;
      }
    }
    std::vector<TBlock> fresh;
    PackInto(data, static_cast<size_t>(count), fresh);
    FBlocks.insert(FBlocks.begin() + static_cast<ptrdiff_t>(freshAt),
                   std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    FFirstRows.insert(FFirstRows.begin() + static_cast<ptrdiff_t>(freshAt), fresh.size(), 0);
  }
  FCount += added;
  RenumberFrom(k);
}

void TLineList::InsertRun(int32_t index, std::vector<TLineData> &&rows) {
  InsertRange(index, rows.data(), static_cast<int32_t>(rows.size()));
  std::vector<TLineData>().swap(rows);
}

// Blocks left empty go; a block left small is joined to its neighbour where
// the two fit in one, so that a list many rows were taken out of does not
// keep many small blocks.
void TLineList::RemoveRange(int32_t index, int32_t Len) {
  if (Len <= 0)
    return;
  const size_t first = BlockOf(index);
  size_t k = first;
  int32_t at = index - FFirstRows[k];
  for (int32_t left = Len; left > 0; ++k, at = 0) {
    TBlock &block = FBlocks[k];
    const int32_t take = std::min(left, static_cast<int32_t>(block.size()) - at);
    if (take == static_cast<int32_t>(block.size())) {
      block = TBlock();
    } else {
      std::vector<TLineData> rows = block.Unpack();
      rows.erase(rows.begin() + at, rows.begin() + at + take);
      block = TBlock(rows.data(), rows.size());
    }
    left -= take;
  }
  size_t kept = first;
  for (size_t j = first; j < k; ++j)
    if (!FBlocks[j].empty())
      std::swap(FBlocks[kept++], FBlocks[j]);
  FBlocks.erase(FBlocks.begin() + static_cast<ptrdiff_t>(kept),
                FBlocks.begin() + static_cast<ptrdiff_t>(k));
  FFirstRows.erase(FFirstRows.begin() + static_cast<ptrdiff_t>(kept),
                   FFirstRows.begin() + static_cast<ptrdiff_t>(k));
  FCount -= Len;
  const size_t joined = first > 0 ? first - 1 : 0;
  for (size_t j = std::min(joined + 1, FBlocks.size()); j-- > joined;)
    if (j + 1 < FBlocks.size() && FBlocks[j].size() + FBlocks[j + 1].size() <= MaxBlockRows)
      MergeWithNext(j);
  RenumberFrom(joined);
}

void TLineList::ShiftStarts(int32_t from, int32_t to, int32_t delta) {
  if (from > to)
    return;
  for (size_t k = BlockOf(from); from <= to; ++k) {
    const int32_t end = std::min(static_cast<int32_t>(FBlocks[k].size()), to - FFirstRows[k] + 1);
    FBlocks[k].Shift(static_cast<size_t>(from - FFirstRows[k]), static_cast<size_t>(end), delta);
    from = FFirstRows[k] + end;
  }
}

int32_t TLineList::NextToWrap(int32_t from, int32_t to) const {
  to = std::min(to, FCount - 1);
  if (from > to)
    return to + 1;
  for (size_t k = BlockOf(from); k < FBlocks.size() && FFirstRows[k] <= to; ++k) {
    const TBlock &block = FBlocks[k];
    const int32_t end = std::min(static_cast<int32_t>(block.size()), to - FFirstRows[k] + 1);
    for (int32_t j = std::max(from - FFirstRows[k], 0); j < end; ++j)
      if (block.NeedWrap(static_cast<size_t>(j)))
        return FFirstRows[k] + j;
  }
  return to + 1;
}

size_t TLineList::HeldBytes() const {
  size_t bytes = FBlocks.capacity() * sizeof(TBlock) + FFirstRows.capacity() * sizeof(int32_t);
  for (const TBlock &block : FBlocks) bytes += block.HeldBytes();
  return bytes;
}

void TLineList::Clear() {
  FBlocks.clear();
  FFirstRows.clear();
  FCount = 0;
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

void TUndoList::Add(TUndoData &&data) {
  FUndoData.Add(std::make_unique<TUndoData>(std::move(data)).release());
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
