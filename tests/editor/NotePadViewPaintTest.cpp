/*
 * Paints the editing control into an image and compares single pixels or small areas with the
 * colours in its options. To change the look, a test copies the options, edits the copy, hands it
 * back with SetOptions and renders again. The ruler takes up the first line height of the image,
 * so record r starts at (r + 1) * LineHeight; the fixture's PointOf turns a column and record into
 * such a point.
 */
#include "NotePadTestSupport.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

QColor Pixel(const QImage &image, QPoint point) {
  return image.pixelColor(point);
}

QColor Q(TColor color) {
  return ColorToQColor(color);
}

// Whether any pixel of the rectangle differs from `background`.
bool HasInk(const QImage &image, const QRect &rect, const QColor &background) {
  // QRect's right and bottom are the last pixels inside it, hence the inclusive bounds. An empty
  // rectangle runs no iteration and has no ink.
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (image.pixelColor(x, y) != background)
        return true;
  return false;
}

}  // namespace

TEST(NotePadViewPaint, RulerLeftBarAndTextAreaHaveTheirColours) {
  TNotePadFixture pad(QStringLiteral("abc"));
  const TNotePadOptions options = pad->Options();
  const QImage image = pad.Render();
  const int H = pad->LineHeight();
  // The middle of the cell of column 3, counted from zero; the 5 is the gap between the left bar
  // and the text.
  const int column3 = pad->LeftBarWidth() + 5 + 3 * pad->FontWidth() + pad->FontWidth() / 2;
  EXPECT_EQ(Pixel(image, QPoint(column3, H / 2 - 2)), Q(options.BkColorRuler));
  EXPECT_EQ(Pixel(image, QPoint(1, H + H / 2)), Q(options.BkColorLeftBar));
  EXPECT_EQ(Pixel(image, QPoint(pad->viewport()->width() - 3, 3 * H + 2)), Q(options.ColorBack));
  // Three pixels past the bar is still inside that gap, which carries the edge colour and not the
  // text background.
  EXPECT_EQ(Pixel(image, QPoint(pad->LeftBarWidth() + 3, 2 * H)), Q(options.EdgeColorLeftBar));
  EXPECT_EQ(Pixel(image, QPoint(pad->viewport()->width() - 3, H - 1)), Q(options.EdgeColorRuler));
  EXPECT_TRUE(HasInk(image, QRect(pad.PointOf(0, 0).x(), H, 3 * pad->FontWidth(), H),
                     Q(options.ColorBack)));
}

TEST(NotePadViewPaint, CurrentLineSelectionAndWrapGuide) {
  TNotePadFixture pad(QStringLiteral("ab\ncd\nef"));
  TNotePadOptions options = pad->Options();
  options.ShowCurrentLine = true;
  // Line end marks would put ink into the cell after "ab" that is sampled below.
  options.ShowLineEnd = false;
  pad->SetOptions(options);
  pad->SetWordWrapCount(20);
  pad->SetWordWrap(wwCount);
  pad.Caret(4, 4);  // the caret in "cd"
  QImage image = pad.Render();
  const int H = pad->LineHeight();
  const int right = pad->viewport()->width() - 3;
  EXPECT_EQ(Pixel(image, QPoint(right, 2 * H + 1)), Q(options.BkColorCaretLine));
  EXPECT_EQ(Pixel(image, QPoint(right, 1 * H + 1)), Q(options.ColorBack));
  // The guide stands at the wrap column, 20 cells after the start of the text, whatever the length
  // of the lines.
  const int guide = pad->LeftBarWidth() + 20 * pad->FontWidth() + 5;
  EXPECT_EQ(Pixel(image, QPoint(guide, 3 * H + 1)), Q(options.ColorWrapLine));

  pad.Caret(0, 4);  // "ab\n" and "c": the selection inverts its cells
  image = pad.Render();
  // The cell just after "ab", which stands for the selected line break. PointOf gives the middle
  // of the row, so taking off half a line height and adding 1 lands just below the row's top.
  const QPoint lineEndCell = pad.PointOf(2, 0) + QPoint(1, -H / 2 + 1);
  EXPECT_EQ(Pixel(image, lineEndCell), QColor(Qt::black));
  // A selection that continues from the row above starts at the control's
  // edge; the left bar painted over it leaves the gap before the text.
  EXPECT_EQ(Pixel(image, QPoint(pad->LeftBarWidth() + 4, 2 * H + 1)), QColor(Qt::black));
  // The row of the caret loses its tint while a selection exists, and the selection itself ends
  // after "c" instead of running to the right edge.
  EXPECT_EQ(Pixel(image, QPoint(right, 2 * H + 1)), Q(options.ColorBack));  // no current line
}

