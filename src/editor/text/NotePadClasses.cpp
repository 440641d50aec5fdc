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

std::vector<TLineData> TRowRun::Unpacked() const {
  std::vector<TLineData> rows;
  rows.reserve(FRows.size());
  for (size_t s = 0; s < FBases.size(); ++s) {
    const size_t end = s + 1 < FBases.size() ? size_t(FBases[s + 1].First) : FRows.size();
    for (size_t j = size_t(FBases[s].First); j < end; ++j)
      rows.push_back(FRows[j].Row(FBases[s].Base));
  }
  return rows;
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
  FBases.reserve(blocks);
}

// The runs are not copied into blocks of the usual length: the rows would be
// held twice while the copy is made, and the room the runs leave is not
// always handed back to the system. Only a run whose starts span more than
// one base reaches is cut, where its next base begins.
TLineList::TLineList(std::vector<TRowRun> &&runs) {
  FBlocks.reserve(runs.size());
  FFirstRows.reserve(runs.size());
  FBases.reserve(runs.size());
  for (TRowRun &run : runs) {
    if (run.empty())
      continue;
    const size_t k = FBlocks.size();
    FFirstRows.push_back(FCount);
    FBases.push_back(run.FBases.front().Base);
    FCount += static_cast<int32_t>(run.size());
    FBlocks.emplace_back(std::move(run.FRows));
    for (size_t s = run.FBases.size(); s-- > 1;) {
      SplitBlock(k, run.FBases[s].First);
      FBases[k + 1] = run.FBases[s].Base;
    }
    // The rows cut off were copied; the room they leave in the run's first
    // block would hold them a second time.
    if (run.FBases.size() > 1)
      FBlocks[k].OwnRows().shrink_to_fit();
  }
}

std::unique_ptr<TLineList> TLineList::ShareFrom(int32_t from) const {
  const size_t first = BlockOf(from);
  std::unique_ptr<TLineList> shared(new TLineList());
  shared->FBlocks.assign(FBlocks.begin() + static_cast<ptrdiff_t>(first), FBlocks.end());
  shared->FBases.assign(FBases.begin() + static_cast<ptrdiff_t>(first), FBases.end());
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

bool TLineList::RowAndNextStart(int32_t index, TLineData &row, int32_t &next) const {
  const size_t k = BlockOf(index);
  const TRows &block = FBlocks[k].Rows();
  const auto at = static_cast<size_t>(index - FFirstRows[k]);
  row = block[at].Row(FBases[k]);
  if (at + 1 < block.size()) {
    next = block[at + 1].Start(FBases[k]);
    return true;
  }
  if (k + 1 == FBlocks.size())
    return false;
  next = FBlocks[k + 1].Rows().front().Start(FBases[k + 1]);
  return true;
}

std::vector<int32_t> TLineList::StartsOf(size_t k) const {
  std::vector<int32_t> starts;
  starts.reserve(FBlocks[k].Rows().size());
  for (const TPackedRow &row : FBlocks[k].Rows()) starts.push_back(row.Start(FBases[k]));
  return starts;
}

// Block k's rows take `starts` anew: the block's base becomes its first
// row's start, and the block is cut before each row that the base it would
// share cannot reach, which then starts a block of its own with its own base.
void TLineList::Rebase(size_t k, const std::vector<int32_t> &starts) {
  TRows &rows = FBlocks[k].OwnRows();
  std::vector<std::pair<int32_t, int32_t>> cuts;
  int32_t base = starts.front();
  FBases[k] = base;
  for (size_t j = 0; j < starts.size(); ++j) {
    if (!TPackedRow::Fits(starts[j], base)) {
      base = starts[j];
      cuts.emplace_back(static_cast<int32_t>(j), base);
    }
    rows[j].SetStart(starts[j], base);
  }
  for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
    SplitBlock(k, cut->first);
    FBases[k + 1] = cut->second;
  }
}

void TLineList::Put(int32_t index, const TLineData &data) {
  SetStart(index, data.Start);
  const size_t k = BlockOf(index);
  FBlocks[k].OwnRows()[static_cast<size_t>(index - FFirstRows[k])] = TPackedRow(data, FBases[k]);
}

void TLineList::SetStart(int32_t index, int32_t start) {
  const size_t k = BlockOf(index);
  const auto at = static_cast<size_t>(index - FFirstRows[k]);
  if (TPackedRow::Fits(start, FBases[k])) {
    FBlocks[k].OwnRows()[at].SetStart(start, FBases[k]);
    return;
  }
  std::vector<int32_t> starts = StartsOf(k);
  starts[at] = start;
  Rebase(k, starts);
}

