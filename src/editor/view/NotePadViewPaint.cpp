// Painting of the editing control.

#include "editor/view/NotePadView.h"

#include "editor/view/FontMetrics.h"
#include "editor/view/NotePadPaintRuns.h"
#include "editor/text/NotePadSearch.h"
#include "editor/highlight/TokenBuffers.h"
#include "platform/BaselineGlyphs.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// Draws the editor's visible rows. paintEvent first settles word wrap, then fills the background,
// has PaintLines paint the rows the dirty region touches, and draws the caret last. For each such
// row PaintLines fills TokenBuffer with colours and search hits, and PaintLine splits the row into
// runs by that buffer, so filling and painting have to alternate row by row. Most text leaves as
// batched glyph runs placed by the cached character widths; characters the font lacks fall back to
// ordinary text drawing. Selections and the normal caret are shown by inverting pixels, which is
// why they come after the text they cover.
QFont StyledFont(const QFont &base, TFontStyles style) {
  QFont font = base;
  font.setBold(style & fsBold);
  font.setItalic(style & fsItalic);
  font.setStrikeOut(style & fsStrikeOut);
  // PaintLine draws underlines itself, as a line along the baseline, so the font must not add one
  // of its own.
  font.setUnderline(false);
  return font;
}

Qt::PenStyle QtPenStyle(TPenStyle style) {
  switch (style) {
    case psSolid:
      return Qt::SolidLine;
    case psDash:
      return Qt::DashLine;
    case psDot:
      return Qt::DotLine;
    case psDashDot:
      return Qt::DashDotLine;
    case psDashDotDot:
      return Qt::DashDotDotLine;
    default:
      return Qt::NoPen;
  }
}

// The raster operation ignores the source colour, so black is only a carrier. Inverting the same
// pixels twice brings them back, which PaintLine relies on where two ranges overlap. Save and
// restore keep the composition mode from leaking into later drawing.
void Invert(QPainter &painter, const QRect &rect) {
  if (rect.isEmpty())
    return;
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  painter.fillRect(rect, Qt::black);
  painter.restore();
}

// Leaves its pen set on the painter, so whatever is drawn next has to set its own.
void Polyline(QPainter &painter, TColor color, std::initializer_list<QPoint> points) {
  painter.setPen(QPen(ColorToQColor(color), 1));
  const std::vector<QPoint> list(points);
  painter.drawPolyline(list.data(), int(list.size()));
}

}  // namespace

// Glyphs of neighbouring text runs that share a font and a colour, drawn with
// one call. A highlighted row splits into many short runs (every word, every
// bold character), and each drawing call costs far more than its glyphs.
// Whatever else is drawn in the row flushes the batch first, so everything is
// drawn in the same order as run by run.
class TGlyphBatch {
 public:
  explicit TGlyphBatch(QPainter &painter) : FPainter(painter) {}

  // Needs one glyph for each UTF-16 unit of text, since the widths are read from text by glyph
  // index. With x = 10 and widths 8 and 16 the glyphs go to 10 and 18. Fonts are compared by
  // address and only the pointer is kept, so a font has to stay where it is until the next Flush.
  void Add(const QRawFont &font, const QColor &color, const QList<quint32> &glyphs, int x,
           int baseline, const QChar *text) {
    if (!FGlyphs.isEmpty() && (&font != FFont || color != FColor))
      Flush();
    FFont = &font;
    FColor = color;
    FGlyphs.append(glyphs);
    for (qsizetype k = 0; k < glyphs.size(); ++k) {
      FPositions.append(QPointF(x, baseline));
      x += CharWidth(text[k].unicode());
    }
  }

  // The positions are already viewport coordinates, so the run is drawn at the origin. Both lists
  // are cleared together because glyph k belongs to position k. There is no flush on destruction:
  // the owner has to call this after the last Add.
  void Flush(bool strikeOut = false) {
    if (FGlyphs.isEmpty())
      return;
    QGlyphRun run;
    run.setRawFont(*FFont);
    run.setGlyphIndexes(FGlyphs);
    run.setPositions(FPositions);
    run.setStrikeOut(strikeOut);
    FPainter.setPen(FColor);
    FPainter.drawGlyphRun(QPointF(0, 0), run);
    FGlyphs.clear();
    FPositions.clear();
  }

 private:
  QPainter &FPainter;
  const QRawFont *FFont = nullptr;
  QColor FColor;
  QList<quint32> FGlyphs;
  QList<QPointF> FPositions;
};

