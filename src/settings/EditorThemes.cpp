/*
 * Reads and writes editor colour themes as ini files and turns a theme into editor options and
 * file bar colours. Three tables tie section and key names to ThemeData members and their
 * defaults; loading and saving both walk them, so a row added there is read and written alike.
 * Activation loads a theme, applies it to the editor, calls the callbacks and then stores the
 * requested name. A loaded theme keeps its symbolic values (clNone, clDefault, system colours)
 * unresolved, so saving it writes them back as they were; they are resolved only on the way to the
 * screen.
 */
#include "settings/EditorThemes.h"

#include "documents/FileBarTheme.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <QFileInfo>

#include <vector>

namespace {

// Keeps the system colour's number in the low bits under a top byte of 0xFF: index 15 becomes
// 0xFF00000F.
constexpr TColor SystemColor(int index) { return 0xFF000000u | TColor(index); }
constexpr TColor COLOR_HIGHLIGHT = SystemColor(13);
constexpr TColor COLOR_HIGHLIGHTTEXT = SystemColor(14);
constexpr TColor COLOR_BTNFACE = SystemColor(15);
constexpr TColor COLOR_BTNSHADOW = SystemColor(16);

// Looks at the top byte alone, so a plain 0x00BBGGRR colour does not match, and neither does
// clDefault with its 0x20.
bool IsSystemColor(TColor color) { return (color & 0xFF000000u) == 0xFF000000u; }

// Tells which half of a ThemeColorPair a key fills.
enum TPairSide { Fore, Back };

// A key of a section that holds one colour of a pair.
struct TPlainKey {
  const char *Section;
  const char *Key;
  // Null stands for ThemeData::Selection. That member is a ThemeColorItem, and C++ does not
  // convert a pointer to it into a pointer to a ThemeColorPair member, so Side() handles it apart.
  ThemeColorPair ThemeData::*Entry;
  TPairSide Side;
  TColor Default;
};

// Rows of one section must stay next to each other: SaveTheme gathers a run of equal section names
// into one write, and a section split in two would be written by two calls.
const std::vector<TPlainKey> &PlainKeys() {
  static const std::vector<TPlainKey> keys = {
      {"RULER", "fColor", &ThemeData::Ruler, Fore, 0x00A4914D},
      {"RULER", "bColor", &ThemeData::Ruler, Back, 0x00EFEBE1},
      {"RULER", "edgeColor", &ThemeData::RulerEdge, Fore, 0x00A4914D},
      {"LEFTBAR", "fColor", &ThemeData::LeftBar, Fore, 0x00A4914D},
      {"LEFTBAR", "bColor", &ThemeData::LeftBar, Back, 0x00EFEBE1},
      {"LEFTBAR", "edgeColor", &ThemeData::LeftBarEdge, Fore, 0x00A4914D},
      {"SELECTION", "fColor", nullptr, Fore, COLOR_HIGHLIGHTTEXT},
      {"SELECTION", "bColor", nullptr, Back, COLOR_HIGHLIGHT},
      {"MARKMETA", "bColor", &ThemeData::MarkMeta, Back, 0x00E3F2FF},
      {"MARKLINK", "bColor", &ThemeData::MarkLink, Back, 0x00E3F2FF},
      {"MARKID", "bColor", &ThemeData::MarkId, Back, 0x00E3F2FF},
      {"EOF", "fColor", &ThemeData::Eof, Fore, 0x00AFAFB3},
      {"RETURN", "fColor", &ThemeData::Return, Fore, 0x00AFAFB3},
      {"UNDERLINE", "fColor", &ThemeData::Underline, Fore, 0x00AFAFB3},
      {"CURRENTLINE", "bColor", &ThemeData::CurrentLine, Back, 0x00D3DEE7},
      {"DBSPACE", "fColor", &ThemeData::DbSpace, Fore, 0x00AFAFB3},
      {"SBSPACE", "fColor", &ThemeData::SbSpace, Fore, 0x00AFAFB3},
      {"TAB", "fColor", &ThemeData::Tab, Fore, 0x00AFAFB3},
      {"WORDWRAP", "fColor", &ThemeData::WordWrap, Fore, 0x00AFAFB3},
      {"WORDWRAP", "edgeColor", &ThemeData::WordWrapEdge, Fore, 0x00AFAFB3},
  };
  return keys;
}

// A section with two colours and three style flags; the last three fields are what a missing key
// reads as.
struct TStyledSection {
  const char *Section;
  ThemeColorItem ThemeData::*Entry;
  TColor Fore;
  TColor Back;
  TFontStyles Style;
};

// ReadThemeItem finds its defaults here by section name, so each name may stand in the table only
// once. FILEBAR_TabEdited is listed for loading and for its defaults, while SaveTheme passes over
// it in its loop.
const std::vector<TStyledSection> &StyledSections() {
  static const std::vector<TStyledSection> sections = {
      {"BASE", &ThemeData::Base, 0x00000000, 0x00FFFFFF, 0},
      {"TAG", &ThemeData::Tag, 0x00C59B43, clDefault, fsBold},
      {"ATTRIBUTE", &ThemeData::Attribute, 0x00DB740D, clDefault, fsBold},
      {"VALUE", &ThemeData::Value, 0x00169C61, clDefault, 0},
      {"URL", &ThemeData::Url, 0x00FF0000, clDefault, fsUnderline},
      {"COMMENT", &ThemeData::Comment, 0x00278F46, clDefault, 0},
      {"COMMENT2", &ThemeData::Comment2, 0x00278F46, clDefault, 0},
      {"COMMENT3", &ThemeData::Comment3, 0x004D9150, 0x00F1F2E6, 0},
      {"RESERVE1", &ThemeData::Reserve1, 0x00C59B43, clDefault, fsBold},
      {"RESERVE2", &ThemeData::Reserve2, 0x00C59B43, clDefault, fsBold},
      {"RESERVE3", &ThemeData::Reserve3, 0x00C59B43, clDefault, fsBold},
      {"ATRULE", &ThemeData::AtRule, 0x002525F9, clDefault, fsBold},
      {"ATTRSELECTOR", &ThemeData::AttrSelector, 0x00842BEB, clDefault, 0},
      {"CSSVALUE", &ThemeData::CssValue, 0x00169C61, clDefault, 0},
      {"HIGHLIGHT", &ThemeData::Highlight, 0x000000FF, 0x00E4D2F7, 0},
      {"FILEBAR_TabEdited", &ThemeData::TabEdited, 0x00FF0000, clDefault, 0},
  };
  return sections;
}

// One ini section that fills two ThemeData members: fColor and bColor go to Tab, and the "border"
// key goes to the fColor of Border. The bColor of Border has no key.
struct TTabSection {
  const char *Section;
  ThemeColorPair ThemeData::*Tab;
  ThemeColorPair ThemeData::*Border;
  TColor Fore;
  TColor Back;
  TColor BorderColor;
};

const std::vector<TTabSection> &TabSections() {
  static const std::vector<TTabSection> sections = {
      {"FILEBAR_TabActive", &ThemeData::TabActive, &ThemeData::TabActiveBorder, 0x00000000,
       0x00D9D9D9, 0x00D9D9D9},
      {"FILEBAR_TabNotActive", &ThemeData::TabNotActive, &ThemeData::TabNotActiveBorder,
       COLOR_BTNSHADOW, COLOR_BTNFACE, COLOR_BTNFACE},
      {"FILEBAR_TabMouseOver", &ThemeData::TabMouseOver, &ThemeData::TabMouseOverBorder,
       0x00000000, 0x00F1E7D1, COLOR_BTNFACE},
      {"FILEBAR_TabGrouped", &ThemeData::TabGrouped, &ThemeData::TabGroupedBorder, 0x00000000,
       COLOR_BTNFACE, COLOR_BTNFACE},
      {"FILEBAR_TabFocus", &ThemeData::TabFocus, &ThemeData::TabFocusBorder, 0x00000000,
       0x00FFFFFF, COLOR_BTNFACE},
  };
  return sections;
}

QString Latin(const char *text) { return QString::fromLatin1(text); }

// Returns a reference into the theme, so LoadTheme can assign through it and SaveTheme can read
// through it with the same table rows.
TColor &Side(ThemeData &theme, const TPlainKey &key) {
  ThemeColorPair &pair = key.Entry ? theme.*key.Entry : theme.Selection;
  return key.Side == Fore ? pair.fColor : pair.bColor;
}

// Defaults pass through int and back without losing bits: COLOR_HIGHLIGHT, 0xFF00000D, goes in as
// -16777203 and comes out as 0xFF00000D again.
TColor ReadColor(const TIniFile &ini, const char *section, const char *key, TColor defaultValue) {
  return TColor(ini.ReadInteger(Latin(section), Latin(key), int(defaultValue)));
}

// Written as a signed decimal to match ReadInteger, so system colours appear as negative numbers:
// COLOR_BTNFACE, 0xFF00000F, gives "-16777201".
QString ColorText(TColor color) { return QString::number(int(color)); }

QString StyleBit(TFontStyles style, TFontStyles bit) {
  return (style & bit) ? QStringLiteral("1") : QStringLiteral("0");
}

// The colour the editor gets for a theme colour: clNone takes the base colour
// first; "no colour" is the editor's own clNone; system colours become RGB.
TColor EditorColor(TColor color, TColor base) {
  // This has to come before the next test, because the base may itself be clNone or clDefault and
  // must then end as clNone too.
  if (color == clNone)
    color = base;
  if (color == clDefault || color == clNone)
    return clNone;
  if (IsSystemColor(color)) {
    // QRgb holds red in the higher bits, while TColor holds it in the lowest byte, so the channels
    // are repacked: red 0x11, green 0x22, blue 0x33 becomes 0x00332211.
    const QRgb rgb = THtmlMethod::ColorToArgb(int(color), 255);
    return TColor(qRed(rgb)) | TColor(qGreen(rgb)) << 8 | TColor(qBlue(rgb)) << 16;
  }
  return color;
}

// The base colours must be real colours: the editor falls back on them.
TColor BaseColor(TColor color, TColor fallback) {
  // With clNone as the base, both clNone and clDefault come back as clNone, so one comparison
  // catches every case without a real colour.
  const TColor resolved = EditorColor(color, clNone);
  return resolved == clNone ? fallback : resolved;
}

}  // namespace

