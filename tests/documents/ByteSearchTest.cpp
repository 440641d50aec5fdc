#include "documents/ByteSearch.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <ctime>
#include <random>

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

qsizetype NaiveFind(const QByteArray &bytes, const QByteArray &key, qsizetype from, bool fold) {
  for (qsizetype p = from; p + key.size() <= bytes.size(); ++p) {
    qsizetype i = 0;
    while (i < key.size() && (fold ? Lower(bytes[p + i]) == Lower(key[i]) : bytes[p + i] == key[i]))
      ++i;
    if (i == key.size())
      return p;
  }
  return -1;
}

}  // namespace

TEST(ByteSearch, FindsTheFirstPlaceInEitherCaseOnlyWhenAsked) {
  const struct {
    const char *Name;
    QByteArray Bytes, Key;
    qsizetype From;
    bool Fold;
    qsizetype Found;
  } cases[] = {
      {"at the start", "function f", "function", 0, false, 0},
      {"capitals without folding", "FUNCTION function", "function", 0, false, 9},
      {"capitals with folding", "xx FuNcTiOn", "function", 0, true, 3},
      {"from past a hit", "key key", "key", 1, false, 4},
      {"at the very end, past a block of sixteen", QByteArray(37, '.') + "kEy", "KEY", 0, true, 37},
      {"key as long as the bytes", "abc", "ABC", 0, true, 0},
      {"key longer than the bytes", "ab", "abc", 0, false, -1},
      {"empty key", "ab", "", 1, false, 1},
      // Only letters fold: '@' and '`' differ by the same bit as 'A' and 'a'.
      {"no folding of other bytes", QByteArray(20, '`') + "@x", "@X", 0, true, 20},
      {"8-bit bytes match only themselves", QByteArray(18, 'a') + "\xC4\xB1\xC4\x91", "\xC4\x91", 0,
       true, 20},
      {"from beyond the end", "abc", "c", 4, false, -1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ByteSearch::Find(c.Bytes, c.Key, c.From, c.Fold), c.Found) << c.Name;
}

// Keys of every length up to past a block, at every place of texts of a few
// letters in both cases, against a plain byte-by-byte search.
TEST(ByteSearch, AgreesWithAPlainSearchEverywhere) {
  std::mt19937 random(83);
  const char alphabet[] = "aAbB\x80@`\n";
  for (int round = 0; round < 3000; ++round) {
    QByteArray bytes(int(random() % 80), '\0');
    for (char &c : bytes)
      c = alphabet[random() % 8];
    QByteArray key(int(1 + random() % 20), '\0');
    for (char &c : key)
      c = alphabet[random() % 8];
    const qsizetype from = bytes.isEmpty() ? 0 : qsizetype(random() % bytes.size());
    const bool fold = random() % 2 == 0;
    ASSERT_EQ(ByteSearch::Find(bytes, key, from, fold), NaiveFind(bytes, key, from, fold))
        << bytes.toHex().toStdString() << " / " << key.toHex().toStdString() << " from " << from;
  }
}

// Runs of one letter with keys that differ from the run in one byte make
// every place a candidate that compares most of the key: past a point the
// search reads the rest in one pass, and still finds the first place.
TEST(ByteSearch, AgreesWithAPlainSearchInRunsOfOneLetter) {
  std::mt19937 random(84);
  for (int round = 0; round < 60; ++round) {
    const bool fold = round % 2 == 0;
    QByteArray bytes(int(4000 + random() % 20000), 'a');
    for (int i = 0; i < 3; ++i)
      bytes[qsizetype(random() % bytes.size())] = "bAB"[random() % 3];
    const qsizetype half = qsizetype(10 + random() % 40);
    const QByteArray key = QByteArray(half, 'a') + (random() % 2 ? "b" : "B") + QByteArray(half, fold ? 'A' : 'a');
    const qsizetype from = qsizetype(random() % 2000);
    ASSERT_EQ(ByteSearch::Find(bytes, key, from, fold), NaiveFind(bytes, key, from, fold))
        << "round " << round;
  }
}

// Without that pass a 10 MB run and a key of a thousand bytes cost seconds of
// processor time; with it a few hundredths.
TEST(ByteSearch, AKeyNearlyMatchingEverywhereCostsOnePassOverTheBytes) {
  const QByteArray bytes(10 << 20, 'a');
  const QByteArray key = QByteArray(500, 'a') + 'b' + QByteArray(499, 'a');
  const std::clock_t start = std::clock();
  for (const bool fold : {false, true})
    EXPECT_EQ(ByteSearch::Find(bytes, key, 0, fold), -1);
  EXPECT_EQ(ByteSearch::Find(bytes + key, key, 0, false), bytes.size());
  EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 3.0);
}