// The line numbers' digits in the editor font. A number is drawn as one
// glyph run, placed where the painter's right-aligned text would put it,
// instead of being laid out as text on every row. A number the run cannot
// show as that text would (a digit the font lacks, a number wider or a font
// taller than its place, where the text is clipped) is drawn as text.
class TLineNumberDigits {
 public:
  TLineNumberDigits(const QRawFont &raw, const QFont &font) : FRaw(raw), FFont(font) {
    const QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("0123456789"));
    // Glyph index 0 is a font's missing-character glyph. If any digit lacks a glyph the tables
    // stay zero and Draw always takes the text path.
    FUsable = glyphs.size() == 10 && !glyphs.contains(0);
    if (!FUsable)
      return;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    for (int d = 0; d < 10; ++d) {
      FGlyphs[d] = glyphs[d];
      FAdvances[d] = advances[d].x();
    }
    const QFontMetricsF metrics(font);
    FAscent = metrics.ascent();
    FHeight = metrics.ascent() + metrics.descent();
  }

  // Takes decimal digits only: digitValue() gives -1 for other characters, which would index
  // outside the tables. Uses the pen the caller has set.
  void Draw(QPainter &painter, const QRect &rect, const QString &number) const {
    qreal width = 0;
    for (const QChar digit : number) width += FAdvances[digit.digitValue()];
    if (!FUsable || width > rect.width() || FHeight > rect.height()) {
      const QFont before = painter.font();
      painter.setFont(FFont);
      painter.drawText(rect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, number);
      painter.setFont(before);
      return;
    }
    QList<quint32> glyphs;
    QList<QPointF> positions;
    // QRect::right() is the last pixel inside, hence the + 1. With right() = 49 and three digits
    // of 8 pixels, x starts at 50 - 24 = 26 and the number ends just before 50.
    qreal x = rect.right() + 1 - width;
    for (const QChar digit : number) {
      glyphs.append(FGlyphs[digit.digitValue()]);
      positions.append(QPointF(x, rect.top() + FAscent));
      x += FAdvances[digit.digitValue()];
    }
    QGlyphRun run;
    run.setRawFont(FRaw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
  }

 private:
  QRawFont FRaw;
  QFont FFont;
  bool FUsable = false;
  std::array<quint32, 10> FGlyphs{};
  std::array<qreal, 10> FAdvances{};
  qreal FAscent = 0;
  qreal FHeight = 0;
};

// A short fixed text laid out once, drawn as the glyphs and places the
// painter's text would give it at the same baseline: laying it out again at
// every paint costs more than the whole row it ends.
class TLaidOutText {
 public:
  TLaidOutText(const QString &text, const QFont &font, QPaintDevice *device)
      : FRuns(LayOutOnBaseline(text, font, device).Runs) {}

  // The stored runs are relative to the start of the baseline, so one layout serves every row and
  // scroll position.
  void Draw(QPainter &painter, int x, int baseline) const {
    for (const QGlyphRun &run : FRuns) painter.drawGlyphRun(QPointF(x, baseline), run);
  }

 private:
  QList<QGlyphRun> FRuns;
};

// What the rows draw in the plain editor font besides the text itself,
// prepared once for each font.
class TPlainFontTexts {
 public:
  TPlainFontTexts(const QRawFont &raw, const QFont &font, QPaintDevice *device)
      : Digits(raw, font), EndOfText(QStringLiteral("[EOF]"), font, device) {}

  const TLineNumberDigits Digits;
  const TLaidOutText EndOfText;
};

void TNotePad::paintEvent(QPaintEvent *event) {
  FInPaint = true;
  // Wrapping is repeated until a pass changes nothing, because everything below works with row
  // numbers that a wrap shifts.
  bool rewrapped = false;
  while (ApplyWordWrap()) rewrapped = true;
  QPainter painter(viewport());
  // The caret counts as hidden until UpdateCaret shows it again. Without focus, a drag or a
  // completion it stays hidden, and PaintCaretAndPreedit draws none.
  FCaretHided = true;
  const QRegion region = rewrapped ? QRegion(viewport()->rect()) : event->region();
  if (!region.isEmpty()) {
    // The buffer holds the picture tiled to the viewport's size, so a resize makes it stale.
    // Without a picture only the dirty flag counts.
    if (FBackgroundDirty ||
        (!FOptions.BackGroundBMP.isNull() && FBackgroundBuffer.size() != viewport()->size()))
      BuildBackground();
    PaintLines(painter, region);
  }
  if (Focused() || FDraging || FCompleting)
    UpdateCaret();
  // Comes after UpdateCaret, which may have moved FCaretRect, and after the rows, whose pixels the
  // caret inverts.
  PaintCaretAndPreedit(painter);
  FInPaint = false;
  // Rows wrapped anew during this paint reach only the region it may paint
  // (the first paint of a loaded text is the whole view): the rest of the
  // view follows at the next paint.
  if (rewrapped)
    if (const QRegion rest = QRegion(viewport()->rect()) - event->region(); !rest.isEmpty())
      viewport()->update(rest);
  if (FParseAwaitsPaint)
    ParseAfterFirstPaint();
}

