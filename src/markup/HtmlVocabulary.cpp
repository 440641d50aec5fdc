/*
 * Turns colour texts into ints and back, and tells which tag and attribute names belong to a
 * group, by searching constant lists. CssColor::Read is the centre of the colour side: it tries
 * hex with opacity, colour functions, plain hex, component identifiers and colour names in turn,
 * and CssToColor and StartColor rest on it. The parsers in the unnamed namespace hand back an
 * empty optional or false for text they cannot read, which reaches callers as false or −1. Nothing
 * is kept between calls except lists built on first use, so no order of calls is needed; system
 * colours are asked of the application palette at the time of the call.
 */
#include "markup/HtmlMethod.h"
#include "markup/CssColor.h"
#include "markup/MarkupText.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// One row of a colour table. Value is "#RRGGBB" with its hex letters in either case, so a
// comparison has to fold case on both sides, while ColorNameToHex hands the text out as it stands
// here.
struct TColorNameRow {
  const char16_t *Name;
  const char16_t *Value;
};

// Hue order, with the codes the program writes (a few differ from the CSS
// values on purpose); where two names share a code the earlier one names it.
constexpr std::array<TColorNameRow, 139> ColorNameTable = {{{u"black", u"#000000"},
                                                            {u"dimgray", u"#696969"},
                                                            {u"gray", u"#808080"},
                                                            {u"darkgray", u"#ADADAD"},
                                                            {u"silver", u"#C0C0C0"},
                                                            {u"lightgrey", u"#D3D3D3"},
                                                            {u"gainsboro", u"#DCDCDC"},
                                                            {u"whitesmoke", u"#F5F5F5"},
                                                            {u"white", u"#FFFFFF"},
                                                            {u"ghostwhite", u"#F8F8FF"},
                                                            {u"mediumslateblue", u"#7B68EE"},
                                                            {u"slateblue", u"#6A5ACD"},
                                                            {u"darkslateblue", u"#483D8B"},
                                                            {u"midnightblue", u"#191970"},
                                                            {u"navy", u"#000080"},
                                                            {u"darkblue", u"#00008C"},
                                                            {u"mediumblue", u"#0000CD"},
                                                            {u"blue", u"#0000FF"},
                                                            {u"royalblue", u"#4169E1"},
                                                            {u"cornflowerblue", u"#6495ED"},
                                                            {u"lightsteelblue", u"#B0C4DE"},
                                                            {u"dodgerblue", u"#1E90FF"},
                                                            {u"deepskyblue", u"#00BFFF"},
                                                            {u"lightskyblue", u"#87CEFA"},
                                                            {u"skyblue", u"#87CEEB"},
                                                            {u"lightblue", u"#ADD8E6"},
                                                            {u"powderblue", u"#B0E0E6"},
                                                            {u"azure", u"#F0FFFF"},
                                                            {u"lightcyan", u"#E0FFFF"},
                                                            {u"paleturquoise", u"#AFEEEE"},
                                                            {u"steelblue", u"#4682B4"},
                                                            {u"mediumaquamarine", u"#66CDAA"},
                                                            {u"cadetblue", u"#5F9EA0"},
                                                            {u"lightslategray", u"#778899"},
                                                            {u"slategray", u"#708090"},
                                                            {u"darkslategray", u"#2F4F4F"},
                                                            {u"teal", u"#008080"},
                                                            {u"darkcyan", u"#008C8C"},
                                                            {u"aqua", u"#00FFFF"},
                                                            {u"cyan", u"#00FFFF"},
                                                            {u"aquamarine", u"#7FFFD4"},
                                                            {u"turquoise", u"#40E0D0"},
                                                            {u"mediumturquoise", u"#48D1CC"},
                                                            {u"darkturquoise", u"#00CED1"},
                                                            {u"darkseagreen", u"#8fbc8f"},
                                                            {u"lightseagreen", u"#20b2aa"},
                                                            {u"springgreen", u"#00ff7f"},
                                                            {u"mediumspringgreen", u"#00fa9a"},
                                                            {u"mediumseagreen", u"#3cb371"},
                                                            {u"seagreen", u"#2e8b57"},
                                                            {u"mintcream", u"#F5FFFA"},
                                                            {u"honeydew", u"#F0FFF0"},
                                                            {u"palegreen", u"#98FB98"},
                                                            {u"lightgreen", u"#90ee90"},
                                                            {u"forestgreen", u"#228B22"},
                                                            {u"darkgreen", u"#006400"},
                                                            {u"green", u"#008000"},
                                                            {u"limegreen", u"#32CD32"},
                                                            {u"lime", u"#00FF00"},
                                                            {u"chartreuse", u"#7FFF00"},
                                                            {u"lawngreen", u"#7CFC00"},
                                                            {u"greenyellow", u"#ADFF2F"},
                                                            {u"yellowgreen", u"#9ACD32"},
                                                            {u"olivedrab", u"#6B8E23"},
                                                            {u"darkolivegreen", u"#556B2F"},
                                                            {u"lightgoldenrodyellow", u"#FAFAD2"},
                                                            {u"lightyellow", u"#FFFFE0"},
                                                            {u"ivory", u"#FFFFF0"},
                                                            {u"yellow", u"#FFFF00"},
                                                            {u"olive", u"#808000"},
                                                            {u"beige", u"#F5F5DC"},
                                                            {u"khaki", u"#F0E68C"},
                                                            {u"darkkhaki", u"#BDB76B"},
                                                            {u"darkgoldenrod", u"#B8860B"},
                                                            {u"goldenrod", u"#DAA520"},
                                                            {u"palegoldenrod", u"#EEE8AA"},
                                                            {u"lemonchiffon", u"#FFFACD"},
                                                            {u"cornsilk", u"#FFF8DC"},
                                                            {u"floralwhite", u"#FFFAF0"},
                                                            {u"gold", u"#FFD700"},
                                                            {u"orange", u"#FFA500"},
                                                            {u"darkorange", u"#FF8C00"},
                                                            {u"orangered", u"#FF4500"},
                                                            {u"crimson", u"#DE1039"},
                                                            {u"red", u"#FF0000"},
                                                            {u"darkred", u"#8C0000"},
                                                            {u"maroon", u"#800000"},
                                                            {u"firebrick", u"#B22222"},
                                                            {u"brown", u"#A52A2A"},
                                                            {u"indianred", u"#CD5C5C"},
                                                            {u"lightcoral", u"#F08080"},
                                                            {u"rosybrown", u"#BC8F8F"},
                                                            {u"snow", u"#FFFAFA"},
                                                            {u"oldlace", u"#FDF5E6"},
                                                            {u"linen", u"#FAF0E6"},
                                                            {u"antiquewhite", u"#FAEBD7"},
                                                            {u"wheat", u"#F5DEB3"},
                                                            {u"burlywood", u"#DEB887"},
                                                            {u"tan", u"#D2B48C"},
                                                            {u"sandybrown", u"#F4A460"},
                                                            {u"peru", u"#CD853F"},
                                                            {u"chocolate", u"#D2691E"},
                                                            {u"sienna", u"#A0522D"},
                                                            {u"saddlebrown", u"#8B4513"},
                                                            {u"tomato", u"#FF6347"},
                                                            {u"coral", u"#FF7F50"},
                                                            {u"salmon", u"#FA8072"},
                                                            {u"darksalmon", u"#E9967A"},
                                                            {u"lightsalmon", u"#FFA07A"},
                                                            {u"peachpuff", u"#FFDAB9"},
                                                            {u"navajowhite", u"#FFDEAD"},
                                                            {u"moccasin", u"#FFE4B5"},
                                                            {u"bisque", u"#FFE4C4"},
                                                            {u"blanchedalmond", u"#FFEBCD"},
                                                            {u"papayawhip", u"#FFEFD5"},
                                                            {u"seashell", u"#FFF5EE"},
                                                            {u"mistyrose", u"#FFE4E1"},
                                                            {u"lavenderblush", u"#FFF0F5"},
                                                            {u"pink", u"#FFC0CB"},
                                                            {u"lightpink", u"#FFB6C1"},
                                                            {u"hotpink", u"#FF69B4"},
                                                            {u"deeppink", u"#FF1493"},
                                                            {u"mediumvioletred", u"#C71585"},
                                                            {u"palevioletred", u"#DB7093"},
                                                            {u"fuchsia", u"#FF00FF"},
                                                            {u"magenta", u"#FF00FF"},
                                                            {u"darkmagenta", u"#8C008C"},
                                                            {u"purple", u"#800080"},
                                                            {u"darkviolet", u"#9400D3"},
                                                            {u"violet", u"#EE82EE"},
                                                            {u"thistle", u"#D8BFD8"},
                                                            {u"plum", u"#DDA0DD"},
                                                            {u"orchid", u"#DA70D6"},
                                                            {u"mediumorchid", u"#BA55D3"},
                                                            {u"darkorchid", u"#9932CC"},
                                                            {u"blueviolet", u"#8A2BE2"},
                                                            {u"indigo", u"#4A0084"},
                                                            {u"mediumpurple", u"#9370DB"},
                                                            {u"lavender", u"#E6E6FA"}}};