TEST(NotePadViewPaint, SearchHitsAndRowTintsFillTheirCells) {
  TNotePadFixture pad(QStringLiteral("xx aaaa\n<meta charset=utf-8>"));
  TNotePadOptions options = pad->Options();
  options.BkColorHighlight = 0x00FFFF;
  options.ShowMarkMeta = true;
  options.ColorMarkMeta = 0xFFE0E0;
  pad->SetOptions(options);
  // "aaaa" starts at column 3, so the hits are columns 3-4 and 5-6 and together fill all four
  // cells.
  pad->SetSearchText(QStringLiteral("aa"));
  const QImage image = pad.Render();
  const int H = pad->LineHeight();
  for (int column : {3, 4, 5, 6})
    EXPECT_EQ(Pixel(image, QPoint(pad.PointOf(column, 0).x(), H)), Q(0x00FFFF)) << column;
  EXPECT_EQ(Pixel(image, QPoint(pad.PointOf(1, 0).x(), H)), Q(options.ColorBack));
  // The tint of a meta row covers its full width, so it shows far to the right of the text as
  // well.
  EXPECT_EQ(Pixel(image, QPoint(pad->viewport()->width() - 3, 2 * H + 1)), Q(0xFFE0E0));
}

TEST(NotePadViewPaint, LineNumbersPerRecordOrOnTheFirstRowOfALogicalLine) {
  for (bool countWrap : {true, false}) {
    TNotePadFixture pad(QString(50, QLatin1Char('0')) + QStringLiteral("\nnext"));
    TNotePadOptions options = pad->Options();
    options.LeftBarCountWrap = countWrap;
    pad->SetOptions(options);
    pad->SetWordWrapCount(20);
    pad->SetWordWrap(wwCount);
    const QImage image = pad.Render();
    const int H = pad->LineHeight();
    const QColor bar = Q(options.BkColorLeftBar);
    // One pixel is trimmed at the top and bottom so that ink from a neighbouring row is not
    // counted.
    const auto numberArea = [&](int record) {
      return QRect(0, (record + 1) * H + 1, pad->LeftBarWidth(), H - 2);
    };
    // Fifty characters at 20 a row make records of 20, 20 and 10, and "next" is the fourth.
    // Records 1 and 2 are the continuations whose numbers depend on LeftBarCountWrap.
    ASSERT_EQ(pad->NotePadString()->Count(), 4);
    EXPECT_TRUE(HasInk(image, numberArea(0), bar));
    EXPECT_EQ(HasInk(image, numberArea(1), bar), countWrap);
    EXPECT_EQ(HasInk(image, numberArea(2), bar), countWrap);
    EXPECT_TRUE(HasInk(image, numberArea(3), bar));
    EXPECT_FALSE(HasInk(image, numberArea(5), bar));  // below the text
  }
}

TEST(NotePadViewPaint, TabAndSpaceMarksAppearOnlyWhenAsked) {
  // A pointer to member lets one loop switch on a different option for each character.
  struct {
    const char16_t *Text;
    bool TNotePadOptions::*Show;
  } cases[] = {{u"a\tb", &TNotePadOptions::ShowTab},
               {u"a b", &TNotePadOptions::ShowSBSpace},
               {u"a\u3000b", &TNotePadOptions::ShowDBSpace}};
  for (const auto &c : cases) {
    TNotePadFixture pad(QString::fromUtf16(c.Text));
    TNotePadOptions options = pad->Options();
    // Spans the marked character from its own left edge to that of "b", less one pixel, so "b"
    // adds no ink. Taking both edges from PointOf also fits a tab, whose width depends on the tab
    // stops.
    const QRect cell(pad.PointOf(1, 0).x(), pad->LineHeight() + 1,
                     pad.PointOf(2, 0).x() - pad.PointOf(1, 0).x() - 1, pad->LineHeight() - 2);
    EXPECT_FALSE(HasInk(pad.Render(), cell, Q(options.ColorBack)));
    options.*(c.Show) = true;
    pad->SetOptions(options);
    EXPECT_TRUE(HasInk(pad.Render(), cell, Q(options.ColorBack)));
  }
}

TEST(NotePadViewPaint, EndOfTextMarkFollowsTheLastCharacter) {
  TNotePadFixture pad(QStringLiteral("ab"));
  TNotePadOptions options = pad->Options();
  const QRect after(pad.PointOf(2, 0).x() + 1, pad->LineHeight() + 1, 5 * pad->FontWidth(),
                    pad->LineHeight() - 2);
  EXPECT_FALSE(HasInk(pad.Render(), after, Q(options.ColorBack)));
  options.ShowEOF = true;
  pad->SetOptions(options);
  EXPECT_TRUE(HasInk(pad.Render(), after, Q(options.ColorBack)));
}

