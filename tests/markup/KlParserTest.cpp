/*
 * Checks how a text is cut into tokens and how those tokens are then found and walked. SetText
 * first makes one token for each line, and a split such as SplitAtTagEnds, SplitCssTokens or
 * SplitPlaceholders then replaces the lines with smaller pieces. Positions count from 1 over the
 * whole text, line breaks included, so a piece can be traced back to its place after a split. The
 * lookups and walks share one current token inside the parser, so in those tests the order of the
 * calls is part of what is checked.
 */
#include "MarkupTestSupport.h"
#include "markup/KlParser.h"

#include <gtest/gtest.h>

namespace {

// Length is left out because ExpectTokens derives it from the text.
struct TExpected {
  const char *Text;
  int Position;
  int Kind;
  bool LineEnd;
};

// The size is asserted before any indexing, but a failed ASSERT leaves just this helper, so the
// calling test goes on.
void ExpectTokens(const TKlParser &parser, std::initializer_list<TExpected> expected) {
  ASSERT_EQ(parser.Tokens().size(), expected.size());
  size_t i = 0;
  for (const TExpected &e : expected) {
    // The index moves on before the checks, so failure messages number tokens from 1.
    const TKlString &token = parser.Tokens()[i++];
    EXPECT_EQ(token.Text, QString::fromUtf8(e.Text)) << "token " << i;
    EXPECT_EQ(token.Position, e.Position) << "token " << i;
    EXPECT_EQ(token.Length, token.Text.size()) << "token " << i;
    EXPECT_EQ(token.Kind, e.Kind) << "token " << i;
    EXPECT_EQ(token.LineEnd, e.LineEnd) << "token " << i;
  }
}

}  // namespace

TEST(KlParser, SetTextCutsLinesByTheTextsOwnBreak) {
  struct TCase {
    const char *Text;
    // 0 stands for CR LF, 1 for CR and 2 for LF. The empty text yields no lines, so its 2 is not
    // compared with anything.
    int NewlineKind;
    std::vector<TExpected> Lines;
  };
  // Both characters of a CR LF take up positions: in "a\r\nb" the break fills 2 and 3, so "b" is
  // at 4. A break at the very end opens no further empty line.
  const TCase cases[] = {
      {"a\r\nb", 0, {{"a", 1, tkLine, true}, {"b", 4, tkLine, false}}},
      {"a\rb", 1, {{"a", 1, tkLine, true}, {"b", 3, tkLine, false}}},
      {"a\nb", 2, {{"a", 1, tkLine, true}, {"b", 3, tkLine, false}}},
      {"a\r\n\r\n", 0, {{"a", 1, tkLine, true}, {"", 4, tkLine, true}}},
      {"", 2, {}},
      // A lone LF in a CR+LF text belongs to its line.
      {"x\ny\r\nz", 0, {{"x\ny", 1, tkLine, true}, {"z", 6, tkLine, false}}},
  };
  for (const TCase &c : cases) {
    TKlParser parser;
    parser.SetText(QString::fromUtf8(c.Text));
    ASSERT_EQ(parser.Tokens().size(), c.Lines.size()) << c.Text;
    for (size_t i = 0; i < c.Lines.size(); ++i) {
      const TKlString &line = parser.Tokens()[i];
      EXPECT_EQ(line.Text, QString::fromUtf8(c.Lines[i].Text)) << c.Text;
      EXPECT_EQ(line.Position, c.Lines[i].Position) << c.Text;
      EXPECT_EQ(line.LineEnd, c.Lines[i].LineEnd) << c.Text;
      // Line indexes count from 0, unlike positions.
      EXPECT_EQ(line.LineIndex, static_cast<int>(i)) << c.Text;
      EXPECT_EQ(line.NewlineKind, c.NewlineKind) << c.Text;
    }
  }
}

// The ">" is dropped but keeps its position: in "div>ul" it is at 4, so "ul" starts at 5. Each ">"
// closes a piece, even an empty one, so ">>" gives two empty pieces, while nothing is added after
// a ">" that ends its line. LineEnd goes to the last piece of a line that has a break.
TEST(KlParser, SplitAtTagEnds) {
  TKlParser parser;
  parser.SetText("div>ul>li\n>>\na>\nplain");
  parser.SplitAtTagEnds();
  ExpectTokens(parser, {{"div", 1, tkTagPiece, false},
                        {"ul", 5, tkTagPiece, false},
                        {"li", 8, tkTagPiece, true},
                        {"", 11, tkTagPiece, false},
                        {"", 12, tkTagPiece, true},
                        {"a", 14, tkTagPiece, true},
                        {"plain", 17, tkTagPiece, false}});
  // A line passed on whole keeps the text's line-break kind.
  TKlParser crlf;
  crlf.SetText("x\r\ny");
  crlf.SplitAtTagEnds();
  EXPECT_EQ(crlf.Tokens()[0].NewlineKind, 0);
}

