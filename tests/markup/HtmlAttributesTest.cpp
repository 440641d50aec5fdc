/*
 * Checks how attributes, inline styles, CSS rules and declaration lists are read and rewritten,
 * mostly by putting a short text in an editor, making one edit and comparing the whole text. Edits
 * take a range as a start counted from 1 and a length, which a test writes by hand, gets from
 * RangeOf or finds around the caret. The fixture hooks the recording callback of its Html object,
 * so tests can also check which edits are reported. The layout of rules depends on STYLESHEET
 * settings, which must be written before the call under test.
 */
#include "MarkupTestSupport.h"
#include "markup/HtmlMethod.h"

#include <gtest/gtest.h>

#include <tuple>

using KlMarkupTest::EditorAt;
using KlMarkupTest::LoadFixture;
using KlMarkupTest::WriteSetting;

namespace {

class HtmlAttributesTest : public KlMarkupTest::MarkupTest {
 protected:
  HtmlAttributesTest() {
    // The callback captures this and appends in call order, so front() is the oldest report and
    // back() the latest.
    Html.RecordInsertion = [this](const QString &start, const QString &end, int kind) {
      Recorded.emplace_back(start, end, kind);
    };
  }

  // Sets the attribute on the tag that encloses the caret.
  void SetAttributeAtCaret(TTextEditor &editor, const QString &name, const QString &value) {
    int start = 0;
    int length = 0;
    // A failed ASSERT leaves only this helper: the calling test goes on with the text unedited.
    ASSERT_TRUE(THtmlMethod::FindEnclosingPair(editor, start, length, "<", ">"));
    Html.SetTagAttribute(editor, name, value, start, length);
  }

  THtmlMethod Html;
  std::vector<std::tuple<QString, QString, int>> Recorded;
};

// The range of the first occurrence of `part` in the editor text, as the
// edits take it ("<" or "{" counted from 1, whole length).
std::pair<int, int> RangeOf(const TMarkupEditor &editor, const QString &part) {
  const qsizetype at = editor.Text().indexOf(part);
  EXPECT_GE(at, 0) << part.toStdString();
  // A part at offset 4 gives start 5. If the part is missing, the expectation above fails without
  // stopping the test, and the start returned is 0.
  return {static_cast<int>(at) + 1, static_cast<int>(part.size())};
}

}  // namespace

TEST_F(HtmlAttributesTest, SetTagAttribute) {
  struct TCase {
    const char *Tag;
    const char *Name;
    const char *Value;
    const char *Expected;
  };
  // The name is passed with its "=" and written in lower case. An existing attribute is replaced
  // where it stands, whatever its case or quotes; a new one goes before ">" or "/", keeping a
  // blank in front of the slash. A name without "=" becomes a bare word and is not added twice.
  const TCase cases[] = {
      {"<img src=\"a.png\">", "WIDTH=", "120", "<img src=\"a.png\" width=\"120\">"},
      {"<img src=\"a.png\" width=\"100\">", "WIDTH=", "120", "<img src=\"a.png\" width=\"120\">"},
      {"<img width=100 src=\"a.png\">", "WIDTH=", "120", "<img width=\"120\" src=\"a.png\">"},
      {"<img src=a.png WIDTH='7'>", "width=", "8", "<img src=a.png width=\"8\">"},
      {"<br />", "CLASS=", "x", "<br class=\"x\" />"},
      {"<br/>", "CLASS=", "x", "<br class=\"x\"/>"},
      {"<input >", "CHECKED", "", "<input checked>"},
      {"<input checked>", "CHECKED", "", "<input checked>"},
      // Only a blank separates an attribute; after a line break it is added again.
      {"<img\nwidth=\"1\">", "WIDTH=", "2", "<img\nwidth=\"1\" width=\"2\">"},
      {"<p title=\"古い 値\">", "TITLE=", "新しい値", "<p title=\"新しい値\">"},
  };
  for (const TCase &c : cases) {
    TTextEditor editor(QString::fromUtf8(c.Tag));
    Html.SetTagAttribute(editor, QString::fromUtf8(c.Name), QString::fromUtf8(c.Value), 1,
                         static_cast<int>(editor.Text().size()));
    EXPECT_EQ(editor.Text(), QString::fromUtf8(c.Expected)) << c.Tag;
  }
  // The report carries the name as it was passed, "WIDTH=" in capitals, although the tag gets
  // "width=".
  EXPECT_EQ(Recorded.front(), std::make_tuple(QString("WIDTH="), QString("120"), 1));
}