// A null buffer afterwards means there is no picture; FillBackground and PaintRuler test for that
// and use plain colours instead.
void TNotePad::BuildBackground() {
  FBackgroundDirty = false;
  const QImage &picture = FOptions.BackGroundBMP;
  // A side of zero would also keep the tiling loops below from ever advancing.
  if (picture.isNull() || picture.width() == 0 || picture.height() == 0) {
    FBackgroundBuffer = QPixmap();
    return;
  }
  // An empty viewport still gets one pixel, since a pixmap of no size is null and would read as
  // having no picture.
  FBackgroundBuffer = QPixmap(viewport()->size().expandedTo(QSize(1, 1)));
  FBackgroundBuffer.fill(ColorToQColor(FOptions.ColorBack));
  QPainter painter(&FBackgroundBuffer);
  // The picture is blended over the background colour filled in above: 255 shows it fully, 0
  // leaves only the colour.
  painter.setOpacity(FAlphaBlend / 255.0);
  for (int x = 0; x <= FBackgroundBuffer.width(); x += picture.width())
    for (int y = 0; y <= FBackgroundBuffer.height(); y += picture.height())
      painter.drawImage(x, y, picture);
}

// Source and target are the same rectangle, so the picture stands still in the viewport while the
// text scrolls over it. The colour is used only when there is no picture.
void TNotePad::FillBackground(QPainter &painter, const QRect &rect, TColor color) {
  if (!FBackgroundBuffer.isNull())
    painter.drawPixmap(rect, FBackgroundBuffer, rect);
  else
    painter.fillRect(rect, ColorToQColor(color));
}

void TNotePad::PaintLines(QPainter &painter, const QRegion &region) {
  for (const QRect &rect : region) FillBackground(painter, rect, FOptions.ColorBack);
  painter.setFont(FFont);
  const int H = FLineHeight;
  const int width = ClientWidth();
  if (FShowRuler == 1 && region.intersects(QRect(0, 0, width, H)))
    PaintRuler(painter, QRect(0, 0, width, H));

  const int count = RecordCount();
  const int top = FFirstVisibleLine;
  // Rows are coloured from the state the rows above them end in. Rows shown
  // far below the parsed ones (a jump to the end of a large text just
  // loaded) are parsed from the state that the row above them holds, not
  // after every row between: the jump shows at once, and the background
  // parse gives them their own states, and repaints them, when it comes by.
  // So are rows a replace run's progress shows: parsing every row up to them
  // each time would hold the run up by a parse of the whole text.
  const bool runShowsUnparsed = FViewHoldDepth > 0 && top + FVisibleLineCount > ParsedRowCount();
  if (!runShowsUnparsed && !FarBeyondParsed(top)) {
    EnsureParsed(top + FVisibleLineCount - 1);
  } else {
    // This parser starts at the first shown row and is separate from the one that colours the rows
    // below. The loop stops at the last record, as the view may reach past the end of the text.
    std::unique_ptr<TNotePadParser> guess = FCurrentMode->NewParser(FStr);
    for (int r = top; r < std::min(top + FVisibleLineCount, count); ++r) guess->ParseLine(r);
  }
  std::unique_ptr<TNotePadParser> parser = FCurrentMode->NewParser(FStr);
  // Number of the logical line at the top of the view, raised below after each row that does not
  // end in a wrap. It goes unused when wrapped rows are counted, so the lookup is skipped then.
  int logicalNumber = 1;
  if (!FOptions.LeftBarCountWrap)
    logicalNumber += LogicalLineOfRecord(std::min(top, count));
  const bool selectionEmpty = FStr->SelStart() == FStr->SelEnd();
  const int caretRecord = FStr->SelEndPos().Y;
  const TLineNumberDigits &digits = PlainFontTexts().Digits;
  for (int r = 1; r <= FVisibleLineCount; ++r) {
    const int i = top + r - 1;
    // r counts screen rows from 1, and the ruler takes the place of one row when shown. With H =
    // 20, row 1 starts at 0 without the ruler and at 20 with it.
    const int rowTop = (r + FShowRuler - 1) * H;
    const bool exists = i < count;
    const bool caretRow = selectionEmpty && FOptions.ColorCaretLine != clNone && i == caretRecord;
    if (exists && region.intersects(QRect(FLeftBarWidth + 6, rowTop, width, H))) {
      // The order matters: make room for the row, write its colours, let search hits overwrite
      // them, then paint. The buffer holds one row at a time, so no other row may be parsed for
      // colour in between.
      EnsureTokenBuffers(FStr->RowLength(i) + 1);
      parser->ParseLineColor(i);
      MarkSearchHits(i, TokenBuffer.data());
      PaintLine(painter, r, i, caretRow);
    }
    // Painted after the row's text, because an inverted range that begins in an earlier row starts
    // at x = 0 and scrolled text can reach left of the text area. The bar covers both.
    if (FOptions.LeftBarCountWrap || region.intersects(QRect(0, rowTop, FLeftBarWidth + 3, H)))
      PaintLeftBar(painter, digits, r, exists ? i : -1, logicalNumber, caretRow);
    // Only the last row of a wrapped line ends the logical line, so its continuation rows do not
    // raise the number.
    if (exists && FStr->RowAt(i).LineEnd != leWrap)
      ++logicalNumber;
  }
  // The rectangles of a region do not overlap, so each pixel is inverted exactly once. The caret
  // is drawn later and is not part of this.
  if (FOptions.DrawNot)
    for (const QRect &rect : region) Invert(painter, rect);
}

