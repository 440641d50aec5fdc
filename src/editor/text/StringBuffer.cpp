#include "editor/text/StringBuffer.h"

#include <QtCore/qstringalgorithms.h>
#include <QtGlobal>

#include "platform/WorkerPieces.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Texts of a million code units and more, those whose rows are laid out by
// several threads. KL_NARROW_FROM sets another length for a test run, so
// that every loaded text goes through the narrow store.
int32_t InitialNarrowFrom() {
  bool set = false;
  const int units = qEnvironmentVariableIntValue("KL_NARROW_FROM", &set);
  return set ? units : 1 << 20;
}

std::atomic<int32_t> NarrowThreshold{InitialNarrowFrom()};

// A narrow store read in runs widens this many code units at least, so that
// a reader stepping on through the text comes back for more seldom.
constexpr int32_t NarrowRunUnits = 16 * 1024;

// Long spans are copied out by several threads from this length on.
constexpr int32_t SharedCopyFrom = 1 << 20;

void WidenUnits(char16_t *out, const uint8_t *in, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
  }
#endif
  for (; i < count; ++i) out[i] = in[i];
}

bool AllBelow256(const char16_t *s, int32_t count) {
  return QtPrivate::isLatin1(QStringView(s, count));
}

// Whether every unit lies below U+0100. A long text is looked at by several
// threads, a block at a time, and all stop at the first block that holds a
// unit above.
bool AllBelow256Shared(const char16_t *units, int32_t length) {
  constexpr qsizetype BlockUnits = 64 * 1024;
  std::atomic<bool> wide{false};
  const int pieces = length < SharedCopyFrom ? 1 : WorkerThreadCount();
  RunPieces(size_t(pieces), [&](size_t k) {
    const qsizetype to = qsizetype(length) * qsizetype(k + 1) / pieces;
    for (qsizetype at = qsizetype(length) * qsizetype(k) / pieces; at < to && !wide; at += BlockUnits)
      if (!QtPrivate::isLatin1(QStringView(units + at, std::min(BlockUnits, to - at))))
        wide = true;
  });
  return !wide;
}

}  // namespace

int32_t TStringBuffer::NarrowFrom() { return NarrowThreshold.load(std::memory_order_relaxed); }

void TStringBuffer::SetNarrowFrom(int32_t units) {
  NarrowThreshold.store(units, std::memory_order_relaxed);
}

TStringBuffer::TStringBuffer(int32_t size)
    : FStore(std::max<int32_t>(size, 2), Qt::Uninitialized),
      FCapacity(std::max<int32_t>(size, 2)),
      FGapEnd(FCapacity) {
  Attach();
}

void TStringBuffer::Attach() {
  FData = FNarrow ? FNarrowStore.data() : reinterpret_cast<char *>(FStore.data());
  SetUnit(FGapStart, 0);
  SetUnit(FCapacity, 0);
}

void TStringBuffer::Adopt(QString &&text, int32_t length) {
  const bool narrow = length >= NarrowFrom() &&
                      AllBelow256Shared(reinterpret_cast<const char16_t *>(text.constData()), length);
  if (narrow) {
    // The units are narrowed where they lie, whose pages are at hand, and
    // the half left over is given back without a copy.
    text.resize(length);
    FNarrowStore = std::move(text).toLatin1();
    FNarrowStore.squeeze();
    FStore = QString();
  } else {
    FNarrowStore = QByteArray();
    FStore = std::move(text);
  }
  text = QString();
  TakeStore(narrow, length);
}

void TStringBuffer::AdoptNarrow(QByteArray &&units, int32_t length) {
  if (length < NarrowFrom()) {
    Adopt(QString::fromLatin1(units.constData(), length), length);
  } else {
    FNarrowStore = std::move(units);
    FStore = QString();
    TakeStore(true, length);
  }
  units = QByteArray();
}

void TStringBuffer::TakeStore(bool narrow, int32_t length) {
  Touch(0, 0);
  FNarrow = narrow;
  if (narrow && FNarrowStore.size() < 2)
    FNarrowStore.resize(2);
  if (!narrow && FStore.size() < 2)
    FStore.resize(2);
  FCapacity = static_cast<int32_t>(narrow ? FNarrowStore.size() : FStore.size());
  FLength = length;
  FGapStart = length;
  FGapEnd = FCapacity;
  Attach();  // detaches a shared text
}

