#include "TextStoreRows.h"
#include "WideBeyondPrintableMeasurer.h"
#include "NarrowFrom.h"
#include "editor/view/FontMetrics.h"
#include "editor/text/LineBreak.h"
#include "editor/text/NotePadClasses.h"
#include "editor/text/NotePadString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// 8 pixels a unit; "i" is half a unit and East Asian wide characters two.
class HalfWidthIMeasurer : public TTextMeasurer {
 public:
  int TextWidth(QStringView text) const override {
    int width = 0;
    for (const QChar c : text) width += c == QLatin1Char('i') ? 4 : c.unicode() >= 0x3000 ? 16 : 8;
    return width;
  }
};

class RowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { SetMetricsMeasurer(std::make_unique<HalfWidthIMeasurer>(), 8); }

  // A store 20 units (160 pixels) wide holding text.
  static void Load(TNotePadString &store, const QString &text) {
    store.SetWrapByte(20);
    store.SetText(text);
  }
};

QString Repeat(const QString &s, int n) {
  return s.repeated(n);
}

}  // namespace

TEST_F(RowLayoutTest, BreaksFollowTheLineBreakingRules) {
  const QString a16 = Repeat(QStringLiteral("a"), 16);
  const QString hira10 = Repeat(QStringLiteral("あ"), 10);
  struct Case {
    const char *name;
    QString text;
    std::string rows;
  };
  const Case cases[] = {
      {"no break: cut at the margin", Repeat(QStringLiteral("x"), 25), "0+20/ 20+5"},
      {"break after the last space that fits", Repeat(QStringLiteral("abc "), 7), "0+20/ 20+8"},
      {"never inside a word", Repeat(QStringLiteral("abcde "), 5), "0+18/ 18+12"},
      {"a fitting line is not split", Repeat(QStringLiteral("y"), 20), "0+20"},
      {"ideographic comma hangs in the margin", hira10 + QStringLiteral("、い"), "0+11/ 11+1"},
      {"ideographic full stop hangs", hira10 + QStringLiteral("。い"), "0+11/ 11+1"},
      {"no row starts with a closing bracket", hira10 + QStringLiteral("」い"), "0+9/ 9+3"},
      {"no row starts with a small kana", hira10 + QStringLiteral("ゃい"), "0+9/ 9+3"},
      {"no row starts with the prolonged sound mark", hira10 + QStringLiteral("ーい"), "0+9/ 9+3"},
      {"ideographs break anywhere", hira10 + QStringLiteral("いう"), "0+10/ 10+2"},
      {"number and percent stay together", a16 + QStringLiteral(" 100% more"), "0+17/ 17+9"},
      {"dollar and number stay together", a16 + QStringLiteral(" $100 more"), "0+17/ 17+9"},
      {"decimal number stays together", a16 + QStringLiteral(" 3.14 more"), "0+17/ 17+9"},
      {"no break after an opening bracket", a16 + QStringLiteral(" (xyz"), "0+17/ 17+4"},
      {"each logical line wraps on its own",
       Repeat(QStringLiteral("z"), 21) + QStringLiteral("\nshort"), "0+20/ 20+1| 22+5"},
  };
  for (const Case &c : cases) {
    TNotePadString store;
    Load(store, c.text);
    EXPECT_EQ(Rows(store), c.rows) << c.name;
  }
}

TEST_F(RowLayoutTest, BreakPermissionTable) {
  struct Case {
    char16_t p;
    char16_t q;
    bool allowed;
  };
  const Case cases[] = {
      {u'(', u'a', false},   {u'a', u')', false},    {u'a', u',', false},     {u' ', 0x3083, true},
      {u'a', 0x3083, false}, {u'5', u'%', false},    {u'$', u'5', false},     {u'.', u'5', false},
      {u'a', u'b', false},   {0x00E9, u'a', false},  {u'a', u' ', true},      {u' ', u'a', true},
      {u'-', u'a', true},    {0x3042, 0x3044, true}, {0x300C, 0x3042, false}, {u'a', 0x3042, true},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsBreakAllowed(c.p, c.q), c.allowed) << std::hex << int(c.p) << " " << int(c.q);
}

TEST_F(RowLayoutTest, TabsJumpToTheNextStopOrTheOneAfter) {
  TNotePadString store;
  store.SetText(QStringLiteral("\tx\n") + Repeat(QStringLiteral("i"), 15) + QStringLiteral("\ty"));
  EXPECT_EQ(store.GetCaretX(1, 0), 64);
  EXPECT_EQ(store.GetCaretX(2, 0), 72);
  EXPECT_EQ(store.GetCaretX(15, 1), 60);
  EXPECT_EQ(store.GetCaretX(16, 1), 128);
  store.SetTabCount(4);
  EXPECT_EQ(store.GetCaretX(1, 0), 32);
  // Past the end of the row: one more unit for the place after it.
  EXPECT_EQ(store.GetCaretX(3, 0), 32 + 8 + 8);
  EXPECT_EQ(store.GetCaretX(99, 0), 40);
}

TEST_F(RowLayoutTest, FromCaretXFindsTheColumnWhoseCellHoldsX) {
  TNotePadString store;
  store.SetText(QStringLiteral("aあb"));
  struct Case {
    int x;
    int column;
    bool over;
  };
  const Case cases[] = {{-5, 0, false}, {0, 0, false},  {7, 0, false},  {8, 1, false},
                        {15, 1, false}, {23, 1, false}, {24, 2, false}, {32, 3, false},
                        {33, 3, true},  {500, 3, true}};
  for (const Case &c : cases) {
    bool over = !c.over;
    EXPECT_EQ(store.FromCaretX(c.x, 0, over), c.column) << c.x;
    EXPECT_EQ(over, c.over) << c.x;
  }
}

TEST_F(RowLayoutTest, PositionsOnAWrapBorderDependOnTheDirection) {
  TNotePadString store;
  Load(store, QStringLiteral("abcdefghijklmnopqrstuvwxy"));
  ASSERT_EQ(Rows(store), "0+20/ 20+5");
  store.SetSelStart(20);
  EXPECT_EQ(store.SelStartPos(), NativePoint(20, 0));
  store.SetSelStart(25);
  store.SetSelStart(20);
  EXPECT_EQ(store.SelStartPos(), NativePoint(0, 1));
  // The other end at the same offset is copied as it is.
  store.SetSelEnd(3);
  store.SetSelEnd(20);
  EXPECT_EQ(store.SelEndPos(), NativePoint(0, 1));

  // Backspace at the start of the continuation row removes the code unit
  // before the wrap point.
  store.SetSelEnd(20);
  store.InputBackKey();
  EXPECT_EQ(store.Text(), QStringLiteral("abcdefghijklmnopqrsuvwxy"));
  EXPECT_EQ(store.SelStart(), 19);

  // Delete at the end of a wrapped row removes the code unit after it.
  store.SetText(QStringLiteral("abcdefghijklmnopqrstuvwxy"));
  store.SetSelStart(20);
  store.SetSelEnd(20);
  ASSERT_EQ(store.SelStartPos(), NativePoint(20, 0));
  store.InputDelKey();
  EXPECT_EQ(store.Text(), QStringLiteral("abcdefghijklmnopqrstvwxy"));
}

TEST_F(RowLayoutTest, ADeletionThatMakesALineFitMergesItsRows) {
  TNotePadString store;
  Load(store, Repeat(QStringLiteral("x"), 25) + QStringLiteral("\nnext"));
  ASSERT_EQ(Rows(store), "0+20/ 20+5| 26+4");
  store.SetSelStart(2);
  store.SetSelEnd(8);
  store.SetSelText(QString());
  EXPECT_EQ(Rows(store), "0+19| 20+4");
  store.Undo();
  EXPECT_EQ(Rows(store), "0+20/ 20+5| 26+4");
  // Typing at the end of a full row moves the overflow to a new row.
  store.SetText(Repeat(QStringLiteral("x"), 20) + QStringLiteral("\nnext"));
  store.SetSelStart(20);
  store.SetSelEnd(20);
  store.SetSelText(QStringLiteral("y"));
  EXPECT_EQ(Rows(store), "0+20/ 20+1| 22+4");
  EXPECT_EQ(store.SelStartPos(), NativePoint(1, 1));
}

// A box edit that lengthens row 0, skips the short row 1 and changes row 2:
// row 0 must still be wrapped.
TEST_F(RowLayoutTest, ABoxEditThatLengthensTheFirstRowWrapsIt) {
  TNotePadString store;
  Load(store, QStringLiteral("abcdefghij\nx\nabcdefghij"));
  store.SetBoxMode(true);
  store.SetSelStartPos(NativePoint(2, 0));
  store.SetSelEndPos(NativePoint(4, 2));
  store.SetSelText(QStringLiteral("0123456789ABCDEFGHIJ"));
  EXPECT_EQ(store.Text(), QStringLiteral("ab0123456789ABCDEFGHIJefghij\nx\nabefghij"));
  EXPECT_EQ(Rows(store), "0+20/ 20+8| 29+1| 31+8");
}

// A box edit whose insertion adds rows above a changed wrapped row: that row
// moves down and must still be re-wrapped.
TEST_F(RowLayoutTest, RowsAddedAboveAChangedRowDoNotHideItFromTheRewrap) {
  TNotePadString store;
  Load(store, QStringLiteral("abcdef\nabcdef\n") + Repeat(QStringLiteral("x"), 22));
  ASSERT_EQ(Rows(store), "0+6| 7+6| 14+20/ 34+2");
  store.SetBoxMode(true);
  store.SetSelStartPos(NativePoint(1, 0));
  store.SetSelEndPos(NativePoint(5, 2));
  store.SetSelText(QStringLiteral("1\n2\n3"));
  EXPECT_EQ(store.Text(), QStringLiteral("a1\n2\n3f\naf\n") + Repeat(QStringLiteral("x"), 18));
  EXPECT_EQ(Rows(store), "0+2| 3+1| 5+2| 8+2| 11+18");
}

