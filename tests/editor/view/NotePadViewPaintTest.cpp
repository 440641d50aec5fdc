#include "editor/NotePadTestSupport.h"

#include <QPainter>
#include <QTimer>

#include <random>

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
  const int column3 = pad->LeftBarWidth() + 5 + 3 * pad->FontWidth() + pad->FontWidth() / 2;
  EXPECT_EQ(Pixel(image, QPoint(column3, H / 2 - 2)), Q(options.BkColorRuler));
  EXPECT_EQ(Pixel(image, QPoint(1, H + H / 2)), Q(options.BkColorLeftBar));
  EXPECT_EQ(Pixel(image, QPoint(pad->viewport()->width() - 3, 3 * H + 2)), Q(options.ColorBack));
  EXPECT_EQ(Pixel(image, QPoint(pad->LeftBarWidth() + 3, 2 * H)), Q(options.EdgeColorLeftBar));
  EXPECT_EQ(Pixel(image, QPoint(pad->viewport()->width() - 3, H - 1)), Q(options.EdgeColorRuler));
  EXPECT_TRUE(HasInk(image, QRect(pad.PointOf(0, 0).x(), H, 3 * pad->FontWidth(), H),
                     Q(options.ColorBack)));
}

TEST(NotePadViewPaint, CurrentLineSelectionAndWrapGuide) {
  TNotePadFixture pad(QStringLiteral("ab\ncd\nef"));
  TNotePadOptions options = pad->Options();
  options.ShowCurrentLine = true;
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
  const int guide = pad->LeftBarWidth() + 20 * pad->FontWidth() + 5;
  EXPECT_EQ(Pixel(image, QPoint(guide, 3 * H + 1)), Q(options.ColorWrapLine));

  pad.Caret(0, 4);  // "ab\n" and "c": the selection inverts its cells
  image = pad.Render();
  const QPoint lineEndCell = pad.PointOf(2, 0) + QPoint(1, -H / 2 + 1);
  EXPECT_EQ(Pixel(image, lineEndCell), QColor(Qt::black));
  // A selection that continues from the row above starts at the control's
  // edge; the left bar painted over it leaves the gap before the text.
  EXPECT_EQ(Pixel(image, QPoint(pad->LeftBarWidth() + 4, 2 * H + 1)), QColor(Qt::black));
  EXPECT_EQ(Pixel(image, QPoint(right, 2 * H + 1)), Q(options.ColorBack));  // no current line
}

TEST(NotePadViewPaint, SearchHitsAndRowTintsFillTheirCells) {
  TNotePadFixture pad(QStringLiteral("xx aaaa\n<meta charset=utf-8>"));
  TNotePadOptions options = pad->Options();
  options.BkColorHighlight = 0x00FFFF;
  options.ShowMarkMeta = true;
  options.ColorMarkMeta = 0xFFE0E0;
  pad->SetOptions(options);
  pad->SetSearchText(QStringLiteral("aa"));
  const QImage image = pad.Render();
  const int H = pad->LineHeight();
  for (int column : {3, 4, 5, 6})
    EXPECT_EQ(Pixel(image, QPoint(pad.PointOf(column, 0).x(), H)), Q(0x00FFFF)) << column;
  EXPECT_EQ(Pixel(image, QPoint(pad.PointOf(1, 0).x(), H)), Q(options.ColorBack));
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
    const auto numberArea = [&](int record) {
      return QRect(0, (record + 1) * H + 1, pad->LeftBarWidth(), H - 2);
    };
    ASSERT_EQ(pad->NotePadString()->Count(), 4);
    EXPECT_TRUE(HasInk(image, numberArea(0), bar));
    EXPECT_EQ(HasInk(image, numberArea(1), bar), countWrap);
    EXPECT_EQ(HasInk(image, numberArea(2), bar), countWrap);
    EXPECT_TRUE(HasInk(image, numberArea(3), bar));
    EXPECT_FALSE(HasInk(image, numberArea(5), bar));  // below the text
  }
}

