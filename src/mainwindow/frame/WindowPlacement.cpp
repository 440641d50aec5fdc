#include "mainwindow/frame/WindowPlacement.h"

#include <algorithm>

namespace {

// How much of the window's top-left corner stays on the screen at least: the
// title bar can then be grabbed to move the rest into view.
constexpr int VisibleCorner = 100;

}  // namespace

QRect WindowGeometryOnScreen(const QRect &wanted, const QRect &screen) {
  if (!screen.isValid())
    return wanted;
  const int width = std::clamp(wanted.width(), 1, screen.width());
  const int height = std::clamp(wanted.height(), 1, screen.height());
  const int left = std::clamp(wanted.left(), screen.left(),
                              screen.left() + screen.width() - std::min(width, VisibleCorner));
  const int top = std::clamp(wanted.top(), screen.top(),
                             screen.top() + screen.height() - std::min(height, VisibleCorner));
  return {left, top, width, height};
}
