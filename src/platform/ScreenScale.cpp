#include "ScreenScale.h"

namespace ScreenScale {

// Worked in long double, so that the usual factors (1.25, 1.5, 1.75, 2) give
// exact results where callers truncate (172.5 must stay above 172).
double FactorOfDotsPerInch(double dotsPerInch) {
  return double(static_cast<long double>(dotsPerInch) / DesignDotsPerInch);
}

double Scale(double value, double factor) {
  return double(static_cast<long double>(value) * factor);
}

double ScaleFontSize(double points, double verticalFactor) {
  const long double pixels = static_cast<long double>(points) / 72 * DesignDotsPerInch;
  return double(pixels * verticalFactor / DesignDotsPerInch * 72);
}

}  // namespace ScreenScale
