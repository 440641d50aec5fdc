/*
 * Checks how editor themes are read from ini files, completed with defaults, saved, and turned
 * into editor options and file bar colours. Activating a theme loads its file, writes the standard
 * one if it is missing, applies the colours to the editor given, stores the requested file name in
 * Kestline.ini and reports a display name through a callback. The loading, saving and converting
 * functions are static, so several tests call them without activating anything. Colours are
 * integers with red in the lowest byte.
 */
#include "settings/EditorThemes.h"

#include "../editor/NotePadTestSupport.h"
#include "common/TestSupport.h"
#include "documents/FileBarTheme.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Data is declared before Themes because members are built in that order and the theme folder's
// path comes from Data.
class EditorThemesTest : public ::testing::Test {
protected:
  EditorThemesTest() : Themes(Data.FilePath(QStringLiteral("editor")), QString()) {
    // WriteTheme needs this folder to exist, since QFile does not create missing folders.
    QDir().mkpath(Themes.EditorFolder);
    Themes.ShowThemeName = [this](const QString &name) { StatusText = name; };
  }

  QString ThemePath(const QString &name) const { return Themes.EditorFolder + u'/' + name; }
  // ASSERT_TRUE leaves only this helper when it fails; the calling test carries on. The file is
  // flushed when it goes out of scope at the end.
  void WriteTheme(const QString &name, const QByteArray &text) {
    QFile file(ThemePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // The "(none)" default sets a setting that was never written apart from one stored empty.
  QString ActiveFile() const {
    return Settings().ReadIniString(QStringLiteral("Kestline.ini"), QStringLiteral("EDITOR"),
                                    QStringLiteral("ActiveFile"), QStringLiteral("(none)"));
  }

  KlTest::TempDataFolder Data;
  TEditorThemes Themes;
  QString StatusText;
};

TEST_F(EditorThemesTest, TheStandardThemeIsWrittenWithAllSectionsWhenMissing) {
  TNotePadFixture pad(QStringLiteral("<p>x</p>"));
  // No theme file exists yet, so this call has to create the one read back below.
  Themes.ActivateTheme(pad.Pad.get(), QStringLiteral("標準.editor"));
  const TIniFile ini(ThemePath(QStringLiteral("標準.editor")));
  const QStringList sections = ini.ReadSections();
  EXPECT_EQ(sections.size(), 35);
  EXPECT_EQ(sections.first(), QStringLiteral("RULER"));
  EXPECT_EQ(sections.last(), QStringLiteral("FILEBAR_TabEdited"));
  // Colours are stored as signed decimal numbers: -16777203 is 0xFF00000D in 32 bits.
  EXPECT_EQ(ini.ReadString(QStringLiteral("SELECTION"), QStringLiteral("bColor"), {}),
            QStringLiteral("-16777203"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("TAG"), QStringLiteral("bColor"), {}),
            QStringLiteral("536870912"));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("TAG")),
            (QStringList{"fColor", "bColor", "Underline", "Italic", "Bold"}));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("FILEBAR_TabFocus")),
            (QStringList{"fColor", "bColor", "border"}));
  // The status text drops the .editor extension, while the stored setting and ActiveTheme.Name
  // keep it.
  EXPECT_EQ(StatusText, QStringLiteral("標準"));
  EXPECT_EQ(ActiveFile(), QStringLiteral("標準.editor"));
  EXPECT_EQ(pad->Options().ColorHtmlTagKakko, 0x00C59B43u);
  EXPECT_EQ(pad->Options().StyleHtmlTagKakko, fsBold);
  EXPECT_EQ(Themes.ActiveTheme.Name, QStringLiteral("標準.editor"));
}

TEST_F(EditorThemesTest, AMissingThemeFallsBackButKeepsTheRequestedName) {
  // A null editor is accepted: the theme is still loaded, reported and remembered. The setting
  // keeps the name asked for, but the status text names the theme really used.
  Themes.ActivateTheme(nullptr, QStringLiteral("なし.editor"));
  EXPECT_EQ(ActiveFile(), QStringLiteral("なし.editor"));
  EXPECT_EQ(StatusText, QStringLiteral("標準"));
  EXPECT_TRUE(QFile::exists(ThemePath(QStringLiteral("標準.editor"))));
}