// record is -1 for screen rows below the end of the text; they get the background and the empty
// bar, but no number.
void TNotePad::PaintLeftBar(QPainter &painter, const TLineNumberDigits &digits, int row,
                            int record, int logicalNumber, bool caretRow) {
  const int H = FLineHeight;
  const int rowTop = (row + FShowRuler - 1) * H;
  const QRect band(0, rowTop, FLeftBarWidth + 3, H);
  FillBackground(painter, band, FOptions.ColorBack);
  if (record >= 0) {
    // A mark is a text position and shows only on the row that starts exactly there.
    const int start = FStr->RowAt(record).Start;
    for (int m = 0; m < FStr->MarkCount(); ++m)
      if (FStr->GetMarks(m) == start)
        painter.fillRect(band, ColorToQColor(FOptions.ColorMark));
  }
  if (!FShowLeftBar)
    return;
  painter.setPen(QPen(ColorToQColor(FOptions.EdgeColorLeftBar), 1));
  // The fill that follows ends one pixel short of this line, so it does not cover the edge.
  painter.drawLine(FLeftBarWidth + 3, rowTop, FLeftBarWidth + 3, rowTop + H - 1);
  painter.fillRect(QRect(0, rowTop, FLeftBarWidth + 3, H), ColorToQColor(FOptions.BkColorLeftBar));
  if (record < 0)
    return;
  // Stays empty on the continuation rows of a wrapped line, unless every row is to be counted.
  QString number;
  if (FOptions.LeftBarCountWrap)
    number = QString::number(record + 1);
  else if (record == 0 || FStr->RowAt(record - 1).LineEnd != leWrap)
    number = QString::number(logicalNumber);
  if (number.isEmpty())
    return;
  const int fw = FFontWidth;
  // Both corners lie inside the rectangle, hence the final - 1. With FLeftBarWidth = 40 and a
  // padding of 2 the right corner is at 39, which leaves pixels 40 to 42 free before the edge line
  // at 43.
  const QRect rect(
      QPoint(fw - fw / 3, rowTop + FOptions.LineMargin / 2),
      QPoint(FLeftBarWidth + 3 - (FOptions.LeftBarRightPadding + 1) - 1, rowTop + H - 1));
  painter.setPen(ColorToQColor(caretRow ? FOptions.ColorCaretLine : FOptions.ColorLeftBar));
  digits.Draw(painter, rect, number);
}

