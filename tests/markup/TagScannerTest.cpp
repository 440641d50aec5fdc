/*
 * Checks how a page is cut into TTagData tokens, how tags are looked up one at a time, and how a
 * token list is named, filtered and paired. Tokens from ScanTags or ListTags pass through
 * FilterTagList, which fills in the names that the matching functions and the name comparisons
 * here rely on. Token positions count from zero, while the single-tag scanners count from one. The
 * last test runs the one-pass pair removal against slow loops built on FindMatchingTag, over
 * random tag sequences.
 */
#include "MarkupTestSupport.h"
#include "markup/HtmlMethod.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

using KlMarkupTest::LoadFixture;

namespace {

// There is no length or index here: ExpectList takes the length from the token's own text and
// requires index -1.
struct TExpectedToken {
  const char *Text;
  int Position;
  int Kind;
  int State;
};

void ExpectList(const TTagList &list, std::initializer_list<TExpectedToken> expected) {
  // This leaves only the helper when the counts differ, so the caller's later checks still run,
  // and the indexing below stays in range.
  ASSERT_EQ(list.size(), expected.size());
  size_t i = 0;
  for (const TExpectedToken &e : expected) {
    // The index is raised here already, so the number shown in a failure message counts from one.
    const TTagData &token = list[i++];
    EXPECT_EQ(token.Text(), QString::fromUtf8(e.Text)) << i;
    EXPECT_EQ(token.Position, e.Position) << i;
    EXPECT_EQ(token.Length, token.TextView().size()) << i;
    EXPECT_EQ(token.Kind, e.Kind) << i;
    EXPECT_EQ(token.State, e.State) << i;
    EXPECT_EQ(token.Index, -1) << i;
  }
}

QStringList Names(const TTagList &list) {
  QStringList names;
  for (const TTagData &token : list) names.append(token.Name());
  return names;
}

// ListTags gives tags and comments without the text between them. The filter runs with all flags
// off, so it drops nothing and is there for the names.
TTagList NamedTags(const QString &text) {
  TTagList list;
  THtmlMethod::ListTags(text, list);
  THtmlMethod::FilterTagList(list, false, false, false, false);
  return list;
}

}  // namespace

TEST(TagScanner, ScanTagsCutsTagsTextCommentsAndBodies) {
  TTagList list;
  EXPECT_TRUE(THtmlMethod::ScanTags("<p>Hi <!-- c --> x</p>", list, false));
  ExpectList(list, {{"<p>", 0, ttTag, 0},
                    {"Hi ", 3, ttText, 0},
                    {"<!-- c -->", 6, ttComment, 0},
                    {" x", 16, ttText, 0},
                    {"</p>", 18, ttTag, 0}});

  list.clear();
  // A script or style body is taken whole up to its closer, so the "<" in "a<b" cuts nothing: 13
  // characters from 8 put "</script>" at 21. The opener's state tells what follows it, 2 for a
  // script and 1 for a style sheet.
  THtmlMethod::ScanTags("<script>if (a<b) x();</script><style>p>a{}</style>", list, false);
  ExpectList(list, {{"<script>", 0, ttTag, 2},
                    {"if (a<b) x();", 8, ttScript, 0},
                    {"</script>", 21, ttTag, 0},
                    {"<style>", 30, ttTag, 1},
                    {"p>a{}", 37, ttStyle, 0},
                    {"</style>", 42, ttTag, 0}});

  // Upper-case openers do not switch to a body; it is cut at its "<".
  list.clear();
  THtmlMethod::ScanTags("<SCRIPT>if (a<b) x();</SCRIPT>", list, false);
  // The "<" at 13 opens a tag that runs to the next ">", which is the one of "</SCRIPT>". The
  // closer is therefore swallowed and gets no token of its own.
  ExpectList(
      list,
      {{"<SCRIPT>", 0, ttTag, 0}, {"if (a", 8, ttText, 0}, {"<b) x();</SCRIPT>", 13, ttTag, 0}});

  list.clear();
  // An empty body gives no token, so the closer at 17 follows the opener directly.
  THtmlMethod::ScanTags("<script src=a.js></script>", list, false);
  ExpectList(list, {{"<script src=a.js>", 0, ttTag, 2}, {"</script>", 17, ttTag, 0}});
}

