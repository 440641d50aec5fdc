#include "checks/ResultOrigin.h"

#include <QStringList>

#include <gtest/gtest.h>

// A span of "<p>one</p><p>two</p>" followed through an edit of the text:
// text around it moves it, a change inside it leaves it stale.
TEST(ResultOrigin, FollowsASpanThroughEdits) {
  const QString before = "<p>one</p><p>two</p>";
  struct Case {
    const char *Name;
    const char *After;
    int Position;  // of "<p>two", -1 for stale
  } cases[] = {
      {"unchanged", "<p>one</p><p>two</p>", 10},
      {"typed before it", "x\n<p>one</p><p>two</p>", 12},
      {"deleted before it", "<p>on</p><p>two</p>", 9},
      {"typed after it", "<p>one</p><p>two</p>\nmore", 10},
      {"typed at its start", "X<p>one</p>X<p>two</p>", 12},
      {"changed inside it", "<p>one</p><p>tw0</p>", -1},
      {"deleted with it", "<p>one</p>", -1},
  };
  for (const Case &c : cases) {
    TResultOrigin origin;
    origin.Take(before);
    int position = 10;
    const bool followed = origin.Follow(QString::fromUtf8(c.After), position, 6);
    EXPECT_EQ(followed ? position : -1, c.Position) << c.Name;
  }
}

// Two edits seen at different uses are each followed on their own: a span
// between them is not taken for changed.
TEST(ResultOrigin, EditsSeenAtDifferentUsesLeaveTheTextBetweenThemFollowed) {
  TResultOrigin origin;
  origin.Take("a <b> c <i> d");
  int first = 2;
  ASSERT_TRUE(origin.Follow("aa <b> c <i> d", first, 3));
  EXPECT_EQ(first, 3);
  int second = 8;
  ASSERT_TRUE(origin.Follow("aa <b> c <i> dd", second, 3));
  EXPECT_EQ(second, 9);
  int middle = 2;
  EXPECT_TRUE(origin.Follow("aa <b> c <i> dd", middle, 3));
  EXPECT_EQ(middle, 3);
}

TEST(ResultOrigin, ActsOnlyOnTheDocumentItWasTakenFrom) {
  QString active = "a";
  QStringList open{"a", "b"};
  TResultOrigin origin;
  origin.ActiveDocument = [&] { return active; };
  origin.ActivateDocument = [&](const QString &id) {
    if (!open.contains(id))
      return false;
    active = id;
    return true;
  };
  EXPECT_FALSE(origin.Activate());  // nothing taken yet
  origin.Take("text");
  active = "b";
  EXPECT_TRUE(origin.Activate());
  EXPECT_EQ(active, "a");
  active = "b";
  open.removeAll("a");
  EXPECT_FALSE(origin.Activate());
  EXPECT_EQ(active, "b");
}
