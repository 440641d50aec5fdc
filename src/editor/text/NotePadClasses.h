#pragma once

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// How a row ends: the last row of the text, a soft wrap (the logical line
// goes on in the next row), or a hard line end (one LF follows in the text).
enum TLineEnd : uint8_t { leNone = 0, leWrap = 1, leLF = 2 };

// The highlighter's scanner state at the end of a row. Rows hold it as a
// key to one shared table of the states met so far: a text of a million rows
// meets few distinct states, and equal states have equal keys.
struct TRowState {
  uint16_t EndToken = 0;
  uint16_t EndElement = 0;
  uint16_t PrevToken = 0;
  // A "<script" ends at or before the row's end with no "</script>" after it.
  bool ScriptOpen = false;
  // The terminator of an open here-document, as a key to a shared table of
  // such texts: 0 for none; equal texts have equal keys.
  uint32_t ParseDataKey = 0;

  bool operator==(const TRowState &) const = default;
  QString ParseDataString() const;
  void SetParseDataString(const QString &text);
  // A row holds its end state's key in this many bits.
  static constexpr int KeyBits = 21;
  // The key of this state in the shared table; 0 is the state of a row
  // nothing was parsed in, and of every state met once the table holds as
  // many as a key can name: rows after such a state are coloured as after
  // the plain one.
  uint32_t Key() const;
  static const TRowState &OfKey(uint32_t key);
};

// One row of the text as it is read and laid out: its start is an offset
// into the text. A row's length is not held, since the rows lie end to end:
// a row ends where the next one starts (before the line feed of a hard line
// end), the last one at the text's end. The scanner state is the key of its
// entry in the shared table of states.
struct TLineData {
  int32_t Start = 0;
  TLineEnd LineEnd : 2 = leNone;
  bool NeedWrap : 1 = false;
  uint32_t StateKey : TRowState::KeyBits = 0;

  const TRowState &State() const { return TRowState::OfKey(StateKey); }
  void SetState(const TRowState &state) { StateKey = state.Key(); }
};

// A row as a list holds it. A large text has a million rows, many of them
// shorter than a record would be, so a record takes 6 bytes: the start is
// held as an offset from a base its list keeps for the record's block.
class TPackedRow {
 public:
  static constexpr int OffsetBits = 24;
  static constexpr int32_t OffsetLimit = int32_t(1) << OffsetBits;
  // Whether a row starting at `start` can be held against `base`.
  static bool Fits(int32_t start, int32_t base) {
    const int64_t offset = int64_t(start) - base;
    return offset >= 0 && offset < OffsetLimit;
  }

  TPackedRow() = default;
  TPackedRow(const TLineData &row, int32_t base) {
    SetBits(uint64_t(uint32_t(row.Start - base)) | uint64_t(row.LineEnd) << LineEndShift |
            uint64_t(row.NeedWrap) << NeedWrapShift | uint64_t(row.StateKey) << StateShift);
  }
  TLineData Row(int32_t base) const {
    TLineData row;
    row.Start = Start(base);
    row.LineEnd = LineEnd();
    row.NeedWrap = NeedWrap();
    row.StateKey = StateKey();
    return row;
  }
  int32_t Start(int32_t base) const { return base + int32_t(Bits() & OffsetMask); }
  TLineEnd LineEnd() const { return TLineEnd((Bits() >> LineEndShift) & 3); }
  bool NeedWrap() const { return (Bits() >> NeedWrapShift) & 1; }
  uint32_t StateKey() const { return uint32_t(Bits() >> StateShift); }

  void SetStart(int32_t start, int32_t base) {
    SetBits((Bits() & ~OffsetMask) | uint32_t(start - base));
  }
  void SetLineEnd(TLineEnd lineEnd) { SetField(LineEndShift, 3, lineEnd); }
  void SetNeedWrap(bool needWrap) { SetField(NeedWrapShift, 1, needWrap); }
  void SetStateKey(uint32_t key) {
    SetField(StateShift, (uint64_t(1) << TRowState::KeyBits) - 1, key);
  }

 private:
  static constexpr uint64_t OffsetMask = (uint64_t(1) << OffsetBits) - 1;
  static constexpr int LineEndShift = OffsetBits;
  static constexpr int NeedWrapShift = LineEndShift + 2;
  static constexpr int StateShift = NeedWrapShift + 1;
  static_assert(StateShift + TRowState::KeyBits == 48, "a row record takes six bytes");