TEST(TagScanner, ScanTagsOddShapes) {
  struct TCase {
    const char *Text;
    std::vector<TExpectedToken> Tokens;
  };
  // An unclosed comment runs to the end of the text, a ">" inside it included, and a "<" that no
  // ">" follows stays plain text.
  const TCase cases[] = {
      // A ">" with no "<" after it is a one-character tag; the text before is dropped.
      {"a > b", {{">", 2, ttTag, 0}, {" b", 3, ttText, 0}}},
      {"x <!-- open > y", {{"x ", 0, ttText, 0}, {"<!-- open > y", 2, ttComment, 0}}},
      {"a < b", {{"a < b", 0, ttText, 0}}},
      {"", {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Text);
    TTagList list;
    // The return value tells whether there are any tokens, so an empty text gives false.
    EXPECT_EQ(THtmlMethod::ScanTags(c.Text, list, false), !c.Tokens.empty());
    ASSERT_EQ(list.size(), c.Tokens.size());
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].Text(), c.Tokens[i].Text);
      EXPECT_EQ(list[i].Position, c.Tokens[i].Position);
      EXPECT_EQ(list[i].Kind, c.Tokens[i].Kind);
    }
  }
}

// The token texts are UTF-16: a list of the whole fixture puts it back
// together character for character, Japanese included.
TEST(TagScanner, TheFixtureRoundTripsThroughItsTokens) {
  const QString html = LoadFixture("sample.html");
  TTagList list;
  ASSERT_TRUE(THtmlMethod::ScanTags(html, list, false));
  QString joined;
  for (const TTagData &token : list) {
    // Each token must begin where the one before it ended, so gaps and overlaps show up at the
    // token that causes them. A page with a bare ">" in its running text could not pass, since the
    // text before such a ">" is dropped.
    EXPECT_EQ(token.Position, joined.size());
    joined += token.Text();
  }
  EXPECT_EQ(joined, html);
  const auto comment =
      std::find_if(list.begin(), list.end(), [](const TTagData &t) { return t.Kind == ttComment; });
  ASSERT_NE(comment, list.end());
  EXPECT_EQ(comment->Text(), "<!-- ヘッダー -->");

  TTagList lower;
  // Lower-casing covers the whole tag, attribute values and letters beyond ASCII included.
  THtmlMethod::ScanTags("<P TITLE=\"ÄÖ 日本\">", lower, true);
  EXPECT_EQ(lower[0].Text(), "<p title=\"äö 日本\">");
}

TEST(TagScanner, ListTagsAndListTagsNamed) {
  TTagList list;
  // The name is compared by its beginning only, so "P" also brings in "<pre>". Callers that want
  // one element must still compare the names.
  EXPECT_TRUE(THtmlMethod::ListTagsNamed("<p>a</p><pre>b</pre>", list, "P"));
  ExpectList(list, {{"<p>", 0, ttTag, 0},
                    {"</p>", 4, ttTag, 0},
                    {"<pre>", 8, ttTag, 0},
                    {"</pre>", 14, ttTag, 0}});
  list.clear();
  // The "<p>" inside the comment is not listed. The comment is 12 characters long, so the first
  // tag found is at 12.
  EXPECT_TRUE(THtmlMethod::ListTagsNamed("<!-- <p> --><p>x</p>", list, "p"));
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Position, 12);

  list.clear();
  // ListTags lower-cases the texts, leaves out the "t" between the tags, and leaves kind and state
  // at 0 even for the comment and the script opener, where ScanTags sets them.
  EXPECT_TRUE(THtmlMethod::ListTags("<A HREF=x>t</A><!-- C --><script>", list));
  ExpectList(list, {{"<a href=x>", 0, 0, 0},
                    {"</a>", 11, 0, 0},
                    {"<!-- c -->", 15, 0, 0},
                    {"<script>", 25, 0, 0}});
  list.clear();
  EXPECT_FALSE(THtmlMethod::ListTags("plain text", list));
}

