#include "preview/RendererPriority.h"

#include "platform/ThreadPriority.h"

namespace RendererPriority {

const TCalls &SystemCalls() {
  static const TCalls calls{ThreadPriority::Threads, ThreadPriority::LowerTo};
  return calls;
}

void Lower(qint64 renderer, const TCalls &calls) {
  // No renderer yet (0), or the engine runs the page in its own process.
  if (renderer <= 0)
    return;
  for (const qint64 thread : calls.Threads(renderer))
    calls.LowerTo(thread, RendererNice);
}

}  // namespace RendererPriority
