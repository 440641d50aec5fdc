#include "editor/view/FontMetrics.h"

#include "editor/highlight/CharClass.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QList>
#include <QMetaObject>
#include <QThread>

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace FontMetricsDetail {
uint16_t WidthCache[65536];
}

namespace {

const std::array<const char *, 33> LowControlNames = {
    "NUL", "SOH", "STH", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SP"};

const std::array<const char *, 33> HighControlNames = {
    "XXX", "XXX", "BPH", "NBH", "IND", "NEL", "SSA", "ESA", "HTS", "HTJ", "VTS",
    "PLD", "PLU", "RI",  "SS2", "SS3", "DCS", "PU1", "PU2", "STS", "CCH", "MW",
    "SPA", "EPA", "SOS", "XXX", "SCI", "CSI", "ST",  "OSC", "PM",  "APC", "NBSP"};

struct TMetricsState {
  std::unique_ptr<QFont> DefaultFont;
  std::unique_ptr<TTextMeasurer> Measurer;
  int UnitWidth = 0;
};

TMetricsState &State() {
  static TMetricsState state;
  return state;
}

}  // namespace

TFontMeasurer::TFontMeasurer(const QFont &font) : FFont(font) {}

int TFontMeasurer::TextWidth(QStringView text) const {
  return static_cast<int>(std::lround(QFontMetricsF(FFont).horizontalAdvance(text.toString())));
}

int TFixedWidthMeasurer::TextWidth(QStringView text) const {
  int width = 0;
  for (const QChar c : text) {
    const int eaw = u_getIntPropertyValue(c.unicode(), UCHAR_EAST_ASIAN_WIDTH);
    width += (eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH) ? 2 * FUnitWidth : FUnitWidth;
  }
  return width;
}

void InitFontMetrics() {
  TMetricsState &state = State();
  if (!state.DefaultFont) {
    state.DefaultFont = std::make_unique<QFont>(QStringLiteral("ＭＳ ゴシック"));
    state.DefaultFont->setPointSize(10);
  }
  SetMetricsFont(*state.DefaultFont, 0);
}

const QFont &DefaultEditorFont() {
  if (!State().DefaultFont)
    InitFontMetrics();
  return *State().DefaultFont;
}

void SetMetricsFont(const QFont &font, int unitWidth) {
  SetMetricsMeasurer(std::make_unique<TFontMeasurer>(font), unitWidth);
}

namespace {

uint64_t Generation = 0;

// The first measuring of the ASCII code units takes milliseconds (each
// control character's name is shaped, and DEL is looked for in every fallback
// face). A long paste is laid out on threads, which need them all measured
// first: measured when the thread next turns to its events, they are not on
// the way from a paste key to the screen. A measurer replaced before then
// leaves the work to its successor's turn. The rest of the units one byte
// holds are measured in the same turn: whether a replace run leaves a row
// of them on one line is told by the widest of them all, and measuring them
// there would hold back its first screen.
void MeasureOneByteUnitsWhenIdle() {
  QCoreApplication *application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() != application->thread())
    return;
  QMetaObject::invokeMethod(
      application,
      [generation = Generation] {
        if (generation != Generation)
          return;
        MeasureAscii();
        for (char16_t c = 0x80; c < 0x100; ++c) CharWidth(c);
      },
      Qt::QueuedConnection);
}

}  // namespace

void SetMetricsMeasurer(std::unique_ptr<TTextMeasurer> measurer, int unitWidth) {
  std::memset(FontMetricsDetail::WidthCache, 0, sizeof(FontMetricsDetail::WidthCache));
  State().Measurer = std::move(measurer);
  State().UnitWidth = unitWidth;
  ++Generation;
  MeasureOneByteUnitsWhenIdle();
}

void MeasureAscii() {
  for (char16_t c = 0; c < 0x80; ++c) CharWidth(c);
}

int UnitWidth() {
  return State().UnitWidth;
}

uint64_t MetricsGeneration() { return Generation; }

QString ControlCharName(char16_t ch) {
  const char *name = "";
  if (ch <= 0x20)
    name = LowControlNames[ch];
  else if (ch >= 0x80 && ch <= 0xA0)
    name = HighControlNames[ch - 0x80];
  return QLatin1Char('[') + QLatin1String(name) + QLatin1Char(']');
}

namespace {

constexpr int MinCharWidth = 2;

// A surrogate pair is drawn as one glyph but cached as two code units: the
// high half carries the width of a typical supplementary character (most are
// full-width ideographs) less the low half's minimum, so the pair together
// advances by one glyph with no gap after it.
const QString SupplementarySample = QString::fromUcs4(U"\U00020B9F");

}  // namespace

int FontMetricsDetail::MeasureCharWidth(char16_t ch) {
  TMetricsState &state = State();
  int width = 0;
  if (state.Measurer) {
    if (CharClass(ch) == ccControl)
      width = state.Measurer->TextWidth(ControlCharName(ch));
    else if (QChar::isHighSurrogate(ch))
      width = state.Measurer->TextWidth(SupplementarySample) - MinCharWidth;
    else if (QChar::isLowSurrogate(ch))
      width = MinCharWidth;
    else
      width = state.Measurer->TextWidth(QStringView(&ch, 1));
  }
  width = std::clamp(width, MinCharWidth, 0xFFFF);
  WidthCache[ch] = static_cast<uint16_t>(width);
  return width;
}

int FontCharset(const QString &faceName) {
  const QString face = faceName.left(31);
  if (!QFontDatabase::hasFamily(face))
    return 1;
  const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(face);
  return systems.contains(QFontDatabase::Japanese) ? 128 : 0;
}
