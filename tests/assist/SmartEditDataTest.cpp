// sedit_css.dat, the other data files and the popup's row lists.
#include "AssistTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Writes small data files into the fixture's folder, builds the smart edit on them and checks the
// tables, flags and row lists it ends up with. Files must be in place before Make(), because the
// tables are read while the object is built; LoadSettings() reads them again later. The helper
// here writes one tab-separated line of the style sheet table, with ten fields unless more are
// asked for. The last test reads the shipped files instead.
QString Row(const QString &name, const QString &values, const QString &flag = "0",
            int extraFields = 0) {
  // The flag lands in the seventh field and "f" in the tenth, which the first test reads back as
  // Flag7 and Text10.
  QStringList fields = {name, "3", values, "a", "b", "c", flag, "d", "e", "f"};
  for (int i = 0; i < extraFields; ++i)
    fields.append("x");
  return fields.join('\t');
}

TEST(SmartEditData, CssTableRowsFieldsAndHeader) {
  TAssistFixture f;
  int logged = 0;
  // Set before Make(), since the bad line is reported while the table loads.
  f.Host.Log = [&](int kind, const QString &, const QString &target, const QString &result,
                   const QString &) {
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(target, "sedit_css.dat");
    EXPECT_EQ(result, "データエラー");
    ++logged;
  };
  f.WriteFile("sedit_css.dat",
              QStringList{Row("header", "h"), Row("color", "red|green||blue", "-2"),
                          "short\tline\twith\tnine\tfields\t1\t2\t3\t4",
                          Row("Width", "", "zz", 2), Row("margin", "0|%shorthand", "0"), ""}
                  .join('\n'));
  TSmartEdit &edit = f.Make();
  ASSERT_TRUE(edit.CssDataLoaded);
  // Five lines less the header and the nine-field one. The row with twelve fields is accepted:
  // only too few make a line bad.
  ASSERT_EQ(edit.CssData.size(), 3u);
  EXPECT_EQ(logged, 1);  // the nine-field line; the final line break opens no line
  EXPECT_EQ(edit.CssData[0].Name, "color");
  // The empty entry between two bars keeps its place, yet a wholly empty field, as in the next
  // row, gives an empty list and not one empty value.
  EXPECT_EQ(edit.CssData[0].Values, (QStringList{"red", "green", "", "blue"}));
  // "-2" sets the flag, while "zz", which is no number, leaves it off like "0".
  EXPECT_TRUE(edit.CssData[0].Flag7);
  EXPECT_TRUE(edit.CssData[1].Values.isEmpty());
  EXPECT_FALSE(edit.CssData[1].Flag7);
  EXPECT_EQ(edit.CssData[1].Text10, "f");
  TCssData row;
  // The search ignores case, but the row comes back with the name as the file spells it.
  EXPECT_TRUE(edit.FindCssData("WIDTH", row));
  EXPECT_EQ(row.Name, "Width");
  EXPECT_FALSE(edit.FindCssData("height", row));
}

// A short header line was once dropped as a bad line, and then the first
// property went as the header.
TEST(SmartEditData, ShortHeaderKeepsFirstProperty) {
  TAssistFixture f;
  f.WriteFile("sedit_css.dat", "name\tlevel\n" + Row("color", "red") + '\n' + Row("top", "0"));
  TSmartEdit &edit = f.Make();
  ASSERT_EQ(edit.CssData.size(), 2u);
  EXPECT_EQ(edit.CssData[0].Name, "color");
}

TEST(SmartEditData, HeaderOnlyOrMissingFilesSwitchListsOff) {
  TAssistFixture f;
  // The file exists but has no row after its header, which leaves the table switched off just as a
  // missing file does.
  f.WriteFile("sedit_css.dat", Row("header", "h"));
  f.WriteFile("sedit_html.dat", "[A]\nhref,()\n");
  TSmartEdit &edit = f.Make();
  EXPECT_FALSE(edit.CssDataLoaded);
  EXPECT_TRUE(edit.HtmlDataLoaded);
  QFile::remove(f.Folder + "/sedit_html.dat");
  edit.LoadSettings();
  EXPECT_FALSE(edit.HtmlDataLoaded);
  EXPECT_FALSE(edit.HtmlData.isEmpty());  // kept, but not consulted
}

