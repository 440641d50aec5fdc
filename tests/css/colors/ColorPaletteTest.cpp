// Colour arithmetic and the palettes of the colour dialog.
#include "css/colors/ColorPalette.h"

#include <gtest/gtest.h>

using namespace ColorMath;

// Hue is in degrees, saturation and value run to 255, and int() drops the fraction. For 200,100,50
// the value is 200, the saturation 150 / 200 * 255 = 191.25, and the hue 60 * 50 / 150 = 20.
TEST(ColorMath, RgbToHsv) {
  struct Case {
    int R, G, B;
    int H, S, V;
  };
  for (const Case c : {Case{255, 0, 0, 0, 255, 255}, Case{200, 100, 50, 20, 191, 200},
                       Case{0, 128, 255, 209, 255, 255}, Case{255, 255, 0, 60, 255, 255},
                       Case{128, 128, 128, 0, 0, 128}, Case{0, 0, 0, 0, 0, 0},
                       Case{255, 0, 255, 300, 255, 255}}) {
    const THsv hsv = RgbToHsv(c.R, c.G, c.B);
    EXPECT_EQ(int(hsv.H), c.H) << c.R << "," << c.G << "," << c.B;
    EXPECT_EQ(int(hsv.S), c.S) << c.R << "," << c.G << "," << c.B;
    EXPECT_EQ(int(hsv.V), c.V) << c.R << "," << c.G << "," << c.B;
  }
}

// Hues outside 0 to 359 wrap round: 360 gives red and -60 the magenta of 300. Hue 30 puts green at
// 127.5, which is cut to 127.
TEST(ColorMath, HsvToRgbWrapsHues) {
  struct Case {
    float H, S, V;
    int R, G, B;
  };
  for (const Case c : {Case{120, 255, 255, 0, 255, 0}, Case{30, 255, 255, 255, 127, 0},
                       Case{360, 255, 255, 255, 0, 0}, Case{0, 0, 200, 200, 200, 200},
                       Case{-60, 255, 255, 255, 0, 255}}) {
    int r = -1, g = -1, b = -1;
    HsvToRgb(c.H, c.S, c.V, r, g, b);
    EXPECT_EQ(r, c.R) << c.H;
    EXPECT_EQ(g, c.G) << c.H;
    EXPECT_EQ(b, c.B) << c.H;
  }
  // Components above 255 are cut to their lowest 8 bits.
  EXPECT_EQ(HsvToColor(0, 0, 300), MakeColor(44, 44, 44));
}

// Kinds 0 to 2 hold one channel of the current colour and spread the other two. For kind 0, column
// 100 is green 100 and row 55 is blue 255 - 55 = 200, with red kept at 10; in kind 2 green grows
// downwards, so row 55 is green 55. Kinds 6 and 7 use 360 columns for the hue, so column 240 is
// blue.
TEST(ColorPalette, PalettesAndScalesByKind) {
  const int current = MakeColor(10, 20, 30);
  struct Case {
    int Kind;
    QSize PaletteSize;
    QPoint Probe;
    QRgb Expected;
    int ScaleHeight;
    QRgb ScaleTop;
  };
  TColorPalette palette;
  palette.FixedHue = 120;
  palette.FixedSaturation = 255;
  palette.FixedBrightness = 255;
  for (const Case c :
       {Case{0, {256, 256}, {100, 55}, qRgb(10, 100, 200), 256, qRgb(255, 20, 30)},
        Case{1, {256, 256}, {100, 55}, qRgb(100, 20, 200), 256, qRgb(10, 255, 30)},
        Case{2, {256, 256}, {100, 55}, qRgb(100, 55, 30), 256, qRgb(10, 20, 255)},
        Case{5, {256, 256}, {0, 0}, qRgb(0, 255, 0), 360, qRgb(255, 0, 0)},
        Case{6, {360, 256}, {240, 0}, qRgb(0, 0, 255), 256, qRgb(255, 0, 0)},
        Case{7, {360, 256}, {0, 255}, qRgb(255, 0, 0), 256, qRgb(255, 0, 0)}}) {
    palette.PaletteMode = c.Kind;
    const QImage image = palette.DrawPalette(current);
    EXPECT_EQ(image.size(), c.PaletteSize) << c.Kind;
    EXPECT_EQ(image.pixel(c.Probe), c.Expected) << c.Kind;
    const QImage scale = palette.DrawScale(current);
    EXPECT_EQ(scale.size(), QSize(1, c.ScaleHeight)) << c.Kind;
    EXPECT_EQ(scale.pixel(0, 0), c.ScaleTop) << c.Kind;
  }
  // Numbers without a palette give null images rather than falling back to another kind.
  for (int unknown : {3, 4, 8}) {
    palette.PaletteMode = unknown;
    EXPECT_TRUE(palette.DrawPalette(current).isNull());
    EXPECT_TRUE(palette.DrawScale(current).isNull());
  }
}

TEST(ColorPalette, TheRgbPalettesMarkTheCurrentColour) {
  TColorPalette palette;
  const QImage image = palette.DrawPalette(MakeColor(0, 128, 55));
  // Green 128 and blue 55 put the centre at column 128, row 255 - 55 = 200. The mark is black 10
  // pixels to the right and white at 9, and leaves the centre pixel showing the colour itself.
  EXPECT_EQ(image.pixel(128 + 10, 200), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(128 + 9, 200), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(128, 200), qRgb(0, 128, 55));
}

TEST(ColorPalette, PickingOnTheScaleSetsTheFixedValue) {
  TColorPalette palette;
  palette.PaletteMode = TColorPalette::ByGreen;
  // Only green is taken from the picked pixel; red 1 and blue 3 stay.
  EXPECT_EQ(palette.PickOnScale(MakeColor(1, 2, 3), qRgb(9, 99, 9)), MakeColor(1, 99, 3));
  palette.PaletteMode = TColorPalette::ByHue;
  EXPECT_EQ(palette.PickOnScale(MakeColor(255, 0, 0), qRgb(0, 255, 0)), MakeColor(0, 255, 0));
  // Picking also stores the fixed value that later drawing uses: pure green has hue 120.
  EXPECT_EQ(palette.FixedHue, 120);
  palette.PaletteMode = TColorPalette::ByBrightness;
  EXPECT_EQ(palette.PickOnScale(MakeColor(255, 0, 0), qRgb(128, 0, 0)), MakeColor(128, 0, 0));
  EXPECT_EQ(palette.FixedBrightness, 128);
}

// Arguments are the value, true for up, and the upper limit. The lower limit is 0, and a step at
// either end returns the value unchanged instead of wrapping, even for a hue-like limit of 355.
TEST(ColorPalette, ArrowKeysStopAtTheLimits) {
  EXPECT_EQ(TColorPalette::StepFieldValue(354, true, 355), 355);
  EXPECT_EQ(TColorPalette::StepFieldValue(355, true, 355), 355);
  EXPECT_EQ(TColorPalette::StepFieldValue(255, true, 255), 255);
  EXPECT_EQ(TColorPalette::StepFieldValue(0, false, 255), 0);
  EXPECT_EQ(TColorPalette::StepFieldValue(7, false, 255), 6);
}