// CSS colour names the table above leaves out (the "grey" spellings,
// aliceblue, rebeccapurple), with their CSS values: read wherever a colour
// is read, never offered in a list nor written for a colour.
constexpr std::array<TColorNameRow, 9> ReadOnlyColorNames = {{{u"aliceblue", u"#F0F8FF"},
                                                              {u"darkgrey", u"#A9A9A9"},
                                                              {u"darkslategrey", u"#2F4F4F"},
                                                              {u"dimgrey", u"#696969"},
                                                              {u"grey", u"#808080"},
                                                              {u"lightgray", u"#D3D3D3"},
                                                              {u"lightslategrey", u"#778899"},
                                                              {u"rebeccapurple", u"#663399"},
                                                              {u"slategrey", u"#708090"}}};

// Entries must be Latin-1 and in lower case: ListHas lowers only the name it looks for, so an
// entry with a capital letter would not be found by it.
QStringList MakeList(std::initializer_list<const char *> names) {
  QStringList list;
  for (const char *name : names) list.append(QString::fromLatin1(name));
  return list;
}

// The list is a function-local static, here and in the functions below: it is built once, on the
// first call, and handed out by reference afterwards.
const QStringList &BlockElementNames() {
  static const QStringList names =
      MakeList({"p",          "div", "table", "dl", "ul", "ol", "form",   "address",
                "blockquote", "h1",  "h2",    "h3", "h4", "h5", "h6",     "fieldset",
                "hr",         "pre", "td",    "li", "dd", "dt", "select", "option"});
  return names;
}

