#include "editor/text/StringBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void MoveUnits(char16_t *to, const char16_t *from, int32_t count) {
  std::memmove(to, from, static_cast<size_t>(count) * sizeof(char16_t));
}

}  // namespace

TStringBuffer::TStringBuffer(int32_t size)
    : FStore(std::max<int32_t>(size, 2), Qt::Uninitialized),
      FChars(reinterpret_cast<char16_t *>(FStore.data())),
      FCapacity(std::max<int32_t>(size, 2)),
      FGapEnd(FCapacity) {
  FChars[0] = 0;
  FChars[FCapacity] = 0;
}

void TStringBuffer::Adopt(QString &&text, int32_t length) {
  Touch(0, 0);
  FStore = std::move(text);
  if (FStore.size() < 2)
    FStore.resize(2);
  FChars = reinterpret_cast<char16_t *>(FStore.data());  // detaches a shared text
  FCapacity = static_cast<int32_t>(FStore.size());
  FLength = length;
  FGapStart = length;
  FGapEnd = FCapacity;
  FChars[FGapStart] = 0;
  FChars[FCapacity] = 0;
}

QString TStringBuffer::Release() {
  Touch(0, 0);
  MoveGap(FLength);
  QString text = std::move(FStore);
  text.resize(FLength);
  text.squeeze();
  FStore = QString(2, Qt::Uninitialized);
  FChars = reinterpret_cast<char16_t *>(FStore.data());
  FCapacity = 2;
  FLength = 0;
  FGapStart = 0;
  FGapEnd = FCapacity;
  FChars[0] = 0;
  FChars[FCapacity] = 0;
  return text;
}

void TStringBuffer::MoveGap(int32_t position) const {
  if (position == FGapStart)
    return;
  char16_t *chars = FChars;
  const int32_t gap = GapSize();
  if (position < FGapStart) {
    const int32_t count = FGapStart - position;
    MoveUnits(chars + FGapEnd - count, chars + position, count);
  } else {
    const int32_t count = position - FGapStart;
    MoveUnits(chars + FGapStart, chars + FGapEnd, count);
  }
  FGapStart = position;
  FGapEnd = position + gap;
  chars[FGapStart] = 0;
}

void TStringBuffer::Grow(int32_t added) {
  int64_t capacity = FCapacity;
  const int64_t needed = static_cast<int64_t>(FLength) + added + 1;
  while (capacity < needed) capacity *= 2;
  if (capacity != FCapacity)
    SetCapacity(capacity);
}

void TStringBuffer::SetCapacity(int64_t capacity) {
  const int32_t tail = FCapacity - FGapEnd;
  // The allocator extends a large block where it lies or maps its pages
  // elsewhere, so the text before the gap is not copied: only the text after
  // the gap moves to the new end. A text just loaded has its gap at the end,
  // so its first edit costs no more than the ones after it.
  FStore.reserve(static_cast<qsizetype>(capacity));
  FStore.resize(static_cast<qsizetype>(capacity));
  FChars = reinterpret_cast<char16_t *>(FStore.data());
  MoveUnits(FChars + capacity - tail, FChars + FGapEnd, tail);
  FCapacity = static_cast<int32_t>(capacity);
  FGapEnd = FCapacity - tail;
  FChars[FGapStart] = 0;
  FChars[FCapacity] = 0;
}

void TStringBuffer::PlaceGapAt(int32_t position) { PlaceGapToward(position, INT32_MAX); }

bool TStringBuffer::PlaceGapToward(int32_t position, int32_t most) {
  // A gap of nothing has no room for the terminator a moved gap starts with.
  // It gets a small one: doubling the store here, as an edit's growth does,
  // would double the memory of a text that is only read.
  constexpr int64_t SmallGap = 64 * 1024;
  if (GapSize() == 0)
    SetCapacity(std::min<int64_t>(int64_t(FCapacity) + SmallGap, INT32_MAX - 1));
  if (GapSize() == 0)
    return true;  // a store at its largest size
  const int32_t target = std::clamp(position, 0, FLength);
  const int64_t distance = int64_t(target) - FGapStart;
  const bool arrives = std::abs(distance) <= most;
  MoveGap(arrives ? target : FGapStart + static_cast<int32_t>(distance < 0 ? -most : most));
  return arrives;
}

void TStringBuffer::Append(const QString &s) {
  Append(reinterpret_cast<const char16_t *>(s.constData()), static_cast<int32_t>(s.size()));
}

void TStringBuffer::Append(const char16_t *p, int32_t ALen) { Insert(FLength, p, ALen); }

void TStringBuffer::Insert(int32_t index, const char16_t *s, int32_t ALen) {
  Touch(index, FLength - index);
  Grow(ALen);
  MoveGap(index);
  std::memcpy(FChars + FGapStart, s, static_cast<size_t>(ALen) * sizeof(char16_t));
  FGapStart += ALen;
  FLength += ALen;
  FChars[FGapStart] = 0;
}

void TStringBuffer::Remove(int32_t index, int32_t len) {
  Touch(index, FLength - index - len);
  MoveGap(index);
  FGapEnd += len;
  FLength -= len;
  FChars[FGapStart] = 0;
}

void TStringBuffer::Overwrite(int32_t index, const char16_t *s, int32_t len) {
  for (int32_t i = 0; i < len; ++i) Put(index + i, s[i]);
}

void TStringBuffer::Clear() {
  Touch(0, 0);
  FLength = 0;
  FGapStart = 0;
  FGapEnd = FCapacity;
  FChars[0] = 0;
}

TStringBuffer::TUntouched TStringBuffer::TakeUntouched() const {
  const TUntouched untouched{std::min(FUntouchedHead, FLength), std::min(FUntouchedTail, FLength)};
  FUntouchedHead = INT32_MAX;
  FUntouchedTail = INT32_MAX;
  return untouched;
}

QString TStringBuffer::GetString(int32_t start, int32_t len) const {
  QString result(len, Qt::Uninitialized);
  char16_t *out = reinterpret_cast<char16_t *>(result.data());
  const int32_t before = std::clamp(FGapStart - start, 0, len);
  std::memcpy(out, FChars + start, static_cast<size_t>(before) * sizeof(char16_t));
  const int32_t from = start + before + GapSize();
  std::memcpy(out + before, FChars + from, static_cast<size_t>(len - before) * sizeof(char16_t));
  return result;
}

const char16_t *TStringBuffer::Range(int32_t start, int32_t len) const {
  return ReadRun(start, std::min(start + len + 1, FLength)).Text + start;
}

TStringBuffer::TReadRun TStringBuffer::ReadRun(int32_t start, int32_t end) const {
  if (GapSize() == 0)
    return {FChars, 0, FLength};
  if (start < FGapStart && end > FGapStart)
    MoveGap(FGapStart - start <= end - FGapStart ? start : end);
  if (start >= FGapStart)
    return {FChars + GapSize(), FGapStart, FLength};
  return {FChars, 0, FGapStart};
}

void TStringBuffer::EnsureReadable(int32_t end) const {
  end = std::min(end, FLength);
  if (end > FGapStart)
    MoveGap(end);
}

const char16_t *TStringBuffer::ToPointer(int32_t index) const {
  MoveGap(FLength);
  return FChars + index;
}
