#include "platform/CaseMapping.h"

#include <QString>

#include <gtest/gtest.h>

// The case-changed copies take a quicker way for ASCII than for the rest:
// every code unit still changes exactly as QChar alone changes it, so that
// positions found in a copy stay those of the original.
TEST(CaseMapping, EveryCodeUnitChangesAsQCharChangesIt) {
  QString all(0x10000, Qt::Uninitialized);
  for (int unit = 0; unit < 0x10000; ++unit) all[unit] = QChar(char16_t(unit));
  const QString upper = CaseMapping::UpperCase(all);
  const QString lower = CaseMapping::LowerCase(all);
  ASSERT_EQ(upper.size(), all.size());
  ASSERT_EQ(lower.size(), all.size());
  for (int unit = 0; unit < 0x10000; ++unit) {
    SCOPED_TRACE(unit);
    EXPECT_EQ(upper[unit], all[unit].toUpper());
    EXPECT_EQ(lower[unit], all[unit].toLower());
  }
}