// The ":" stays with the name and the ";" with the value. LineEnd does not mean a line break here:
// no text has one, yet a closing "0;" or "2" is flagged, while a last piece ending in a brace is
// not.
TEST(KlParser, SplitCssTokens) {
  struct TCase {
    const char *Text;
    std::vector<TExpected> Tokens;
  };
  const TCase cases[] = {
      {"  color: red }",
       {{"  ", 1, tkCssOther, false},
        {"color:", 3, tkCssName, false},
        {" red", 9, tkCssValue, false},
        {" }", 13, tkCssOther, false}}},
      {"{margin:0;",
       {{"{", 1, tkCssOther, false},
        {"margin:", 2, tkCssName, false},
        {"0;", 9, tkCssValue, true}}},
      {"color:", {{"color:", 1, tkCssName, false}}},
      {"p {", {{"p {", 1, tkCssOther, false}}},
      {"color: }", {{"color:", 1, tkCssName, false}, {" }", 7, tkCssValue, false}}},
      // Only the first ":" counts, so a pseudo-class is cut like a declaration.
      {"a:hover {", {{"a:", 1, tkCssName, false}, {"hover {", 3, tkCssValue, false}}},
      {"a:1;b:2",
       {{"a:", 1, tkCssName, false},
        {"1;", 3, tkCssValue, false},
        {"b:", 5, tkCssName, false},
        {"2", 7, tkCssValue, true}}},
      // A ";" in a string or in parentheses does not end the statement.
      {"content:\"a;b\";x:'c;\\'';y:url(d;e);z:1",
       {{"content:", 1, tkCssName, false},
        {"\"a;b\";", 9, tkCssValue, false},
        {"x:", 15, tkCssName, false},
        {"'c;\\'';", 17, tkCssValue, false},
        {"y:", 24, tkCssName, false},
        {"url(d;e);", 26, tkCssValue, false},
        {"z:", 35, tkCssName, false},
        {"1", 37, tkCssValue, true}}},
  };
  for (const TCase &c : cases) {
    // The checks below print just the token index, so the trace is what names the failing text.
    SCOPED_TRACE(c.Text);
    TKlParser parser;
    parser.SetText(QString::fromUtf8(c.Text));
    parser.SplitCssTokens();
    ASSERT_EQ(parser.Tokens().size(), c.Tokens.size());
    for (size_t i = 0; i < c.Tokens.size(); ++i) {
      const TKlString &token = parser.Tokens()[i];
      EXPECT_EQ(token.Text, QString::fromUtf8(c.Tokens[i].Text)) << i;
      EXPECT_EQ(token.Position, c.Tokens[i].Position) << i;
      EXPECT_EQ(token.Kind, c.Tokens[i].Kind) << i;
      EXPECT_EQ(token.LineEnd, c.Tokens[i].LineEnd) << i;
      // A text without any break counts as LF, and the pieces keep that kind.
      EXPECT_EQ(token.NewlineKind, 2) << i;
    }
  }
}

// A plain piece comes before each placeholder even when it is empty, as at 8 and 12, but none
// follows a placeholder that ends its line. An unclosed "${c" stays plain, and a placeholder ends
// at the first "}", so "${a${b}}" leaves a plain "}" at 31. That last piece has LineEnd set
// although no break follows it.
TEST(KlParser, SplitPlaceholders) {
  TKlParser parser;
  parser.SetText("x${a}y\n${a}${b}\nab ${c\n${a${b}}");
  parser.SplitPlaceholders();
  ExpectTokens(parser, {{"x", 1, tkPlain, false},
                        {"${a}", 2, tkPlaceholder, false},
                        {"y", 6, tkPlain, true},
                        {"", 8, tkPlain, false},
                        {"${a}", 8, tkPlaceholder, false},
                        {"", 12, tkPlain, false},
                        {"${b}", 12, tkPlaceholder, true},
                        {"ab ", 17, tkPlain, false},
                        {"${c", 20, tkPlain, true},
                        {"", 24, tkPlain, false},
                        {"${a${b}", 24, tkPlaceholder, false},
                        {"}", 31, tkPlain, true}});
}

