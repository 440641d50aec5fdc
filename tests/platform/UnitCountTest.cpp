#include "platform/UnitCount.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

qsizetype CountOneByOne(const std::vector<char16_t> &units, qsizetype from, qsizetype n, char16_t c) {
  qsizetype count = 0;
  for (qsizetype i = from; i < from + n; ++i) count += units[size_t(i)] == c ? 1 : 0;
  return count;
}

// Every length and start around the eight-unit blocks, with the searched
// unit at irregular places and a unit that differs from it only in its high
// byte.
TEST(UnitCount, AgreesWithCountingOneByOneAtEveryLengthAndStart) {
  std::vector<char16_t> units(200);
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = i % 3 == 0 || i % 7 == 0 ? u'\n' : i % 5 == 0 ? char16_t(0x010A) : u'a';
  for (qsizetype from = 0; from < 9; ++from)
    for (qsizetype n = 0; from + n <= qsizetype(units.size()); ++n)
      ASSERT_EQ(CountOfUnit(units.data() + from, n, u'\n'), CountOneByOne(units, from, n, u'\n'))
          << "from " << from << ", length " << n;
}

// A count per lane must never wrap: a long run of nothing but the unit.
TEST(UnitCount, ALongRunOfTheUnitIsCountedWhole) {
  const std::vector<char16_t> units(8 * 70000 + 5, u'{');
  EXPECT_EQ(CountOfUnit(units.data(), qsizetype(units.size()), u'{'), qsizetype(units.size()));
}

}  // namespace
