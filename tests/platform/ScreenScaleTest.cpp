/*
 * Pins the factor a screen's dots per inch gives, with 96 as 1.0, and what that factor makes of
 * panel widths and font sizes; widths are compared as whole pixels, font sizes with their
 * fractions.
 */
#include "platform/ScreenScale.h"

#include <gtest/gtest.h>

#include <array>

TEST(ScreenScale, FactorsOfTheUsualScreens) {
  const std::vector<std::pair<double, double>> cases = {
      {96, 1.0}, {120, 1.25}, {144, 1.5}, {168, 1.75}, {192, 2.0}};
  for (const auto &[dpi, factor] : cases)
    EXPECT_EQ(ScreenScale::FactorOfDotsPerInch(dpi), factor) << dpi;
  // 110 / 96 has no exact binary form, so this one needs a tolerance, while quarter steps such as
  // 120 / 96 = 1.25 compare exactly.
  EXPECT_NEAR(ScreenScale::FactorOfDotsPerInch(110), 1.1458333333, 1e-9);
}

TEST(ScreenScale, StatusPanelWidthsTruncateAfterScaling) {
  const std::array<int, 13> design = {72, 300, 100, 80, 115, 115, 70, 40, 40, 140, 40, 22, 26};
  struct TCase {
    double Dpi;
    std::array<int, 13> Expected;
  };
  const std::vector<TCase> cases = {
      {96, design},
      {144, {108, 450, 150, 120, 172, 172, 105, 60, 60, 210, 60, 33, 39}},
      {110, {82, 343, 114, 91, 131, 131, 80, 45, 45, 160, 45, 25, 29}},
  };
  for (const TCase &item : cases) {
    const double factor = ScreenScale::FactorOfDotsPerInch(item.Dpi);
    // The cast drops the fraction: 300 at 110 dpi is 343.75 and must give 343, where rounding
    // would give 344.
    for (size_t i = 0; i < design.size(); ++i)
      EXPECT_EQ(int(ScreenScale::Scale(design[i], factor)), item.Expected[i])
          << item.Dpi << " dpi, panel " << i;
  }
}

TEST(ScreenScale, FontSizeScalesByTheVerticalFactor) {
  // A font size keeps its half, 10 * 1.25 = 12.5, unlike a panel width.
  EXPECT_EQ(ScreenScale::ScaleFontSize(10, ScreenScale::FactorOfDotsPerInch(120)), 12.5);
  EXPECT_EQ(ScreenScale::ScaleFontSize(9, 1.0), 9.0);
  EXPECT_EQ(ScreenScale::ScaleFontSize(9, ScreenScale::FactorOfDotsPerInch(192)), 18.0);
  EXPECT_NEAR(ScreenScale::ScaleFontSize(10, ScreenScale::FactorOfDotsPerInch(110)), 11.458333, 1e-6);
}
