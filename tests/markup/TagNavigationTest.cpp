/*
 * Checks the searches of THtmlMethod that find tags, elements and delimiter pairs around a caret.
 * The cases put a text in a TTextEditor, often with "|" marking the caret, run a search and read
 * the selection or the start and length it gives back. Offsets come in two countings: the editor's
 * selection counts from zero, the start given by the pair searches from one. Repeated calls go on
 * from the selection the last one left, so the order of calls within a test matters. The later
 * tests hold one way of searching against another, such as forwards against backwards.
 */
#include "MarkupTestSupport.h"
#include "markup/HtmlMethod.h"

#include <gtest/gtest.h>

#include <vector>

using KlMarkupTest::EditorAt;
using KlMarkupTest::LoadFixture;

namespace {

QString Selected(const TTextEditor &editor) {
  return editor.SelectedText();
}

}  // namespace

// The expected start counts from one and the length takes in both delimiters. In "p { color:red }"
// the brace is at index 2, which gives start 3, and "{ color:red }" gives length 13.
TEST(TagNavigation, FindEnclosingPair) {
  struct TCase {
    const char *Marked;
    const char *Open;
    const char *Close;
    bool Found;
    int Start;
    int Length;
  };
  // The nearest opening text before the caret wins, so "<a <b>" gives the inner "<" at index 3 as
  // start 4 with length 3. A closing text that lies nearer than the opening one puts the caret
  // outside, as in "<a> b <c>". A caret just before "<" or just after ">" is outside as well.
  const TCase cases[] = {
      {"<a href=\"x.html\">|link</a>", "<", ">", false, 0, 0},
      {"<a hr|ef=\"x.html\">", "<", ">", true, 1, 17},
      {"x|<a>", "<", ">", false, 0, 0},
      {"<a>|", "<", ">", false, 0, 0},
      {"p { co|lor:red }", "{", "}", true, 3, 13},
      {"<!-- a| -->", "<!--", "-->", true, 1, 10},
      {"<a title=\"x|y\">", "\"", "\"", true, 10, 4},
      {"<a <b|>", "<", ">", true, 4, 3},
      {"<a> b| <c>", "<", ">", false, 0, 0},
  };
  for (const TCase &c : cases) {
    TTextEditor editor = EditorAt(QString::fromUtf8(c.Marked));
    int start = 0;
    int length = 0;
    ASSERT_EQ(THtmlMethod::FindEnclosingPair(editor, start, length, c.Open, c.Close), c.Found)
        << c.Marked;
    if (c.Found) {
      EXPECT_EQ(start, c.Start) << c.Marked;
      EXPECT_EQ(length, c.Length) << c.Marked;
    }
  }
}

// The caret tests look 3000 characters to each side and no further.
TEST(TagNavigation, EnclosingPairWindow) {
  // The delimiter itself has to fit in the window. With 2999 fillers and the "a" after them the
  // caret is at 3000 and the brace at index 0 is the last character still seen; one filler more
  // puts it out of reach.
  for (const auto &[gap, found] : {std::pair{2999, true}, std::pair{3000, false}}) {
    const QString before = "{" + QString(gap, u'x');
    TTextEditor editor(before + "a}");
    editor.SetSelectionStart(static_cast<int>(before.size()));
    int start = 0;
    int length = 0;
    EXPECT_EQ(THtmlMethod::FindEnclosingPair(editor, start, length, "{", "}"), found) << gap;
    EXPECT_EQ(THtmlMethod::IsCaretBetween(editor, "{", "}"), found) << gap;
  }
  // The same limit towards the end of the text: from caret 1, with 2999 fillers, "}" is the 3000th
  // character after the caret and is found, and with 3000 it is the 3001st.
  for (const auto &[gap, found] : {std::pair{2999, true}, std::pair{3000, false}}) {
    TTextEditor editor("{" + QString(gap, u'x') + "}");
    editor.SetSelectionStart(1);
    int start = 0;
    int length = 0;
    EXPECT_EQ(THtmlMethod::FindEnclosingPair(editor, start, length, "{", "}"), found) << gap;
  }
}