TEditorThemes::TEditorThemes(const QString &editorFolder, const QString &themeFolder)
    : EditorFolder(editorFolder), ThemeFolder(themeFolder) {}

// Fills the members named in the tables and leaves the others, such as the bColor of the tab
// borders, as the caller passed them. The name is set even when the file does not exist.
void TEditorThemes::LoadTheme(const QString &path, ThemeData &theme) {
  const TIniFile ini(path);
  theme.Name = QFileInfo(path).fileName();
  for (const TPlainKey &key : PlainKeys())
    Side(theme, key) = ReadColor(ini, key.Section, key.Key, key.Default);
  for (const TStyledSection &section : StyledSections())
    ReadThemeItem(ini, Latin(section.Section), theme.*section.Entry);
  for (const TTabSection &section : TabSections()) {
    (theme.*section.Tab).fColor = ReadColor(ini, section.Section, "fColor", section.Fore);
    (theme.*section.Tab).bColor = ReadColor(ini, section.Section, "bColor", section.Back);
    (theme.*section.Border).fColor = ReadColor(ini, section.Section, "border", section.BorderColor);
  }
}

// A section that is not in StyledSections() gets clDefault for both colours and no style as its
// defaults.
void TEditorThemes::ReadThemeItem(const TIniFile &ini, const QString &section,
                                  ThemeColorItem &item) {
  TStyledSection defaults{"", nullptr, clDefault, clDefault, 0};
  for (const TStyledSection &candidate : StyledSections()) {
    if (section == Latin(candidate.Section))
      defaults = candidate;
  }
  item.fColor = TColor(ini.ReadInteger(section, QStringLiteral("fColor"), int(defaults.Fore)));
  item.bColor = TColor(ini.ReadInteger(section, QStringLiteral("bColor"), int(defaults.Back)));
  // The style is built up from nothing, so a stored 0 can switch off a default. For TAG, whose
  // default is fsBold, a missing Bold key gives bold, and Bold=0 gives a plain font.
  item.Style = 0;
  const std::pair<const char *, TFontStyles> bits[] = {
      {"Underline", fsUnderline}, {"Italic", fsItalic}, {"Bold", fsBold}};
  for (const auto &[key, bit] : bits) {
    if (ini.ReadInteger(section, Latin(key), (defaults.Style & bit) ? 1 : 0) != 0)
      item.Style |= bit;
  }
}

