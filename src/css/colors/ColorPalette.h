#pragma once

#include <QImage>

// Colours are ints with red in bits 0–7, green in 8–15 and blue in 16–23.
namespace ColorMath {

struct THsv {
  float H = 0;
  float S = 0;
  float V = 0;
};

inline int Red(int color) { return color & 0xFF; }
inline int Green(int color) { return (color >> 8) & 0xFF; }
inline int Blue(int color) { return (color >> 16) & 0xFF; }
// Each component reduced to its lowest 8 bits.
inline int MakeColor(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
int Min3(int a, int b, int c);
int Max3(int a, int b, int c);
// Hue 0 … <360 (whole degrees when red is the largest), saturation and value
// 0 … 255.
THsv RgbToHsv(int r, int g, int b);
// Hues of 360 and more wrap around; a negative hue counts back from 360.
void HsvToRgb(float h, float s, float v, int &r, int &g, int &b);
// HsvToRgb with each component reduced to its lowest 8 bits.
int HsvToColor(float h, float s, float v);
QRgb ToRgb(int color);
int FromRgb(QRgb rgb);

}  // namespace ColorMath

// The palettes of the colour dialog: by red, green or blue (a plane of the two
// other components), by hue (saturation and value), by saturation (hue and
// value) or by brightness (hue and saturation), each with its scale bar.
class TColorPalette {
 public:
  enum TKind { ByRed = 0, ByGreen = 1, ByBlue = 2, ByHue = 5, BySaturation = 6, ByBrightness = 7 };

  int PaletteMode = ByRed;
  int FixedHue = 0;
  int FixedSaturation = 0;
  int FixedBrightness = 0;

  static bool IsKnownKind(int kind);
  // Null images for a kind that is none of the six.
  QImage DrawPalette(int current) const;
  QImage DrawScale(int current) const;
  // The colour picked on the scale's pixel p for the current colour; the
  // H, S and V kinds also take the picked component as their fixed value.
  int PickOnScale(int current, QRgb pixel);
  // The up and down arrows in a number field: the new value, or n unchanged.
  static int StepFieldValue(int n, bool up, int maximum);
};
