#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

// A preview's renderer may lay out a large page for many seconds after it
// was loaded. At the editor's own priority it takes the processor from the
// window's thread meanwhile, and a key or a replace-all waits on the page;
// below it, the page is laid out with what the editor leaves.
namespace RendererPriority {

// The nice value the renderer's threads run at. Each step of nice gives a
// thread about a fifth less of a processor it shares; 10 leaves a renderer
// beside a busy window's thread a tenth of their processor, enough for a
// page to come on a machine kept busy by other work as well.
constexpr int RendererNice = 10;

// The system calls it makes, which tests replace.
struct TCalls {
  std::function<std::vector<qint64>(qint64 process)> Threads;
  std::function<bool(qint64 thread, int nice)> LowerTo;
};
const TCalls &SystemCalls();

// Lowers every thread the renderer has at this moment; a thread it makes
// later takes the value of the thread that makes it. A renderer or a
// thread that ended meanwhile is passed over.
void Lower(qint64 renderer, const TCalls &calls = SystemCalls());

}  // namespace RendererPriority
