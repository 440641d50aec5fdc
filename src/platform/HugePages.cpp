#include "platform/HugePages.h"

#include <cstdint>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace {

constexpr std::uintptr_t PageSize = 4096;

}  // namespace

std::size_t BytesToHugePageBorder(const void *data) {
  const auto at = reinterpret_cast<std::uintptr_t>(data);
  return std::size_t((HugePageSize - at % HugePageSize) % HugePageSize);
}

void AdviseHugePages(void *data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t HugePage = HugePageSize;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + HugePage - 1) & ~(HugePage - 1);
  const std::uintptr_t last = (begin + size) & ~(HugePage - 1);
  if (last > first)
    madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

void AdviseHugePagesForBlock(void *block) {
#if defined(MADV_HUGEPAGE) && defined(__GLIBC__)
  if (!block)
    return;
  // A block mapped apart starts two words into its first page (the
  // allocator's size words) and its usable room ends with its last page.
  const auto begin = reinterpret_cast<std::uintptr_t>(block) - 2 * sizeof(std::size_t);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(block) + malloc_usable_size(block);
  if (begin % PageSize != 0 || end % PageSize != 0)
    return;
  madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)block;
#endif
}

void PrefaultForWriting(void *data, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
  if (size == 0)
    return;
  // The first and last pages hold bytes of the range, so they are mapped.
  const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(PageSize - 1);
  const std::uintptr_t end =
      (reinterpret_cast<std::uintptr_t>(data) + size + PageSize - 1) & ~(PageSize - 1);
  madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

QString UnfilledText(qsizetype length) {
  QString text(length, Qt::Uninitialized);
  // The text's header and units are one block of the allocator's.
  AdviseHugePagesForBlock(text.data_ptr().d_ptr());
  return text;
}

QByteArray UnfilledBytes(qsizetype length) {
  QByteArray bytes(length, Qt::Uninitialized);
  AdviseHugePagesForBlock(bytes.data_ptr().d_ptr());
  return bytes;
}
