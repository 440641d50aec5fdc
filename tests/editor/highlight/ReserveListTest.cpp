/*
 * Looks words up at three levels: small lists and hash tables built by hand, the generated word
 * lists, and the lists that editor modes hand out. A THashTable is built from a span of words, a
 * slot count and a case rule, then asked directly through isReserbed or through a
 * THashedReserveList made from it. The generated lists are checked for order and duplicates as
 * well as lookup, while the mode test sees just the result of Find.
 */
#include "editor/highlight/NotePadMode.h"
#include "editor/highlight/ReserveList.h"
#include "editor/highlight/generated/GeneratedWordLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The size travels with the pointer, so the word needs no terminating null.
QStringView View(std::u16string_view w) {
  return QStringView(w.data(), static_cast<qsizetype>(w.size()));
}

TEST(ReserveList, PlainListFindsByCaseRuleAndAddKeepsEntriesUnique) {
  TReserveList exact({"while", "For"}, true);
  EXPECT_TRUE(exact.Find(u"while"));
  EXPECT_FALSE(exact.Find(u"WHILE"));
  EXPECT_FALSE(exact.Find(u"for"));

  TReserveList loose({"while", "For"}, false);
  EXPECT_TRUE(loose.Find(u"WHILE"));
  EXPECT_TRUE(loose.Find(u"for"));

  // "WHILE" equals "while" under the loose rule and adds nothing, so "do" alone takes the count
  // from 2 to 3 and lands at index 2.
  loose.Add("WHILE");
  loose.Add("do");
  EXPECT_EQ(loose.Count(), 3);
  EXPECT_EQ(loose.Items(2), "do");

  EXPECT_FALSE(TReserveList().Find(u""));
}

TEST(HashTable, HashSumsShiftedCharacterValuesModuloTheSize) {
  static constexpr std::u16string_view words[] = {u"a"};
  // The size is far above the short sums below, 49856 for "ab" and 153984 for "$_", so the modulo
  // leaves them unchanged and they can be written as plain shifts.
  const THashTable table(words, 1000003, true);
  // Values: a 11, b 12, J/K 21, _ 37, $ 38, "-" 0; shifts 6, 12 … 48, then 0 again.
  EXPECT_EQ(table.HashOf(u"a"), 11 << 6);
  EXPECT_EQ(table.HashOf(u"ab"), (11 << 6) + (12 << 12));
  EXPECT_EQ(table.HashOf(u"J"), table.HashOf(u"k"));
  EXPECT_EQ(table.HashOf(u"$_"), (38 << 6) + (37 << 12));
  EXPECT_EQ(table.HashOf(u"a-"), table.HashOf(u"a"));
  // 11 << 48 does not fit in 32 bits, so the expected sum is built in 64 bits and reduced once at
  // the end.
  uint64_t sum = 0;  // nine "a": shifts 6 … 48, then 0 for the ninth
  for (int shift = 6; shift <= 48; shift += 6) sum += uint64_t(11) << shift;
  sum += 11;
  EXPECT_EQ(table.HashOf(u"aaaaaaaaa"), static_cast<int32_t>(sum % 1000003));
}

TEST(HashTable, FindsEveryWordIncludingCollisionsThatWrapPastTheLastSlot) {
  // In a table of 7 slots "a" (704 % 7 = 4), "h" and "o" all hash near the end,
  // so later words probe past slot 6 and wrap to slot 0.
  static constexpr std::u16string_view words[] = {u"a", u"h", u"o", u"v", u"ab", u"abc"};
  const THashTable table(words, 7, true);
  for (std::u16string_view w : words)
    EXPECT_TRUE(table.isReserbed(View(w))) << std::string(w.begin(), w.end());
  // "b" hashes to 12 << 6 = 768, and 768 % 7 = 5, in the crowded end of the table, so the miss
  // must come from comparing words, not from meeting a free slot at once.
  EXPECT_FALSE(table.isReserbed(u"b"));
  EXPECT_FALSE(table.isReserbed(u"abcd"));  // longer than the longest word
  EXPECT_EQ(table.MaxLen(), 3);
}

TEST(HashTable, CaseInsensitiveTableComparesLowerCasedWords) {
  static constexpr std::u16string_view words[] = {u"AddHandler", u"while"};
  const THashTable loose(words, 7, false);
  THashedReserveList list(loose);
  EXPECT_TRUE(list.Find(u"addhandler"));
  EXPECT_TRUE(list.Find(u"ADDHANDLER"));
  EXPECT_TRUE(list.Find(u"While"));
  EXPECT_FALSE(list.Find(u"whilst"));
  EXPECT_FALSE(list.Find(u"averyveryverylongwordthatexceedsthetable"));

  const THashTable exact(words, 7, true);
  THashedReserveList exactList(exact);
  EXPECT_TRUE(exactList.Find(u"AddHandler"));
  EXPECT_FALSE(exactList.Find(u"addhandler"));
  EXPECT_FALSE(exactList.Find(u"WHILE"));
}