bool TEditorThemes::SaveTheme(const ThemeData &theme, const QString &path) {
  TIniFile ini(path);
  // Side() needs a theme it can return a writable reference into, and the parameter is const.
  ThemeData copy = theme;
  const auto &keys = PlainKeys();
  // Each pass handles one run of rows with the same section name. RULER covers rows 0 to 2, so
  // first moves from 0 to 3, where LEFTBAR begins. A row always matches its own name, so next
  // moves on by at least one and the loop ends.
  for (size_t first = 0; first < keys.size();) {
    std::vector<std::pair<QString, QString>> values;
    size_t next = first;
    for (; next < keys.size() && qstrcmp(keys[next].Section, keys[first].Section) == 0; ++next)
      values.emplace_back(Latin(keys[next].Key), ColorText(Side(copy, keys[next])));
    if (!ini.WriteStrings(Latin(keys[first].Section), values))
      return false;
    first = next;
  }
  for (const TStyledSection &section : StyledSections()) {
    if (QLatin1String(section.Section) == QLatin1String("FILEBAR_TabEdited"))
      continue;  // written last, after the tabs
    const ThemeColorItem &item = theme.*section.Entry;
    if (!WriteThemeItem(ini, Latin(section.Section), item.fColor, item.bColor, item.Style))
      return false;
  }
  // The three keys must be the ones LoadTheme reads for these sections, or a saved colour would
  // come back as its default.
  for (const TTabSection &section : TabSections()) {
    const std::vector<std::pair<QString, QString>> values = {
        {QStringLiteral("fColor"), ColorText((theme.*section.Tab).fColor)},
        {QStringLiteral("bColor"), ColorText((theme.*section.Tab).bColor)},
        {QStringLiteral("border"), ColorText((theme.*section.Border).fColor)}};
    if (!ini.WriteStrings(Latin(section.Section), values))
      return false;
  }
  return WriteThemeItem(ini, QStringLiteral("FILEBAR_TabEdited"), theme.TabEdited.fColor,
                        theme.TabEdited.bColor, theme.TabEdited.Style);
}