// A line number looks exactly as the painter draws it as text in the
// editor font, right-aligned in its place in the bar, whatever the font size
// and the margin between rows, on the caret's row and on the others.
TEST(NotePadViewPaint, LineNumbersLookAsTheirTextDrawnInTheBar) {
  struct TCase {
    int PointSize;
    int LineMargin;
  };
  for (const TCase c : {TCase{9, 2}, TCase{10, 2}, TCase{12, 0}, TCase{13, 2}, TCase{13, 0},
                        TCase{16, 6}}) {
    TNotePadFixture pad(NumberedLines(1200));
    TNotePadOptions options = pad->Options();
    options.Font.setPointSize(c.PointSize);
    options.LineMargin = c.LineMargin;
    pad->SetOptions(options);
    pad.Key(Qt::Key_End, Qt::ControlModifier);
    pad.Key(Qt::Key_PageUp);
    const QImage image = pad.Render();
    const int H = pad->LineHeight();
    const int fw = pad->FontWidth();
    const int ruler = pad->Options().ShowRuler ? 1 : 0;
    const int caretRecord = pad->NotePadString()->SelEndPos().Y;
    QFont font = pad->Options().Font;
    font.setUnderline(false);
    const int rows = (pad->viewport()->height() / H) - ruler;
    ASSERT_GT(rows, 5);
    for (int record = pad->FirstVisibleLine(); record < pad->FirstVisibleLine() + rows; ++record) {
      const int rowTop = (record - pad->FirstVisibleLine() + ruler) * H;
      const QRect place(QPoint(fw - fw / 3, rowTop + c.LineMargin / 2),
                        QPoint(pad->LeftBarWidth() + 1 - options.LeftBarRightPadding,
                               rowTop + H - 1));
      QImage expected(place.size(), QImage::Format_RGB32);
      expected.fill(Q(options.BkColorLeftBar));
      QPainter painter(&expected);
      painter.setFont(font);
      painter.setPen(Q(record == caretRecord ? options.ColorCaretLine : options.ColorLeftBar));
      painter.drawText(QRect(QPoint(0, 0), place.size()),
                       Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                       QString::number(record + 1));
      painter.end();
      EXPECT_TRUE(image.copy(place) == expected)
          << "line " << record + 1 << ", " << c.PointSize << " pt, margin " << c.LineMargin;
    }
  }
}

