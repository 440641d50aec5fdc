/*
 * Checks the commands that act on an editor's caret and selection, mostly through strings in which
 * | marks the caret and [ ] encloses the selection. EditorAt turns such a string into an editor,
 * the command changes it, and Marked writes the result in the same notation, so one comparison
 * covers text, caret and selection. Functions that work on plain strings are called directly, and
 * longer Japanese text comes from a shared sample page.
 */
#include "mainwindow/commands/SelectionCommands.h"

#include "mainwindow/CommandsTestSupport.h"

#include <functional>

using namespace SelectionCommands;
using namespace KlCommandsTest;

namespace {

using TCommand = std::function<void(TTextEditor &)>;

struct TCase {
  const char *Before;
  const char *After;
};

// Each case gets a fresh editor, so no caret or text carries over to the next. EXPECT_EQ lets the
// remaining cases run after a mismatch, and the printed Before string tells which one failed.
void ExpectCases(const TCommand &command, std::initializer_list<TCase> cases) {
  for (const TCase &c : cases) {
    TTextEditor editor = EditorAt(QString::fromUtf8(c.Before));
    command(editor);
    EXPECT_EQ(Marked(editor), QString::fromUtf8(c.After)) << c.Before;
  }
}

// The fixture with the caret placed at the first occurrence of `at`, shifted
// by `offset` characters.
TTextEditor FixtureAt(const QString &at, int offset = 0) {
  TTextEditor editor(JapaneseFixture());
  const qsizetype found = editor.Text().indexOf(at);
  // The function returns a value, so the fatal ASSERT macros, which need a void function, can't be
  // used here.
  EXPECT_GE(found, 0) << at.toStdString();
  editor.SetSelectionStart(static_cast<int>(found) + offset);
  return editor;
}

TEST(SelectionCommands, WholeTag) {
  EXPECT_TRUE(IsWholeTag("<b>"));
  EXPECT_TRUE(IsWholeTag("<b>x</b>"));
  EXPECT_FALSE(IsWholeTag("<b>x"));
  EXPECT_FALSE(IsWholeTag(" <b>"));
  EXPECT_FALSE(IsWholeTag(""));
}

// The calls depend on each other: each starts from the selection the previous one left, so the
// text c is passed over on the way from <b> to </b>.
TEST(SelectionCommands, SelectTagWalksFromTagToTag) {
  TTextEditor editor = EditorAt("<p>a<b|>c</b></p>");
  SelectTag(editor);
  EXPECT_EQ(editor.SelectedText(), "<b>");
  SelectTag(editor);
  EXPECT_EQ(editor.SelectedText(), "</b>");
  SelectTag(editor);
  EXPECT_EQ(editor.SelectedText(), "</p>");
}

TEST(SelectionCommands, ParentSelection) {
  // From b|c the already closed <p>a</p> is skipped and the div is the parent. A <br> or a tag
  // inside a comment doesn't count as an open element, and without any tag the caret stays put.
  ExpectCases(SelectParentTag,
              {
                  {"<div><p>te|xt</p></div>", "<div>[<p>text</p>]</div>"},
                  {"<div><p>a</p>b|c</div>", "[<div><p>a</p>bc</div>]"},
                  {"<div>a<br>b<!-- <i> -->|c</div>", "[<div>a<br>b<!-- <i> -->c</div>]"},
                  {"plain |text", "plain |text"},
              });
}

TEST(SelectionCommands, ParentSelectionOnTheJapaneseFixture) {
  TTextEditor editor = FixtureAt(QStringLiteral("営業時間"), 2);
  SelectParentTag(editor);
  EXPECT_EQ(editor.SelectedText(), "<li>営業時間<br>10:00〜18:00</li>");

  // The title attribute has a space inside the phrase, so the search passes it by and lands in the
  // link's text.
  TTextEditor link = FixtureAt(QStringLiteral("新商品のご案内"), 3);
  SelectParentTag(link);
  EXPECT_EQ(link.SelectedText(), "<a href=\"news/1.html\" title=\"新商品 のご案内\">新商品のご案内</a>");
}

TEST(SelectionCommands, TagRemoval) {
  // Both tags of the pair go and the caret ends where the end tag stood, as in xtext|y. A <br> has
  // no partner and goes alone.
  ExpectCases(DeleteTag, {
                             // On the element's text there is no tag at the caret.
                             {"x<b>te|xt</b>y", "x<b>te|xt</b>y"},
                             {"x<b|>text</b>y", "xtext|y"},
                             {"a<br|>b", "a|b"},
                             {"plain |text", "plain |text"},
                         });
  // Unlike DeleteTag, this works from the element's text. The caret again ends at the removed end
  // tag, so in the second case it moves from before c to after it.
  ExpectCases(DeleteParentTag, {
                                   {"<div><p>te|xt</p></div>", "<div>text|</div>"},
                                   {"<div>a<p>b</p>|c</div>", "a<p>b</p>c|"},
                                   {"no |tags", "no |tags"},
                               });
}

TEST(SelectionCommands, TagRemovalOnTheJapaneseFixture) {
  TTextEditor editor = FixtureAt(QStringLiteral("住所"), 1);
  DeleteParentTag(editor);
  const QString text = editor.Text();
  // Only the paragraph's two tags may go; the line breaks around it and the image inside it must
  // survive.
  EXPECT_TRUE(text.contains("\n住所：東京都<img src=map.png alt=\"地図\">\n</body>")) << text.toStdString();
  EXPECT_FALSE(text.contains("<p style"));
}

TEST(SelectionCommands, TextBetweenElements) {
  // Spaces and newlines at the ends are left out of the selection, but a tab or a carriage return
  // is kept. When only spaces lie between the tags, nothing is selected and the caret goes behind
  // them.
  ExpectCases(SelectTextBetweenElements,
              {
                  {"<p>  wo|rd \n</p>", "<p>  [word] \n</p>"},
                  {"<p>\tword|\r</p>", "<p>[\tword\r]</p>"},
                  {"<p> | </p>", "<p>  |</p>"},
                  {"<p>|</p>", "<p>|</p>"},
                  {"no| tags", "no| tags"},
              });
}

TEST(SelectionCommands, MatchingTag) {
  // The caret lands just before the partner tag, in either direction, and nested tags of the same
  // name are paired by depth. Tags without a partner, comments and PHP blocks leave it where it
  // was.
  ExpectCases(MoveToMatchingTag,
              {
                  {"<div><d|iv>a</div></div>", "<div><div>a|</div></div>"},
                  {"<div><div>a</div></d|iv>", "|<div><div>a</div></div>"},
                  {"<p><b|r>x</p>", "<p><b|r>x</p>"},
                  {"<!-- a| -->", "<!-- a| -->"},
                  {"<?php ec|ho ?>", "<?php ec|ho ?>"},
                  {"<p>unclo|sed", "<p>unclo|sed"},
              });
}

TEST(SelectionCommands, BrAtEachLineEnd) {
  // The last line gets a newline after its tag even though the input had none.
  EXPECT_EQ(AddBrEachEndLine("one\ntwo", "<br>"), "one<br>\ntwo<br>\n");
  // An empty line gets a tag too, and the tag is inserted exactly as passed, capitals included.
  EXPECT_EQ(AddBrEachEndLine("a\n\nb", "<BR>"), "a<BR>\n<BR>\nb<BR>\n");
  EXPECT_EQ(AddBrEachEndLine("一行", "<br />"), "一行<br />\n");
}

TEST(SelectionCommands, CharacterCounts) {
  struct TCount {
    const char *Text;
    int Units;
    // Length in code page 932, where each of the three characters of 日本語 takes two bytes, giving 6
    // against 3 UTF-16 units.
    int Bytes;
  } cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"日本語", 3, 6},
      {"ｱｲｳ", 3, 3},        // half-width katakana is one byte in code page 932
      {"a\r\nb", 4, 4},
      {"😀", 2, 1},         // one unmappable character: two code units, one substitute byte
  };
  for (const TCount &c : cases) {
    const QString expected = QStringLiteral("▼選択範囲の文字数\r\n\rUNICODE: ") +
                             QString::number(c.Units) + QStringLiteral(" 文字\r\nANSI: ") +
                             QString::number(c.Bytes) + QStringLiteral(" 文字(byte)");
    EXPECT_EQ(WordCountMessage(QString::fromUtf8(c.Text)), expected) << c.Text;
  }
}

