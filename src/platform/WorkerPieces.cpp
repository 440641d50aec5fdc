#include "platform/WorkerPieces.h"

#include <atomic>
#include <system_error>
#include <thread>

int WorkerThreadCount() { return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

void RunPieces(std::size_t count, const std::function<void(std::size_t)> &work) {
  std::vector<std::thread> running;
  for (std::size_t k = 1; k < count; ++k) {
    try {
      running.emplace_back(work, k);
    } catch (const std::system_error &) {
      work(k);  // no thread to be had: this one does the piece
    }
  }
  if (count > 0)
    work(0);
  for (std::thread &thread : running)
    thread.join();
}

// The start is searched alone: most searches end there, sooner than threads
// would start. Starting and ending the threads (their stacks mapped and
// unmapped on every core) takes longer than one thread reads a few
// megabytes: a 1 MB paste searched for its first CR spent more than half its
// time there.
qsizetype FirstFound(qsizetype length, const std::function<qsizetype(qsizetype, qsizetype)> &find) {
  constexpr qsizetype SharedFrom = 8 << 20;
  constexpr qsizetype AloneFirst = 256 * 1024;
  constexpr qsizetype Block = 64 * 1024;
  if (length < SharedFrom)
    return find(0, length);
  if (const qsizetype early = find(0, AloneFirst); early >= 0)
    return early;
  const qsizetype rest = length - AloneFirst;
  const int pieces = WorkerThreadCount();
  std::atomic<qsizetype> first{length};
  RunPieces(std::size_t(pieces), [&](std::size_t k) {
    const qsizetype to = AloneFirst + rest * qsizetype(k + 1) / pieces;
    for (qsizetype at = AloneFirst + rest * qsizetype(k) / pieces; at < to && at < first; at += Block) {
      const qsizetype found = find(at, std::min(at + Block, to));
      if (found < 0)
        continue;
      qsizetype known = first;
      while (found < known && !first.compare_exchange_weak(known, found)) {
      }
      return;
    }
  });
  return first < length ? qsizetype(first) : -1;
}

namespace {

template <typename View, typename Unit>
qsizetype FirstIndexIn(View text, Unit unit) {
  return FirstFound(text.size(), [&](qsizetype from, qsizetype to) {
    const qsizetype found = text.sliced(from, to - from).indexOf(unit);
    return found < 0 ? found : from + found;
  });
}

}  // namespace

qsizetype FirstIndexOf(QStringView text, QChar unit) { return FirstIndexIn(text, unit); }

qsizetype FirstIndexOf(QByteArrayView bytes, char byte) { return FirstIndexIn(bytes, byte); }