TEST(NotePadViewPaint, TabAndSpaceMarksAppearOnlyWhenAsked) {
  struct {
    const char16_t *Text;
    bool TNotePadOptions::*Show;
  } cases[] = {{u"a\tb", &TNotePadOptions::ShowTab},
               {u"a b", &TNotePadOptions::ShowSBSpace},
               {u"a\u3000b", &TNotePadOptions::ShowDBSpace}};
  for (const auto &c : cases) {
    TNotePadFixture pad(QString::fromUtf16(c.Text));
    TNotePadOptions options = pad->Options();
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

// The end-of-text mark looks exactly as the painter draws "[EOF]" as text in
// the editor font after the last character, whatever the font and its size,
// and follows a change of font.
TEST(NotePadViewPaint, EndOfTextMarkLooksAsItsTextDrawnAfterTheLastCharacter) {
  TNotePadFixture pad(QStringLiteral("<p>行</p>\nab"));
  for (const QString &family : {u"ＭＳ ゴシック"_qs, u"DejaVu Sans Mono"_qs, u"DejaVu Sans"_qs})
    for (const int pointSize : {9, 10, 13, 16}) {
      TNotePadOptions options = pad->Options();
      options.Font = QFont(family, pointSize);
      options.ShowEOF = false;
      pad->SetOptions(options);
      QImage expected = pad.Render();
      const int rowTop = (1 + (options.ShowRuler ? 1 : 0)) * pad->LineHeight();
      const int baseline = rowTop + options.LineMargin / 2 + QFontMetrics(options.Font).ascent();
      QPainter painter(&expected);
      painter.setFont(options.Font);
      painter.setPen(Q(options.ColorEOF));
      painter.drawText(pad.PointOf(2, 1).x(), baseline, QStringLiteral("[EOF]"));
      painter.end();
      options.ShowEOF = true;
      pad->SetOptions(options);
      EXPECT_TRUE(pad.Render() == expected) << family.toStdString() << " " << pointSize << " pt";
    }
}

TEST(NotePadViewPaint, BackgroundPictureIsBlendedUnderTheText) {
  TNotePadFixture pad(QStringLiteral("ab"));
  TNotePadOptions options = pad->Options();
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 0));
  options.BackGroundBMP = picture;
  options.AlphaBlend = 255;
  pad->SetOptions(options);
  const QImage image = pad.Render();
  EXPECT_EQ(Pixel(image, QPoint(pad->viewport()->width() - 3, 4 * pad->LineHeight())),
            QColor(0, 0, 0));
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
  EXPECT_EQ(caret.left(), pad.PointOf(1, 1).x() - 1);
  EXPECT_EQ(caret.top(), 2 * pad->LineHeight() + pad->Options().LineMargin / 2);
  EXPECT_EQ(Pixel(image, caret.topLeft()), QColor(Qt::black));
  auto *blink = pad->findChild<QTimer *>(QStringLiteral("CaretBlinkTimer"));
  ASSERT_NE(blink, nullptr);
  QMetaObject::invokeMethod(blink, "timeout");
  EXPECT_EQ(Pixel(pad.Render(), caret.topLeft()), QColor(Qt::white));
  pad.Key(Qt::Key_Right);  // a moved caret shows at once
  EXPECT_EQ(Pixel(pad.Render(), pad->CaretRect().topLeft()), QColor(Qt::black));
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
  pad->SubSelect(9, 3);  // from "i" to three characters before the end: "ijkl\nm"
  pad->AddMark(8);       // the start of "ghijkl"
  const QImage image = pad.Render();
  const auto cellTop = [&](int column, int record) {
    return QPoint(pad.PointOf(column, record).x(), (record + 1) * H);
  };
  EXPECT_EQ(Pixel(image, cellTop(1, 1)), Q(options.ColorBack));
  EXPECT_EQ(Pixel(image, cellTop(3, 1)), QColor(Qt::black));
  EXPECT_EQ(Pixel(image, cellTop(6, 1)), QColor(Qt::black));  // the line end
  EXPECT_EQ(Pixel(image, cellTop(0, 2)), QColor(Qt::black));
  EXPECT_EQ(Pixel(image, cellTop(1, 2)), Q(options.ColorBack));
  EXPECT_EQ(Pixel(image, QPoint(1, 2 * H + 2)), Q(options.ColorMark));  // bookmarked record
  EXPECT_EQ(Pixel(image, QPoint(1, 1 * H + 2)), Q(options.ColorBack));
  pad->SubSelect(-1, 0);
  EXPECT_EQ(Pixel(pad.Render(), cellTop(3, 1)), Q(options.ColorBack));
  EXPECT_EQ(pad->MarkCount(), 1);
  EXPECT_EQ(pad->GetMarks(0), 7);
}

