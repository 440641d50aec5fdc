#include "editor/text/StringBuffer.h"

#include <QtCore/qstringalgorithms.h>
#include <QtGlobal>

#include "platform/FreeMemory.h"
#include "platform/Latin1Units.h"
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

void WidenUnits(char16_t *out, const uint8_t *in, int32_t count) { WidenLatin1(in, count, out); }

// Units all below U+0100, one a byte.
void NarrowUnits(uint8_t *out, const char16_t *in, int32_t count) {
  int32_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= count; i += 16) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < count; ++i) out[i] = static_cast<uint8_t>(in[i]);
}

uint8_t *BytesIn(std::string &bytes) { return reinterpret_cast<uint8_t *>(bytes.data()); }

bool AllBelow256(const char16_t *s, int32_t count) {
  return QtPrivate::isLatin1(QStringView(s, count));
}

// Short neighbours are joined into own pieces of at most JoinedUnits, a
// loaded one of at most AbsorbedUnits copied in: edits close together (a
// replace-all, downward or upward) then leave a few own pieces instead of two
// more pieces each, and an edit at an own piece's start moves no more than
// that.
constexpr int32_t AbsorbedUnits = 4 * 1024;
constexpr int32_t JoinedUnits = 8 * 1024;

// A loaded text is looked at in stretches of this many units: those with a
// unit at or above U+0100 are held wide, the others narrow. Short, so that
// a text with a Japanese word every few lines (a log, a data file) holds
// little more than those words wide: in stretches of 4 K units such a text
// had one in nearly every stretch and was held wide whole, at two bytes a
// unit.
constexpr int32_t StretchUnits = 64;
// Wide stretches side by side are held together in pieces of at most this
// many units, so that a text held narrow but for long wide passages needs
// few pieces for them, and an edit in one moves no more than that.
constexpr int32_t WidePieceUnits = 4 * 1024;

// Hands the stretches of a text of `length` units to `take` as runs
// (from, count, wide): narrow stretches side by side as one run, wide ones
// in runs of at most WidePieceUnits. `isWide(i)` tells stretch i.
template <typename IsWide, typename Take>
void ForEachStretchRun(int32_t length, IsWide isWide, Take take) {
  const int32_t count = (length + StretchUnits - 1) / StretchUnits;
  for (int32_t i = 0; i < count;) {
    const bool wide = isWide(i);
    const int32_t most = wide ? WidePieceUnits / StretchUnits : count;
    int32_t end = i + 1;
    while (end < count && end - i < most && isWide(end) == wide) ++end;
    const int32_t from = i * StretchUnits;
    take(from, std::min(end * StretchUnits, length) - from, wide);
    i = end;
  }
}

// Whether each stretch holds a unit at or above U+0100, looked at by several
// threads in a long text.
std::vector<uint8_t> WideStretches(const char16_t *units, int32_t length) {
  const int32_t count = (length + StretchUnits - 1) / StretchUnits;
  std::vector<uint8_t> wide(static_cast<size_t>(count));
  const int pieces = length < SharedCopyFrom ? 1 : WorkerThreadCount();
  RunPieces(size_t(pieces), [&](size_t k) {
    const auto to = static_cast<int32_t>(int64_t(count) * int64_t(k + 1) / pieces);
    for (auto i = static_cast<int32_t>(int64_t(count) * int64_t(k) / pieces); i < to; ++i) {
      const int32_t from = i * StretchUnits;
      wide[size_t(i)] = !AllBelow256(units + from, std::min(StretchUnits, length - from));
    }
  });
  return wide;
}

// Adds `count` loaded bytes from `offset` as a narrow piece, joined to the
// last piece when that one ends where they start.
template <typename Piece>
void AddLoadedBytes(std::vector<Piece> &pieces, int32_t offset, int32_t count) {
  if (count <= 0)
    return;
  if (!pieces.empty() && pieces.back().Loaded && pieces.back().Narrow &&
      pieces.back().Offset + pieces.back().Length == offset) {
    pieces.back().Length += count;
    return;
  }
  Piece piece;
  piece.Narrow = true;
  piece.Loaded = true;
  piece.Offset = offset;
  piece.Length = count;
  pieces.push_back(std::move(piece));
}

// The runs of units that inserted text is held in, each a piece of its own
// of at most half TStringBuffer::MaxPieceUnits. In a narrow store they follow
// its stretches as a loaded text's do: a replace-all over a log with a
// Japanese word every few lines keeps the text one byte a unit but for those
// words, instead of widening every piece it writes.
template <typename Take>
void ForEachOwnRun(const char16_t *s, int32_t length, bool narrowStore, Take take) {
  const auto takeCut = [&](int32_t from, int32_t count) {
    for (int32_t done = 0; done < count;) {
      const int32_t part = std::min(TStringBuffer::MaxPieceUnits / 2, count - done);
      take(from + done, part);
      done += part;
    }
  };
  if (!narrowStore || length <= StretchUnits) {
    takeCut(0, length);
    return;
  }
  ForEachStretchRun(
      length,
      [&](int32_t i) {
        const int32_t from = i * StretchUnits;
        return !AllBelow256(s + from, std::min(StretchUnits, length - from));
      },
      [&](int32_t from, int32_t count, bool) { takeCut(from, count); });
}

}  // namespace

int32_t TStringBuffer::NarrowFrom() { return NarrowThreshold.load(std::memory_order_relaxed); }

void TStringBuffer::SetNarrowFrom(int32_t units) {
  NarrowThreshold.store(units, std::memory_order_relaxed);
}