TEST(TagNavigation, PairVariants) {
  TTextEditor editor = EditorAt("<a href=\"x.ht|ml\">");
  int start = 0;
  int length = 0;
  // With the two-character opening text the result begins at its quote, not at its "=". The quote
  // is at index 8, so start is 9, and "x.html" with both its quotes is 8 long.
  ASSERT_TRUE(THtmlMethod::FindEnclosingPairAt(editor, editor.SelectionStart(), start, length,
                                               "=\"", "\""));
  EXPECT_EQ(start, 9);
  EXPECT_EQ(length, 8);
  EXPECT_TRUE(THtmlMethod::IsCaretBetween(editor, "=\"", "\""));
  // The closing quote is also the second half of the opening text, so a caret just past the value
  // must not take that quote for a new opening.
  TTextEditor afterValue = EditorAt("<a href=\"x\"|>");
  EXPECT_FALSE(THtmlMethod::IsCaretBetween(afterValue, "=\"", "\""));
  TTextEditor comment = EditorAt("a /* b| */ c");
  EXPECT_TRUE(THtmlMethod::IsCaretBetween(comment, "/*", "*/"));
  TTextEditor afterComment = EditorAt("a /* b */ c|");
  EXPECT_FALSE(THtmlMethod::IsCaretBetween(afterComment, "/*", "*/"));

  // The text variant also counts its start from one, so the brace at index 1 gives 2, but its
  // length leaves out the closing text, unlike the editor variants above.
  ASSERT_TRUE(THtmlMethod::FindEnclosingPairInText("a{b}c", 3, start, length, "{", "}"));
  EXPECT_EQ(start, 2);
  EXPECT_EQ(length, 2);  // up to, not including, the closing text
  EXPECT_FALSE(THtmlMethod::FindEnclosingPairInText("a}b", 2, start, length, "{", "}"));

  const QString script = "<script>var a = 1;</script><p>";
  // The opening text stops before ">" so that a script tag with attributes would match too.
  // Position 12 lies in the script's body; 29 lies in the "<p>" that follows the closer.
  EXPECT_TRUE(THtmlMethod::IsPositionBetween(script, 12, "<script", "</script>"));
  EXPECT_FALSE(THtmlMethod::IsPositionBetween(script, 29, "<script", "</script>"));
}

TEST(TagNavigation, SelectTagAndAttributeValue) {
  // The "x" in front shows that the selection start counts from zero: the tag's "<" is at index 1
  // and the selection starts at 1.
  TTextEditor tag = EditorAt("x<a hr|ef=\"x.html\">y");
  ASSERT_TRUE(THtmlMethod::SelectTagUnderCaret(tag));
  EXPECT_EQ(tag.SelectionStart(), 1);
  EXPECT_EQ(Selected(tag), "<a href=\"x.html\">");

  TTextEditor value = EditorAt("<a href=\"x|.html\">");
  ASSERT_TRUE(THtmlMethod::SelectAttributeValueUnderCaret(value));
  EXPECT_EQ(Selected(value), "x.html");

  // Quotes alone do not make an attribute value: here a space and not "=" stands before the quote.
  // The failed call must leave nothing selected.
  TTextEditor noEquals = EditorAt("<a title=a \"b|\">");
  EXPECT_FALSE(THtmlMethod::SelectAttributeValueUnderCaret(noEquals));
  EXPECT_EQ(noEquals.SelectionLength(), 0);
  // The "=" and the quotes are there, but no tag encloses them, so this is refused as well.
  TTextEditor outsideTag = EditorAt("a=\"b|\"");
  EXPECT_FALSE(THtmlMethod::SelectAttributeValueUnderCaret(outsideTag));
}

TEST(TagNavigation, SelectTagRangeUnderCaret) {
  struct TCase {
    const char *Marked;
    bool Result;
    const char *Selected;
  };
  // A false result does not always mean an empty selection. On an element without an end tag by
  // nature, such as "<br>", the tag itself is selected and the result is still false; a
  // declaration or an unclosed "<p>" selects nothing. Nested elements of one name are counted, so
  // the last "</div>" pairs with the first "<div>", and names pair regardless of case.
  const TCase cases[] = {
      {"x<div><p>a</p></di|v>y", true, "<div><p>a</p></div>"},
      {"x<d|iv><p>a</p></div>y", true, "<div><p>a</p></div>"},
      {"<div><div>a</div></d|iv>", true, "<div><div>a</div></div>"},
      {"<DIV cl|ass=x>a</div>", true, "<DIV class=x>a</div>"},
      {"a<b|r>b", false, "<br>"},
      {"<!DOC|TYPE html>", false, ""},
      {"<p|>unclosed", false, ""},
  };
  for (const TCase &c : cases) {
    TTextEditor editor = EditorAt(QString::fromUtf8(c.Marked));
    EXPECT_EQ(THtmlMethod::SelectTagRangeUnderCaret(editor), c.Result) << c.Marked;
    EXPECT_EQ(Selected(editor), c.Selected) << c.Marked;
  }
}