namespace {

// A page of constructs that carry their state over rows: comments, script
// and style sections, strings and tags spread over several lines.
QString StatefulPage(std::mt19937 &random, int lines) {
  const QStringList pieces = {
      QStringLiteral("<p class=\"a\">本文 text</p>"), QStringLiteral("<!-- a comment"),
      QStringLiteral("still commented -->"),        QStringLiteral("<script>var s = \"x"),
      QStringLiteral("/* block"),                   QStringLiteral("end */ f(1);</script>"),
      QStringLiteral("<style>p { color: red;"),     QStringLiteral("} a[href] { }</style>"),
      QStringLiteral("<a href=\"open"),             QStringLiteral("close\">link</a>"),
      QStringLiteral("plain line"),                 QStringLiteral("<div\n id=\"d\">")};
  QString text;
  for (int line = 0; line < lines; ++line)
    text += pieces[int(random() % unsigned(pieces.size()))] + QLatin1Char('\n');
  return text;
}

// Loads the page into both editors as HTML; `whole` parses all of it in the
// background, `lazy` only its first screen, painted.
void LoadWithOnlyTheFirstScreenParsed(TNotePadFixture &whole, TNotePadFixture &lazy,
                                      const QString &page, const TNotePadOptions &options) {
  for (TNotePadFixture *pad : {&whole, &lazy}) {
    (*pad)->SetOptions(options);
    (*pad)->LoadFromString(page);
    (*pad)->SetEditMode(hmHtml);
    (*pad)->clearFocus();
  }
  DrainBackgroundParsing(*whole, *lazy);
  lazy.Render();
}

}  // namespace

// On screen, a newly loaded text is painted first, then the window handles
// what was queued meanwhile, and only then does the background parse of the
// rest begin.
TEST(NotePadViewPaint, TheBackgroundParseOfALoadedTextLetsTheWindowGoFirst) {
  TNotePadFixture pad;
  pad->SetEditMode(hmHtml);
  pad->LoadFromString(QStringLiteral("<p class=\"a\">row</p>\n").repeated(20000));
  QTimer *parse = ParseTimer(*pad);
  ASSERT_TRUE(parse->isActive());
  pad.Render();
  bool queuedRan = false;
  bool parseWaited = false;
  QTimer::singleShot(0, [&] {
    queuedRan = true;
    parseWaited = parse->isActive() && parse->interval() > 0;
  });
  while (!queuedRan) QCoreApplication::processEvents();
  EXPECT_TRUE(parseWaited);
  while (parse->isActive()) QCoreApplication::processEvents();
}

// An edit far below the rows parsed so far must not count the rows between
// as parsed: they are still inside the comment that opens near the top.
TEST(NotePadViewPaint, AnEditBelowTheParsedRowsLeavesTheRowsBetweenUnparsed) {
  const QString page = QStringLiteral("<p>x</p>\n").repeated(100) + QStringLiteral("<!--\n") +
                       QStringLiteral("commented line\n").repeated(6000) + QStringLiteral("-->\n");
  TNotePadFixture whole(QString(), QSize(480, 320));
  TNotePadFixture lazy(QString(), QSize(480, 320));
  TNotePadOptions options = whole->Options();
  options.ColorComment_Html = 0x00FFFF;
  LoadWithOnlyTheFirstScreenParsed(whole, lazy, page, options);
  for (TNotePadFixture *pad : {&whole, &lazy}) {
    (*pad)->Select((*pad)->GetLinePos(5000), 0);
    (*pad)->SetSelectedText(QStringLiteral("x"));
    (*pad)->SetCaretLine(3000);
    (*pad)->ScrollToCaret();
  }
  EXPECT_EQ(whole.Render(), lazy.Render());
}

