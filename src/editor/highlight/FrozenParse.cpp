/*
 * Parses the tail of a text from a snapshot and records the end state of each row in run-length
 * form. The caller builds TFrozenRows, and ParseFrozenRows then thaws the text, parses the rows in
 * order and writes each state back into the snapshot's rows.
 */
#include "editor/highlight/FrozenParse.h"

#include <algorithm>

std::vector<TParsedStates::TRun>::const_iterator TParsedStates::RunOf(int32_t row) const {
  // Finds the first run that starts after the row and steps back one: with runs at 0, 5 and 9, row
  // 7 gives the run at 5.
  const auto after = std::upper_bound(Runs.begin(), Runs.end(), row,
                                      [](int32_t r, const TRun &run) { return r < run.Row; });
  return std::prev(after);
}

TFrozenRows::TFrozenRows(const TNotePadString &store, int32_t from)
    : FFrom(from),
      FTextLength(store.TextLength()),
      FRows(store.ShareRows(std::max(from - 1, 0))),
      FFrozen(store.InternalSB().Freeze()) {}

// Runs once per object, because it gives up the frozen copy after building the text from it.
void TFrozenRows::Thaw() {
  FText = std::make_unique<TStringBuffer>(*FFrozen);
  FFrozen.reset();
}

int32_t TFrozenRows::Start(int32_t row) const {
  const int32_t start = Record(row).Start;
  // Rows from ShiftFrom on store a start that still lacks ShiftDelta: with a delta of 3, a stored
  // 100 means 103.
  return row >= FRows.ShiftFrom ? start + FRows.ShiftDelta : start;
}

int32_t TFrozenRows::Length(int32_t row) const {
  const int32_t next = row + 1 < Count() ? Start(row + 1) : FTextLength;
  return next - Start(row) - (Record(row).LineEnd == leLF ? 1 : 0);
}

TParsedStates ParseFrozenRows(TNotePadMode &mode, TFrozenRows &rows, const std::atomic<bool> &stop) {
  // A stop is looked for after this many rows.
  constexpr int32_t RowsBetweenStopChecks = 4096;
  rows.Thaw();
  TParsedStates states;
  states.From = states.End = rows.From();
  const std::unique_ptr<TNotePadParser> parser = mode.NewParser(rows);
  const int32_t count = rows.Count();
  while (states.End < count && !stop.load(std::memory_order_relaxed)) {
    const int32_t end = std::min(count, states.End + RowsBetweenStopChecks);
    for (int32_t row = states.End; row < end; ++row) {
      parser->ParseLine(row);
      const uint32_t key = rows.StateKey(row);
      if (states.Runs.empty() || states.Runs.back().Key != key)
        states.Runs.push_back({row, key});
    }
    // Moves on only after a full batch, so after a stop From … End still matches the runs exactly.
    states.End = end;
  }
  return states;
}
