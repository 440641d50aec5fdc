#include "platform/FreeMemory.h"

#include <QThreadPool>

#include <atomic>
#include <cstdlib>  // the C library's own macros, __GLIBC__ among them

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  static std::atomic<bool> queued{false};
  if (queued.exchange(true))
    return;
  QThreadPool::globalInstance()->start([] {
    // Cleared first: memory freed while this walk runs asks for another.
    queued = false;
    malloc_trim(0);
  });
#endif
}

void LetGoBehind(std::shared_ptr<const void> held) {
  QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}
