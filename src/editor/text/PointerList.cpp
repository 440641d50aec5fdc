/*
 * Keeps the pointers in one heap block with a slot for the null after the last entry. Add and the
 * inserts call Grow before taking an address into the block, since Grow may replace it.
 */
#include "editor/text/PointerList.h"

#include <algorithm>
#include <cstring>

// Doubling from zero in Grow would never end, so the capacity starts at two or more.
TPointerList::TPointerList(int32_t size)
    : FPointers(std::make_unique<void *[]>(std::max<int32_t>(size, 2))),
      FCapacity(std::max<int32_t>(size, 2)) {
  FPointers[0] = nullptr;
}

void TPointerList::Grow(int32_t added) {
  // The extra one is the null's slot: at capacity 4 and length 3, adding 1 needs 5, giving 8.
  int64_t capacity = FCapacity;
  while (capacity < static_cast<int64_t>(FLength) + added + 1) capacity *= 2;
  if (capacity != FCapacity)
    Reallocate(capacity);
}

// The new room is not cleared: every entry up to the length is written before
// it is read.
void TPointerList::Reallocate(int64_t capacity) {
  std::unique_ptr<void *[]> pointers(new void *[static_cast<size_t>(capacity)]);
  std::memcpy(pointers.get(), FPointers.get(), (static_cast<size_t>(FLength) + 1) * sizeof(void *));
  FPointers = std::move(pointers);
  FCapacity = static_cast<int32_t>(capacity);
}

void TPointerList::Add(void *p) {
  Grow(1);
  FPointers[FLength] = p;
  ++FLength;
  FPointers[FLength] = nullptr;
}

void TPointerList::Insert(int32_t index, void *p) {
  Grow(1);
  void **at = FPointers.get() + index;
  // The extra one carries the null along; at the list's end nothing else moves.
  std::memmove(at + 1, at, (static_cast<size_t>(FLength - index) + 1) * sizeof(void *));
  *at = p;
  ++FLength;
}

void TPointerList::Remove(int32_t index, int32_t len) {
  void **at = FPointers.get() + index;
  // Removing 2 at index 1 of 5 moves two entries and the null.
  std::memmove(at, at + len, (static_cast<size_t>(FLength - index - len) + 1) * sizeof(void *));
  FLength -= len;
}

void TPointerList::Resize(int32_t count) {
  // Grows to the exact size, without doubling; a smaller count keeps the block.
  if (count + 1 > FCapacity)
    Reallocate(static_cast<int64_t>(count) + 1);
  FLength = count;
  FPointers[FLength] = nullptr;
}

void TPointerList::Clear() {
  FLength = 0;
  FPointers[0] = nullptr;
}

void TPointerList::InsertRange(int32_t index, void *const *items, int32_t count) {
  if (count <= 0)
    return;
  Grow(count);
  void **at = FPointers.get() + index;
  std::memmove(at + count, at, (static_cast<size_t>(FLength - index) + 1) * sizeof(void *));
  std::memcpy(at, items, static_cast<size_t>(count) * sizeof(void *));
  FLength += count;
}
