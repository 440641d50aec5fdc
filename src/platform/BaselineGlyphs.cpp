/*
 * Lays text out as a single line and shifts its glyphs from the line's top to its baseline.
 */
#include "platform/BaselineGlyphs.h"

#include <QTextLayout>

TBaselineGlyphs LayOutOnBaseline(const QString &text, const QFont &font, QPaintDevice *device) {
  QTextLayout layout(text, font, device);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  TBaselineGlyphs laid{layout.glyphRuns(), line.horizontalAdvance(), line.ascent(), line.descent()};
  for (QGlyphRun &run : laid.Runs) {
    QList<QPointF> positions = run.positions();
    // With an ascent of 12, a glyph at y 12 moves to 0.
    for (QPointF &position : positions) position.ry() -= laid.Ascent;
    run.setPositions(positions);
  }
  return laid;
}
