/*
 * Checks which run of characters TLineParser finds around a column, where the run before it
 * starts, and whether it is a link that can be followed. A second test fixes the characters that
 * may belong to a URL.
 */
#include "editor/highlight/CharClass.h"
#include "editor/highlight/LineParser.h"

#include <gtest/gtest.h>

TEST(LineParser, FindsTheWordAtAColumn) {
  const QString url = QStringLiteral("http://example.com/a/b.html?x=1&y=2");
  const QString line = QStringLiteral("see ") + url + QStringLiteral(" now");
  struct Case {
    const char *name;
    QString line;
    int position;
    int start;
    int count;
    int previous;
    int token;
    bool canJump;
  };
  const Case cases[] = {
      {"first word", line, 1, 0, 3, 0, ccAnk, false},
      {"inside the URL", line, 20, 4, int(url.size()), 3, 22, true},
      {"URL start", line, 4, 4, int(url.size()), 3, 22, true},
      {"last word", line, int(line.size()) - 1, int(line.size()) - 3, 3, int(line.size()) - 4,
       ccAnk, false},
      {"past the end gives the last word", line, 500, int(line.size()) - 3, 3, int(line.size()) - 4,
       ccAnk, false},
      {"scheme and slashes then a space", QStringLiteral("http:// x"), 1, 0, 4, 0, ccAnk, false},
      {"capital scheme", QStringLiteral("HTTP://a.b"), 1, 0, 4, 0, ccAnk, false},
      {"https", QStringLiteral("https://a.b/c d"), 3, 0, 13, 0, 46, true},
      {"ftp", QStringLiteral("(ftp://x.y)"), 2, 1, 9, 0, 45, true},
      {"news", QStringLiteral("news://n"), 0, 0, 8, 0, 50, true},
      {"nntp", QStringLiteral("nntp://n"), 0, 0, 8, 0, 51, true},
      {"rtsp", QStringLiteral("rtsp://n"), 0, 0, 8, 0, 47, true},
      {"pnm", QStringLiteral("pnm://n"), 0, 0, 7, 0, 48, true},
      {"mms", QStringLiteral("mms://n"), 0, 0, 7, 0, 49, true},
      {"URL ends at a quote", QStringLiteral("\"http://a.b/\"x"), 5, 1, 11, 0, 22, true},
      {"digits letters and other scripts form one word", QStringLiteral("ab1_é9 x"), 2, 0, 6, 0,
       ccAnk, false},
      {"a tab alone", QStringLiteral("a\tb"), 1, 1, 1, 0, ccControl, false},
      {"spaces take the tabs after them", QStringLiteral("a  \t\tb"), 2, 1, 4, 0, ccSpace, false},
      {"hiragana with the prolonged sound mark", QStringLiteral("xすーぱーx"), 2, 1, 4, 0, ccDBHira,
       false},
      {"katakana with the voiced sound mark", QStringLiteral("カ゛タ"), 1, 0, 3, 0, ccDBKana,
       false},
      {"ideographs", QStringLiteral("漢字かな"), 0, 0, 2, 0, ccDBKanji, false},
      {"full-width digits", QStringLiteral("１２a"), 1, 0, 2, 0, ccDBInt, false},
      {"full-width letters", QStringLiteral("ＡｂC"), 1, 0, 2, 0, ccDBAlph, false},
      {"half-width katakana", QStringLiteral("ｶﾀｶﾅ."), 2, 0, 4, 0, ccSBKana, false},
      {"Hangul", QStringLiteral("한국어!"), 1, 0, 3, 0, ccHangul, false},
      {"symbol is one unit", QStringLiteral("a==b"), 2, 2, 1, 1, ccSymbol, false},
      {"empty line", QString(), 3, 0, 0, 0, 0, false},
  };
  for (const Case &c : cases) {
    const TLineParser parser(c.line, c.position);
    EXPECT_EQ(parser.Start(), c.start) << c.name;
    EXPECT_EQ(parser.Count(), c.count) << c.name;
    EXPECT_EQ(parser.Previous(), c.previous) << c.name;
    EXPECT_EQ(parser.Token(), c.token) << c.name;
    EXPECT_EQ(parser.CanJump(), c.canJump) << c.name;
  }
}

TEST(LineParser, UrlCharacters) {
  // The digits and letters given are the ends of their ranges. A backslash counts as a URL
  // character too.
  const QString inside = QStringLiteral("#$%&+,-./09:;=?@AZ\\_az~");
  for (const QChar c : inside) EXPECT_TRUE(TLineParser::IsUrlChar(c.unicode())) << c.toLatin1();
  // The bracket after Z, the backquote before a and the brace after z catch a range that is one
  // character too wide.
  const QString outside = QStringLiteral(" \"'!*()[]<>^`{|}\t");
  for (const QChar c : outside) EXPECT_FALSE(TLineParser::IsUrlChar(c.unicode())) << c.toLatin1();
  // A character beyond ASCII ends a URL.
  EXPECT_FALSE(TLineParser::IsUrlChar(0x3042));
}