size_t TStringBuffer::TPieceList::ChunkOf(size_t index) const {
  const auto holds = [&](size_t k) {
    return k < FChunks.size() && index >= FChunks[k].First &&
           index - FChunks[k].First < FChunks[k].Pieces().size();
  };
  const size_t last = FLastChunk.load(std::memory_order_relaxed);
  if (holds(last))
    return last;
  size_t found = last + 1;
  if (!holds(found)) {
    const auto after =
        std::upper_bound(FChunks.begin(), FChunks.end(), index,
                         [](size_t i, const TChunk &chunk) { return i < chunk.First; });
    found = static_cast<size_t>(after - FChunks.begin()) - 1;
  }
  FLastChunk.store(found, std::memory_order_relaxed);
  return found;
}

TStringBuffer::TChunkPieces &TStringBuffer::TPieceList::TChunk::Edit() {
  if (Held.use_count() > 1) {
    Held = std::make_shared<TChunkPieces>(*Held);
  } else {
    // The last frozen copy let go on its own thread: what it read there
    // comes before what is written here.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return *Held;
}

TStringBuffer::TPiece &TStringBuffer::TPieceList::Edit(size_t index) {
  TChunk &chunk = FChunks[ChunkOf(index)];
  return chunk.Edit().Pieces[index - chunk.First];
}

std::vector<std::shared_ptr<const TStringBuffer::TChunkPieces>> TStringBuffer::TPieceList::Share()
    const {
  std::vector<std::shared_ptr<const TChunkPieces>> shared;
  shared.reserve(FChunks.size());
  for (const TChunk &chunk : FChunks) shared.emplace_back(chunk.Held);
  return shared;
}

int32_t TStringBuffer::TPieceList::Start(size_t index) const {
  if (index >= FCount)
    return FLength;
  const TChunk &chunk = FChunks[ChunkOf(index)];
  return chunk.Start + chunk.Starts()[index - chunk.First];
}

size_t TStringBuffer::TPieceList::Find(int32_t position) const {
  if (FCount < 2)
    return 0;
  const auto chunkAfter =
      std::upper_bound(FChunks.begin(), FChunks.end(), position,
                       [](int32_t at, const TChunk &chunk) { return at < chunk.Start; });
  if (chunkAfter == FChunks.begin())
    return 0;
  const TChunk &chunk = *(chunkAfter - 1);
  const std::vector<int32_t> &starts = chunk.Starts();
  const auto after = std::upper_bound(starts.begin(), starts.end(), position - chunk.Start);
  return chunk.First + static_cast<size_t>(std::max<ptrdiff_t>(after - starts.begin() - 1, 0));
}

void TStringBuffer::TPieceList::Recount(size_t k, size_t from) {
  TChunkPieces &held = FChunks[k].Edit();
  held.Starts.resize(held.Pieces.size());
  int32_t at = from == 0 ? 0 : held.Starts[from - 1] + held.Pieces[from - 1].Length;
  for (size_t i = from; i < held.Pieces.size(); ++i) {
    held.Starts[i] = at;
    at += held.Pieces[i].Length;
  }
  FChunks[k].Length = at;
}

void TStringBuffer::TPieceList::Renumber(size_t k) {
  for (; k < FChunks.size(); ++k) {
    FChunks[k].First = k == 0 ? 0 : FChunks[k - 1].First + FChunks[k - 1].Pieces().size();
    FChunks[k].Start = k == 0 ? 0 : FChunks[k - 1].Start + FChunks[k - 1].Length;
  }
}

// Chunk k keeps its first half; the second becomes a chunk after it.
void TStringBuffer::TPieceList::Split(size_t k) {
  std::vector<TPiece> &head = FChunks[k].Edit().Pieces;
  const auto half = static_cast<ptrdiff_t>(head.size() / 2);
  TChunk tail;
  tail.Held->Pieces.assign(std::make_move_iterator(head.begin() + half),
                           std::make_move_iterator(head.end()));
  head.erase(head.begin() + half, head.end());
  FChunks.insert(FChunks.begin() + static_cast<ptrdiff_t>(k) + 1, std::move(tail));
  Recount(k, 0);
  Recount(k + 1, 0);
}

void TStringBuffer::TPieceList::Assign(std::vector<TPiece> &&pieces) {
  FChunks.clear();
  FCount = pieces.size();
  FChunks.reserve((pieces.size() + FilledChunkPieces - 1) / FilledChunkPieces);
  PutChunks(0, std::move(pieces));
  FLength = FChunks.empty() ? 0 : FChunks.back().Start + FChunks.back().Length;
  FLastChunk.store(0, std::memory_order_relaxed);
}

void TStringBuffer::TPieceList::AssignShared(
    const std::vector<std::shared_ptr<const TChunkPieces>> &chunks) {
  FChunks.clear();
  FChunks.reserve(chunks.size());
  FCount = 0;
  for (const std::shared_ptr<const TChunkPieces> &shared : chunks) {
    if (shared->Pieces.empty())
      continue;
    TChunk chunk;
    // Held by the frozen copy too: TChunk::Edit copies it before a change.
    chunk.Held = std::const_pointer_cast<TChunkPieces>(shared);
    chunk.Length = shared->Starts.back() + shared->Pieces.back().Length;
    FCount += shared->Pieces.size();
    FChunks.push_back(std::move(chunk));
  }
  Renumber(0);
  FLength = FChunks.empty() ? 0 : FChunks.back().Start + FChunks.back().Length;
  FLastChunk.store(0, std::memory_order_relaxed);
}

// The pieces, in chunks filled to half, put in before chunk k; the chunks
// from k on are placed again.
void TStringBuffer::TPieceList::PutChunks(size_t k, std::vector<TPiece> &&pieces) {
  std::vector<TChunk> cut((pieces.size() + FilledChunkPieces - 1) / FilledChunkPieces);
  for (size_t c = 0; c < cut.size(); ++c) {
    const auto first = pieces.begin() + static_cast<ptrdiff_t>(c * FilledChunkPieces);
    const auto end = pieces.begin() +
                     static_cast<ptrdiff_t>(std::min(pieces.size(), (c + 1) * FilledChunkPieces));
    cut[c].Held->Pieces.assign(std::make_move_iterator(first), std::make_move_iterator(end));
  }
  pieces = std::vector<TPiece>();
  FChunks.insert(FChunks.begin() + static_cast<ptrdiff_t>(k), std::make_move_iterator(cut.begin()),
                 std::make_move_iterator(cut.end()));
  for (size_t c = k; c < k + cut.size(); ++c) Recount(c, 0);
  Renumber(k);
}

// A long paste brings hundreds of pieces: put in one by one, each would
// place every chunk after it again.
void TStringBuffer::TPieceList::InsertRun(size_t index, std::vector<TPiece> &&pieces) {
  if (pieces.size() <= 1) {
    if (!pieces.empty())
      Insert(index, std::move(pieces.front()));
    return;
  }
  if (FChunks.empty())
    FChunks.emplace_back();
  const size_t k = index >= FCount ? FChunks.size() - 1 : ChunkOf(index);
  std::vector<TPiece> &held = FChunks[k].Edit().Pieces;
  const auto at = static_cast<ptrdiff_t>(index - FChunks[k].First);
  for (const TPiece &piece : pieces) FLength += piece.Length;
  FCount += pieces.size();
  held.insert(held.begin() + at, std::make_move_iterator(pieces.begin()),
              std::make_move_iterator(pieces.end()));
  if (held.size() <= MaxChunkPieces) {
    Recount(k, static_cast<size_t>(at));
    Renumber(k + 1);
    return;
  }
  std::vector<TPiece> all = std::move(held);
  FChunks.erase(FChunks.begin() + static_cast<ptrdiff_t>(k));
  PutChunks(k, std::move(all));
}

void TStringBuffer::TPieceList::Insert(size_t index, TPiece &&piece) {
  if (FChunks.empty())
    FChunks.emplace_back();
  // At the end the piece goes into the last chunk.
  const size_t k = index >= FCount ? FChunks.size() - 1 : ChunkOf(index);
  std::vector<TPiece> &held = FChunks[k].Edit().Pieces;
  const size_t at = index - FChunks[k].First;
  FLength += piece.Length;
  held.insert(held.begin() + static_cast<ptrdiff_t>(at), std::move(piece));
  ++FCount;
  if (held.size() > MaxChunkPieces)
    Split(k);
  else
    Recount(k, at);
  Renumber(k + 1);
}

// Chunks left empty go; a chunk left small joins the one after it when the
// two fit in one, so that a list many pieces were taken out of keeps few.
void TStringBuffer::TPieceList::Erase(size_t first, size_t last,
                                      std::vector<std::shared_ptr<const TChunkPieces>> *letGo) {
  if (first >= last)
    return;
  const size_t k = ChunkOf(first);
  size_t left = last - first;
  size_t j = k;
  for (size_t at = first - FChunks[k].First; left > 0; ++j, at = 0) {
    const size_t take = std::min(left, FChunks[j].Pieces().size() - at);
    // A chunk that goes as a whole is let go as it is: a frozen copy may
    // still hold it.
    if (at == 0 && take == FChunks[j].Pieces().size()) {
      FLength -= FChunks[j].Length;
      if (letGo)
        letGo->push_back(std::move(FChunks[j].Held));
      FChunks[j].Held = std::make_shared<TChunkPieces>();
      FChunks[j].Length = 0;
      left -= take;
      continue;
    }
    std::vector<TPiece> &held = FChunks[j].Edit().Pieces;
    for (size_t i = at; i < at + take; ++i) FLength -= held[i].Length;
    held.erase(held.begin() + static_cast<ptrdiff_t>(at),
               held.begin() + static_cast<ptrdiff_t>(at + take));
    Recount(j, at);
    left -= take;
  }
  FCount -= last - first;
  size_t kept = k;
  for (size_t i = k; i < j; ++i)
    if (!FChunks[i].Pieces().empty())
      std::swap(FChunks[kept++], FChunks[i]);
  FChunks.erase(FChunks.begin() + static_cast<ptrdiff_t>(kept),
                FChunks.begin() + static_cast<ptrdiff_t>(j));
  const size_t joined = k > 0 ? k - 1 : 0;
  for (size_t i = std::min(joined + 1, FChunks.size()); i-- > joined;) {
    if (i + 1 >= FChunks.size() ||
        FChunks[i].Pieces().size() + FChunks[i + 1].Pieces().size() > MaxChunkPieces / 2)
      continue;
    std::vector<TPiece> &into = FChunks[i].Edit().Pieces;
    const std::vector<TPiece> &next = FChunks[i + 1].Pieces();
    const size_t from = into.size();
    into.insert(into.end(), next.begin(), next.end());
    FChunks.erase(FChunks.begin() + static_cast<ptrdiff_t>(i) + 1);
    Recount(i, from);
  }
  Renumber(joined);
}

void TStringBuffer::TPieceList::Resize(size_t index, int32_t length) {
  const size_t k = ChunkOf(index);
  TPiece &piece = Edit(index);
  FLength += length - piece.Length;
  piece.Length = length;
  Recount(k, index - FChunks[k].First + 1);
  Renumber(k + 1);
}

const TStringBuffer::TOwnUnits &TStringBuffer::TSharedUnits::operator*() const {
  static const TOwnUnits none;
  return FUnits ? *FUnits : none;
}

TStringBuffer::TOwnUnits &TStringBuffer::TSharedUnits::Edit() {
  if (!FUnits) {
    FUnits = std::make_shared<TOwnUnits>();
  } else if (FUnits.use_count() > 1) {
    FUnits = std::make_shared<TOwnUnits>(*FUnits);
  } else {
    // The last frozen copy let go on its own thread: what it read there
    // comes before what is written here.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return *FUnits;
}

TStringBuffer::TStringBuffer() = default;

TStringBuffer::~TStringBuffer() = default;

TStringBuffer::TStringBuffer(const TFrozen &frozen)
    : FLoadedWide(frozen.FLoadedWide), FLoadedBytes(frozen.FLoadedBytes) {
  FPieces.AssignShared(frozen.FChunks);
}

const uint8_t *TStringBuffer::BytesOf(const TPiece &piece, const QByteArray &loadedBytes) {
  if (piece.Own.Held())
    return reinterpret_cast<const uint8_t *>(piece.Own->Bytes.data()) + piece.Offset;
  return reinterpret_cast<const uint8_t *>(loadedBytes.constData()) + piece.Offset;
}

const char16_t *TStringBuffer::WideOf(const TPiece &piece, const QString &loadedWide) {
  if (piece.Own.Held())
    return piece.Own->Wide.data() + piece.Offset;
  return reinterpret_cast<const char16_t *>(loadedWide.constData()) + piece.Offset;
}

bool TStringBuffer::Narrow() const {
  if (!FNarrowText)
    return false;
  for (size_t i = 0; i < FPieces.size(); ++i)
    if (!FPieces[i].Narrow)
      return false;
  return true;
}

size_t TStringBuffer::PieceAt(int32_t position) const {
  const auto pieces = FPieces.size();
  if (pieces < 2)
    return 0;
  // Readers step through the text unit by unit: the piece found last, or the
  // one after it, holds the next position far more often than not.
  thread_local size_t last = 0;
  for (const size_t near : {last, last + 1})
    if (near < pieces && StartOf(near) <= position && position < StartOf(near + 1))
      return last = near;
  last = FPieces.Find(position);
  return last;
}

void TStringBuffer::StartPieces(std::vector<TPiece> &&pieces) {
  Touch(0, 0);
  FPieces.Assign(std::move(pieces));
}

void TStringBuffer::StartLoaded(int32_t length, bool narrow) {
  FNarrowText = narrow;
  std::vector<TPiece> pieces;
  if (length > 0) {
    TPiece piece;
    piece.Narrow = narrow;
    piece.Loaded = true;
    piece.Length = length;
    pieces.push_back(std::move(piece));
  }
  StartPieces(std::move(pieces));
}

// A long text held mostly below U+0100 is held narrow but for its stretches
// with other units: those are taken out wide first, then the text is
// narrowed where it lies (the units of those stretches with it, unread from
// then on) and the half left over given back without a copy.
void TStringBuffer::Adopt(QString &&text, int32_t length) {
  const auto *units = reinterpret_cast<const char16_t *>(text.constData());
  std::vector<uint8_t> wide;
  int64_t wideUnits = 0;
  if (length >= NarrowFrom()) {
    wide = WideStretches(units, length);
    for (size_t i = 0; i < wide.size(); ++i)
      if (wide[i])
        wideUnits += std::min<int64_t>(StretchUnits, length - int64_t(i) * StretchUnits);
  }
  const bool narrow = length >= NarrowFrom() && (wideUnits == 0 || 2 * wideUnits < length);
  if (!narrow) {
    FLoadedBytes = QByteArray();
    FLoadedWide = std::move(text);
    text = QString();
    StartLoaded(length, false);
    return;
  }
  FNarrowText = true;
  // The wide runs are copied out before the text is narrowed where it lies;
  // a narrow run only names its place in the loaded bytes.
  std::vector<TPiece> pieces;
  ForEachStretchRun(
      length, [&](int32_t i) { return wide[size_t(i)] != 0; },
      [&](int32_t from, int32_t count, bool isWide) {
        if (!isWide) {
          AddLoadedBytes(pieces, from, count);
          return;
        }
        pieces.emplace_back();
        MakeOwn(pieces.back(), units + from, count);
      });
  text.resize(length);
  FLoadedBytes = std::move(text).toLatin1();
  FLoadedBytes.squeeze();
  FLoadedWide = QString();
  text = QString();
  StartPieces(std::move(pieces));
}


void TStringBuffer::AdoptNarrow(QByteArray &&units, int32_t length) {
  if (length < NarrowFrom()) {
    Adopt(QString::fromLatin1(units.constData(), length), length);
  } else {
    FLoadedBytes = std::move(units);
    FLoadedWide = QString();
    StartLoaded(length, true);
  }
  units = QByteArray();
}

void TStringBuffer::AdoptNarrow(QByteArray &&units, int32_t gapStart, int32_t gapEnd,
                                std::u16string &&window) {
  std::vector<TWideWindow> windows(1);
  windows[0] = TWideWindow{gapStart, gapEnd, std::move(window)};
  AdoptNarrow(std::move(units), std::move(windows));
}

void TStringBuffer::AdoptNarrow(QByteArray &&units, std::vector<TWideWindow> &&windows) {
  int64_t length = units.size();
  for (const TWideWindow &window : windows)
    length += int64_t(window.Units.size()) - (window.To - window.From);
  if (length < NarrowFrom()) {
    QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    const auto *bytes = reinterpret_cast<const uint8_t *>(units.constData());
    int32_t at = 0;
    for (const TWideWindow &window : windows) {
      WidenUnits(out, bytes + at, window.From - at);
      out = std::copy(window.Units.begin(), window.Units.end(), out + (window.From - at));
      at = window.To;
    }
    WidenUnits(out, bytes + at, static_cast<int32_t>(units.size()) - at);
    units = QByteArray();
    windows.clear();
    Adopt(std::move(text), static_cast<int32_t>(length));
    return;
  }
  FLoadedBytes = std::move(units);
  FLoadedWide = QString();
  units = QByteArray();
  FNarrowText = true;
  qsizetype putIn = 0;
  for (const TWideWindow &window : windows)
    putIn += IsPutInWhole(window) ? qsizetype(window.Units.size()) : 0;
  FLoadedWide.reserve(putIn);
  // Mostly a piece for each window and one for the bytes before it: grown
  // by doubling, the list would stand at up to twice its size, and its old
  // room beside it while it moves.
  std::vector<TPiece> pieces;
  pieces.reserve(2 * windows.size() + 1);
  int32_t at = 0;
  for (TWideWindow &window : windows) {
    AddLoadedBytes(pieces, at, window.From - at);
    AddWindow(pieces, window);
    window.Units = std::u16string();
    at = window.To;
  }
  windows.clear();
  AddLoadedBytes(pieces, at, static_cast<int32_t>(FLoadedBytes.size()) - at);
  StartPieces(std::move(pieces));
}

bool TStringBuffer::IsPutInWhole(const TWideWindow &window) {
  const auto windowLength = static_cast<int32_t>(window.Units.size());
  return window.From == window.To && windowLength <= WidePieceUnits &&
         !AllBelow256(window.Units.data(), windowLength);
}

// A window put in between bytes that is one piece long becomes that piece,
// its units laid beside the other such windows' in the loaded wide storage:
// a log with a Japanese word on every tenth line has tens of thousands of
// them, each a few units long, and a piece of its own units would cost an
// allocation each. Any other window's Latin-1 stretches go back into the
// bytes it stands for, as far as those reach (a window decoded from them
// holds no more units than they are bytes); the rest is held wide.
void TStringBuffer::AddWindow(std::vector<TPiece> &pieces, TWideWindow &window) {
  const auto windowLength = static_cast<int32_t>(window.Units.size());
  if (IsPutInWhole(window)) {
    TPiece &piece = pieces.emplace_back();
    piece.Loaded = true;
    piece.Offset = static_cast<int32_t>(FLoadedWide.size());
    piece.Length = windowLength;
    FLoadedWide.append(QStringView(window.Units.data(), windowLength));
    return;
  }
  auto *bytes = reinterpret_cast<uint8_t *>(FLoadedBytes.data());
  const auto stretchIsWide = [&](int32_t i) {
    const int32_t at = i * StretchUnits;
    const int32_t count = std::min(StretchUnits, windowLength - at);
    return !AllBelow256(window.Units.data() + at, count) || window.From + at + count > window.To;
  };
  ForEachStretchRun(windowLength, stretchIsWide, [&](int32_t at, int32_t count, bool isWide) {
    if (isWide) {
      pieces.emplace_back();
      MakeOwn(pieces.back(), window.Units.data() + at, count);
      return;
    }
    NarrowUnits(bytes + window.From + at, window.Units.data() + at, count);
    AddLoadedBytes(pieces, window.From + at, count);
  });
}

TStringBuffer::THanded TStringBuffer::Release() {
  Touch(0, 0);
  THanded handed;
  const bool wholeLoaded =
      FPieces.size() == 1 && FPieces[0].Loaded && !FPieces[0].Own.Held() && FPieces[0].Offset == 0;
  if (wholeLoaded && FPieces[0].Narrow) {
    handed.Narrow = std::move(FLoadedBytes);
    handed.Narrow.truncate(StringLength());
  } else if (wholeLoaded) {
    handed.Wide = std::move(FLoadedWide);
    handed.Wide.resize(StringLength());
    handed.Wide.squeeze();
  } else if (StringLength() > 0 && Narrow()) {
    handed.Narrow = QByteArray(StringLength(), Qt::Uninitialized);
    char *out = handed.Narrow.data();
    for (size_t i = 0; i < FPieces.size(); ++i) {
      std::memcpy(out, BytesOf(FPieces[i]), static_cast<size_t>(FPieces[i].Length));
      out += FPieces[i].Length;
    }
  } else {
    handed.Wide = GetString();
  }
  Clear();
  return handed;
}

void TStringBuffer::MakeOwn(TPiece &piece, const char16_t *units, int32_t count) const {
  piece.Loaded = false;
  piece.Offset = 0;
  piece.Length = count;
  piece.Narrow = false;
  // Checked before any room is taken: a long paste with a unit beyond
  // Latin-1 near its start would write bytes into fresh memory, each page
  // a fault, only to throw them away.
  if (FNarrowText && AllBelow256(units, count)) {
    std::string &bytes = piece.Own.Edit().Bytes;
    bytes.resize(static_cast<size_t>(count));
    NarrowUnits(BytesIn(bytes), units, count);
    piece.Narrow = true;
    return;
  }
  piece.Own.Edit().Wide.assign(units, static_cast<size_t>(count));
}

void TStringBuffer::Widen(size_t index) {
  TPiece &piece = FPieces.Edit(index);
  if (!piece.Narrow)
    return;
  Own(index);
  TOwnUnits &own = piece.Own.Edit();
  own.Wide.resize(own.Bytes.size());
  WidenUnits(own.Wide.data(), reinterpret_cast<const uint8_t *>(own.Bytes.data()), piece.Length);
  own.Bytes = std::string();
  piece.Narrow = false;
}

void TStringBuffer::Own(size_t index) {
  TPiece &piece = FPieces.Edit(index);
  if (!piece.Loaded)
    return;
  // The units are copied out of the storage, which may be a block other
  // pieces still read, before the piece lets go of it.
  TSharedUnits own;
  if (piece.Narrow) {
    const uint8_t *units = BytesOf(piece);
    own.Edit().Bytes.assign(reinterpret_cast<const char *>(units),
                            static_cast<size_t>(piece.Length));
  } else {
    own.Edit().Wide.assign(WideOf(piece), static_cast<size_t>(piece.Length));
  }
  piece.Own = std::move(own);
  piece.Loaded = false;
  piece.Offset = 0;
}

size_t TStringBuffer::CutAt(int32_t position) {
  if (position >= StringLength())
    return FPieces.size();
  const size_t index = PieceAt(position);
  const int32_t at = position - StartOf(index);
  if (at == 0)
    return index;
  TPiece &piece = FPieces.Edit(index);
  TPiece after;
  after.Narrow = piece.Narrow;
  after.Loaded = piece.Loaded;
  after.Length = piece.Length - at;
  if (piece.Loaded) {
    after.Offset = piece.Offset + at;
    after.Own = piece.Own;
  } else if (piece.Narrow) {
    after.Own.Edit().Bytes = piece.Own->Bytes.substr(static_cast<size_t>(at));
    piece.Own.Edit().Bytes.resize(static_cast<size_t>(at));
  } else {
    after.Own.Edit().Wide = piece.Own->Wide.substr(static_cast<size_t>(at));
    piece.Own.Edit().Wide.resize(static_cast<size_t>(at));
  }
  FPieces.Resize(index, at);
  FPieces.Insert(index + 1, std::move(after));
  return index + 1;
}

bool TStringBuffer::JoinPair(size_t first) {
  if (first + 1 >= FPieces.size())
    return false;
  TPiece &a = FPieces.Edit(first);
  TPiece &b = FPieces.Edit(first + 1);
  const int32_t joined = a.Length + b.Length;
  if (a.Loaded && b.Loaded) {
    // Neighbours in the loaded storage, as a removal of nothing leaves them.
    if (a.Narrow != b.Narrow || !SameStorage(a, b) || a.Offset + a.Length != b.Offset)
      return false;
  } else {
    const int32_t loaded = a.Loaded ? a.Length : b.Loaded ? b.Length : 0;
    if (loaded > AbsorbedUnits || joined > JoinedUnits)
      return false;
    Own(first);
    Own(first + 1);
    if (a.Narrow != b.Narrow) {
      Widen(first);
      Widen(first + 1);
    }
    if (a.Narrow)
      a.Own.Edit().Bytes += b.Own->Bytes;
    else
      a.Own.Edit().Wide += b.Own->Wide;
  }
  FPieces.Erase(first + 1, first + 2);
  FPieces.Resize(first, joined);
  return true;
}

void TStringBuffer::JoinShort(size_t index) {
  // The two pairs before the edge and the one after it; each join moves the
  // last of them one piece nearer.
  size_t first = index >= 2 ? index - 2 : 0;
  size_t last = index;
  while (first <= last && first + 1 < FPieces.size()) {
    if (!JoinPair(first))
      ++first;
    else if (last > first)
      --last;
  }
}

void TStringBuffer::Append(const QString &s) {
  Append(reinterpret_cast<const char16_t *>(s.constData()), static_cast<int32_t>(s.size()));
}

void TStringBuffer::Append(const char16_t *p, int32_t ALen) { Insert(StringLength(), p, ALen); }

void TStringBuffer::Insert(int32_t index, const char16_t *s, int32_t ALen) {
  const int32_t length = StringLength();
  Touch(index, length - index);
  if (ALen <= 0)
    return;
  // A key goes into the own piece that ends where it lands, or holds that
  // place, while it has room; else into pieces of its own. So does anything
  // as long as a piece made for it: growing a piece for it would copy the
  // piece into new room (a replace run's stretches, one after the other,
  // would each copy the last one's piece).
  size_t own = FPieces.size();
  if (index > 0 && !FPieces[PieceAt(index - 1)].Loaded)
    own = PieceAt(index - 1);
  else if (index < length && !FPieces[PieceAt(index)].Loaded)
    own = PieceAt(index);
  if (own < FPieces.size() && ALen < MaxPieceUnits / 2 &&
      FPieces[own].Length + ALen <= MaxPieceUnits) {
    const auto at = static_cast<size_t>(index - StartOf(own));
    if (FPieces[own].Narrow && (!FNarrowText || !AllBelow256(s, ALen)))
      Widen(own);
    TPiece &piece = FPieces.Edit(own);
    if (piece.Narrow) {
      std::string &bytes = piece.Own.Edit().Bytes;
      bytes.insert(at, static_cast<size_t>(ALen), '\0');
      NarrowUnits(BytesIn(bytes) + at, s, ALen);
    } else {
      piece.Own.Edit().Wide.insert(at, s, static_cast<size_t>(ALen));
    }
    FPieces.Resize(own, piece.Length + ALen);
    return;
  }
  const size_t first = CutAt(index);
  std::vector<TPiece> made;
  ForEachOwnRun(s, ALen, FNarrowText, [&](int32_t from, int32_t count) {
    MakeOwn(made.emplace_back(), s + from, count);
  });
  const size_t after = first + made.size();
  FPieces.InsertRun(first, std::move(made));
  JoinShort(after);
  JoinShort(first);
}

void TStringBuffer::Remove(int32_t index, int32_t len) {
  Touch(index, StringLength() - index - len);
  if (len <= 0)
    return;
  const size_t first = CutAt(index);
  const size_t end = CutAt(index + len);
  FPieces.Erase(first, end);
  JoinShort(first);
}

void TStringBuffer::ReplaceEach(std::span<const int32_t> starts, int32_t length,
                                const char16_t *with, int32_t withLength) {
  if (starts.empty())
    return;
  const int32_t from = starts.front();
  const int32_t to = starts.back() + length;
  Touch(from, StringLength() - to);
  const bool withNarrow = FNarrowText && AllBelow256(with, withLength);
  // Hands the new stretch to `take` in order, as runs (units, count,
  // narrow, replacement): those kept read where they are held, a piece at a
  // time, and the replacements, always given wide.
  const auto forEachRun = [&](const auto &take) {
    size_t index = PieceAt(from);
    int32_t pieceStart = StartOf(index);
    int32_t pieceEnd = StartOf(index + 1);
    int32_t at = from;
    for (size_t k = 0; k < starts.size(); ++k) {
      for (const int32_t end = starts[k]; at < end;) {
        while (pieceEnd <= at) {
          pieceStart = pieceEnd;
          pieceEnd = StartOf(++index + 1);
        }
        const TPiece &piece = FPieces[index];
        const int32_t count = std::min(end, pieceEnd) - at;
        take(piece.Narrow ? static_cast<const void *>(BytesOf(piece) + (at - pieceStart))
                          : static_cast<const void *>(WideOf(piece) + (at - pieceStart)),
             count, piece.Narrow, false);
        at += count;
      }
      if (withLength > 0)
        take(with, withLength, withNarrow, true);
      at = starts[k] + length;
    }
  };
  // The block is sized once, from a first walk that only counts.
  size_t narrowUnits = 0;
  size_t wideUnits = 0;
  size_t runs = 0;
  forEachRun([&](const void *, int32_t count, bool narrow, bool) {
    (narrow ? narrowUnits : wideUnits) += static_cast<size_t>(count);
    ++runs;
  });
  TSharedUnits block;
  TOwnUnits &units = block.Edit();
  // Room reserved, not sized: the block is written once, by appending, and
  // a block of a long text is not first cleared for nothing. A run's next
  // stretch mostly finds its room faulted in ahead.
  if (!TakeRoomAhead(units.Bytes, narrowUnits))
    units.Bytes.reserve(narrowUnits);
  units.Wide.reserve(wideUnits);
  std::string withBytes;
  if (withNarrow) {
    withBytes.resize(static_cast<size_t>(withLength));
    NarrowUnits(BytesIn(withBytes), with, withLength);
  }
  // A piece a run, but for a run longer than a piece holds.
  std::vector<TPiece> made;
  made.reserve(runs);
  forEachRun([&](const void *run, int32_t count, bool narrow, bool replacement) {
    size_t offset = narrow ? units.Bytes.size() : units.Wide.size();
    if (narrow && replacement)
      units.Bytes += withBytes;
    else if (narrow)
      units.Bytes.append(static_cast<const char *>(run), static_cast<size_t>(count));
    else
      units.Wide.append(static_cast<const char16_t *>(run), static_cast<size_t>(count));
    // Runs of one kind side by side lie side by side in the block too: they
    // make one piece, of at most half the longest an edit makes.
    for (int32_t done = 0; done < count;) {
      TPiece *last = made.empty() ? nullptr : &made.back();
      if (!last || last->Narrow != narrow || last->Length >= MaxPieceUnits / 2 ||
          static_cast<size_t>(last->Offset + last->Length) != offset) {
        last = &made.emplace_back();
        last->Narrow = narrow;
        last->Loaded = true;
        last->Offset = static_cast<int32_t>(offset);
        last->Own = block;
      }
      const int32_t part = std::min(count - done, MaxPieceUnits / 2 - last->Length);
      last->Length += part;
      offset += static_cast<size_t>(part);
      done += part;
    }
  });
  const size_t first = CutAt(from);
  // The pieces a run replaces are mostly those a load made, in chunks
  // untouched since.
  std::vector<std::shared_ptr<const TChunkPieces>> replaced;
  FPieces.Erase(first, CutAt(to), &replaced);
  if (!replaced.empty())
    LetGoBehind(std::make_shared<decltype(replaced)>(std::move(replaced)));
  const size_t after = first + made.size();
  FPieces.InsertRun(first, std::move(made));
  JoinShort(after);
  JoinShort(first);
}

// The loaded storage is never written: the units overwritten there are
// taken out into a piece of their own first.
void TStringBuffer::Overwrite(int32_t index, const char16_t *s, int32_t len) {
  Touch(index, StringLength() - index - len);
  for (int32_t done = 0; done < len;) {
    size_t at = PieceAt(index + done);
    const int32_t count = std::min(len - done, StartOf(at + 1) - (index + done));
    if (FPieces[at].Loaded) {
      at = CutAt(index + done);
      CutAt(index + done + count);
      Own(at);
    }
    if (FPieces[at].Narrow && !AllBelow256(s + done, count))
      Widen(at);
    TPiece &piece = FPieces.Edit(at);
    const auto from = static_cast<size_t>(index + done - StartOf(at));
    if (piece.Narrow)
      NarrowUnits(BytesIn(piece.Own.Edit().Bytes) + from, s + done, count);
    else
      std::copy(s + done, s + done + count, piece.Own.Edit().Wide.begin() + static_cast<ptrdiff_t>(from));
    done += count;
    JoinShort(at);
  }
}

void TStringBuffer::Clear() {
  StartPieces({});
  FLoadedBytes = QByteArray();
  FLoadedWide = QString();
}

TStringBuffer::TUntouched TStringBuffer::TakeUntouched() const {
  const TUntouched untouched{std::min(FUntouchedHead, StringLength()), std::min(FUntouchedTail, StringLength())};
  FUntouchedHead = INT32_MAX;
  FUntouchedTail = INT32_MAX;
  return untouched;
}

char16_t TStringBuffer::Get(int32_t Index) const {
  if (Index < 0 || Index >= StringLength())
    return 0;
  const size_t piece = PieceAt(Index);
  return UnitOf(FPieces[piece], Index - StartOf(piece));
}

void TStringBuffer::CopySpan(char16_t *out, int32_t start, int32_t end) const {
  for (size_t index = PieceAt(start); start < end; ++index) {
    const TPiece &piece = FPieces[index];
    const int32_t at = start - StartOf(index);
    const int32_t count = std::min(end, StartOf(index + 1)) - start;
    if (piece.Narrow)
      WidenUnits(out, BytesOf(piece) + at, count);
    else
      std::memcpy(out, WideOf(piece) + at, static_cast<size_t>(count) * sizeof(char16_t));
    out += count;
    start += count;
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

const char16_t *TStringBuffer::GatherSpan(int32_t start, int32_t end, TScratch &scratch) const {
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
  if (start < StringLength()) {
    // In place when the unit after the span is the same piece's, or the
    // terminator of the last piece's own units.
    const size_t index = PieceAt(start);
    const TPiece &piece = FPieces[index];
    const bool lastOwn = !piece.Loaded && index + 1 == FPieces.size();
    if (!piece.Narrow && (start + len < StartOf(index + 1) || (lastOwn && start + len == StringLength())))
      return WideOf(piece) + (start - StartOf(index));
  }
  return GatherSpan(start, std::min(start + len + 1, StringLength()), scratch);
}

TStringBuffer::TReadRun TStringBuffer::ReadRun(int32_t start, int32_t end, TScratch &scratch) const {
  if (start < StringLength()) {
    const size_t index = PieceAt(start);
    const TPiece &piece = FPieces[index];
    if (!piece.Narrow && end <= StartOf(index + 1))
      return {WideOf(piece) - StartOf(index), StartOf(index), StartOf(index + 1)};
  }
  const int32_t to = std::min(StringLength(), std::max(end, start + NarrowRunUnits));
  // Text[position] reads scratch[position - start].
  return {GatherSpan(start, to, scratch) - start, start, to};
}

int32_t TStringBuffer::ReadableEnd() const { return Base() ? StartOf(1) : 0; }

const char16_t *TStringBuffer::Base() const {
  return FPieces.empty() || FPieces[0].Narrow ? nullptr : WideOf(FPieces[0]);
}

void TStringBuffer::ReadJoined(const std::function<void(QStringView)> &read) const {
  if (FPieces.size() == 1 && !FPieces[0].Narrow)
    read(QStringView(WideOf(FPieces[0]), StringLength()));
  else
    read(GetString());
}

void TStringBuffer::ForEachPiece(const std::function<void(const TPieceRun &)> &read) const {
  for (size_t index = 0; index < FPieces.size(); ++index) {
    const TPiece &piece = FPieces[index];
    const int32_t from = StartOf(index);
    TPieceRun run;
    if (piece.Narrow)
      run.Bytes = BytesOf(piece) - from;
    else
      run.Wide = WideOf(piece) - from;
    run.From = from;
    run.To = StartOf(index + 1);
    read(run);
  }
}

std::shared_ptr<const TStringBuffer::TFrozen> TStringBuffer::Freeze() const {
  auto frozen = std::make_shared<TFrozen>();
  frozen->FLoadedWide = FLoadedWide;
  frozen->FLoadedBytes = FLoadedBytes;
  frozen->FChunks = FPieces.Share();
  frozen->FLength = StringLength();
  return frozen;
}

void TStringBuffer::TFrozen::ForEachPiece(const std::function<void(const TPieceRun &)> &read) const {
  int32_t from = 0;
  for (const std::shared_ptr<const TChunkPieces> &chunk : FChunks)
    for (const TPiece &piece : chunk->Pieces) {
      TPieceRun run;
      if (piece.Narrow)
        run.Bytes = TStringBuffer::BytesOf(piece, FLoadedBytes) - from;
      else
        run.Wide = TStringBuffer::WideOf(piece, FLoadedWide) - from;
      run.From = from;
      run.To = from + piece.Length;
      read(run);
      from = run.To;
    }
}

bool TStringBuffer::HeldNarrow(int32_t start, int32_t end) const {
  for (size_t index = PieceAt(start); start < end; start = StartOf(++index))
    if (!FPieces[index].Narrow)
      return false;
  return true;
}

// A long piece is looked at by several threads, a block at a time, as
// FirstFound searches.
bool TStringBuffer::HoldsAnyOf(char16_t a, char16_t b) const {
  bool found = false;
  const auto holds = [&](const TPiece &piece, int32_t from, int32_t count) {
    if (!piece.Narrow) {
      const QStringView units(WideOf(piece) + from, count);
      return units.contains(QChar(a)) || units.contains(QChar(b));
    }
    const auto byteHeld = [&](char16_t c) {
      return c < 0x100 && std::memchr(BytesOf(piece) + from, c, static_cast<size_t>(count)) != nullptr;
    };
    return byteHeld(a) || byteHeld(b);
  };
  for (size_t index = 0; index < FPieces.size() && !found; ++index) {
    const TPiece &piece = FPieces[index];
    found = FirstFound(piece.Length, [&](qsizetype from, qsizetype to) {
              return holds(piece, int32_t(from), int32_t(to - from)) ? from : -1;
            }) >= 0;
  }
  return found;
}

void TStringBuffer::ReadInRuns(int32_t most, const std::function<void(QStringView)> &read) const {
  TScratch scratch;
  for (size_t index = 0; index < FPieces.size(); ++index) {
    const TPiece &piece = FPieces[index];
    for (int32_t at = 0; at < piece.Length;) {
      const int32_t count = std::min(most, piece.Length - at);
      if (piece.Narrow) {
        const int32_t from = StartOf(index) + at;
        read(QStringView(GatherSpan(from, from + count, scratch), count));
      } else {
        read(QStringView(WideOf(piece) + at, count));
      }
      at += count;
    }
  }
}
