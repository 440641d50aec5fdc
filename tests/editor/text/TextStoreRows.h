#pragma once

#include "editor/text/NotePadString.h"

#include <string>

// The rows of a store as "start+length", followed by "/" for a soft wrap and
// "|" for a line feed: "0+20/ 20+5| 26+4".
inline std::string Rows(TNotePadString &store) {
  std::string result;
  for (int i = 0; i < store.Count(); ++i) {
    const TLineData &row = store.RowAt(i);
    if (i > 0)
      result += ' ';
    result += std::to_string(row.Start) + "+" + std::to_string(store.RowLength(i));
    result += row.LineEnd == leWrap ? "/" : row.LineEnd == leLF ? "|" : "";
  }
  return result;
}