TEST_F(EditorThemesTest, ValuesAreReadWithTheirDefaultsStyleBitsAndHexadecimal) {
  // Section and key names match in either case, as [tag] and BOLD show. Numbers may be decimal, 0x
  // or $ hexadecimal, so $ff00 is 65280. Text that is no number and an empty value both fall back
  // to the field's default.
  WriteTheme(QStringLiteral("t.editor"),
             "[BASE]\nfColor=16777215\nbColor=0\n"
             "[tag]\nBOLD=0\n"
             "[ATTRIBUTE]\nBold=7\nItalic=1\n"
             "[VALUE]\nfColor=0xFF\n"
             "[URL]\nfColor=$ff00\nUnderline=0\n"
             "[COMMENT]\nfColor=not a number\nbColor=\n");
  ThemeData theme;
  TEditorThemes::LoadTheme(ThemePath(QStringLiteral("t.editor")), theme);
  EXPECT_EQ(theme.Name, QStringLiteral("t.editor"));
  EXPECT_EQ(theme.Base.fColor, 0x00FFFFFFu);
  EXPECT_EQ(theme.Base.bColor, 0u);
  // The [tag] section gives no fColor, so the default colour stays although BOLD=0 clears the
  // style.
  EXPECT_EQ(theme.Tag.fColor, 0x00C59B43u);
  EXPECT_EQ(theme.Tag.Style, 0);
  // A non-zero value switches a style on: Bold=7 sets just the bold bit and leaves the others
  // alone.
  EXPECT_EQ(theme.Attribute.Style, fsBold | fsItalic);
  EXPECT_EQ(theme.Value.fColor, 0xFFu);
  EXPECT_EQ(theme.Url.fColor, 0xFF00u);
  EXPECT_EQ(theme.Url.Style, 0);
  EXPECT_EQ(theme.Comment.fColor, 0x00278F46u);
  EXPECT_EQ(theme.Comment.bColor, clDefault);
  // From here on the file has no section for these items, so the values are pure defaults. Those
  // starting with 0xFF are system colours.
  EXPECT_EQ(theme.Ruler.fColor, 0x00A4914Du);
  EXPECT_EQ(theme.TabNotActive.fColor, 0xFF000010u);
  EXPECT_EQ(theme.TabNotActiveBorder.fColor, 0xFF00000Fu);
  EXPECT_EQ(theme.Selection.fColor, 0xFF00000Eu);

  const TNotePadOptions options = TEditorThemes::ThemedOptions(DefaultNotePadOptions(), theme);
  EXPECT_EQ(options.ColorFore, 0x00FFFFFFu);
  EXPECT_EQ(options.ColorBack, 0u);
  EXPECT_EQ(options.ColorComment_Html, 0x00278F46u);
  EXPECT_NE(options.ColorHtmlTagKakko, clNone);
  EXPECT_NE(options.ColorRuler, clNone);
}

TEST_F(EditorThemesTest, TransparentColoursTakeTheBaseAndUnsetColoursStayUnset) {
  ThemeData theme;
  TEditorThemes::LoadTheme(QStringLiteral("*"), theme);
  theme.Base.fColor = 0x00112233;
  theme.Base.bColor = 0x00DDEEFF;
  // In a theme, clNone means transparent: the text colour is then taken from Base.fColor and the
  // background from Base.bColor.
  theme.Tag.fColor = clNone;
  theme.Highlight.bColor = clNone;
  // clDefault in a theme means unset and becomes clNone in the options, so clNone does not mean
  // the same on the two sides.
  theme.AttrSelector.bColor = clDefault;
  theme.CurrentLine.bColor = 0xFF00000F;  // a system colour
  const TNotePadOptions options = TEditorThemes::ThemedOptions(DefaultNotePadOptions(), theme);
  EXPECT_EQ(options.ColorHtmlTagKakko, 0x00112233u);
  EXPECT_EQ(options.BkColorHighlight, 0x00DDEEFFu);
  EXPECT_EQ(options.BkColorCssAttrSelector, clNone);  // the editor's "no colour"
  // A system colour depends on the desktop, so the expected value is computed here instead of
  // written as a constant. It is then packed with red lowest, as the options hold it.
  const QColor face = TEditorThemes::ThemeColorToQColor(0xFF00000F);
  EXPECT_EQ(options.BkColorCaretLine,
            TColor(face.red()) | TColor(face.green()) << 8 | TColor(face.blue()) << 16);
  // The test gives this background no colour, so the editor's own default must survive.
  EXPECT_EQ(options.BkColorComment_Line, DefaultNotePadOptions().BkColorComment_Line);
}

