#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The whole text of an editor as UTF-16 code units, held in pieces so that
// no edit moves, copies or widens more than the piece it lands in.
//
// A loaded text stays in the storage it came in (bytes one a unit for a
// long text mostly below U+0100, else UTF-16) and is read there: a piece of
// it is a stretch of that storage, and an edit cuts the stretch where it
// lands. The stretches of such a text with other units are held wide, a
// piece each. What edits bring goes into small pieces of their own, at most
// MaxPieceUnits long, each held one byte a unit while its units allow and
// the store is narrow, else UTF-16: a unit beyond Latin-1 widens only its
// own piece. A loaded text that is mostly Latin-1 can come with a wide
// window (AdoptNarrow with a window): its Latin-1 stretches are held as
// bytes in the loaded storage and only the others wide, a piece each. A
// run of replacements is held in one block that its pieces share, read only
// as the loaded storage is.
//
// Positions are logical. Readers that need a range in one run get it in
// place when one piece holds it, else widened into a scratch string. No
// index is checked: callers stay inside 0 ... StringLength.
class TStringBuffer {
 public:
  TStringBuffer();
  ~TStringBuffer();
  TStringBuffer(const TStringBuffer &) = delete;
  TStringBuffer &operator=(const TStringBuffer &) = delete;

  // Pieces made by edits hold at most this many units: an edit moves or
  // widens no more than that.
  static constexpr int32_t MaxPieceUnits = 128 * 1024;

  int32_t StringLength() const { return FPieces.Length(); }
  // Whether the whole text is held one byte a unit.
  bool Narrow() const;
  // How many pieces hold the text.
  int32_t PieceCount() const { return static_cast<int32_t>(FPieces.size()); }

  // Loaded texts of at least this many code units, all below U+0100, are
  // held narrow. Tests lower it to run every text through the narrow store.
  static int32_t NarrowFrom();
  static void SetNarrowFrom(int32_t units);

  void Append(const QString &s);
  void Append(const char16_t *p, int32_t ALen);
  void Insert(int32_t index, const char16_t *s, int32_t ALen);
  // Inserts the first ALen code units of s.
  void Insert(int32_t index, const QString &s, int32_t ALen) {
    Insert(index, reinterpret_cast<const char16_t *>(s.constData()), ALen);
  }
  void Remove(int32_t index, int32_t len);
  // Puts the `withLength` units of `with` in place of the `length` units at
  // each of `starts` (ascending, apart). The units kept between them are
  // copied as they are held, narrow or wide, and the whole new stretch is
  // held in one block that its pieces share: a run of many replacements
  // takes one allocation for all its pieces, sized once.
  void ReplaceEach(std::span<const int32_t> starts, int32_t length, const char16_t *with,
                   int32_t withLength);
  // Takes over the storage of `text`, whose first `length` code units become
  // the whole text. Nothing is copied when the caller held the only
  // reference, unless the text is held narrow: then its units are narrowed
  // where they lie.
  void Adopt(QString &&text, int32_t length);
  // As Adopt for Latin-1 units given one a byte: held narrow as they are, or
  // widened when the text is shorter than NarrowFrom.
  void AdoptNarrow(QByteArray &&units, int32_t length);
  // Wide units that stand in a narrow text for its bytes From ... To (none
  // when From == To: the units are put in at From).
  struct TWideWindow {
    int32_t From = 0;
    int32_t To = 0;
    std::u16string Units;
  };
  // As AdoptNarrow for a text that is the units of `units` with each window
  // (in order, apart) in place of the bytes it stands for. A window's
  // Latin-1 stretches that fit into those bytes are held as bytes there.
  void AdoptNarrow(QByteArray &&units, std::vector<TWideWindow> &&windows);
  // The same with one window from `gapStart` to `gapEnd` (gapStart < gapEnd).
  void AdoptNarrow(QByteArray &&units, int32_t gapStart, int32_t gapEnd, std::u16string &&window);
  // A text handed out: one byte a unit when Narrow is not null, else Wide.
  struct THanded {
    QString Wide;
    QByteArray Narrow;
    QString ToString() const { return Narrow.isNull() ? Wide : QString::fromLatin1(Narrow); }
  };
  // Hands the text over as it is held (narrow when every piece is, one
  // loaded piece without a copy) and starts again empty.
  THanded Release();
  // Overwrites len code units at index with s (no length change).
  void Overwrite(int32_t index, const char16_t *s, int32_t len);
  void Clear();

