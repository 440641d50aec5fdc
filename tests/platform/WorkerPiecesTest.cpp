#include "platform/WorkerPieces.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

// A long text is searched by several threads: whichever piece or block a
// unit stands in, the first one is found, and later ones never win.
TEST(WorkerPieces, FirstIndexOfFindsTheFirstUnitWhereverItStands) {
  // Beyond the length from which threads share the search.
  constexpr qsizetype Long = 9 * 1024 * 1024 + 7;
  constexpr qsizetype Shared = 8 * 1024 * 1024;
  const struct {
    const char *Name;
    qsizetype Length;
    std::initializer_list<qsizetype> Places;
    qsizetype First;
  } cases[] = {
      {"none in a long text", Long, {}, -1},
      {"at the very start", Long, {0, Long / 2}, 0},
      {"at the end of the first block", Long, {64 * 1024 - 1, Long - 1}, 64 * 1024 - 1},
      {"at the start of the second block", Long, {64 * 1024}, 64 * 1024},
      {"in a later piece, one after it in the last", Long, {Long / 2 + 3, Long - 1}, Long / 2 + 3},
      {"only the last unit", Long, {Long - 1}, Long - 1},
      {"in the first and the last piece", Long, {Long - 2, 5}, 5},
      {"just before the shared part", Long, {256 * 1024 - 1, Long - 1}, 256 * 1024 - 1},
      {"first of the shared part", Long, {256 * 1024, Long - 1}, 256 * 1024},
      {"last unit, one short of sharing", Shared - 1, {Shared - 2}, Shared - 2},
      {"last unit, the first length shared", Shared, {Shared - 1}, Shared - 1},
      {"none, the first length shared", Shared, {}, -1},
      {"a short text", 100, {40, 60}, 40},
      {"none in a short text", 100, {}, -1},
  };
  for (const auto &c : cases) {
    QString text(c.Length, u'a');
    for (const qsizetype place : c.Places) text[place] = u'\r';
    EXPECT_EQ(FirstIndexOf(text, u'\r'), c.First) << c.Name;
    EXPECT_EQ(FirstIndexOf(QByteArrayView(text.toLatin1()), '\r'), c.First) << c.Name << ", bytes";
  }
}
