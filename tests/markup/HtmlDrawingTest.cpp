/*
 * Draws rounded rectangles and text on a small white image and checks single pixels, and checks
 * the conversion of colour numbers to ARGB. The functions under test are static, so no fixture is
 * needed. System colours are compared with the application palette, not with fixed values, so the
 * tests hold under different palettes.
 */
#include "MarkupTestSupport.h"
#include "markup/HtmlMethod.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

QImage Canvas() {
  QImage image(60, 40, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

}  // namespace

TEST(HtmlDrawing, RoundRectPaths) {
  // The radius may not exceed the smaller side: 16 is more than the height of 15, although it is
  // less than the width of 30.
  EXPECT_EQ(THtmlMethod::CreateRoundRectPath(QRectF(0, 0, 30, 15), 16), nullptr);
  EXPECT_EQ(THtmlMethod::CreateRoundRectPath(QRectF(0, 0, 30, 15), 31), nullptr);
  // Between half and the whole of the smaller side the corner arcs overlap.
  const auto overlapping = THtmlMethod::CreateRoundRectPath(QRectF(0, 0, 30, 15), 10);
  ASSERT_NE(overlapping, nullptr);
  const auto normal = THtmlMethod::CreateRoundRectPath(QRectF(10, 5, 30, 20), 4);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->boundingRect(), QRectF(10, 5, 30, 20));
  EXPECT_TRUE(normal->contains(QPointF(25, 15)));
  // The corner arc has its centre at (14, 9) and radius 4; this point is about 4.95 away, so it
  // lies outside.
  EXPECT_FALSE(normal->contains(QPointF(10.5, 5.5)));  // the corner is cut
  EXPECT_TRUE(normal->contains(QPointF(25, 5.5)));
}

TEST(HtmlDrawing, RoundRectIsDrawnFilledAndOutlined) {
  QImage image = Canvas();
  {
    QPainter painter(&image);
    THtmlMethod::DrawRoundRect(painter, QPen(Qt::blue, 2), QBrush(Qt::red), QRectF(10, 10, 40, 20),
                               4.9);  // drawn with radius 4
  }
  EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(30, 9).blue(), 255);  // the outer half of the outline
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));

  QImage nothing = Canvas();
  {
    QPainter painter(&nothing);
    // No path exists for radius 16 at height 15, so the call must leave the canvas untouched.
    THtmlMethod::DrawRoundRect(painter, QPen(Qt::blue), QBrush(Qt::red), QRectF(0, 0, 30, 15), 16);
  }
  EXPECT_EQ(nothing, Canvas());
}

TEST(HtmlDrawing, TextAlignment) {
  // Returns the leftmost column with a dark pixel, or -1 if nothing was drawn; the outer loop
  // stops as soon as first is set.
  const auto inkColumns = [](int horizontal) {
    QImage image = Canvas();
    {
      QPainter painter(&image);
      THtmlMethod::DrawTextInRect(painter, QBrush(Qt::black), QFont("DejaVu Sans", 8),
                                  QRectF(0, 0, 60, 40), "i", horizontal, 1);
    }
    int first = -1;
    for (int x = 0; x < image.width() && first < 0; ++x)
      for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y).lightness() < 128) {
          first = x;
          break;
        }
    return first;
  };
  const int nearEdge = inkColumns(0);
  EXPECT_LT(nearEdge, 10);
  EXPECT_GT(inkColumns(1), 20);
  EXPECT_GT(inkColumns(2), 45);
  // An alignment value beyond 0 to 2 falls back to the near edge.
  EXPECT_EQ(inkColumns(3), nearEdge);
}

TEST(HtmlDrawing, ColorToArgb) {
  EXPECT_EQ(THtmlMethod::ColorToArgb(0x000000FF, 255), 0xFFFF0000u);
  // The number holds red in its lowest byte, so 0x563412 is red 0x12, green 0x34, blue 0x56, and
  // the alpha goes on top.
  EXPECT_EQ(THtmlMethod::ColorToArgb(0x00563412, 0x80), 0x80123456u);
  const QColor window = QApplication::palette().color(QPalette::Active, QPalette::Base);
  // A high byte of 0xFF marks a system colour whose index is in the low bits; index 5 is looked up
  // as the palette's Base.
  EXPECT_EQ(THtmlMethod::ColorToArgb(static_cast<int>(0xFF000005u), 200),
            qRgba(window.red(), window.green(), window.blue(), 200));
}

// The standard theme draws inactive file-bar captions in the button-shadow
// colour on the button face; falling back to one colour for both hid them.
TEST(HtmlDrawing, ButtonShadowIsNotTheButtonFace) {
  // Sets the system colour mark on a plain index, with full opacity.
  const auto system = [](unsigned index) {
    return THtmlMethod::ColorToArgb(static_cast<int>(0xFF000000u | index), 255);
  };
  const QColor dark = QApplication::palette().color(QPalette::Active, QPalette::Dark);
  EXPECT_EQ(system(16), qRgba(dark.red(), dark.green(), dark.blue(), 255));
  EXPECT_NE(system(16), system(15));
}
