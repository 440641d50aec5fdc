#include "markup/HtmlMethod.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace {

Qt::Alignment HorizontalAlignment(int value) {
  return value == 1 ? Qt::AlignHCenter : value == 2 ? Qt::AlignRight : Qt::AlignLeft;
}

Qt::Alignment VerticalAlignment(int value) {
  return value == 1 ? Qt::AlignVCenter : value == 2 ? Qt::AlignBottom : Qt::AlignTop;
}

// A system colour (0xFF0000nn) as the current palette shows its element nn;
// elements without a counterpart take the window colour.
QColor SystemColor(int index) {
  struct TElement {
    int Index;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
  };
  static const TElement elements[] = {
      {5, QPalette::Active, QPalette::Base},              // window
      {8, QPalette::Active, QPalette::Text},              // window text
      {13, QPalette::Active, QPalette::Highlight},        // highlight
      {14, QPalette::Active, QPalette::HighlightedText},  // highlighted text
      {15, QPalette::Active, QPalette::Button},           // button face
      {16, QPalette::Active, QPalette::Dark},             // button shadow
      {17, QPalette::Disabled, QPalette::Text},           // grey text
      {18, QPalette::Active, QPalette::ButtonText},       // button text
      {20, QPalette::Active, QPalette::Light},            // button highlight
      {21, QPalette::Active, QPalette::Shadow},           // 3-D dark shadow
      {22, QPalette::Active, QPalette::Midlight},         // 3-D light
      {23, QPalette::Active, QPalette::ToolTipText},      // info text
      {24, QPalette::Active, QPalette::ToolTipBase},      // info background
  };
  const QPalette palette = QApplication::palette();
  for (const TElement &element : elements)
    if (element.Index == index)
      return palette.color(element.Group, element.Role);
  return palette.color(QPalette::Active, QPalette::Window);
}

}  // namespace

void THtmlMethod::DrawTextInRect(QPainter &graphics, const QBrush &brush, const QFont &font,
                                 const QRectF &layout, const QString &text, int horizontal,
                                 int vertical) {
  graphics.save();
  graphics.setFont(font);
  graphics.setPen(QPen(brush, 0));
  graphics.drawText(layout,
                    static_cast<int>(HorizontalAlignment(horizontal) | VerticalAlignment(vertical) |
                                     Qt::TextWordWrap),
                    text);
  graphics.restore();
}

void THtmlMethod::DrawRoundRect(QPainter &graphics, const QPen &pen, const QBrush &brush,
                                const QRectF &rect, double radius) {
  const std::unique_ptr<QPainterPath> path =
      CreateRoundRectPath(rect, static_cast<int>(std::trunc(radius)));
  if (!path)
    return;
  graphics.save();
  graphics.setRenderHint(QPainter::Antialiasing, true);
  graphics.strokePath(*path, pen);
  // The fill covers the inner half of the outline, as the badges expect.
  graphics.fillPath(*path, brush);
  graphics.restore();
}

std::unique_ptr<QPainterPath> THtmlMethod::CreateRoundRectPath(const QRectF &rect, int radius) {
  const double x = rect.x();
  const double y = rect.y();
  const double w = rect.width();
  const double h = rect.height();
  if (radius > w || radius > h)
    return nullptr;
  const double d = 2.0 * radius;
  // Qt measures angles counter-clockwise; these are the clockwise quarter
  // turns from 180, 270, 0 and 90 degrees of a y-down canvas.
  auto path = std::make_unique<QPainterPath>();
  path->arcMoveTo(x, y, d, d, 180);
  path->arcTo(x, y, d, d, 180, -90);
  path->arcTo(x + w - d, y, d, d, 90, -90);
  path->arcTo(x + w - d, y + h - d, d, d, 0, -90);
  path->arcTo(x, y + h - d, d, d, 270, -90);
  path->closeSubpath();
  return path;
}

QRgb THtmlMethod::ColorToArgb(int color, int alpha) {
  const unsigned value = static_cast<unsigned>(color);
  QColor rgb;
  if ((value & 0xFF000000u) == 0xFF000000u)
    rgb = SystemColor(static_cast<int>(value & 0xFFu));
  else
    rgb = QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
  return qRgba(rgb.red(), rgb.green(), rgb.blue(), std::clamp(alpha, 0, 255));
}