  uint64_t Bits() const {
    return uint64_t(FWords[0]) | uint64_t(FWords[1]) << 16 | uint64_t(FWords[2]) << 32;
  }
  void SetBits(uint64_t bits) {
    FWords[0] = uint16_t(bits);
    FWords[1] = uint16_t(bits >> 16);
    FWords[2] = uint16_t(bits >> 32);
  }
  void SetField(int shift, uint64_t mask, uint64_t value) {
    SetBits((Bits() & ~(mask << shift)) | (value & mask) << shift);
  }
  uint16_t FWords[3]{};
};
static_assert(sizeof(TPackedRow) == 6, "a row record grew");

// Rows laid out apart from a list, in the form a list holds them, so that
// a list takes them over as blocks without a copy. Their starts ascend.
class TRowRun {
 public:
  void push_back(TLineData row) {
    row.Start += FShift;
    if (FBases.empty() || !TPackedRow::Fits(row.Start, FBases.back().Base))
      FBases.push_back({static_cast<int32_t>(FRows.size()), row.Start});
    FRows.emplace_back(row, FBases.back().Base);
  }
  // Rows pushed from now on are held `shift` units further on than they
  // come: rows laid out within a piece of text before it is put in place.
  void SetShift(int32_t shift) { FShift = shift; }
  size_t size() const { return FRows.size(); }
  bool empty() const { return FRows.empty(); }
  size_t capacity() const { return FRows.capacity(); }
  void reserve(size_t count) { FRows.reserve(count); }
  void shrink_to_fit() { FRows.shrink_to_fit(); }
  std::vector<TLineData> Unpacked() const;

 private:
  friend class TLineList;
  // The rows from First on start at Base plus their offsets.
  struct TStretch {
    int32_t First = 0;
    int32_t Base = 0;
  };
  std::vector<TPackedRow> FRows;
  std::vector<TStretch> FBases;
  int32_t FShift = 0;
};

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

// The rows of a text in order, held in blocks, so that rows put in or taken
// out move only the records of their block, and a list of a million rows
// grows without being copied whole. Rows laid out elsewhere come as blocks of
// any length; a block that rows are put into is first cut where they go
// unless it stays within MaxBlockRows. Records are read and written by value,
// through the list: a row's start is held as an offset from its block's base,
// which the list keeps, so that starts shifted over whole blocks move only
// their bases. Every row of block k starts at FBases[k] plus an offset under
// TPackedRow::OffsetLimit; a write that would break this gives the block a
// new base, and cuts it where its starts span more.
//
// A shared copy holds the same blocks: either list copies a block before it
// writes into it while the other still holds it, so that the copy is made
// in a time that grows with the blocks, not the rows, and each list keeps
// reading the rows as they were when it was made. The two may live on
// different threads.
class TLineList {
 public:
  static constexpr int32_t MaxBlockRows = 4096;

  // `size` is the number of rows expected.
  explicit TLineList(int32_t size);
  // The rows of runs laid out elsewhere, in order, each taken over as blocks.
  explicit TLineList(std::vector<TRowRun> &&runs);
  TLineList(const TLineList &) = delete;
  TLineList &operator=(const TLineList &) = delete;

  // A list of the rows from the first row of the block that holds `from` to
  // the end, sharing their blocks with this one; its row 0 is row
  // FirstRowOfBlock(from) here.
  std::unique_ptr<TLineList> ShareFrom(int32_t from) const;
  int32_t FirstRowOfBlock(int32_t index) const { return FFirstRows[BlockOf(index)]; }
  // Whether no other list holds the block of row `index`.
  bool HoldsBlockAlone(int32_t index) const { return FBlocks[BlockOf(index)].Alone(); }

  int32_t Count() const { return FCount; }

  void Add(const TLineData &data);
  void Insert(int32_t index, const TLineData &data) { InsertRange(index, &data, 1); }
  // Inserts count records at index, moving only the records of one block.
  void InsertRange(int32_t index, const TLineData *data, int32_t count);
  // As InsertRange; more rows than a block holds are taken over as blocks
  // of their own, not copied.
  void InsertRun(int32_t index, TRowRun &&rows);
  void RemoveRange(int32_t index, int32_t Len);
  void Clear();

