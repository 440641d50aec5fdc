#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

#include <cstdint>

// Colours are stored as 0x00BBGGRR integers, the layout that settings and
// theme files keep; clNone means "not set, use the fallback".
using TColor = std::uint32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;

inline QColor ColorToQColor(TColor value) {
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// A set of font styles held in one byte.
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1;
inline constexpr TFontStyles fsItalic = 2;
inline constexpr TFontStyles fsUnderline = 4;
inline constexpr TFontStyles fsStrikeOut = 8;

enum TPenStyle { psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4, psClear = 5 };

enum TWordWrap { wwNone = 0, wwCount = 1, wwRight = 2 };
enum TReturnCode { rcCR = 0, rcLF = 1, rcCRLF = 2 };

// Display and behaviour settings of the editing control. Owners build it
// (starting from DefaultNotePadOptions() or the control's current Options())
// and hand it over whole; the control keeps a copy.
struct TNotePadOptions {
  int AutoIndent = 1;
  TColor ColorBack = 0xFFFFFF;
  TColor ColorCaretLine = 0xFF0000;
  TColor BkColorCaretLine = 0xC0DCC0;
  TPenStyle StyleCaretLine = psDot;
  TColor ColorDBSpace = 0xFF0000;
  TColor ColorEOF = 0x808080;
  TColor ColorFore = 0;
  TColor ColorLineEnd = 0x808000;
  TColor ColorLeftBar = 0xA4914D;
  TColor BkColorLeftBar = 0xEFEBE1;
  TColor EdgeColorLeftBar = 0x808080;
  TColor ColorRuler = 0xA4914D;
  TColor BkColorRuler = 0xE0D8BC;
  TColor EdgeColorRuler = 0x808080;
  TColor ColorSBSpace = 0xC0C0C0;
  TColor ColorTab = 0x808080;
  TColor ColorWrap = 0xFF00FF;
  TColor ColorWrapLine = 0x008000;
  TColor ColorWideChar = clNone;
  TColor ColorMark = 0x00FFFF;
  QFont Font;
  bool LeftBarCountWrap = true;
  int LineMargin = 2;
  bool ShowDBSpace = false;
  bool ShowEOF = false;
  bool ShowLeftBar = true;
  bool ShowLineEnd = true;
  bool ShowRuler = true;
  bool ShowSBSpace = false;
  bool ShowTab = false;
  bool ShowWrap = false;
  bool ShowWrapLine = true;
  bool ShowUnderline = false;
  bool ShowCurrentLine = false;
  int TabStyle = 0;
  int TabCount = 8;
  int SBSpaceStyle = 0;
  QImage BackGroundBMP;  // null: no background picture
  bool CrossRuler = true;
  bool ShowMarkMeta = false;
  TColor ColorMarkMeta = clNone;
  bool ShowMarkId = false;
  TColor ColorMarkId = clNone;
  bool ShowMarkLink = false;
  TColor ColorMarkLink = clNone;
  int AlphaBlend = 70;
  bool DrawNot = false;
  bool KeepCol = false;
  bool RulerEnabled = true;
  int LeftBarRightPadding = 5;
  int WheelScrollLineCount = 4;

  TColor ColorControl = clNone;
  TColor ColorHighlight = clNone;
  TColor BkColorHighlight = clNone;
  TColor ColorSymbol = clNone;
  TColor ColorString = clNone;
  TColor ColorInteger = clNone;
  TColor ColorComment_Line = clNone;
  TColor ColorComment_Range = clNone;
  TColor ColorComment_Html = clNone;
  TColor BkColorComment_Line = clNone;
  TColor BkColorComment_Range = clNone;
  TColor BkColorComment_Html = clNone;
  TColor ColorReserve = clNone;
  TColor ColorReserve2 = clNone;
  TColor ColorReserve3 = clNone;
  TColor ColorAnk = clNone;
  TColor ColorAlphabetic = clNone;
  TColor ColorDBSymbol = clNone;
  TColor ColorDBInt = clNone;
  TColor ColorDBAlph = clNone;
  TColor ColorDBHira = clNone;
  TColor ColorDBKana = clNone;
  TColor ColorDBKanji = clNone;
  TColor ColorSBKana = clNone;
  TColor ColorUnicode = clNone;
  TColor ColorLink = clNone;
  TColor ColorHtmlTag = clNone;
  TColor ColorHtmlTagKakko = clNone;
  TColor ColorPrefix = clNone;
  TColor ColorHere = clNone;
  TColor ColorHtmlElement = 0xFF0000;
  TColor ColorAtmarkKeyword = 0x0000FF;
  TColor ColorCssAttrSelector = clNone;
  TColor BkColorCssAttrSelector = clNone;
  TColor ColorCssValue = clNone;
  TColor BkColorCssValue = clNone;

  TFontStyles StyleControl = 0;
  TFontStyles StyleHighlight = 0;
  TFontStyles StyleSymbol = 0;
  TFontStyles StyleString = 0;
  TFontStyles StyleInteger = 0;
  TFontStyles StyleComment_Html = 0;
  TFontStyles StyleComment_Range = 0;
  TFontStyles StyleComment_Line = 0;
  TFontStyles StyleReserve = 0;
  TFontStyles StyleReserve2 = 0;
  TFontStyles StyleReserve3 = 0;
  TFontStyles StyleAnk = 0;
  TFontStyles StyleAlphabetic = 0;
  TFontStyles StyleDBSymbol = 0;
  TFontStyles StyleDBInt = 0;
  TFontStyles StyleDBAlph = 0;
  TFontStyles StyleDBHira = 0;
  TFontStyles StyleDBKana = 0;
  TFontStyles StyleDBKanji = 0;
  TFontStyles StyleSBKana = 0;
  TFontStyles StyleUnicode = 0;
  TFontStyles StyleLink = 0;
  TFontStyles StyleHtmlTag = 0;
  TFontStyles StyleHtmlTagKakko = 0;
  TFontStyles StylePrefix = 0;
  TFontStyles StyleHere = 0;
  TFontStyles StyleHtmlElement = 0;
  TFontStyles StyleAtmarkKeyword = 0;
  TFontStyles StyleCssAttrSelector = 0;
  TFontStyles StyleCssValue = 0;
};

// Every field at its default; the font is the shared default editor font.
TNotePadOptions DefaultNotePadOptions();

// Token code that marks a search hit in the token buffer.
inline constexpr std::uint16_t tkSearchHit = 60000;

// Colour, style and background of a token code under the given options;
// codes without a mapping give clNone or no style.
TColor TokenColor(const TNotePadOptions &options, std::uint16_t token);
TFontStyles TokenStyle(const TNotePadOptions &options, std::uint16_t token);
TColor TokenBkColor(const TNotePadOptions &options, std::uint16_t token);
