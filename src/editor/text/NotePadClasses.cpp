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
constexpr uint32_t StateKeyLimit = 1u << TRowState::KeyBits;
std::atomic<TRowState *> StateChunks[StateKeyLimit / StateChunkSize];

struct TRowStateTable {
  std::mutex Lock;
  std::unordered_map<TRowState, uint32_t, TRowStateHash> Keys;
  uint32_t Count = 0;

  TRowStateTable() { Add(TRowState{}); }
  uint32_t Add(const TRowState &state) {
    if (Count == StateKeyLimit)
      return 0;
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

TLineList::TBlock::~TBlock() {
  if (FData != nullptr && FData->Holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete FData;
}

void TLineList::TBlock::Unshare() {
  *this = TBlock(TRows(FData->Rows));
}

TLineList::TLineList(int32_t size) {
  const size_t blocks = static_cast<size_t>(std::max(size, 0) / MaxBlockRows + 1);
  FBlocks.reserve(blocks);
  FFirstRows.reserve(blocks);
}

// The runs are not copied into blocks of the usual length: the rows would be
// held twice while the copy is made, and the room the runs leave is not
// always handed back to the system.
TLineList::TLineList(std::vector<std::vector<TLineData>> &&runs) {
  FBlocks.reserve(runs.size());
  FFirstRows.reserve(runs.size());
  for (std::vector<TLineData> &run : runs) {
    if (run.empty())
      continue;
    FFirstRows.push_back(FCount);
    FCount += static_cast<int32_t>(run.size());
    FBlocks.emplace_back(std::move(run));
  }
}

std::unique_ptr<TLineList> TLineList::ShareFrom(int32_t from) const {
  const size_t first = BlockOf(from);
  std::unique_ptr<TLineList> shared(new TLineList());
  shared->FBlocks.assign(FBlocks.begin() + static_cast<ptrdiff_t>(first), FBlocks.end());
  shared->FFirstRows.reserve(shared->FBlocks.size());
  for (size_t k = first; k < FFirstRows.size(); ++k)
    shared->FFirstRows.push_back(FFirstRows[k] - FFirstRows[first]);
  shared->FCount = FCount - FFirstRows[first];
  return shared;
}

size_t TLineList::BlockOf(int32_t index) const {
  assert(index >= 0 && index < FCount);
  // Blocks are never empty, so a block ends where the next one starts.
  const auto holds = [&](size_t k) {
    return k < FBlocks.size() && index >= FFirstRows[k] &&
           index < (k + 1 < FFirstRows.size() ? FFirstRows[k + 1] : FCount);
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

std::pair<const TLineData *, const TLineData *> TLineList::GetWithNext(int32_t Index) const {
  const size_t k = BlockOf(Index);
  const TRows &block = FBlocks[k].Rows();
  const auto at = static_cast<size_t>(Index - FFirstRows[k]);
  if (at + 1 < block.size())
    return {&block[at], &block[at + 1]};
  return {&block[at], k + 1 < FBlocks.size() ? FBlocks[k + 1].Rows().data() : nullptr};
}

void TLineList::RenumberFrom(size_t k) {
  for (; k < FBlocks.size(); ++k)
    FFirstRows[k] =
        k == 0 ? 0 : FFirstRows[k - 1] + static_cast<int32_t>(FBlocks[k - 1].Rows().size());
}

// Block k keeps its rows before `at`; the rest become a block after it.
void TLineList::SplitBlock(size_t k, int32_t at) {
  if (static_cast<size_t>(at) >= FBlocks[k].Rows().size())
    return;
  TRows &block = FBlocks[k].OwnRows();
  TBlock tail(TRows(block.begin() + at, block.end()));
  block.erase(block.begin() + at, block.end());
  FBlocks.insert(FBlocks.begin() + static_cast<ptrdiff_t>(k) + 1, std::move(tail));
  FFirstRows.insert(FFirstRows.begin() + static_cast<ptrdiff_t>(k) + 1, FFirstRows[k] + at);
}

void TLineList::MergeWithNext(size_t k) {
  const TRows &next = FBlocks[k + 1].Rows();
  TRows &block = FBlocks[k].OwnRows();
  block.insert(block.end(), next.begin(), next.end());
  FBlocks.erase(FBlocks.begin() + static_cast<ptrdiff_t>(k) + 1);
  FFirstRows.erase(FFirstRows.begin() + static_cast<ptrdiff_t>(k) + 1);
}

void TLineList::Add(const TLineData &data) {
  if (FBlocks.empty() || FBlocks.back().Rows().size() >= MaxBlockRows) {
    FFirstRows.push_back(FCount);
    FBlocks.emplace_back().OwnRows().reserve(MaxBlockRows);
  }
  FBlocks.back().OwnRows().push_back(data);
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
    return FBlocks[block].Rows().size() + static_cast<size_t>(count) <= MaxBlockRows;
  };
  if (!FBlocks.empty() && fits(k)) {
    TRows &block = FBlocks[k].OwnRows();
    block.insert(block.begin() + at, data, data + count);
  } else {
    size_t freshAt = k;
    if (at > 0) {
      SplitBlock(k, at);
      freshAt = k + 1;
      if (fits(k)) {
        TRows &block = FBlocks[k].OwnRows();
        block.insert(block.end(), data, data + count);
        count = 0;
      }
    }
    std::vector<TBlock> fresh;
    for (int32_t from = 0; from < count; from += MaxBlockRows)
      fresh.emplace_back(TRows(data + from, data + std::min(count, from + MaxBlockRows)));
    FBlocks.insert(FBlocks.begin() + static_cast<ptrdiff_t>(freshAt),
                   std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    FFirstRows.insert(FFirstRows.begin() + static_cast<ptrdiff_t>(freshAt), fresh.size(), 0);
  }
  FCount += added;
  RenumberFrom(k);
}

// The rows of a long paste would be written twice, here and where they were
// laid out, and each write of fresh memory costs a page fault.
void TLineList::InsertRun(int32_t index, std::vector<TLineData> &&rows) {
  const auto count = static_cast<int32_t>(rows.size());
  if (FBlocks.empty() || count <= MaxBlockRows) {
    InsertRange(index, rows.data(), count);
    return;
  }
  size_t k = index == FCount ? FBlocks.size() : BlockOf(index);
  if (index < FCount && index > FFirstRows[k]) {
    SplitBlock(k, index - FFirstRows[k]);
    ++k;
  }
  FBlocks.insert(FBlocks.begin() + static_cast<ptrdiff_t>(k), TBlock(std::move(rows)));
  FFirstRows.insert(FFirstRows.begin() + static_cast<ptrdiff_t>(k), 0);
  FCount += count;
  RenumberFrom(k);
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
    const auto size = static_cast<int32_t>(FBlocks[k].Rows().size());
    const int32_t take = std::min(left, size - at);
    // A whole block goes without being copied first, should a shared copy
    // hold it.
    if (take == size) {
      FBlocks[k] = TBlock();
    } else {
      TRows &block = FBlocks[k].OwnRows();
      block.erase(block.begin() + at, block.begin() + at + take);
    }
    left -= take;
  }
  size_t kept = first;
  for (size_t j = first; j < k; ++j)
    if (!FBlocks[j].Rows().empty())
      std::swap(FBlocks[kept++], FBlocks[j]);
  FBlocks.erase(FBlocks.begin() + static_cast<ptrdiff_t>(kept),
                FBlocks.begin() + static_cast<ptrdiff_t>(k));
  FFirstRows.erase(FFirstRows.begin() + static_cast<ptrdiff_t>(kept),
                   FFirstRows.begin() + static_cast<ptrdiff_t>(k));
  FCount -= Len;
  const size_t joined = first > 0 ? first - 1 : 0;
  for (size_t j = std::min(joined + 1, FBlocks.size()); j-- > joined;)
    if (j + 1 < FBlocks.size() &&
        FBlocks[j].Rows().size() + FBlocks[j + 1].Rows().size() <= MaxBlockRows)
      MergeWithNext(j);
  RenumberFrom(joined);
}

void TLineList::ShiftStarts(int32_t from, int32_t to, int32_t delta) {
  if (from > to)
    return;
  for (size_t k = BlockOf(from); from <= to; ++k) {
    TRows &block = FBlocks[k].OwnRows();
    const int32_t end = std::min(static_cast<int32_t>(block.size()), to - FFirstRows[k] + 1);
    for (int32_t j = from - FFirstRows[k]; j < end; ++j) block[static_cast<size_t>(j)].Start += delta;
    from = FFirstRows[k] + end;
  }
}

int32_t TLineList::NextToWrap(int32_t from, int32_t to) const {
  to = std::min(to, FCount - 1);
  if (from > to)
    return to + 1;
  for (size_t k = BlockOf(from); k < FBlocks.size() && FFirstRows[k] <= to; ++k) {
    const TRows &block = FBlocks[k].Rows();
    const int32_t end = std::min(static_cast<int32_t>(block.size()), to - FFirstRows[k] + 1);
    for (int32_t j = std::max(from - FFirstRows[k], 0); j < end; ++j)
      if (block[static_cast<size_t>(j)].NeedWrap)
        return FFirstRows[k] + j;
  }
  return to + 1;
}

void TLineList::Clear() {
  FBlocks.clear();
  FFirstRows.clear();
  FCount = 0;
}
