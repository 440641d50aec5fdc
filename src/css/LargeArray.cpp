#include "css/LargeArray.h"

#include "platform/HugePages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace LargeRoom {

namespace {

#if defined(__linux__)
constexpr size_t LargePage = size_t(2) << 20;
// Below this the room comes from the heap: a large page would be mostly
// unused.
constexpr size_t MappedFrom = size_t(256) << 10;

size_t RoundUp(size_t bytes, size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

// Maps one large page more than asked for, so that the room can start on a
// large page's border.
bool MapLarge(size_t bytes, TRoom &room) {
  const size_t used = RoundUp(bytes, LargePage);
  const size_t mapped = used + LargePage;
  void *mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED)
    return false;
  const auto start = RoundUp(reinterpret_cast<uintptr_t>(mapping), LargePage);
  void *data = reinterpret_cast<void *>(start);
  // A hint: without large pages the room works in small ones.
  AdviseHugePages(data, used);
  room = {data, mapping, mapped};
  return true;
}
#endif

}  // namespace

TRoom Allocate(size_t bytes) {
  TRoom room;
#if defined(__linux__)
  if (bytes >= MappedFrom && MapLarge(bytes, room))
    return room;
#endif
  room.Data = std::calloc(bytes == 0 ? 1 : bytes, 1);
  return room;
}

void Free(const TRoom &room) {
#if defined(__linux__)
  if (room.Mapping) {
    munmap(room.Mapping, room.MappedBytes);
    return;
  }
#endif
  std::free(room.Data);
}

}  // namespace LargeRoom
