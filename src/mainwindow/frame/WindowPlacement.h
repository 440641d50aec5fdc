#pragma once

#include <QRect>

// The main window's saved place, brought onto the screen: a size no larger
// than the screen and a top-left corner on it, far enough from the right and
// bottom edges to be grabbed. A screen that is not known (invalid) leaves the
// place as it is.
QRect WindowGeometryOnScreen(const QRect &wanted, const QRect &screen);
