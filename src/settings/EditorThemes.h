#pragma once

#include "editor/view/NotePadOptions.h"

#include <QString>

#include <functional>

class TIniFile;
class TNotePad;
struct TFileBarTheme;

// Theme colours are 0x00BBGGRR, or 0xFF0000nn for the system colour nn.
// clNone (the editor's own "not set" value) means "take the base colour";
// clDefault means that no colour is set at all.
inline constexpr TColor clDefault = 0x20000000;

struct ThemeColorPair {
  TColor fColor = clDefault;
  TColor bColor = clDefault;
};

struct ThemeColorItem : ThemeColorPair {
  TFontStyles Style = 0;
};

// One editor colour theme: the colours and font styles of the editor's text
// classes, marks and rulers, and of the file bar's tabs.
struct ThemeData {
  QString Name;  // file name with extension, without a folder
  ThemeColorPair Ruler, RulerEdge, LeftBar, LeftBarEdge, Eof, Return, Underline, CurrentLine,
      DbSpace, SbSpace, Tab, WordWrap, WordWrapEdge, MarkMeta, MarkLink, MarkId;
  ThemeColorItem Selection, Base, Tag, Attribute, Value, Url, Comment, Comment2, Comment3,
      Highlight, Reserve1, Reserve2, Reserve3, AtRule, AttrSelector, CssValue;
  ThemeColorPair TabActive, TabActiveBorder, TabNotActive, TabNotActiveBorder, TabMouseOver,
      TabMouseOverBorder, TabGrouped, TabGroupedBorder, TabFocus, TabFocusBorder;
  ThemeColorItem TabEdited;
};

// The colour themes of the main editor: theme files (`*.editor`, ini files of
// 35 sections) in the editor folder, and the one last applied.
class TEditorThemes {
public:
  TEditorThemes(const QString &editorFolder, const QString &themeFolder);

  static constexpr const char *StandardThemeName = "標準.editor";

  // Never fails: a missing file, section or key gives the format's defaults.
  static void LoadTheme(const QString &path, ThemeData &theme);
  static void ReadThemeItem(const TIniFile &ini, const QString &section, ThemeColorItem &item);
  // False when the file could not be written (it is then unchanged).
  static bool SaveTheme(const ThemeData &theme, const QString &path);
  static bool WriteThemeItem(TIniFile &ini, const QString &section, TColor fColor, TColor bColor,
                             TFontStyles style);

  // The editor options a theme gives, starting from `options`.
  static TNotePadOptions ThemedOptions(TNotePadOptions options, const ThemeData &theme);
  // The file bar's tab colours of a theme.
  static TFileBarTheme FileBarThemeOf(const ThemeData &theme);
  // A theme colour as the screen shows it (system colours resolved).
  static QColor ThemeColorToQColor(TColor color);

  void ApplyThemeToEditor(TNotePad *editor, const ThemeData &theme);
  // Loads the named theme of the editor folder (the standard theme, written
  // at once, when it is missing), applies it and remembers the name asked for.
  void ActivateTheme(TNotePad *editor, const QString &name);

  ThemeData ActiveTheme;
  QString EditorFolder;
  QString ThemeFolder;
  // Shows the theme's name in the main window's status bar.
  std::function<void(const QString &name)> ShowThemeName;
  // Lets the views that follow the theme (file bar, style loupe) take it.
  std::function<void(const ThemeData &theme)> ThemeActivated;
};
