// The caret-context parsers, as tables of "text with caret → results".
#include "AssistTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Feeds the caret-context parsers short texts in which "|" marks the caret, and checks the mode
// number they return and the spans they report. Positions come back 1-based, so the tests compare
// spans with mid(start - 1, length) of the editor's text. Mode 0 means no context at the caret,
// and the HTML and CSS loops then skip the other results. Those loops build a new fixture for each
// row; the selector test reuses one.
struct THtmlCase {
  const char *Text;
  int Mode;
  // Comes without the "<" but keeps the "/" of an end tag: "</di|" gives "/di".
  const char *TagName;
  // Reaches through the closing ">" where there is one. In the rows with a second tag after an
  // unfinished one, the next "<" comes first and the text ends at the last quote, without the
  // blank between them.
  const char *TagText;
  // For a quoted value this is the 1-based place after the opening quote: in <p style="co|lor">
  // ten characters come before "color", so the start is 11 and the length 5.
  int ValueStart;  // -1: not checked
  int ValueLength;
};

TEST(SmartEditContext, HtmlParser) {
  const THtmlCase cases[] = {
      {"|<div>", 0, "", "", -1, -1},
      {"<di|", 1, "di", "<di", -1, -1},
      {"</di|", 1, "/di", "</di", -1, -1},
      {"<di|>", 2, "di", "<di>", -1, -1},
      {"<div |>", 2, "div", "<div >", 5, 0},
      {"<div class=\"|\">", 4, "div", "<div class=\"\">", 13, 0},
      {"<p STYLE=\"|\">", 6, "p", "<p STYLE=\"\">", -1, -1},
      {"<p STYLE=\"co|lor\">", 5, "p", "<p STYLE=\"color\">", 11, 5},
      {"<p style=\"co|lor\">", 7, "p", "<p style=\"color\">", 11, 5},
      {"<p style=\"a\" title=\"x|y\">", 5, "p", "<p style=\"a\" title=\"xy\">", 21, 2},
      {"<a href=\"x\" |title=\"y\">", 2, "a", "<a href=\"x\" title=\"y\">", -1, -1},
      {"<img src=\"a.png|\" <p>", 4, "img", "<img src=\"a.png\"", 11, 5},
      {"<img src=\"|\" <p>", 5, "img", "<img src=\"\"", 11, 0},
      {"<img src=\"a.png\" |", 3, "img", "<img src=\"a.png\" ", -1, -1},
      {"<a title=\"a>b|\">", 0, "", "", -1, -1},
      {"<a\nhref=\"x|\">", 5, "a", "<a\nhref=\"x\">", -1, -1},
      {"<input\ttype=\"|\">", 4, "input", "<input\ttype=\"\">", -1, -1},
      {"<br/|>", 2, "br", "<br/>", -1, -1},
      {"<img\nsrc=\"a.png|\" <p>", 4, "img", "<img\nsrc=\"a.png\"", -1, -1},
  };
  for (const THtmlCase &c : cases) {
    TAssistFixture f;
    TSmartEdit &edit = f.Make();
    f.SetText(QString::fromUtf8(c.Text));
    int tagStart = 0, tagLength = 0, valueStart = 0, valueLength = 0;
    QString tagName, tagText;
    const int mode =
        edit.ParseHtmlContext(tagStart, tagLength, valueStart, valueLength, tagName, tagText);
    EXPECT_EQ(mode, c.Mode) << c.Text;
    if (mode == 0)
      continue;
    EXPECT_EQ(tagName, QString::fromUtf8(c.TagName)) << c.Text;
    EXPECT_EQ(tagText, QString::fromUtf8(c.TagText)) << c.Text;
    // Ties the two reports of the tag together: the offsets must cut out of the editor the same
    // text that tagText holds.
    EXPECT_EQ(tagText, f.Editor->Text().mid(tagStart - 1, tagLength)) << c.Text;
    if (c.ValueStart >= 0) {
      EXPECT_EQ(valueStart, c.ValueStart) << c.Text;
      EXPECT_EQ(valueLength, c.ValueLength) << c.Text;
    }
  }
}

struct TCssCase {
  const char *Text;
  // 0 reads the text as a style sheet, 1 as a tag with a style attribute.
  int Variant;
  // 8 and 10 stand for a caret where a property name goes, 9 and 11 for one in a value; the higher
  // number of each pair belongs to the style attribute.
  int Mode;
  // Expected in lower case even for "COLOR:Red", while the span keeps the case of the text. Empty
  // when the caret is at a name, since the part typed so far is reported as the span alone.
  const char *Property;
  // For url('x.png') this is the bare x.png, so a replacement keeps the brackets and quotes. The
  // upper-case URL( is not narrowed, and a lone quote counts as content.
  const char *Span;
};