void TNotePad::PaintRuler(QPainter &painter, const QRect &band) {
  const int H = FLineHeight;
  const int fw = FFontWidth;
  if (!FBackgroundBuffer.isNull())
    painter.drawPixmap(band, FBackgroundBuffer, band);
  else
    painter.fillRect(band, ColorToQColor(FOptions.BkColorRuler));
  const QColor color = ColorToQColor(FOptions.ColorRuler);
  painter.setPen(QPen(color, 1));
  QFont font = StyledFont(FFont, 0);
  font.setPointSize(8);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  int x = FLeftBarWidth + 5;
  // Starts at the first visible column, so a view scrolled by 90 pixels with 9-pixel cells begins
  // with column 10. For H = 20 the ticks run from 0 at tens, from 10 at fives and from 15
  // elsewhere, down to 18; the last pixel row is left to the edge line.
  for (int k = 0; k <= ClientWidth() / fw; ++k) {
    const int c = FFirstVisiblePix / fw + k;
    int from = H - H / 4;
    if (c % 10 == 0) {
      painter.drawText(x + 2, FOptions.LineMargin / 2 + metrics.ascent(), QString::number(c));
      from = 0;
    } else if (c % 10 == 5) {
      from = H / 2;
    }
    if (from < H - 1)
      painter.drawLine(x, from, x, H - 2);
    x += fw;
  }
  const TNativePoint caret = FStr->SelEndPos();
  const int caretX = FStr->GetCaretX(caret.X, caret.Y) + FLeftBarWidth - FFirstVisiblePix + 6;
  // Marks the caret's column. It is inverted after the ticks and labels so that they stay readable
  // inside it.
  Invert(painter, QRect(caretX, 0, fw - 1, H));
  painter.setPen(QPen(ColorToQColor(FOptions.EdgeColorRuler), 1));
  const int left = FOptions.CrossRuler ? band.left() : FLeftBarWidth + 3;
  painter.drawLine(left, H - 1, band.right(), H - 1);
  // PaintLines set the editor font before calling here, and the ruler's small font must not stay
  // on the painter.
  painter.setFont(FFont);
}

void TNotePad::MarkSearchHits(int record, std::uint16_t *tokens) {
  if (FSearchText.isEmpty())
    return;
  // With no colour, background or style set for hits, marking them would change nothing, so the
  // search is spared.
  if (FOptions.ColorHighlight == clNone && FOptions.BkColorHighlight == clNone &&
      FOptions.StyleHighlight == 0)
    return;
  const TLineData row = FStr->RowAt(record);
  int from = row.Start;
  // A hit may begin in the row above when both belong to one wrapped line, so the search starts
  // there.
  if (record > 0 && FStr->RowAt(record - 1).LineEnd == leWrap)
    from = FStr->RowAt(record - 1).Start;
  // The search object is shared, so its text and case setting are set anew for every row.
  TSearchBM &search = SharedSearch();
  search.SetSubStr(FSearchText);
  search.SetIgCase(FSearchIgCase);
  const int textLength = FStr->TextLength();
  const int length = FStr->RowLength(record);
  // Reads past the row so that a hit starting near its end is still found whole. A row at 100 with
  // length 20 and a search text of 5 reads up to 126, or to the end of the text if that comes
  // first.
  const int end = std::min(row.Start + length + int(FSearchText.size()) + 1, textLength);
  TStringBuffer::TScratch scratch;
  const TStringBuffer::TReadRun run = FStr->InternalSB().ReadRun(from, end, scratch);
  // The search reads from `from` on and stops at the run's end.
  MarkSearchHitsInRow(search, reinterpret_cast<const QChar *>(run.Text),
                      std::min(run.To, textLength), row.Start, length, from,
                      int(FSearchText.size()), tokens);
}