  QString GetString(int32_t start, int32_t len) const;
  QString GetString() const { return GetString(0, StringLength()); }
  // As Range: valid as long as what Range gives out.
  QStringView View(int32_t start, int32_t len) const {
    return QStringView(Range(start, len), len);
  }

  // A reader's own room for units widened or gathered from several pieces.
  using TScratch = std::u16string;
  // The code units start ... start+len in one piece, followed by the next
  // code unit of the text (U+0000 at its end). Valid until the next edit;
  // when the span is not held wide in one piece, only until the next Range
  // or View on the same thread.
  const char16_t *Range(int32_t start, int32_t len) const;
  // As Range, a span not held wide in one piece gathered into `scratch`:
  // valid until the next edit or the scratch is used again.
  const char16_t *Range(int32_t start, int32_t len, TScratch &scratch) const;
  // A run of the text: Text[position] is the code unit at `position` for
  // every position from From up to To.
  struct TReadRun {
    const char16_t *Text = nullptr;
    int32_t From = 0;
    int32_t To = 0;
  };
  // The run that holds start ... end: the wide piece that holds it, read in
  // place, or a stretch of at least start ... end gathered into `scratch`.
  // Valid until the next edit or the scratch is used again.
  TReadRun ReadRun(int32_t start, int32_t end, TScratch &scratch) const;
  // How far Base() + position reads the text: the end of the first piece
  // when it is wide, else 0.
  int32_t ReadableEnd() const;
  // The first unit of the text when its first piece is wide, else null.
  const char16_t *Base() const;
  // Hands the whole text to `read` as one run, valid during the call: in
  // place when one wide piece holds it, else gathered.
  void ReadJoined(const std::function<void(QStringView)> &read) const;
  // Hands the text to `read` in order, in runs of at most `most` code units,
  // each valid during its call; narrow pieces are widened a run at a time.
  void ReadInRuns(int32_t most, const std::function<void(QStringView)> &read) const;
  // A piece read in place: Bytes[position] (narrow) or Wide[position] is
  // the unit at position, for From <= position < To.
  struct TPieceRun {
    const uint8_t *Bytes = nullptr;
    const char16_t *Wide = nullptr;
    int32_t From = 0;
    int32_t To = 0;
  };
  // Hands every piece to `read` in order, read in place.
  void ForEachPiece(const std::function<void(const TPieceRun &)> &read) const;
  // The text as it is now, read on any thread while the store goes on being
  // edited. Nothing is copied: the loaded storage, the pieces edits made and
  // the list of pieces, a chunk at a time, are shared, and an edit copies a
  // piece, or a chunk of the list, only while a frozen copy holds it; so
  // taking a copy costs the same for a text cut into many pieces.
  class TFrozen;
  std::shared_ptr<const TFrozen> Freeze() const;
  // A store that reads a frozen copy's text, on any thread: it shares the
  // copy's pieces, and an edit of it would copy what it changes.
  explicit TStringBuffer(const TFrozen &frozen);

  // Whether the units start ... end are all held one byte a unit.
  bool HeldNarrow(int32_t start, int32_t end) const;
  // Whether the text holds a or b anywhere, read in place.
  bool HoldsAnyOf(char16_t a, char16_t b) const;

  // The lengths of the text's start and of its end that no change has
  // touched since the last call (each the whole text when none came); the
  // next call counts from now. A copy taken piece by piece keeps the pieces
  // that these still cover.
  struct TUntouched {
    int32_t Head = 0;
    int32_t Tail = 0;
  };
  TUntouched TakeUntouched() const;

  char16_t Get(int32_t Index) const;
  void Put(int32_t Index, char16_t C) { Overwrite(Index, &C, 1); }
  char16_t Chars(int32_t Index) const { return Get(Index); }

