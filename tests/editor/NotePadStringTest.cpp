/*
 * Tests the text store of the editor: its initial state, and how writing text normalises line
 * breaks and cuts the text into rows. The fixture installs a fixed-width measurer before each
 * test, and its helpers print the row table compactly or check that rows, text length and
 * selection agree with one another.
 */
#include "editor/FontMetrics.h"
#include "editor/NotePadString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every test measures with 8 pixels a unit and the same for every narrow
// code unit, so wrap widths are plain counts of code units.
class NotePadStringTest : public ::testing::Test {
protected:
  void SetUp() override { SetMetricsMeasurer(std::make_unique<TFixedWidthMeasurer>(8), 8); }

  // Rows as "start+length" and a suffix for the line end: "/" wrap, "|" LF.
  static std::string Rows(TNotePadString &store) {
    // Three one-letter lines give "0+1| 2+1| 4+1": a line break occupies one position but is not
    // part of Length, so the second row starts at 2.
    std::string result;
    for (int i = 0; i < store.Count(); ++i) {
      const TLineData &row = *store.GetItems(i);
      if (i > 0) result += ' ';
      result += std::to_string(row.Start) + "+" + std::to_string(row.Length);
      result += row.LineEnd == leWrap ? "/" : row.LineEnd == leLF ? "|" : "";
    }
    return result;
  }

  // A failed assertion leaves only this helper; the calling test goes on.
  static void ExpectConsistent(TNotePadString &store) {
    int expected = 0;
    for (int i = 0; i < store.Count(); ++i) {
      const TLineData &row = *store.GetItems(i);
      ASSERT_EQ(row.Start, expected) << "row " << i;
      ASSERT_FALSE(row.NeedWrap) << "row " << i;
      // The last row, and no other, lacks a line end, so a text that ends in a break needs an
      // empty row after it, such as "4+0".
      ASSERT_EQ(row.LineEnd == leNone, i == store.Count() - 1) << "row " << i;
      // A wrapped row adds nothing extra because its successor starts at the very next character.
      // After the last row the sum must equal the text length.
      expected = row.Start + row.Length + (row.LineEnd == leLF ? 1 : 0);
    }
    ASSERT_EQ(expected, store.TextLength());
    for (int position : {store.SelStart(), store.SelEnd()}) {
      ASSERT_GE(position, 0);
      ASSERT_LE(position, store.TextLength());
    }
    // X is a column within row Y, so adding the row's start must lead back to the absolute offset.
    const TNativePoint start = store.SelStartPos();
    ASSERT_EQ(store.GetItems(start.Y)->Start + start.X, store.SelStart());
    const TNativePoint end = store.SelEndPos();
    ASSERT_EQ(store.GetItems(end.Y)->Start + end.X, store.SelEnd());
  }

  static void Type(TNotePadString &store, const QString &text) {
    for (const QChar c : text) store.SetSelText(QString(c));
  }
};

}  // namespace

TEST_F(NotePadStringTest, StartsEmptyWithOneRow) {
  TNotePadString store;
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(store.TextLength(), 0);
  EXPECT_EQ(store.LineEnds(), lsCRLF);
  EXPECT_EQ(store.WrapByte(), 4000);
  EXPECT_EQ(store.TabCount(), 8);
  EXPECT_FALSE(store.Modified());
  EXPECT_FALSE(store.CanUndo());
  EXPECT_EQ(Rows(store), "0+0");
}

TEST_F(NotePadStringTest, WritingTextConvertsLineEndsAndTheLastBreakDecidesTheStyle) {
  struct Case {
    QString text;
    TLineEnds before;
    QString stored;
    TLineEnds after;
    std::string rows;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("a\r\nb\rc"), lsCRLF, QStringLiteral("a\nb\nc"), lsCR, "0+1| 2+1| 4+1"},
      {QStringLiteral("a\rb\r\nc"), lsLF, QStringLiteral("a\nb\nc"), lsCRLF, "0+1| 2+1| 4+1"},
      {QStringLiteral("a\nb\r"), lsCR, QStringLiteral("a\nb\n"), lsCR, "0+1| 2+1| 4+0"},
      {QStringLiteral("a\r\nb\n"), lsCR, QStringLiteral("a\nb\n"), lsLF, "0+1| 2+1| 4+0"},
      {QStringLiteral("plain"), lsCR, QStringLiteral("plain"), lsCR, "0+5"},
      {QString(), lsLF, QString(), lsLF, "0+0"},
  };
  for (const Case &c : cases) {
    TNotePadString store;
    // Writing a lone break first gives the store its starting style, which a text without breaks,
    // like "plain", must leave alone.
    store.SetText(c.before == lsCR ? QStringLiteral("\r") : c.before == lsLF ? QStringLiteral("\n") : QStringLiteral("\r\n"));
    ASSERT_EQ(store.LineEnds(), c.before);
    store.SetText(c.text);
    EXPECT_EQ(store.Text(), c.stored) << c.text.toStdString();
    EXPECT_EQ(store.LineEnds(), c.after) << c.text.toStdString();
    EXPECT_EQ(Rows(store), c.rows) << c.text.toStdString();
    EXPECT_EQ(store.SelStart(), 0);
    EXPECT_EQ(store.SelEnd(), 0);
    EXPECT_TRUE(store.Modified());
    ExpectConsistent(store);
  }
}
