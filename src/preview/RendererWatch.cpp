#include "preview/RendererWatch.h"

#include "platform/ProcessTimes.h"

#include <algorithm>

TRendererTimes ReadRendererTimes(qint64 renderer) {
  TRendererTimes times;
  times.MainRan = ProcessTimes::MainThreadCpuMilliseconds(renderer);
  times.MainReady = ProcessTimes::MainThreadReadyMilliseconds(renderer);
  times.MainRunnable = ProcessTimes::MainThreadRunnable(renderer);
  return times;
}

namespace {

qint64 Grown(qint64 before, qint64 after) { return before >= 0 && after >= 0 ? std::max<qint64>(0, after - before) : 0; }

}  // namespace

TRendererSpan SpanBetween(const TRendererTimes &before, const TRendererTimes &after, qint64 waited) {
  TRendererSpan span;
  span.Waited = waited;
  span.Read = before.MainRan >= 0 && after.MainRan >= 0;
  if (!span.Read)
    return span;
  span.Worked = Grown(before.MainRan, after.MainRan);
  if (before.MainReady >= 0 && after.MainReady >= 0)
    span.HeldBack = Grown(before.MainReady, after.MainReady);
  else if (after.MainRunnable)
    // A kernel that keeps no run-queue times: a main thread ready to run
    // as it is looked at was held back all the time it did not run, while
    // one waiting on something else is asleep.
    span.HeldBack = std::max<qint64>(0, waited - span.Worked);
  return span;
}

void TRendererWatch::Start(qint64 renderer) {
  FRenderer = renderer;
  FSeen = (*FRead)(renderer);
  FClock.start();
}

TRendererSpan TRendererWatch::Look(qint64 renderer) {
  const qint64 waited = FClock.restart();
  const TRendererTimes now = (*FRead)(renderer);
  TRendererSpan span;
  if (renderer == FRenderer) {
    span = SpanBetween(FSeen, now, waited);
  } else {
    span.Waited = waited;
    FRenderer = renderer;
  }
  FSeen = now;
  return span;
}
