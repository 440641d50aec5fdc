#include "preview/RendererPriority.h"

#include "platform/ThreadPriority.h"

#include <QCoreApplication>

namespace RendererPriority {

const TCalls &SystemCalls() {
  static const TCalls calls{ThreadPriority::Threads, ThreadPriority::LowerTo};
  return calls;
}

void Lower(qint64 renderer, const TCalls &calls) {
  // No renderer yet (0). An engine that runs its pages in our own process
  // names our process as the renderer: its threads, the window's among
  // them, stay as they are.
  if (renderer <= 0 || renderer == QCoreApplication::applicationPid())
    return;
  for (const qint64 thread : calls.Threads(renderer))
    calls.LowerTo(thread, RendererNice);
}

}  // namespace RendererPriority
