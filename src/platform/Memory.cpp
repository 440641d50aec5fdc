#include "platform/Memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace Memory {

void AdviseLargePages(void *data, qsizetype bytes) {
  // Below this a few small-page faults cost less than asking.
  constexpr uintptr_t LargePage = 2 * 1024 * 1024;
  if (bytes < qsizetype(2 * LargePage))
    return;
#if defined(MADV_HUGEPAGE)
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + LargePage - 1) & ~(LargePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + uintptr_t(bytes)) & ~(LargePage - 1);
  madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace Memory