TEST(NotePadViewPaint, BackgroundPictureIsBlendedUnderTheText) {
  TNotePadFixture pad(QStringLiteral("ab"));
  TNotePadOptions options = pad->Options();
  // The picture is only 8 pixels square while the sampled point lies far outside that, so the
  // background must be covered beyond the picture's own size.
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 0));
  options.BackGroundBMP = picture;
  options.AlphaBlend = 255;
  pad->SetOptions(options);
  const QImage image = pad.Render();
  EXPECT_EQ(Pixel(image, QPoint(pad->viewport()->width() - 3, 4 * pad->LineHeight())),
            QColor(0, 0, 0));
  // The two ends of the blend: 255 shows the black picture alone, 0 the white background alone.
  options.AlphaBlend = 0;
  pad->SetOptions(options);
  EXPECT_EQ(Pixel(pad.Render(), QPoint(pad->viewport()->width() - 3, 4 * pad->LineHeight())),
            QColor(255, 255, 255));
}

TEST(NotePadViewPaint, DrawNotInvertsEverything) {
  TNotePadFixture pad(QStringLiteral("ab"));
  TNotePadOptions options = pad->Options();
  options.DrawNot = true;
  pad->SetOptions(options);
  EXPECT_EQ(Pixel(pad.Render(), QPoint(pad->viewport()->width() - 3, 4 * pad->LineHeight())),
            QColor(0, 0, 0));
}

TEST(NotePadViewPaint, TheCaretIsDrawnAtItsPlaceAndBlinks) {
  TNotePadFixture pad(QStringLiteral("ab\ncd"));
  pad.Caret(4, 4);  // between "c" and "d"
  QImage image = pad.Render();
  const QRect caret = pad->CaretRect();
  ASSERT_FALSE(caret.isEmpty());
  // The caret sits one pixel left of PointOf's column edge. Offset 4 is column 1 of record 1,
  // because "ab" and its break take offsets 0 to 2.
  EXPECT_EQ(caret.left(), pad.PointOf(1, 1).x() - 1);
  EXPECT_EQ(caret.top(), 2 * pad->LineHeight() + pad->Options().LineMargin / 2);
  EXPECT_EQ(Pixel(image, caret.topLeft()), QColor(Qt::black));
  auto *blink = pad->findChild<QTimer *>(QStringLiteral("CaretBlinkTimer"));
  ASSERT_NE(blink, nullptr);
  // Fires the timer's signal by hand, so the blink is tested without waiting for the real
  // interval.
  QMetaObject::invokeMethod(blink, "timeout");
  EXPECT_EQ(Pixel(pad.Render(), caret.topLeft()), QColor(Qt::white));
  pad.Key(Qt::Key_Right);  // a moved caret shows at once
  EXPECT_EQ(Pixel(pad.Render(), pad->CaretRect().topLeft()), QColor(Qt::black));
  // The rectangle depends on focus: without it the control reports no caret at all.
  pad->clearFocus();
  EXPECT_TRUE(pad->CaretRect().isEmpty());
}

TEST(NotePadViewPaint, SecondaryHighlightAndBookmarks) {
  TNotePadFixture pad(QStringLiteral("abcdef\nghijkl\nmnop"));
  TNotePadOptions options = pad->Options();
  options.ShowLineEnd = false;
  options.ShowLeftBar = false;
  pad->SetOptions(options);
  const int H = pad->LineHeight();
  // The second argument counts back from the end: the text has 18 positions, so the highlight
  // covers offsets 9 up to, but not including, 18 - 3 = 15.
  pad->SubSelect(9, 3);  // from "i" to three characters before the end: "ijkl\nm"
  pad->AddMark(8);       // the start of "ghijkl"
  const QImage image = pad.Render();
  // The top pixel line of a cell, one row lower than the record number because of the ruler.
  const auto cellTop = [&](int column, int record) {
    return QPoint(pad.PointOf(column, record).x(), (record + 1) * H);
  };
  EXPECT_EQ(Pixel(image, cellTop(1, 1)), Q(options.ColorBack));
  EXPECT_EQ(Pixel(image, cellTop(3, 1)), QColor(Qt::black));
  EXPECT_EQ(Pixel(image, cellTop(6, 1)), QColor(Qt::black));  // the line end
  EXPECT_EQ(Pixel(image, cellTop(0, 2)), QColor(Qt::black));
  EXPECT_EQ(Pixel(image, cellTop(1, 2)), Q(options.ColorBack));
  // With the left bar hidden, x = 1 belongs to the text area, and the bookmark colour shows there.
  EXPECT_EQ(Pixel(image, QPoint(1, 2 * H + 2)), Q(options.ColorMark));  // bookmarked record
  EXPECT_EQ(Pixel(image, QPoint(1, 1 * H + 2)), Q(options.ColorBack));
  // A start of -1 removes the secondary highlight and leaves the bookmarks in place.
  pad->SubSelect(-1, 0);
  EXPECT_EQ(Pixel(pad.Render(), cellTop(3, 1)), Q(options.ColorBack));
  EXPECT_EQ(pad->MarkCount(), 1);
  // The mark was added at offset 8, inside "ghijkl", but is kept as the start of that record, 7.
  EXPECT_EQ(pad->GetMarks(0), 7);
}