QString TStringBuffer::Release() {
  Touch(0, 0);
  MoveGap(FLength);
  QString text;
  if (FNarrow) {
    text = GetString();
  } else {
    text = std::move(FStore);
    text.resize(FLength);
    text.squeeze();
  }
  FNarrowStore = QByteArray();
  FStore = QString(2, Qt::Uninitialized);
  TakeStore(false, 0);
  return text;
}

void TStringBuffer::Widen() {
  QString wide(FCapacity, Qt::Uninitialized);
  char16_t *out = reinterpret_cast<char16_t *>(wide.data());
  WidenUnits(out, Bytes(), FGapStart);
  WidenUnits(out + FGapEnd, Bytes() + FGapEnd, FCapacity - FGapEnd);
  FNarrow = false;
  FNarrowStore = QByteArray();
  FStore = std::move(wide);
  Attach();
}

void TStringBuffer::MoveUnits(int32_t to, int32_t from, int32_t count) const {
  const size_t unit = static_cast<size_t>(UnitSize());
  std::memmove(FData + to * unit, FData + from * unit, static_cast<size_t>(count) * unit);
}

void TStringBuffer::MoveGap(int32_t position) const {
  if (position == FGapStart)
    return;
  const int32_t gap = GapSize();
  if (position < FGapStart) {
    const int32_t count = FGapStart - position;
    MoveUnits(FGapEnd - count, position, count);
  } else {
    const int32_t count = position - FGapStart;
    MoveUnits(FGapStart, FGapEnd, count);
  }
  FGapStart = position;
  FGapEnd = position + gap;
  SetUnit(FGapStart, 0);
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
  if (FNarrow) {
    FNarrowStore.reserve(static_cast<qsizetype>(capacity));
    FNarrowStore.resize(static_cast<qsizetype>(capacity));
    FData = FNarrowStore.data();
  } else {
    FStore.reserve(static_cast<qsizetype>(capacity));
    FStore.resize(static_cast<qsizetype>(capacity));
    FData = reinterpret_cast<char *>(FStore.data());
  }
  MoveUnits(static_cast<int32_t>(capacity) - tail, FGapEnd, tail);
  FCapacity = static_cast<int32_t>(capacity);
  FGapEnd = FCapacity - tail;
  Attach();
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
  if (FNarrow && !AllBelow256(s, ALen))
    Widen();
  Touch(index, FLength - index);
  Grow(ALen);
  MoveGap(index);
  if (FNarrow)
    std::transform(s, s + ALen, Bytes() + FGapStart, [](char16_t c) { return uint8_t(c); });
  else
    std::memcpy(Wide() + FGapStart, s, static_cast<size_t>(ALen) * sizeof(char16_t));
  FGapStart += ALen;
  FLength += ALen;
  SetUnit(FGapStart, 0);
}

void TStringBuffer::Remove(int32_t index, int32_t len) {
  Touch(index, FLength - index - len);
  MoveGap(index);
  FGapEnd += len;
  FLength -= len;
  SetUnit(FGapStart, 0);
}

void TStringBuffer::Overwrite(int32_t index, const char16_t *s, int32_t len) {
  for (int32_t i = 0; i < len; ++i) Put(index + i, s[i]);
}

void TStringBuffer::Clear() {
  Touch(0, 0);
  FLength = 0;
  FGapStart = 0;
  FGapEnd = FCapacity;
  SetUnit(0, 0);
}

TStringBuffer::TUntouched TStringBuffer::TakeUntouched() const {
  const TUntouched untouched{std::min(FUntouchedHead, FLength), std::min(FUntouchedTail, FLength)};
  FUntouchedHead = INT32_MAX;
  FUntouchedTail = INT32_MAX;
  return untouched;
}

void TStringBuffer::CopySpan(char16_t *out, int32_t start, int32_t end) const {
  const int32_t before = std::clamp(FGapStart - start, 0, end - start);
  const int32_t from = start + before + GapSize();
  const int32_t after = end - start - before;
  if (FNarrow) {
    WidenUnits(out, Bytes() + start, before);
    WidenUnits(out + before, Bytes() + from, after);
  } else {
    std::memcpy(out, Wide() + start, static_cast<size_t>(before) * sizeof(char16_t));
    std::memcpy(out + before, Wide() + from, static_cast<size_t>(after) * sizeof(char16_t));
  }
}