TEST_F(HtmlAttributesTest, SetTagAttributeLeavesTheCaretReadyForTyping) {
  TTextEditor editor("<img src=\"a.png\">");
  Html.SetTagAttribute(editor, "WIDTH=", "120", 1, 17);
  // The caret belongs between the closing quote of the new value and ">", here at offset 28 of 29
  // characters, so that another attribute can be typed at once.
  EXPECT_EQ(editor.SelectionStart(), editor.Text().indexOf("\">") + 1);
  EXPECT_EQ(editor.SelectionLength(), 0);

  TTextEditor empty("<a>");
  Html.SetTagAttribute(empty, "HREF=", "", 1, 3);
  EXPECT_EQ(empty.Text(), "<a href=\"\">");
  // An empty value is still to be filled in: <a href= takes 8 characters and the opening quote is
  // the ninth, so the caret is at offset 9.
  EXPECT_EQ(empty.SelectionStart(), 9);  // between the quotes
}

TEST_F(HtmlAttributesTest, SetTagAttributeOnTheFixture) {
  const QString html = LoadFixture("sample.html");
  TTextEditor editor(html);
  editor.SetSelectionStart(static_cast<int>(html.indexOf("href=index.html")));
  SetAttributeAtCaret(editor, "HREF=", "top.html");
  EXPECT_TRUE(editor.Text().contains("<a href=\"top.html\" title='トップへ戻る'>さくら商店</a>"));

  editor.SetSelectionStart(static_cast<int>(editor.Text().indexOf("alt=\"地図\"")));
  SetAttributeAtCaret(editor, "ALT=", "東京の地図");
  // The caret is not set again, so this call finds the img tag only because the edit before it
  // left the caret inside that tag.
  SetAttributeAtCaret(editor, "WIDTH=", "300");
  EXPECT_TRUE(editor.Text().contains("<img src=map.png alt=\"東京の地図\" width=\"300\">"));
  // Nothing outside the edited tags changed.
  EXPECT_EQ(editor.Text().size(), html.size() + 3 + 12);
}

TEST_F(HtmlAttributesTest, ReadAttributes) {
  const QString html = LoadFixture("sample.html");
  TTextEditor editor(html);
  const auto [aStart, aLength] = RangeOf(editor, "<a href=index.html title='トップへ戻る'>");
  EXPECT_EQ(Html.GetTagAttribute(editor, "HREF=", aStart, aLength), "index.html");
  // Only double quotes are taken off a value; single quotes come back as part of it.
  EXPECT_EQ(Html.GetTagAttribute(editor, "title=", aStart, aLength), "'トップへ戻る'");
  // A missing attribute reads as an empty string, and so does the bare checked below, so the
  // result cannot tell the two apart.
  EXPECT_EQ(Html.GetTagAttribute(editor, "ID=", aStart, aLength), "");
  const auto [liStart, liLength] =
      RangeOf(editor, "<a href=\"news/1.html\" title=\"新商品 のご案内\">");
  EXPECT_EQ(Html.GetTagAttribute(editor, "TITLE=", liStart, liLength), "新商品 のご案内");
  EXPECT_EQ(Html.GetTagTextAttribute("<body class=top>", "CLASS="), "top");
  EXPECT_EQ(Html.GetTagTextAttribute("<input checked>", "checked"), "");
}

