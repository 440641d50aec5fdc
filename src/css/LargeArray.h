#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace LargeRoom {

// Zeroed room of at least bytes; a large one comes straight from the system,
// in pages of 2 MB where it has them. Release with Free and the same mapping.
struct TRoom {
  void *Data = nullptr;
  void *Mapping = nullptr;
  size_t MappedBytes = 0;
};
TRoom Allocate(size_t bytes);
void Free(const TRoom &room);

}  // namespace LargeRoom

// A growable array of plain values for tables of hundreds of thousands of
// entries probed at random. Such a table touches all of its room: in small
// pages that costs a fault per 4 KB and fills the processor's address cache;
// large pages cost one fault per 2 MB. New entries read as zero bytes without
// being written.
template <typename T>
class TLargeArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  TLargeArray() = default;
  // size entries of zero bytes.
  explicit TLargeArray(size_t size) {
    reserve(size);
    FSize = size;
  }
  ~TLargeArray() { LargeRoom::Free(FRoom); }
  TLargeArray(const TLargeArray &) = delete;
  TLargeArray &operator=(const TLargeArray &) = delete;
  TLargeArray(TLargeArray &&other) noexcept { swap(other); }
  TLargeArray &operator=(TLargeArray &&other) noexcept {
    TLargeArray(std::move(other)).swap(*this);
    return *this;
  }
  void swap(TLargeArray &other) noexcept {
    std::swap(FRoom, other.FRoom);
    std::swap(FSize, other.FSize);
    std::swap(FCapacity, other.FCapacity);
  }

  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  T &operator[](size_t index) { return Data()[index]; }
  const T &operator[](size_t index) const { return Data()[index]; }
  void reserve(size_t count) {
    if (count <= FCapacity)
      return;
    TLargeArray bigger;
    bigger.FRoom = LargeRoom::Allocate(count * sizeof(T));
    bigger.FCapacity = count;
    if (FSize > 0)
      std::memcpy(bigger.FRoom.Data, FRoom.Data, FSize * sizeof(T));
    bigger.FSize = FSize;
    swap(bigger);
  }
  void push_back(const T &value) {
    if (FSize == FCapacity)
      reserve(std::max<size_t>(16, 2 * FCapacity));
    Data()[FSize++] = value;
  }

 private:
  T *Data() const { return static_cast<T *>(FRoom.Data); }

  LargeRoom::TRoom FRoom;
  size_t FSize = 0;
  size_t FCapacity = 0;
};