// Paints from back to front: row tint, caret row band, wrap column, run backgrounds, text and
// marks, line end, inverted ranges, caret underline. TokenBuffer must already hold this record's
// tokens.
void TNotePad::PaintLine(QPainter &painter, int r, int record, bool caretRow) {
  const TLineData shown = FStr->RowAt(record);
  const TLineData *row = &shown;
  const int length = FStr->RowLength(record);
  TStringBuffer::TScratch scratch;
  const QChar *text =
      reinterpret_cast<const QChar *>(FStr->InternalSB().Range(row->Start, length, scratch));
  const int H = FLineHeight;
  const int fw = FFontWidth;
  const int LB = FLeftBarWidth;
  const int pix = FFirstVisiblePix;
  const int width = ClientWidth();
  const int rowTop = (r + FShowRuler - 1) * H;
  // b is the text baseline; the marks for spaces and line ends are built around t, m and b. With
  // rowTop = 40, LineMargin = 4, FAscent = 14 and FLeading = 2: y0 = 42, A = 6, b = 56, t = 44 and
  // m = 50.
  const int y0 = rowTop + FOptions.LineMargin / 2;
  const int A = (FAscent - FLeading) / 2;
  const int b = y0 + FAscent;
  const int t = b - 2 * A;
  const int m = b - A;
  const int h = (fw - 2) / 2;
  const QRect rowBand(LB + 4, rowTop, width - (LB + 4), H);

  switch (FindRowTint(text, length, FOptions.ShowMarkId, FOptions.ShowMarkMeta,
                      FOptions.ShowMarkLink)) {
    case rtId:
      painter.fillRect(rowBand, ColorToQColor(FOptions.ColorMarkId));
      break;
    case rtMeta:
      painter.fillRect(rowBand, ColorToQColor(FOptions.ColorMarkMeta));
      break;
    case rtLink:
      painter.fillRect(rowBand, ColorToQColor(FOptions.ColorMarkLink));
      break;
    case rtNone:
      break;
  }
  if (caretRow && FOptions.ShowCurrentLine)
    painter.fillRect(rowBand, ColorToQColor(FOptions.BkColorCaretLine));
  if (FOptions.ShowWrapLine) {
    const int x = LB + FStr->WrapByte() * fw - pix + 5;
    painter.setPen(QPen(ColorToQColor(FOptions.ColorWrapLine), 1));
    painter.drawLine(x, rowTop, x, rowTop + H - 1);
  }

  TRowGeometry geometry;
  geometry.FirstVisiblePix = pix;
  geometry.FontWidth = fw;
  geometry.VisibleWidth = FVisibleByteCount * fw;
  geometry.TabWidth = FStr->TabCount() * fw;
  // Measures with the same CharWidth that places the glyphs, so backgrounds, marks and text line
  // up.
  const TRowRuns runs = SplitRuns(text, length, TokenBuffer.data(), FOptions, geometry,
                                  [](char16_t ch) { return CharWidth(ch); });
  const int origin = LB + 5;
  // All backgrounds come before any text; otherwise a run's fill would cut off a glyph that leans
  // over from the run before it.
  for (const TPaintRun &run : runs.Runs)
    if (run.BkColor != clNone)
      painter.fillRect(QRect(origin + run.X0, rowTop, run.Width, H), ColorToQColor(run.BkColor));

  TGlyphBatch glyphs(painter);
  for (const TPaintRun &run : runs.Runs) {
    if (!run.Visible)
      continue;
    const int x = origin + run.X0;
    const QColor color = ColorToQColor(run.Color == clNone ? FOptions.ColorFore : run.Color);
    switch (run.Kind) {
      case TPaintRun::rkTab:
        if (!FOptions.ShowTab)
          break;
        glyphs.Flush();
        painter.setPen(QPen(ColorToQColor(FOptions.ColorTab), 1));
        if (FOptions.TabStyle == 1) {
          for (int j = 1; j <= H - FOptions.LineMargin - 1; j += 2)
            painter.drawPoint(x + 2, y0 + j);
        } else if (FOptions.TabStyle == 2) {
          painter.drawLine(x + 2, m - 2, x + 4, m);
          painter.drawLine(x + 2, m + 2, x + 4, m);
        } else {
          const int w = run.Width;
          painter.drawLine(x + 2, m - 2, x + 2, m + 2);
          painter.drawLine(x + w - 3, m - 2, x + w - 3, m + 2);
          for (int j = 1; j <= w - 5; j += 2) painter.drawPoint(x + 2 + j, m);
        }
        break;
      case TPaintRun::rkSpace:
        if (!FOptions.ShowSBSpace)
          break;
        glyphs.Flush();
        if (FOptions.SBSpaceStyle == 1)
          Polyline(painter, FOptions.ColorSBSpace,
                   {{x, t}, {x, b}, {x + run.Width - 2, b}, {x + run.Width - 2, t}, {x, t}});
        else
          Polyline(painter, FOptions.ColorSBSpace,
                   {{x, t + 3 * A / 2 + 1},
                    {x, b},
                    {x + run.Width - 2, b},
                    {x + run.Width - 2, t + 3 * A / 2}});
        break;
      case TPaintRun::rkWideSpace:
        if (!FOptions.ShowDBSpace)
          break;
        glyphs.Flush();
        Polyline(
            painter, FOptions.ColorDBSpace,
            {{x + 1, t}, {x + 1, b}, {x + run.Width - 3, b}, {x + run.Width - 3, t}, {x + 1, t}});
        break;
      case TPaintRun::rkControl:
        glyphs.Flush();
        painter.setFont(StyledFont(FFont, run.Style));
        painter.setPen(color);
        painter.drawText(x, b, ControlCharName(text[run.Start].unicode()));
        painter.setFont(FFont);
        break;
      case TPaintRun::rkText:
        DrawTextRun(painter, glyphs, x, b, text + run.Start, run.Count, run.Style, color);
        break;
    }
    // Spaces and tabs are not underlined, even where their style asks for it.
    if (run.Style & fsUnderline &&
        (run.Kind == TPaintRun::rkText || run.Kind == TPaintRun::rkControl)) {
      glyphs.Flush();
      painter.setPen(color);
      painter.drawLine(x, b, x + run.Width - 1, b);
    }
  }
  // Draws the text still waiting in the batch. It has to happen before the ranges below are
  // inverted, or the last runs would be painted over the selection in their normal colour.
  glyphs.Flush();

  const int x0 = runs.EndX0;
  // A line end more than two cells left of the text area cannot be seen and is skipped.
  if (x0 >= -2 * fw) {
    const int X0 = LB + 6 + x0;
    if (row->LineEnd == leWrap && FOptions.ShowWrap) {
      Polyline(
          painter, FOptions.ColorWrap,
          {{X0 + 2 * h, t + 1}, {X0, t + 1 + A}, {X0 + 2 * h, t + 1 + 2 * A}, {X0, t + 1 + A}});
    } else if (row->LineEnd == leLF && FOptions.ShowLineEnd) {
      // The row only records that a line ends here; which arrow is drawn depends on ShownLineEnds:
      // left for CR, down for LF, bent for anything else.
      switch (ShownLineEnds()) {
        case lsCR:
          Polyline(painter, FOptions.ColorLineEnd,
                   {{X0 + 2 * h, b + 1 - h},
                    {X0, b + 1 - h},
                    {X0 + h, b + 1 - 2 * h},
                    {X0 + h, b + 1},
                    {X0, b + 1 - h}});
          break;
        case lsLF:
          Polyline(painter, FOptions.ColorLineEnd,
                   {{X0 + h, t + 1},
                    {X0 + h, b + 1},
                    {X0, b + 1 - h},
                    {X0 + 2 * h, b + 1 - h},
                    {X0 + h, b + 1}});
          break;
        default: {
          const QPoint p0(X0 + 2 * h, t + A / 2);
          const QPoint p1(p0.x(), p0.y() + A);
          const QPoint p2(p1.x() - 4, p1.y());
          const QPoint p3(p2.x() + 2, p2.y() - 2);
          const QPoint p4(p3.x(), p2.y());
          const QPoint p5(p4.x() - 1, p4.y());
          const QPoint p6(p5.x(), p4.y() - 2);
          Polyline(painter, FOptions.ColorLineEnd, {p0, p1, p2, p3, p4, p5, p6});
          break;
        }
      }
    } else if (row->LineEnd == leNone && FOptions.ShowEOF) {
      painter.setPen(ColorToQColor(FOptions.ColorEOF));
      PlainFontTexts().EndOfText.Draw(painter, X0, b);
    }
  }

  const int textLength = FStr->TextLength();
  const auto columnX = [&](int column) { return FStr->GetCaretX(column, record) + LB - pix + 5; };
  const bool subSelect = FSubSelectStart >= 0 && FSubSelectEnd >= 0;
  if (subSelect) {
    // FSubSelectEnd counts back from the end of the text, so a start of 10 and an end of 20 in 100
    // characters cover 10 to 80. A row at 70 with length 15 then has left = -60 and right = 10: it
    // is inverted from the viewport's edge up to column 10.
    const int rangeEnd = textLength - FSubSelectEnd;
    if (row->Start + length + 1 > FSubSelectStart && row->Start < rangeEnd) {
      const int left = FSubSelectStart - row->Start;
      // The extra column is the line end, which is inverted too when the range runs on past the
      // row.
      const int right = std::min(rangeEnd - row->Start, length + 1);
      const int xLeft = left < 0 ? 0 : columnX(left);
      Invert(painter, QRect(QPoint(xLeft, rowTop), QPoint(columnX(right) - 1, rowTop + H - 1)));
    }
  }
  const TNativePoint area = FStr->GetSelectedArea(record);
  if (area.X < area.Y) {
    const int xLeft = area.X < 0 ? 0 : columnX(area.X);
    QRect rect(QPoint(xLeft, rowTop), QPoint(columnX(area.Y) - 1, rowTop + H - 1));
    // Inside the range above, inverting the selection again restores the normal look. Shrinking
    // the rectangle leaves an inverted frame, so the selection still stands out.
    if (subSelect)
      rect.adjust(1, 2, -1, -2);
    Invert(painter, rect);
  }
  if (caretRow && FOptions.ShowUnderline) {
    painter.setPen(
        QPen(ColorToQColor(FOptions.ColorCaretLine), 1, QtPenStyle(FOptions.StyleCaretLine)));
    painter.drawLine(LB + 4, (r + FShowRuler) * H - 1, width, (r + FShowRuler) * H - 1);
  }
}

