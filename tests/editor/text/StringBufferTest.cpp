#include "editor/text/StringBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>

TEST(StringBuffer, GrowsByDoublingAndKeepsTheTerminator) {
  struct Case {
    int size;
    int appended;
    int capacity;
  };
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

// Edits at random places, each checked against a plain string, with reads
// through every accessor in between (reads move the edit gap about).
TEST(StringBuffer, RandomEditsAndReadsAgreeWithAPlainString) {
  std::mt19937 random(7);
  TStringBuffer buffer(4);
  QString model;
  const auto pick = [&](int upTo) { return int(random() % unsigned(upTo + 1)); };
  // What TakeUntouched should report: the start and end no change touched.
  int head = INT32_MAX;
  int tail = INT32_MAX;
  const auto touch = [&](int from, int after) {
    head = std::min(head, from);
    tail = std::min(tail, after);
  };
  for (int step = 0; step < 4000; ++step) {
    const int length = int(model.size());
    switch (random() % 9) {
      case 0:
      case 1: {
        const int at = pick(length);
        const QString text = QString::number(step) + (step % 5 == 0 ? QStringLiteral("\n") : QString());
        buffer.Insert(at, text, int(text.size()));
        model.insert(at, text);
        touch(at, length - at);
        break;
      }
      case 2: {
        const int at = pick(length);
        const int count = pick(std::min(length - at, 9));
        buffer.Remove(at, count);
        model.remove(at, count);
        touch(at, length - at - count);
        break;
      }
      case 3: {
        const int at = pick(length);
        const int count = pick(length - at);
        const char16_t *range = buffer.Range(at, count);
        ASSERT_EQ(QStringView(range, count), QStringView(model).mid(at, count)) << step;
        ASSERT_EQ(range[count], at + count < length ? model[at + count].unicode() : 0) << step;
        break;
      }
      case 4: {
        const int end = pick(length);
        buffer.EnsureReadable(end);
        ASSERT_GE(buffer.ReadableEnd(), end);
        ASSERT_EQ(QStringView(buffer.Base(), end), QStringView(model).left(end)) << step;
        break;
      }
      case 5:
        if (length > 0) {
          const int at = pick(length - 1);
          buffer.Put(at, u'#');
          model[at] = u'#';
          const char16_t pair[] = {u'<', u'>'};
          const int count = std::min(2, length - at);
          buffer.Overwrite(at, pair, count);
          model.replace(at, count, QString::fromUtf16(pair, count));
          touch(at, length - at - count);
        }
        break;
      case 6: {
        const TStringBuffer::TUntouched untouched = buffer.TakeUntouched();
        ASSERT_EQ(untouched.Head, std::min(head, length)) << step;
        ASSERT_EQ(untouched.Tail, std::min(tail, length)) << step;
        head = tail = INT32_MAX;
        break;
      }
      case 7: {
        // A span on one side of the gap is read where it lies; one the gap
        // lies inside moves it by no more than the span.
        const int at = pick(length);
        const int end = at + pick(length - at);
        const int gap = buffer.ReadableEnd();
        const TStringBuffer::TReadRun run = buffer.ReadRun(at, end);
        ASSERT_LE(run.From, at) << step;
        ASSERT_GE(run.To, end) << step;
        ASSERT_EQ(QStringView(run.Text + at, end - at), QStringView(model).mid(at, end - at)) << step;
        if (gap <= at || gap >= end)
          ASSERT_EQ(buffer.ReadableEnd(), gap) << step;
        else
          ASSERT_LE(std::abs(buffer.ReadableEnd() - gap), end - at) << step;
        break;
      }
      default: {
        const int at = pick(length);
        const int count = pick(length - at);
        ASSERT_EQ(buffer.GetString(at, count), model.mid(at, count)) << step;
        ASSERT_EQ(buffer.Get(length), 0);
        if (length > 0) {
          ASSERT_EQ(buffer.Get(at == length ? at - 1 : at), model[at == length ? at - 1 : at].unicode());
        }
      }
    }
    ASSERT_EQ(buffer.StringLength(), model.size());
  }
  EXPECT_EQ(buffer.GetString(), model);
  EXPECT_EQ(QStringView(buffer.ToPointer(0)), QStringView(model));
}

// Pointers into text already readable stay valid while later reads move the
// gap further on: a reader may hold one while others read.
TEST(StringBuffer, ReadsNeverMoveTextThatIsAlreadyReadable) {
  TStringBuffer buffer(8);
  buffer.Append(QStringLiteral("0123456789abcdef"));
  buffer.Insert(4, QStringLiteral("XY"), 2);  // the gap now follows "XY"
  const char16_t *early = buffer.Range(0, 5);
  EXPECT_EQ(QStringView(early, 5), QStringLiteral("0123X"));
  buffer.Range(10, 6);
  buffer.EnsureReadable(buffer.StringLength());
  EXPECT_EQ(QStringView(early, 5), QStringLiteral("0123X"));
  EXPECT_EQ(early, buffer.Base());
}

// A text taken over whole has no room to spare: the first insertion makes
// room wherever it goes, and the text handed back is the text held.
TEST(StringBuffer, AdoptedTextGrowsAndIsHandedBackWhole) {
  for (int at : {0, 3, 6}) {
    TStringBuffer buffer(2);
    buffer.Adopt(QStringLiteral("abcdef"), 6);
    buffer.Insert(at, QStringLiteral("XY"), 2);
    QString expected = QStringLiteral("abcdef");
    expected.insert(at, QStringLiteral("XY"));
    EXPECT_EQ(buffer.GetString(), expected) << at;
    EXPECT_EQ(buffer.Get(8), 0);
    buffer.Remove(0, 1);
    const QString handed = buffer.Release();
    EXPECT_EQ(handed, expected.mid(1)) << at;
    EXPECT_EQ(buffer.StringLength(), 0);
    buffer.Append(QStringLiteral("new"));
    EXPECT_EQ(buffer.GetString(), QStringLiteral("new"));
  }
}

// The gap brought to a place by steps: each step moves it no further than
// asked (toward the place, never past it), and the text reads the same
// throughout; an edit after any step lands where it is made.
TEST(StringBuffer, AGapPlacedByStepsMovesNoFurtherThanAskedEachStep) {
  const QString text = QStringLiteral("0123456789").repeated(10);
  TStringBuffer buffer(2);
  buffer.Adopt(QString(text), int(text.size()));  // no gap yet: the first step makes one
  const struct {
    int Target;
    int Most;
    int Gap;
    bool Arrived;
  } steps[] = {{0, 30, 70, false},  {0, 30, 40, false},  {0, 30, 10, false},
               {0, 30, 0, true},    {100, 1000, 100, true}, {55, 45, 55, true},
               {-5, 10, 45, false}, {200, INT32_MAX, 100, true}, {100, 0, 100, true}};
  for (const auto &s : steps) {
    EXPECT_EQ(buffer.PlaceGapToward(s.Target, s.Most), s.Arrived) << s.Target << " by " << s.Most;
    EXPECT_EQ(buffer.ReadableEnd(), s.Gap) << s.Target << " by " << s.Most;
    ASSERT_EQ(buffer.GetString(), text);
    EXPECT_EQ(buffer.Get(int(text.size())), 0);
  }
  buffer.PlaceGapToward(0, 50);
  buffer.Insert(7, QStringLiteral("XY"), 2);
  EXPECT_EQ(buffer.GetString(), QString(text).insert(7, QStringLiteral("XY")));
}
