#pragma once

#include <QFont>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>

// Measures the pixel width of a short text. The shared width cache asks it
// once per code unit; the real one wraps QFontMetricsF, the fixed-width one
// lets the text store and its wrap run without a screen.
class TTextMeasurer {
 public:
  virtual ~TTextMeasurer() = default;
  virtual int TextWidth(QStringView text) const = 0;
};

class TFontMeasurer : public TTextMeasurer {
 public:
  explicit TFontMeasurer(const QFont &font);
  int TextWidth(QStringView text) const override;

 private:
  QFont FFont;
};

// Every code unit is one unit wide, except the East Asian wide and
// full-width ones, which are two.
class TFixedWidthMeasurer : public TTextMeasurer {
 public:
  explicit TFixedWidthMeasurer(int unitWidth) : FUnitWidth(unitWidth) {}
  int TextWidth(QStringView text) const override;

 private:
  int FUnitWidth;
};

// The measuring state shared by every editor control: the default font, the
// unit width (the width of "0") and the width of every code unit measured
// so far with the current font.
void InitFontMetrics();
const QFont &DefaultEditorFont();
void SetMetricsFont(const QFont &font, int unitWidth);
// Measures through `measurer` from now on; clears the cache like SetMetricsFont.
// Both measure the ASCII code units when the thread next handles its events.
void SetMetricsMeasurer(std::unique_ptr<TTextMeasurer> measurer, int unitWidth);
// Measures every ASCII code unit, the control characters included: a layout
// run on threads reads ASCII widths from the cache without looking first.
void MeasureAscii();
int UnitWidth();
// Changes whenever the measuring changes: rows laid out under another
// generation may wrap differently.
uint64_t MetricsGeneration();

// "[" + name + "]" for U+0000–U+0020 and U+0080–U+00A0, "[]" above U+00A0.
QString ControlCharName(char16_t ch);
// The Windows character-set number of an installed face: 128 for a face that
// covers Japanese, 0 for any other; 1 (the default set) when none is installed.
int FontCharset(const QString &faceName);

namespace FontMetricsDetail {
extern uint16_t WidthCache[65536];
int MeasureCharWidth(char16_t ch);
}  // namespace FontMetricsDetail

// Pixel width of one code unit, at least 2; control characters measure as
// their bracketed names.
inline int CharWidth(char16_t ch) {
  const int cached = FontMetricsDetail::WidthCache[ch];
  return cached != 0 ? cached : FontMetricsDetail::MeasureCharWidth(ch);
}