TEST_F(EditorThemesTest, SavingAndLoadingGivesBackEveryStoredField) {
  ThemeData theme;
  TEditorThemes::LoadTheme(QStringLiteral("*"), theme);
  TColor next = 0x00010203;
  // Gives each colour a different value, so two sections swapped on the way to disk would show.
  // The first pair gets 0x0006080A and 0x00090A0B. Ten pairs add 0x00505050 in total, ending at
  // 0x00515253, so the top byte stays zero and no value turns into a system colour.
  const auto vary = [&next](ThemeColorPair &pair) {
    pair.fColor = next += 0x00050607;
    pair.bColor = next += 0x00030201;
  };
  const std::vector<ThemeColorPair *> pairs = {
      &theme.Ruler,     &theme.LeftBar,      &theme.Base,     &theme.Tag,      &theme.Comment3,
      &theme.Highlight, &theme.TabActive,    &theme.TabNotActive, &theme.TabFocus, &theme.TabEdited};
  for (ThemeColorPair *pair : pairs)
    vary(*pair);
  // The values below cover what the counter cannot produce: transparent, a system colour and style
  // bits.
  theme.RulerEdge.fColor = clNone;
  theme.MarkId.bColor = 0xFF00000D;
  theme.TabGroupedBorder.fColor = 0x00ABCDEF;
  theme.Value.Style = fsBold | fsUnderline;
  theme.TabEdited.Style = fsUnderline;
  const QString path = ThemePath(QStringLiteral("round.editor"));
  ASSERT_TRUE(TEditorThemes::SaveTheme(theme, path));
  ThemeData loaded;
  TEditorThemes::LoadTheme(path, loaded);
  // The name is taken from the file name, not from the theme that was saved.
  EXPECT_EQ(loaded.Name, QStringLiteral("round.editor"));
  // Compares colours only; styles are checked separately further down.
  const auto same = [](const ThemeColorPair &a, const ThemeColorPair &b) {
    return a.fColor == b.fColor && a.bColor == b.bColor;
  };
  EXPECT_TRUE(same(loaded.Ruler, theme.Ruler));
  EXPECT_EQ(loaded.RulerEdge.fColor, clNone);
  EXPECT_TRUE(same(loaded.LeftBar, theme.LeftBar));
  EXPECT_TRUE(same(loaded.Base, theme.Base));
  EXPECT_TRUE(same(loaded.Comment3, theme.Comment3));
  EXPECT_TRUE(same(loaded.Highlight, theme.Highlight));
  EXPECT_TRUE(same(loaded.TabActive, theme.TabActive));
  EXPECT_TRUE(same(loaded.TabNotActive, theme.TabNotActive));
  EXPECT_TRUE(same(loaded.TabFocus, theme.TabFocus));
  EXPECT_TRUE(same(loaded.TabEdited, theme.TabEdited));
  EXPECT_EQ(loaded.MarkId.bColor, 0xFF00000Du);
  EXPECT_EQ(loaded.TabGroupedBorder.fColor, 0x00ABCDEFu);
  EXPECT_EQ(loaded.Value.Style, fsBold | fsUnderline);
  EXPECT_EQ(loaded.TabEdited.Style, fsUnderline);
  const TFileBarTheme bar = TEditorThemes::FileBarThemeOf(loaded);
  // 0x00ABCDEF has red in its low byte, so it reads as red EF, green CD, blue AB.
  EXPECT_EQ(bar.TabGrouped.BorderColor, QColor(0xEF, 0xCD, 0xAB));
  EXPECT_TRUE(bar.TabEdited.Underline);
}

