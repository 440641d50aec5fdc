#include "platform/FreeMemory.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <string>

// Once the worker has made it, room the size asked for is handed over
// empty. Room much larger than a block needs stays where it is, and a block
// too small to be worth a worker is given none.
TEST(FreeMemory, RoomAheadIsHandedOnlyWhenMadeAndOfAFittingSize) {
  constexpr size_t Block = size_t(1) << 20;
  std::string room = "kept";
  // Whatever an earlier ask left is taken or let go first.
  TakeRoomAhead(room, Block);
  QThreadPool::globalInstance()->waitForDone();
  room = "kept";
  ASSERT_TRUE(TakeRoomAhead(room, Block));
  EXPECT_TRUE(room.empty());
  EXPECT_GE(room.capacity(), Block);
  QThreadPool::globalInstance()->waitForDone();
  std::string small = "kept";
  EXPECT_FALSE(TakeRoomAhead(small, Block / 4));
  EXPECT_EQ(small, "kept");
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_FALSE(TakeRoomAhead(small, 100));
  EXPECT_EQ(small, "kept");
}
