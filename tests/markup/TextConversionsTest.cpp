/*
 * Pins the expected results of the static text helpers of THtmlMethod, from width and kana
 * conversion to replacement, list, whitespace and bracket handling. The character tests walk whole
 * code ranges and derive the expected partner from a fixed offset or from Qt's Unicode
 * normalization, so no table is kept here. The special-character test first writes its word list
 * to the settings, since those conversions depend on it. The other tests compare literal inputs
 * with literal results, often in small case tables whose failure output names the input.
 */
#include "MarkupTestSupport.h"
#include "markup/HtmlMethod.h"

#include <map>

using namespace KlMarkupTest;

namespace {

class TextConversions : public MarkupTest {
 protected:
  // Replaces the word list the next conversions use, so call it before them. A line reads name,
  // code, character, as in "lt,&lt;,<".
  static void WriteSpecialWords(QStringList lines) {
    Settings().WriteIniList("Kestline.ini", "SPECIALWORDLIST", lines,
                            static_cast<int>(lines.size()));
  }
};

QString Char(char32_t code) {
  return QString::fromUcs4(&code, 1);
}

// Half-width katakana and marks (U+FF61 to U+FF9F) by the full-width text
// their compatibility decomposition names.
std::map<QString, QString> HalfWidthKana() {
  std::map<QString, QString> byFull;
  // Keys are full-width text and values the narrow form, so U+FF71 is stored under U+30A2. U+FF9E
  // and U+FF9F come out under the combining marks U+3099 and U+309A, not the spacing ones.
  for (char32_t c = 0xFF61; c <= 0xFF9F; ++c)
    byFull[Char(c).normalized(QString::NormalizationForm_KC)] = Char(c);
  return byFull;
}

}  // namespace

TEST_F(TextConversions, EveryAsciiAndFullWidthFormPair) {
  // The two blocks run in parallel 0xFEE0 apart: "A" at 0x41 pairs with 0xFF21.
  for (char32_t c = 0x21; c <= 0x7E; ++c) {
    EXPECT_EQ(THtmlMethod::ToFullWidth(Char(c)), Char(c + 0xFEE0))
        << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(THtmlMethod::ToHalfWidth(Char(c + 0xFEE0)), Char(c))
        << std::hex << static_cast<unsigned>(c);
  }
  // The space needs its own check because 0x20 + 0xFEE0 is 0xFF00, while the full-width space is
  // U+3000.
  EXPECT_EQ(THtmlMethod::ToFullWidth(" "), QString::fromUtf8("　"));
  EXPECT_EQ(THtmlMethod::ToHalfWidth(QString::fromUtf8("　")), QString(" "));
}

TEST_F(TextConversions, EveryHalfWidthKanaPairWithVoicedMarks) {
  const std::map<QString, QString> half = HalfWidthKana();
  for (const auto &[full, narrow] : half) {
    // The spacing voiced marks stay spacing marks.
    const QString wide = full == QString(QChar(0x3099))   ? QString(QChar(0x309B))
                         : full == QString(QChar(0x309A)) ? QString(QChar(0x309C))
                                                          : full;
    EXPECT_EQ(THtmlMethod::ToFullWidth(narrow), wide) << narrow.toStdString();
    EXPECT_EQ(THtmlMethod::ToHalfWidth(wide), narrow) << wide.toStdString();
  }
  int voiced = 0;
  for (char32_t c = 0x30A1; c <= 0x30FA; ++c) {
    // Canonical decomposition splits a voiced letter into base and combining mark, such as ガ into
    // カ and U+3099. That is why the map's combining keys serve here unchanged.
    const QString parts = Char(c).normalized(QString::NormalizationForm_D);
    // Skips letters without a mark, and also ヸ and ヹ, whose bases ヰ and ヱ have no half-width form.
    if (parts.size() != 2 || !half.count(parts.left(1)))
      continue;
    const QString narrow = half.at(parts.left(1)) + half.at(parts.mid(1));
    EXPECT_EQ(THtmlMethod::ToHalfWidth(Char(c)), narrow) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(THtmlMethod::ToFullWidth(narrow), Char(c)) << std::hex << static_cast<unsigned>(c);
    ++voiced;
  }
  // Five letters in each of the ガ, ザ, ダ, バ and パ rows make 25, plus the three single ones. The
  // count also fails the test if the filter above skips too much.
  EXPECT_EQ(voiced, 28);  // ガ…ド, バ…ポ, ヴ, ヷ and ヺ
}

