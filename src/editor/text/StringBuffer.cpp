#include "editor/text/StringBuffer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QtCore/qstringalgorithms.h>
#include <QtGlobal>

#include "platform/WorkerPieces.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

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

// How far from the wide window of a widening store an edit may reach and
// still be taken into it, widened there: about a millisecond's work. An edit
// farther away waits for the widening to end.
constexpr int32_t WindowReach = 256 * 1024;

// Widens count units by several threads, a block at a time, until `stop`.
void WidenShared(char16_t *out, const uint8_t *in, int32_t count, const std::atomic<bool> &stop) {
  constexpr int32_t BlockUnits = 1 << 20;
  const int pieces = count < SharedCopyFrom ? 1 : WorkerThreadCount();
  RunPieces(size_t(pieces), [&](size_t k) {
    const auto to = static_cast<int32_t>(int64_t(count) * int64_t(k + 1) / pieces);
    for (auto at = static_cast<int32_t>(int64_t(count) * int64_t(k) / pieces); at < to && !stop;
         at += BlockUnits)
      WidenUnits(out + at, in + at, std::min(BlockUnits, to - at));
  });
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

// The wide copy of a narrow store, made by a thread of its own. Its owner
// is the store on the user-interface thread; the thread's last word, posted
// there, finishes the widening unless the store has let go of it meanwhile.
struct TStringBuffer::TWidening {
  QString Wide;
  std::thread Worker;
  std::atomic<bool> Stop{false};
  std::atomic<bool> Ready{false};
  TStringBuffer *Owner = nullptr;

  void Join() {
    if (Worker.joinable())
      Worker.join();
    Owner = nullptr;
  }
};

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

TStringBuffer::~TStringBuffer() { CancelWidening(); }

void TStringBuffer::Attach() {
  FData = FNarrow ? FNarrowStore.data() : reinterpret_cast<char *>(FStore.data());
  SetUnit(FGapStart, 0);
  SetUnit(FCapacity, 0);
}

void TStringBuffer::Adopt(QString &&text, int32_t length) {
  CancelWidening();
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
  CancelWidening();
  if (length < NarrowFrom()) {
    Adopt(QString::fromLatin1(units.constData(), length), length);
  } else {
    FNarrowStore = std::move(units);
    FStore = QString();
    TakeStore(true, length);
  }
  units = QByteArray();
}

void TStringBuffer::AdoptNarrow(QByteArray &&units, int32_t gapStart, int32_t gapEnd,
                                std::u16string &&window) {
  const auto length = static_cast<int32_t>(gapStart + int64_t(window.size()) + units.size() - gapEnd);
  if (length < NarrowFrom()) {
    QString text(length, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    const auto *bytes = reinterpret_cast<const uint8_t *>(units.constData());
    WidenUnits(out, bytes, gapStart);
    std::copy(window.begin(), window.end(), out + gapStart);
    WidenUnits(out + gapStart + window.size(), bytes + gapEnd, static_cast<int32_t>(units.size()) - gapEnd);
    units = QByteArray();
    Adopt(std::move(text), length);
    return;
  }
  CancelWidening();
  FNarrowStore = std::move(units);
  FStore = QString();
  TakeStore(true, gapStart);
  FGapEnd = gapEnd;
  FLength = length;
  FWindow = std::move(window);
}

TStringBuffer::TWindowedRuns TStringBuffer::WindowedRuns() const {
  const int32_t windowTo = FGapStart + WindowLength();
  return {Bytes(), FWindow.data() - FGapStart, Bytes() + FGapEnd - windowTo, FGapStart, windowTo};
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
  FinishWidening();
  Touch(0, 0);
  QString text;
  if (FNarrow) {
    text = GetString();
  } else {
    MoveGap(FLength);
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
  if (HoldsWindow()) {
    if (!FWidening)
      StartWidening();
    FinishWidening();
    return;
  }
  QString wide(FCapacity, Qt::Uninitialized);
  char16_t *out = reinterpret_cast<char16_t *>(wide.data());
  WidenUnits(out, Bytes(), FGapStart);
  WidenUnits(out + FGapEnd, Bytes() + FGapEnd, FCapacity - FGapEnd);
  FNarrow = false;
  FNarrowStore = QByteArray();
  FStore = std::move(wide);
  Attach();
}

void TStringBuffer::StartWidening() {
  auto widening = std::make_shared<TWidening>();
  widening->Owner = this;
  widening->Wide = QString(FCapacity, Qt::Uninitialized);
  char16_t *out = reinterpret_cast<char16_t *>(widening->Wide.data());
  const uint8_t *in = Bytes();
  const int32_t head = FGapStart;
  const int32_t tail = FGapEnd;
  const int32_t capacity = FCapacity;
  TWidening *work = widening.get();
  widening->Worker = std::thread([work, out, in, head, tail, capacity,
                                  posted = std::weak_ptr<TWidening>(widening)] {
    WidenShared(out, in, head, work->Stop);
    WidenShared(out + tail, in + tail, capacity - tail, work->Stop);
    work->Ready = true;
    if (QCoreApplication *application = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          application,
          [posted] {
            if (const std::shared_ptr<TWidening> widening = posted.lock(); widening && widening->Owner)
              widening->Owner->FinishWidening();
          },
          Qt::QueuedConnection);
  });
  FWidening = std::move(widening);
}

void TStringBuffer::WidenLoadedWindow() {
  if (HoldsWindow() && !FWidening)
    StartWidening();
}

bool TStringBuffer::WideningReady() const { return FWidening && FWidening->Ready; }

void TStringBuffer::FinishWidening() {
  if (!FWidening)
    return;
  const std::shared_ptr<TWidening> widening = std::exchange(FWidening, nullptr);
  widening->Join();
  const std::u16string window = std::exchange(FWindow, std::u16string());
  FNarrow = false;
  FNarrowStore = QByteArray();
  FStore = std::move(widening->Wide);
  Attach();
  FLength -= static_cast<int32_t>(window.size());
  InsertUnits(FGapStart, window.data(), static_cast<int32_t>(window.size()));
}

void TStringBuffer::CancelWidening() {
  FWindow.clear();
  if (!FWidening)
    return;
  const std::shared_ptr<TWidening> widening = std::exchange(FWidening, nullptr);
  widening->Stop = true;
  widening->Join();
}

bool TStringBuffer::TakeIntoWindow(int32_t from, int32_t to) {
  if (!FWidening) {
    // The narrow store stands still while it widens: its gap goes where the
    // window starts, as an edit there would move it. A window loaded with
    // the text stays where it is.
    if (FWindow.empty())
      PlaceGapAt(from);
    StartWidening();
  }
  const int32_t before = std::max(0, FGapStart - from);
  const int32_t after = std::max(0, to - (FGapStart + WindowLength()));
  if (int64_t(before) + after > WindowReach) {
    FinishWidening();
    return false;
  }
  if (before > 0) {
    std::u16string head(static_cast<size_t>(before), u'\0');
    WidenUnits(head.data(), Bytes() + from, before);
    FWindow.insert(0, head);
    FGapStart = from;
  }
  if (after > 0) {
    const size_t held = FWindow.size();
    FWindow.resize(held + static_cast<size_t>(after));
    WidenUnits(FWindow.data() + held, Bytes() + FGapEnd, after);
    FGapEnd += after;
  }
  return true;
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
  // A widening store's edits go into its window, wherever its gap lies.
  if (HoldsWindow())
    return true;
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
  if (FNarrow && (HoldsWindow() || !AllBelow256(s, ALen)) && TakeIntoWindow(index, index)) {
    FWindow.insert(static_cast<size_t>(index - FGapStart), s, static_cast<size_t>(ALen));
    FLength += ALen;
    return;
  }
  InsertUnits(index, s, ALen);
}

void TStringBuffer::InsertUnits(int32_t index, const char16_t *s, int32_t ALen) {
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
  if (HoldsWindow() && TakeIntoWindow(index, index + len)) {
    FWindow.erase(static_cast<size_t>(index - FGapStart), static_cast<size_t>(len));
    FLength -= len;
    return;
  }
  MoveGap(index);
  FGapEnd += len;
  FLength -= len;
  SetUnit(FGapStart, 0);
}

void TStringBuffer::Overwrite(int32_t index, const char16_t *s, int32_t len) {
  Touch(index, FLength - index - len);
  if (FNarrow && (HoldsWindow() || !AllBelow256(s, len)) && TakeIntoWindow(index, index + len)) {
    std::copy(s, s + len, FWindow.begin() + (index - FGapStart));
    return;
  }
  for (int32_t i = 0; i < len; ++i)
    SetUnit(index + i < FGapStart ? index + i : index + i + GapSize(), s[i]);
}

void TStringBuffer::Clear() {
  CancelWidening();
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
  const auto copyStored = [&](char16_t *to, int32_t place, int32_t count) {
    if (FNarrow)
      WidenUnits(to, Bytes() + place, count);
    else
      std::memcpy(to, Wide() + place, static_cast<size_t>(count) * sizeof(char16_t));
  };
  const int32_t windowEnd = FGapStart + WindowLength();
  const int32_t before = std::clamp(FGapStart - start, 0, end - start);
  copyStored(out, start, before);
  const int32_t windowFrom = start + before;
  const int32_t inWindow = std::clamp(windowEnd - windowFrom, 0, end - windowFrom);
  if (inWindow > 0)
    std::copy_n(FWindow.data() + (windowFrom - FGapStart), inWindow, out + before);
  const int32_t afterFrom = windowFrom + inWindow;
  copyStored(out + before + inWindow, afterFrom - WindowLength() + GapSize(), end - afterFrom);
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
  // The text in one piece in place is the wide copy's. Like a move of the
  // gap, ending a widening does not change the text.
  if (HoldsWindow())
    const_cast<TStringBuffer *>(this)->Widen();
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
  const auto windowHolds = [&] {
    return FWindow.find_first_of(std::u16string{a, b}) != std::u16string::npos;
  };
  return holdsShared(0, FGapStart) || windowHolds() ||
         holdsShared(FGapEnd, FLength - FGapStart - WindowLength());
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