// Writes all three style keys, zeros included. Leaving out a zero would bring back the default on
// loading: a TAG section saved without Bold would read as bold.
bool TEditorThemes::WriteThemeItem(TIniFile &ini, const QString &section, TColor fColor,
                                   TColor bColor, TFontStyles style) {
  return ini.WriteStrings(section, {{QStringLiteral("fColor"), ColorText(fColor)},
                                    {QStringLiteral("bColor"), ColorText(bColor)},
                                    {QStringLiteral("Underline"), StyleBit(style, fsUnderline)},
                                    {QStringLiteral("Italic"), StyleBit(style, fsItalic)},
                                    {QStringLiteral("Bold"), StyleBit(style, fsBold)}});
}

// Works on its own copy of the options, so settings that a theme does not cover keep the values
// they came with. The base colours are settled first because the lambdas below use them in place
// of clNone.
TNotePadOptions TEditorThemes::ThemedOptions(TNotePadOptions options, const ThemeData &theme) {
  options.ColorFore = BaseColor(theme.Base.fColor, 0x000000);
  options.ColorBack = BaseColor(theme.Base.bColor, 0xFFFFFF);
  const TColor baseFore = options.ColorFore;
  const TColor baseBack = options.ColorBack;
  const auto fore = [&](const ThemeColorPair &entry, TColor &option) {
    option = EditorColor(entry.fColor, baseFore);
  };
  const auto back = [&](const ThemeColorPair &entry, TColor &option) {
    option = EditorColor(entry.bColor, baseBack);
  };
  // Sets the text colour and style only. Where the editor also has a background option for the
  // class, a separate back() call follows, as for Highlight.
  const auto styled = [&](const ThemeColorItem &entry, TColor &color, TFontStyles &style) {
    fore(entry, color);
    style = entry.Style;
  };
  fore(theme.Ruler, options.ColorRuler);
  back(theme.Ruler, options.BkColorRuler);
  fore(theme.RulerEdge, options.EdgeColorRuler);
  fore(theme.LeftBar, options.ColorLeftBar);
  back(theme.LeftBar, options.BkColorLeftBar);
  fore(theme.LeftBarEdge, options.EdgeColorLeftBar);
  fore(theme.Eof, options.ColorEOF);
  fore(theme.Return, options.ColorLineEnd);
  fore(theme.Underline, options.ColorCaretLine);
  back(theme.CurrentLine, options.BkColorCaretLine);
  fore(theme.DbSpace, options.ColorDBSpace);
  fore(theme.SbSpace, options.ColorSBSpace);
  fore(theme.Tab, options.ColorTab);
  fore(theme.WordWrap, options.ColorWrap);
  fore(theme.WordWrapEdge, options.ColorWrapLine);
  // The three marks are background colours: their sections have only a bColor key, so back() is
  // used although the option names start with Color.
  back(theme.MarkMeta, options.ColorMarkMeta);
  back(theme.MarkLink, options.ColorMarkLink);
  back(theme.MarkId, options.ColorMarkId);
  styled(theme.Tag, options.ColorHtmlTagKakko, options.StyleHtmlTagKakko);
  styled(theme.Attribute, options.ColorHtmlTag, options.StyleHtmlTag);
  styled(theme.Value, options.ColorString, options.StyleString);
  styled(theme.Url, options.ColorLink, options.StyleLink);
  styled(theme.Comment, options.ColorComment_Html, options.StyleComment_Html);
  styled(theme.Comment2, options.ColorComment_Range, options.StyleComment_Range);
  styled(theme.Comment3, options.ColorComment_Line, options.StyleComment_Line);
  styled(theme.Highlight, options.ColorHighlight, options.StyleHighlight);
  back(theme.Highlight, options.BkColorHighlight);
  styled(theme.Reserve1, options.ColorReserve, options.StyleReserve);
  styled(theme.Reserve2, options.ColorReserve2, options.StyleReserve2);
  styled(theme.Reserve3, options.ColorReserve3, options.StyleReserve3);
  styled(theme.AtRule, options.ColorAtmarkKeyword, options.StyleAtmarkKeyword);
  styled(theme.AttrSelector, options.ColorCssAttrSelector, options.StyleCssAttrSelector);
  back(theme.AttrSelector, options.BkColorCssAttrSelector);
  styled(theme.CssValue, options.ColorCssValue, options.StyleCssValue);
  back(theme.CssValue, options.BkColorCssValue);
  return options;
}