// Only bold and italic choose the raw font; strike-out is set on the glyph run and underlines are
// drawn as lines. Each font is made at first use. The returned reference must stay the same for a
// style, because TGlyphBatch tells fonts apart by address.
const QRawFont &TNotePad::RawFontOf(TFontStyles style) {
  const int index = style & (fsBold | fsItalic);
  if (!FRawFonts[index].isValid())
    FRawFonts[index] = QRawFont::fromFont(StyledFont(FFont, style));
  return FRawFonts[index];
}

const TPlainFontTexts &TNotePad::PlainFontTexts() {
  if (!FPlainFontTexts)
    FPlainFontTexts = std::make_shared<const TPlainFontTexts>(RawFontOf(0), StyledFont(FFont, 0),
                                                                viewport());
  return *FPlainFontTexts;
}

void TNotePad::DrawTextRun(QPainter &painter, TGlyphBatch &batch, int x, int baseline,
                           const QChar *text, int count, TFontStyles style, const QColor &color) {
  // Glyphs go exactly where the cached character widths put them, so that
  // what is drawn matches the caret and the mouse, whatever the font's own
  // (fractional) advances are.
  const QRawFont &raw = RawFontOf(style);
  const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromRawData(text, count));
  // A surrogate pair gives fewer glyphs than units, and index 0 means a missing character. Either
  // one sends the whole run to the slower path below.
  if (glyphs.size() == count && !glyphs.contains(0)) {
    // A struck-out run draws its line from its first glyph to its last, so
    // it is never joined with another.
    if (style & fsStrikeOut)
      batch.Flush();
    batch.Add(raw, color, glyphs, x, baseline, text);
    if (style & fsStrikeOut)
      batch.Flush(true);
    return;
  }
  // Characters the editor font lacks (or surrogate pairs): one at a time,
  // with the fallback fonts of the system.
  batch.Flush();
  painter.setFont(StyledFont(FFont, style));
  painter.setPen(color);
  int cx = x;
  for (int k = 0; k < count; ++k) {
    // A surrogate pair is drawn as one string but advances by the cached widths of both halves, as
    // the glyph path would count them. A lone half is drawn by itself.
    const int units =
        text[k].isHighSurrogate() && k + 1 < count && text[k + 1].isLowSurrogate() ? 2 : 1;
    painter.drawText(cx, baseline, QString(text + k, units));
    for (int u = 0; u < units; ++u) cx += CharWidth(text[k + u].unicode());
    k += units - 1;
  }
  painter.setFont(FFont);
}

