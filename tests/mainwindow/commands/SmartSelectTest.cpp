/*
 * Checks which text a double-click selects in HTML and CSS, given the caret, the Ctrl state and
 * the options. The main table places a caret in a bare text editor, calls SmartSelect, and
 * compares the returned flag and the selection with the row. The settings test writes ini values,
 * reads them back as options and passes those to the same function. The last test goes through a
 * real window, where a caret that no markup rule handles ends in a word selection.
 */
#include "mainwindow/commands/SmartSelect.h"

#include "common/TestSupport.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "markup/MarkupEditor.h"
#include "platform/IniSettings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Reads the page as UTF-8 from a path relative to the suite's data folder. The open check is
// EXPECT because ASSERT cannot be used in a function that returns a value. If the open fails the
// text is empty, and the first row that looks for an anchor in the page stops the test.
QString SamplePage() {
  QFile file(QDir::cleanPath(KlTest::SuiteDataDir() + QStringLiteral("/../../markup/data/sample.html")));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QString::fromUtf8(file.readAll());
}

// One double-click: where the caret stands, what is held down, and what must be selected. Offsets
// count UTF-16 code units, so each kana or kanji in these texts counts as one.
struct TCase {
  const char *Name;
  QString Text;    // the page, or a small text of its own
  QString Anchor;  // the caret stands `Offset` code units into the first `Anchor`
  int Offset;
  bool Ctrl;
  TSmartSelectOptions Options;
  QString Selected;  // empty: nothing chosen, the word selection follows
};

// Swaps the two tag gestures: the plain double-click takes the element up to its end tag, and Ctrl
// takes the start tag alone. The rows named "swapped" show both directions.
TSmartSelectOptions WithCloseTag() {
  TSmartSelectOptions options;
  options.SmartTagSelectWithCloseTag = true;
  return options;
}

// Turns off the CSS rules alone. The row using it repeats the "margin" caret that selects the
// property name under the default options, and expects nothing.
TSmartSelectOptions WithoutCss() {
  TSmartSelectOptions options;
  options.SmartCssSelect = false;
  return options;
}

}  // namespace

