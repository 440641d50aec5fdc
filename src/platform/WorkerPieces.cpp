#include "platform/WorkerPieces.h"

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