TEST_F(TextConversions, EveryHiraganaAndKatakanaPair) {
  for (char32_t c = 0x3041; c <= 0x3096; ++c) {
    EXPECT_EQ(THtmlMethod::ToKatakana(Char(c)), Char(c + 0x60))
        << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(THtmlMethod::ToHiragana(Char(c + 0x60)), Char(c))
        << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_EQ(THtmlMethod::ToKatakana(QString::fromUtf8("ゝゞ")), QString::fromUtf8("ヽヾ"));
  EXPECT_EQ(THtmlMethod::ToHiragana(QString::fromUtf8("ヽヾ")), QString::fromUtf8("ゝゞ"));
  // Marks and letters of one script only, half-width katakana and kanji stay.
  const QString unpaired = QString::fromUtf8("ーヷヸヹヺヿ・゛゜ゟｱｶﾞ漢字abc");
  // Some of these would change under a blind shift by 0x60: ゛ (U+309B) would become ・ (U+30FB),
  // and ゜ would become ー. The conversion must therefore leave gaps in its range.
  EXPECT_EQ(THtmlMethod::ToHiragana(unpaired), unpaired);
  EXPECT_EQ(THtmlMethod::ToKatakana(unpaired), unpaired);
  EXPECT_EQ(THtmlMethod::ToHalfWidth(QString::fromUtf8("漢字ひらがな")),
            QString::fromUtf8("漢字ひらがな"));
}

TEST_F(TextConversions, SpecialCharacters) {
  // Both list orders must give the same text. Applying the entries one after another with "lt"
  // first would turn "<" into "&lt;" and then into "&amp;lt;".
  for (bool ampersandFirst : {true, false}) {
    WriteSpecialWords(ampersandFirst ? QStringList{"and,&amp;,&", "lt,&lt;,<"}
                                     : QStringList{"lt,&lt;,<", "and,&amp;,&"});
    EXPECT_EQ(THtmlMethod::ToSpecialCharacters("a < b & c"), QString("a &lt; b &amp; c"));
    EXPECT_EQ(THtmlMethod::ToNormalCharacters("a &lt; b &amp; c"), QString("a < b & c"));
    // One pass: a doubly escaped text loses one level, never two.
    EXPECT_EQ(THtmlMethod::ToNormalCharacters("&amp;amp;lt;"), QString("&amp;lt;"));
    EXPECT_EQ(THtmlMethod::ToNormalCharacters("&amp;lt;"), QString("&lt;"));
  }
  // Items are not trimmed; short lines and empty characters are ignored.
  WriteSpecialWords({"sp, &copy; ,©", "short,&x;", "empty,&y;,", "four,&reg;,®,extra"});
  // The code for © includes its surrounding spaces, so "&copy;" at the start of the text does not
  // match. The fourth field of the ® line does no harm.
  EXPECT_EQ(THtmlMethod::ToNormalCharacters("&copy; &reg; &x; &y;"), QString("&copy; ® &x; &y;"));
  EXPECT_EQ(THtmlMethod::ToNormalCharacters("a &copy; b"), QString("a©b"));
  // The two spaces in the middle are the one that ends the code and the one from the text.
  EXPECT_EQ(THtmlMethod::ToSpecialCharacters("© ®"), QString(" &copy;  &reg;"));
  // A code that contains its own character ends.
  WriteSpecialWords({"loop,aa,a"});
  EXPECT_EQ(THtmlMethod::ToSpecialCharacters("aa"), QString("aaaa"));
  EXPECT_EQ(THtmlMethod::ToNormalCharacters("aaaa"), QString("aa"));
}

TEST_F(TextConversions, ReplaceAllIsOnePass) {
  const struct {
    const char *Text, *Search, *Replacement, *Expected;
  } cases[] = {
      {"a-b-c", "-", "+", "a+b+c"},
      {"aaa", "a", "aa", "aaaaaa"},  // contains its own search text
      {"&amp;amp;", "&amp;", "&", "&amp;"},
      {"abab", "ab", "", ""},
      {"xyz", "", "q", "xyz"},
      {"ABC", "b", "x", "ABC"},
  };
  // An empty search text leaves the input as it is, and matching is case-sensitive.
  for (const auto &c : cases)
    EXPECT_EQ(THtmlMethod::ReplaceAll(c.Text, c.Search, c.Replacement), QString(c.Expected))
        << c.Text;
}

TEST_F(TextConversions, RecentListsAndSearches) {
  std::vector<QString> recent{"a", "b", "c"};
  // A known entry moves to the front instead of appearing twice. The last argument caps the
  // length, so adding "e" with a cap of 2 drops both "c" and "a".
  THtmlMethod::AddRecent(recent, "c", 3);
  EXPECT_EQ(recent, std::vector<QString>({"c", "a", "b"}));
  THtmlMethod::AddRecent(recent, "d", 3);
  EXPECT_EQ(recent, std::vector<QString>({"d", "c", "a"}));
  THtmlMethod::AddRecent(recent, "e", 2);
  EXPECT_EQ(recent, std::vector<QString>({"e", "d"}));

  EXPECT_EQ(THtmlMethod::IndexOfText({"ab", "Cd"}, "cD", true), 1);
  EXPECT_EQ(THtmlMethod::IndexOfText({"ab", "Cd"}, "cD", false), -1);
  EXPECT_EQ(THtmlMethod::JoinLines({"a", "b"}), QString("a\r\nb"));
  EXPECT_EQ(THtmlMethod::JoinLines({}), QString());
  EXPECT_EQ(THtmlMethod::StringsToVector({"x", "y"}), std::vector<QString>({"x", "y"}));
  const QString items[] = {"p", "q"};
  EXPECT_EQ(THtmlMethod::ArrayToVector(items), std::vector<QString>({"p", "q"}));

  // Positions count from 1 and 0 means not found, unlike IndexOfText. Matches do not overlap: in
  // "aaa" the one at 1 uses up two letters, so 2 is not reported.
  EXPECT_EQ(THtmlMethod::LastPos("aaa", "aa"), 1);
  EXPECT_EQ(THtmlMethod::LastPos("abcabc", "bc"), 5);
  EXPECT_EQ(THtmlMethod::LastPos("abc", ""), 0);
  EXPECT_EQ(THtmlMethod::LastPos("abc", "x"), 0);
  EXPECT_EQ(THtmlMethod::LastUnescapedQuotePos("a\"b\\\"c"), 2);
  EXPECT_EQ(THtmlMethod::LastUnescapedQuotePos("\\\""), 0);
  EXPECT_EQ(THtmlMethod::CrLfToLf("a\r\nb\rc\n"), QString("a\nb\rc\n"));
}

TEST_F(TextConversions, NumbersAndWhitespace) {
  // Zero counts as no value here and is returned only when nothing else is given.
  EXPECT_EQ(THtmlMethod::MinNonZero3(0, 7, 3), 3);
  EXPECT_EQ(THtmlMethod::MinNonZero3(0, 0, 0), 0);
  EXPECT_EQ(THtmlMethod::MinNonZero2(5, 0), 5);
  EXPECT_EQ(THtmlMethod::MaxOf3(1, 9, 4), 9);
  EXPECT_EQ(THtmlMethod::MaxOf2(-1, -2), -1);
  EXPECT_EQ(THtmlMethod::MinOfList({4, 0, 2}, false), 0);
  EXPECT_EQ(THtmlMethod::MinOfList({4, 0, 2}, true), 2);
  EXPECT_EQ(THtmlMethod::MinOfList({}, false), 0);

  EXPECT_EQ(THtmlMethod::TrimLeadingWhitespace("\r\n\t a b "), QString("a b "));
  EXPECT_EQ(THtmlMethod::CountLeadingWhitespace(" \t\nx"), 3);
  const struct {
    const char *Text;
    bool FromEnd, Blanks, Tabs, Breaks;
    int Expected;
  } edges[] = {
      {"x \r\n", true, true, false, true, 3},  {"x \r\n", true, true, false, false, 0},
      {"\t \tx", false, true, true, false, 3}, {"\t \tx", false, true, false, false, 0},
      {"   ", true, true, true, true, 3},      {"", false, true, true, true, 0},
  };
  // Counting stops at the first character of a kind not enabled. With breaks off, "x \r\n" gives 0
  // from the end, although a blank stands before the break.
  for (const auto &c : edges)
    EXPECT_EQ(THtmlMethod::CountEdgeWhitespace(c.Text, c.FromEnd, c.Blanks, c.Tabs, c.Breaks),
              c.Expected)
        << c.Text;
}

TEST_F(TextConversions, BracketsAndFullWidth) {
  const struct {
    const char *Text;
    bool WithBrackets;
    const char *Expected;
  } cases[] = {
      {"x[a[b]c]y", true, "xy"},        {"x[]", true, "x"},     {"a[b", true, "a[b"},
      {"a]b[", true, "a]b["},           {"[a]b[c]", true, "b"}, {"x[a]y", false, "x[]y"},
      {"x[a[b]c]y", false, "x[a[]c]y"}, {"[]]", false, "[]]"},
  };
  // Without the brackets flag only the innermost text goes and its brackets stay, so "x[a[b]c]y"
  // becomes "x[a[]c]y". Unmatched brackets are kept in both modes.
  for (const auto &c : cases)
    EXPECT_EQ(THtmlMethod::RemoveBracketedText(c.Text, c.WithBrackets), QString(c.Expected))
        << c.Text << " " << c.WithBrackets;

  EXPECT_EQ(THtmlMethod::FindFirstFullWidth("abc"), -1);
  // The position counts from 1, yet a text with no wide character gives -1 rather than 0.
  EXPECT_EQ(THtmlMethod::FindFirstFullWidth(QString::fromUtf8("ab日")), 3);
  EXPECT_EQ(THtmlMethod::FindFirstFullWidth(QString::fromUtf8("aｱＡ")),
            3);  // half-width kana is narrow
  EXPECT_EQ(THtmlMethod::FindFirstFullWidth(QString::fromUtf8("a°")), 2);  // ambiguous counts
  // A surrogate pair counts once.
  EXPECT_EQ(THtmlMethod::FindFirstFullWidth(QString::fromUtf8("a😀b日")), 2);
  // U+10000 is narrow, so the search goes on to 日. Counted in UTF-16 units the result would be 5.
  EXPECT_EQ(THtmlMethod::FindFirstFullWidth(QString::fromUtf8("a\U00010000b日")), 4);
}