TEST(SelectionCommands, SelectMenuEnabling) {
  struct TMenuCase {
    const char *Text;
    bool SelectionTools;
    bool CloseNearTag;
    // True with the caret inside a tag or with a whole tag selected; CloseNearTag is false only in
    // the first of these situations.
    bool TagItems;
  } cases[] = {
      {"<p>te|xt</p>", false, true, false},
      {"<p cl|ass=a>text</p>", false, false, true},
      {"x[<b>]y", true, true, true},
      {"[text]", true, true, false},
  };
  for (const TMenuCase &c : cases) {
    TTextEditor editor = EditorAt(QString::fromUtf8(c.Text));
    const TSelectMenuState state = SelectMenuState(editor);
    EXPECT_EQ(state.SelectionTools, c.SelectionTools) << c.Text;
    EXPECT_EQ(state.CloseNearTag, c.CloseNearTag) << c.Text;
    EXPECT_EQ(state.TagItems, c.TagItems) << c.Text;
  }
}

}  // namespace

// The converted text stays selected with its own length; a width change may
// make it longer or shorter than the selection was.
TEST_F(CommandsTest, ConversionsOfTheSelection) {
  // The second and third fields are the pair being exchanged: Special turns < into &lt; and Normal
  // turns it back.
  QStringList words{"lt,&lt;,<", "amp,&amp;,&"};
  Settings().WriteIniList("Kestline.ini", "SPECIALWORDLIST", words, 2);
  struct TConversionCase {
    TConversion Conversion;
    const char *Before;
    const char *After;
  };
  // Half-width ガ is two characters, a kana and its voicing mark, so ＡＢＣガ grows from 4 to 5
  // characters and ABｶﾞ shrinks from 4 to 3. With no selection the text stays unchanged.
  const TConversionCase cases[] = {
      {TConversion::Upper, "x[abcé]y", "x[ABCÉ]y"},
      {TConversion::Upper, "ab|c", "ab|c"},
      {TConversion::Lower, "[ABC]d", "[abc]d"},
      {TConversion::Special, "p[a<b]", "p[a&lt;b]"},
      {TConversion::Special, "[abc]", "[abc]"},
      {TConversion::Normal, "[&lt;&amp;]", "[<&]"},
      {TConversion::HalfWidth, "a[ＡＢＣガ]b", "a[ABCｶﾞ]b"},
      {TConversion::FullWidth, "[ABｶﾞ]", "[ＡＢガ]"},
      {TConversion::Katakana, "[ひらがな]です", "[ヒラガナ]です"},
      {TConversion::Hiragana, "[カタカナ]", "[かたかな]"},
      {TConversion::HalfWidth, "|ＡＢ", "|ＡＢ"},
  };
  for (const TConversionCase &c : cases) {
    TTextEditor editor = EditorAt(QString::fromUtf8(c.Before));
    ConvertSelection(editor, c.Conversion);
    EXPECT_EQ(Marked(editor), QString::fromUtf8(c.After)) << c.Before;
  }
}

// Width and kana conversions are two edits (a deletion, then an insertion);
// case and special characters one replacement.
TEST_F(CommandsTest, ConversionEditsAsTheEditorSeesThem) {
  // Logs each replacement text before passing it on, so the edits really take place and their
  // number and order can be compared.
  struct TRecordingEditor : TTextEditor {
    using TTextEditor::TTextEditor;
    QStringList Edits;
    void SetSelectedText(const QString &text) override {
      Edits << text;
      TTextEditor::SetSelectedText(text);
    }
  };
  TRecordingEditor half(QStringLiteral("ＡＢ"));
  half.SetSelectionStart(0);
  half.SetSelectionLength(2);
  ConvertSelection(half, TConversion::HalfWidth);
  // The empty string is the deletion, which must come first. The outer parentheses keep the macro
  // from splitting its argument at the comma inside the braces.
  EXPECT_EQ(half.Edits, (QStringList{QString(), QStringLiteral("AB")}));
  TRecordingEditor upper(QStringLiteral("ab"));
  upper.SetSelectionStart(0);
  upper.SetSelectionLength(2);
  ConvertSelection(upper, TConversion::Upper);
  EXPECT_EQ(upper.Edits, QStringList{QStringLiteral("AB")});
}