TEST_F(RowLayoutTest, WidthAndTabSettingsAreClampedAndRewrapEverything) {
  TNotePadString store;
  store.SetText(Repeat(QStringLiteral("x"), 30));
  EXPECT_EQ(Rows(store), "0+30");
  store.SetWrapByte(5);
  EXPECT_EQ(store.WrapByte(), 20);
  EXPECT_EQ(Rows(store), "0+20/ 20+10");
  store.SetWrapByte(99999);
  EXPECT_EQ(store.WrapByte(), 4000);
  EXPECT_EQ(Rows(store), "0+30");
  for (const auto &[value, stored] :
       {std::pair{3, 8}, {2, 2}, {4, 4}, {6, 6}, {8, 8}, {0, 8}, {16, 8}}) {
    store.SetTabCount(value);
    EXPECT_EQ(store.TabCount(), stored) << value;
  }
}

// A character wider than the whole row still gets a row of its own instead
// of leaving an empty row behind (and wrapping for ever).
TEST_F(RowLayoutTest, ACharacterWiderThanTheRowTakesARowOfItsOwn) {
  class WideW : public TTextMeasurer {
   public:
    int TextWidth(QStringView text) const override {
      int width = 0;
      for (const QChar c : text) width += c == QLatin1Char('W') ? 200 : 8;
      return width;
    }
  };
  SetMetricsMeasurer(std::make_unique<WideW>(), 8);
  TNotePadString store;
  Load(store, QStringLiteral("aWb"));
  EXPECT_EQ(Rows(store), "0+1/ 1+1/ 2+1");
  store.SetSelStart(3);
  store.SetSelEnd(3);
  store.SetSelText(QStringLiteral("W"));
  EXPECT_EQ(Rows(store), "0+1/ 1+1/ 2+1/ 3+1");
}

// A document switch: one bracket around the new width and the new text wraps
// everything once, at its end, and reports the whole text as changed.
TEST_F(RowLayoutTest, ABracketAroundWidthAndTextWrapsOnceAtItsEnd) {
  TNotePadString store;
  store.SetText(QStringLiteral("one\ntwo"));
  int parses = 0;
  int changed = 0;
  store.OnNeedParse = [&](TNotePadString *) { ++parses; };
  store.OnChanged = [&](TNotePadString *sender) {
    ++changed;
    EXPECT_EQ(sender->ChangedStart(), 0);
    EXPECT_EQ(sender->ChangedEnd(), sender->Count() - 1);
    EXPECT_TRUE(sender->ParseDone());
  };
  store.BeginUpdate();
  store.SetWrapByte(20);
  store.SetText(Repeat(QStringLiteral("x"), 45));
  store.ClearUndo();
  EXPECT_EQ(parses, 0);
  store.EndUpdate();
  EXPECT_EQ(parses, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Rows(store), "0+20/ 20+20/ 40+5");
  EXPECT_FALSE(store.CanUndo());
}

TEST_F(RowLayoutTest, WithoutAMeasuredFontNothingIsWrapped) {
  SetMetricsMeasurer(std::make_unique<HalfWidthIMeasurer>(), 0);
  TNotePadString store;
  Load(store, Repeat(QStringLiteral("x"), 30) + QStringLiteral("\t"));
  EXPECT_EQ(Rows(store), "0+31");
}

// Random edits on a narrow store: after every edit the rows must be exactly
// those a fresh store makes from the same text, and undoing everything must
// give the first text back.
TEST_F(RowLayoutTest, IncrementalRewrapMatchesAWholeWrapUnderRandomEdits) {
  for (const unsigned seed : {12345u, 1u, 2024u, 77u, 5u, 31u}) {
    std::mt19937 random(seed);
    const QString alphabet = QStringLiteral("ab cd\n\tあい、」ゃ1%$.(");
    const auto randomText = [&](int maxLength) {
      QString text;
      const int length = std::uniform_int_distribution<int>(0, maxLength)(random);
      for (int i = 0; i < length; ++i)
        text += alphabet[std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(random)];
      return text;
    };
    TNotePadString store;
    const QString first = randomText(300);
    Load(store, first);
    store.ClearUndo();
    for (int round = 0; round < 400; ++round) {
      const int length = store.TextLength();
      const int a = std::uniform_int_distribution<int>(0, length)(random);
      const int b = std::uniform_int_distribution<int>(0, length)(random);
      if (round % 50 == 49) {
        // A paste of many lines, each wider than a row.
        QString lines;
        for (int line = 0; line < 120; ++line) lines += randomText(60) + QLatin1Char('\n');
        store.SetSelStart(a);
        store.SetSelEnd(b);
        store.SetSelText(lines);
      } else if (round % 50 == 24) {
        // A box over many rows: columns pasted into it, then cut out again,
        // across short rows, tabs, wide characters and the end of the text.
        const int row = std::uniform_int_distribution<int>(0, store.Count() - 1)(random);
        const int height = std::uniform_int_distribution<int>(1, 100)(random);
        const int left = std::uniform_int_distribution<int>(0, 12)(random);
        const int right = std::uniform_int_distribution<int>(0, 12)(random);
        QString columns;
        for (int line = 0; line < height; ++line) columns += randomText(4) + QLatin1Char('\n');
        store.SetBoxMode(true);
        store.SetSelStartPos(NativePoint(left, row));
        store.SetSelEndPos(NativePoint(right, row + height - 1));
        store.SetSelTextBox(columns);
        store.SetSelStartPos(NativePoint(left, row));
        store.SetSelEndPos(NativePoint(right, row + height / 2));
        store.SetSelText(QString());
        store.SetBoxMode(false);
      } else {
        switch (round % 7) {
          case 0:
          case 1:
            store.SetSelStart(a);
            store.SetSelEnd(round % 7 == 0 ? a : b);
            store.SetSelText(randomText(round % 7 == 0 ? 2 : 40));
            break;
          case 2:
            store.SetSelStart(a);
            store.SetSelEnd(a);
            store.InputBackKey();
            break;
          case 3:
            store.SetSelStart(a);
            store.SetSelEnd(a);
            store.InputDelKey();
            break;
          case 4:
            store.SetSelStart(a);
            store.SetSelEnd(b);
            store.DragMove(
                NativePoint(std::uniform_int_distribution<int>(0, 30)(random),
                            std::uniform_int_distribution<int>(0, store.Count() - 1)(random)));
            store.ReplaseWithoutSelect(randomText(5), std::min(a, b), std::abs(a - b) / 2);
            break;
          case 5:
            store.SetSelStart(a);
            store.SetSelEnd(b);
            store.SetSelTextBox(randomText(30));
            break;
          case 6:
            store.SetBoxMode(true);
            store.SetSelStart(a);
            store.SetSelEnd(b);
            store.SetSelText(randomText(3));
            store.SetBoxMode(false);
            break;
        }
      }
      if (round % 11 == 10) {
        store.Undo();
        store.Undo();
        store.Redo();
      }
      // Reading every row settles the starts that edits shift lazily, so the
      // rows are compared only now and then, with several edits in between.
      if (round % 7 == 6) {
        TNotePadString fresh;
        Load(fresh, store.Text());
        ASSERT_EQ(Rows(store), Rows(fresh)) << "seed " << seed << " round " << round;
      }
      const TNativePoint start = store.SelStartPos();
      ASSERT_EQ(store.RowAt(start.Y).Start + start.X, store.SelStart())
          << "seed " << seed << " round " << round;
      if (round % 3 == 0)
        store.AddMark(b);
      const QString text = store.Text();
      for (int i = 0; i < store.MarkCount(); ++i) {
        const int mark = store.GetMarks(i);
        ASSERT_TRUE(mark == 0 || (mark < text.size() && text[mark - 1] == QLatin1Char('\n')))
            << "seed " << seed << " round " << round << " mark " << mark;
        if (i > 0) {
          ASSERT_LT(store.GetMarks(i - 1), mark) << "seed " << seed << " round " << round;
        }
      }
      const TNativePoint end = store.SelEndPos();
      ASSERT_LE(end.X, store.RowLength(end.Y)) << "seed " << seed << " round " << round;
      ASSERT_EQ(store.RowAt(end.Y).Start + end.X, store.SelEnd())
          << "seed " << seed << " round " << round;
    }
    while (store.CanUndo()) store.Undo();
    EXPECT_EQ(store.Text(), first);
    TNotePadString fresh;
    Load(fresh, first);
    EXPECT_EQ(Rows(store), Rows(fresh));
  }
}

// Built ahead a piece at a time, the line index says when it covers every
// row, and an edit takes back only what lies after it.
TEST_F(RowLayoutTest, TheLineIndexBuiltAheadSaysWhenItIsWhole) {
  QString text;
  for (int line = 0; line < 5000; ++line) text += QString(line % 97, QLatin1Char('w')) + u'\n';
  TNotePadString store;
  Load(store, text);
  const int checkpoints = (store.Count() - 1) / 1024;
  ASSERT_GE(checkpoints, 4);
  int pieces = 1;
  while (!store.ExtendLineIndex(1024)) ++pieces;
  EXPECT_EQ(pieces, checkpoints);
  EXPECT_TRUE(store.ExtendLineIndex(1024));
  store.SetSelStart(store.RowAt(2 * 1024 + 5).Start);
  store.SetSelText(QStringLiteral("a\nb"));
  EXPECT_FALSE(store.ExtendLineIndex(1024));
  EXPECT_TRUE(store.ExtendLineIndex(1024 * 1024));
  int line = 0;
  for (int y = 0; y < store.Count() - 1; ++y)
    if (store.RowAt(y).LineEnd != leWrap)
      ++line;
  EXPECT_EQ(store.LogicalLineOfRow(store.Count() - 1), line);
}