// Gives an invalid QColor when no colour is set. Unlike EditorColor, it has no base colour to put
// in for clNone, so both special values end the same way.
QColor TEditorThemes::ThemeColorToQColor(TColor color) {
  if (color == clNone || color == clDefault)
    return QColor();
  return QColor::fromRgb(THtmlMethod::ColorToArgb(int(color), 255));
}

TFileBarTheme TEditorThemes::FileBarThemeOf(const ThemeData &theme) {
  // A border pair carries its colour in fColor, which is where LoadTheme puts the "border" key.
  const auto style = [](const ThemeColorPair &tab, const ThemeColorPair &border) {
    TFileBarTabStyle result;
    result.FontColor = ThemeColorToQColor(tab.fColor);
    result.BackColor = ThemeColorToQColor(tab.bColor);
    result.BorderColor = ThemeColorToQColor(border.fColor);
    return result;
  };
  TFileBarTheme bar;
  bar.TabFocus = style(theme.TabFocus, theme.TabFocusBorder);
  bar.TabActive = style(theme.TabActive, theme.TabActiveBorder);
  bar.TabMouseOver = style(theme.TabMouseOver, theme.TabMouseOverBorder);
  bar.TabGrouped = style(theme.TabGrouped, theme.TabGroupedBorder);
  bar.TabNotActive = style(theme.TabNotActive, theme.TabNotActiveBorder);
  // Of the edited-tab entry, only the text colour and the underline flag are passed on; its
  // background, bold and italic are not used here.
  bar.TabEdited.FontColor = ThemeColorToQColor(theme.TabEdited.fColor);
  bar.TabEdited.Underline = (theme.TabEdited.Style & fsUnderline) != 0;
  return bar;
}

// The editor may be null: the theme still becomes the active one and its name is still shown. With
// an editor, its current options are the starting point, so only the themed ones change.
void TEditorThemes::ApplyThemeToEditor(TNotePad *editor, const ThemeData &theme) {
  if (editor) {
    editor->SetOptions(ThemedOptions(editor->Options(), theme));
    editor->viewport()->update();
  }
  ActiveTheme = theme;
  // Drops the last extension only, so "a.b.editor" is shown as "a.b".
  if (ShowThemeName)
    ShowThemeName(QFileInfo(theme.Name).completeBaseName());
}

void TEditorThemes::ActivateTheme(TNotePad *editor, const QString &name) {
  ThemeData theme;
  const QString path = EditorFolder + QLatin1Char('/') + name;
  if (!NativePath::Stat(path).IsFile) {
    // The standard name is a narrow string with non-ASCII characters, so it needs fromUtf8;
    // Latin() would garble it.
    const QString standard = EditorFolder + QLatin1Char('/') + QString::fromUtf8(StandardThemeName);
    LoadTheme(standard, theme);
    // Writes the theme out in full, so keys that were missing and came from the defaults are in
    // the file afterwards.
    SaveTheme(theme, standard);
  } else {
    LoadTheme(path, theme);
  }
  // ActiveTheme is set in this call, so a ThemeActivated handler that reads it already sees the
  // new theme.
  ApplyThemeToEditor(editor, theme);
  if (ThemeActivated)
    ThemeActivated(theme);
  // Stores the requested name even when the standard theme took its place, so ActiveFile and
  // ActiveTheme.Name can differ. If the file is back at a later activation under this name, it is
  // used again.
  Settings().WriteIniString(QStringLiteral("Kestline.ini"), QStringLiteral("EDITOR"),
                            QStringLiteral("ActiveFile"), name);
}
