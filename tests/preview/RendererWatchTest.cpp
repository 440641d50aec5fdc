#include "preview/RendererWatch.h"

#include <gtest/gtest.h>

namespace {

TRendererTimes Times(qint64 mainRan, qint64 mainReady, bool runnable = false) {
  TRendererTimes times;
  times.MainRan = mainRan;
  times.MainReady = mainReady;
  times.MainRunnable = runnable;
  return times;
}

}  // namespace

// Whether a renderer's main thread was at work over 800 ms of the clock:
// running, or kept from running by the machine's other work; not when it
// slept, nor when the renderer could not be read.
TEST(RendererWatch, TellsAThreadAtWorkFromAnIdleOne) {
  struct TCase {
    const char *Name;
    TRendererTimes Before;
    TRendererTimes After;
    bool AtWork;
    bool AnyWork;
  };
  const TCase cases[] = {
      {"running all along", Times(1000, 50), Times(1790, 60), true, true},
      {"starved by the machine's other work", Times(1000, 50), Times(1060, 780), true, true},
      {"asleep, waiting on something else", Times(1000, 50), Times(1005, 52), false, true},
      {"asleep throughout", Times(1000, 50), Times(1000, 50), false, false},
      {"no run-queue times kept, ready to run as it is looked at", Times(1000, -1), Times(1060, -1, true), true, true},
      {"no run-queue times kept, asleep as it is looked at", Times(1000, -1), Times(1060, -1, false), false, true},
      {"no run-queue times kept at first", Times(1000, -1), Times(1060, 780, true), true, true},
      {"the renderer ended", Times(1000, 50), Times(-1, -1), false, false},
      {"the renderer not read at first", Times(-1, -1), Times(1060, 780, true), false, false},
  };
  for (const TCase &c : cases) {
    const TRendererSpan span = SpanBetween(c.Before, c.After, 800);
    EXPECT_EQ(span.AtWork(), c.AtWork) << c.Name << ": worked " << span.Worked << ", held back " << span.HeldBack;
    EXPECT_EQ(span.AnyWork(), c.AnyWork) << c.Name;
    EXPECT_GE(span.HeldBack, 0) << c.Name;
    EXPECT_LE(span.Worked + span.HeldBack, 800) << c.Name;
  }
}

// A page given a new renderer between two looks: what the new one did
// before tells nothing of the page's work; from then on the new one is
// watched.
TEST(RendererWatch, ANewRendererBetweenTwoLooksIsWatchedFromThen) {
  TRendererTimes next = Times(1000, 50);
  const TRendererWatch::TReader read = [&next](qint64) { return next; };
  TRendererWatch watch(&read);
  watch.Start(11);
  next = Times(5000, 4000);
  const TRendererSpan replaced = watch.Look(12);
  EXPECT_FALSE(replaced.Read);
  EXPECT_FALSE(replaced.AtWork());
  EXPECT_EQ(replaced.Worked, 0);
  EXPECT_EQ(watch.Renderer(), 12);
  next = Times(5100, 4000);
  const TRendererSpan after = watch.Look(12);
  EXPECT_TRUE(after.Read);
  EXPECT_EQ(after.Worked, 100);
}
