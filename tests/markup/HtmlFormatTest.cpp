#include "MarkupTestSupport.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"

#include "editor/view/NotePadView.h"

using namespace KlMarkupTest;

namespace {

class HtmlFormat : public MarkupTest {};

struct TFormatCase {
  const char *Name;
  const char *Html;
  const char *Expected;
};

void RunFormatCases(std::initializer_list<TFormatCase> cases) {
  for (const TFormatCase &c : cases)
    EXPECT_EQ(THtmlMethod::FormatHtml(QString::fromUtf8(c.Html)), QString::fromUtf8(c.Expected))
        << c.Name;
}

}  // namespace

TEST_F(HtmlFormat, FixturePageAndOneStepUndo) {
  const QString page = LoadFixture("format-page.html");
  const QString expected = LoadFixture("format-page.expected.html");
  EXPECT_EQ(THtmlMethod::FormatHtml(page), expected);

  // The editor takes the result in place of its whole text as one edit.
  TNotePad pad;
  pad.LoadFromString(page);
  TNotePadMarkupEditor editor(pad);
  editor.SetSelectionStart(0);
  editor.SetSelectionLength(editor.TextLength());
  editor.SetSelectedText(THtmlMethod::FormatHtml(editor.Text()));
  EXPECT_EQ(pad.Text(), expected);
  pad.Undo();
  EXPECT_EQ(pad.Text(), page);
}

TEST_F(HtmlFormat, LayoutRules) {
  RunFormatCases({
      {"nested list", "<ul><li>a</li></ul>", "<ul>\n  <li>\n    a\n  </li>\n</ul>\n"},
      {"empty element on one line", "<p></p><p> </p>", "<p></p>\n<p></p>\n"},
      {"start tag in capitals stays open", "<P>a</p><br>", "<P>\n  a\n  </p>\n  <br>\n"},
      {"doctype does not indent", "<!DOCTYPE html><p>a</p>", "<!DOCTYPE html>\n<p>\n  a\n</p>\n"},
      {"xml declaration does not indent", "<?xml version=\"1.0\"?><a>b</a>",
       "<?xml version=\"1.0\"?>\n<a>\n  b\n</a>\n"},
      {"void with slash", "<div><br/><img src=x></div>", "<div>\n  <br/>\n  <img src=x>\n</div>\n"},
      {"mismatched end tag", "<div></span>x</div>", "<div>\n  </span>\n  x\n</div>\n"},
      {"comment", "<div><!-- c --></div>", "<div>\n  <!-- c -->\n</div>\n"},
      {"multi-line text", "<p>\n  a  \n\tb\n</p>", "<p>\n  a\n  b\n</p>\n"},
      {"script body unchanged", "<div><script>\n if (a<b) x();\n</script></div>",
       "<div>\n  <script>\n\n if (a<b) x();\n\n  </script>\n</div>\n"},
      {"bracket in text", "<div>a > b</div>", "<div>\n  a > b\n</div>\n"},
      {"text before a last stray \">\" is kept", "<div></div>x >", "<div></div>\nx\n>\n"},
      {"empty text", "", ""},
  });
}

// Re-indenting pre or textarea contents would change what the page shows.
TEST_F(HtmlFormat, PreAndTextareaAreCopiedUnchanged) {
  RunFormatCases({
      {"pre", "<div><pre>  a\n <i>b</i>  </pre></div>",
       "<div>\n  <pre>  a\n <i>b</i>  </pre>\n</div>\n"},
      {"PRE in capitals with attributes", "<div><PRE class=x>\n x\n</PRE><p>y</p></div>",
       "<div>\n  <PRE class=x>\n x\n</PRE>\n  <p>\n    y\n  </p>\n</div>\n"},
      {"textarea", "<form><textarea>  a\n\n b</textarea></form>",
       "<form>\n  <textarea>  a\n\n b</textarea>\n</form>\n"},
      {"unclosed pre keeps the rest", "<pre> a\n<p> b", "<pre> a\n<p> b\n"},
  });
}

// Pages of every shape come out as the stored, known-good layouts.
TEST_F(HtmlFormat, FixturePagesMatchTheirStoredLayouts) {
  const struct {
    const char *Page;
    int IndentType;
    const char *Expected;
  } cases[] = {
      {"tag-records-page.html", 1, "tag-records-page.formatted.html"},
      {"tag-records-page.html", 0, "tag-records-page.formatted-tab.html"},
      {"sample.html", 1, "sample.formatted.html"},
      {"sample-blocks.html", 1, "sample-blocks.formatted.html"},
      {"comment-script-blocks.html", 1, "comment-script-blocks.formatted.html"},
  };
  for (const auto &c : cases) {
    WriteSetting("FORMAT", "FormatIndentType", c.IndentType);
    EXPECT_EQ(THtmlMethod::FormatHtml(LoadFixture(c.Page)), LoadFixture(c.Expected)) << c.Expected;
  }
}

