/*
 * Paints a hatched box, white first, since the pattern brush leaves its gaps unpainted.
 */
#include "css/colors/SwatchPaint.h"

#include <QBrush>
#include <QPainter>
#include <QRect>

void DrawHatchedSwatch(QPainter &painter, const QRect &box) {
  painter.fillRect(box, Qt::white);
  painter.fillRect(box, QBrush(QColor(0xC0, 0xC0, 0xC0), Qt::DiagCrossPattern));
}
