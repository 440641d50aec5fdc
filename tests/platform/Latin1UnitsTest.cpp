#include "platform/Latin1Units.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

// Every byte value widens to the unit of its own value, at every length
// around the sixteen bytes taken at a time.
TEST(Latin1Units, EachByteBecomesTheUnitOfItsValue) {
  QByteArray bytes;
  for (int i = 0; i < 300; ++i)
    bytes += char((i * 37 + 11) & 0xFF);
  for (const qsizetype length : {0, 1, 15, 16, 17, 31, 33, 300}) {
    QString wide(length, QChar(u'?'));
    WidenLatin1(reinterpret_cast<const uint8_t *>(bytes.constData()), length,
                reinterpret_cast<char16_t *>(wide.data()));
    EXPECT_EQ(wide, QString::fromLatin1(bytes.first(length))) << length;
  }
}