TEST(GeneratedWordLists, AreSortedUniqueAndFoundThroughTablesOfTheirSize) {
  struct TCase {
    const char *Name;
    std::span<const std::u16string_view> Words;
    int32_t Size;
    size_t MinimumCount;
  };
  // The CSS size follows the word count as 2n + 1, which keeps the words below half the slots
  // however long the list grows: 500 words would give 1001 slots.
  const TCase cases[] = {
      {"php functions", PhpFunctionNames(), 2161, 1000},
      {"php predefined names", PhpPredefinedNames(), 479, 150},
      {"css properties", CssPropertyNames(),
       static_cast<int32_t>(CssPropertyNames().size() * 2 + 1), 500},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_GE(c.Words.size(), c.MinimumCount);
    EXPECT_TRUE(std::is_sorted(c.Words.begin(), c.Words.end()));
    // adjacent_find sees neighbouring duplicates only, so this proves uniqueness just together
    // with the sort check above.
    EXPECT_EQ(std::adjacent_find(c.Words.begin(), c.Words.end()), c.Words.end());
    const THashTable table(c.Words, c.Size, true);
    for (std::u16string_view w : c.Words)
      ASSERT_TRUE(table.isReserbed(View(w))) << std::string(w.begin(), w.end());
  }
  // The loop above takes its words from the lists themselves and cannot notice a name absent from
  // them; these literals can.
  const THashTable php(PhpFunctionNames(), 2161, true);
  for (const char16_t *w :
       {u"abs", u"acos", u"addslashes", u"array_map", u"strlen", u"date", u"preg_match"})
    EXPECT_TRUE(php.isReserbed(QStringView(w))) << QString::fromUtf16(w).toStdString();
  const THashTable names(PhpPredefinedNames(), 479, true);
  for (const char16_t *w :
       {u"$_GET", u"$GLOBALS", u"E_ALL", u"E_WARNING", u"PHP_VERSION", u"DEFAULT_INCLUDE_PATH",
        u"PEAR_EXTENSION_DIR", u"ABDAY_1", u"YESEXPR", u"LC_MONETARY", u"RADIXCHAR"})
    EXPECT_TRUE(names.isReserbed(QStringView(w))) << QString::fromUtf16(w).toStdString();
}

}  // namespace

namespace {

// Spelling decides the case rule: "raise" found but "Raise" not shows that Python's list is exact,
// while "Z-INDEX" found shows that the CSS one ignores case.
TEST(ModeKeywordLists, FindWordsByTheirModesCaseRule) {
  const struct {
    THighlightMode Mode;
    int List;  // 1, 2 or 3
    const char16_t *Word;
    bool Found;
  } cases[] = {
      {hmPython, 1, u"or", true},
      {hmPython, 1, u"raise", true},
      {hmPython, 1, u"Raise", false},
      {hmPerl, 1, u"until", true},
      {hmHtml, 3, u"LC_MONETARY", true},
      {hmHtml, 3, u"RADIXCHAR", true},
      {hmHtml, 1, u"__METHOD__", true},
      {hmHtml, 1, u"Echo", false},
      {hmHtml, 2, u"strlen", true},
      {hmCss, 1, u"drop-initial-size", false},
      {hmCss, 1, u"Z-INDEX", true},
      {hmCss, 1, u"scrollbar-color", true},
      {hmCss, 2, u"-webkit-", true},
      {hmDelphi, 1, u"ReSourceString", true},
      {hmVBScript, 1, u"SCRIPTENGINEMINORVERSION", true},
      {hmVisualBasic, 1, u"addhandler", true},
      {hmVisualBasic, 2, u"wEEKDAYnAME", true},
      {hmBat, 2, u"XCOPY", true},
      {hmUwsc, 3, u"VK_LAUNCH_MEDIA_SELECT", true},
      {hmUwsc, 2, u"msgbox", false},
      {hmRuby, 1, u"END", true},
      {hmCSharp, 1, u"stackalloc", true},
      {hmJava, 1, u"While", false},
      {hmCpp, 1, u"volatile", true},
      {hmJScript, 1, u"debugger", true},
      {hmDefault, 1, u"if", false},
  };
  for (const auto &c : cases) {
    const TNotePadMode &mode = NotePadMode(c.Mode);
    // Any number other than 1 and 2 selects the third list.
    const TReserveList &list = c.List == 1   ? mode.ReserveList()
                               : c.List == 2 ? mode.Reserve2List()
                                             : mode.Reserve3List();
    EXPECT_EQ(list.Find(QStringView(c.Word)), c.Found) << QString::fromUtf16(c.Word).toStdString();
  }
}

}  // namespace
