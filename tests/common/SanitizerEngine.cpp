// Linked into every test of the sanitizer build (-DKL_SANITIZE=ON).
//
// The web engine library is not ours and not instrumented, but its sized
// deletes reach AddressSanitizer's, and some of them pass a size that is not
// the object's (an inner quirk of the engine that aborts every test that
// starts it). Sized deletes called from the engine's code go to the plain
// delete, which still checks everything but the size; every other caller,
// the project's code included, keeps the sized check.
// scripts/lsan-tests.supp holds the engine's known leaks.
#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

struct TRange {
  std::uintptr_t Begin = 0;
  std::uintptr_t End = 0;
};

int FindEngine(dl_phdr_info *info, size_t, void *data) {
  if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libQt6WebEngineCore.so"))
    return 0;
  auto *range = static_cast<TRange *>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr) &segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X))
      continue;
    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
    if (!range->Begin || begin < range->Begin)
      range->Begin = begin;
    if (begin + segment.p_memsz > range->End)
      range->End = begin + segment.p_memsz;
  }
  return 1;
}

// The engine's code, found once: it is loaded with the test program.
bool FromEngine(void *returnAddress) {
  static const TRange engine = [] {
    TRange found;
    dl_iterate_phdr(&FindEngine, &found);
    return found;
  }();
  const auto at = reinterpret_cast<std::uintptr_t>(returnAddress);
  return at >= engine.Begin && at < engine.End;
}

using TSizedDelete = void (*)(void *, std::size_t) noexcept;

TSizedDelete Sanitizers(const char *name) {
  return reinterpret_cast<TSizedDelete>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void operator delete(void *pointer, std::size_t size) noexcept {
  static const TSizedDelete sized = Sanitizers("_ZdlPvm");
  if (FromEngine(__builtin_return_address(0)))
    ::operator delete(pointer);
  else
    sized(pointer, size);
}

void operator delete[](void *pointer, std::size_t size) noexcept {
  static const TSizedDelete sized = Sanitizers("_ZdaPvm");
  if (FromEngine(__builtin_return_address(0)))
    ::operator delete[](pointer);
  else
    sized(pointer, size);
}
