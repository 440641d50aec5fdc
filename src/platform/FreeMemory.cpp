#include "platform/FreeMemory.h"

#include <QThreadPool>

#include <atomic>
#include <cstdlib>  // the C library's own macros, __GLIBC__ among them
#include <mutex>
#include <utility>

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

namespace {

struct TRoomAhead {
  std::mutex Mutex;
  std::string Room;
  bool Asked = false;
};

// Smaller blocks are few and quickly faulted in.
constexpr size_t LeastRoomAhead = size_t(64) << 10;
// The next block is asked a little larger than the last (a stretch's
// replacements may make it longer); room more than this share larger than
// a block needs is not taken, as the block would hold it unused for as long
// as its text stays.
constexpr size_t SpareRoomShare = 8;

// Called with the room's lock held.
void AskRoomAhead(const std::shared_ptr<TRoomAhead> &ahead, size_t bytes) {
  if (std::exchange(ahead->Asked, true))
    return;
  QThreadPool::globalInstance()->start([ahead, bytes] {
    std::string room;
    // Written once whole, so that every page of it is in.
    room.resize(bytes);
    room.clear();
    std::unique_lock lock(ahead->Mutex);
    std::swap(ahead->Room, room);
    ahead->Asked = false;
    lock.unlock();
    // Room left untaken goes here, not while the writer may want the lock.
  });
}

}  // namespace

bool TakeRoomAhead(std::string &into, size_t bytes) {
  if (bytes < LeastRoomAhead)
    return false;
  // Held by the workers' jobs too, so that one still running at the end
  // finds it.
  static const auto ahead = std::make_shared<TRoomAhead>();
  std::unique_lock lock(ahead->Mutex, std::try_to_lock);
  if (!lock.owns_lock())
    return false;
  const size_t room = ahead->Room.capacity();
  const bool fits = room >= bytes && room - bytes <= bytes / SpareRoomShare;
  if (fits)
    into = std::exchange(ahead->Room, std::string());
  AskRoomAhead(ahead, bytes + bytes / (2 * SpareRoomShare));
  return fits;
}
