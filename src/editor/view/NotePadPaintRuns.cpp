/*
 * Cuts one text row into pieces to draw and works out which tokens and tint colour it. Widths
 * accumulate from left to right, so each piece starts where the previous one ended.
 * MarkSearchHitsInRow overwrites entries of the same token array that SplitRuns turns into
 * colours, so hits must be marked before the row is split. FindRowTint reads only the text and
 * depends on neither.
 */
#include "editor/view/NotePadPaintRuns.h"

#include "editor/highlight/CharClass.h"
#include "editor/text/NotePadSearch.h"

int TabAdvance(int offset, int tabWidth, int fontWidth) {
  // Also keeps the remainder below from dividing by zero.
  if (tabWidth <= 0)
    return fontWidth;
  int advance = tabWidth - offset % tabWidth;
  // With stops every 64 pixels and a cell of 8, offset 60 leaves 4, so the tab advances 68 and
  // ends at 128.
  if (advance < fontWidth)
    advance += tabWidth;
  return advance;
}

bool IsControlChar(char16_t ch) {
  // Tab (9) is left out because it has its own layout.
  return (ch <= 8) || (ch >= 10 && ch <= 31) || (ch >= 128 && ch <= 159);
}

bool IsRunBreakChar(char16_t ch) {
  if (ch == 9 || ch == 32 || ch == 0x3000)
    return true;
  switch (CharClass(ch)) {
    case ccDBSymbol:
    case ccAlphabetic:
    case ccControl:
    case ccUnicode:
      return true;
    default:
      return false;
  }
}

namespace {

bool SameLook(const TPaintRun &run, TColor color, TColor bkColor, TFontStyles style) {
  // Compares the resolved look rather than the token, so neighbouring tokens painted alike can
  // share a run.
  return run.Color == color && run.BkColor == bkColor && run.Style == style;
}

}  // namespace

TRowRuns SplitRuns(const QChar *text, int length, const std::uint16_t *tokens,
                   const TNotePadOptions &options, const TRowGeometry &geometry,
                   const TCharWidthFunction &charWidth) {
  TRowRuns row;
  const int fw = geometry.FontWidth;
  const int pix = geometry.FirstVisiblePix;
  const int right = geometry.VisibleWidth;
  int x0 = -pix;
  int i = 0;
  while (i < length) {
    const char16_t ch = text[i].unicode();
    TPaintRun run;
    run.Start = i;
    run.Count = 1;
    run.X0 = x0;
    run.Token = tokens[i];
    run.Color = TokenColor(options, run.Token);
    run.BkColor = TokenBkColor(options, run.Token);
    run.Style = TokenStyle(options, run.Token);
    if (ch == 9) {
      run.Kind = TPaintRun::rkTab;
      // Adding the scroll offset back measures from the row start, so tab stops stay put while
      // scrolling.
      run.Width = TabAdvance(x0 + pix, geometry.TabWidth, fw);
      // A tab can be many cells wide, so its right edge decides: at -60 with width 64 it still
      // counts as visible.
      run.Visible = x0 + run.Width >= -2 * fw;
    } else if (IsControlChar(ch)) {
      run.Kind = TPaintRun::rkControl;
      run.Width = charWidth(ch);
      run.Visible = x0 >= -run.Width;
    } else if (ch == 32 || ch == 0x3000) {
      run.Kind = ch == 32 ? TPaintRun::rkSpace : TPaintRun::rkWideSpace;
      run.Width = charWidth(ch);
      run.Visible = x0 >= -2 * fw;
    } else if (QChar::isHighSurrogate(ch) && i + 1 < length && text[i + 1].isLowSurrogate()) {
      // One character in two code units: drawn together, never merged.
      run.Kind = TPaintRun::rkText;
      run.Count = 2;
      run.Width = charWidth(ch) + charWidth(text[i + 1].unicode());
      run.Visible = x0 >= -2 * fw;
    } else {
      run.Kind = TPaintRun::rkText;
      run.Width = charWidth(ch);
      run.Visible = x0 >= -2 * fw;
      const bool alone = (run.Style & (fsBold | fsItalic)) || IsRunBreakChar(ch);
      if (run.Visible && !alone) {
        int j = i + 1;
        // The character that crosses the right edge is still included, so a partly shown one gets
        // drawn.
        while (j < length && x0 + run.Width <= right) {
          const char16_t next = text[j].unicode();
          const std::uint16_t token = tokens[j];
          if (IsRunBreakChar(next) || IsControlChar(next) ||
              !SameLook(run, TokenColor(options, token), TokenBkColor(options, token),
                        TokenStyle(options, token)))
            break;
          run.Width += charWidth(next);
          ++j;
        }
        run.Count = j - i;
      }
    }
    row.Runs.push_back(run);
    x0 += run.Width;
    i += run.Count;
    // Passing the edge on the row's last character leaves Clipped false, since nothing remains.
    if (x0 > right) {
      row.Clipped = i < length;
      break;
    }
  }
  row.EndX0 = x0;
  return row;
}

void MarkSearchHitsInRow(TSearchBM &search, const QChar *text, int textLength, int rowStart,
                         int rowLength, int searchFrom, int patternLength, std::uint16_t *tokens) {
  if (patternLength <= 0)
    return;
  const int limit = rowStart + rowLength + patternLength;
  int from = searchFrom;
  for (;;) {
    const int found =
        search.Search(reinterpret_cast<const char16_t *>(text), textLength, from, limit, true);
    if (found <= 0)
      return;
    for (int k = 0; k < patternLength; ++k) {
      // Search results are one-based. With rowStart 100 and found 99, a three-unit match covers
      // columns -2 to 0, and only column 0 is marked.
      const int column = found - 1 - rowStart + k;
      // Later matches start further right, so any columns they share with this row are already
      // marked.
      if (column >= rowLength)
        return;
      if (column >= 0)
        tokens[column] = tkSearchHit;
    }
    // As a zero-based index this is one past the match's start, which lets overlapping matches be
    // found.
    from = found;
  }
}

namespace {

// `pattern` (lower case) stands at `at`, compared without case, and ends
// before the row's last character.
bool PatternAt(const QChar *text, int length, int at, QStringView pattern) {
  // Also keeps the comparison below inside the row.
  if (at + pattern.size() >= length)
    return false;
  for (qsizetype k = 0; k < pattern.size(); ++k)
    if (text[at + k].toLower() != pattern[k])
      return false;
  return true;
}

}  // namespace

TRowTint FindRowTint(const QChar *text, int length, bool markId, bool markMeta, bool markLink) {
  // Position is the outer loop, so the leftmost pattern wins whatever the order of the tests.
  for (int i = 0; i < length; ++i) {
    if (markId && PatternAt(text, length, i, u" id="))
      return rtId;
    if (markMeta && PatternAt(text, length, i, u"<meta"))
      return rtMeta;
    if (markLink && PatternAt(text, length, i, u"<link"))
      return rtLink;
  }
  return rtNone;
}
