/*
 * Samples the table that maps a UTF-16 unit to its character class, with units from many scripts
 * and ranges.
 */
#include "editor/highlight/CharClass.h"

#include <gtest/gtest.h>

TEST(CharClass, TableEntries) {
  struct Case {
    char16_t c;
    int cls;
  };
  // Near neighbours can differ: 0x309B is a symbol of class 12 while 0x309D is 16, and 0xFF61 is
  // 19 while 0xFF66 is 20.
  const Case cases[] = {
      {u'!', 1},     {u'/', 1},     {u'@', 1},     {u'^', 1},     {u'`', 1},     {u'~', 1},
      {u'0', 3},     {u' ', 10},    {u'_', 11},    {u'Z', 11},    {0x00A0, 12},  {0x00D7, 12},
      {0x02B0, 12},  {0x3001, 12},  {0x309B, 12},  {0xFF10, 14},  {0xFF21, 15},  {0x3042, 16},
      {0x309D, 16},  {0x30A2, 17},  {0x30FC, 17},  {0x31F0, 17},  {0x3005, 18},  {0x4E00, 18},
      {0xF900, 18},  {0xFF61, 19},  {0xFF66, 20},  {0x00C0, 68},  {0x00E9, 68},  {0x03B1, 68},
      {0x0430, 68},  {0x3105, 68},  {0xFB00, 68},  {0xAC00, 69},  {0x0009, 70},  {0x0085, 70},
      {0x007F, 255}, {0xE000, 255}, {0xFFF0, 255}, {0x0483, 255}, {0x0660, 255}, {0x207F, 12},
  };
  for (const Case &c : cases) EXPECT_EQ(CharClass(c.c), c.cls) << std::hex << int(c.c);
}
