/*
 * Checks how a row of text is cut into paint runs, how far a tab advances, and how tokens, search
 * hits and HTML patterns decide what a row looks like. TRowFixture holds a row's text, its tokens,
 * the options and a fixed geometry; a test changes those fields first and then calls Split, which
 * passes them to SplitRuns with a simple width function instead of a real font. Expected pixel
 * positions therefore follow from characters 8 or 16 pixels wide. The remaining tests call the
 * tab, token, search and tint functions directly.
 */
#include "editor/view/NotePadPaintRuns.h"

#include "editor/text/NotePadSearch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The width depends on the code unit alone: 16 pixels from U+3000 up, 8 below. Each half of a
// surrogate pair is above that limit, so it counts as 16.
int EightPixels(char16_t ch) {
  return ch >= 0x3000 ? 16 : 8;
}

struct TRowFixture {
  QString Text;
  // Needs one entry per code unit of Text, since SplitRuns gets a bare pointer and only the text's
  // length.
  std::vector<std::uint16_t> Tokens;
  TNotePadOptions Options;
  TRowGeometry Geometry;

  explicit TRowFixture(const QString &text, std::uint16_t token = 11)
      : Text(text), Tokens(size_t(text.size()), token) {
    // 80 cells of 8 pixels are visible (640) and a tab stop comes every 8 cells, so short rows fit
    // without clipping.
    Geometry.FirstVisiblePix = 0;
    Geometry.FontWidth = 8;
    Geometry.VisibleWidth = 80 * 8;
    Geometry.TabWidth = 64;
  }
  TRowRuns Split() const {
    return SplitRuns(Text.constData(), int(Text.size()), Tokens.data(), Options, Geometry,
                     EightPixels);
  }
};

// (start, count) of every run, for compact comparisons.
std::vector<std::pair<int, int>> Pieces(const TRowRuns &row) {
  std::vector<std::pair<int, int>> pieces;
  for (const TPaintRun &run : row.Runs) pieces.emplace_back(run.Start, run.Count);
  return pieces;
}

}  // namespace

TEST(NotePadPaintRuns, TabAdvancesToTheNextStopOrTheOneAfter) {
  struct {
    int Offset, TabWidth, FontWidth, Expected;
  } cases[] = {
      {3, 32, 8, 29},                                    // ordinary: to the next stop
      {30, 32, 8, 34},                                   // less than one cell left: one more stop
      {0, 64, 8, 64},  {60, 64, 8, 68}, {56, 64, 8, 8},  // exactly one cell left stays
  };
  for (const auto &c : cases)
    EXPECT_EQ(TabAdvance(c.Offset, c.TabWidth, c.FontWidth), c.Expected) << c.Offset;
}

TEST(NotePadPaintRuns, EqualLookingCharactersShareOneRun) {
  TRowFixture row(QStringLiteral("abc def"));
  row.Options.ColorAnk = 0x0000FF;
  row.Tokens[1] = 1;  // "b" a symbol: no colour set, so it looks different
  row.Options.ColorSymbol = 0x00FF00;
  const TRowRuns runs = row.Split();
  // "a" and "c" look the same but stay apart because "b" lies between them. The space is a run of
  // its own, and only "def" merges, at 4 * 8 = 32 and 24 wide.
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 3}};
  EXPECT_EQ(Pieces(runs), expected);
  EXPECT_EQ(runs.Runs[3].Kind, TPaintRun::rkSpace);
  EXPECT_EQ(runs.Runs[4].X0, 32);
  EXPECT_EQ(runs.Runs[4].Width, 24);
  EXPECT_EQ(runs.EndX0, 56);
}