// Highlighting is done for what is shown and continued later; every view of
// the document shows exactly the colours of a parse of the whole text.
TEST(NotePadViewPaint, LazyHighlightingPaintsWhatAWholePassPaints) {
  std::mt19937 random(4242);
  const QString page = StatefulPage(random, 6000);
  TNotePadFixture whole(QString(), QSize(480, 320));
  TNotePadFixture lazy(QString(), QSize(480, 320));
  // Every kind of token in a colour of its own, so that any wrong state shows.
  TNotePadOptions options = whole->Options();
  options.ColorHtmlTagKakko = 0x0000FF;
  options.ColorHtmlTag = 0x00FF00;
  options.ColorString = 0xFF0000;
  options.ColorComment_Html = 0x00FFFF;
  options.ColorComment_Range = 0xFF00FF;
  options.ColorComment_Line = 0x808000;
  options.ColorReserve = 0x008080;
  options.ColorCssAttrSelector = 0x800080;
  options.ColorCssValue = 0x408040;
  for (TNotePadFixture *pad : {&whole, &lazy}) {
    (*pad)->SetOptions(options);
    (*pad)->LoadFromString(page);
    (*pad)->SetEditMode(hmHtml);
    (*pad)->clearFocus();  // no caret: only one of them could have it
  }
  DrainBackgroundParsing(*whole, *lazy);
  for (int round = 0; round < 150; ++round) {
    const int length = lazy->TextLength();
    const int at = int(random() % unsigned(length + 1));
    const QStringList edits = {QStringLiteral("<!--"), QStringLiteral("-->"), QStringLiteral("\""),
                               QStringLiteral("\n"), QStringLiteral("</script>"), QString()};
    const QString edit = edits[int(random() % unsigned(edits.size()))];
    for (TNotePadFixture *pad : {&whole, &lazy}) {
      (*pad)->Select(at, edit.isEmpty() ? 3 : 0);
      (*pad)->SetSelectedText(edit);
    }
    DrainBackgroundParsing(*whole, *lazy);
    const int line = int(random() % unsigned(lazy->GetLineCount()));
    for (TNotePadFixture *pad : {&whole, &lazy}) {
      (*pad)->SetCaretLine(line);
      (*pad)->ScrollToCaret();
    }
    ASSERT_EQ(whole->FirstVisibleLine(), lazy->FirstVisibleLine());
    const QImage expected = whole.Render();
    const QImage shown = lazy.Render();
    ASSERT_EQ(expected, shown) << "round " << round << " line " << line;
  }
}

// Text runs of a row are drawn together where they look alike; the row must
// still show, cell by cell, what each of its words shows drawn alone in an
// otherwise blank row: same glyphs, places, colours and lines.
TEST(NotePadViewPaint, EveryWordOfARowLooksAsWhenDrawnAlone) {
  const QString row = QStringLiteral("ab ab cd ab\tcd  ab ef ab");
  const auto render = [](const QString &text, TFontStyles style) {
    TNotePadFixture pad(text + QStringLiteral("\nnext"));
    TNotePadOptions options = pad->Options();
    options.ColorHighlight = 0x0000C0;
    options.StyleHighlight = style;
    pad->SetOptions(options);
    pad->SetSearchText(QStringLiteral("ab"));
    pad->clearFocus();
    return pad.Render();
  };
  const auto cellsOf = [&](int from, int to) {
    TNotePadFixture pad(row + QStringLiteral("\nnext"));
    // A cell starts a pixel left of where the caret stands.
    return QRect(QPoint(pad.PointOf(from, 0).x() - 1, 0),
                 QPoint(pad.PointOf(to, 0).x() - 2, pad->LineHeight() * 2));
  };
  for (TFontStyles style : {TFontStyles(0), TFontStyles(fsBold), TFontStyles(fsUnderline),
                            TFontStyles(fsStrikeOut), TFontStyles(fsBold | fsUnderline)}) {
    SCOPED_TRACE(int(style));
    QString blank = row;
    for (QChar &ch : blank)
      if (!ch.isSpace())
        ch = QLatin1Char(' ');
    QImage expected = render(blank, style);
    QPainter composer(&expected);
    for (int start = 0; start < row.size();) {
      if (row[start].isSpace()) {
        ++start;
        continue;
      }
      int end = start;
      while (end < row.size() && !row[end].isSpace()) ++end;
      QString alone = blank;
      alone.replace(start, end - start, row.mid(start, end - start));
      const QRect cells = cellsOf(start, end);
      composer.drawImage(cells.topLeft(), render(alone, style), cells);
      start = end;
    }
    composer.end();
    const QImage shown = render(row, style);
    const QRect wholeRow = cellsOf(0, row.size());
    EXPECT_EQ(shown.copy(wholeRow), expected.copy(wholeRow));
  }
}

