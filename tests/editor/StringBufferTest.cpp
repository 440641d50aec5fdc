/*
 * Checks that the buffer keeps a zero after its last character through growth, insertion, removal
 * and clearing, and that shrinking the text leaves the capacity alone.
 */
#include "editor/StringBuffer.h"

#include <gtest/gtest.h>

TEST(StringBuffer, GrowsByDoublingAndKeepsTheTerminator) {
  struct Case {
    int size;
    int appended;
    int capacity;
  };
  // Capacity doubles until the text and its terminator fit, and starts at 2 or more. Size 2 with 2
  // characters needs 3, so it becomes 4; size 10 with 40 needs 41 and goes 20, 40, 80.
  const Case cases[] = {{0, 0, 2}, {1, 0, 2}, {2, 1, 2},   {2, 2, 4},
                        {2, 5, 8}, {3, 5, 6}, {10, 40, 80}};
  for (const Case &c : cases) {
    TStringBuffer buffer(c.size);
    buffer.Append(QString(c.appended, QLatin1Char('x')));
    EXPECT_EQ(buffer.Capacity(), c.capacity) << c.size << "+" << c.appended;
    EXPECT_EQ(buffer.StringLength(), c.appended);
    EXPECT_EQ(buffer.Get(c.appended), 0);
  }
}

TEST(StringBuffer, InsertRemoveAndClearMoveTheTail) {
  TStringBuffer buffer(2);
  buffer.Append(QStringLiteral("held"));
  // The last argument limits the copy: 2 takes "XY" and leaves the Z.
  buffer.Insert(2, QStringLiteral("XYZ"), 2);
  EXPECT_EQ(buffer.GetString(), QStringLiteral("heXYld"));
  buffer.Insert(buffer.StringLength(), QStringLiteral("!"), 1);
  EXPECT_EQ(buffer.GetString(), QStringLiteral("heXYld!"));
  EXPECT_EQ(buffer.Get(7), 0);
  buffer.Remove(1, 3);
  EXPECT_EQ(buffer.GetString(), QStringLiteral("hld!"));
  EXPECT_EQ(buffer.GetString(1, 2), QStringLiteral("ld"));
  EXPECT_EQ(buffer.Get(4), 0);

  const int capacity = buffer.Capacity();
  buffer.Remove(0, buffer.StringLength());
  EXPECT_EQ(buffer.GetString(), QString());
  EXPECT_EQ(buffer.Get(0), 0);
  EXPECT_EQ(buffer.Capacity(), capacity);

  buffer.Append(u"ab", 2);
  buffer.Put(1, u'z');
  EXPECT_EQ(buffer.GetString(), QStringLiteral("az"));
  buffer.Clear();
  EXPECT_EQ(buffer.StringLength(), 0);
  EXPECT_EQ(*buffer.ToPointer(0), 0);
  EXPECT_EQ(buffer.Capacity(), capacity);
}