TEST(NotePadPaintRuns, BoldAndItalicCharactersAreNeverMerged) {
  for (TFontStyles style : {fsBold, fsItalic}) {
    TRowFixture row(QStringLiteral("abc"));
    row.Options.StyleAnk = style;
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 1}, {2, 1}};
    EXPECT_EQ(Pieces(row.Split()), expected);
  }
  // Underlining alone does not prevent merging, so all three letters share one run.
  TRowFixture underlined(QStringLiteral("abc"));
  underlined.Options.StyleAnk = fsUnderline;
  EXPECT_EQ(underlined.Split().Runs.size(), 1u);
}

TEST(NotePadPaintRuns, SeparatorsAndControlCharactersStandAlone) {
  TRowFixture row(QString::fromUtf16(u"ab\tc\u3000d\u0001e\u00e9f"));
  const TRowRuns runs = row.Split();
  std::vector<TPaintRun::TKind> kinds;
  for (const TPaintRun &run : runs.Runs) kinds.push_back(run.Kind);
  const std::vector<TPaintRun::TKind> expected = {
      TPaintRun::rkText,      TPaintRun::rkTab,  TPaintRun::rkText,
      TPaintRun::rkWideSpace, TPaintRun::rkText, TPaintRun::rkControl,
      TPaintRun::rkText,      TPaintRun::rkText, TPaintRun::rkText};
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(runs.Runs[0].Count, 2);
  EXPECT_EQ(runs.Runs[1].Width, 48);  // from 16 to the stop at 64
  // "é" is a letter of another script: drawn alone, so "e" and "f" are too.
  EXPECT_EQ(runs.Runs[7].Count, 1);
}

TEST(NotePadPaintRuns, ASurrogatePairIsOneCharacterDrawnAlone) {
  // The literal is split before "c" because a \x escape takes every hex digit that follows, and
  // "c" is one.
  TRowFixture row(
      QString::fromUtf16(u"a\U00020B9Fb\xD800"
                         u"c"));
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 2}, {3, 1}, {4, 1}, {5, 1}};
  const TRowRuns runs = row.Split();
  EXPECT_EQ(Pieces(runs), expected);  // a lone surrogate stays a code unit of its own
  // Both halves measure 16 in this fixture, so the pair is 32 pixels wide.
  EXPECT_EQ(runs.Runs[1].Width, 2 * EightPixels(0xD840));
}

TEST(NotePadPaintRuns, LayoutStopsPastTheRightEdge) {
  TRowFixture row(QString(100, QLatin1Char('x')));
  row.Tokens[50] = 1;
  row.Options.ColorSymbol = 0x00FF00;
  // Only 160 of the row's 800 pixels are visible. EndX0 may pass the edge by at most two cells
  // (176), so the layout ends well before the differing token at index 50.
  row.Geometry.VisibleWidth = 20 * 8;
  const TRowRuns runs = row.Split();
  EXPECT_TRUE(runs.Clipped);
  EXPECT_GT(runs.EndX0, 20 * 8);
  EXPECT_LE(runs.EndX0, 22 * 8);
}

TEST(NotePadPaintRuns, ScrolledOutCharactersAreLaidOutButNotDrawn) {
  TRowFixture row(QStringLiteral("abcdefgh"));
  // Scrolling by 40 puts "a" to "d" at -40, -32, -24 and -16. The first three are single invisible
  // runs, and from -16 on the characters are visible and merge into "defgh".
  row.Geometry.FirstVisiblePix = 40;
  const TRowRuns runs = row.Split();
  ASSERT_FALSE(runs.Runs.empty());
  EXPECT_FALSE(runs.Runs[0].Visible);       // at -40, left of -2 cells
  EXPECT_EQ(runs.Runs[0].Count, 1);         // not merged while invisible
  const TPaintRun &visible = runs.Runs[3];  // "d" at -16
  EXPECT_TRUE(visible.Visible);
  EXPECT_EQ(visible.X0, -16);
  EXPECT_EQ(visible.Count, 5);
}

