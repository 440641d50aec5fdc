#pragma once

#include "editor/highlight/NotePadMode.h"
#include "editor/text/NotePadClasses.h"
#include "editor/text/NotePadString.h"
#include "editor/text/StringBuffer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The end states that rows From … End - 1 came out in, as runs of rows that
// end alike: run k holds the rows from its Row up to the next run's Row (the
// last run up to End).
struct TParsedStates {
  struct TRun {
    int32_t Row = 0;
    uint32_t Key = 0;
  };
  int32_t From = 0;
  int32_t End = 0;
  std::vector<TRun> Runs;
  // The run that holds row `row`; From <= row < End.
  std::vector<TRun>::const_iterator RunOf(int32_t row) const;
};

// The rows of a store from one row to its end, with the state the row
// before them ends in, taken as they are now: parsed on another thread while
// the store goes on being edited. The text is a frozen copy, which shares
// the store's pieces, and the rows a list that shares the store's blocks of
// records: the parse's states copy a block on the parsing thread as they are
// written into it.
class TFrozenRows final : public TParseRows {
 public:
  TFrozenRows(const TNotePadString &store, int32_t from);

  int32_t From() const { return FFrom; }
  // Makes the text readable; on the thread that parses, before the parse.
  void Thaw();

  const TStringBuffer &Text() const override { return *FText; }
  int32_t Count() const override { return FRows.First + Rows().Count(); }
  int32_t Start(int32_t row) const override;
  int32_t Length(int32_t row) const override;
  uint32_t StateKey(int32_t row) const override { return Record(row).StateKey; }
  void SetStateKey(int32_t row, uint32_t key) override {
    FRows.Rows->SetStateKey(row - FRows.First, key);
  }

 private:
  // Reading never copies a shared block.
  const TLineList &Rows() const { return *FRows.Rows; }
  TLineData Record(int32_t row) const { return Rows().Row(row - FRows.First); }

  int32_t FFrom = 0;
  int32_t FTextLength = 0;
  // Held from the row before FFrom, when there is one.
  TNotePadString::TSharedRows FRows;
  std::shared_ptr<const TStringBuffer::TFrozen> FFrozen;
  std::unique_ptr<TStringBuffer> FText;
};

// Parses the rows from rows.From() to their end in `mode`, as the editor's
// own parse would, row after row; gives up (with the rows parsed so far)
// once `stop` is set.
TParsedStates ParseFrozenRows(TNotePadMode &mode, TFrozenRows &rows, const std::atomic<bool> &stop);