TEST(SmartEditContext, CssParser) {
  const TCssCase cases[] = {
      {"|a{color:red}", 0, 0, "", ""},
      {"a{color:red|}", 0, 9, "color", "red"},
      {"a { color : red |;}", 0, 9, "color", "red "},
      {"a{COLOR:Red|}", 0, 9, "color", "Red"},
      {"a{background-image:url('x.png'|)}", 0, 9, "background-image", "x.png"},
      {"a{background-image:URL('x.png'|)}", 0, 9, "background-image", "URL('x.png')"},
      {"a{background-image:url(')|}", 0, 9, "background-image", "'"},
      {"a{fo|}", 0, 8, "", "fo"},
      {"a{color:red; fo|}", 0, 8, "", "fo"},
      {"x { a {|} }", 0, 8, "", ""},
      {"x { |a { } }", 0, 0, "", ""},
      {"<p style=\"color:red; fo|\">", 1, 10, "", "fo"},
      {"<p STYLE=\"color:r|ed\">", 1, 11, "color", "red"},
      // In a style attribute the ";" of a character reference ends no
      // declaration; in a style sheet it does.
      {"<p style=\"background-image:url(s&amp;t/|)\">", 1, 11, "background-image", "s&amp;t/"},
      {"<p style=\"a:b;background-image:url(s&#38;|);x:y\">", 1, 11, "background-image", "s&#38;"},
      {"a{background-image:url(s&amp;t/|)}", 0, 8, "", "t/"},
      // Where "&" starts no reference its ";" ends a declaration, as does a
      // reference that stands for ";"; a caret inside a reference leaves it whole.
      {"<p style=\"a:b&;color:r|ed\">", 1, 11, "color", "red"},
      {"<p style=\"a:b&#;color:r|ed\">", 1, 11, "color", "red"},
      {"<p style=\"a:b&zzqx;color:r|ed\">", 1, 11, "color", "red"},
      {"<p style=\"a:b&#59;color:r|ed\">", 1, 11, "color", "red"},
      {"<p style=\"a:b&semi;color:r|ed\">", 1, 11, "color", "red"},
      {"<p style=\"a:b;color:r|ed;x:y\">", 1, 11, "color", "red"},
      {"<p style=\"x:a&amp;b;fo|\">", 1, 10, "", "fo"},
      {"<p style=\"color:red;fo|\">", 1, 10, "", "fo"},
      {"<p style=\"background-image:url(&amp;|);x:y\">", 1, 11, "background-image", "&amp;"},
      {"<p style=\"background-image:url(|&amp;);x:y\">", 1, 11, "background-image", "&amp;"},
      {"<p style=\"background-image:url(s&|amp;t/);x:y\">", 1, 11, "background-image", "s&amp;t/"},
      {"<p STYLE=\"background-image:url(s&amp;t/|);x:y\">", 1, 11, "background-image", "s&amp;t/"},
      {"a{background-image:url(s&#38;t/|);x:y}", 0, 8, "", "t/"},
  };
  for (const TCssCase &c : cases) {
    TAssistFixture f;
    TSmartEdit &edit = f.Make();
    f.SetText(QString::fromUtf8(c.Text));
    int blockStart = 0, blockLength = 0, spanStart = 0, spanLength = 0;
    QString blockText, property;
    const int mode = edit.ParseCssContext(blockStart, blockLength, spanStart, spanLength,
                                          blockText, property, c.Variant);
    EXPECT_EQ(mode, c.Mode) << c.Text;
    if (mode == 0)
      continue;
    EXPECT_EQ(property, QString::fromUtf8(c.Property)) << c.Text;
    EXPECT_EQ(f.Editor->Text().mid(spanStart - 1, spanLength), QString::fromUtf8(c.Span))
        << c.Text;
    // The block has no column in the table; its text only has to agree with its own offsets.
    EXPECT_EQ(blockText, f.Editor->Text().mid(blockStart - 1, blockLength)) << c.Text;
  }
}

TEST(SmartEditContext, SelectorParser) {
  TAssistFixture f;
  TSmartEdit &edit = f.Make();
  // Shared by the three texts below, so after a call that returns 0 these may still hold the span
  // of the text before.
  int spanStart = 0, spanLength = 0;
  QString text;
  f.SetText("a{}\nh1, h2|\n{}");
  EXPECT_EQ(edit.ParseSelectorContext(spanStart, spanLength, text), 12);
  // The comma stays; the span runs to the later of the line feed and "{".
  EXPECT_EQ(f.Editor->Text().mid(spanStart - 1, spanLength), ", h2\n");
  // The two blanks that indent the line stay outside the span: it starts at 7, after the four
  // characters of "a{}" and its line feed and the two blanks.
  f.SetText("a{}\n  ul li|\n{}");
  EXPECT_EQ(edit.ParseSelectorContext(spanStart, spanLength, text), 12);
  EXPECT_EQ(f.Editor->Text().mid(spanStart - 1, spanLength), "ul li\n");
  // Nothing stands before the caret here, so there is no selector to report and the mode alone is
  // checked.
  f.SetText("|ul");
  EXPECT_EQ(edit.ParseSelectorContext(spanStart, spanLength, text), 0);
}

}  // namespace