TEST(NotePadPaintRuns, TokenColoursComeFromTheOptions) {
  TNotePadOptions options;
  options.ColorString = 0x112233;
  options.StyleString = fsBold;
  options.BkColorComment_Line = 0x445566;
  options.BkColorHighlight = 0x00FFFF;
  struct {
    std::uint16_t Token;
    TColor Color;
    TFontStyles Style;
    TColor BkColor;
  } cases[] = {
      {2, 0x112233, fsBold, clNone}, {66, 0x112233, fsBold, clNone}, {7, clNone, 0, 0x445566},
      {56, clNone, 0, 0x445566},     {113, 0xFF0000, 0, clNone},     {100, 0x0000FF, 0, clNone},
      {60000, clNone, 0, 0x00FFFF},  {9, clNone, 0, clNone},         {1000, clNone, 0, clNone},
  };
  // Different tokens can share one option, as 2 and 66 do with the string colour, while 9 and 1000
  // match nothing and yield clNone and no style.
  for (const auto &c : cases) {
    EXPECT_EQ(TokenColor(options, c.Token), c.Color) << c.Token;
    EXPECT_EQ(TokenStyle(options, c.Token), c.Style) << c.Token;
    EXPECT_EQ(TokenBkColor(options, c.Token), c.BkColor) << c.Token;
  }
}

TEST(NotePadPaintRuns, SearchHitsMarkEveryOverlappingOccurrence) {
  TSearchBM search;
  search.SetSubStr(QStringLiteral("aa"));
  const QString text = QStringLiteral("aaaa");
  std::vector<std::uint16_t> tokens(4, 11);
  // "aa" fits at 0, 1 and 2, and together these hits cover all four tokens.
  MarkSearchHitsInRow(search, text.constData(), 4, 0, 4, 0, 2, tokens.data());
  EXPECT_EQ(tokens, std::vector<std::uint16_t>(4, tkSearchHit));
}

TEST(NotePadPaintRuns, SearchHitsAcrossASoftWrapMarkBothRows) {
  TSearchBM search;
  search.SetSubStr(QStringLiteral("cd"));
  const QString text = QStringLiteral("abcdef");  // rows "abc" + "def"
  std::vector<std::uint16_t> upper(3, 11), lower(3, 11);
  MarkSearchHitsInRow(search, text.constData(), 6, 0, 3, 0, 2, upper.data());
  // The whole text is passed with the row's start and length, so a hit reaching over the wrap is
  // found from either row. Tokens are indexed from the row's start: "d" is text position 3 but
  // lower[0].
  MarkSearchHitsInRow(search, text.constData(), 6, 3, 3, 0, 2, lower.data());
  EXPECT_EQ(upper, (std::vector<std::uint16_t>{11, 11, tkSearchHit}));
  EXPECT_EQ(lower, (std::vector<std::uint16_t>{tkSearchHit, 11, 11}));
}

TEST(NotePadPaintRuns, RowTintsFindTheFirstEnabledPattern) {
  struct {
    const char16_t *Text;
    bool Id, Meta, Link;
    TRowTint Expected;
  } cases[] = {
      {u"<META charset=x>", true, true, true, rtMeta},
      {u"<link rel=x>", true, true, true, rtLink},
      {u"<link rel=x>", true, true, false, rtNone},
      {u"<p ID=a>", true, true, true, rtId},
      {u"<p id=a> <meta x>", true, true, true, rtId},
      {u"<p id=a> <meta x>", false, true, true, rtMeta},
      {u"<meta", true, true, true, rtNone},  // ends on the last character
      {u"<meta>", true, true, true, rtMeta},
  };
  // Matching ignores case, and a disabled pattern is passed over: with Id off, "<p id=a> <meta x>"
  // gives rtMeta. A bare "<meta" at the very end of the row does not count.
  for (const auto &c : cases) {
    const QString text = QString::fromUtf16(c.Text);
    EXPECT_EQ(FindRowTint(text.constData(), int(text.size()), c.Id, c.Meta, c.Link), c.Expected)
        << text.toStdString();
  }
}