TEST(TagScanner, ScanNextTagVariants) {
  int start = 0;
  int length = 0;
  int kind = 0;
  int state = 0;
  const QString text = "<p>a</p><script>x</script>";
  // Inside a tag with no further start tag, the ">" that ends it is the result.
  ASSERT_TRUE(THtmlMethod::ScanNextTag(text, 2, start, length, kind, state, "p", true));
  EXPECT_EQ(start, 3);
  EXPECT_EQ(length, 1);
  EXPECT_FALSE(THtmlMethod::ScanNextTag(text, 4, start, length, kind, state, "p", true));
  // With the start-tag flag off, "</p>" at index 4 qualifies and is reported as 5.
  ASSERT_TRUE(THtmlMethod::ScanNextTag(text, 2, start, length, kind, state, "p", false));
  EXPECT_EQ(start, 5);
  EXPECT_EQ(length, 4);
  // Without a name, a ">" before the next "<" (here the rest of "</p>") is a
  // one-character tag.
  ASSERT_TRUE(THtmlMethod::ScanNextTag(text, 6, start, length, kind, state, "", false));
  EXPECT_EQ(start, 8);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(kind, ttTag);
  // Position 9 is the "<" at index 8, so a tag that begins exactly at the given position is found.
  // State 2 again marks a script opener.
  ASSERT_TRUE(THtmlMethod::ScanNextTag(text, 9, start, length, kind, state, "", false));
  EXPECT_EQ(start, 9);
  EXPECT_EQ(kind, ttTag);
  EXPECT_EQ(state, 2);
  ASSERT_TRUE(THtmlMethod::ScanNextTag("a > b <i>x", 1, start, length, kind, state, "", false));
  EXPECT_EQ(start, 3);
  EXPECT_EQ(length, 1);

  // Starting inside a tag, the simple scanner goes on at the next "<".
  ASSERT_TRUE(THtmlMethod::ScanNextTagSimple("<a href=x>b<i>", 3, start, length, kind, state));
  EXPECT_EQ(start, 12);
  EXPECT_EQ(length, 3);
  // A tag that is never closed is not reported.
  EXPECT_FALSE(THtmlMethod::ScanNextTagSimple("<a", 1, start, length, kind, state));

  // Counting from "b" as 1, the "<" is 2. The comment has no end, so it takes the remaining 6
  // characters.
  ASSERT_TRUE(THtmlMethod::FindComment("ab<!-- x", 2, start, length));
  EXPECT_EQ(start, 2);  // counted from `from`
  EXPECT_EQ(length, 6);
  EXPECT_FALSE(THtmlMethod::FindComment("ab", 1, start, length));
}

TEST(TagScanner, LastTagBefore) {
  int start = 0;
  int length = 0;
  const QString text = "a > b <i>x</i> < y";
  // The position counts from one, so size + 1 lies just past the last character, while the start
  // given back counts from zero and fits mid. The last "<" has no ">" and is passed over in favour
  // of "</i>".
  ASSERT_TRUE(THtmlMethod::FindLastTagBeforeInText(text, text.size() + 1, start, length));
  EXPECT_EQ(text.mid(start, length), "</i>");
  ASSERT_TRUE(THtmlMethod::FindLastTagBeforeInText("<b>x<y", 7, start, length));
  EXPECT_EQ(start, 0);
  // The tag must end before the position: its ">" is the third character, so position 3 is too
  // early.
  EXPECT_FALSE(THtmlMethod::FindLastTagBeforeInText("<b>", 3, start, length));

  // Comment delimiters are no brackets in the text variant, but tags inside count.
  const QString commented = "<!-- <i> -->";
  ASSERT_TRUE(THtmlMethod::FindLastTagBeforeInText(commented, 13, start, length));
  EXPECT_EQ(commented.mid(start, length), "<i>");
  TTextEditor editor(commented);
  // The editor variant takes a caret offset, here 12 for the end of the text. It does count the
  // "<" of "<!--", so its result runs from there to the ">" of "<i>".
  ASSERT_TRUE(THtmlMethod::FindLastTagBefore(editor, 12, start, length));
  EXPECT_EQ(commented.mid(start, length), "<!-- <i>");
}

TEST(TagScanner, FilterTagListNamesAndDrops) {
  TTagList list;
  THtmlMethod::ScanTags(
      "<?xml v?><p class=x>t<br/><colgroup><!-- c --></p>>"
      "<script>var a=1</script>",
      list, false);
  // FilterTagList changes the list it is given, so each set of flags works on its own copy of the
  // scan.
  TTagList named = list;
  THtmlMethod::FilterTagList(named, false, false, false, false);
  // The stray ">" before "<script>" is a text token and is named by its text.
  EXPECT_EQ(Names(named), QStringList({"?xml", "p", "t", "br", "colgroup", "!--", "/p", ">",
                                       "script", "ar", "/script"}));

  TTagList filtered = list;
  THtmlMethod::FilterTagList(filtered, true, true, false, true);
  // Declarations and empty elements go; colgroup, whose name only begins
  // with col, stays.
  EXPECT_EQ(Names(filtered), QStringList({"p", "colgroup", "/p", "script", "ar", "/script"}));

  // The third flag removes the paired "p" and "script" tags but keeps what stood between them. The
  // unclosed colgroup stays, and so does "ar", because a script body is not of the text kind that
  // the last flag drops.
  TTagList matched = list;
  THtmlMethod::FilterTagList(matched, true, true, true, true);
  EXPECT_EQ(Names(matched), QStringList({"colgroup", "ar"}));
}

