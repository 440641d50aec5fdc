/*
 * Takes one pointer list through adding, inserting, removing and clearing, checking along the way
 * that the slot just past the last item reads null.
 */
#include "editor/text/PointerList.h"

#include <gtest/gtest.h>

TEST(PointerList, KeepsANullSentinelAndGrowsByDoubling) {
  int values[5] = {};
  TPointerList list(0);
  EXPECT_EQ(list.Capacity(), 2);
  list.Add(&values[0]);
  EXPECT_EQ(list.Capacity(), 2);
  EXPECT_EQ(list.Get(1), nullptr);
  list.Add(&values[1]);
  // Two items plus the null need three slots, so capacity doubles from 2 to 4.
  EXPECT_EQ(list.Capacity(), 4);
  EXPECT_EQ(list.Get(2), nullptr);

  list.Insert(0, &values[2]);
  list.Insert(3, &values[3]);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Get(0), &values[2]);
  EXPECT_EQ(list.Get(1), &values[0]);
  EXPECT_EQ(list.Get(3), &values[3]);
  EXPECT_EQ(list.Get(4), nullptr);
  EXPECT_EQ(list.Capacity(), 8);

  // Leaves values[2] and values[3], the latter moving from index 3 to 1.
  list.Remove(1, 2);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(1), &values[3]);
  EXPECT_EQ(list.Get(2), nullptr);

  void *batch[2] = {&values[4], &values[4]};
  list.InsertRange(1, batch, 2);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Get(3), &values[3]);
  EXPECT_EQ(list.Get(4), nullptr);

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Get(0), nullptr);
  EXPECT_EQ(list.Capacity(), 8);
}
