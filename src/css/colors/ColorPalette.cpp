/*
 * Converts colours between RGB and HSV and draws the plane and scale images of the six palette
 * kinds. DrawPalette and DrawScale choose by PaletteMode; the HSV planes take their held component
 * from FixedHue, FixedSaturation or FixedBrightness, which PickOnScale updates. A pick on the
 * scale must therefore come before the plane is drawn again.
 */
#include "css/colors/ColorPalette.h"

#include <QPainter>

#include <cmath>

namespace ColorMath {

int Min3(int a, int b, int c) {
  return std::min(a, std::min(b, c));
}

int Max3(int a, int b, int c) {
  return std::max(a, std::max(b, c));
}

THsv RgbToHsv(int r, int g, int b) {
  const int max = Max3(r, g, b);
  const int min = Min3(r, g, b);
  THsv hsv;
  const float range = float(max - min);
  if (max == min)
    hsv.H = 0;
  else if (r == max)
    hsv.H = float(int(float((g - b) * 60) / range + 360.0f) % 360);
  else if (g == max)
    hsv.H = float((b - r) * 60) / range + 120.0f;
  else
    hsv.H = float((r - g) * 60) / range + 240.0f;
  hsv.S = max == 0 ? 0.0f : range / float(max) * 255.0f;
  hsv.V = float(max);
  return hsv;
}

// floor, unlike a cast, keeps f between 0 and 1 for negative hues: -30 gives k = -1, f = 0.5 and
// sector 5, just as 330 does. p is the smallest component, w the largest, and q falls and t rises
// within a sector.
void HsvToRgb(float h, float s, float v, int &r, int &g, int &b) {
  const int k = int(std::floor(h / 60.0f));
  const int sector = ((k % 6) + 6) % 6;
  const float f = h / 60.0f - float(k);
  const float sat = s / 255.0f;
  const int p = int((1.0f - sat) * v);
  const int q = int((1.0f - sat * f) * v);
  const int t = int((1.0f - sat * (1.0f - f)) * v);
  const int w = int(v);
  switch (sector) {
    case 0: r = w, g = t, b = p; break;
    case 1: r = q, g = w, b = p; break;
    case 2: r = p, g = w, b = t; break;
    case 3: r = p, g = q, b = w; break;
    case 4: r = t, g = p, b = w; break;
    default: r = w, g = p, b = q; break;
  }
}

int HsvToColor(float h, float s, float v) {
  int r = 0, g = 0, b = 0;
  HsvToRgb(h, s, v, r, g, b);
  return MakeColor(r, g, b);
}

// QRgb has red in bits 16–23, so a plain copy would swap red and blue.
QRgb ToRgb(int color) {
  return qRgb(Red(color), Green(color), Blue(color));
}

int FromRgb(QRgb rgb) {
  return MakeColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

}  // namespace ColorMath

using namespace ColorMath;

// The values 3 and 4 between the two groups belong to no kind.
bool TColorPalette::IsKnownKind(int kind) {
  return (kind >= ByRed && kind <= ByBlue) || (kind >= ByHue && kind <= ByBrightness);
}

namespace {

template <typename F>
QImage Fill(int width, int height, F pixel) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = pixel(x, y);
  }
  return image;
}

// One ring is black and the other white, so one of them shows on dark and light colours alike.
void MarkCurrent(QImage &image, int x, int y) {
  QPainter painter(&image);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(Qt::black);
  painter.drawEllipse(QRect(x - 10, y - 10, 20, 20));
  painter.setPen(Qt::white);
  painter.drawEllipse(QRect(x - 9, y - 9, 18, 18));
}

}  // namespace

// The RGB planes follow current and carry a mark at its place; ByRed has green to the right and
// blue upwards, so blue 200 is marked at y = 55. The HSV planes ignore current and carry no mark.
QImage TColorPalette::DrawPalette(int current) const {
  const int r = Red(current), g = Green(current), b = Blue(current);
  QImage image;
  switch (PaletteMode) {
    case ByRed:
      image = Fill(256, 256, [&](int x, int y) { return qRgb(r, x, 255 - y); });
      MarkCurrent(image, g, 255 - b);
      break;
    case ByGreen:
      image = Fill(256, 256, [&](int x, int y) { return qRgb(x, g, 255 - y); });
      MarkCurrent(image, r, 255 - b);
      break;
    case ByBlue:
      image = Fill(256, 256, [&](int x, int y) { return qRgb(x, y, b); });
      MarkCurrent(image, r, g);
      break;
    case ByHue:
      image = Fill(256, 256, [&](int x, int y) {
        return ToRgb(HsvToColor(float(FixedHue), float(255 - x), float(255 - y)));
      });
      break;
    case BySaturation:
      image = Fill(360, 256, [&](int x, int y) {
        return ToRgb(HsvToColor(float(x), float(FixedSaturation), float(255 - y)));
      });
      break;
    case ByBrightness:
      image = Fill(360, 256, [&](int x, int y) {
        return ToRgb(HsvToColor(float(x), float(y), float(FixedBrightness)));
      });
      break;
    default:
      break;
  }
  return image;
}

// The picture is one pixel wide and is meant to be stretched. The RGB scales mix in the other two
// components of current; the HSV scales do not depend on it.
QImage TColorPalette::DrawScale(int current) const {
  const int r = Red(current), g = Green(current), b = Blue(current);
  switch (PaletteMode) {
    case ByRed: return Fill(1, 256, [&](int, int y) { return qRgb(255 - y, g, b); });
    case ByGreen: return Fill(1, 256, [&](int, int y) { return qRgb(r, 255 - y, b); });
    case ByBlue: return Fill(1, 256, [&](int, int y) { return qRgb(r, g, 255 - y); });
    case ByHue:
      return Fill(1, 360, [](int, int y) { return ToRgb(HsvToColor(float(y), 255, 255)); });
    case BySaturation:
      return Fill(1, 256,
                  [](int, int y) { return ToRgb(HsvToColor(360, float(255 - y), 255)); });
    case ByBrightness:
      return Fill(1, 256,
                  [](int, int y) { return ToRgb(HsvToColor(360, 255, float(255 - y))); });
    default: return {};
  }
}

// Takes over just the component that the scale varies. The fixed value is cut to a whole number,
// while the returned colour uses the uncut one. A grey stays grey on a hue pick, as its saturation
// is 0, but FixedHue still changes and with it the plane.
int TColorPalette::PickOnScale(int current, QRgb pixel) {
  const int r = Red(current), g = Green(current), b = Blue(current);
  switch (PaletteMode) {
    case ByRed: return MakeColor(qRed(pixel), g, b);
    case ByGreen: return MakeColor(r, qGreen(pixel), b);
    case ByBlue: return MakeColor(r, g, qBlue(pixel));
    default: break;
  }
  const THsv picked = RgbToHsv(qRed(pixel), qGreen(pixel), qBlue(pixel));
  const THsv now = RgbToHsv(r, g, b);
  switch (PaletteMode) {
    case ByHue:
      FixedHue = int(picked.H);
      return HsvToColor(picked.H, now.S, now.V);
    case BySaturation:
      FixedSaturation = int(picked.S);
      return HsvToColor(now.H, picked.S, now.V);
    case ByBrightness:
      FixedBrightness = int(picked.V);
      return HsvToColor(now.H, now.S, picked.V);
    default:
      return current;
  }
}

// A value above maximum can still step down, and a negative one can step up.
int TColorPalette::StepFieldValue(int n, bool up, int maximum) {
  if (up)
    return n < maximum ? n + 1 : n;
  return n > 0 ? n - 1 : n;
}
