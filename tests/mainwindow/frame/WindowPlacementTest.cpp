#include "mainwindow/frame/WindowPlacement.h"

#include <gtest/gtest.h>

#include <climits>

TEST(WindowPlacement, ASavedPlaceIsBroughtOntoTheScreen) {
  const QRect screen(0, 0, 1280, 800);
  const struct {
    QRect Wanted;
    QRect Expected;
  } cases[] = {
      {QRect(10, 10, 800, 600), QRect(10, 10, 800, 600)},
      {QRect(900, 500, 800, 600), QRect(900, 500, 800, 600)},
      {QRect(1270, 790, 800, 600), QRect(1180, 700, 800, 600)},
      {QRect(-5000, -5000, 800, 600), QRect(0, 0, 800, 600)},
      {QRect(10, 10, 100000, 100000), QRect(10, 10, 1280, 800)},
      {QRect(INT_MIN / 2, INT_MAX / 2, 200, 150), QRect(0, 700, 200, 150)},
  };
  for (const auto &c : cases)
    EXPECT_EQ(WindowGeometryOnScreen(c.Wanted, screen), c.Expected)
        << c.Wanted.x() << "," << c.Wanted.y() << " " << c.Wanted.width() << "x" << c.Wanted.height();
  EXPECT_EQ(WindowGeometryOnScreen(QRect(1, 2, 3, 4), QRect()), QRect(1, 2, 3, 4));
}