TEST(TagNavigation, NextAndPreviousTag) {
  TTextEditor editor = EditorAt("<p>a|b</p><i>c</i>");
  // With true only start tags count, so "</p>" is passed over and "<i>" is selected.
  ASSERT_TRUE(THtmlMethod::FindNextTag(editor, true));
  EXPECT_EQ(Selected(editor), "<i>");
  EXPECT_EQ(editor.SelectionStart(), 12);  // anchor at the end, caret at the start
  EXPECT_EQ(editor.SelectionLength(), -3);
  // Only "</i>" is left, which is no start tag. A search that finds nothing leaves the selection
  // as it was, so a caller can repeat it without losing its place.
  EXPECT_FALSE(THtmlMethod::FindNextTag(editor, true));
  EXPECT_EQ(Selected(editor), "<i>");

  // With false, end tags are stops too.
  TTextEditor any = EditorAt("<p>a|b</p><!-- c --><i>");
  ASSERT_TRUE(THtmlMethod::FindNextTag(any, false));
  EXPECT_EQ(Selected(any), "</p>");
  ASSERT_TRUE(THtmlMethod::FindNextTag(any, false));
  EXPECT_EQ(Selected(any), "<i>");  // the comment is passed over

  TTextEditor back = EditorAt("<p>a</p><i>c|</i>");
  ASSERT_TRUE(THtmlMethod::FindPrevTag(back, false));
  EXPECT_EQ(Selected(back), "<i>");
  // Backwards the selection starts at the tag's first character, the side from which the next
  // search backwards has to go on. Forwards it starts at the tag's end for the same reason.
  EXPECT_EQ(back.SelectionStart(), 8);
  ASSERT_TRUE(THtmlMethod::FindPrevTag(back, false));
  EXPECT_EQ(Selected(back), "</p>");
  // From "</p>" the search for start tags goes on to "<p>"; the call after it has nothing left and
  // keeps that selection.
  ASSERT_TRUE(THtmlMethod::FindPrevTag(back, true));
  EXPECT_EQ(Selected(back), "<p>");
  EXPECT_FALSE(THtmlMethod::FindPrevTag(back, true));
  EXPECT_EQ(Selected(back), "<p>");
}

TEST(TagNavigation, NextAndPreviousElement) {
  TTextEditor editor = EditorAt("<p>a|b<br>c<i>d</i></p>");
  // Elements are found only as whole pairs, so "<br>" is passed over and "<i>" is the first one
  // after the caret.
  ASSERT_TRUE(THtmlMethod::FindNextTagRange(editor));
  EXPECT_EQ(Selected(editor), "<i>d</i>");
  // The remaining "</p>" closes an element opened before the caret, so it does not count as a next
  // element.
  EXPECT_FALSE(THtmlMethod::FindNextTagRange(editor));
  EXPECT_EQ(Selected(editor), "<i>d</i>");

  TTextEditor back = EditorAt("<p>a</p><i>d</i>x|");
  ASSERT_TRUE(THtmlMethod::FindPrevTagRange(back));
  EXPECT_EQ(Selected(back), "<i>d</i>");
  ASSERT_TRUE(THtmlMethod::FindPrevTagRange(back));
  EXPECT_EQ(Selected(back), "<p>a</p>");
  EXPECT_FALSE(THtmlMethod::FindPrevTagRange(back));
  EXPECT_EQ(Selected(back), "<p>a</p>");
}