// The cached logical-line index agrees with counting rows from the top,
// through edits that add, remove and re-wrap rows across its checkpoints.
TEST_F(RowLayoutTest, LogicalLinesFromTheIndexMatchCountingFromTheTop) {
  std::mt19937 random(99);
  const auto pick = [&random](int upTo) { return std::uniform_int_distribution<int>(0, upTo)(random); };
  QString text;
  for (int line = 0; line < 3000; ++line)
    text += QString(pick(50), QLatin1Char('w')) + QLatin1Char('\n');
  TNotePadString store;
  Load(store, text);
  const auto countedLine = [&store](int row) {
    int line = 0;
    for (int y = 0; y < row; ++y)
      if (store.RowAt(y).LineEnd != leWrap)
        ++line;
    return line;
  };
  for (int round = 0; round < 300; ++round) {
    const int length = store.TextLength();
    const int a = pick(length);
    store.SetSelStart(a);
    store.SetSelEnd(round % 3 == 0 ? std::min(length, a + pick(3000)) : a);
    store.SetSelText(round % 2 ? QStringLiteral("x\nyy") : QString(pick(70), QLatin1Char('z')));
    if (round % 17 == 16)
      store.Undo();
    for (int probe = 0; probe < 4; ++probe) {
      const int row = pick(store.Count() - 1);
      const int line = countedLine(row);
      ASSERT_EQ(store.LogicalLineOfRow(row), line) << "round " << round << " row " << row;
      int first = row;
      while (first > 0 && store.RowAt(first - 1).LineEnd == leWrap) --first;
      ASSERT_EQ(store.LinesPosToWrapPos(0, line).Y, first) << "round " << round << " line " << line;
    }
  }
  const int lines = countedLine(store.Count() - 1) + 1;
  EXPECT_EQ(store.LinesPosToWrapPos(3, lines + 5).Y, store.Count() - 1);
}

namespace {

// The rows the plain greedy wrap gives, reading the whole rest of each line
// for every row, as "start+length" joined like Rows(): the layout the store
// must keep however little of a line it reads for a row.
// Whether a row ending after text[at] would part a surrogate pair.
bool PartsPair(const QString &text, int at) {
  return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate();
}

std::string SimpleRows(const QString &text, int wrapByte, int tabCount) {
  const int unit = 8;
  const int64_t limit = int64_t(wrapByte) * unit;
  const auto advance = [&](char16_t c, int64_t w) -> int64_t {
    if (c != u'\t')
      return CharWidth(c);
    const int64_t stop = int64_t(tabCount) * unit;
    int64_t a = stop - w % stop;
    return a < unit ? a + stop : a;
  };
  std::string rows;
  const auto add = [&rows](int start, int length, const char *end) {
    rows += (rows.empty() ? "" : " ") + std::to_string(start) + "+" + std::to_string(length) + end;
  };
  const int size = int(text.size());
  for (int lineStart = 0; lineStart <= size;) {
    int lineEnd = int(text.indexOf(QLatin1Char('\n'), lineStart));
    const char *end = "|";
    if (lineEnd < 0) {
      lineEnd = size;
      end = "";
    }
    for (int s = lineStart;;) {
      const int n = lineEnd - s;
      int64_t w = 0;
      int64_t a = 0;
      int k = 0;
      for (; k < n && (w += (a = advance(text[s + k].unicode(), w))) <= limit; ++k) {
      }
      if (k == n) {
        add(s, n, end);
        break;
      }
      int b = k;
      if (!IsHangingPunctuation(text[s + k].unicode())) {
        w -= a;
        b = k - 1;
      }
      const int kept = b;
      if (s + b + 1 < size) {
        for (;; --b) {
          if (w <= limit / 2 || b < 0) {
            b = kept;
            break;
          }
          if (IsBreakAllowed(text[s + b].unicode(), text[s + b + 1].unicode()) &&
              !PartsPair(text, s + b))
            break;
          w -= advance(text[s + b].unicode(), w);
        }
      }
      b = std::max(b, 0);
      if (b + 1 < n && PartsPair(text, s + b))
        b = b > 0 ? b - 1 : 1;
      if (b >= n - 1) {
        add(s, n, end);
        break;
      }
      add(s, b + 1, "/");
      s += b + 1;
    }
    lineStart = lineEnd + 1;
  }
  return rows;
}

}  // namespace

// Long lines laid out and edited, in a narrow store and a wide one: the rows
// match the plain wrap of the whole text after every edit, whatever part of
// a line the layout read for a row (narrow and wide units, tabs, surrogate
// pairs, the wide window of a narrow store's first wide edit, a break right
// at the edge of what a row reads first).
TEST_F(RowLayoutTest, LongLinesWrapAsThePlainWrapOfTheWholeText) {
  const TNarrowFrom narrowAlways(1);
  const QString x20 = Repeat(QStringLiteral("x"), 20);
  struct Case {
    const char *name;
    QString piece;
  };
  const Case cases[] = {
      {"half-width units: more than a row's width of units fit", QStringLiteral("iiiiiiiiii ")},
      {"a break right after the first units read", x20 + QStringLiteral(" ") + x20 + QStringLiteral("(yy")},
      {"a break one unit before that edge", Repeat(QStringLiteral("x"), 19) + QStringLiteral(" ab")},
      {"tabs", QStringLiteral("a\tbb\t\tccc \t")},
      {"no break anywhere", QStringLiteral("abcdefghijklmnopq")},
      {"minified script", QStringLiteral("function f(a,b){return a+b*3};var x=\"click\";")},
      {"wide characters and hanging punctuation", QStringLiteral("あいう、えお。かき」くゃ a")},
      {"surrogate pairs", QStringLiteral("\U00020B9F\U00020B9Fa b\U0001F600")},
  };
  for (const Case &c : cases) {
    QString text = Repeat(c.piece, 4000 / int(c.piece.size()));
    text.insert(text.size() / 3, QLatin1Char('\n'));
    for (const int wrapByte : {20, 57}) {
      TNotePadString store;
      store.SetWrapByte(wrapByte);
      store.LoadText(QString(text));
      ASSERT_EQ(Rows(store), SimpleRows(store.Text(), wrapByte, 8)) << c.name << " loaded";
      std::mt19937 random(7);
      const QString inserts[] = {QStringLiteral("あ"), QStringLiteral("q"), QStringLiteral(" "),
                                 QStringLiteral("\t"), QStringLiteral("zz\nzz"), QString()};
      for (int round = 0; round < 24; ++round) {
        const int at = std::uniform_int_distribution<int>(0, store.TextLength())(random);
        const QString &insert = inserts[round % 6];
        store.SetSelStart(at);
        store.SetSelEnd(insert.isEmpty() ? std::min(store.TextLength(), at + round * 7) : at);
        store.SetSelText(insert);
        ASSERT_EQ(Rows(store), SimpleRows(store.Text(), wrapByte, 8))
            << c.name << " width " << wrapByte << " round " << round;
      }
    }
  }
}

namespace {

// Random text: narrow and wide units, tabs, spaces, punctuation, surrogate
// pairs, now and then a line end.
QString RandomPiece(std::mt19937 &r, int len) {
  static const QString alphabet = QStringLiteral(
      "aaaaabbbcccxyzi      \t\t(){};,.=+\"'あいうえおかき、。」ゃー（）%$0123456789");
  QString s;
  for (int i = 0; i < len; ++i) {
    int k = std::uniform_int_distribution<int>(0, alphabet.size() + 2)(r);
    if (k == alphabet.size())
      s += QStringLiteral("\U00020B9F");
    else if (k == alphabet.size() + 1)
      s += QStringLiteral("\U0001F600");
    else if (k == alphabet.size() + 2)
      s += (std::uniform_int_distribution<int>(0, 30)(r) == 0) ? QStringLiteral("\n") : QStringLiteral("q");
    else
      s += alphabet[k];
  }
  return s;
}

}  // namespace