// Draws the input method's unfinished text at the caret, over the row's own text, since it is not
// in the document yet.
void TNotePad::PaintCaretAndPreedit(QPainter &painter) {
  QRect caret = FCaretRect;
  if (!FPreedit.isEmpty()) {
    const TNativePoint position = FStr->SelEndPos();
    const int x = CaretRectAt(position, 2).x();
    const int rowTop = (position.Y - FFirstVisibleLine + FShowRuler) * FLineHeight;
    const QFontMetrics metrics(FFont);
    const int width = metrics.horizontalAdvance(FPreedit);
    painter.fillRect(QRect(x, rowTop, width, FLineHeight), ColorToQColor(FOptions.ColorBack));
    painter.setPen(ColorToQColor(FOptions.ColorFore));
    painter.setFont(FFont);
    const int baseline = rowTop + FOptions.LineMargin / 2 + FAscent;
    painter.drawText(x, baseline, FPreedit);
    painter.drawLine(x, baseline + 1, x + width - 1, baseline + 1);
    // Moves only the local copy, so FCaretRect keeps the document position. With characters 8
    // pixels wide and the cursor after two of them, the caret goes to x + 16.
    caret.moveLeft(x + metrics.horizontalAdvance(FPreedit.left(FPreeditCursor)));
  }
  // Tested after the unfinished text is drawn, so that text stays visible while the caret is
  // blinked off.
  if (FCaretHided || !FCaretBlinkOn)
    return;
  if (FDraging)
    painter.fillRect(caret, QColor(Qt::gray));
  else
    Invert(painter, caret);
}