TEST(SmartSelect, DoubleClickCasesOnTheSamplePage) {
  const QString page = SamplePage();
  // The whole list element as it stands in the sample page. It must match the page character for
  // character, line breaks included, because the element rows compare the selection with it.
  const QString list =
      "<ul class=\"news\">\n"
      "<li><a href=\"news/1.html\" title=\"新商品 のご案内\">新商品のご案内</a></li>\n"
      "<li>営業時間<br>10:00〜18:00</li>\n"
      "</ul>";
  // Puts the tag's "<" out of reach: 11 units of "<p title=x " and 3100 letters precede " end>",
  // so offset 2 gives caret 3113, more than 3000 units after the "<".
  const QString far = "<p title=x " + QString(3100, u'a') + " end>";
  // A caret need not lie inside what it selects: in "p { color: #336699; }" the anchor " #336699"
  // with offset 0 gives caret 10, before the blank, while the expected value starts at 11. Where a
  // value carries a priority flag, a caret in the value leaves the flag out, but a caret on the
  // flag takes both, as in "red !important".
  const TCase cases[] = {
      {"attribute value", page, "\"header\"", 3, false, {}, "header"},
      {"value with a blank", page, "新商品 のご案内\"", 2, false, {}, "新商品 のご案内"},
      {"value without = before its quote", "<a title= \"x y\">", "x y", 1, false, {}, ""},
      {"start tag name", page, "<ul", 2, false, {}, "<ul class=\"news\">"},
      {"start tag name with Ctrl", page, "<ul", 2, true, {}, list},
      {"end tag name with Ctrl", page, "</ul>", 3, true, {}, list},
      {"swapped: plain gives the pair", page, "<ul", 2, false, WithCloseTag(), list},
      {"swapped: Ctrl gives the tag", page, "<ul", 2, true, WithCloseTag(), "<ul class=\"news\">"},
      {"attribute part outside quotes", page, "class=top", 7, false, {}, ""},
      {"tag without attributes, before >", page, "<head>", 5, false, {}, "<head>"},
      {"comment start", page, "<!-- ヘッダー", 2, false, {}, "<!-- ヘッダー -->"},
      {"comment text", page, "<!-- ヘッダー", 6, false, {}, ""},
      {"processing instruction",
       "<?xml version=\"1.0\"?>\n<a>",
       "xml",
       1,
       false,
       {},
       "<?xml version=\"1.0\"?>"},
      {"CSS property name", page, "margin:0;", 2, false, {}, "margin"},
      {"CSS value after a blank", "p { color: #336699; }", "#336699", 2, false, {}, "#336699"},
      {"CSS value, caret on the blank", "p { color: #336699; }", " #336699", 0, false, {}, "#336699"},
      {"CSS value with inner blanks", "p{margin:  0 auto  ;}", "0 auto", 3, false, {}, "0 auto"},
      {"CSS value before !important", "p { color: red !important; }", "red", 1, false, {}, "red"},
      {"CSS value before ! important", "p{color:#f00! IMPORTANT;}", "#f00", 1, false, {}, "#f00"},
      {"CSS caret on !important", "p { color: red !important; }", "important", 2, false, {},
       "red !important"},
      {"CSS value in functional notation", "p { color: rgb( 1, 2, 3 ); }", "2", 0, false, {},
       "rgb( 1, 2, 3 )"},
      // A value the block's "}" or the line's end closes keeps its last
      // character.
      {"CSS value before } without ;", "p { color: #336699 }", "#336699", 2, false, {},
       "#336699"},
      {"CSS value in a one-line sheet", "a{margin:0}b{color:red}", "red", 1, false, {}, "red"},
      {"CSS value at a line's end without ;", "p {\n  color: Red\n}", "Red", 1, false, {},
       "Red"},
      {"CSS !IMPORTANT before }", "p{color:#ABCDEF!IMPORTANT}", "ABC", 1, false, {}, "#ABCDEF"},
      {"CSS value before a comment", "p { color: red /* x */; }", "red", 1, false, {}, "red"},
      {"CSS value between a comment and !important", "p { color: red /* x */ !important; }",
       "red", 1, false, {}, "red"},
      {"CSS caret on the comment", "p { color: red /* x */; }", "x */", 0, false, {},
       "red /* x */"},
      {"CSS comment inside the value", "p { margin: 0 /* x */ auto; }", "auto", 1, false, {},
       "0 /* x */ auto"},
      {"CSS variable", "p { color: var(--x) }", "--x", 1, false, {}, "var(--x)"},
      // Values whose text holds what ends or trails a value elsewhere.
      {"CSS string holding ;", "p { content: \"a;b\"; }", "a;b", 0, false, {}, "\"a;b\""},
      {"CSS url holding ;", "p { background: url(data:image/png;base64,AA) }", "png", 1, false,
       {}, "url(data:image/png;base64,AA)"},
      {"CSS url without ;", "p { background: url(x.png) }", "x.png", 1, false, {}, "url(x.png)"},
      {"CSS font shorthand", "p { font: 12px/1.5 \"A B\", serif; }", "serif", 1, false, {},
       "12px/1.5 \"A B\", serif"},
      {"CSS Japanese font name", "p { font-family: \"メイリオ\", sans-serif }", "メイリオ", 1,
       false, {}, "\"メイリオ\", sans-serif"},
      {"CSS comment then !important before }", "p { color: red /* c */ !important }", "red", 1,
       false, {}, "red"},
      {"CSS !important inside a comment", "p { color: red /* !important */; }", "red", 1, false,
       {}, "red"},
      {"CSS string ending like a flag", "p { content: \"x\" \"!important\"; }", "x", 0, false, {},
       "\"x\" \"!important\""},
      {"CSS CRLF line ends", "p {\r\n  color: Red\r\n}", "Red", 1, false, {}, "Red"},
      {"CSS CRLF line ends with ;", "p {\r\n  color: Red;\r\n}", "Red", 1, false, {}, "Red"},
      {"CSS tabs", "p {\n\tcolor:\tRed\t\n}", "Red", 1, false, {}, "Red"},
      {"CSS value at the text's end", "p{color:red}", "red", 2, false, {}, "red"},
      {"CSS second value on a line", "p{color:red;background:blue}", "blue", 3, false, {},
       "blue"},
      {"CSS selector with a colon in a block", "@media print {\n  a:hover { color: red }\n}",
       "hover", 1, false, {}, ""},
      {"CSS value in a nested rule", "@media print {\n  a:hover { color: red }\n}", "red", 1,
       false, {}, "red"},
      {"text after a style", "<style>p{color:red}</style>\n<p>note: red text</p>", "text", 1,
       false, {}, ""},
      {"Japanese text after a style", "<style>p{color:red}</style><p>日本語の文章</p>", "文章",
       1, false, {}, ""},
      {"CSS off", page, "margin:0;", 2, false, WithoutCss(), ""},
      {"text between tags with Ctrl", page, "営業時間", 1, true, {}, "営業時間"},
      {"text between tags, plain", page, "営業時間", 1, false, {}, ""},
      {"< farther than 3000 before", far, " end>", 2, false, {}, ""},
      {"start tag without partner", "<div>text\n<p>x</p>", "div", 1, true, {}, ""},
  };
  for (const TCase &c : cases) {
    // The first match counts, so an anchor must be long enough not to occur earlier in the text.
    // The quotes in "\"header\"", for example, keep a bare "header" elsewhere in the page from
    // matching.
    const qsizetype at = c.Text.indexOf(c.Anchor);
    // A missing anchor gives -1, and adding the offset would quietly test some other caret. The
    // assertion ends the whole test there, so later rows do not run.
    ASSERT_GE(at, 0) << c.Name;
    // Each row gets its own editor, so no selection is carried over from the row before.
    TTextEditor editor(c.Text);
    editor.SetSelectionStart(static_cast<int>(at) + c.Offset);
    const bool chosen = SmartSelect(editor, c.Ctrl, c.Options);
    // An empty expected text stands for a false result, so a row cannot ask for a successful but
    // empty selection.
    EXPECT_EQ(chosen, !c.Selected.isEmpty()) << c.Name;
    if (chosen) {
      EXPECT_EQ(editor.SelectedText(), c.Selected) << c.Name;
    }
  }
}