 private:
  // A piece's own units: bytes while the piece is narrow, else UTF-16.
  struct TOwnUnits {
    std::string Bytes;
    std::u16string Wide;
  };
  // The holder of a piece's own units, shared with the frozen copies that
  // hold the piece, so that a copy costs no more than the pieces it holds,
  // however long they are; the first edit of the piece afterwards copies
  // them, and only while a frozen copy still holds them. A piece of the
  // loaded storage has none: a text loaded in tens of thousands of pieces
  // (a log with a Japanese word on every tenth line) pays one pointer a
  // piece for it.
  class TSharedUnits {
   public:
    const TOwnUnits &operator*() const;
    const TOwnUnits *operator->() const { return &**this; }
    // The units, the piece's alone from now on.
    TOwnUnits &Edit();
    bool Held() const { return FUnits != nullptr; }
    bool SameAs(const TSharedUnits &other) const { return FUnits == other.FUnits; }

   private:
    std::shared_ptr<TOwnUnits> FUnits;
  };
  // A stretch of the loaded storage or of a block that several pieces share
  // (Loaded: read only, Own then holds the block), or units of its own.
  struct TPiece {
    bool Narrow = false;
    bool Loaded = false;
    int32_t Offset = 0;  // a loaded piece's first unit in its storage
    int32_t Length = 0;
    TSharedUnits Own;
  };
  // A log loaded with a Japanese word on every tenth line is held in tens
  // of thousands of pieces: each byte of a piece is paid that many times.
  static_assert(sizeof(TPiece) <= 32);
  // The pieces of a chunk of the list, shared with the frozen copies taken
  // while the chunk held them: a copy costs one pointer a chunk, and the
  // list's first change of the chunk afterwards copies its pieces.
  struct TChunkPieces {
    std::vector<TPiece> Pieces;
    // Where each piece starts, counted from the chunk's start.
    std::vector<int32_t> Starts;
  };
  // The pieces in order, with where each starts, in chunks of a bounded
  // number of pieces. A chunk knows where its pieces start within it, the
  // list where each chunk starts: an edit changes the entries of its own
  // chunk and one per chunk after it, and moves no piece of another chunk,
  // so a long text cut into many pieces is edited as fast as a short one
  // and no edit moves or reallocates them all. Lengths change only through
  // Insert, Erase and Resize.
  class TPieceList {
   public:
    // A chunk is split in two when it grows past this many pieces.
    static constexpr size_t MaxChunkPieces = 256;
    // Chunks are made filled to half their room, so that edits add pieces
    // to them for a long while before one is split.
    static constexpr size_t FilledChunkPieces = MaxChunkPieces / 2;

    TPieceList() = default;
    TPieceList(const TPieceList &) = delete;
    TPieceList &operator=(const TPieceList &) = delete;

    size_t size() const { return FCount; }
    bool empty() const { return FCount == 0; }
    int32_t Length() const { return FLength; }
    const TPiece &operator[](size_t index) const {
      const TChunk &chunk = FChunks[ChunkOf(index)];
      return chunk.Pieces()[index - chunk.First];
    }
    // Piece `index` to be changed: its chunk is copied first while a frozen
    // copy holds it. A reference read before is not the piece changed.
    TPiece &Edit(size_t index);
    // The chunks' pieces, shared: from now on the list copies a chunk it
    // changes while the copy is held.
    std::vector<std::shared_ptr<const TChunkPieces>> Share() const;
    // Where piece `index` starts; the text's length for index == size().
    int32_t Start(size_t index) const;
    // The last piece that starts at or before position (0 when there is none).
    size_t Find(int32_t position) const;
    void Assign(std::vector<TPiece> &&pieces);
    // Takes a frozen copy's chunks as they are, shared with it.
    void AssignShared(const std::vector<std::shared_ptr<const TChunkPieces>> &chunks);
    void Insert(size_t index, TPiece &&piece);
    // Inserts the pieces at index, in their order.
    void InsertRun(size_t index, std::vector<TPiece> &&pieces);
    // Chunks that go as a whole are handed to `letGo` when it is given,
    // rather than let go here.
    void Erase(size_t first, size_t last,
               std::vector<std::shared_ptr<const TChunkPieces>> *letGo = nullptr);
    // Sets the length of piece `index`, whose units the caller has changed.
    void Resize(size_t index, int32_t length);
    // How many chunks hold the pieces.
    size_t ChunkCount() const { return FChunks.size(); }