TEST(SmartEditData, DataFilesReadByMarkElseUtf8ElseCodePage932) {
  TAssistFixture f;
  QFile sjis(f.Folder + "/zen_html.dat");
  ASSERT_TRUE(sjis.open(QIODevice::WriteOnly));
  // 0x93 cannot begin a UTF-8 character, so the bytes fail as UTF-8 and the code page is used.
  sjis.write("[x]\r\ntitle:\x93\xfa\x96\x7b\r\n");  // 日本 in code page 932
  sjis.close();
  QFile utf16(f.Folder + "/zen_css.dat");
  ASSERT_TRUE(utf16.open(QIODevice::WriteOnly));
  const QString text = "[y]\ntitle:色\n";
  utf16.write("\xFF\xFE");
  // size() counts 16-bit units, hence the doubling. The units go out in the machine's own byte
  // order, which fits the little-endian mark above on a little-endian machine.
  utf16.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
  utf16.close();
  TSmartEdit &edit = f.Make();
  EXPECT_EQ(edit.ZenHtmlData, (QStringList{"[x]", "title:日本"}));
  EXPECT_EQ(edit.ZenCssData, (QStringList{"[y]", "title:色"}));
}

TEST(SmartEditData, ShownRowsPutExtraRowsFirstAndSkipPathRows) {
  TAssistFixture f;
  TSmartEdit &edit = f.Make();
  TInputCandidate plain;
  plain.Text = "a";
  TInputCandidate path;
  path.Text = "%list_images";
  path.PathKind = 2;
  TInputCandidate extra;
  extra.Text = "x";
  edit.Candidates = {plain, path};
  edit.ExtraCandidates = {extra};
  edit.RefillShownCandidates(true);
  ASSERT_EQ(edit.ShownCandidates.size(), 2u);
  EXPECT_EQ(edit.ShownCandidates[0].Text, "x");
  EXPECT_EQ(edit.ShownCandidates[1].Text, "a");
  // Three rows and not five: each refill starts from an empty list.
  edit.RefillShownCandidates(false);
  EXPECT_EQ(edit.ShownCandidates.size(), 3u);
  EXPECT_EQ(TSmartEdit::RemoveParentheses("rgb(1,(2),3)"), "rgb1,2,3");
}

TEST(SmartEditData, ShippedCssTableHoldsTheShorthandsLonghands) {
  TAssistFixture f;
  const QString shipped =
      QDir::cleanPath(KlTest::SuiteDataDir() + QStringLiteral("/../../../resources/smartedit"));
  // Built directly because Make() would read the fixture's folder. Declared after the fixture, it
  // is destroyed first, while the form and editor it was given still exist.
  TSmartEdit edit(&f.Form, f.Editor, f.Html, f.Host, shipped);
  ASSERT_TRUE(edit.CssDataLoaded);
  ASSERT_TRUE(edit.HtmlDataLoaded);
  TCssData row;
  for (const char *name :
       {"font-style", "font-variant", "font-weight", "font-size", "line-height", "font-family",
        "background-color", "background-image", "background-repeat", "background-attachment",
        "background-position", "border-top-width", "border-top-style", "border-top-color",
        "border-left-width", "border-bottom-color", "border-right-style", "list-style-type",
        "list-style-position", "list-style-image", "margin-top", "padding-left"})
    EXPECT_TRUE(edit.FindCssData(name, row)) << name;
  // The second argument picks the table: 1 for markup, 2 for style sheets. The doctype is exactly
  // 15 characters long, so whatever follows it in the entry is not checked.
  EXPECT_EQ(edit.LookupZenEntry("html:5", 1).Content.left(15), "<!DOCTYPE html>");
  EXPECT_TRUE(edit.LookupZenEntry("-bdrs", 2).VendorPrefix);
  EXPECT_EQ(edit.LookupZenEntry("!!!", 1).Content, "<!DOCTYPE html>");
}

}  // namespace