bool TLineList::FitsBase(size_t k, const TLineData *data, int32_t count) const {
  return std::all_of(data, data + count,
                     [&](const TLineData &row) { return TPackedRow::Fits(row.Start, FBases[k]); });
}

void TLineList::RenumberFrom(size_t k) {
  for (; k < FBlocks.size(); ++k)
    FFirstRows[k] =
        k == 0 ? 0 : FFirstRows[k - 1] + static_cast<int32_t>(FBlocks[k - 1].Rows().size());
}

// Block k keeps its rows before `at`; the rest become a block after it, on
// the same base.
void TLineList::SplitBlock(size_t k, int32_t at) {
  if (static_cast<size_t>(at) >= FBlocks[k].Rows().size())
    return;
  TRows &block = FBlocks[k].OwnRows();
  TBlock tail(TRows(block.begin() + at, block.end()));
  block.erase(block.begin() + at, block.end());
  FBlocks.insert(FBlocks.begin() + static_cast<ptrdiff_t>(k) + 1, std::move(tail));
  FFirstRows.insert(FFirstRows.begin() + static_cast<ptrdiff_t>(k) + 1, FFirstRows[k] + at);
  FBases.insert(FBases.begin() + static_cast<ptrdiff_t>(k) + 1, FBases[k]);
}

// Joins block k + 1 to block k unless block k's base cannot reach its rows.
bool TLineList::MergeWithNext(size_t k) {
  const TRows &next = FBlocks[k + 1].Rows();
  const int32_t base = FBases[k];
  const int32_t nextBase = FBases[k + 1];
  if (!std::all_of(next.begin(), next.end(), [&](const TPackedRow &row) {
        return TPackedRow::Fits(row.Start(nextBase), base);
      }))
    return false;
  TRows &block = FBlocks[k].OwnRows();
  for (const TPackedRow &row : next) block.emplace_back(row.Row(nextBase), base);
  FBlocks.erase(FBlocks.begin() + static_cast<ptrdiff_t>(k) + 1);
  FFirstRows.erase(FFirstRows.begin() + static_cast<ptrdiff_t>(k) + 1);
  FBases.erase(FBases.begin() + static_cast<ptrdiff_t>(k) + 1);
  return true;
}

void TLineList::Add(const TLineData &data) {
  if (FBlocks.empty() || FBlocks.back().Rows().size() >= MaxBlockRows ||
      !TPackedRow::Fits(data.Start, FBases.back())) {
    FFirstRows.push_back(FCount);
    FBases.push_back(data.Start);
    FBlocks.emplace_back().OwnRows().reserve(MaxBlockRows);
  }
  FBlocks.back().OwnRows().emplace_back(data, FBases.back());
  ++FCount;
}

// Rows packed into blocks of at most MaxBlockRows, each on its first row's
// start, cut also where that base cannot reach a row.
void TLineList::PackInto(const TLineData *data, int32_t count, std::vector<TBlock> &blocks,
                         std::vector<int32_t> &bases) {
  TRows rows;
  int32_t base = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (!rows.empty() && (rows.size() >= MaxBlockRows || !TPackedRow::Fits(data[i].Start, base)))
      blocks.emplace_back(std::exchange(rows, TRows()));
    if (rows.empty()) {
      base = data[i].Start;
      bases.push_back(base);
      rows.reserve(static_cast<size_t>(std::min(MaxBlockRows, count - i)));
    }
    rows.emplace_back(data[i], base);
  }
  if (!rows.empty())
    blocks.emplace_back(std::move(rows));
}

void TLineList::InsertBlocks(size_t at, std::vector<TBlock> &&blocks,
                             std::vector<int32_t> &&bases) {
  const auto where = static_cast<ptrdiff_t>(at);
  FFirstRows.insert(FFirstRows.begin() + where, blocks.size(), 0);
  FBases.insert(FBases.begin() + where, bases.begin(), bases.end());
  FBlocks.insert(FBlocks.begin() + where, std::make_move_iterator(blocks.begin()),
                 std::make_move_iterator(blocks.end()));
}

