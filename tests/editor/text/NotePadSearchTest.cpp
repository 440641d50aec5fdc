/*
 * Checks a substring searcher over UTF-16 text in three ways: a table of hand-worked forward and
 * backward cases, a check of when its lookup tables are rebuilt, and a comparison with a
 * brute-force scan on random input. In all of them the pattern and case mode are set first and the
 * search runs afterwards. Forward starts count from 0 while results count from 1, which leaves 0
 * free to mean no match.
 */
#include "editor/text/NotePadSearch.h"

#include <gtest/gtest.h>

#include <random>

namespace {

int Search(TSearchBM &search, const QString &text, int startPos, int endPos, bool down) {
  return search.Search(reinterpret_cast<const char16_t *>(text.utf16()), int(text.size()), startPos,
                       endPos, down);
}

// The first 1-based match at or after start whose end lies within limit,
// found the slow way.
int NaiveForward(const QString &text, const QString &pattern, int startPos, int endPos,
                 bool igCase) {
  // An end beyond the text is cut to the text length, so 99 on a four-character text acts as 4.
  const int limit = std::min<int>(int(text.size()), endPos);
  const Qt::CaseSensitivity cs = igCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  // Patterns must not be empty here: one would match at once and give start + 1, whereas the
  // searcher is expected to return 0.
  for (int s = std::max(startPos, 0); s + pattern.size() <= limit; ++s)
    if (QStringView(text).mid(s, pattern.size()).compare(pattern, cs) == 0)
      return s + 1;
  return 0;
}

}  // namespace

TEST(SearchBM, ForwardAndBackwardCases) {
  struct Case {
    const char *name;
    QString pattern;
    bool igCase;
    QString text;
    // Going forward this is the 0-based first candidate, so "aa" in "aaaa" from 1 gives 2. Going
    // backward the match must end by this position: "b" in "abab" gives 4 from 4, but 2 from 3.
    int startPos;
    int endPos;
    bool down;
    int result;
  };
  const Case cases[] = {
      {"overlapping 1", QStringLiteral("aa"), false, QStringLiteral("aaaa"), 0, 4, true, 1},
      {"overlapping 2", QStringLiteral("aa"), false, QStringLiteral("aaaa"), 1, 4, true, 2},
      {"overlapping 3", QStringLiteral("aa"), false, QStringLiteral("aaaa"), 2, 4, true, 3},
      {"overlapping none", QStringLiteral("aa"), false, QStringLiteral("aaaa"), 3, 4, true, 0},
      {"case folded", QStringLiteral("Ab"), true, QStringLiteral("xaB"), 0, 3, true, 2},
      {"case kept", QStringLiteral("Ab"), false, QStringLiteral("xaB"), 0, 3, true, 0},
      {"full-width folded", QStringLiteral("ａ"), true, QStringLiteral("xＡ"), 0, 9, true, 2},
      {"pattern longer than the limit", QStringLiteral("abcdef"), false, QStringLiteral("abcdefgh"),
       0, 5, true, 0},
      {"match must end within EndPos", QStringLiteral("cd"), false, QStringLiteral("abcd"), 0, 3,
       true, 0},
      {"match ending at EndPos", QStringLiteral("cd"), false, QStringLiteral("abcd"), 0, 4, true,
       3},
      {"EndPos beyond the text", QStringLiteral("cd"), false, QStringLiteral("abcd"), 0, 99, true,
       3},
      {"negative start", QStringLiteral("ab"), false, QStringLiteral("abab"), -5, 4, true, 1},
      {"backward from the end", QStringLiteral("b"), false, QStringLiteral("abab"), 4, 1, false, 4},
      {"backward from the middle", QStringLiteral("b"), false, QStringLiteral("abab"), 3, 1, false,
       2},
      {"backward stops at EndPos", QStringLiteral("b"), false, QStringLiteral("abab"), 3, 3, false,
       0},
      {"backward window kept inside", QStringLiteral("ab"), false, QStringLiteral("abab"), 4, 1,
       false, 3},
      {"Japanese", QStringLiteral("日本"), true, QStringLiteral("にほん日本語"), 0, 6, true, 4},
      {"empty pattern", QString(), true, QStringLiteral("abc"), 0, 3, true, 0},
      {"empty text", QStringLiteral("a"), true, QString(), 0, 3, true, 0},
  };
  for (const Case &c : cases) {
    // A new searcher for each row keeps one case's tables from affecting the next.
    TSearchBM search;
    search.SetIgCase(c.igCase);
    search.SetSubStr(c.pattern);
    EXPECT_EQ(Search(search, c.text, c.startPos, c.endPos, c.down), c.result) << c.name;
  }
}

TEST(SearchBM, TablesAreRefilledOnlyWhenThePatternOrCaseChanges) {
  TSearchBM search;
  EXPECT_TRUE(search.IgCase());
  const QString text = QStringLiteral("one Two three");
  search.SetSubStr(QStringLiteral("two"));
  EXPECT_EQ(Search(search, text, 0, 99, true), 5);
  // The flag is read after a search, and reports whether that search had to rebuild the tables.
  EXPECT_TRUE(search.TablesRefilled());
  search.SetSubStr(QStringLiteral("two"));
  EXPECT_EQ(Search(search, text, 0, 99, true), 5);
  EXPECT_FALSE(search.TablesRefilled());
  // The pattern stays the same, so the case mode alone must force the refill; "two" then no longer
  // matches "Two".
  search.SetIgCase(false);
  EXPECT_EQ(Search(search, text, 0, 99, true), 0);
  EXPECT_TRUE(search.TablesRefilled());
  // The entries of an earlier pattern do not linger in the tables.
  search.SetSubStr(QStringLiteral("ee"));
  EXPECT_EQ(Search(search, text, 0, 99, true), 12);
  search.SetSubStr(QStringLiteral("xyzzyx"));
  EXPECT_EQ(Search(search, QStringLiteral("xyzzy xyzzyx"), 0, 99, true), 7);
}

TEST(SearchBM, AgreesWithANaiveSearchOnRandomTexts) {
  std::mt19937 random(7);
  const QString alphabet = QStringLiteral("abAB");
  const auto randomText = [&](int length) {
    QString text;
    for (int i = 0; i < length; ++i)
      text += alphabet[std::uniform_int_distribution<int>(0, 3)(random)];
    return text;
  };
  // One searcher serves all rounds, so entries left over from an earlier pattern or case mode
  // would show up as a mismatch.
  TSearchBM search;
  for (int round = 0; round < 2000; ++round) {
    const bool igCase = round % 2 == 0;
    const QString text = randomText(40);
    // Lengths run from 1 to 5, never 0, and since 2 and 5 share no factor each length meets both
    // case modes.
    const QString pattern = randomText(1 + round % 5);
    search.SetIgCase(igCase);
    search.SetSubStr(pattern);
    const int start = round % 7;
    // Ends run from 30 to 44 against 40 characters, covering limits both inside and beyond the
    // text.
    const int end = 30 + round % 15;
    ASSERT_EQ(Search(search, text, start, end, true),
              NaiveForward(text, pattern, start, end, igCase))
        << text.toStdString() << " / " << pattern.toStdString();
  }
}
