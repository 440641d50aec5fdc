#pragma once

#include "editor/view/FontMetrics.h"

#include <QStringView>

// Printable ASCII is one unit (8 pixels) wide, every other code unit three:
// a single unit of any other kind takes a line of printable ASCII that fills
// a row past the margin.
class WideBeyondPrintableMeasurer : public TTextMeasurer {
 public:
  int TextWidth(QStringView text) const override {
    int width = 0;
    for (const QChar c : text) width += c.unicode() >= 0x20 && c.unicode() < 0x7F ? 8 : 24;
    return width;
  }
};