// What does not fit into the block at index goes into blocks of its own
// between the block's two halves.
void TLineList::InsertRange(int32_t index, const TLineData *data, int32_t count) {
  if (count <= 0)
    return;
  // At the end the rows go into the last block.
  const size_t k = FBlocks.empty() ? 0 : index == FCount ? FBlocks.size() - 1 : BlockOf(index);
  const int32_t at = FBlocks.empty() ? 0 : index - FFirstRows[k];
  const auto fits = [&](size_t block) {
    return FBlocks[block].Rows().size() + static_cast<size_t>(count) <= MaxBlockRows &&
           FitsBase(block, data, count);
  };
  const auto pack = [&](TRows &block, size_t to) {
    std::vector<TPackedRow> packed;
    packed.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) packed.emplace_back(data[i], FBases[k]);
    block.insert(block.begin() + static_cast<ptrdiff_t>(to), packed.begin(), packed.end());
  };
  if (!FBlocks.empty() && fits(k)) {
    pack(FBlocks[k].OwnRows(), static_cast<size_t>(at));
  } else {
    size_t freshAt = k;
    bool placed = false;
    if (at > 0) {
      SplitBlock(k, at);
      freshAt = k + 1;
      if (fits(k)) {
        TRows &block = FBlocks[k].OwnRows();
        pack(block, block.size());
        placed = true;
      }
    }
    if (!placed) {
      std::vector<TBlock> fresh;
      std::vector<int32_t> bases;
      PackInto(data, count, fresh, bases);
      InsertBlocks(freshAt, std::move(fresh), std::move(bases));
    }
  }
  FCount += count;
  RenumberFrom(k);
}

// The rows of a long paste would be written twice, here and where they were
// laid out, and each write of fresh memory costs a page fault.
void TLineList::InsertRun(int32_t index, TRowRun &&rows) {
  const auto count = static_cast<int32_t>(rows.size());
  if (FBlocks.empty() || count <= MaxBlockRows) {
    const std::vector<TLineData> unpacked = rows.Unpacked();
    InsertRange(index, unpacked.data(), count);
    return;
  }
  size_t k = index == FCount ? FBlocks.size() : BlockOf(index);
  if (index < FCount && index > FFirstRows[k]) {
    SplitBlock(k, index - FFirstRows[k]);
    ++k;
  }
  std::vector<TRowRun> runs;
  runs.push_back(std::move(rows));
  TLineList taken(std::move(runs));
  InsertBlocks(k, std::move(taken.FBlocks), std::move(taken.FBases));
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
    if (!FBlocks[j].Rows().empty()) {
      std::swap(FBlocks[kept], FBlocks[j]);
      FBases[kept++] = FBases[j];
    }
  const auto erase = [&](auto &blocks) {
    blocks.erase(blocks.begin() + static_cast<ptrdiff_t>(kept),
                 blocks.begin() + static_cast<ptrdiff_t>(k));
  };
  erase(FBlocks);
  erase(FFirstRows);
  erase(FBases);
  FCount -= Len;
  const size_t joined = first > 0 ? first - 1 : 0;
  for (size_t j = std::min(joined + 1, FBlocks.size()); j-- > joined;)
    if (j + 1 < FBlocks.size() &&
        FBlocks[j].Rows().size() + FBlocks[j + 1].Rows().size() <= MaxBlockRows)
      MergeWithNext(j);
  RenumberFrom(joined);
}

// Whole blocks only move their bases: no block is written, none copied while
// shared. A part of a block is written in place while its base still reaches
// the shifted starts, else the block is based anew.
void TLineList::ShiftStarts(int32_t from, int32_t to, int32_t delta) {
  if (from > to || delta == 0)
    return;
  for (size_t k = BlockOf(from);;) {
    const auto size = static_cast<int32_t>(FBlocks[k].Rows().size());
    const int32_t at = from - FFirstRows[k];
    const int32_t end = std::min(size, to - FFirstRows[k] + 1);
    from = FFirstRows[k] + end;
    bool rebased = false;
    if (at == 0 && end == size) {
      FBases[k] += delta;
    } else {
      const int32_t base = FBases[k];
      const TRows &rows = FBlocks[k].Rows();
      if (std::all_of(rows.begin() + at, rows.begin() + end, [&](const TPackedRow &row) {
            return TPackedRow::Fits(row.Start(base) + delta, base);
          })) {
        TRows &own = FBlocks[k].OwnRows();
        for (int32_t j = at; j < end; ++j)
          own[size_t(j)].SetStart(own[size_t(j)].Start(base) + delta, base);
      } else {
        std::vector<int32_t> starts = StartsOf(k);
        for (int32_t j = at; j < end; ++j) starts[size_t(j)] += delta;
        Rebase(k, starts);
        rebased = true;
      }
    }
    if (from > to)
      return;
    k = rebased ? BlockOf(from) : k + 1;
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
      if (block[static_cast<size_t>(j)].NeedWrap())
        return FFirstRows[k] + j;
  }
  return to + 1;
}

void TLineList::Clear() {
  FBlocks.clear();
  FFirstRows.clear();
  FBases.clear();
  FCount = 0;
}
