/*
 * Paints the box diagram from the widget's fields alone: paintEvent hands its painter to DrawBox,
 * which works from the outside in. Five nested rectangles are filled in turn, each over the middle
 * of the one before, and the values are written last so that no fill hides them.
 */
#include "preview/TCssBox.h"

#include <QFontMetrics>
#include <QPainter>

TCssBox::TCssBox(QWidget *parent) : QWidget(parent) {
  // Qt does not clear the widget before a paint with this set, so DrawBox has to cover the whole
  // area itself; its first fillRect does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCssBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  DrawBox(painter);
}

void TCssBox::DrawBox(QPainter &painter) const {
  QFont font(ValueFontName);
  font.setPointSize(ValueFontSize > 0 ? ValueFontSize : 8);
  painter.setFont(font);
  // A band holds one line of text with 3 pixels on either side: a font 14 pixels high gives 20.
  const int band = QFontMetrics(font).height() + 6;
  const int w = width();
  const int h = height();
  painter.fillRect(0, 0, w, h, BackgroundColor);

  QRect rects[5];
  rects[0] = QRect(QPoint(BackgroundSpace, BackgroundSpace),
                   QPoint(w - BackgroundSpace - 1, h - BackgroundSpace - 1));
  for (int k = 1; k < 5; ++k)
    rects[k] = rects[k - 1].adjusted(band, band, -band, -band);
  const auto label = [](const QRect &r) { return r.adjusted(3, 3, -3, -3); };

  const char *names[4] = {"offset", "margin", "border", "padding"};
  const QColor fills[4] = {OffsetColor, MarginColor, BorderColor, PaddingColor};
  for (int k = 0; k < 4; ++k) {
    painter.fillRect(rects[k], fills[k]);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawText(label(rects[k]), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromLatin1(names[k]));
    painter.setPen(ElementLineColor);
    painter.drawRect(rects[k]);
  }
  painter.fillRect(rects[4], ContentColor);
  painter.setPen(ElementLineColor);
  painter.drawRect(rects[4]);

  painter.setPen(ValueFontColor);
  // Each row runs top, bottom, left, right; the loop below relies on it when it picks a side value
  // as 2 + side.
  const QString *values[4][4] = {{&OffsetTop, &OffsetBottom, &OffsetLeft, &OffsetRight},
                                 {&MarginTop, &MarginBottom, &MarginLeft, &MarginRight},
                                 {&BorderTop, &BorderBottom, &BorderLeft, &BorderRight},
                                 {&PaddingTop, &PaddingBottom, &PaddingLeft, &PaddingRight}};
  for (int k = 0; k < 4; ++k) {
    const QRect r = label(rects[k]);
    painter.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, *values[k][0]);
    painter.drawText(r, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, *values[k][1]);
    // The side values stand upright, turned a quarter to the left.
    for (int side = 0; side < 2; ++side) {
      painter.save();
      // Turned by -90, x runs up the screen and y to the right, so x here is the strip's left
      // edge. With a band of 20 and r.right() at 264, the right strip starts at 250 and is 14
      // wide.
      const int x = side == 0 ? r.left() : r.right() - band + 6;
      painter.translate(x, r.center().y());
      painter.rotate(-90);
      const QRect upright(-r.height() / 2, 0, r.height(), band - 6);
      painter.drawText(upright, Qt::AlignCenter | Qt::TextSingleLine, *values[k][2 + side]);
      painter.restore();
    }
  }
  painter.drawText(label(rects[4]), Qt::AlignCenter | Qt::TextSingleLine,
                   QString::number(ElementWidth) + QStringLiteral(" x ") + QString::number(ElementHeight));
}