   private:
    struct TChunk {
      std::shared_ptr<TChunkPieces> Held = std::make_shared<TChunkPieces>();
      size_t First = 0;   // the index of its first piece
      int32_t Start = 0;  // where its first piece starts
      int32_t Length = 0;
      const std::vector<TPiece> &Pieces() const { return Held->Pieces; }
      const std::vector<int32_t> &Starts() const { return Held->Starts; }
      // The pieces, the list's alone from now on.
      TChunkPieces &Edit();
    };
    size_t ChunkOf(size_t index) const;
    // Counts the starts of chunk k's pieces from `from` on again.
    void Recount(size_t k, size_t from);
    // Places the chunks from k on after the chunk before them.
    void Renumber(size_t k);
    void Split(size_t k);
    void PutChunks(size_t k, std::vector<TPiece> &&pieces);
    std::vector<TChunk> FChunks;
    size_t FCount = 0;
    int32_t FLength = 0;
    // The chunk read last: pieces are mostly read in order, so it, or the
    // one after it, mostly holds the next piece asked for. Only a guess,
    // checked before use; relaxed, as readers on other threads may share it.
    mutable std::atomic<size_t> FLastChunk{0};
  };

  const uint8_t *BytesOf(const TPiece &piece) const { return BytesOf(piece, FLoadedBytes); }
  const char16_t *WideOf(const TPiece &piece) const { return WideOf(piece, FLoadedWide); }
  static const uint8_t *BytesOf(const TPiece &piece, const QByteArray &loadedBytes);
  static const char16_t *WideOf(const TPiece &piece, const QString &loadedWide);
  // Whether the two loaded pieces read the same storage.
  static bool SameStorage(const TPiece &a, const TPiece &b) { return a.Own.SameAs(b.Own); }
  char16_t UnitOf(const TPiece &piece, int32_t at) const {
    return piece.Narrow ? BytesOf(piece)[at] : WideOf(piece)[at];
  }
  // The piece that holds position (the last one for the text's end).
  size_t PieceAt(int32_t position) const;
  int32_t StartOf(size_t piece) const { return FPieces.Start(piece); }
  // The units start ... end widened into out.
  void CopySpan(char16_t *out, int32_t start, int32_t end) const;
  // The units start ... end widened into scratch, then U+0000.
  const char16_t *GatherSpan(int32_t start, int32_t end, TScratch &scratch) const;
  // Splits the piece at position so that a piece starts there; returns it.
  size_t CutAt(int32_t position);
  // Makes the loaded piece `index` a piece of its own units.
  void Own(size_t index);
  void Widen(size_t index);
  // Joins the pieces around the edge before piece `index` where edits left
  // them short, so that many edits in a row leave few pieces.
  void JoinShort(size_t index);
  // Whether pieces first and first + 1 were joined into one.
  bool JoinPair(size_t first);
  void MakeOwn(TPiece &piece, const char16_t *units, int32_t count) const;
  // Whether the window becomes one piece of its own units as it is.
  static bool IsPutInWhole(const TWideWindow &window);
  void AddWindow(std::vector<TPiece> &pieces, TWideWindow &window);
  void StartLoaded(int32_t length, bool narrow);
  void StartPieces(std::vector<TPiece> &&pieces);
  void Touch(int32_t head, int32_t tail) {
    FUntouchedHead = std::min(FUntouchedHead, head);
    FUntouchedTail = std::min(FUntouchedTail, tail);
  }

  QString FLoadedWide;
  QByteArray FLoadedBytes;
  TPieceList FPieces;
  // Whether pieces that edits make are held narrow while they can be.
  bool FNarrowText = false;
  mutable int32_t FUntouchedHead = INT32_MAX;
  mutable int32_t FUntouchedTail = INT32_MAX;
};

class TStringBuffer::TFrozen {
 public:
  int32_t Length() const { return FLength; }
  // Hands every piece to `read` in order, as TStringBuffer::ForEachPiece.
  void ForEachPiece(const std::function<void(const TPieceRun &)> &read) const;

 private:
  friend class TStringBuffer;
  QString FLoadedWide;
  QByteArray FLoadedBytes;
  std::vector<std::shared_ptr<const TChunkPieces>> FChunks;
  int32_t FLength = 0;
};