// A paint that wraps the rows anew and paints the whole view leaves nothing
// for another paint: growing the window wraps at the new edge in one paint.
TEST(NotePadViewPaint, RowsWrappedAnewInAWholePaintArePaintedOnce) {
  TNotePadFixture pad(QStringLiteral("word ").repeated(400));
  pad->SetWordWrap(wwRight);
  pad.Render();
  for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
  struct TPaintCount : QObject {
    int Paints = 0;
    bool eventFilter(QObject *, QEvent *event) override {
      Paints += event->type() == QEvent::Paint;
      return false;
    }
  } counter;
  pad->viewport()->installEventFilter(&counter);
  const int rowsBefore = pad->NotePadString()->Count();
  pad->resize(pad->width() + 200, pad->height());
  for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
  EXPECT_LT(pad->NotePadString()->Count(), rowsBefore);  // wrapped at the new edge
  EXPECT_EQ(counter.Paints, 1);
  pad->viewport()->removeEventFilter(&counter);
}

// A jump far below the rows parsed so far (the end of a long text just
// loaded) colours the rows shown before the background parse reaches them;
// once it has come by, they show the colours of a parse of the whole text,
// here those of a comment that opens at the top.
TEST(NotePadViewPaint, AFarJumpShowsTheWholeParsesColoursOnceTheBackgroundParseComesBy) {
  const QString page = QStringLiteral("<!--\n") + QStringLiteral("commented line\n").repeated(40000) +
                       QStringLiteral("-->\n<p>end</p>\n");
  TNotePadFixture whole(QString(), QSize(480, 320));
  TNotePadFixture lazy(QString(), QSize(480, 320));
  TNotePadOptions options = whole->Options();
  options.ColorComment_Html = 0x00FFFF;
  options.ColorHtmlTag = 0x00FF00;
  LoadWithOnlyTheFirstScreenParsed(whole, lazy, page, options);
  for (TNotePadFixture *pad : {&whole, &lazy}) {
    (*pad)->SetCaretLine((*pad)->GetLineCount() - 3);
    (*pad)->ScrollToCaret();
  }
  const QImage expected = whole.Render();
  lazy.Render();
  ParseTimer(*lazy)->start(0);
  DrainBackgroundParsing(*lazy, *whole);
  EXPECT_EQ(lazy.Render(), expected);
}

// A long paste into the middle of a page parses, before its paint, only the
// rows shown at its end and not every row it put in; the background parse
// gives them the colours of a parse of the whole text when it comes by,
// here those of a comment the paste opens at its first row.
TEST(NotePadViewPaint, ALongPasteParsesOnlyTheRowsShownAndSettlesInTheBackground) {
  const QString page = QStringLiteral("<p>x</p>\n").repeated(6000);
  const QString pasted =
      QStringLiteral("<!--\n") + QStringLiteral("commented line\n").repeated(12000);
  TNotePadFixture whole(QString(), QSize(480, 320));
  TNotePadFixture lazy(QString(), QSize(480, 320));
  TNotePadOptions options = whole->Options();
  options.ColorComment_Html = 0x00FFFF;
  options.ColorHtmlTag = 0x00FF00;
  LoadWithOnlyTheFirstScreenParsed(whole, lazy, page, options);
  ParseTimer(*lazy)->start(0);
  DrainBackgroundParsing(*lazy, *whole);
  const int pasteRow = 3000;
  for (TNotePadFixture *pad : {&whole, &lazy}) {
    (*pad)->Select((*pad)->GetLinePos(pasteRow), 0);
    (*pad)->SetSelectedText(pasted);
    (*pad)->ScrollToCaret();
  }
  DrainBackgroundParsing(*whole, *lazy);
  const QImage expected = whole.Render();
  lazy.Render();
  EXPECT_LT(lazy->ParsedRowCount(), pasteRow + 2000 + 100);
  ParseTimer(*lazy)->start(0);
  DrainBackgroundParsing(*lazy, *whole);
  EXPECT_EQ(lazy->ParsedRowCount(), lazy->NotePadString()->Count());
  EXPECT_EQ(lazy.Render(), expected);
}
