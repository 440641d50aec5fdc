// Abbreviation entries, the expander and the expand command.
#include "AssistTestSupport.h"

#include "markup/EmptyElements.h"
#include "markup/KlParser.h"

#include <gtest/gtest.h>

namespace {

// Checks abbreviation expansion at three levels: the lookup of entries in the data files, the
// expander that turns an abbreviation into text, and the command that replaces the abbreviation
// before the caret. The helper here covers the middle level: it has the parser split the
// abbreviation and passes it to BuildExpansion, with mode 1 for markup and 2 for style sheets. The
// command tests go through the editor and so also cover indentation, caret placement and the
// return value.
QString Expand(TSmartEdit &edit, const QString &abbreviation, int mode) {
  TKlParser parser;
  parser.SetText(abbreviation);
  parser.SplitAtTagEnds();
  return edit.BuildExpansion(parser, 1, mode);
}

TEST(SmartEditZen, EntryLookup) {
  TAssistFixture f;
  f.WriteFile("zen_html.dat",
              "[ul]\nclosed:True\ncontent:a:b\n\n[img]\nclosed:true\nattrs:a,,b\n"
              "[second]\ntitle:T\n\n[p]\nattrs:\n");
  TSmartEdit &edit = f.Make();
  const TZenExpandData ul = edit.LookupZenEntry("UL", 1);
  // The entry says "True", and only the lower-case "true" of the next one sets the flag. The name
  // is matched without regard to case, and Element keeps the spelling asked for.
  EXPECT_FALSE(ul.Closed);
  // Only the first colon separates key and value, so later ones belong to the content.
  EXPECT_EQ(ul.Content, "a:b");
  EXPECT_EQ(ul.Element, "UL");
  const TZenExpandData img = edit.LookupZenEntry("img", 1);
  EXPECT_TRUE(img.Closed);
  EXPECT_EQ(img.Attrs, (QStringList{"a", "", "b"}));
  EXPECT_EQ(img.Title, "T");  // the next entry was not separated by an empty line
  EXPECT_TRUE(edit.LookupZenEntry("p", 1).Attrs.isEmpty());
  // A lone "-" is read as the vendor prefix mark with no entry name behind it.
  const TZenExpandData dash = edit.LookupZenEntry("-", 2);
  EXPECT_TRUE(dash.VendorPrefix);
  EXPECT_TRUE(dash.Content.isEmpty());
}

TEST(SmartEditZen, ExpanderExamples) {
  struct TCase {
    const char *Abbreviation;
    const char *Expansion;
  };
  // "$" becomes a number, counted from 1, only under a repeat count: "li.item$*3" gives item1 to
  // item3, while "li$" keeps the sign. "li*" without a number writes one element; 0 and negative
  // counts write none. Block elements are set on lines of their own, inline ones such as span
  // follow each other directly.
  const TCase cases[] = {
      {"ul>li*3", "<ul>\n<li></li>\n<li></li>\n<li></li>\n</ul>"},
      {"div#page.main.wide>p.note",
       "<div id=\"page\" class=\"main wide\">\n<p class=\"note\"></p>\n</div>"},
      {"h1+p", "<h1></h1>\n<p></p>"},
      {"span*2", "<span></span><span></span>"},
      {"li.item$*3",
       "<li class=\"item1\"></li>\n<li class=\"item2\"></li>\n<li class=\"item3\"></li>"},
      {"#main", "<div id=\"main\"></div>"},
      {"a[href=index title=\"x y\"]", "<a href=\"index\" title=\"x y\"></a>"},
      {"input[checked]", "<input checked>"},
      {"p+li*2", "<p></p><li></li>\n<li></li>"},
      {"+a", "<div></div>\n<a></a>"},
      {"img+p>a", "<img>\n<p>\n<a></a>\n</p>"},
      {"img>a", "<img><a></a>"},
      {"li*0", ""},
      {"li*-1", ""},
      {"li*", "<li></li>"},
      {"li$", "<li$></li$>"},
      {">li", ""},
      {"a++b", "<a></a>\n<+b></+b>"},
  };
  TAssistFixture f;
  TSmartEdit &edit = f.Make();
  for (const TCase &c : cases)
    EXPECT_EQ(Expand(edit, QString::fromUtf8(c.Abbreviation), 1), QString::fromUtf8(c.Expansion))
        << c.Abbreviation;
  // Two counts in a row multiply, 2 * 3 = 6. Counting start tags keeps the check free of the line
  // breaks.
  EXPECT_EQ(Expand(edit, "li*2*3", 1).count("<li>"), 6);
}

// Every element of the table the structure check asks is written without an
// end tag, alone and with content after it.
TEST(SmartEditZen, EmptyElementsGetNoEndTag) {
  TAssistFixture f;
  TSmartEdit &edit = f.Make();
  // The names come from the table itself, so an element added there is tested here without a
  // change.
  for (const QStringView entry : EmptyElementNames()) {
    const QString name = entry.toString();
    EXPECT_EQ(Expand(edit, name, 1), u'<' + name + u'>') << name.toStdString();
    EXPECT_EQ(Expand(edit, name + QStringLiteral(">b"), 1), u'<' + name + QStringLiteral("><b></b>"))
        << name.toStdString();
  }
}

TEST(SmartEditZen, StyleSheetEntriesAndVendorPrefixes) {
  TAssistFixture f;
  f.WriteFile("zen_css.dat", "[bdrs]\ncontent:border-radius:{@cursor};\n");
  TSmartEdit &edit = f.Make();
  // The leading "-" writes the entry once for each of the four prefixes and leaves out the plain
  // property. {@cursor} is still in the text at this level; the command turns it into the caret
  // position.
  EXPECT_EQ(Expand(edit, "-bdrs", 2),
            "-moz-border-radius:{@cursor};\n-webkit-border-radius:{@cursor};\n"
            "-o-border-radius:{@cursor};\n-ms-border-radius:{@cursor};");
  // A style sheet entry takes no children: what follows ">" is dropped.
  EXPECT_EQ(Expand(edit, "bdrs>x", 2), "border-radius:{@cursor};");
  // The "&" of an entity just written must not be escaped again, or "<" would end as "&amp;lt;".
  EXPECT_EQ(TSmartEdit::EscapeMarkup("<a&>"), "&lt;a&amp;&gt;");
}

// A repeat count without bound once hung the program or overflowed.
TEST(SmartEditZen, HugeRepeatCountsInsertNothing) {
  TAssistFixture f;
  TSmartEdit &edit = f.Make();
  // The second product, 10,000,000,000, does not fit a 32-bit int. The third nests two moderate
  // counts that only together reach 25,000,000 elements, so a limit on each count alone would not
  // stop it.
  for (const char *abbreviation : {"li*99999999", "a*100000*100000", "ul*5000>li*5000"}) {
    f.SetText(QString::fromUtf8(abbreviation) + '|');
    EXPECT_FALSE(edit.ExpandAbbreviation()) << abbreviation;
    EXPECT_EQ(f.Editor->Text(), QString::fromUtf8(abbreviation));
  }
}

struct TCommandCase {
  const char *Before;
  const char *After;
  // False goes with a text and caret left as they were.
  bool Result;
};

TEST(SmartEditZen, ExpandCommand) {
  // The last "|" is the caret, so "p|e|" holds the filter "|e", which escapes the expansion; given
  // twice, it escapes the first result again. A blank inside square brackets does not end the
  // abbreviation, and neither the text before it nor the Japanese characters are taken into it.
  const TCommandCase cases[] = {
      {"p|e|", "&lt;p&gt;&lt;/p&gt;|", true},
      {"p|e|e|", "&amp;lt;p&amp;gt;&amp;lt;/p&amp;gt;|", true},
      {"日本ul>li|", "日本<ul>\n\t<li></li>\n\t</ul>|", true},  // 日本 is four columns
      {"text div.my_class|", "text div.my<_class></_class>|", true},
      {"x a[title=\"x y\"]|", "x <a title=\"x y\"></a>|", true},
      {"<a |>", "<a |>", false},
      {"   |", "   |", false},
      {"a{ bdrs|}", "a{ border-radius:|;}", true},
      {"a{ nothing|}", "a{ nothing|}", false},  // no entry: the text stays
      {"!!!|", "<!DOCTYPE html>|", true},
  };
  for (const TCommandCase &c : cases) {
    TAssistFixture f;
    f.WriteFile("zen_css.dat", "[bdrs]\ncontent:border-radius:{@cursor};\n");
    f.WriteFile("zen_html.dat", "[!!!]\ncontent:<!DOCTYPE html>\n");
    TSmartEdit &edit = f.Make();
    f.SetText(QString::fromUtf8(c.Before));
    EXPECT_EQ(edit.ExpandAbbreviation(), c.Result) << c.Before;
    EXPECT_EQ(f.TextWithCaret(), QString::fromUtf8(c.After)) << c.Before;
  }
}

// A tab width of 0 once divided by zero and a negative one repeated blanks a
// negative number of times.
TEST(SmartEditZen, IndentWithTabWidths) {
  struct TCase {
    // Widths below 1 count as 1, so an indent of four columns becomes four tabs in the last two
    // rows, against one tab at width 4.
    int TabSpaceCount;
    int UseTab;
    const char *Expected;
  };
  const TCase cases[] = {
      {4, 0, "    <ul>\n    <li></li>\n    </ul>|"},
      {4, 1, "    <ul>\n\t<li></li>\n\t</ul>|"},
      {0, 1, "    <ul>\n\t\t\t\t<li></li>\n\t\t\t\t</ul>|"},
      {-1, 1, "    <ul>\n\t\t\t\t<li></li>\n\t\t\t\t</ul>|"},
  };
  for (const TCase &c : cases) {
    TAssistFixture f;
    // Both settings are read while the smart edit is built, so they are written before Make().
    Settings().WriteIniInteger("Kestline.ini", "CARET", "TabSpaceCount", c.TabSpaceCount);
    Settings().WriteIniInteger("Kestline.ini", "SMARTEDIT", "UseTab", c.UseTab);
    TSmartEdit &edit = f.Make();
    // The four blanks already typed stay on the first line whatever UseTab says; only the lines
    // the expansion adds are indented anew.
    f.SetText("    ul>li|");
    EXPECT_TRUE(edit.ExpandAbbreviation());
    EXPECT_EQ(f.TextWithCaret(), QString::fromUtf8(c.Expected)) << c.TabSpaceCount;
    // The unit must hold at least one character even for a width of 0 or -1, or added indentation
    // would vanish.
    EXPECT_FALSE(edit.GetIndentUnit().isEmpty());
  }
}

}  // namespace