// Random edits of every kind (typing, pastes, deletions, undo, redo, box
// edits, width and tab changes) in long lines, narrow and wide, made at
// random places and at row ends: the rows match the plain wrap of the whole
// text after each, and the caret's row holds the caret.
TEST_F(RowLayoutTest, RandomEditsInLongLinesKeepThePlainWrap) {
  constexpr int Seeds = 600;
  for (int seed = 1; seed <= Seeds; ++seed) {
    std::mt19937 r(seed);
    const bool narrow = seed % 2 == 0;
    const TNarrowFrom narrowAlways(narrow ? 1 : 1 << 30);
    QString text;
    // A long line made of one of a few pieces, sometimes with short lines.
    const int kind = seed % 5;
    if (kind == 0)
      text = QStringLiteral("function f(a,b){return a+b*3};var x=\"click\";").repeated(120);
    else if (kind == 1)
      text = QStringLiteral("x").repeated(5000);
    else if (kind == 2)
      text = QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiii ").repeated(150);
    else if (kind == 3)
      text = QStringLiteral("a\r\nshort\n") + QStringLiteral(".k{color:#fff;margin:0 1px}").repeated(200) + QStringLiteral("\nend");
    else
      text = RandomPiece(r, 5000);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int wrapByte = std::uniform_int_distribution<int>(20, 90)(r);
    int tabCount = 8;
    TNotePadString store;
    store.SetWrapByte(wrapByte);
    if (narrow) {
      bool latin = true;
      for (QChar c : text) latin = latin && c.unicode() < 256;
      if (latin)
        store.ExchangeText(THeldText::Narrowed(text.toLatin1()), std::nullopt);
      else
        store.LoadText(QString(text));
    } else {
      store.LoadText(QString(text));
    }
    ASSERT_EQ(Rows(store), SimpleRows(store.Text(), wrapByte, tabCount)) << "seed " << seed << " loaded";
    for (int round = 0; round < 60; ++round) {
      const int op = std::uniform_int_distribution<int>(0, 13)(r);
      const int len = store.TextLength();
      int at = std::uniform_int_distribution<int>(0, len)(r);
      if (std::uniform_int_distribution<int>(0, 2)(r) == 0 && store.Count() > 1) {
        // an edit at a row end / row start
        int row = std::uniform_int_distribution<int>(0, store.Count() - 1)(r);
        const TLineData &d = store.RowAt(row);
        at = d.Start + (std::uniform_int_distribution<int>(0, 1)(r) ? store.RowLength(row) : 0);
        at += std::uniform_int_distribution<int>(-1, 1)(r);
        at = std::clamp(at, 0, len);
      }
      std::string what;
      if (op <= 3) {
        const int n = op == 3 ? std::uniform_int_distribution<int>(50, 3000)(r) : std::uniform_int_distribution<int>(1, 3)(r);
        store.SetSelStart(at);
        store.SetSelEnd(at);
        store.SetSelText(RandomPiece(r, n));
        what = "insert";
      } else if (op <= 5) {
        const int n = op == 5 ? std::uniform_int_distribution<int>(20, 2500)(r) : std::uniform_int_distribution<int>(1, 3)(r);
        store.SetSelStart(at);
        store.SetSelEnd(std::min(len, at + n));
        store.SetSelText(QString());
        what = "delete";
      } else if (op == 6) {
        store.SetSelStart(at);
        store.SetSelEnd(at);
        store.InputBackKey();
        what = "back";
      } else if (op == 7) {
        store.SetSelStart(at);
        store.SetSelEnd(at);
        store.InputDelKey();
        what = "del";
      } else if (op == 8) {
        if (store.CanUndo()) store.Undo();
        what = "undo";
      } else if (op == 9) {
        if (store.CanRedo()) store.Redo();
        what = "redo";
      } else if (op == 10) {
        store.SetSelStart(at);
        store.SetSelEnd(std::min(len, at + std::uniform_int_distribution<int>(0, 400)(r)));
        store.SetSelText(RandomPiece(r, std::uniform_int_distribution<int>(0, 400)(r)));
        what = "replace";
      } else if (op >= 12) {
        // a box (rectangle) edit over rows of the long line
        const int y0 = std::uniform_int_distribution<int>(0, store.Count() - 1)(r);
        const int y1 = std::min(store.Count() - 1, y0 + std::uniform_int_distribution<int>(0, 6)(r));
        const int x0 = std::uniform_int_distribution<int>(0, wrapByte)(r);
        const int x1 = std::uniform_int_distribution<int>(0, wrapByte)(r);
        store.SetBoxMode(true);
        store.SetSelStartPos(NativePoint(x0, y0));
        store.SetSelEndPos(NativePoint(x1, y1));
        if (op == 12) {
          store.SetSelTextBox(QString());
          what = "box delete";
        } else {
          store.SetSelTextBox(RandomPiece(r, std::uniform_int_distribution<int>(1, 5)(r)));
          what = "box insert";
        }
        store.SetBoxMode(false);
      } else {
        if (std::uniform_int_distribution<int>(0, 3)(r) == 0) {
          wrapByte = std::uniform_int_distribution<int>(20, 90)(r);
          store.SetWrapByte(wrapByte);
          what = "wrap";
        } else {
          const int tabs[] = {2, 4, 6, 8};
          tabCount = tabs[std::uniform_int_distribution<int>(0, 3)(r)];
          store.SetTabCount(tabCount);
          what = "tab";
        }
      }
      const std::string got = Rows(store);
      const std::string want = SimpleRows(store.Text(), wrapByte, tabCount);
      ASSERT_EQ(got, want) << "seed " << seed << " round " << round << " op " << what << " at " << at;
      // The caret's row contains its position.
      const TNativePoint caret = store.SelEndPos();
      const TLineData &row = store.RowAt(caret.Y);
      ASSERT_EQ(row.Start + caret.X, store.SelEnd()) << "seed " << seed << " round " << round << " caret";
    }
  }
}

// A row held in several pieces (narrow loaded bytes and a wide piece a key
// made, at the row's start or inside it) is read a run at a time: every
// column's x leads back to the column, and x grows by each unit's own width
// across the pieces.
TEST_F(RowLayoutTest, ColumnsAndXAgreeAcrossTheStorePieces) {
  const TNarrowFrom narrow(1);
  for (const int at : {0, 10}) {
    TNotePadString store;
    store.SetWrapByte(40);
    QString text(30, u'a');
    text += u'\n';
    // Lines enough after it that the store keeps them apart from the key's
    // piece.
    text += (QString(99, u'b') + u'\n').repeated(100);
    store.LoadText(std::move(text));
    ASSERT_TRUE(store.InternalSB().Narrow());
    store.SetSelStart(at);
    store.SetSelEnd(at);
    store.SetSelText(QStringLiteral("あい\t"));
    ASSERT_GE(store.InternalSB().PieceCount(), 2) << at;
    const QString row = store.InternalSB().GetString(0, 33);
    int x = 0;
    for (int column = 0; column <= 33; ++column) {
      EXPECT_EQ(store.GetCaretX(column, 0), x) << at << " " << column;
      bool over = true;
      EXPECT_EQ(store.FromCaretX(x, 0, over), column) << at << " " << column;
      EXPECT_FALSE(over) << at << " " << column;
      if (column == 33)
        break;
      const QChar unit = row[column];
      const int tab = 64 - x % 64 < 8 ? 128 - x % 64 : 64 - x % 64;
      x += unit == u'\t' ? tab : unit == u'a' ? 8 : 16;
    }
  }
}

namespace {

struct TRowSpan {
  int32_t Start = 0;
  int32_t Length = 0;
  bool operator==(const TRowSpan &) const = default;
};

std::vector<TRowSpan> RowSpans(TNotePadString &store) {
  std::vector<TRowSpan> spans;
  for (int i = 0; i < store.Count(); ++i)
    spans.push_back({store.RowAt(i).Start, store.RowLength(i)});
  return spans;
}

// Whether a row of the store starts inside a surrogate pair.
bool ARowPartsAPair(TNotePadString &store) {
  const QString text = store.Text();
  for (int i = 1; i < store.Count(); ++i) {
    const int start = store.RowAt(i).Start;
    if (text[start - 1].isHighSurrogate() && text[start].isLowSurrogate())
      return true;
  }
  return false;
}

// Whether the rows follow one another over the whole text, each fitting in
// the store's width of 8 pixels a unit (a Japanese comma or full stop may hang into the
// margin), a hard line end just before a line feed, with no row starting
// inside a surrogate pair.
::testing::AssertionResult RowsCoverTheTextAndFit(TNotePadString &store) {
  int32_t next = 0;
  for (int i = 0; i < store.Count(); ++i) {
    const TLineData &row = store.RowAt(i);
    if (row.Start != next)
      return ::testing::AssertionFailure() << "row " << i << " starts at " << row.Start << ", not " << next;
    next = row.Start + store.GetLineLength(i);
    const int32_t length = store.RowLength(i);
    if (length < 0 ||
        (row.LineEnd == leLF) != (store.InternalSB().Get(row.Start + length) == u'\n'))
      return ::testing::AssertionFailure()
             << "row " << i << " of " << length << " units ends wrongly";
    const bool hangs = IsHangingPunctuation(store.InternalSB().Get(row.Start + length - 1));
    if (store.GetCaretX(length - (hangs ? 1 : 0), i) > store.WrapByte() * 8)
      return ::testing::AssertionFailure() << "row " << i << " is too wide";
  }
  if (next != store.TextLength())
    return ::testing::AssertionFailure() << "the rows end at " << next << " of " << store.TextLength();
  if (ARowPartsAPair(store))
    return ::testing::AssertionFailure() << "a row parts a surrogate pair";
  return ::testing::AssertionSuccess();
}

// A line of about `length` units made of `piece` over and over, and a short
// line after it.
QString LongLineOf(const QString &piece, int length) {
  QString text = piece.repeated(length / int(piece.size()) + 1).left(length);
  if (text[length - 1].isHighSurrogate())
    text.chop(1);
  return text + QStringLiteral("\nend");
}

struct TLongLineCase {
  const char *name;
  QString piece;
};

const TLongLineCase LongLineCases[] = {
    {"no break anywhere: every row start shifts", QStringLiteral("x")},
    {"minified script", QStringLiteral("var a=b(\"s\",2)+c[3];function f(x,y){return x*2}")},
    {"wide characters and pairs", QStringLiteral("あいう\U00020B9Fえ(お)、ab ")},
};

}  // namespace

// A key near the start of a line of a million code units that shifts the
// end of every row after it: the rows are cut as a whole wrap cuts them,
// every row still fits, carets and line numbers find their rows, and undo
// and redo bring back the rows each side had.
TEST_F(RowLayoutTest, AKeyShiftingEveryRowEndOfAVeryLongLineKeepsTheWholeWrap) {
  constexpr int LineLength = 1 << 20;
  constexpr int Edited = 1000;
  for (const TLongLineCase &c : LongLineCases) {
    const QString text = LongLineOf(c.piece, LineLength);
    for (const bool insert : {true, false}) {
      const std::string what = std::string(c.name) + (insert ? " insert" : " delete");
      TNotePadString store;
      Load(store, text);
      store.ClearUndo();
      const std::vector<TRowSpan> before = RowSpans(store);
      store.SetSelStart(Edited);
      store.SetSelEnd(Edited);
      if (insert)
        store.SetSelText(QStringLiteral("q"));
      else
        store.InputDelKey();
      const int delta = store.TextLength() - int(text.size());
      ASSERT_NE(delta, 0) << what;
      const std::vector<TRowSpan> after = RowSpans(store);

      TNotePadString fresh;
      Load(fresh, store.Text());
      const std::vector<TRowSpan> whole = RowSpans(fresh);
      ASSERT_TRUE(after == whole) << what;

      ASSERT_TRUE(RowsCoverTheTextAndFit(store)) << what;

      const int lastRow = store.Count() - 1;
      EXPECT_EQ(store.LogicalLineOfRow(lastRow), 1) << what;
      EXPECT_EQ(store.FirstRowOfLine(1), lastRow) << what;
      store.SetSelStart(store.TextLength());
      store.SetSelEnd(store.TextLength());
      EXPECT_EQ(store.SelEndPos(), NativePoint(3, lastRow)) << what;
      const int middle = store.TextLength() / 2;
      store.SetSelStart(middle);
      store.SetSelEnd(middle);
      EXPECT_EQ(store.RowAt(store.SelEndPos().Y).Start + store.SelEndPos().X, middle) << what;

      store.Undo();
      EXPECT_EQ(store.Text(), text) << what;
      EXPECT_TRUE(RowSpans(store) == before) << what << ": undo";
      store.Redo();
      EXPECT_TRUE(RowSpans(store) == after) << what << ": redo";
    }
  }
}