TEST(TagScanner, MatchingAndRemovingPairs) {
  // The indexes are 0 and 1 for the openers, 2 and 3 for the closers and 4 for "<br>". Depth is
  // counted in both directions, so 0 pairs with 3, and 2 searched backwards pairs with 1.
  const TTagList nested = NamedTags("<div><div></div></div><br>");
  int match = -1;
  ASSERT_TRUE(THtmlMethod::FindMatchingTag(nested, 0, match, false));
  EXPECT_EQ(match, 3);
  ASSERT_TRUE(THtmlMethod::FindMatchingTag(nested, 2, match, true));
  EXPECT_EQ(match, 1);
  EXPECT_FALSE(THtmlMethod::FindMatchingTag(nested, 4, match, false));  // void
  EXPECT_FALSE(THtmlMethod::FindMatchingTag(nested, 3, match, false));  // end tag forwards
  // An index past the end of the list is answered with false.
  EXPECT_FALSE(THtmlMethod::FindMatchingTag(nested, 9, match, false));

  TTagList open = NamedTags("<html><body><p>a</p><div>");
  THtmlMethod::RemoveMatchedPairs(open);
  EXPECT_EQ(Names(open), QStringList({"html", "body", "div"}));
  // The unclosed "li" tags disappear because they lie between the "ul" tags, and the range between
  // a pair goes with it.
  TTagList unbalanced = NamedTags("<ul><li>a<li>b</ul>");
  THtmlMethod::RemoveMatchedPairs(unbalanced);
  EXPECT_EQ(Names(unbalanced), QStringList({}));
}

namespace {

// The one-pair-at-a-time readings, kept here as the meaning the one-pass filters must give.
void RemoveMatchedTagsOneByOne(TTagList &list) {
  for (size_t i = 0; i < list.size();) {
    int match = 0;
    // The kind is checked so that a text token whose name looks like a tag's, such as "a", does
    // not start a pair.
    if (list[i].Kind == ttTag && THtmlMethod::FindMatchingTag(list, int(i), match, false)) {
      // The match lies after i, so it is erased first; erasing i first would move it down by one.
      // The index then stays, because the next record has moved into its place.
      list.erase(list.begin() + match);
      list.erase(list.begin() + i);
      continue;
    }
    ++i;
  }
}

void RemoveMatchedPairsOneByOne(TTagList &list) {
  for (size_t i = 0; i < list.size();) {
    int match = 0;
    if (THtmlMethod::FindMatchingTag(list, int(i), match, false) && match >= int(i)) {
      // Unlike the loop above, this erases everything from the opener through its match. The test
      // that match is not below i keeps the range valid.
      list.erase(list.begin() + i, list.begin() + match + 1);
      continue;
    }
    ++i;
  }
}

QString RandomTagSoup(std::mt19937 &random) {
  static const char *const pieces[] = {"<a>", "</a>", "<b x=1>", "</b>", "<br>", "</br>",
                                       "<p>",  "</p>", "a",       "/a",   "<!-- c -->", "<i>",
                                       "</i>", "t"};
  // The distribution includes both its ends, hence the minus one. The pieces hold void tags, a
  // closer for "br" and plain texts spelled like tag names, the shapes on which the two ways could
  // differ.
  std::uniform_int_distribution<int> pick(0, int(std::size(pieces)) - 1);
  QString text;
  const int count = std::uniform_int_distribution<int>(0, 40)(random);
  for (int i = 0; i < count; ++i) text += QString::fromLatin1(pieces[pick(random)]);
  return text;
}

}  // namespace

TEST(TagScanner, OnePassPairRemovalGivesThePairwiseResult) {
  // The fixed seed makes a run repeatable with the same standard library, and the failing text is
  // printed, so it can be turned into a case of its own.
  std::mt19937 random(20261214);
  for (int round = 0; round < 3000; ++round) {
    const QString text = RandomTagSoup(random);
    TTagList scanned;
    THtmlMethod::ScanTags(text, scanned, true);
    for (const bool dropText : {false, true})
    for (const bool dropVoid : {false, true}) {
      TTagList expected = scanned;
      // The pair flag is off here, so text and void elements go first and the slow loop then pairs
      // what is left. The one-pass call below has to give the same in a single step.
      THtmlMethod::FilterTagList(expected, false, dropVoid, false, dropText);
      // The filtered list is saved before the slow loop changes it, as the second comparison
      // starts from the same state.
      TTagList pairs = expected;
      RemoveMatchedTagsOneByOne(expected);
      TTagList actual = scanned;
      THtmlMethod::FilterTagList(actual, false, dropVoid, true, dropText);
      ASSERT_EQ(Names(actual), Names(expected)) << text.toStdString();

      // The assignment yields `expected` itself, refilled from `pairs`, and the slow loop edits
      // it. It has to come before the next line, which changes `pairs` in place.
      RemoveMatchedPairsOneByOne(expected = pairs);
      THtmlMethod::RemoveMatchedPairs(pairs);
      ASSERT_EQ(Names(pairs), Names(expected)) << text.toStdString();
    }
  }
}