// Shapes of inline SVG are written self-closed and names are broken with
// wbr: neither may leave an element open that deepens the rest of the page.
TEST_F(HtmlFormat, SelfClosedAndVoidElementsOpenNothing) {
  RunFormatCases({
      {"self-closed shapes", "<svg><path d=\"M0 0\"/><rect/></svg><p>a</p>",
       "<svg>\n  <path d=\"M0 0\"/>\n  <rect/>\n</svg>\n<p>\n  a\n</p>\n"},
      {"self-closed with a blank", "<div><circle r=\"1\" /></div>x",
       "<div>\n  <circle r=\"1\" />\n</div>\nx\n"},
      {"wbr", "<p>a<wbr>b<WBR></p>x", "<p>\n  a\n  <wbr>\n  b\n  <WBR>\n</p>\nx\n"},
      {"source and track", "<video><source src=a><track src=b></video>x",
       "<video>\n  <source src=a>\n  <track src=b>\n</video>\nx\n"},
      {"self-closed pre copies nothing", "<div><pre/><p>a</p></div>",
       "<div>\n  <pre/>\n  <p>\n    a\n  </p>\n</div>\n"},
  });
}

// A documentation page with inline SVG icons, a drawing, wbr in long names
// and media sources; the same page without them lays out exactly as it did
// before self-closed and later void elements were taken as closed.
TEST_F(HtmlFormat, DocumentationPageWithSvgAndWbr) {
  const QString page = LoadFixture("doc-page-svg-wbr.html");
  const QString formatted = THtmlMethod::FormatHtml(page);
  EXPECT_EQ(formatted, LoadFixture("doc-page-svg-wbr.formatted.html"));
  EXPECT_TRUE(formatted.endsWith(u"\n</html>\n"));
  EXPECT_EQ(THtmlMethod::FormatHtml(LoadFixture("doc-page-plain.html")),
            LoadFixture("doc-page-plain.formatted.html"));
  // Every copy of the page starts again at the left margin.
  EXPECT_EQ(THtmlMethod::FormatHtml(page.repeated(8)), formatted.repeated(8));
}

// Start tags whose end tags never come deepen what follows, but no line is
// indented without end: twice the text gives about twice the result.
TEST_F(HtmlFormat, UnclosedElementsKeepTheResultLinear) {
  const QString some = QStringLiteral("<li>x").repeated(2000);
  const qsizetype once = THtmlMethod::FormatHtml(some).size();
  const qsizetype twice = THtmlMethod::FormatHtml(some.repeated(2)).size();
  EXPECT_LE(twice, once * 21 / 10);
  EXPECT_TRUE(THtmlMethod::FormatHtml(QStringLiteral("<div><p>a")).endsWith(u"\n    a\n"));
}

// A list whose pieces are not next to each other in one text (here with the
// text tokens dropped) still folds a pre element into one run.
TEST_F(HtmlFormat, FormatTagListJoinsPiecesFromAnywhere) {
  TTagList list;
  THtmlMethod::ScanTags(QStringLiteral("<div><pre> a <b>x</b> </pre></div>"), list, false);
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const TTagData &token) { return token.Kind == ttText; }),
             list.end());
  list.insert(list.begin() + 3, TTagData(QStringLiteral("\n y "), 0, 0, ttComment, 0));
  EXPECT_EQ(THtmlMethod::FormatTagList(list),
            QStringLiteral("<div>\n  <pre><b>\n y </b></pre>\n</div>\n"));
}

TEST_F(HtmlFormat, IndentSettings) {
  const char *html = "<ul><li>a</li></ul>";
  const struct {
    int Type, Count;
    const char *Expected;
  } cases[] = {
      {0, 2, "<ul>\n\t<li>\n\t\ta\n\t</li>\n</ul>\n"},
      {1, 4, "<ul>\n    <li>\n        a\n    </li>\n</ul>\n"},
      {1, 0, "<ul>\n<li>\na\n</li>\n</ul>\n"},
      {2, 2, "<ul>\n<li>\na\n</li>\n</ul>\n"},
  };
  for (const auto &c : cases) {
    WriteSetting("FORMAT", "FormatIndentType", c.Type);
    WriteSetting("FORMAT", "FormatIndentCharCount", c.Count);
    EXPECT_EQ(THtmlMethod::FormatHtml(html), QString(c.Expected)) << c.Type << "/" << c.Count;
  }
}

TEST_F(HtmlFormat, IndentBlockAndRepeat) {
  EXPECT_EQ(THtmlMethod::IndentBlock(" a\r\n\n  b ", "--", 2), QString("----a\n----\n----b"));
  EXPECT_EQ(THtmlMethod::IndentBlock("a", "--", 0), QString("a"));
  EXPECT_EQ(THtmlMethod::RepeatText("ab", 3), QString("ababab"));
  EXPECT_EQ(THtmlMethod::RepeatText("ab", 0), QString());
  EXPECT_EQ(THtmlMethod::RepeatText("ab", -1), QString());
}