// With rows that only bound a line's width (wrap off), an edit near the
// start of a line of a million code units that shifts the end of every row
// after it cuts the rows anew only a bounded way past it (past a paste's
// end): the rows before the edit and those beyond that stay as they were,
// moved by the edit. Every row still fits and parts no pair, carets find
// their rows, and undo and redo bring back the text.
TEST_F(RowLayoutTest, AnEditInALongLineWhoseRowsOnlyBoundItsWidthCutsABoundedStretch) {
  constexpr int LineLength = 1 << 20;
  constexpr int Edited = 1000;
  // Where the rows kept begin, in units past the edit: the reach, and the
  // rows a cut may take in or leave short where the stretch cut anew ends.
  constexpr int KeptFrom = TNotePadString::BoundedRecutReach + 20 * 20;
  for (const TLongLineCase &c : LongLineCases) {
    const QString text = LongLineOf(c.piece, LineLength);
    const QString pasted = c.piece.repeated(300 * 1024 / int(c.piece.size()));
    for (const char *edit : {"insert", "delete", "paste"}) {
      const std::string what = std::string(c.name) + " " + edit;
      TNotePadString store;
      store.SetRowsOnlyBoundWidth(true);
      Load(store, text);
      store.ClearUndo();
      const std::vector<TRowSpan> before = RowSpans(store);
      store.SetSelStart(Edited);
      store.SetSelEnd(Edited);
      if (std::string(edit) == "delete")
        store.InputDelKey();
      else
        store.SetSelText(std::string(edit) == "paste" ? pasted : QStringLiteral("q"));
      const int delta = store.TextLength() - int(text.size());
      ASSERT_TRUE(RowsCoverTheTextAndFit(store)) << what;
      const std::vector<TRowSpan> after = RowSpans(store);
      const auto kept = [&](TRowSpan span) {
        return std::binary_search(after.begin(), after.end(), span,
                                  [](TRowSpan a, TRowSpan b) { return a.Start < b.Start || (a.Start == b.Start && a.Length < b.Length); });
      };
      for (const TRowSpan &span : before) {
        if (span.Start + span.Length + 256 <= Edited)
          ASSERT_TRUE(kept(span)) << what << ": a row before the edit at " << span.Start;
        else if (span.Start >= Edited + std::max(delta, 0) + KeptFrom)
          ASSERT_TRUE(kept({span.Start + delta, span.Length})) << what << ": a far row at " << span.Start;
      }

      const int middle = store.TextLength() / 2;
      store.SetSelStart(middle);
      store.SetSelEnd(middle);
      EXPECT_EQ(store.RowAt(store.SelEndPos().Y).Start + store.SelEndPos().X, middle) << what;
      const int lastRow = store.Count() - 1;
      EXPECT_EQ(store.LogicalLineOfRow(lastRow), 1) << what;

      const QString edited = store.Text();
      store.Undo();
      EXPECT_EQ(store.Text(), text) << what;
      EXPECT_TRUE(RowsCoverTheTextAndFit(store)) << what << ": undo";
      store.Redo();
      EXPECT_EQ(store.Text(), edited) << what;
      EXPECT_TRUE(RowsCoverTheTextAndFit(store)) << what << ": redo";
    }
  }
}

// Rows are cut between characters: never between the halves of a surrogate
// pair, whether the margin falls inside it with a break before it, with no
// break near, or the pair alone is wider than a row; a CR LF at the margin
// is one line end. Keys that move the pair across the margin and their
// undo keep to that.
TEST_F(RowLayoutTest, RowsNeverPartASurrogatePairOrALineEnd) {
  // 8 pixels a unit; a surrogate pair as wide as `pair` pixels.
  class PairMeasurer : public TTextMeasurer {
   public:
    explicit PairMeasurer(int pair) : FPair(pair) {}
    int TextWidth(QStringView text) const override {
      int width = 0;
      for (const QChar c : text) width += c.isSurrogate() ? FPair / 2 : 8;
      return width;
    }

   private:
    int FPair;
  };
  const QString pair = QStringLiteral("\U00020B9F");
  struct Case {
    const char *name;
    int pairWidth;
    QString text;
    std::string rows;
  };
  const Case cases[] = {
      {"the margin inside a pair, a break before it", 18, QString(18, u'x') + pair + QStringLiteral("yy"),
       "0+18/ 18+4"},
      {"the margin inside a pair, no break near", 18, QString(18, u'(') + pair + QStringLiteral("yy"),
       "0+18/ 18+4"},
      {"a pair wider than a row", 200, QStringLiteral("ab") + pair + QStringLiteral("cd"), "0+2/ 2+2/ 4+2"},
      {"a CR LF where the margin falls", 18, QString(20, u'x') + QStringLiteral("\r\nyyyyy"), "0+20| 21+5"},
  };
  for (const Case &c : cases) {
    SetMetricsMeasurer(std::make_unique<PairMeasurer>(c.pairWidth), 8);
    TNotePadString store;
    Load(store, c.text);
    store.ClearUndo();
    EXPECT_EQ(Rows(store), c.rows) << c.name;
    EXPECT_EQ(store.GetTextCRLF(), c.text) << c.name;
    for (int key = 0; key < 3; ++key) {
      store.SetSelStart(0);
      store.SetSelEnd(0);
      store.SetSelText(QStringLiteral("x"));
      EXPECT_EQ(Rows(store), SimpleRows(store.Text(), 20, 8)) << c.name << " key " << key;
      EXPECT_FALSE(ARowPartsAPair(store)) << c.name << " key " << key;
    }
    while (store.CanUndo()) store.Undo();
    EXPECT_EQ(Rows(store), c.rows) << c.name << " undone";
  }
}

// Random edits near and across where a bounded cut stops, in lines whose
// rows only bound their width: the text is what the edits made, undo and
// redo bring back each text in turn, every row fits, ends no hard line and
// parts no pair, and the caret's row holds the caret.
TEST_F(RowLayoutTest, RandomEditsAroundWhereABoundedCutStopsKeepTextAndRows) {
  for (int seed = 1; seed <= 12; ++seed) {
    std::mt19937 r(seed);
    const TLongLineCase &c = LongLineCases[seed % 3];
    QString text = LongLineOf(c.piece, 400 * 1000);
    if (seed % 4 == 0)
      text = QStringLiteral("a\r\nb\n") + text + QStringLiteral("\r\n") + LongLineOf(c.piece, 300 * 1000);
    TNotePadString store;
    store.SetRowsOnlyBoundWidth(true);
    Load(store, text);
    store.ClearUndo();
    std::vector<QString> history{store.Text()};
    size_t now = 0;
    int lastEdit = 1000;
    for (int round = 0; round < 40; ++round) {
      const int len = store.TextLength();
      const int op = std::uniform_int_distribution<int>(0, 9)(r);
      // Near the last edit, about where its bounded cut stopped, or anywhere.
      int at = std::uniform_int_distribution<int>(0, len)(r);
      const int near = std::uniform_int_distribution<int>(0, 2)(r);
      if (near == 1)
        at = lastEdit + TNotePadString::BoundedRecutReach + std::uniform_int_distribution<int>(-200, 200)(r);
      else if (near == 2)
        at = lastEdit + std::uniform_int_distribution<int>(-50, 50)(r);
      at = std::clamp(at, 0, len);
      if (at < len && at > 0 && store.Text()[at].isLowSurrogate())
        --at;
      std::string what;
      QString expect = store.Text();
      bool edit = true;
      if (op <= 2) {
        const int n = op == 2 ? std::uniform_int_distribution<int>(1000, 200000)(r) : std::uniform_int_distribution<int>(1, 9)(r);
        const QString piece = RandomPiece(r, n);
        store.SetSelStart(at);
        store.SetSelEnd(at);
        store.SetSelText(piece);
        expect.insert(at, piece);
        what = "insert";
      } else if (op <= 4) {
        int end = std::min(len, at + (op == 4 ? std::uniform_int_distribution<int>(1000, 200000)(r) : std::uniform_int_distribution<int>(1, 9)(r)));
        if (end < len && end > 0 && store.Text()[end].isLowSurrogate())
          ++end;
        store.SetSelStart(at);
        store.SetSelEnd(end);
        store.SetSelText(QString());
        expect.remove(at, end - at);
        what = "delete";
      } else if (op == 5) {
        store.SetSelStart(at);
        store.SetSelEnd(at);
        store.InputBackKey();
        expect = store.Text();
        what = "back";
      } else if (op == 6) {
        edit = false;
        if (store.CanUndo()) {
          store.Undo();
          ASSERT_GT(now, 0u) << "seed " << seed << " round " << round;
          expect = history[--now];
        }
        what = "undo";
      } else if (op == 7) {
        edit = false;
        if (store.CanRedo()) {
          store.Redo();
          ASSERT_LT(now + 1, history.size()) << "seed " << seed << " round " << round;
          expect = history[++now];
        }
        what = "redo";
      } else if (op == 8) {
        const int y0 = std::uniform_int_distribution<int>(0, store.Count() - 1)(r);
        const int y1 = std::min(store.Count() - 1, y0 + std::uniform_int_distribution<int>(0, 6)(r));
        store.SetBoxMode(true);
        store.SetSelStartPos(NativePoint(std::uniform_int_distribution<int>(0, 20)(r), y0));
        store.SetSelEndPos(NativePoint(std::uniform_int_distribution<int>(0, 20)(r), y1));
        store.SetSelTextBox(RandomPiece(r, std::uniform_int_distribution<int>(0, 3)(r)));
        store.SetBoxMode(false);
        expect = store.Text();
        what = "box";
      } else {
        edit = false;
        store.SetTabCount(store.TabCount() == 8 ? 4 : 8);
        what = "tab";
      }
      if (edit) {
        history.resize(now + 1);
        history.push_back(store.Text());
        ++now;
        lastEdit = at;
      }
      const std::string where = "seed " + std::to_string(seed) + " round " + std::to_string(round) + " " + what + " at " + std::to_string(at);
      ASSERT_TRUE(store.Text() == expect) << where;
      ASSERT_TRUE(RowsCoverTheTextAndFit(store)) << where;
      for (int i = 0; i < store.Count(); ++i) {
        const TLineData &row = store.RowAt(i);
        for (int k = row.Start; k < row.Start + store.RowLength(i); ++k) {
          const QChar ch = store.InternalSB().Get(k);
          ASSERT_FALSE(ch == u'\n' || ch == u'\r') << where << ": row " << i << " holds a line end";
        }
      }
      const TNativePoint caret = store.SelEndPos();
      ASSERT_EQ(store.RowAt(caret.Y).Start + caret.X, store.SelEnd()) << where << " caret";
    }
  }
}

