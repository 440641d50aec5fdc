/*
 * Keeps text in one array that is reallocated at double size when an edit does not fit. Append and
 * Insert call Grow first and take addresses into the array afterwards, because growth moves the
 * text. Each edit also keeps the zero after the used area in place.
 */
#include "editor/StringBuffer.h"

#include <algorithm>
#include <cstring>

// At least two units are allocated even for size 0: one holds the terminator, and doubling from 0
// would never get anywhere.
TStringBuffer::TStringBuffer(int32_t size)
    : FChars(std::make_unique<char16_t[]>(std::max<int32_t>(size, 2))),
      FCapacity(std::max<int32_t>(size, 2)) {
  FChars[0] = 0;
}

void TStringBuffer::Grow(int32_t added) {
  int64_t capacity = FCapacity;
  // The extra 1 is for the terminator: with capacity 8 and length 6, adding 1 needs 8 and fits,
  // while adding 2 needs 9 and doubles to 16.
  const int64_t needed = static_cast<int64_t>(FLength) + added + 1;
  while (capacity < needed) capacity *= 2;
  if (capacity == FCapacity)
    return;
  // Only the used area and its terminator need copying; the rest is written
  // before it is read.
  std::unique_ptr<char16_t[]> chars(new char16_t[static_cast<size_t>(capacity)]);
  std::memcpy(chars.get(), FChars.get(), (static_cast<size_t>(FLength) + 1) * sizeof(char16_t));
  FChars = std::move(chars);
  FCapacity = static_cast<int32_t>(capacity);
}

void TStringBuffer::Append(const QString &s) {
  Append(reinterpret_cast<const char16_t *>(s.constData()), static_cast<int32_t>(s.size()));
}

// The source must not point into this buffer, since Grow may free the old array before the copy.
void TStringBuffer::Append(const char16_t *p, int32_t ALen) {
  Grow(ALen);
  std::memcpy(FChars.get() + FLength, p, static_cast<size_t>(ALen) * sizeof(char16_t));
  FLength += ALen;
  FChars[FLength] = 0;
}

void TStringBuffer::Insert(int32_t index, const char16_t *s, int32_t ALen) {
  Grow(ALen);
  char16_t *at = FChars.get() + index;
  // The ranges overlap, hence memmove. The extra unit carries the terminator along, so inserting
  // at FLength works as an append.
  std::memmove(at + ALen, at, (static_cast<size_t>(FLength - index) + 1) * sizeof(char16_t));
  std::memcpy(at, s, static_cast<size_t>(ALen) * sizeof(char16_t));
  FLength += ALen;
}

void TStringBuffer::Remove(int32_t index, int32_t len) {
  char16_t *at = FChars.get() + index;
  std::memmove(at, at + len, (static_cast<size_t>(FLength - index - len) + 1) * sizeof(char16_t));
  FLength -= len;
}

void TStringBuffer::Clear() {
  FLength = 0;
  FChars[0] = 0;
}

QString TStringBuffer::GetString(int32_t start, int32_t len) const {
  return QString(reinterpret_cast<const QChar *>(FChars.get() + start), len);
}