TEST_F(HtmlFormat, TabKey) {
  WriteSetting("CARET", "TabSpaceCount", 4);
  TTextEditor off = EditorAt("ab|c");
  EXPECT_EQ(THtmlMethod::HandleTabKey(off, false), 9);  // soft tabs off by default
  EXPECT_EQ(off.Text(), QString("abc"));

  WriteSetting("CARET", "UseSoftTab", 1);
  const struct {
    const char *Name;
    const char *Marked;  // "|" marks the caret
    const char *Expected;
  } pads[] = {
      {"after two columns", "ab|c", "ab  c"},
      {"at a tab stop", "abcd|", "abcd    "},
      {"after a full-width character", "日a|", "日a "},
      {"a TAB counts the tab width", "\tx|", "\tx   "},
      {"half-width katakana is one column", "ｱ|", "ｱ   "},
      {"on the second line", "abcdef\nab|", "abcdef\nab  "},
  };
  for (const auto &c : pads) {
    TTextEditor editor = EditorAt(QString::fromUtf8(c.Marked));
    EXPECT_EQ(THtmlMethod::HandleTabKey(editor, false), 0) << c.Name;
    EXPECT_EQ(editor.Text(), QString::fromUtf8(c.Expected)) << c.Name;
  }

  // Without a tab width there is no tab stop: the editor types the TAB.
  WriteSetting("CARET", "TabSpaceCount", 0);
  TTextEditor noStops = EditorAt("ab|");
  EXPECT_EQ(THtmlMethod::HandleTabKey(noStops, false), 9);
  EXPECT_EQ(THtmlMethod::GetColumnSpaces(noStops, 2), QString("  "));
  WriteSetting("CARET", "TabSpaceCount", 4);

  TTextEditor withinLine("abcdef");
  withinLine.SetSelectionStart(4);
  withinLine.SetSelectionLength(-3);  // backward
  THtmlMethod::HandleTabKey(withinLine, true);
  EXPECT_EQ(withinLine.Text(), QString("a   ef"));
}

TEST_F(HtmlFormat, TabKeyOnSeveralLines) {
  WriteSetting("CARET", "UseSoftTab", 1);
  WriteSetting("CARET", "TabSpaceCount", 4);
  TTextEditor editor("one\n\ntwo\nrest");
  editor.SetSelectionStart(1);
  editor.SetSelectionLength(8);  // into "two"
  EXPECT_EQ(THtmlMethod::HandleTabKey(editor, false), 0);
  EXPECT_EQ(editor.Text(), QString("    one\n    \n    two\nrest"));
  EXPECT_EQ(editor.SelectedText(), QString("    one\n    \n    two\n"));

  TTextEditor shifted("      a\n\tb\nc\n  d\n");
  shifted.SetSelectionStart(0);
  shifted.SetSelectionLength(static_cast<int>(shifted.Text().size()));
  EXPECT_EQ(THtmlMethod::HandleTabKey(shifted, true), 0);
  EXPECT_EQ(shifted.Text(), QString("  a\nb\nc\nd\n"));
  EXPECT_EQ(shifted.SelectedText(), QString("  a\nb\nc\nd\n"));
}

TEST_F(HtmlFormat, SelectWholeLines) {
  const struct {
    int Start, Length;
    const char *Expected;
  } cases[] = {
      {1, 0, "ab\n"},        {1, 4, "ab\ncd\n"},
      {0, 3, "ab\n"},  // stops at the start of the next line
      {7, -5, "ab\ncd\nef"}, {7, 1, "ef"},
  };
  for (const auto &c : cases) {
    TTextEditor editor("ab\ncd\nef");
    editor.SetSelectionStart(c.Start);
    editor.SetSelectionLength(c.Length);
    THtmlMethod::SelectWholeLines(editor);
    EXPECT_EQ(editor.SelectedText(), QString(c.Expected)) << c.Start << "+" << c.Length;
  }
}

TEST_F(HtmlFormat, TrimLineEndsAndColumnSpaces) {
  EXPECT_EQ(THtmlMethod::TrimLineEnds("a  \nb"), QString("a\r\nb\r\n"));
  EXPECT_EQ(THtmlMethod::TrimLineEnds("a \t\r\n\r\n b \r\n"), QString("a\r\n\r\n b\r\n"));
  EXPECT_EQ(THtmlMethod::TrimLineEnds(""), QString());

  WriteSetting("CARET", "TabSpaceCount", 4);
  TTextEditor editor("x\n\t日本a bc");
  EXPECT_EQ(THtmlMethod::GetColumnSpaces(editor, 6), QString(9, u' '));
  EXPECT_EQ(THtmlMethod::GetColumnSpaces(editor, 2), QString());
}