  TLineData Row(int32_t index) const {
    const size_t k = BlockOf(index);
    return Packed(k, index).Row(FBases[k]);
  }
  int32_t Start(int32_t index) const {
    const size_t k = BlockOf(index);
    return Packed(k, index).Start(FBases[k]);
  }
  // Row index and the next row's start, found with one look-up of their
  // block; false for the last row, which has no next.
  bool RowAndNextStart(int32_t index, TLineData &row, int32_t &next) const;
  // Writes copy a block first while a shared copy holds it.
  void Put(int32_t index, const TLineData &data);
  void SetStart(int32_t index, int32_t start);
  void SetLineEnd(int32_t index, TLineEnd lineEnd) { OwnPacked(index).SetLineEnd(lineEnd); }
  void SetNeedWrap(int32_t index, bool needWrap) { OwnPacked(index).SetNeedWrap(needWrap); }
  void SetStateKey(int32_t index, uint32_t key) { OwnPacked(index).SetStateKey(key); }
  // Adds delta to the starts of the rows from..to, both included, a block at
  // a time.
  void ShiftStarts(int32_t from, int32_t to, int32_t delta);

  // The first row from `from` to `to`, both included, that waits to be
  // wrapped again; to + 1 when there is none. Reads a block at a time.
  int32_t NextToWrap(int32_t from, int32_t to) const;

  int32_t BlockCount() const { return static_cast<int32_t>(FBlocks.size()); }

 private:
  using TRows = std::vector<TPackedRow>;
  // A counted reference to a block's rows, which lists share.
  class TBlock {
   public:
    explicit TBlock(TRows &&rows = {}) : FData(new TData{std::move(rows)}) {}
    TBlock(const TBlock &other) noexcept : FData(other.FData) {
      FData->Holders.fetch_add(1, std::memory_order_relaxed);
    }
    TBlock(TBlock &&other) noexcept : FData(std::exchange(other.FData, nullptr)) {}
    TBlock &operator=(TBlock other) noexcept {
      std::swap(FData, other.FData);
      return *this;
    }
    ~TBlock();

    const TRows &Rows() const { return FData->Rows; }
    bool Alone() const { return FData->Holders.load(std::memory_order_acquire) == 1; }
    // The rows to write to: copied first while another list holds them.
    TRows &OwnRows() {
      if (!Alone())
        Unshare();
      return FData->Rows;
    }

   private:
    struct TData {
      TRows Rows;
      std::atomic<uint32_t> Holders{1};
    };
    void Unshare();
    TData *FData;
  };

  TLineList() = default;
  size_t BlockOf(int32_t index) const;
  const TPackedRow &Packed(size_t k, int32_t index) const {
    return FBlocks[k].Rows()[static_cast<size_t>(index - FFirstRows[k])];
  }
  TPackedRow &OwnPacked(int32_t index) {
    const size_t k = BlockOf(index);
    return FBlocks[k].OwnRows()[static_cast<size_t>(index - FFirstRows[k])];
  }
  // Whether every row from data to data + count can be held in block k.
  bool FitsBase(size_t k, const TLineData *data, int32_t count) const;
  void InsertBlocks(size_t at, std::vector<TBlock> &&blocks, std::vector<int32_t> &&bases);
  static void PackInto(const TLineData *data, int32_t count, std::vector<TBlock> &blocks,
                       std::vector<int32_t> &bases);
  void Rebase(size_t k, const std::vector<int32_t> &starts);
  std::vector<int32_t> StartsOf(size_t k) const;
  void SplitBlock(size_t k, int32_t at);
  bool MergeWithNext(size_t k);
  void RenumberFrom(size_t k);

  std::vector<TBlock> FBlocks;
  // FFirstRows[k] is the index of the first row of block k.
  std::vector<int32_t> FFirstRows;
  // The rows of block k start at FBases[k] plus their offsets.
  std::vector<int32_t> FBases;
  int32_t FCount = 0;
  // The block that held the row read last: rows are mostly read in order, so
  // it, or the block after it, mostly holds the next row asked for. Only a
  // guess, checked against the blocks before use. Readers are const, and
  // a relaxed atomic keeps two readers on different threads well defined at
  // the cost of a plain load and store.
  mutable std::atomic<size_t> FLastBlockRead{0};
};