// A long span is copied by several threads: the first touches of the new
// pages, which cost more than the copy, then come at once.
QString TStringBuffer::GetString(int32_t start, int32_t len) const {
  QString result(len, Qt::Uninitialized);
  char16_t *out = reinterpret_cast<char16_t *>(result.data());
  const int pieces = len < SharedCopyFrom ? 1 : WorkerThreadCount();
  RunPieces(size_t(pieces), [&](size_t k) {
    const auto from = static_cast<int32_t>(int64_t(len) * int64_t(k) / pieces);
    const auto to = static_cast<int32_t>(int64_t(len) * int64_t(k + 1) / pieces);
    CopySpan(out + from, start + from, start + to);
  });
  return result;
}

const char16_t *TStringBuffer::WidenSpan(int32_t start, int32_t end, TScratch &scratch) const {
  const size_t size = static_cast<size_t>(end - start) + 1;
  // A scratch that once held a long run gives its room back.
  if (scratch.capacity() > 4 * size && scratch.capacity() > size_t(NarrowRunUnits) * 4)
    scratch = TScratch();
  scratch.resize(size);
  CopySpan(scratch.data(), start, end);
  scratch[size - 1] = 0;
  return scratch.data();
}

const char16_t *TStringBuffer::Range(int32_t start, int32_t len) const {
  thread_local TScratch scratch;
  return Range(start, len, scratch);
}

const char16_t *TStringBuffer::Range(int32_t start, int32_t len, TScratch &scratch) const {
  const int32_t end = std::min(start + len + 1, FLength);
  if (FNarrow)
    return WidenSpan(start, end, scratch);
  return ReadRun(start, end, scratch).Text + start;
}

TStringBuffer::TReadRun TStringBuffer::ReadRun(int32_t start, int32_t end, TScratch &scratch) const {
  if (FNarrow) {
    const int32_t to = std::min(FLength, std::max(end, start + NarrowRunUnits));
    // Text[position] reads scratch[position - start].
    return {WidenSpan(start, to, scratch) - start, start, to};
  }
  if (GapSize() == 0)
    return {Wide(), 0, FLength};
  if (start < FGapStart && end > FGapStart)
    MoveGap(FGapStart - start <= end - FGapStart ? start : end);
  if (start >= FGapStart)
    return {Wide() + GapSize(), FGapStart, FLength};
  return {Wide(), 0, FGapStart};
}

void TStringBuffer::EnsureReadable(int32_t end) const {
  end = std::min(end, FLength);
  if (end > FGapStart)
    MoveGap(end);
}

void TStringBuffer::ReadJoined(const std::function<void(QStringView)> &read) const {
  if (FNarrow) {
    read(GetString());
    return;
  }
  MoveGap(FLength);
  read(QStringView(Wide(), FLength));
}

void TStringBuffer::ReadPieces(const std::function<void(QStringView, QStringView)> &read) const {
  if (FNarrow) {
    read(GetString(), QStringView());
    return;
  }
  read(QStringView(Wide(), FGapStart), QStringView(Wide() + FGapEnd, FLength - FGapStart));
}

// A long stretch is looked at by several threads, a block at a time, as
// FirstFound searches.
bool TStringBuffer::HoldsAnyOf(char16_t a, char16_t b) const {
  const auto holds = [&](int32_t place, int32_t count) {
    if (!FNarrow) {
      const QStringView units(Wide() + place, count);
      return units.contains(QChar(a)) || units.contains(QChar(b));
    }
    const auto byteHeld = [&](char16_t c) {
      return c < 0x100 && std::memchr(Bytes() + place, c, static_cast<size_t>(count)) != nullptr;
    };
    return byteHeld(a) || byteHeld(b);
  };
  const auto holdsShared = [&](int32_t place, int32_t count) {
    return FirstFound(count, [&](qsizetype from, qsizetype to) {
             return holds(place + int32_t(from), int32_t(to - from)) ? from : -1;
           }) >= 0;
  };
  return holdsShared(0, FGapStart) || holdsShared(FGapEnd, FLength - FGapStart);
}

void TStringBuffer::ReadInRuns(int32_t most, const std::function<void(QStringView)> &read) const {
  TScratch scratch;
  for (int32_t start = 0; start < FLength;) {
    int32_t end = std::min(FLength, start + most);
    if (!FNarrow && start < FGapStart)
      end = std::min(end, FGapStart);
    if (FNarrow)
      read(QStringView(WidenSpan(start, end, scratch), end - start));
    else
      read(QStringView(start < FGapStart ? Wide() + start : Wide() + start + GapSize(), end - start));
    start = end;
  }
}