const QStringList &KnownTagNames() {
  static const QStringList names = MakeList(
      {"a", "abbr", "acronym", "address", "applet", "area", "b", "base", "basefont", "bdo", "big",
       "blockquote", "body", "bgsound", "br", "button", "caption", "center", "cite", "code", "col",
       "colgroup", "dd", "del", "dfn", "div", "dl", "dt", "em", "embed", "fieldset", "font", "form",
       "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr", "html", "i", "iframe",
       "img", "input", "ins", "isindex", "kbd", "label", "legend", "li", "link", "map", "marquee",
       "menu", "meta", "noframes", "noscript", "object", "ol", "optgroup", "option", "p", "param",
       "pre", "q", "rb", "rp", "rt", "ruby", "s", "samp", "script", "select", "small", "span",
       "strike", "strong", "style", "sub", "sup", "table", "tbody", "td", "textarea", "tfoot", "th",
       "thead", "title", "tr", "tt", "u", "ul", "var",
       // HTML5
       "article", "aside", "bdi", "command", "details", "summary", "figure", "figcaption", "footer",
       "header", "hgroup", "mark", "meter", "nav", "progress", "ruby", "rt", "rp", "section",
       "time", "wbr", "audio", "video", "source", "embed", "track", "canvas", "datalist", "keygen",
       "output"});
  return names;
}

// HTML attributes and CSS properties share one list because the lookup gets a bare name without
// knowing where it stood. A name listed twice, such as "color", makes no difference to a
// containment test.
const QStringList &ColorAttributeNames() {
  static const QStringList names = MakeList(
      {"color", "bgcolor",  // HTML attributes
       "color", "background-color", "border-color", "border-top-color", "border-left-color",
       "border-right-color", "border-bottom-color", "border", "background"});
  return names;
}

const QStringList &PathAttributeNames() {
  static const QStringList names =
      MakeList({"background-image", "background", "list-style-image",  // CSS properties
                "src", "href", "background", "rel", "rev"});
  return names;
}

