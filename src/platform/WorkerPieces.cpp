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

qsizetype FirstIndexOf(QStringView text, QChar unit) {
  constexpr qsizetype SharedFrom = 1 << 20;
  constexpr qsizetype BlockUnits = 64 * 1024;
  const qsizetype length = text.size();
  if (length < SharedFrom)
    return text.indexOf(unit);
  const int pieces = WorkerThreadCount();
  std::atomic<qsizetype> first{length};
  RunPieces(std::size_t(pieces), [&](std::size_t k) {
    const qsizetype to = length * qsizetype(k + 1) / pieces;
    for (qsizetype at = length * qsizetype(k) / pieces; at < to && at < first; at += BlockUnits) {
      const qsizetype found = text.sliced(at, std::min(BlockUnits, to - at)).indexOf(unit);
      if (found < 0)
        continue;
      qsizetype known = first;
      while (at + found < known && !first.compare_exchange_weak(known, at + found)) {
      }
      return;
    }
  });
  return first < length ? qsizetype(first) : -1;
}
