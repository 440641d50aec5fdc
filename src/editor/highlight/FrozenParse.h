#pragma once

#include "editor/highlight/NotePadMode.h"
#include "editor/text/NotePadClasses.h"
#include "editor/text/StringBuffer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TNotePadString;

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
// the store's pieces; the rows' records are copied.
class TFrozenRows final : public TParseRows {
 public:
  TFrozenRows(const TNotePadString &store, int32_t from);

  int32_t From() const { return FFrom; }
  // Makes the text readable; on the thread that parses, before the parse.
  void Thaw();

  const TStringBuffer &Text() const override { return *FText; }
  int32_t Count() const override { return FFirst + static_cast<int32_t>(FRecords.size()); }
  int32_t Start(int32_t row) const override { return Record(row).Start; }
  int32_t Length(int32_t row) const override;
  uint32_t StateKey(int32_t row) const override { return Record(row).StateKey; }
  void SetStateKey(int32_t row, uint32_t key) override { Record(row).StateKey = key; }

 private:
  const TLineData &Record(int32_t row) const { return FRecords[static_cast<size_t>(row - FFirst)]; }
  TLineData &Record(int32_t row) { return FRecords[static_cast<size_t>(row - FFirst)]; }

  int32_t FFrom = 0;
  int32_t FFirst = 0;  // the first row held: the one before FFrom, when there is one
  int32_t FTextLength = 0;
  std::vector<TLineData> FRecords;
  std::shared_ptr<const TStringBuffer::TFrozen> FFrozen;
  std::unique_ptr<TStringBuffer> FText;
};

// Parses the rows from rows.From() to their end in `mode`, as the editor's
// own parse would, row after row; gives up (with the rows parsed so far)
// once `stop` is set.
TParsedStates ParseFrozenRows(TNotePadMode &mode, TFrozenRows &rows, const std::atomic<bool> &stop);
