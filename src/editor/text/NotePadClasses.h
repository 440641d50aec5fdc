#pragma once

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// A row's start as the packed row record holds it, at any byte: read and
// written as an int32_t by value, so that nothing binds a reference to an
// int32_t that is not aligned as one.
class TPackedStart {
 public:
  TPackedStart(int32_t value = 0) { Set(value); }
  operator int32_t() const {
    int32_t value;
    std::memcpy(&value, FBytes, sizeof value);
    return value;
  }
  TPackedStart &operator=(int32_t value) {
    Set(value);
    return *this;
  }
  TPackedStart &operator+=(int32_t delta) { return *this = int32_t(*this) + delta; }
  TPackedStart &operator-=(int32_t delta) { return *this = int32_t(*this) - delta; }

 private:
  void Set(int32_t value) { std::memcpy(FBytes, &value, sizeof value); }
  unsigned char FBytes[sizeof(int32_t)];
};

// One row of the text. A large text has a million rows, many of them
// shorter than a record would be, so a record takes 7 bytes: the scanner
// state is the key of its entry in the shared table of states, and the row's
// length is not held, since the rows lie end to end: a row ends where the
// next one starts (before the line feed of a hard line end), the last one at
// the text's end. Records are packed byte-aligned; the start is read and
// written by value (TPackedStart).
#pragma pack(push, 1)
struct TLineData {
  TPackedStart Start;
  TLineEnd LineEnd : 2 = leNone;
  bool NeedWrap : 1 = false;
  uint32_t StateKey : TRowState::KeyBits = 0;

  const TRowState &State() const { return TRowState::OfKey(StateKey); }
  void SetState(const TRowState &state) { StateKey = state.Key(); }
};
#pragma pack(pop)
static_assert(sizeof(TLineData) == 7, "a row record grew");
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

// The rows of a text in order, held in blocks, so that rows put in or taken
// out move only the records of their block, and a list of a million rows
// grows without being copied whole. Rows laid out elsewhere come as blocks of
// any length; a block that rows are put into is first cut where they go
// unless it stays within MaxBlockRows. A record is held once, with no
// pointer to it: a pointer handed out stays valid only until the next row is
// put in or taken out, or, while a shared copy (ShareFrom) holds its block,
// until the first write through the non-const Get into that block.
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
  // The rows of runs laid out elsewhere, in order, each taken over as a block.
  explicit TLineList(std::vector<std::vector<TLineData>> &&runs);
  TLineList(const TLineList &) = delete;
  TLineList &operator=(const TLineList &) = delete;

  // A list of the rows from the first row of the block that holds `from` to
  // the end, sharing their blocks with this one; its row 0 is row
  // FirstRowOfBlock(from) here.
  std::unique_ptr<TLineList> ShareFrom(int32_t from) const;
  int32_t FirstRowOfBlock(int32_t index) const { return FFirstRows[BlockOf(index)]; }

  int32_t Count() const { return FCount; }

  void Add(const TLineData &data);
  void Insert(int32_t index, const TLineData &data) { InsertRange(index, &data, 1); }
  // Inserts count records at index, moving only the records of one block.
  void InsertRange(int32_t index, const TLineData *data, int32_t count);
  // As InsertRange; more rows than a block holds are taken over as a block
  // of their own, not copied.
  void InsertRun(int32_t index, std::vector<TLineData> &&rows);
  void RemoveRange(int32_t index, int32_t Len);
  void Clear();

  // A record to write to: its block is first copied if a shared copy holds it.
  PLineData Get(int32_t Index) {
    const size_t k = BlockOf(Index);
    return &FBlocks[k].OwnRows()[static_cast<size_t>(Index - FFirstRows[k])];
  }
  const TLineData *Get(int32_t Index) const {
    const size_t k = BlockOf(Index);
    return &FBlocks[k].Rows()[static_cast<size_t>(Index - FFirstRows[k])];
  }
  // Row Index's record and the record after it, null for the last row, found
  // with one look-up of their block.
  std::pair<const TLineData *, const TLineData *> GetWithNext(int32_t Index) const;
  void Put(int32_t Index, const TLineData &data) { *Get(Index) = data; }
  PLineData Lines(int32_t Index) { return Get(Index); }
  // Adds delta to the starts of the rows from..to, both included, a block at
  // a time.
  void ShiftStarts(int32_t from, int32_t to, int32_t delta);

  // The first row from `from` to `to`, both included, that waits to be
  // wrapped again; to + 1 when there is none. Reads a block at a time.
  int32_t NextToWrap(int32_t from, int32_t to) const;

  int32_t BlockCount() const { return static_cast<int32_t>(FBlocks.size()); }

 private:
  using TRows = std::vector<TLineData>;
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
    // The rows to write to: copied first while another list holds them.
    TRows &OwnRows() {
      if (FData->Holders.load(std::memory_order_acquire) != 1)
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
  void SplitBlock(size_t k, int32_t at);
  void MergeWithNext(size_t k);
  void RenumberFrom(size_t k);

  std::vector<TBlock> FBlocks;
  // FFirstRows[k] is the index of the first row of block k.
  std::vector<int32_t> FFirstRows;
  int32_t FCount = 0;
  // The block that held the row read last: rows are mostly read in order, so
  // it, or the block after it, mostly holds the next row asked for. Only a
  // guess, checked against the blocks before use. Readers are const, and
  // a relaxed atomic keeps two readers on different threads well defined at
  // the cost of a plain load and store.
  mutable std::atomic<size_t> FLastBlockRead{0};
};
