#pragma once

// Screen scaling: window design sizes are given for 96 pixels per inch and
// are multiplied by the screen's logical pixels per inch over 96. Results are
// not rounded; each caller truncates as it needs.
namespace ScreenScale {

constexpr double DesignDotsPerInch = 96.0;

double FactorOfDotsPerInch(double dotsPerInch);
double Scale(double value, double factor);
// A point size turned into pixels at 96 per inch, scaled, and turned back.
double ScaleFontSize(double points, double verticalFactor);

}  // namespace ScreenScale