// A paste of many lines lays out the rows between its first and last line
// feed itself: they come out as a whole wrap of the new text would make
// them, wherever the paste lands, and undo and redo bring both texts back
// with their rows.
TEST_F(RowLayoutTest, APastedRunOfLinesIsLaidOutAsTheWholeWrapWould) {
  const TNarrowFrom narrowAlways(1);
  const QString loaded = Repeat(QStringLiteral("ab cd ef gh "), 8) + QStringLiteral("\nshort\n") +
                         Repeat(QStringLiteral("xyz "), 12);
  const QString wideLines = Repeat(Repeat(QStringLiteral("あいう、"), 7) + QStringLiteral("\n"), 30);
  struct Paste {
    const char *name;
    QString text;
  };
  const Paste pastes[] = {
      {"lines wider than a row, ending in a line feed",
       Repeat(Repeat(QStringLiteral("word "), 9) + QStringLiteral("\n"), 40)},
      {"wide characters and hanging punctuation into a narrow text", wideLines},
      {"surrogate pairs at the margin",
       Repeat(Repeat(QStringLiteral("\U00020B9F"), 23) + QStringLiteral("a\n"), 25)},
      {"empty lines only", QStringLiteral("\n\n\n\n")},
      {"a line feed first and a tail after the last",
       QStringLiteral("\nmid line\n") + Repeat(QStringLiteral("q"), 45) + QStringLiteral("\ntail")},
      {"CR LF line ends", Repeat(QStringLiteral("tab\there and there\r\n"), 12)},
      {"more lines than a block of rows holds, short and wrapped",
       Repeat(QStringLiteral("short\na line of words wider than a row\n"), 2100)},
      {"short lines that only their tabs take past the margin",
       Repeat(QStringLiteral("ab\tcd\tef\tg\n"), 30)},
      {"a tab past the margin among the last units read",
       QStringLiteral("x\n") + Repeat(QStringLiteral("a"), 16) + QStringLiteral("\t\nend")},
      {"short lines of full-width characters past the margin",
       Repeat(QStringLiteral("\u3042\u3044\u3046\u3048\u304a\u304b\u304d\u304f\u3051\u3053\u3055\n"), 30)},
      {"short lines that control characters drawn by name take past the margin",
       Repeat(QStringLiteral("a\u0001b\u0002c\u001bd\u0003\n"), 30)},
      {"lines beyond ASCII just inside and past the margin",
       Repeat(QStringLiteral("caf\u00e9 na\u00efve \u00e0 la\nli\u00e9e \u00e0 la fin d\u00e9j\u00e0 dit\n"), 20)},
  };
  const int loadedLength = int(loaded.size());
  const int places[] = {0, 5, 30, loadedLength - 20, loadedLength};
  for (const Paste &paste : pastes) {
    for (const bool endsInLineFeed : {false, true}) {
      for (const int place : places) {
        const QString before = endsInLineFeed ? loaded + QLatin1Char('\n') : loaded;
        const int at = place == loadedLength ? int(before.size()) : place;
        TNotePadString store;
        store.SetWrapByte(20);
        store.ExchangeText(THeldText::Narrowed(before.toLatin1()), std::nullopt);
        store.ClearUndo();
        const std::string rowsBefore = Rows(store);
        store.SetSelStart(at);
        store.SetSelEnd(at);
        store.SetSelText(paste.text);
        const std::string where = std::string(paste.name) + " at " + std::to_string(at) +
                                  (endsInLineFeed ? " of a text ending in a line feed" : "");
        QString after = before;
        after.insert(at, QString(paste.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        ASSERT_TRUE(store.Text() == after) << where;
        TNotePadString fresh;
        Load(fresh, after);
        const std::string rowsAfter = Rows(fresh);
        EXPECT_EQ(Rows(store), rowsAfter) << where;
        const TNativePoint caret = store.SelEndPos();
        EXPECT_EQ(store.RowAt(caret.Y).Start + caret.X, store.SelEnd()) << where;
        store.Undo();
        EXPECT_TRUE(store.Text() == before) << where << ", undone";
        EXPECT_EQ(Rows(store), rowsBefore) << where << ", undone";
        store.Redo();
        EXPECT_EQ(Rows(store), rowsAfter) << where << ", redone";
      }
    }
  }
}

// The lines of a paste that fill a row with printable ASCII, but for one unit
// of another kind at any place among them: in the first or second run of 32
// units read from the paste's first whole line, or among the last few,
// wherever that unit is it takes its line past the margin as a whole wrap
// of the new text finds it.
TEST_F(RowLayoutTest, AnyUnitBeyondPrintableAsciiAmongAPastesLinesIsFound) {
  const QString units[] = {
      QStringLiteral("\t"),          QString(QChar(0x01)),   QString(QChar(0x00)),   QString(QChar(0x0b)),
      QString(QChar(0x1f)),          QString(QChar(0x7f)),   QString(QChar(0x85)),   QString(QChar(0xe9)),
      QString(QChar(0x3042)),        QString(QChar(0x8000)), QString(QChar(0xff0c)),
      QStringLiteral("\U00020B9F"),
  };
  QString lines;
  for (int line = 0; line < 4; ++line) lines += QString(20, QLatin1Char('a')) + (line < 3 ? "\n" : "");
  for (const QString &unit : units) {
    for (int at = 0; at + unit.size() <= lines.size(); ++at) {
      if (lines.mid(at, unit.size()).contains(QLatin1Char('\n')))
        continue;
      const QString paste = QStringLiteral("x\n") + QString(lines).replace(at, unit.size(), unit) +
                            QStringLiteral("\nend");
      SetMetricsMeasurer(std::make_unique<WideBeyondPrintableMeasurer>(), 8);
      TNotePadString store;
      Load(store, QStringLiteral("head\nmid"));
      store.SetSelStart(2);
      store.SetSelEnd(2);
      store.SetSelText(paste);
      TNotePadString fresh;
      Load(fresh, store.Text());
      EXPECT_EQ(Rows(store), Rows(fresh)) << "U+" << std::hex << int(unit[0].unicode()) << std::dec
                                          << " at " << at << " of the paste's lines";
    }
  }
}

// A chain of pastes of many lines, each with its own line ends (LF, CR LF,
// lone CR, with or without one at the end), characters of two code units at
// its edges, landing in wrapped lines, at the text's ends or over a
// selection: after every paste, and after every single undo and redo back
// and forth over the chain, the text is the expected one and the rows are
// those of a fresh load of it.
TEST_F(RowLayoutTest, AChainOfPastesUndoneAndRedoneStepByStepKeepsTextAndRows) {
  const QString pair = QStringLiteral("\U00020B9F");
  const QString wide = Repeat(QStringLiteral("word "), 6);
  const QString lineEnds[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")};
  for (int seed = 1; seed <= 40; ++seed) {
    std::mt19937 r(seed);
    const auto pick = [&r](int n) { return std::uniform_int_distribution<int>(0, n - 1)(r); };
    TNotePadString store;
    Load(store, Repeat(QStringLiteral("ab cd ef gh "), 6) + QStringLiteral("\nshort\n") + wide);
    store.ClearUndo();
    std::vector<QString> texts{store.Text()};
    for (int paste = 0; paste < 6; ++paste) {
      const QString &end = lineEnds[pick(3)];
      QString text = pick(2) == 0 ? pair : QString();
      const int lines = 1 + pick(5);
      for (int line = 0; line < lines; ++line)
        text += (pick(3) == 0 ? QString() : pick(2) == 0 ? wide + pair : QStringLiteral("x")) + end;
      text += pick(2) == 0 ? QString() : pick(2) == 0 ? pair : QStringLiteral("tail");
      const int length = store.TextLength();
      const auto place = [&](int at) {
        at = std::clamp(at, 0, length);
        return at > 0 && at < length && store.Text()[at].isLowSurrogate() ? at - 1 : at;
      };
      const int choice = pick(4);
      const int from = place(choice == 0 ? 0 : choice == 1 ? length : pick(length + 1));
      const int to = place(pick(2) == 0 ? from : from + pick(40));
      store.SetSelStart(from);
      store.SetSelEnd(to);
      store.SetSelText(text);
      QString expected = texts.back();
      expected.replace(from, to - from,
                       QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                           .replace(QLatin1Char('\r'), QLatin1Char('\n')));
      texts.push_back(expected);
      const std::string where = "seed " + std::to_string(seed) + " paste " + std::to_string(paste);
      ASSERT_TRUE(store.Text() == expected) << where;
      TNotePadString fresh;
      Load(fresh, expected);
      ASSERT_EQ(Rows(store), Rows(fresh)) << where;
      const TNativePoint caret = store.SelEndPos();
      ASSERT_EQ(store.RowAt(caret.Y).Start + caret.X, store.SelEnd()) << where;
    }
    const auto matches = [&](size_t step, const char *how) {
      const std::string where = "seed " + std::to_string(seed) + " " + how + " to " + std::to_string(step);
      ASSERT_TRUE(store.Text() == texts[step]) << where;
      TNotePadString fresh;
      Load(fresh, texts[step]);
      ASSERT_EQ(Rows(store), Rows(fresh)) << where;
    };
    for (size_t step = texts.size() - 1; step > 0; --step) {
      store.Undo();
      matches(step - 1, "undone");
    }
    for (size_t step = 1; step < texts.size(); ++step) {
      store.Redo();
      matches(step, "redone");
    }
  }
}

// Keys at the edges of rows (a wrapped row's end, a line exactly the row's
// width, the text's end, an empty text), pastes with every line end, box
// edits, a change of width and a text handed out and back, each undone and
// redone step by step: the text, the caret's row and column and the rows
// stay what a fresh layout of the same text gives.
TEST_F(RowLayoutTest, EditsAtRowEdgesThroughWidthChangesAndHandOversUndoStepByStep) {
  const QString pieces[] = {QStringLiteral("a"),
                            QStringLiteral(" "),
                            QStringLiteral("\t"),
                            QStringLiteral("\U0001F600"),
                            QStringLiteral("e\u0301"),
                            QStringLiteral("あ"),
                            QStringLiteral("\n"),
                            QString(20, u'w'),
                            QString(19, u'v') + QStringLiteral("\U0001F600")};
  const QString lineEnds[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")};
  const int widths[] = {20, 27, 4000};
  for (int seed = 1; seed <= 30; ++seed) {
    std::mt19937 r(seed);
    const auto pick = [&r](int n) { return std::uniform_int_distribution<int>(0, n - 1)(r); };
    const auto randomText = [&](int count) {
      QString text;
      for (int i = 0; i < count; ++i) text += pieces[pick(std::size(pieces))];
      return text;
    };
    // Odd seeds load a Latin-1 text held narrow, widened by the first wide
    // character typed; some texts span several blocks of the row list, one
    // is long enough to be laid out in pieces on several threads.
    const TNarrowFrom narrow(seed % 2 == 1 ? 1 : 1 << 30);
    const int lines = seed == 13      ? TNotePadString::SharedLayoutFrom / 3 + 1
                      : seed % 3 == 0 ? 3 * TLineList::MaxBlockRows
                                      : 0;
    const QString many = QStringLiteral("ab\n").repeated(lines);
    const auto latin = [&](QString text) {
      return seed % 2 == 1 ? QString::fromLatin1(text.toLatin1()) : text;
    };
    TNotePadString store;
    int width = widths[pick(3)];
    store.SetWrapByte(width);
    store.LoadText(seed % 5 == 0 ? QString()
                                 : QString(latin(randomText(12)) + many + latin(randomText(6))));
    store.ClearUndo();
    struct TState {
      QString Text;
      int Caret;
    };
    std::vector<TState> states{{store.Text(), store.SelEnd()}};
    // A selection end placed as the mouse would: never inside a pair.
    const auto selectTo = [&](int column, int row) {
      row = std::min(row, store.Count() - 1);
      store.SetSelEndPos(NativePoint(column, row));
      const int at = store.SelEnd();
      if (at > 0 && at < store.TextLength() && store.Text()[at].isLowSurrogate())
        store.SetSelEnd(at - 1);
    };
    const auto check = [&](const std::string &where) {
      const TNativePoint caret = store.SelEndPos();
      ASSERT_LE(caret.X, store.RowLength(caret.Y)) << where;
      ASSERT_EQ(store.RowAt(caret.Y).Start + caret.X, store.SelEnd()) << where;
      TNotePadString fresh;
      fresh.SetWrapByte(width);
      fresh.SetText(store.Text());
      // The text with each row ended by the store's line end (a wrap too),
      // read first: reading a row settles the starts that edits shifted.
      const QString lineEnd = store.LineEnds() == lsCRLF ? QStringLiteral("\r\n")
                              : store.LineEnds() == lsCR ? QStringLiteral("\r")
                                                         : QStringLiteral("\n");
      const QString text = store.Text();
      QString returned;
      for (int i = 0; i < fresh.Count(); ++i) {
        returned += QStringView(text).mid(fresh.RowAt(i).Start, fresh.RowLength(i));
        if (fresh.RowAt(i).LineEnd != leNone)
          returned += lineEnd;
      }
      ASSERT_TRUE(store.GetReturnedString() == returned) << where;
      ASSERT_EQ(Rows(store), Rows(fresh)) << where;
    };
    for (int step = 0; step < 40; ++step) {
      const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
      const int row = pick(store.Count());
      const int length = store.RowLength(row);
      const int column[] = {0, length, std::max(length - 1, 0), pick(length + 1)};
      selectTo(column[pick(4)], row);
      store.SetSelStart(store.SelEnd());
      const int kind = pick(10);
      if (kind == 8) {
        width = widths[pick(3)];
        store.SetWrapByte(width);
        ASSERT_NO_FATAL_FAILURE(check(where + " width"));
        continue;
      }
      if (kind == 9) {
        THeldText held = store.ExchangeText(THeldText(QStringLiteral("other tab")), std::nullopt);
        store.SetSelText(QStringLiteral("x"));
        // The window may change width while the other tab is shown.
        if (pick(2) == 0) {
          width = widths[pick(3)];
          store.SetWrapByte(width);
        }
        store.ExchangeText(std::move(held), std::nullopt);
        store.ClearUndo();
        states = {{store.Text(), store.SelEnd()}};
        ASSERT_NO_FATAL_FAILURE(check(where + " handed back"));
        continue;
      }
      switch (kind) {
        case 0:
        case 1:
          store.SetSelText(pieces[pick(std::size(pieces))]);
          break;
        case 2:
          store.InputBackKey();
          break;
        case 3:
          store.InputDelKey();
          break;
        case 4: {
          QString pasted;
          const QString &end = lineEnds[pick(3)];
          for (int line = pick(30); line >= 0; --line) pasted += randomText(pick(4)) + end;
          selectTo(pick(30), pick(store.Count()));
          store.SetSelText(pasted);
          break;
        }
        case 5:
          selectTo(pick(30), pick(store.Count()));
          store.SetSelText(QString());
          break;
        case 6: {
          QString columns;
          for (int line = pick(6); line >= 0; --line) columns += randomText(1) + u'\n';
          store.SetBoxMode(true);
          selectTo(pick(25), row + pick(6));
          store.SetSelTextBox(columns);
          store.SetBoxMode(false);
          break;
        }
        case 7:
          store.SetBoxMode(true);
          selectTo(pick(25), row + pick(6));
          store.SetSelText(QString());
          store.SetBoxMode(false);
          break;
      }
      ASSERT_NO_FATAL_FAILURE(check(where));
      // An edit that changed nothing adds no step; one that joins the step
      // before it (typing on) leaves the newest state standing for both.
      const auto steps = size_t(store.UndoCount());
      ASSERT_TRUE(steps == states.size() || steps + 1 == states.size()) << where;
      if (steps + 1 == states.size()) {
        if (store.Text() == states.back().Text)
          continue;
        states.pop_back();
      }
      states.push_back({store.Text(), store.SelEnd()});
    }
    const std::string where = "seed " + std::to_string(seed);
    for (size_t step = states.size() - 1; step > 0; --step) {
      store.Undo();
      ASSERT_TRUE(store.Text() == states[step - 1].Text) << where << " undone to " << step - 1;
      ASSERT_NO_FATAL_FAILURE(check(where + " undone to " + std::to_string(step - 1)));
    }
    EXPECT_FALSE(store.CanUndo()) << where;
    for (size_t step = 1; step < states.size(); ++step) {
      store.Redo();
      ASSERT_TRUE(store.Text() == states[step].Text) << where << " redone to " << step;
      ASSERT_EQ(store.SelEnd(), states[step].Caret) << where << " redone to " << step;
      ASSERT_NO_FATAL_FAILURE(check(where + " redone to " + std::to_string(step)));
    }
  }
}

// A paste of several blocks' worth of rows, landing at the text's ends, in a
// block's middle and inside a wrapped line, of lines near the margin whose
// width only measuring tells (a narrow line a tab pushes over, wide
// characters, pairs, combining marks): its rows are those of a fresh load,
// and stay so after edits behind it, at its edges and in its middle, each
// undo and redo, and a new width.
TEST_F(RowLayoutTest, APasteOfManyBlocksOfRowsNearTheMarginKeepsTheRowsOfAFreshLoad) {
  const QString kinds[] = {
      QStringLiteral("abcdefghijklmnopqr\tz"), QStringLiteral("\t\t\tx"),
      Repeat(QStringLiteral("あ"), 9) + QStringLiteral("ab"), Repeat(QStringLiteral("あ"), 10) + QStringLiteral("a"),
      Repeat(QStringLiteral("\U0001F600"), 5) + Repeat(QStringLiteral("e\u0301"), 10),
      Repeat(QStringLiteral("i"), 41), QString()};
  QString pasted;
  for (int line = 0; line < 3 * TLineList::MaxBlockRows + 100; ++line)
    pasted += kinds[line % std::size(kinds)] + QLatin1Char('\n');
  pasted += QStringLiteral("tail\tend");
  const QString loaded = Repeat(Repeat(QStringLiteral("word "), 7) + QStringLiteral("\nab\n"), 3000);
  const int length = int(loaded.size());
  const int places[] = {0, length / 2 + 3, length / 2 + 3 * 5 * 7 / 2, length};
  for (const int tabs : {4, 8}) {
    for (const int at : places) {
      const std::string where = "tab " + std::to_string(tabs) + " at " + std::to_string(at);
      const auto matchesAFreshLoad = [&](TNotePadString &store, int width, const char *how) {
        TNotePadString fresh;
        fresh.SetTabCount(tabs);
        fresh.SetWrapByte(width);
        fresh.SetText(store.Text());
        ASSERT_EQ(Rows(store), Rows(fresh)) << where << ": " << how;
      };
      TNotePadString store;
      store.SetTabCount(tabs);
      Load(store, loaded);
      store.ClearUndo();
      const std::string rowsBefore = Rows(store);
      store.SetSelStart(at);
      store.SetSelEnd(at);
      store.SetSelText(pasted);
      QString expected = loaded;
      expected.insert(at, pasted);
      ASSERT_TRUE(store.Text() == expected) << where;
      ASSERT_NO_FATAL_FAILURE(matchesAFreshLoad(store, 20, "pasted"));
      // Edits behind the paste, its last line joined to the one above by
      // Backspace, typing and a joined line in its middle (among the rows
      // taken over as a block), typing before its first unit; from the end
      // back, so that each lands where it was meant.
      const int middle = at + int(pasted.indexOf(QLatin1Char('\n'), pasted.size() / 2)) + 1;
      const int lastLine = at + int(pasted.lastIndexOf(QLatin1Char('\n'))) + 1;
      const struct {
        int Position;
        bool Backspace;
      } edits[] = {{at + int(pasted.size()), false}, {lastLine, true}, {middle + 5, false},
                   {middle, true}, {at, false}};
      std::vector<QString> texts{expected};
      std::vector<std::string> rows{Rows(store)};
      for (const auto &edit : edits) {
        store.SetSelStart(edit.Position);
        store.SetSelEnd(edit.Position);
        if (edit.Backspace)
          store.InputBackKey();
        else
          store.SetSelText(QStringLiteral("\tK\n"));
        ASSERT_NO_FATAL_FAILURE(matchesAFreshLoad(store, 20, "edited"));
        texts.push_back(store.Text());
        rows.push_back(Rows(store));
      }
      for (size_t step = std::size(edits); step-- > 0;) {
        store.Undo();
        ASSERT_TRUE(store.Text() == texts[step]) << where << ": edit " << step << " undone";
        ASSERT_EQ(Rows(store), rows[step]) << where << ": edit " << step << " undone";
      }
      const std::string rowsTyped = rows.back();
      store.Undo();
      ASSERT_TRUE(store.Text() == loaded) << where;
      ASSERT_EQ(Rows(store), rowsBefore) << where << ": paste undone";
      store.Redo();
      ASSERT_NO_FATAL_FAILURE(matchesAFreshLoad(store, 20, "paste redone"));
      for (size_t step = 1; step <= std::size(edits); ++step) {
        store.Redo();
        ASSERT_TRUE(store.Text() == texts[step]) << where << ": edit " << step << " redone";
        ASSERT_NO_FATAL_FAILURE(matchesAFreshLoad(store, 20, "edit redone"));
      }
      ASSERT_EQ(Rows(store), rowsTyped) << where << ": edits redone";
      store.SetWrapByte(27);
      ASSERT_NO_FATAL_FAILURE(matchesAFreshLoad(store, 27, "wider"));
    }
  }
}

// Pastes whose rows number a block's worth and one more or one fewer, of
// lines that fit and of lines wrapped in two, wrapped or not, at the text's
// ends, in its middle and inside a wrapped line: rows as a fresh load lays
// them out, the paste undone to the rows before it and redone, and a new
// width after.
TEST_F(RowLayoutTest, PastesOfABlocksWorthOfRowsAndOneMoreOrLessKeepTheRowsOfAFreshLoad) {
  constexpr int Block = TLineList::MaxBlockRows;
  const QString loaded = Repeat(QStringLiteral("word word word word word\nab\n"), 2 * Block / 3);
  const int length = int(loaded.size());
  const int places[] = {0, 3, length / 2, length / 2 + 2, length - 1, length};
  for (const int width : {20, 4000}) {
    for (const bool wrapped : {false, true}) {
      for (const int rows : {Block - 1, Block, Block + 1}) {
        // The first row of a paste is that of the line it lands in.
        const int lines = (wrapped && width == 20 ? rows / 2 : rows) - 1;
        const QString line = wrapped ? Repeat(QStringLiteral("x"), 30) : QStringLiteral("yy");
        const QString pasted = Repeat(line + QLatin1Char('\n'), lines) + QStringLiteral("z");
        for (const int at : places) {
          const std::string where = "width " + std::to_string(width) + ", " +
                                    std::to_string(lines) + " lines, at " + std::to_string(at);
          TNotePadString store;
          store.SetWrapByte(width);
          store.SetText(loaded);
          store.ClearUndo();
          const std::string rowsBefore = Rows(store);
          store.SetSelStart(at);
          store.SetSelEnd(at);
          store.SetSelText(pasted);
          const auto matchesAFreshLoad = [&](int wrapByte, const char *how) {
            TNotePadString fresh;
            fresh.SetWrapByte(wrapByte);
            fresh.SetText(store.Text());
            ASSERT_EQ(Rows(store), Rows(fresh)) << where << ": " << how;
          };
          ASSERT_TRUE(store.Text() == QString(loaded).insert(at, pasted)) << where;
          ASSERT_NO_FATAL_FAILURE(matchesAFreshLoad(width, "pasted"));
          store.SetSelText(QStringLiteral("k\n"));
          ASSERT_NO_FATAL_FAILURE(matchesAFreshLoad(width, "typed after"));
          store.Undo();
          store.Undo();
          ASSERT_TRUE(store.Text() == loaded) << where;
          ASSERT_EQ(Rows(store), rowsBefore) << where << ": undone";
          store.Redo();
          ASSERT_NO_FATAL_FAILURE(matchesAFreshLoad(width, "redone"));
          store.SetWrapByte(width == 20 ? 27 : 20);
          ASSERT_NO_FATAL_FAILURE(matchesAFreshLoad(width == 20 ? 27 : 20, "new width"));
        }
      }
    }
  }
}

namespace {

// The matches a replace-all run hands over at once: those of the first
// stretch of a quarter million units ahead of `from` (upward: back from
// `to`) that holds any, in the run's order.
std::vector<int32_t> MatchesOfAStretch(TNotePadString &store, const QString &key, int32_t from,
                                       int32_t to, bool upward) {
  constexpr int32_t Stretch = 1 << 18;
  const auto keyLength = int32_t(key.size());
  std::vector<int32_t> starts;
  while (starts.empty() && to - from >= keyLength) {
    const int32_t start = upward ? std::max(from, to - Stretch) : from;
    const int32_t end = upward ? to : std::min(to, from + Stretch);
    const QString seen = store.InternalSB().GetString(start, end - start);
    for (qsizetype at = seen.indexOf(key); at >= 0; at = seen.indexOf(key, at + keyLength))
      starts.push_back(start + int32_t(at));
    if (upward)
      std::reverse(starts.begin(), starts.end());
    if (upward ? start == from : end == to)
      break;
    if (upward)
      to = start + keyLength - 1;
    else
      from = end - keyLength + 1;
  }
  return starts;
}

// Replaces every `key` from the caret on (upward: before it) as a
// replace-all run does: a stretch of matches at a time, a match that a
// row's wrap cuts as an edit of its own. The count of replacements.
int ReplaceAllAsARun(TNotePadString &store, const QString &key, const QString &to, bool upward) {
  int count = 0;
  for (;;) {
    const int32_t caret = store.SelStart();
    const std::vector<int32_t> starts =
        upward ? MatchesOfAStretch(store, key, 0, caret, true)
               : MatchesOfAStretch(store, key, caret, store.TextLength(), false);
    if (starts.empty())
      return count;
    int replaced = store.ReplaceEach(starts, int(key.size()), to);
    if (replaced == 0) {
      store.SetSelStart(starts.front());
      store.SetSelEnd(starts.front() + int(key.size()));
      store.SetSelText(to);
      replaced = 1;
    }
    count += replaced;
    if (upward) {
      const int32_t back = store.SelStart() - int32_t(to.size());
      store.SetSelStart(back);
      store.SetSelEnd(back);
    }
  }
}

}  // namespace

// A replace-all run through a line longer than the stretch a run hands over
// at once, upward and downward, with the rows wrapped and only bounding the
// line's width: the rows are those a fresh layout of the text makes (or,
// bounded, still cover it and fit), the caret's row and column name its
// offset, and a key typed at the text's start after it lands there.
TEST_F(RowLayoutTest, AReplaceAllRunThroughALineLongerThanAStretchKeepsRowsAndCaret) {
  const QString piece = QStringLiteral("function f(c){return c;}");
  // Just longer than the quarter million units a run hands over at once.
  constexpr int Pieces = 11000;
  constexpr int Wrap = 40;
  const QString text = piece.repeated(Pieces);
  for (const bool bounded : {false, true}) {
    for (const bool upward : {true, false}) {
      const std::string what =
          std::string(upward ? "upward" : "downward") + (bounded ? ", bounded" : "");
      TNotePadString store;
      store.SetRowsOnlyBoundWidth(bounded);
      store.LoadText(QString(text));
      store.SetWrapByte(Wrap);
      store.ClearUndo();
      const int32_t caret = upward ? store.TextLength() : 0;
      store.SetSelStart(caret);
      store.SetSelEnd(caret);
      const int replaced =
          ReplaceAllAsARun(store, QStringLiteral("return c;"), QStringLiteral("return c ;"), upward);
      ASSERT_EQ(replaced, Pieces) << what;
      QString expected = text;
      expected.replace(QStringLiteral("return c;"), QStringLiteral("return c ;"));
      ASSERT_TRUE(store.Text() == expected) << what;
      ASSERT_TRUE(RowsCoverTheTextAndFit(store)) << what;
      const TNativePoint caretAt = store.SelStartPos();
      EXPECT_EQ(store.RowAt(caretAt.Y).Start + caretAt.X, store.SelStart()) << what;
      if (!bounded) {
        TNotePadString fresh;
        fresh.LoadText(QString(expected));
        fresh.SetWrapByte(Wrap);
        EXPECT_TRUE(RowSpans(store) == RowSpans(fresh)) << what;
      }
      store.SetSelStart(0);
      store.SetSelEnd(0);
      EXPECT_EQ(store.SelStartPos(), NativePoint(0, 0)) << what;
      store.SetSelText(QStringLiteral("q"));
      EXPECT_TRUE(store.Text() == QStringLiteral("q") + expected) << what;
      ASSERT_TRUE(RowsCoverTheTextAndFit(store)) << what;
    }
  }
}