// Accepts ASCII hex digits only and refuses an empty text. Callers run it before toInt(…, 16),
// which by itself would also take a sign or a "0x" prefix as part of a number.
bool IsHexDigits(QStringView text) {
  if (text.isEmpty())
    return false;
  for (QChar c : text) {
    const char16_t u = c.unicode();
    const bool hex =
        (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    if (!hex)
      return false;
  }
  return true;
}

// Removes the first "#" wherever it stands and leaves a text without one as it is, so "#FF8000"
// and "FF8000" are read alike. A second "#" stays and then fails the digit test.
QString DeleteFirstHash(const QString &text) {
  QString result = text;
  const qsizetype hash = result.indexOf(u'#');
  if (hash >= 0)
    result.remove(hash, 1);
  return result;
}

// Red goes into the lowest byte, the reverse of the written order: (255, 128, 0) gives 0x0080FF.
// Channels must already lie in 0–255, since a larger one would spill into its neighbour's bits.
int MakeColor(int red, int green, int blue) {
  return red | (green << 8) | (blue << 16);
}

// Takes the 8-bit channels of the colour and drops its opacity, which the int has no room for.
int FromQColor(const QColor &color) {
  return MakeColor(color.red(), color.green(), color.blue());
}

// The colour identifiers of the original component library ("clRed",
// "clBtnFace"); system colours come from the application's palette.
std::optional<int> IdentToColor(const QString &text) {
  // Color is already in the int layout with blue in the highest byte, so clNavy is 0x800000 and
  // clRed is 0x0000FF. A row copied from an "#RRGGBB" value needs its byte pairs swapped.
  struct TFixed {
    const char *Name;
    int Color;
  };
  static const TFixed fixed[] = {
      {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000},
      {"clOlive", 0x008080},      {"clNavy", 0x800000},    {"clPurple", 0x800080},
      {"clTeal", 0x808000},       {"clGray", 0x808080},    {"clSilver", 0xC0C0C0},
      {"clRed", 0x0000FF},        {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
      {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080},  {"clWhite", 0xFFFFFF},
      {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF},
      {"clMedGray", 0xA4A0A0},
  };
  for (const TFixed &entry : fixed)
    if (text.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
      return entry.Color;

  // Group picks the palette's variant for active, inactive or disabled widgets. That is how
  // clGrayText differs from clWindowText although both use the Text role.
  struct TSystem {
    const char *Name;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
  };
  static const TSystem system[] = {
      {"clScrollBar", QPalette::Active, QPalette::Button},
      {"clBackground", QPalette::Active, QPalette::Window},
      {"clActiveCaption", QPalette::Active, QPalette::Highlight},
      {"clInactiveCaption", QPalette::Inactive, QPalette::Highlight},
      {"clMenu", QPalette::Active, QPalette::Window},
      {"clWindow", QPalette::Active, QPalette::Base},
      {"clWindowFrame", QPalette::Active, QPalette::Shadow},
      {"clMenuText", QPalette::Active, QPalette::WindowText},
      {"clWindowText", QPalette::Active, QPalette::Text},
      {"clCaptionText", QPalette::Active, QPalette::HighlightedText},
      {"clActiveBorder", QPalette::Active, QPalette::Window},
      {"clInactiveBorder", QPalette::Inactive, QPalette::Window},
      {"clAppWorkSpace", QPalette::Active, QPalette::Dark},
      {"clHighlight", QPalette::Active, QPalette::Highlight},
      {"clHighlightText", QPalette::Active, QPalette::HighlightedText},
      {"clBtnFace", QPalette::Active, QPalette::Button},
      {"clBtnShadow", QPalette::Active, QPalette::Dark},
      {"clGrayText", QPalette::Disabled, QPalette::Text},
      {"clBtnText", QPalette::Active, QPalette::ButtonText},
      {"clInactiveCaptionText", QPalette::Inactive, QPalette::HighlightedText},
      {"clBtnHighlight", QPalette::Active, QPalette::Light},
      {"cl3DDkShadow", QPalette::Active, QPalette::Shadow},
      {"cl3DLight", QPalette::Active, QPalette::Midlight},
      {"clInfoText", QPalette::Active, QPalette::ToolTipText},
      {"clInfoBk", QPalette::Active, QPalette::ToolTipBase},
      {"clHotLight", QPalette::Active, QPalette::Link},
      {"clGradientActiveCaption", QPalette::Active, QPalette::Highlight},
      {"clGradientInactiveCaption", QPalette::Inactive, QPalette::Highlight},
      {"clMenuHighlight", QPalette::Active, QPalette::Highlight},
      {"clMenuBar", QPalette::Active, QPalette::Window},
  };
  // The palette is read on every lookup and not cached, so a change of the application's colours
  // shows in the next call.
  for (const TSystem &entry : system)
    if (text.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
      return FromQColor(QGuiApplication::palette().color(entry.Group, entry.Role));
  // An empty result, not a colour, lets CssColor::Read go on to the CSS colour names.
  return std::nullopt;
}

// The arguments of a colour function: three channels separated by commas
// (a fourth is the opacity), or by blanks with the opacity after a "/".
struct TColorArguments {
  QStringList Channels;
  QString Alpha;
};

// Splits what stands between the parentheses without reading the numbers. "255, 0, 0, 0.5" and
// "255 0 0 / 0.5" both give the channels 255, 0, 0 and the opacity "0.5"; an empty Alpha means
// that none was written.
std::optional<TColorArguments> ColorArguments(const QString &inner) {
  TColorArguments arguments;
  // One comma decides for the comma style. Empty parts are kept there, so "1,,3" still counts
  // three channels and fails later, when the empty one is read as a number.
  if (inner.contains(u',')) {
    for (const QString &part : inner.split(u',')) arguments.Channels << KlText::Trim(part);
    // The opacity is taken out of the list before the count is checked below, which leaves three
    // channels with or without it.
    if (arguments.Channels.size() == 4)
      arguments.Alpha = arguments.Channels.takeLast();
  } else {
    QString channels = inner;
    if (const qsizetype slash = inner.indexOf(u'/'); slash >= 0) {
      arguments.Alpha = KlText::Trim(inner.mid(slash + 1));
      channels = inner.left(slash);
    }
    // simplified() turns runs of tabs, line breaks and blanks into single blanks, so the arguments
    // may be spread over several lines.
    arguments.Channels = channels.simplified().split(u' ', Qt::SkipEmptyParts);
  }
  // The second test refuses a "/" with nothing after it, as in "255 0 0 /", and also a "/" mixed
  // with commas: in "1,2,3/0.5" the comma branch leaves Alpha empty.
  if (arguments.Channels.size() != 3 || (inner.contains(u'/') && arguments.Alpha.isEmpty()))
    return std::nullopt;
  return arguments;
}

// A number, ending in "%" exactly when `percent`.
std::optional<double> ColorNumber(QString part, bool percent) {
  // Refusing a "%" where none is expected, and the reverse, is what keeps numbers and percentages
  // from being mixed within one rgb().
  if (part.endsWith(u'%') != percent)
    return std::nullopt;
  if (percent)
    part = KlText::Trim(part.chopped(1));
  bool ok = false;
  const double number = part.toDouble(&ok);
  if (!ok || !std::isfinite(number))
    return std::nullopt;
  return number;
}

// Clamps before rounding, so the result stays within 0–255 whatever finite value comes in. Halves
// round up: 127.5 becomes 128.
int Channel(double value) {
  return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
}

// The opacity 0–255 of "0.5" or "50%"; opaque when none is written.
std::optional<int> ColorAlpha(const QString &text) {
  if (text.isEmpty())
    return 255;
  const bool percent = text.endsWith(u'%');
  const std::optional<double> number = ColorNumber(text, percent);
  if (!number)
    return std::nullopt;
  // Both notations are scaled to 255 first: "0.5" gives 0.5 × 255 = 127.5 and "50%" gives 50 × 255
  // / 100 = 127.5, so either becomes 128. A value above the range, such as "2", ends at 255.
  return Channel(*number * 255.0 / (percent ? 100.0 : 1.0));
}

// rgb() with numbers 0–255 or with percentages throughout; channels clamp.
std::optional<int> RgbChannelsToColor(const QStringList &channels) {
  // The first channel sets the notation and the other two must follow it: "100%, 50%, 0%" gives
  // 255, 128, 0, while "100%, 50, 0" is refused. The list must hold three entries, which
  // ColorArguments has made sure of.
  const bool percent = channels.first().endsWith(u'%');
  int values[3];
  for (int i = 0; i < 3; ++i) {
    const std::optional<double> number = ColorNumber(channels[i], percent);
    if (!number)
      return std::nullopt;
    values[i] = Channel(percent ? *number * 255.0 / 100.0 : *number);
  }
  return MakeColor(values[0], values[1], values[2]);
}

// A hue in degrees: a bare number, or a number with its angle unit.
std::optional<double> HueDegrees(const QString &text) {
  // "grad" has to stand before "rad", because it ends in the same letters: tested the other way
  // round, "100grad" would be cut to "100g" and refused. In this order it gives 100 × 0.9 = 90
  // degrees, and "0.5turn" gives 180.
  static const std::pair<const char *, double> units[] = {
      {"deg", 1.0}, {"grad", 0.9}, {"rad", 180.0 / std::numbers::pi}, {"turn", 360.0}};
  for (const auto &[unit, degrees] : units)
    if (text.endsWith(QLatin1String(unit), Qt::CaseInsensitive)) {
      // Once a unit has matched, its answer is final: a bad number before it makes the hue
      // unreadable and no other unit is tried.
      const std::optional<double> number = ColorNumber(text.chopped(QLatin1String(unit).size()), false);
      return number ? std::optional<double>(*number * degrees) : std::nullopt;
    }
  return ColorNumber(text, false);
}

// hsl() with the hue as an angle and saturation and lightness in percent.
std::optional<int> HslChannelsToColor(const QStringList &channels) {
  // Saturation and lightness must carry "%", and the hue must not. One unreadable part makes the
  // whole colour unreadable.
  const std::optional<double> hue = HueDegrees(channels[0]);
  const std::optional<double> saturation = ColorNumber(channels[1], true);
  const std::optional<double> lightness = ColorNumber(channels[2], true);
  if (!hue || !saturation || !lightness)
    return std::nullopt;
  // Brings an angle of whatever size and sign into 0 up to 1, the range fromHslF takes. fmod keeps
  // the sign, hence the added 360 and the second fmod: −90 becomes 270 and then 0.75, while 450
  // becomes 90, then 450 again, then 90 and 0.25.
  const double turn = std::fmod(std::fmod(*hue, 360.0) + 360.0, 360.0) / 360.0;
  // Saturation and lightness are clamped, not wrapped, so "120%" counts as 100%. fromHslF gives an
  // invalid colour for parts outside 0 to 1.
  return FromQColor(QColor::fromHslF(static_cast<float>(turn),
                                     static_cast<float>(std::clamp(*saturation / 100.0, 0.0, 1.0)),
                                     static_cast<float>(std::clamp(*lightness / 100.0, 0.0, 1.0))));
}

// rgb(), rgba(), hsl() and hsla() in either argument style.
bool FunctionToColor(const QString &trimmed, int &color, int &alpha) {
  // Expects text without blanks at its ends, since the last character must be the ")". The outputs
  // are written only after every part has been read, so a caller's preset values survive a false
  // result.
  const qsizetype open = trimmed.indexOf(u'(');
  if (open < 0 || !trimmed.endsWith(u')'))
    return false;
  // The trimmed, lowered name lets "RGB (1,2,3)" through. The names with and without the "a" are
  // treated alike: the opacity may be present or absent in either.
  const QString name = KlText::LowerCase(KlText::Trim(trimmed.left(open)));
  const bool rgb = name == QLatin1String("rgb") || name == QLatin1String("rgba");
  const bool hsl = name == QLatin1String("hsl") || name == QLatin1String("hsla");
  if (!rgb && !hsl)
    return false;
  // The length leaves out both parentheses: "rgb(1,2,3)" has 10 characters and its "(" at 3, so 5
  // characters from 4 on are taken, "1,2,3".
  const std::optional<TColorArguments> arguments =
      ColorArguments(trimmed.mid(open + 1, trimmed.size() - open - 2));
  if (!arguments)
    return false;
  const std::optional<int> opacity = ColorAlpha(arguments->Alpha);
  const std::optional<int> value =
      rgb ? RgbChannelsToColor(arguments->Channels) : HslChannelsToColor(arguments->Channels);
  if (!opacity || !value)
    return false;
  color = *value;
  alpha = *opacity;
  return true;
}

// Ignores the case of name but not blanks around it; an untrimmed name is not found.
bool ListHas(const QStringList &list, const QString &name) {
  return list.contains(KlText::LowerCase(name));
}

}  // namespace

// Takes three or six hex digits with or without "#", and returns −1 for anything else. "#F80" is
// first doubled to "FF8800". Blanks are not trimmed here, so they count towards the length.
int THtmlMethod::HexToColor(const QString &text) {
  QString digits = DeleteFirstHash(text);
  if (digits.size() == 3)
    digits = QString(2, digits[0]) + QString(2, digits[1]) + QString(2, digits[2]);
  if (digits.size() != 6)
    return -1;
  // Swapping the pairs first lets one conversion give the int layout: "FF8000" becomes "0080FF",
  // which reads as 0x0080FF with red in the low byte.
  const QString blueGreenRed = digits.mid(4, 2) + digits.mid(2, 2) + digits.left(2);
  if (!IsHexDigits(blueGreenRed))
    return -1;
  return blueGreenRed.toInt(nullptr, 16);
}

// The "#" is required, so a bare word of eight hex letters is not taken for a colour. "#F008" is
// doubled to "FF000088" and gives red, 0x0000FF, with opacity 0x88 = 136. On false, color and
// alpha are left as they were.
bool THtmlMethod::HexToColorWithAlpha(const QString &text, int &color, int &alpha) {
  QString digits = KlText::Trim(text);
  if (!digits.startsWith(u'#'))
    return false;
  digits.remove(0, 1);
  if (digits.size() == 4)
    digits = QString(2, digits[0]) + QString(2, digits[1]) + QString(2, digits[2]) +
             QString(2, digits[3]);
  if (digits.size() != 8 || !IsHexDigits(digits))
    return false;
  // The digits have been checked by now and number six here, so HexToColor cannot answer −1.
  color = HexToColor(digits.left(6));
  alpha = digits.right(2).toInt(nullptr, 16);
  return true;
}

// Writes red first and pads each channel to two digits, with lower-case letters: 0x0080FF gives
// "#ff8000". Bits above 23 are masked away, so −1, the mark for no colour, would come out as
// "#ffffff".
QString THtmlMethod::ColorToHex(int color) {
  return QStringLiteral("#%1%2%3")
      .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// Ignores case but does not trim. The result is the table's own text, whose hex letters may be in
// either case, and it is empty for an unknown name.
QString THtmlMethod::ColorNameToHex(const QString &name) {
  const QString upper = KlText::UpperCase(name);
  const auto find = [&upper](const auto &table) {
    for (const TColorNameRow &row : table)
      if (KlText::UpperCase(QStringView(row.Name)) == upper)
        return QString::fromUtf16(row.Value);
    return QString();
  };
  // The main table is asked first, so its codes win; the second one only adds names. "darkgray"
  // therefore gives #ADADAD, while "darkgrey" gives #A9A9A9.
  const QString listed = find(ColorNameTable);
  return listed.isEmpty() ? find(ReadOnlyColorNames) : listed;
}

int THtmlMethod::ColorNameToColor(const QString &name) {
  const QString hex = ColorNameToHex(name);
  return hex.isEmpty() ? -1 : HexToColor(hex);
}

// Only an exact match has a name; there is no search for the nearest colour. The result is empty
// otherwise, and 0xFFFF00 gives "aqua", which stands before "cyan".
QString THtmlMethod::ColorToColorName(int color) {
  // ColorToHex writes lower-case letters and the table holds both cases, so both sides are raised
  // before they are compared.
  const QString hex = KlText::UpperCase(ColorToHex(color));
  for (const TColorNameRow &row : ColorNameTable)
    if (KlText::UpperCase(QStringView(row.Value)) == hex)
      return QString::fromUtf16(row.Name);
  return QString();
}

// Appends in table order without clearing list, so entries already in it stay in front.
void THtmlMethod::GetColorNames(QStringList &list) {
  for (const TColorNameRow &row : ColorNameTable) list.append(QString::fromUtf16(row.Name));
}

// Judges the way a colour is written, not whether it can be read: the numbers inside rgb() are not
// checked. rgba() and hsl() end as unknown here although CssToColor reads them. label is set on
// every path.
int THtmlMethod::GetColorNotation(const QString &text, QString &label) {
  const QString s = KlText::UpperCase(KlText::Trim(text));
  // The percentage form has to be tested before the plain one, because both begin with "RGB(".
  if (s.startsWith(QLatin1String("RGB(")) && s.contains(u'%')) {
    label = QStringLiteral("%表記 - rgb(n%,n%,n%)");
    return 3;
  }
  if (s.startsWith(QLatin1String("RGB("))) {
    label = QStringLiteral("10進数 - rbg(n,n,n)");
    return 2;
  }
  if ((s.startsWith(u'#') && s.size() == 7) || IsHexColorText(s)) {
    label = QStringLiteral("16進数 - #RRGGBB");
    return 0;
  }
  if (s.startsWith(u'#') && s.size() == 4) {
    label = QStringLiteral("16進数 - #RGB");
    return 1;
  }
  if (!ColorNameToHex(s).isEmpty()) {
    label = QStringLiteral("カラーネーム");
    return 4;
  }
  label = QStringLiteral("不明");
  return 5;
}

// Judges the characters and not their number, and looks at the first six only. "A" passes here,
// and it is HexToColor that refuses it for its length.
bool THtmlMethod::IsHexColorText(const QString &text) {
  const QString digits = DeleteFirstHash(text);
  if (digits.isEmpty())
    return false;
  return IsHexDigits(QString(digits.mid(4, 2) + digits.mid(2, 2) + digits.left(2)));
}

// The opacity is read and dropped, so "#FF000080" gives the same 0x0000FF as "red". A caller that
// must tell them apart has to use CssColor::Read.
int THtmlMethod::CssToColor(const QString &text) {
  int color = -1;
  int alpha = 255;
  return CssColor::Read(text, color, alpha) ? color : -1;
}

// Reads a colour together with its opacity. On false, color may have been overwritten with −1, so
// a caller that wants to keep its old colour must pass a separate variable.
bool CssColor::Read(const QString &text, int &color, int &alpha) {
  const QString trimmed = KlText::Trim(text);
  alpha = 255;
  // The forms with opacity come first because HexToColor, further down, knows only three and six
  // digits and would answer −1 for "#RGBA" and "#RRGGBBAA".
  if (THtmlMethod::HexToColorWithAlpha(trimmed, color, alpha) ||
      FunctionToColor(trimmed, color, alpha))
    return true;
  alpha = 255;
  // A text taken as hex goes no further, even when its length is wrong. That hides no colour name,
  // as none in the tables is made up of hex digits only or begins with six of them.
  if (trimmed.startsWith(u'#') || THtmlMethod::IsHexColorText(trimmed))
    color = THtmlMethod::HexToColor(trimmed);
  else if (const std::optional<int> ident = IdentToColor(trimmed))
    color = *ident;
  else
    color = THtmlMethod::ColorNameToColor(trimmed);
  return color >= 0;
}

// Yields a usable colour in every case: −1, the answer for an empty or unreadable value, is raised
// to 0, which is black.
int CssColor::StartColor(const QString &value) {
  return std::max(0, THtmlMethod::CssToColor(value));
}

// Tells whether a chosen colour leaves the written value as it is. An empty value counts as
// changed even when black is chosen, although StartColor gives black for it too; otherwise black
// could not be set where nothing was written.
bool CssColor::ConfirmedUnchanged(const QString &value, int chosen, TWriteBack writeBack) {
  if (chosen != StartColor(value) || KlText::Trim(value).isEmpty())
    return false;
  int color = -1;
  int alpha = 255;
  // The int cannot carry what such a value says. With "rgba(255,0,0,0.5)" and red chosen, writing
  // the int back would lose the opacity, and an unreadable word would be replaced by the black
  // that merely stood in for it. writeBack has no say in these cases.
  if (!Read(value, color, alpha) || alpha != 255)
    return true;
  // For a readable, opaque value the caller's mode decides: with KeepNotation the text stays as
  // written, and with another mode the same colour counts as one to write.
  return writeBack == TWriteBack::KeepNotation;
}

int CssColor::BareValueLength(const QString &value) {
  static const QRegularExpression trail(
      QStringLiteral("(\\s*(/\\*((?!\\*/).)*\\*/|!\\s*important))+\\s*$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = trail.match(value);
  return match.hasMatch() ? int(match.capturedStart()) : int(value.size());
}

// The result is a view that owns no characters: value must outlive it, so a temporary string must
// not be passed if the view is kept. The trimming takes off the outer blanks that BareValueLength
// still counts.
QStringView CssColor::BareValue(const QString &value) {
  return KlText::TrimmedView(QStringView(value).left(BareValueLength(value)));
}

// Returns a copy of the list, which Qt shares until one side changes it, so a caller may edit its
// copy without touching the static one.
QStringList THtmlMethod::GetTagNames() {
  return KnownTagNames();
}

bool THtmlMethod::IsBlockElement(const QString &name) {
  return ListHas(BlockElementNames(), name);
}

// Answers for HTML attributes and CSS properties alike, so "bgcolor" and "border-top-color" both
// pass. The shorthands "border" and "background" pass as well, although their values can hold more
// than a colour.
bool THtmlMethod::IsColorAttribute(const QString &name) {
  return ListHas(ColorAttributeNames(), name);
}

bool THtmlMethod::IsClassAttribute(const QString &name) {
  return KlText::LowerCase(name) == QLatin1String("class");
}

bool THtmlMethod::IsIdAttribute(const QString &name) {
  return KlText::LowerCase(name) == QLatin1String("id");
}

// "background" is in both this list and the one for colours, so a true answer here does not rule
// out IsColorAttribute for the same name.
bool THtmlMethod::IsPathAttribute(const QString &name) {
  return ListHas(PathAttributeNames(), name);
}