TEST(KlParser, GetTokenAtIsInclusiveAndPrefersTheLaterToken) {
  TKlParser parser;
  parser.SetText("ab\ncd");
  // The lookup also makes the found token the current one, which the next check relies on.
  EXPECT_EQ(parser.GetTokenAt(3).Text, "ab");  // one past the end of "ab"
  EXPECT_EQ(parser.Current().Text, "ab");
  EXPECT_EQ(parser.GetTokenAt(9).Kind, tkNone);

  TKlParser pieces;
  pieces.SetText("a>b");
  pieces.SplitAtTagEnds();
  // "a" spans 1..2 and "b" starts at 3; position 2 is only in "a", 3 in both.
  EXPECT_EQ(pieces.GetTokenAt(2).Text, "a");
  // "x" covers 1 to 2 with its inclusive end and "${y}" starts at 2, so both match and the later
  // one wins.
  TKlParser shared;
  shared.SetText("x${y}");
  shared.SplitPlaceholders();
  EXPECT_EQ(shared.GetTokenAt(2).Text, "${y}");
}

// The four pieces are "a:", "1;", "b:" and "2;". Each call starts from where the one before it
// left the current token, so lines cannot be reordered or removed on their own.
TEST(KlParser, WalkingByKindWrapsAfterTheEnd) {
  TKlParser parser;
  parser.SetText("a:1;b:2;");
  parser.SplitCssTokens();
  EXPECT_EQ(parser.GetNextTokenOfKind(tkCssName).Text, "a:");
  EXPECT_TRUE(parser.HasNextTokenOfKind(tkCssName));
  EXPECT_EQ(parser.GetNextTokenOfKind(tkCssName).Text, "b:");
  EXPECT_FALSE(parser.HasNextTokenOfKind(tkCssName));
  // A failed search moves past the end, skipping "2;" as well. That is why HasNextToken is false
  // afterwards and why the next search starts again at "a:".
  EXPECT_EQ(parser.GetNextTokenOfKind(tkCssName).Kind, tkNone);
  EXPECT_FALSE(parser.HasNextToken());
  EXPECT_EQ(parser.GetNextTokenOfKind(tkCssName).Text, "a:");

  EXPECT_EQ(parser.GetNextToken().Text, "1;");
  EXPECT_EQ(parser.GetPrevToken().Text, "a:");
  EXPECT_EQ(parser.GetPrevToken().Kind, tkNone);
  // Walking back off the front wraps too, so this search begins from the last token.
  EXPECT_EQ(parser.GetPrevTokenOfKind(tkCssValue).Text, "2;");
  EXPECT_EQ(parser.GetPrevTokenOfKind(tkCssValue).Text, "1;");
  EXPECT_EQ(parser.GetLastToken().Text, "2;");
  EXPECT_EQ(parser.GetFirstTokenOfKind(tkCssValue).Text, "1;");
  EXPECT_EQ(parser.GetLastTokenOfKind(tkCssName).Text, "b:");
  // "1;" starts at 3, so "2;" at 7 is the first value beyond position 4.
  EXPECT_EQ(parser.GetNextTokenOfKindAfter(4, tkCssValue).Text, "2;");
  EXPECT_EQ(parser.GetLine(0).Kind, tkNone);  // a piece, not a line
}

// A split does not restart a walk that has already begun: the walk stood on the single line, and
// the next step gives an empty token rather than "a" or "b". Split first, then walk.
TEST(KlParser, AWalkBegunBeforeASplitFindsNothingAfterIt) {
  TKlParser parser;
  parser.SetText("a>b");
  EXPECT_EQ(parser.GetNextToken().Text, "a>b");
  parser.SplitAtTagEnds();
  EXPECT_EQ(parser.GetNextToken().Kind, tkNone);
  EXPECT_EQ(parser.GetLine(5).Kind, tkNone);
}

TEST(KlParser, EqualityIgnoresNewlineKind) {
  TKlString a;
  a.Text = "x";
  a.Kind = tkLine;
  TKlString b = a;
  b.NewlineKind = 0;
  EXPECT_TRUE(a == b);
  // NewlineKind still differs from the check above, so LineEnd alone turns the result.
  b.LineEnd = true;
  EXPECT_FALSE(a == b);
}