TEST(TagNavigation, SelectElementByIndex) {
  // The leading "<pre>" guards against matching by the first letters of a name. If it counted as a
  // "p", index 1 would give "<p>a</p>" and not the second paragraph.
  TTextEditor editor("<pre>x</pre><p>a</p><p>b</p>");
  ASSERT_TRUE(THtmlMethod::SelectElementByIndex(editor, 1, "p", true));
  EXPECT_EQ(Selected(editor), "<p>b</p>");
  // The last argument chooses between the whole element and its start tag alone, and the name may
  // be given in upper case.
  ASSERT_TRUE(THtmlMethod::SelectElementByIndex(editor, 0, "P", false));
  EXPECT_EQ(Selected(editor), "<p>");
  ASSERT_TRUE(THtmlMethod::SelectElementByIndex(editor, 0, "p", true));
  EXPECT_EQ(Selected(editor), "<p>a</p>");
  // Both an index past the last match and a name that does not occur fail without touching the
  // selection.
  EXPECT_FALSE(THtmlMethod::SelectElementByIndex(editor, 2, "p", true));
  EXPECT_FALSE(THtmlMethod::SelectElementByIndex(editor, 0, "table", true));
  EXPECT_EQ(Selected(editor), "<p>a</p>");
  // The name is looked for in lower case, so upper-case tags are not counted.
  TTextEditor upper("<P>a</P><p>b</p>");
  ASSERT_TRUE(THtmlMethod::SelectElementByIndex(upper, 0, "p", true));
  EXPECT_EQ(Selected(upper), "<p>b</p>");
}

TEST(TagNavigation, NormalizeSelection) {
  // Start 4 with length -3 covers the characters 1 to 3, so the same range read forwards is start
  // 1, length 3. A second call must change nothing.
  TTextEditor editor("abcdef");
  editor.SetSelectionStart(4);
  editor.SetSelectionLength(-3);
  THtmlMethod::NormalizeSelection(editor);
  EXPECT_EQ(editor.SelectionStart(), 1);
  EXPECT_EQ(editor.SelectionLength(), 3);
  THtmlMethod::NormalizeSelection(editor);
  EXPECT_EQ(editor.SelectionStart(), 1);
}

// Walking the fixture tag by tag forwards and backwards visits the same tags,
// and the enclosing-pair test inside each gives it back.
TEST(TagNavigation, TagRoundTripsOnTheFixture) {
  const QString html = LoadFixture("sample.html");
  TTextEditor editor(html);
  QStringList forwards;
  while (THtmlMethod::FindNextTag(editor, false)) {
    const QString tag = Selected(editor);
    if (!tag.startsWith(u'<'))
      continue;  // a stray ">" in the style sheet
    forwards.append(tag);
    // FindNextTag leaves a negative length, so adding it to the start gives the tag's first
    // character: 12 and -3 give 9.
    const int tagStart = editor.SelectionStart() + editor.SelectionLength();
    // A second editor is used because selecting the tag here would move the place from which the
    // walk in the first one goes on.
    TTextEditor inside(html);
    inside.SetSelectionStart(tagStart + 1);
    ASSERT_TRUE(THtmlMethod::SelectTagUnderCaret(inside)) << tag.toStdString();
    EXPECT_EQ(inside.SelectionStart(), tagStart);
    EXPECT_EQ(Selected(inside), tag);
  }
  EXPECT_GT(forwards.size(), 30);
  EXPECT_TRUE(forwards.contains("<a href=index.html title='トップへ戻る'>"));

  // The forward walk ended with the last tag selected. Starting again from the end of the text
  // lets the backward walk visit that tag too.
  editor.SetSelectionStart(static_cast<int>(html.size()));
  QStringList backwards;
  while (THtmlMethod::FindPrevTag(editor, false)) backwards.prepend(Selected(editor));
  // Prepending has put the tags back in reading order. The backward loop skips nothing, so
  // equality also requires that FindPrevTag does not stop at the stray ">" that the forward loop
  // drops.
  EXPECT_EQ(backwards, forwards);
}

TEST(TagNavigation, ElementRoundTripsOnTheFixture) {
  const QString html = LoadFixture("sample.html");
  TTextEditor editor(html);
  editor.SetSelectionStart(static_cast<int>(html.indexOf("<body")));
  QStringList elements;
  // The order is that of the start tags, so the body comes first and the elements after it follow,
  // also those of which its text is made up.
  while (THtmlMethod::FindNextTagRange(editor)) {
    const QString element = Selected(editor);
    elements.append(element);
    // From inside its end tag the same element is selected.
    const int end = editor.SelectionStart() + static_cast<int>(element.size());
    // FindNextTagRange selects forwards, so start plus size is the element's end. Two characters
    // before it the caret stands inside the end tag: in "</li>" that is between "l" and "i".
    TTextEditor fromEnd(html);
    fromEnd.SetSelectionStart(end - 2);
    ASSERT_TRUE(THtmlMethod::SelectTagRangeUnderCaret(fromEnd)) << element.toStdString();
    EXPECT_EQ(Selected(fromEnd), element);
  }
  ASSERT_GE(elements.size(), 8);
  EXPECT_TRUE(elements.first().startsWith("<body class=top>"));
  EXPECT_TRUE(elements.first().endsWith("</body>"));
  EXPECT_TRUE(
      elements.contains("<a href=\"news/1.html\" title=\"新商品 のご案内\">新商品のご案内</a>"));
  EXPECT_TRUE(elements.contains("<li>営業時間<br>10:00〜18:00</li>"));
}

