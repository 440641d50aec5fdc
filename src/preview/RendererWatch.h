#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <functional>

// A renderer's thread times at one moment, in milliseconds; -1 for a time
// that could not be read (the renderer ended, or the kernel keeps no such
// time).
struct TRendererTimes {
  // The processor time of its main thread, where the page's scripts,
  // styling and layout run and where it answers.
  qint64 MainRan = -1;
  // How long that thread has been ready to run while the processor went to
  // other work.
  qint64 MainReady = -1;
  // Its main thread is running or ready to run at this moment.
  bool MainRunnable = false;
};

// Reads them from the system.
TRendererTimes ReadRendererTimes(qint64 renderer);

// What a renderer's main thread did over a stretch of the clock.
struct TRendererSpan {
  qint64 Worked = 0;
  // The time it was ready to run while the machine's other work had the
  // processor: a loaded machine holds a busy thread back this long.
  qint64 HeldBack = 0;
  qint64 Waited = 0;
  // Both ends were read, of one renderer.
  bool Read = false;
  // A renderer at work (running, or held back) for less than this part of
  // the time waited was idle.
  static constexpr qint64 IdleShare = 8;
  // It worked, or was held back, for a fair part of the time waited: a page
  // at work, slow or looping, not one waiting on something else.
  bool AtWork() const { return Read && (Worked + HeldBack) * IdleShare >= Waited; }
  // It worked, or was held back, at all.
  bool AnyWork() const { return Read && Worked + HeldBack > 0; }
};

TRendererSpan SpanBetween(const TRendererTimes &before, const TRendererTimes &after, qint64 waited);

// Looks at the renderer a page has, again and again, and tells what its main
// thread did since the look before.
class TRendererWatch {
 public:
  using TReader = std::function<TRendererTimes(qint64 renderer)>;
  // The times are read through `read`, which tests replace.
  explicit TRendererWatch(const TReader *read) : FRead(read) {}
  void Start(qint64 renderer);
  // Since the last look (or the start); a renderer other than the one
  // watched (the page was given a new one meanwhile) tells nothing of its
  // work, and is watched from now on.
  TRendererSpan Look(qint64 renderer);
  qint64 Renderer() const { return FRenderer; }
  const TRendererTimes &Seen() const { return FSeen; }

 private:
  const TReader *FRead;
  qint64 FRenderer = 0;
  TRendererTimes FSeen;
  QElapsedTimer FClock;
};
