#include "platform/IniFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(IniFile, ValuesRoundTripExactly) {
  QTemporaryDir dir;
  TIniFile ini(dir.filePath("t.ini"));
  const QStringList values = {
      "", "plain", "日本語のテキスト", "  leading", "trailing  ", " both ", "a=b=c", "x;y ; z",
      "\"quoted\"", "\"", "line\nbreak", "cr\r\nlf", "back\\slash", "\\n literal", "\t"};
  for (int i = 0; i < values.size(); ++i)
    ASSERT_TRUE(ini.WriteString("Values", QString::number(i), values[i]));
  TIniFile reread(dir.filePath("t.ini"));
  for (int i = 0; i < values.size(); ++i)
    EXPECT_EQ(reread.ReadString("Values", QString::number(i), "<absent>"), values[i]) << i;
}
