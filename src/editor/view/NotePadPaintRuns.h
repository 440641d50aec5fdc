#pragma once

#include "editor/view/NotePadOptions.h"

#include <QChar>

#include <cstdint>
#include <functional>
#include <vector>

class TSearchBM;

// One piece of a painted row: a single control character, tab, space or
// ideographic space, or a run of characters that share colour, background
// and style and are drawn with one text call.
struct TPaintRun {
  enum TKind { rkControl, rkTab, rkSpace, rkWideSpace, rkText };
  TKind Kind = rkText;
  int Start = 0;         // first character, as an index into the row
  int Count = 0;         // characters in the run
  int X0 = 0;            // offset of the run's left edge from the text origin (scroll applied)
  int Width = 0;         // pixels
  bool Visible = false;  // inside the drawn range (left edge not scrolled far out)
  std::uint16_t Token = 0;
  TColor Color = clNone;    // the token's colour, clNone: the foreground colour
  TColor BkColor = clNone;  // the token's background, clNone: none
  TFontStyles Style = 0;
};

struct TRowRuns {
  std::vector<TPaintRun> Runs;
  int EndX0 = 0;         // offset just past the last laid-out character
  bool Clipped = false;  // layout stopped at the right edge before the row's end
};

// What the row layout needs to know beyond the text and its tokens.
struct TRowGeometry {
  int FirstVisiblePix = 0;  // horizontal scroll offset
  int FontWidth = 8;        // cell width
  int VisibleWidth = 0;     // visible columns times the cell width
  int TabWidth = 64;        // tab stop distance in pixels
};

using TCharWidthFunction = std::function<int(char16_t)>;

// Pixels a tab advances at row offset `offset` (measured from the row start):
// to the next stop, or the stop after it when less than a cell remains.
int TabAdvance(int offset, int tabWidth, int fontWidth);

// Characters that are always drawn alone: tab, space, ideographic space and
// the character classes whose glyph widths do not add up reliably.
bool IsRunBreakChar(char16_t ch);

bool IsControlChar(char16_t ch);

// Splits one row into the pieces the painter draws, left to right, stopping
// once the layout passes the right edge.
TRowRuns SplitRuns(const QChar *text, int length, const std::uint16_t *tokens,
                   const TNotePadOptions &options, const TRowGeometry &geometry,
                   const TCharWidthFunction &charWidth);

// Marks the occurrences of the search text that touch one row with token
// 60000. `text` is the whole text; the search starts at `searchFrom` (the
// start of the row, or of the row before it when that one is soft-wrapped,
// so that a match across the wrap is found) and matches may overlap.
void MarkSearchHitsInRow(TSearchBM &search, const QChar *text, int textLength, int rowStart,
                         int rowLength, int searchFrom, int patternLength, std::uint16_t *tokens);

// Which tint a row gets: the first " id=", "<meta" or "<link" (letters in
// any case) found scanning from the left, among the enabled ones; a pattern
// counts only when it ends before the row's last character.
enum TRowTint { rtNone, rtId, rtMeta, rtLink };
TRowTint FindRowTint(const QChar *text, int length, bool markId, bool markMeta, bool markLink);