TEST_F(EditorThemesTest, ShippedThemesAreCompleteAndReadable) {
  const QDir shipped(QStringLiteral(KL_RESOURCES_DIR "/theme"));
  const QStringList files = shipped.entryList({QStringLiteral("*.editor")}, QDir::Files);
  // Without this check an empty or wrong folder would let the loop pass without testing a theme.
  ASSERT_GE(files.size(), 2);
  for (const QString &file : files) {
    SCOPED_TRACE(file.toStdString());
    EXPECT_EQ(TIniFile(shipped.filePath(file)).ReadSections().size(), 35);
    ThemeData theme;
    TEditorThemes::LoadTheme(shipped.filePath(file), theme);
    // Lightness runs from 0 to 255 and the distance must exceed 90: on a background of 30, text
    // needs at least 121.
    const QColor base = TEditorThemes::ThemeColorToQColor(theme.Base.bColor);
    // Every text class stands out from the background it is drawn on.
    const std::vector<const ThemeColorItem *> textClasses = {
        &theme.Tag,      &theme.Attribute, &theme.Value,    &theme.Url,
        &theme.Comment,  &theme.Comment2,  &theme.Reserve1, &theme.Reserve2,
        &theme.Reserve3, &theme.AtRule,    &theme.AttrSelector, &theme.CssValue, &theme.Base};
    for (const ThemeColorItem *item : textClasses) {
      const QColor text = TEditorThemes::ThemeColorToQColor(item->fColor);
      EXPECT_GT(std::abs(text.lightness() - base.lightness()), 90) << text.name().toStdString();
    }
  }
}

// Whether any pixel of the row band between two columns has exactly the colour.
bool ColourBetween(const QImage &image, TNotePadFixture &pad, int from, int to, TColor colour) {
  // Only exact matches count. Smoothed glyph edges blend with the background, so a letter is found
  // by the solid inside of its strokes.
  const QColor wanted = ColorToQColor(colour);
  const QPoint left = pad.PointOf(from, 0);
  const QPoint right = pad.PointOf(to, 0);
  const int h = pad->LineHeight();
  // The point's y is taken as the middle of the row, so the band reaches half a line height up and
  // down: y 10 and height 20 scan rows 0 to 19. The column at "to" is left out.
  for (int y = left.y() - h / 2; y < left.y() + h / 2; ++y)
    for (int x = left.x(); x < right.x(); ++x)
      if (image.pixelColor(x, y) == wanted)
        return true;
  return false;
}

TEST_F(EditorThemesTest, TheEditorDrawsEachTokenInItsThemeColour) {
  // With red in the low byte, 255 is red and 16711680, which is 0xFF0000, is blue. Classes not
  // listed keep their default colours.
  WriteTheme(QStringLiteral("vivid.editor"),
             "[TAG]\nfColor=255\nBold=1\n"          // red
             "[ATTRIBUTE]\nfColor=65280\nBold=1\n"  // green
             "[VALUE]\nfColor=16711680\nBold=1\n"   // blue
             "[COMMENT]\nfColor=16711935\nBold=1\n" // magenta
             );
  //                                    0         1         2         3
  //                                    0123456789012345678901234567890123456
  TNotePadFixture pad(QStringLiteral("<font color=\"xxxx\">y</font><!--WWWW-->"),
                      QSize(640, 120));
  // The path's extension selects HTML highlighting; the file itself does not exist.
  pad->SetModeFromPath(QStringLiteral("page.html"));
  Themes.ActivateTheme(pad.Pad.get(), QStringLiteral("vivid.editor"));
  const QImage image = pad.Render();
  EXPECT_TRUE(ColourBetween(image, pad, 1, 5, 0x0000FF));      // "font"
  EXPECT_TRUE(ColourBetween(image, pad, 6, 11, 0x00FF00));     // "color"
  EXPECT_TRUE(ColourBetween(image, pad, 12, 18, 0xFF0000));    // "\"xxxx\""
  EXPECT_TRUE(ColourBetween(image, pad, 27, 37, 0xFF00FF));    // the comment
  // These two checks show that colours stay within their own token, and that the helper can also
  // answer no.
  EXPECT_FALSE(ColourBetween(image, pad, 27, 37, 0x0000FF));
  EXPECT_FALSE(ColourBetween(image, pad, 1, 5, 0xFF00FF));
  EXPECT_EQ(StatusText, QStringLiteral("vivid"));
}

}  // namespace