TEST(SmartSelect, OptionsReadFromSettings) {
  KlTest::TempDataFolder data;
  // Read before the test writes any value, so these are the defaults: tag selection on, the end
  // tag left out, CSS selection on.
  TSmartSelectOptions options = TSmartSelectOptions::Read();
  EXPECT_TRUE(options.SmartTagSelect);
  EXPECT_FALSE(options.SmartTagSelectWithCloseTag);
  EXPECT_TRUE(options.SmartCssSelect);
  Settings().WriteIniInteger("Kestline.ini", "SMARTEDIT", "SmartTagSelect", 0);
  // Writes 2 rather than 1 to show that the switch is not on for 1 alone.
  Settings().WriteIniInteger("Kestline.ini", "SMARTEDIT", "SmartTagSelectWithCloseTag", 2);
  // The options are a plain value, so the copy read earlier does not follow the writes and has to
  // be read again.
  options = TSmartSelectOptions::Read();
  EXPECT_FALSE(options.SmartTagSelect);
  EXPECT_TRUE(options.SmartTagSelectWithCloseTag);
  // With tag selection off, a caret in a tag name selects nothing.
  TTextEditor editor("<p>x</p>");
  // Caret 1 is between "<" and "p". The end tag option is still on from the settings above, so
  // this also shows that it does not bring tag selection back by itself.
  editor.SetSelectionStart(1);
  EXPECT_FALSE(SmartSelect(editor, false, options));
}

// In the editor control: where no markup rule applies, the double-click
// selects the word.
TEST(SmartSelect, TheMainEditorFallsBackToTheWord) {
  KlTest::TempDataFolder data;
  TKestline window;
  TNotePad *editor = window.MainEditor();
  ASSERT_NE(editor, nullptr);
  // The carets below are offsets into this text, with the line break counted as one unit: "top"
  // starts at 12, the second line at 17 and the title's value at 27. Changing the text means
  // recounting them.
  editor->SetText(QStringLiteral("<body class=top>\n<p title=\"案内 です\">x</p>"));
  // Caret 13 is after the "t" of an unquoted value, which no attribute rule takes, so the word is
  // selected.
  editor->SetSelectionStart(13);
  window.SmartSelectAtCaret(editor, Qt::NoModifier);
  EXPECT_EQ(editor->SelectedText(), "top");
  // Caret 28 is between the first two characters of the quoted value. The blank at 29 belongs to
  // the expected selection, which tells the attribute rule from a word selection.
  editor->SetSelectionStart(28);
  window.SmartSelectAtCaret(editor, Qt::NoModifier);
  EXPECT_EQ(editor->SelectedText(), "案内 です");
  // Caret 19 is directly after the "p" of the tag name, which still counts as the name. With Ctrl
  // the selection runs from the "<" at 17 through the end tag.
  editor->SetSelectionStart(19);
  window.SmartSelectAtCaret(editor, Qt::ControlModifier);
  EXPECT_EQ(editor->SelectedText(), "<p title=\"案内 です\">x</p>");
}
