#pragma once

#include <cstdint>
#include <memory>

// A growable array of untyped pointers whose entry at Count is always null.
// It does not own what the entries point to, and checks no index.
class TPointerList {
 public:
  explicit TPointerList(int32_t size);
  TPointerList(const TPointerList &) = delete;
  TPointerList &operator=(const TPointerList &) = delete;

  int32_t Capacity() const { return FCapacity; }
  int32_t Count() const { return FLength; }

  void Add(void *p);
  void Insert(int32_t index, void *p);
  // Inserts count entries at index in one move of the tail.
  void InsertRange(int32_t index, void *const *items, int32_t count);
  void Remove(int32_t index, int32_t len);
  // Removes the last entry and returns it.
  void *Pop() {
    void *last = FPointers[--FLength];
    FPointers[FLength] = nullptr;
    return last;
  }
  void Clear();
  // Makes the list count entries long; entries it gains are left unset, for
  // the caller to Put every one.
  void Resize(int32_t count);

  void *Get(int32_t Index) const { return FPointers[Index]; }
  void Put(int32_t Index, void *p) { FPointers[Index] = p; }
  void *Items(int32_t Index) const { return FPointers[Index]; }
  void SetItems(int32_t Index, void *p) { FPointers[Index] = p; }

 private:
  void Grow(int32_t added);
  void Reallocate(int64_t capacity);

  std::unique_ptr<void *[]> FPointers;
  int32_t FCapacity = 0;
  int32_t FLength = 0;
};