TEST_F(HtmlAttributesTest, SetInlineStyleProperty) {
  // The old declaration is dropped and the new one ends up last. Names are compared with their
  // case, so "Color:blue" stays beside the added "color:red".
  const std::pair<const char *, const char *> cases[] = {
      {"<p style=\"margin:0\">", "<p style=\"margin:0;color:red;\">"},
      {"<p STYLE=\"Color:blue; margin:0\">", "<p STYLE=\"Color:blue;margin:0;color:red;\">"},
      {"<p style=\"color:blue\">", "<p style=\"color:red;\">"},
      {"<p>", "<p style=\"color:red;\">"},
      {"<img src=x />", "<img src=x style=\"color:red;\" />"},
  };
  for (const auto &[tag, expected] : cases) {
    TTextEditor editor(tag);
    Html.SetInlineStyleProperty(editor, "color", "red", 1, static_cast<int>(editor.Text().size()));
    EXPECT_EQ(editor.Text(), expected) << tag;
  }
  // The merge records; adding a new style attribute does not.
  EXPECT_EQ(Recorded.size(), 3u);
}

TEST_F(HtmlAttributesTest, SetRulePropertyLaysTheRuleOut) {
  struct TCase {
    std::vector<std::pair<const char *, int>> Settings;
    const char *Rule;
    const char *Property;
    const char *Value;
    const char *Expected;
  };
  // By default each declaration gets its own line, indented by the indent of the rule's line plus
  // four blanks, and an empty value removes the property. IndentType 4 adds one tab instead, so a
  // line indent of "\t " becomes "\t \t". With UseSmartIndentAttr 0 the line's own indent is left
  // out, and with IndentAttr 0 only that indent remains.
  const TCase cases[] = {
      {{}, "p {color:red}", "margin", "0", "p {\r\n    color:red;\r\n    margin:0;\r\n}"},
      {{}, "p {color:red}", "color", "", "p {\r\n}"},
      {{{"EmptySelector", 1}}, "p {color:red}", "color", "", "p { }"},
      {{{"OneLine", 1}}, "p {color:red}", "color", "blue", "p {color:blue;}"},
      {{{"NotReturnEndKakko", 1}}, "p {a:1}", "b", "2", "p {\r\n    a:1;\r\n    b:2;}"},
      {{{"ModifyStyle", 0}}, "p {a:1}", "b", "2", "p {a:1; b:2;}"},
      {{{"ModifyStyle", 0}}, "p {a:1}", "a", "", "p { }"},
      {{{"IndentType", 4}}, "\t p {a:1}", "a", "2", "\t p {\r\n\t \ta:2;\r\n}"},
      {{{"UseSmartIndentAttr", 0}}, "  p {a:1}", "a", "2", "  p {\r\n    a:2;\r\n}"},
      {{{"IndentAttr", 0}}, "  p {a:1}", "a", "2", "  p {\r\n  a:2;\r\n}"},
      {{{"IndentType", 9}}, "p {a:1}", "a", "2", "p {\r\na:2;\r\n}"},
  };
  for (const TCase &c : cases) {
    // Each case gets its own data folder, so a setting written for one case does not carry over to
    // the next.
    KlTest::TempDataFolder folder;
    for (const auto &[key, value] : c.Settings) WriteSetting("STYLESHEET", key, value);
    TTextEditor editor(c.Rule);
    // The range starts at "{", so the selector lies outside the edit and has to come through
    // unchanged.
    const auto [start, length] = RangeOf(editor, QString(c.Rule).mid(QString(c.Rule).indexOf('{')));
    Html.SetRuleProperty(editor, c.Property, c.Value, start, length);
    EXPECT_EQ(editor.Text(), c.Expected) << c.Rule << " " << c.Property;
    EXPECT_FALSE(Html.Updating);
  }
}

TEST_F(HtmlAttributesTest, RulePropertiesOnTheFixture) {
  TTextEditor editor(LoadFixture("sample.html"));
  const auto [start, length] = RangeOf(editor, "{ margin:0; color:#333 }");
  EXPECT_EQ(Html.GetRuleProperty(editor, "COLOR", start, length), "#333");
  Html.SetRuleProperty(editor, "color", "red", start, length);
  EXPECT_TRUE(editor.Text().contains("body {\r\n    margin:0;\r\n    color:red;\r\n}\n.news"));

  // A property name must match as a whole: background-color also ends in "color", so both orders
  // are tried to show that its value red is not returned.
  TTextEditor later("{ background-color:red; color:blue }");
  EXPECT_EQ(Html.GetRuleProperty(later, "color", 1, 36), "blue");
  TTextEditor earlier("{ color:blue; background-color:red }");
  EXPECT_EQ(Html.GetRuleProperty(earlier, "color", 1, 36), "blue");
  // With duplicates the last declaration counts, as in CSS, and a property without a value reads
  // as empty.
  TTextEditor twice("{color:red;color:blue;margin:}");
  EXPECT_EQ(Html.GetRuleProperty(twice, "color", 1, 30), "blue");
  EXPECT_EQ(Html.GetRuleProperty(twice, "margin", 1, 30), "");
}

