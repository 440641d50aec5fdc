#pragma once

#include "editor/text/NotePadString.h"

#include <algorithm>
#include <cstdint>
#include <utility>

// Where the caret and the anchor may stand: never between the two halves of
// a surrogate pair, where a typed character or a cut would split one
// character into two broken ones. (The store holds LF alone, so no position
// can fall between a CR and its LF.) A position inside a pair goes to the
// pair's end when `forward`, else to its start; every other one stays.
inline int32_t CaretBoundary(const TNotePadString &text, int32_t position, bool forward) {
  return text.CharacterBoundary(position, forward);
}

// The same for a column of a row. A row never breaks inside a pair, so the
// moved column stays in its row.
inline TNativePoint CaretBoundary(TNotePadString &text, TNativePoint point, bool forward) {
  const int32_t row = std::clamp(point.Y, 0, text.Count() - 1);
  const int32_t column = std::clamp(point.X, 0, text.RowLength(row));
  const int32_t position = text.RowAt(row).Start + column;
  return NativePoint(column + CaretBoundary(text, position, forward) - position, row);
}

// The ends of a selection from anchor to caret: an end inside a pair takes
// the whole character into the selection; an empty one stays empty, at the
// character's start.
inline std::pair<int32_t, int32_t> SelectionBoundaries(const TNotePadString &text, int32_t anchor,
                                                       int32_t caret) {
  return {CaretBoundary(text, anchor, anchor > caret), CaretBoundary(text, caret, caret > anchor)};
}