// A text in two runs is searched as the joined text would be, wherever the
// runs meet and whatever part of the text is searched, also far from its ends.
TEST(TagNavigation, TextInTwoRunsSearchesAsOne) {
  // The middle opener is at 8 + 9000 = 9008. The range that leaves out the first and last
  // characters cuts the opener at 0, so both searches must then answer 9008.
  const QString far = "<script>" + QString(9000, u'x') + "<script>y" + QString(5000, u'z');
  const QString texts[] = {"a<script>b</script><script>c", "<scr<script>", "", far};
  const QString needle = "<script>";
  for (const QString &text : texts) {
    const int size = static_cast<int>(text.size());
    // Short texts are split at every position, including inside the needle. The long one has 14017
    // characters, and steps of 997 keep it to 15 splits.
    const int step = size > 100 ? 997 : 1;
    for (int split = 0; split <= size; split += step) {
      const TTextPieces pieces{QStringView(text).left(split), QStringView(text).mid(split)};
      // The range 3 to 12 reaches past the end of the empty text, and 1 to size - 1 is then
      // reversed. Both must simply find nothing.
      for (const auto &[from, to] : {std::pair{0, size}, std::pair{1, size - 1}, std::pair{3, 12}}) {
        const QStringView range = QStringView(text).mid(from, std::max(0, to - from));
        const qsizetype first = range.indexOf(needle);
        const qsizetype last = range.lastIndexOf(needle);
        // Results count from the start of the whole text, not of the searched range, so `from` is
        // added to what the plain search finds.
        EXPECT_EQ(pieces.IndexOf(needle, from, to), first < 0 ? -1 : from + first) << split;
        EXPECT_EQ(pieces.LastIndexOf(needle, from, to), last < 0 ? -1 : from + last) << split;
      }
    }
  }
}

// Over an editor the text is read in windows that widen from the position;
// the answers are those over the whole text wherever the tags lie against
// the windows' edges (4 Ki units out, then twice as far each time).
TEST(TagNavigation, PositionBetweenReadInWindowsAnswersAsOverTheWholeText) {
  const QString open = "<script";
  const QString close = "</script>";
  std::vector<QString> texts;
  // The pads put tags before, on and after the edges. With 4088 the closer begins at 8 + 4088 =
  // 4096; with 8183 the opener ends 8183 + 9 = 8192 before the end of the first text.
  for (const int pad : {4080, 4088, 4095, 4096, 4097, 4104, 8183, 8192, 8200}) {
    const QString x(pad, u'x');
    texts.push_back("<script>" + x + "</script>");
    texts.push_back("<script>" + x + "</script>" + x + "<script>");
    texts.push_back("a<script>b</script>" + x + "<script>" + x + "<script></script>c");
  }
  for (const QString &text : texts) {
    const int size = static_cast<int>(text.size());
    std::vector<int> positions;
    // Each anchor is tried as it is and one or two windows away. Ten positions to either side
    // cover every character of the tags, the longest of which has nine, and size + 1 is kept as a
    // valid position past the end.
    for (const int anchor : {0, 8, size / 2, size - 9, size})
      for (const int reach : {0, 4096, -4096, 8192, -8192})
        for (int near = -10; near <= 10; ++near)
          if (const int at = anchor + reach + near; at >= 0 && at <= size + 1)
            positions.push_back(at);
    const TTextEditor editor(text);
    // The overload taking the whole text is the reference here; only the one taking an editor
    // reads in windows.
    for (const int position : positions)
      EXPECT_EQ(THtmlMethod::IsPositionBetween(editor, position, open, close),
                THtmlMethod::IsPositionBetween(text, position, open, close))
          << size << " at " << position;
  }
}