TEST_F(HtmlAttributesTest, MergeDeclaration) {
  struct TCase {
    const char *List;
    const char *Property;
    const char *Value;
    int Mode;
    const char *Expected;
  };
  // Mode 0 replaces the value where the property stands, or appends the property if it is absent.
  // Mode 1 keeps a value that is already there. Mode 2 adds the value to a comma list unless the
  // list has it, so "a" becomes "a,b" but "a,b" stays.
  const TCase cases[] = {
      {"margin:0", "color", "red", 0, "margin:0;color:red;"},
      {" color : blue ; margin:0;", "color", "red", 0, "color:red;margin:0;"},
      // The start of an item is compared with the case it has.
      {"Color:red", "color", "blue", 0, "Color:red;color:blue;"},
      {"font-family:a", "font-family", "b", 2, "font-family:a,b;"},
      {"font-family:a,b", "font-family", "b", 2, "font-family:a,b;"},
      {"color:blue", "color", "red", 1, "color:blue;"},
      {"", "color", "", 0, "color:;"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(Html.MergeDeclaration(c.List, c.Property, c.Value, c.Mode), c.Expected) << c.List;
  // Declarations are reported with kind 2, attributes with kind 1. An empty value is reported and
  // written too, whereas SetRuleProperty takes it as a removal.
  EXPECT_EQ(Recorded.back(), std::make_tuple(QString("color"), QString(""), 2));
}

TEST_F(HtmlAttributesTest, DeclarationTexts) {
  // Empty items are dropped and blanks before the colon go, but the blank after it stays.
  EXPECT_EQ(THtmlMethod::NormalizeDeclarations(" a:1 ;; b : 2 "), "a:1; b: 2;");
  EXPECT_EQ(Html.FormatDeclarationBlock("color:red;margin:0"),
            "\r\n    color:red;\r\n    margin:0;\r\n");
  WriteSetting("STYLESHEET", "NotReturnEndKakko", 1);
  WriteSetting("STYLESHEET", "IndentType", 1);
  // NotReturnEndKakko has no effect on the block text itself, which still ends with a line break;
  // IndentType 1 indents by two blanks.
  EXPECT_EQ(Html.FormatDeclarationBlock("color:red"), "\r\n  color:red;\r\n");
  // A declaration without a value is left out, so only the first line break remains.
  EXPECT_EQ(Html.FormatDeclarationBlock("color:"), "\r\n");

  // The old entry must be gone after the split: the list is replaced, not extended.
  QStringList list{"stale"};
  THtmlMethod::SplitText("a,b,", ",", list, false);
  EXPECT_EQ(list, QStringList({"a", "b", ""}));
  THtmlMethod::SplitText(" a :: b ", "::", list, true);
  EXPECT_EQ(list, QStringList({"a", "b"}));
  // An empty item between two semicolons is kept, while the blank rest after a last semicolon, as
  // in the next call, gives no item.
  THtmlMethod::SplitDeclarations("a:1;;b:2", list, true);
  EXPECT_EQ(list, QStringList({"a:1", "", "b:2"}));
  // With true, all blanks are taken out of the name, even inner ones, but the one after the colon
  // stays; with false the item is left as it is.
  THtmlMethod::SplitDeclarations(" font size : 12px ; x ;  ", list, true);
  EXPECT_EQ(list, QStringList({"fontsize: 12px", "x"}));
  THtmlMethod::SplitDeclarations(" a : 1 ", list, false);
  EXPECT_EQ(list, QStringList({" a : 1 "}));
  // Blanks at the start of a line are skipped, but letter case counts.
  EXPECT_EQ(THtmlMethod::IndexOfLineStartingWith({"x", "  color:red"}, "color:"), 1);
  EXPECT_EQ(THtmlMethod::IndexOfLineStartingWith({"Color:red"}, "color:"), -1);
}

TEST_F(HtmlAttributesTest, Indents) {
  TTextEditor editor("a\n \t p {x:1}");
  EXPECT_EQ(THtmlMethod::GetLineIndent(editor, 6), " \t ");
  EXPECT_EQ(THtmlMethod::GetLineIndent(editor, 1), "");
  // The line's own indent, blank, tab, blank, is followed by the four default blanks.
  EXPECT_EQ(Html.GetDeclarationIndent(editor, 7, 5), " \t     ");
}

TEST_F(HtmlAttributesTest, ValueEndFinders) {
  struct TCase {
    const char *Text;
    const char *Name;
    bool Found;
    int End;
    int Quoted;
  };
  // End is the zero-based offset just past the value. In HREF="a b" the closing quote is at 9; in
  // HREF=a/> the slash is at 6. An unclosed quote is not found, and a tab does not end an unquoted
  // value.
  const TCase cases[] = {
      {"HREF=\"a b\" X>", "HREF=", true, 9, 1}, {"HREF=\"a\">", "HREF=", true, 7, 1},
      {"HREF=\"a\"/>", "HREF=", true, 7, 1},    {"HREF=a>", "HREF=", true, 6, 0},
      {"HREF=a/>", "HREF=", true, 6, 0},        {"HREF=a b>", "HREF=", true, 6, 0},
      {"HREF=\"a", "HREF=", false, 0, 0},       {"HREF=a\tb", "HREF=", false, 0, 0},
  };
  for (const TCase &c : cases) {
    int end = -1;
    int quoted = -1;
    EXPECT_EQ(THtmlMethod::FindAttributeValueEnd(c.Text, c.Name, end, quoted), c.Found) << c.Text;
    if (c.Found) {
      EXPECT_EQ(end, c.End) << c.Text;
      EXPECT_EQ(quoted, c.Quoted) << c.Text;
    }
  }
  int end = 0;
  EXPECT_TRUE(THtmlMethod::FindPropertyValueEnd("x}color:red;", "color", end));
  // The end expected is 2, just past the "}" in front of the name, not the ";" at offset 11.
  EXPECT_EQ(end, 2);
  // The name needs a colon after it, and the value needs something that closes it.
  EXPECT_FALSE(THtmlMethod::FindPropertyValueEnd("color red;", "color", end));
  EXPECT_FALSE(THtmlMethod::FindPropertyValueEnd("color:red", "color", end));
  // After a quoted value the end is the offset of ">", 11 here; after the unquoted one below it is
  // 10, one past the ">" at 9.
  EXPECT_TRUE(THtmlMethod::FindTagEndAfterWord("img src=\"a\">", "img", end));
  EXPECT_EQ(end, 11);
  EXPECT_TRUE(THtmlMethod::FindTagEndAfterWord("img src=a>", "img", end));
  EXPECT_EQ(end, 10);
  // A "<" before the next ">" means that the tag was never closed, so nothing is found.
  EXPECT_FALSE(THtmlMethod::FindTagEndAfterWord("img a <b>", "img", end));
  EXPECT_FALSE(THtmlMethod::FindTagEndAfterWord("img", "img", end));
}

TEST_F(HtmlAttributesTest, SelectorCombinators) {
  // The second text loses the blanks around combinators and keeps one blank for a descendant; the
  // third has a blank in place of each combinator.
  const std::tuple<const char *, const char *, const char *> cases[] = {
      {"div > p  +  a", "div>p+a", "div p a"},
      {"ul  li", "ul li", "ul li"},
      {"a ~ b>c", "a~b>c", "a b c"},
      // The selector itself is not trimmed; a blank at its start counts as one.
      {" h1", " h1", " h1"},
  };
  for (const auto &[selector, normalized, descendants] : cases) {
    QString n;
    QString d;
    THtmlMethod::MarkSelectorCombinators(selector, n, d);
    EXPECT_EQ(n, normalized) << selector;
    EXPECT_EQ(d, descendants) << selector;
  }
}
