#include "documents/Textfileencoding.h"

#include "documents/ByteSearch.h"
#include "documents/Codeconv.h"
#include "platform/HugePages.h"
#include "platform/Latin1Units.h"
#include "documents/TextFileSize.h"
#include "markup/DeclaredCharset.h"
#include "platform/NativePath.h"
#include "platform/WorkerPieces.h"

#include <QFile>
#include <QStringDecoder>
#include <QtCore/qstringalgorithms.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Textfileencoding {

namespace {

constexpr qint64 MaxReadBytes = MaxTextFileBytes;

// Files of this many bytes and more are read by several threads.
constexpr qint64 SharedReadFrom = 4 * 1024 * 1024;

// The first `size` bytes of the file into data; returns how many were read
// (fewer where the file ends), -1 on an error. A large file is read by
// several threads, a piece each: what reading costs is mostly the first
// touch of the buffer's pages, which threads do side by side.
qint64 ReadInto(QFile &file, char *data, qint64 size) {
  if (size < SharedReadFrom)
    return file.read(data, size);
  const int pieces = WorkerThreadCount();
  std::vector<qint64> read(size_t(pieces), 0);
  const auto pieceStart = [&](qint64 k) { return size * k / pieces; };
  RunPieces(size_t(pieces), [&](size_t k) {
    const qint64 from = pieceStart(qint64(k));
    read[k] = NativePath::ReadAt(file, from, data + from, pieceStart(qint64(k) + 1) - from);
  });
  // A file that shrank meanwhile ends at the first piece read short.
  qint64 total = 0;
  for (int k = 0; k < pieces; ++k) {
    if (read[size_t(k)] < 0)
      return -1;
    total += read[size_t(k)];
    if (read[size_t(k)] < pieceStart(k + 1) - pieceStart(k))
      break;
  }
  return total;
}

bool ReadBytes(const QString &fileName, qint64 maxBytes, QByteArray &bytes) {
  QFile file;
  if (!NativePath::OpenToRead(file, fileName))
    return false;
  // Advised as a whole block: a text held as these bytes may grow later.
  bytes = UnfilledBytes(std::min(file.size(), maxBytes));
  const qint64 read = ReadInto(file, bytes.data(), bytes.size());
  if (read < 0)
    return false;
  bytes.truncate(read);
  return file.error() == QFileDevice::NoError;
}

// The code page that reads and writes a code, 0 for the codes we convert
// ourselves.
int CodePageOf(TFileCode code) {
  switch (code) {
  case fcNONE:
  case fcANSI: return 932;
  case fcUTF7: return 65000;
  case fcASCII: return 1252;
  case fc1251: return 1251;
  case fcBIG5: return 950;
  case fcGB2312: return 936;
  case fcEUCKR: return 949;
  default: return 0;
  }
}

QString Utf16LeText(const char *data, qsizetype byteCount) {
  const qsizetype length = byteCount / 2;  // an odd last byte is ignored
  QString text(length, Qt::Uninitialized);
  std::memcpy(text.data(), data, size_t(length) * 2);
  return text;
}

void SwapBytePairs(QByteArray &bytes) {
  char *d = bytes.data();
  const qsizetype pairs = bytes.size() / 2;
  for (qsizetype i = 0; i < pairs; ++i)
    std::swap(d[2 * i], d[2 * i + 1]);
}

// UTF-16 little-endian text of the buffer, without a leading FF FE.
QString UnicodeText(const QByteArray &bytes) {
  const bool mark = bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE;
  const qsizetype skip = mark ? 2 : 0;
  return Utf16LeText(bytes.constData() + skip, bytes.size() - skip);
}

// Files of this many bytes and more are decoded from UTF-8 by several threads.
constexpr qsizetype SharedUtf8From = 4 * 1024 * 1024;

// UTF-8 into `out` by one decoder, a leading byte-order mark kept as a
// character; returns where the text ends. `whole` is set when every byte
// belonged to a valid sequence (the decoder rejects what RFC 3629 rejects:
// overlong forms, surrogates, anything above U+10FFFF, a sequence cut at the
// end). `out` needs room for a unit per byte and one more.
QChar *DecodeUtf8Serially(QByteArrayView bytes, QChar *out, bool &whole) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                     QStringConverter::Flag::Stateless);
  QChar *end = decoder.appendToBuffer(out, bytes);
  whole = !decoder.hasError();
  return end;
}

// The same, a long text shared among threads: each decodes a piece that
// starts at a character into the room its bytes would take (no piece yields
// more units than it has bytes), then the pieces close up in order. A text
// with an invalid byte is decoded again by one decoder, which alone places
// the replacements where a single pass puts them.
QChar *DecodeUtf8Into(QByteArrayView bytes, QChar *out, bool &whole) {
  const qsizetype n = bytes.size();
  const int pieces = WorkerThreadCount();
  if (n < SharedUtf8From || pieces < 2)
    return DecodeUtf8Serially(bytes, out, whole);
  std::vector<qsizetype> starts(size_t(pieces) + 1, n);
  starts[0] = 0;
  for (int k = 1; k < pieces; ++k) {
    qsizetype at = std::max(starts[size_t(k) - 1], n * k / pieces);
    // Past continuation bytes (10xxxxxx) to the start of a character.
    for (int step = 0; step < 3 && at < n && (uchar(bytes[at]) & 0xC0) == 0x80; ++step) ++at;
    starts[size_t(k)] = at;
  }
  std::vector<qsizetype> lengths(size_t(pieces), 0);
  std::vector<char> pieceWhole(size_t(pieces), 0);
  RunPieces(size_t(pieces), [&](size_t k) {
    bool ok = false;
    QChar *at = out + starts[k];
    lengths[k] = DecodeUtf8Serially(bytes.sliced(starts[k], starts[k + 1] - starts[k]), at, ok) - at;
    pieceWhole[k] = ok;
  });
  if (std::find(pieceWhole.begin(), pieceWhole.end(), 0) != pieceWhole.end())
    return DecodeUtf8Serially(bytes, out, whole);
  QChar *end = out + lengths[0];
  for (int k = 1; k < pieces; ++k) {
    std::memmove(end, out + starts[size_t(k)], size_t(lengths[size_t(k)]) * sizeof(QChar));
    end += lengths[size_t(k)];
  }
  whole = true;
  return end;
}

// UTF-8 as it stands, a leading byte-order mark included.
// `whole`, when given, is set when every byte belonged to a valid sequence.
QString DecodeUtf8(const QByteArray &bytes, bool *whole = nullptr) {
  QString text = UnfilledText(bytes.size() + 1);
  bool ok = false;
  text.truncate(DecodeUtf8Into(bytes, text.data(), ok) - text.constData());
  // A text of wide characters fills a part of the room: give back the rest.
  text.squeeze();
  if (whole)
    *whole = ok;
  return text;
}

// DecodeUtf8 of bytes whose first `widened` are 7-bit and already stand in
// `text` as their characters: only the rest is decoded, after them. `text`
// has room for a unit per byte and one more.
QString DecodeUtf8After(const QByteArray &bytes, QString text, qsizetype widened, bool *whole) {
  if (text.isNull())
    return DecodeUtf8(bytes, whole);
  text.resize(bytes.size() + 1);
  QChar *begin = text.data();
  bool ok = false;
  const QChar *end = DecodeUtf8Into(QByteArrayView(bytes).sliced(widened), begin + widened, ok);
  text.truncate(end - begin);
  text.squeeze();
  if (whole)
    *whole = ok;
  return text;
}

QString Utf8Text(const QByteArray &bytes, bool *whole = nullptr) {
  QString text = DecodeUtf8(bytes, whole);
  if (bytes.size() > 2 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB)
    text.remove(0, 1);
  return text;
}

void ApplyNulRule(QString &text, bool nulToSpace, bool &nulFound) {
  const qsizetype first = text.indexOf(QChar(0));
  if (first < 0)
    return;
  nulFound = true;
  if (nulToSpace)
    text.replace(QChar(0), QChar(u' '));
  else
    text.clear();
}

// Code page 932: the JIS tables hold exactly its mapping and read much faster
// than a general converter; from the first sequence they do not cover on, the
// converter reads (it starts at a character boundary, as it would have got
// there itself).
QString ShiftJisText(const QByteArray &bytes, bool *whole) {
  QString text;
  const qsizetype read = Codeconv::Cp932ToWide(bytes.constData(), bytes.size(), text);
  if (read < bytes.size())
    text += CodePage::Decode(932, bytes.constData() + read, bytes.size() - read);
  if (whole)
    *whole = read == bytes.size();
  return text;
}

// ShiftJisText of bytes whose first `widened` stand in `text` as in
// DecodeUtf8After: when code page 932 reads them as themselves, only the
// rest is decoded.
QString ShiftJisTextAfter(const QByteArray &bytes, QString text, qsizetype widened, bool *whole) {
  if (text.isNull() || !Codeconv::IsPlainCp932(bytes.constData(), widened))
    return ShiftJisText(bytes, whole);
  text.resize(bytes.size());
  auto *out = reinterpret_cast<char16_t *>(text.data());
  const char *rest = bytes.constData() + widened;
  const qsizetype restSize = bytes.size() - widened;
  qsizetype written = 0;
  const qsizetype read = Codeconv::Cp932ToWide(rest, restSize, out + widened, written);
  text.truncate(widened + written);
  if (read < restSize)
    text += CodePage::Decode(932, rest + read, restSize - read);
  if (whole)
    *whole = read == restSize;
  return text;
}

QString DecodeAs(QByteArray &bytes, TFileCode code, bool *whole) {
  switch (code) {
  case fcUNICODE: return UnicodeText(bytes);
  case fcBIGEND:
    SwapBytePairs(bytes);
    return UnicodeText(bytes);
  case fcUTF8W:
  case fcUTF8U: return Utf8Text(bytes, whole);
  case fcEUC: return Codeconv::Euc2Wide(bytes);
  case fcJIS: return Codeconv::Jis2Wide(bytes);
  case fcBIN: return QString();
  case fcNONE:
  case fcANSI: return ShiftJisText(bytes, whole);
  case fcASCII:
    bytes.replace('\0', ' ');
    return CodePage::Decode(1252, bytes);
  default: return CodePage::Decode(CodePageOf(code), bytes);
  }
}

bool LooksLikeUtf16(uchar b0, uchar b1) {
  return (b0 >= 0xFE && b1 >= 0xFE) || ((b0 == 0) != (b1 == 0));
}

// The code that a byte-order mark, or the zero bytes of UTF-16 in the first
// two bytes, give; fcNONE when neither does.
TFileCode CodeOfMark(const QByteArray &bytes) {
  const qsizetype n = bytes.size();
  // Read through a constant pointer: the bytes may be shared with the caller,
  // and a writable access would copy them all.
  const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
  if (n >= 2 && LooksLikeUtf16(b[0], b[1]))
    return (b[0] == 0xFE && b[1] == 0xFF) || b[0] == 0 ? fcBIGEND : fcUNICODE;
  if (n > 2 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
    return fcUTF8W;
  return fcNONE;
}

// The code of a verdict of the check; fcNONE for none.
TFileCode CodeOfVerdict(int verdict) {
  switch (verdict) {
  case Codeconv::ecEucJp: return fcEUC;
  case Codeconv::ecIso2022Jp: return fcJIS;
  case Codeconv::ecUtf7: return fcUTF7;
  case Codeconv::ecUtf8: return fcUTF8U;
  case Codeconv::ecShiftJis: return fcANSI;
  default: return fcNONE;
  }
}

}  // namespace

// Every declaration names its code after the word "charset" or "encoding":
// a start without either declares none, and is not widened.
TFileCode DeclaredCodeOf(QByteArrayView bytes) {
  const QByteArrayView headBytes = bytes.first(std::min(bytes.size(), DeclarationSearched));
  // No Latin-1 character but the ASCII ones folds to an ASCII letter, so
  // the words are looked for in the bytes as they are.
  if (ByteSearch::Find(headBytes, "charset", 0, true) < 0 &&
      ByteSearch::Find(headBytes, "encoding", 0, true) < 0)
    return fcNONE;
  // The declaration stands in the head, mostly within its first few
  // kilobytes, while a search in files asks this of every page it finds a
  // hit in: the bytes are widened in growing pieces, each added to the last,
  // until the parse of what was widened stops short of its end. Widened into
  // storage this thread keeps; a large head's storage is given back.
  constexpr qsizetype FirstPiece = 4 * 1024;
  constexpr qsizetype KeptStorage = 256 * 1024;
  thread_local QString wide;
  const auto *head = reinterpret_cast<const uint8_t *>(headBytes.data());
  qsizetype widened = 0;
  TFileCode code = fcNONE;
  for (qsizetype piece = FirstPiece;; piece *= 4) {
    const qsizetype size = std::min(piece, headBytes.size());
    wide.resize(size);
    WidenLatin1(head + widened, size - widened, reinterpret_cast<char16_t *>(wide.data()) + widened);
    widened = size;
    bool ranOut = false;
    code = DeclaredCharset::CodeOfStart(wide, ranOut);
    if (!ranOut || widened == headBytes.size())
      break;
  }
  if (wide.capacity() > KeptStorage)
    wide = QString();
  return code;
}

namespace {

bool HoldsEightBitBytes(QByteArrayView bytes) { return !Codeconv::IsSevenBit(bytes.data(), bytes.size()); }

// A page is read in the code it declares when its bytes fit that code, as a
// browser reads it, though detection found another code the bytes also
// fit (EUC-JP half-width kana are Shift-JIS kanji too). Detection stands for
// a page that declares nothing or a code its bytes break. Seven-bit bytes
// are the same text in every code that keeps ASCII; the document reader
// takes their declaration itself. fcNONE when detection stands.
TFileCode DeclaredCodeTheBytesFit(const QByteArray &bytes, TFileCode detected) {
  if (!HoldsEightBitBytes(bytes))
    return fcNONE;
  const TFileCode declared = DeclaredCodeOf(bytes);
  if (declared == fcNONE || declared == detected)
    return fcNONE;
  return FitsCode(bytes, declared) ? declared : fcNONE;
}

bool DeclaresNoneOr(QByteArrayView bytes, TFileCode code) {
  const TFileCode declared = DeclaredCodeOf(bytes);
  return declared == fcNONE || declared == code;
}

// The codes the check weighs by their 8-bit sequences (a mark or an escape
// decides the others).
bool IsCheckedCode(TFileCode code) { return code == fcANSI || code == fcEUC || code == fcUTF8U; }

// The check settles on the one code still alive when it stops, which may be
// long before the bytes that code cannot read (Latin-1 text: an accented
// letter before a letter reads as a Shift-JIS pair, a later one does not).
// Another code the check weighs that reads every byte is taken instead, if
// it is a strict one: UTF-8 or EUC-JP. Shift-JIS reads nearly any byte, one
// in A1-DF alone as a half-width kana, so that it reads every byte of an
// EUC-JP text says nothing of the text. Without one the code found stays (a
// UTF-8 text cut short is still UTF-8), and the save asks before it writes
// replacements over the bytes it lost.
TFileCode ExactCodeFor(const QByteArray &bytes, TFileCode detected) {
  if (!IsCheckedCode(detected) || FindUndecodable(bytes, detected).Count == 0)
    return detected;
  for (const TFileCode other : {fcUTF8U, fcEUC})
    if (other != detected && FindUndecodable(bytes, other).Count == 0)
      return other;
  return detected;
}

// The code of bytes without a mark, as reading them decides it: the code a
// page declares where its bytes fit it (DeclaredCodeTheBytesFit), which is
// also what ExactCodeFor keeps when detection finds that code. The bytes of
// such a page, most pages with a hit in a search in files, are then checked
// against that one code instead of being weighed for every code first.
TFileCode DetectedOrDeclared(const QByteArray &bytes) {
  if (HoldsEightBitBytes(bytes))
    if (const TFileCode declared = DeclaredCodeOf(bytes);
        declared != fcNONE && FitsCode(bytes, declared))
      return declared;
  return ExactCodeFor(bytes, CodeOfVerdict(Codeconv::EncodingCheck(bytes.constData(), bytes.size())));
}

// False when the bytes hold a NUL and may not be read with spaces for it.
bool ReplaceNulBytes(QByteArray &bytes, bool nulToSpace, bool &nulFound) {
  const char *data = bytes.constData();
  const qsizetype firstNul = FirstFound(bytes.size(), [&](qsizetype from, qsizetype to) {
    const void *nul = std::memchr(data + from, 0, size_t(to - from));
    return nul ? static_cast<const char *>(nul) - data : -1;
  });
  if (firstNul < 0)
    return true;
  if (!nulToSpace)
    return false;
  bytes.replace('\0', ' ');
  nulFound = true;
  return true;
}

// The bytes as their own text when code page 932 reads them so and they are
// many enough to be held narrow.
std::optional<TFileText> PlainText(const QByteArray &bytes, bool *whole) {
  if (bytes.size() < NarrowReadFrom || !Codeconv::IsPlainCp932(bytes.constData(), bytes.size()))
    return std::nullopt;
  if (whole)
    *whole = true;
  return TFileText::Narrowed(bytes);
}

// Where the last 8-bit byte from `from` on lies; sixteen bytes at a time,
// from the end back.
qsizetype LastEightBit(const QByteArray &bytes, qsizetype from) {
  const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
  qsizetype i = bytes.size();
#if defined(__SSE2__)
  for (; i - 16 >= from; i -= 16)
    if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i - 16))) != 0)
      break;
#endif
  while (--i >= from)
    if (b[i] >= 0x80)
      return i;
  return -1;
}

bool IsLineBreakByte(char c) { return c == '\n' || c == '\r'; }

// A text of mostly 7-bit bytes whose 8-bit ones lie close together is held
// as its bytes, but for the lines that hold those, read into a window of
// at most this many bytes.
constexpr qsizetype WindowBytesMost = 1024 * 1024;

// The bytes as their own text but for the whole lines from the first 8-bit
// byte (at `firstEightBit`, the bytes before it 7-bit) to the last, decoded
// in `code`, when code page 932 or the code reads the bytes outside those
// lines as themselves, the lines are few enough, and their bytes decode
// without a fault in a code that tells (EUC-JP reads every byte somehow).
// The text is the one decoding all the bytes gives: the window starts and
// ends at a character, since 7-bit bytes are never part of a sequence in
// UTF-8 and EUC-JP, and a line break never in Shift-JIS.
std::optional<TFileText> WindowedText(const QByteArray &bytes, TFileCode code,
                                      qsizetype firstEightBit, bool *whole) {
  const qsizetype n = bytes.size();
  if (n < NarrowReadFrom || (code != fcUTF8U && code != fcEUC && code != fcANSI))
    return std::nullopt;
  const char *b = bytes.constData();
  qsizetype from = firstEightBit;
  while (from > 0 && !IsLineBreakByte(b[from - 1]) && firstEightBit - from <= WindowBytesMost) --from;
  qsizetype to = LastEightBit(bytes, firstEightBit) + 1;
  while (to < n && !IsLineBreakByte(b[to]) && to - from <= WindowBytesMost) ++to;
  if (to < n && b[to] == '\r' && to + 1 < n && b[to + 1] == '\n')
    ++to;
  if (to < n)
    ++to;
  if (to - from > WindowBytesMost)
    return std::nullopt;
  if (code == fcANSI && !(Codeconv::IsPlainCp932(b, from) && Codeconv::IsPlainCp932(b + to, n - to)))
    return std::nullopt;
  const QByteArray lines = QByteArray::fromRawData(b + from, to - from);
  bool read = true;
  QString window;
  if (code == fcUTF8U)
    window = DecodeUtf8(lines, &read);
  else if (code == fcEUC)
    window = Codeconv::Euc2Wide(lines);
  else
    read = Codeconv::Cp932ToWide(lines.constData(), lines.size(), window) == lines.size();
  // EUC-JP may drop the bytes between a CR and an LF: the pair would then
  // lie across the window's edge.
  const bool crlfCut = from > 0 && b[from - 1] == '\r' && window.startsWith(u'\n');
  if (!read || window.isEmpty() || crlfCut)
    return std::nullopt;
  if (whole && code != fcEUC)
    *whole = true;
  return TFileText::Narrowed(bytes, std::move(window), from, to);
}

// A large text is looked at in stretches of this many units as it is
// decoded: one with a unit beyond Latin-1 goes into a window, the others
// are held one byte a unit. Wide stretches side by side share a window of
// up to WindowUnitsMost units.
constexpr qsizetype NarrowedStretchUnits = 64;
constexpr qsizetype WindowUnitsMost = 4 * 1024;

bool IsLatin1Run(const char16_t *units, qsizetype count) {
  return QtPrivate::isLatin1(QStringView(units, count));
}

// How many of the stretches of a decoded run hold a unit beyond Latin-1.
qsizetype WideStretchCount(const char16_t *units, qsizetype count) {
  qsizetype wide = 0;
  for (qsizetype at = 0; at < count; at += NarrowedStretchUnits)
    wide += IsLatin1Run(units + at, std::min(NarrowedStretchUnits, count - at)) ? 0 : 1;
  return wide;
}

// A text of mostly Latin-1 units built as it is decoded, a run at a time:
// the units of Latin-1 stretches go one a byte into `room` from `written`
// on, the wide stretches into windows put in between them. Built in the
// bytes it is decoded from, it writes only where they were read already
// (no byte gives more than one unit, and a window takes none of the room),
// so the text never lies beside all its bytes and all its units at once.
class TNarrowedText {
 public:
  TNarrowedText(QByteArray &&room, qsizetype written) : FRoom(std::move(room)), FWritten(written) {}

  void Add(const char16_t *units, qsizetype count) {
    if (!FPending.empty()) {
      const qsizetype taken = std::min(count, NarrowedStretchUnits - qsizetype(FPending.size()));
      FPending.append(units, size_t(taken));
      units += taken;
      count -= taken;
      if (qsizetype(FPending.size()) < NarrowedStretchUnits)
        return;
      AddStretch(FPending.data(), NarrowedStretchUnits);
      FPending.clear();
    }
    for (; count >= NarrowedStretchUnits; units += NarrowedStretchUnits, count -= NarrowedStretchUnits)
      AddStretch(units, NarrowedStretchUnits);
    FPending.assign(units, size_t(count));
  }

  TFileText Finish() {
    if (!FPending.empty())
      AddStretch(FPending.data(), qsizetype(FPending.size()));
    FPending = std::u16string();
    FRoom.truncate(FWritten);
    FRoom.squeeze();
    if (FWindows.empty())
      return TFileText::Narrowed(std::move(FRoom));
    for (TFileText::TWindow &window : FWindows)
      window.Units.shrink_to_fit();
    return TFileText::Narrowed(std::move(FRoom), std::move(FWindows));
  }

 private:
  // The window that ends where the bytes do, which the next wide stretch
  // joins; null when bytes were written after the last window.
  TFileText::TWindow *OpenWindow() {
    return !FWindows.empty() && FWindows.back().From == FWritten ? &FWindows.back() : nullptr;
  }

  // A wide stretch gives its window only the units from its first unit
  // beyond Latin-1 to its last: a log's Japanese word then costs a window of
  // a few units, not a stretch held wide, and the Latin-1 units around it
  // stay one a byte. What comes before the word joins a window that is still
  // open instead, so that words close together share one. A window thus
  // starts and ends at a unit beyond Latin-1, and no CR LF lies across its
  // edges.
  void AddStretch(const char16_t *units, qsizetype count) {
    if (IsLatin1Run(units, count)) {
      AddLatin1(units, count);
      return;
    }
    qsizetype first = 0;
    while (units[first] < 0x100) ++first;
    qsizetype last = count;
    while (units[last - 1] < 0x100) --last;
    TFileText::TWindow *open = OpenWindow();
    if (!open || qsizetype(open->Units.size()) >= WindowUnitsMost) {
      AddLatin1(units, first);
      units += first;
      count -= first;
      last -= first;
      open = &FWindows.emplace_back();
      open->From = open->To = FWritten;
    }
    open->Units.append(units, size_t(last));
    AddLatin1(units + last, count - last);
  }

  void AddLatin1(const char16_t *units, qsizetype count) {
    auto *out = reinterpret_cast<uint8_t *>(FRoom.data()) + FWritten;
    for (qsizetype i = 0; i < count; ++i) out[i] = uint8_t(units[i]);
    FWritten += count;
  }

  QByteArray FRoom;
  qsizetype FWritten = 0;
  std::vector<TFileText::TWindow> FWindows;
  std::u16string FPending;
};

bool IsShiftJisLead(uchar c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bytes read at a time when a large text is decoded narrowed: a slice's
// units stay in the processor's cache until they are placed.
constexpr qsizetype NarrowedSliceBytes = 256 * 1024;

// Decodes a slice of `bytes` from `from` in `code` (UTF-8 or Shift-JIS)
// into `out` (room for a unit per byte), a slice ending at a character;
// returns the bytes read, or -1 unless every byte read belongs to a
// sequence the decoder reads whole.
qsizetype DecodeSlice(TFileCode code, QByteArrayView bytes, qsizetype from, char16_t *out,
                      qsizetype &written) {
  const qsizetype n = bytes.size();
  qsizetype end = std::min(n, from + NarrowedSliceBytes);
  const char *b = bytes.data();
  if (code == fcUTF8U) {
    // Back to the start of a sequence, which a byte 10xxxxxx never is.
    for (int back = 0; end < n && back < 3 && (uchar(b[end]) & 0xC0) == 0x80; ++back) --end;
    bool whole = false;
    auto *begin = reinterpret_cast<QChar *>(out);
    written = DecodeUtf8Serially(bytes.sliced(from, end - from), begin, whole) - begin;
    return whole ? end - from : -1;
  }
  const qsizetype read = Codeconv::Cp932ToWide(b + from, end - from, out, written);
  if (std::memchr(b + from, 0, size_t(end - from)))
    return -1;
  // A lead byte the slice cuts from its trail byte is read with the next.
  const bool cutPair = read == end - from - 1 && end < n && IsShiftJisLead(uchar(b[end - 1]));
  return read == end - from || cutPair ? read : -1;
}

// Whether `code` decodes all of `bytes` from `from` on, a slice at a time,
// and into stretches mostly Latin-1; `take`, when given, gets each slice's
// units.
bool DecodesMostlyNarrow(TFileCode code, QByteArrayView bytes, qsizetype from,
                         const std::function<void(const char16_t *, qsizetype)> &take) {
  std::vector<char16_t> units(size_t(NarrowedSliceBytes) + 1);
  qsizetype stretches = 0;
  qsizetype wide = 0;
  for (qsizetype at = from; at < bytes.size();) {
    qsizetype written = 0;
    const qsizetype read = DecodeSlice(code, bytes, at, units.data(), written);
    if (read <= 0)
      return false;
    at += read;
    stretches += (written + NarrowedStretchUnits - 1) / NarrowedStretchUnits;
    if (!take)
      wide += WideStretchCount(units.data(), written);
    else
      take(units.data(), written);
  }
  return 2 * wide < stretches;
}

// A large UTF-8 or Shift-JIS text of mostly Latin-1 units, decoded into its
// own bytes as a narrow text with windows (see TNarrowedText): the bytes
// are read twice, once to see that they decode whole into such a text, then
// to build it, which they give up. The first `sevenBit` bytes are 7-bit.
// Null (the bytes left as they were) for a short text, bytes shared with
// another holder, a fault, or a text mostly wide, which is held wide.
// `read`, a copy of the bytes as read that the caller keeps for another
// reading, is let go once they are seen to decode whole.
std::optional<TFileText> NarrowedInPlace(QByteArray &bytes, QByteArray &read, TFileCode code,
                                         qsizetype sevenBit, bool *whole) {
  if (bytes.size() < NarrowReadFrom || (code != fcUTF8U && code != fcANSI))
    return std::nullopt;
  const bool sharedWithRead = bytes.constData() == read.constData();
  if (sharedWithRead)
    read = QByteArray();
  const bool alone = bytes.isDetached();
  if (sharedWithRead)
    read = bytes;
  if (!alone)
    return std::nullopt;
  // Code page 932 reads 7-bit bytes as themselves but for three controls.
  const qsizetype kept = code == fcANSI && !Codeconv::IsPlainCp932(bytes.constData(), sevenBit) ? 0 : sevenBit;
  if (!DecodesMostlyNarrow(code, bytes, kept, nullptr))
    return std::nullopt;
  read = QByteArray();
  const QByteArray source = QByteArray::fromRawData(bytes.constData(), bytes.size());
  TNarrowedText text(std::move(bytes), kept);
  bytes = QByteArray();
  DecodesMostlyNarrow(code, source, kept, [&](const char16_t *units, qsizetype count) { text.Add(units, count); });
  if (whole)
    *whole = true;
  return text.Finish();
}

// `read`: as NarrowedInPlace.
TFileText DetectAndDecode(QByteArray &bytes, TFileCode &code, bool nulToSpace, bool &nulFound,
                          bool *whole, QByteArray &read) {
  const TFileCode marked = CodeOfMark(bytes);
  if (marked != fcNONE) {
    code = marked;
    QString text;
    if (marked == fcUTF8W) {
      text = Utf8Text(bytes, whole);
    } else {
      if (marked == fcBIGEND)
        SwapBytePairs(bytes);
      text = UnicodeText(bytes);
    }
    ApplyNulRule(text, nulToSpace, nulFound);
    return text;
  }
  if (!ReplaceNulBytes(bytes, nulToSpace, nulFound))
    return QString();
  // What the check reads of the text is kept: the text is decoded once.
  QString text;
  qsizetype widened = 0;
  const int verdict = Codeconv::EncodingCheck(bytes, text, widened, false);
  const TFileCode decided = CodeOfVerdict(verdict);
  // 7-bit bytes fit every code a declaration names alike, and their
  // declaration is left to the reader of the text: it is not looked for here.
  const bool sevenBit = verdict == Codeconv::ecNone;
  if (const TFileCode declared = sevenBit ? fcNONE : DeclaredCodeTheBytesFit(bytes, decided);
      declared != fcNONE) {
    code = declared;
    return DecodeAs(bytes, declared, whole);
  }
  if (decided != fcNONE)
    code = decided;
  if (!text.isNull()) {
    if (std::optional<TFileText> windowed = WindowedText(bytes, decided, widened, whole))
      return std::move(*windowed);
    if (std::optional<TFileText> narrowed = NarrowedInPlace(bytes, read, decided, widened, whole))
      return std::move(*narrowed);
    Codeconv::FillSevenBitStart(bytes, text, widened);
  }
  switch (decided) {
  case fcEUC: return text;
  case fcJIS: return Codeconv::Jis2Wide(bytes);
  case fcUTF7: return CodePage::Decode(65000, bytes);
  case fcUTF8U: return DecodeUtf8After(bytes, std::move(text), widened, whole);
  default: break;
  }
  if (text.isNull())
    if (std::optional<TFileText> plain = PlainText(bytes, whole))
      return std::move(*plain);
  return ShiftJisTextAfter(bytes, std::move(text), widened, whole);
}

// Lone surrogates: the only code units no Unicode encoding can carry.
std::vector<CodePage::TUnmappable> LoneSurrogates(const QString &text, int maxCount) {
  std::vector<CodePage::TUnmappable> found;
  for (qsizetype i = 0; i < text.size() && (maxCount < 0 || int(found.size()) < maxCount); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (c.isSurrogate())
      found.push_back({int(i), QString(c)});
  }
  return found;
}

// A lone surrogate half is written as "?", as UTF-8 writes it: a file that
// holds one is not well-formed UTF-16, and the save asked about it first.
QByteArray Utf16Bytes(const QString &source, bool bigEndian, bool mark) {
  QString text = source;
  for (const CodePage::TUnmappable &lone : LoneSurrogates(source, -1))
    text[lone.Position] = u'?';
  QByteArray bytes((text.size() + (mark ? 1 : 0)) * 2, Qt::Uninitialized);
  char *d = bytes.data();
  if (mark) {
    *d++ = char(0xFF);
    *d++ = char(0xFE);
  }
  std::memcpy(d, text.constData(), size_t(text.size()) * 2);
  if (bigEndian)
    SwapBytePairs(bytes);
  return bytes;
}

}  // namespace

const std::array<QString, 14> &FileCodeString() {
  static const std::array<QString, 14> names = {
      QString(), u"S-JIS"_qs, u"Unicode"_qs, u"Big Endian"_qs, u"UTF8(BOM)"_qs, u"UTF7"_qs,
      u"UTF8"_qs, u"EUC"_qs, u"JIS"_qs, u"ASCII"_qs, u"キリル(1251)"_qs, u"BIG5"_qs,
      u"GB2312"_qs, u"EUC-KR"_qs};
  return names;
}

namespace {

// DecodeBytes; `whole`, when given, is set when the Shift-JIS tables or the
// UTF-8 decoder read every byte, which leaves none undecodable. `unread`,
// when given, receives the bytes as read when they were not read whole.
TFileText Decode(QByteArray bytes, TFileCode &code, bool nulToSpace, bool &nulFound, bool *whole,
                 QByteArray *unread = nullptr) {
  nulFound = false;
  if (bytes.isEmpty())
    return QString();
  if (code == fcNONE) {
    // Read again through a copy: the detection may change its own, and may
    // decode a text into them once it knows they read whole.
    QByteArray read = bytes;
    bool decodedWhole = false;
    TFileText text = DetectAndDecode(bytes, code, nulToSpace, nulFound, &decodedWhole, read);
    if (whole)
      *whole = decodedWhole;
    const TFileCode exact = decodedWhole ? code : ExactCodeFor(read, code);
    if (exact == code) {
      if (unread && !decodedWhole)
        *unread = std::move(read);
      return text;
    }
    code = exact;
    if (whole)
      *whole = false;
    return Decode(std::move(read), code, nulToSpace, nulFound, nullptr, unread);
  }
  if (unread)
    *unread = bytes;
  if (code == fcANSI)
    if (std::optional<TFileText> plain = PlainText(bytes, whole))
      return std::move(*plain);
  QString text = DecodeAs(bytes, code, whole);
  ApplyNulRule(text, nulToSpace, nulFound);
  return text;
}

}  // namespace

TFileText TFileText::Narrowed(QByteArray bytes) {
  TFileText text;
  text.Narrow = std::move(bytes);
  return text;
}

TFileText TFileText::Narrowed(QByteArray bytes, const QString &window, qsizetype windowFrom,
                              qsizetype windowTo) {
  std::vector<TWindow> windows(1);
  windows[0] = TWindow{windowFrom, windowTo, window.toStdU16String()};
  return Narrowed(std::move(bytes), std::move(windows));
}

TFileText TFileText::Narrowed(QByteArray bytes, std::vector<TWindow> &&windows) {
  // Narrow even when the windows hold all of it.
  TFileText text = Narrowed(bytes.isNull() ? QByteArray("") : std::move(bytes));
  text.Windows = std::move(windows);
  return text;
}

qsizetype TFileText::Size() const {
  if (!IsNarrow())
    return Wide.size();
  qsizetype size = Narrow.size();
  for (const TWindow &window : Windows)
    size += qsizetype(window.Units.size()) - (window.To - window.From);
  return size;
}

// Widened once, straight into a block of its own: the bytes around the
// windows stand for themselves, one unit each, and each window is copied in
// between. The block is advised as a large text's is, so that filling it
// does not take a page fault per page.
QString TFileText::WideCopy() const {
  if (!IsNarrow())
    return Wide;
  QString wide = UnfilledText(Size());
  auto *out = reinterpret_cast<char16_t *>(wide.data());
  const auto *bytes = reinterpret_cast<const uint8_t *>(Narrow.constData());
  qsizetype at = 0;
  for (const TWindow &window : Windows) {
    Codeconv::WidenBytes(bytes + at, window.From - at, out);
    out = std::copy(window.Units.begin(), window.Units.end(), out + (window.From - at));
    at = window.To;
  }
  Codeconv::WidenBytes(bytes + at, Narrow.size() - at, out);
  return wide;
}

QString TFileText::TakeWide() {
  QString wide = IsNarrow() ? WideCopy() : std::move(Wide);
  *this = TFileText();
  return wide;
}

QString DecodeBytes(QByteArray bytes, TFileCode &code, bool nulToSpace, bool &nulFound) {
  return Decode(std::move(bytes), code, nulToSpace, nulFound, nullptr).TakeWide();
}

namespace {

TShiftJisSlices ShiftJisSlices;

// Decodes the first `size` bytes of the file with the tables, `sliceBytes`
// read at a time, handing each slice's units to `take`(units, count), which
// is given room for a unit per byte to decode into by `room`(); returns how
// many units they gave: -1 unless the tables read every byte (a NUL, a
// sequence they stop at, a lead byte at the end, a short read).
template <typename Room, typename Take>
qsizetype DecodeShiftJisFile(const QFile &file, qint64 size, qsizetype sliceBytes, Room room, Take take) {
  // One byte more for the lead byte of a pair that a slice cuts in two.
  std::vector<char> bytes(size_t(sliceBytes) + 1);
  qsizetype units = 0;
  qsizetype carry = 0;
  for (qint64 at = 0; at < size;) {
    const qint64 wanted = std::min<qint64>(sliceBytes, size - at);
    if (NativePath::ReadAt(file, at, bytes.data() + carry, wanted) != wanted)
      return -1;
    at += wanted;
    const qsizetype pending = carry + qsizetype(wanted);
    if (std::memchr(bytes.data(), 0, size_t(pending)))
      return -1;
    qsizetype written = 0;
    char16_t *out = room();
    const qsizetype read = Codeconv::Cp932ToWide(bytes.data(), pending, out, written);
    take(out, written);
    units += written;
    carry = pending - read;
    if (carry > 1 || (carry == 1 && (at == size || !IsShiftJisLead(uchar(bytes[size_t(read)])))))
      return -1;
    if (carry == 1)
      bytes[0] = bytes[size_t(read)];
  }
  return units;
}

// The same straight into `out`, which has room for a unit per byte.
qsizetype DecodeShiftJisFile(const QFile &file, qint64 size, qsizetype sliceBytes, char16_t *out) {
  char16_t *end = out;
  return DecodeShiftJisFile(
      file, size, sliceBytes, [&] { return end; }, [&](const char16_t *, qsizetype count) { end += count; });
}

// Whether the file's first slice decodes into stretches mostly Latin-1.
bool StartsMostlyNarrow(const QFile &file, qint64 size, qsizetype sliceBytes) {
  const qint64 start = std::min<qint64>(sliceBytes, size);
  std::vector<char16_t> units(size_t(start) + 1);
  qsizetype decoded = 0;
  DecodeShiftJisFile(
      file, start, sliceBytes, [&] { return units.data(); },
      [&](const char16_t *, qsizetype count) { decoded = count; });
  const qsizetype stretches = (decoded + NarrowedStretchUnits - 1) / NarrowedStretchUnits;
  return 2 * WideStretchCount(units.data(), decoded) < stretches;
}

// Whether a file read as `code` (fcNONE detects) is read as Shift-JIS by its
// start: no mark and no NUL there, and, when detecting, a start the check
// settles on Shift-JIS and that declares no other code.
bool StartsAsShiftJis(const QFile &file, qsizetype startBytes, TFileCode code) {
  QByteArray start(startBytes, Qt::Uninitialized);
  if (NativePath::ReadAt(file, 0, start.data(), startBytes) != startBytes)
    return false;
  if (CodeOfMark(start) != fcNONE || start.contains('\0'))
    return false;
  return code == fcANSI ||
         (Codeconv::EncodingCheckOfStart(start.constData(), start.size()) == Codeconv::ecShiftJis &&
          DeclaresNoneOr(start, fcANSI));
}

// A large Shift-JIS file read straight into its text, without a buffer of
// all its bytes: only while the check of its start settles on Shift-JIS (or
// Shift-JIS is asked for) and the tables read every byte, which is what the
// whole-file reading would give. Anything else (a mark, a NUL, a sequence
// the tables do not read, a short read, a file that changed size) is left to
// that reading. What a large text costs most is the first touch of its fresh
// pages: one thread decoding in order touches only the pages the text keeps,
// and the room of a unit per byte is cut back to them without a copy (the
// allocator gives back a large block's tail where it lies). Threads decoding
// pieces side by side each need room of their own and the pieces moved
// together after, which took more processor time in all than they saved,
// and the window is being built on another thread meanwhile.
std::optional<TFileText> ReadShiftJisInSlices(const QString &fileName, TFileCode &code) {
  const TShiftJisSlices sizes = ShiftJisSlices;
  if (code != fcNONE && code != fcANSI)
    return std::nullopt;
  QFile file;
  if (!NativePath::OpenToRead(file, fileName))
    return std::nullopt;
  const qint64 size = file.size();
  if (size < sizes.From || size > MaxReadBytes || !StartsAsShiftJis(file, sizes.Start, code))
    return std::nullopt;
  if (StartsMostlyNarrow(file, size, sizes.Slice)) {
    // A text of mostly Latin-1 units (a log with a Japanese word here and
    // there) is held narrow as it is decoded, never all wide at once.
    TNarrowedText text(UnfilledBytes(size), 0);
    std::vector<char16_t> units(size_t(sizes.Slice) + 1);
    const qsizetype decoded = DecodeShiftJisFile(
        file, size, sizes.Slice, [&] { return units.data(); },
        [&](const char16_t *from, qsizetype count) { text.Add(from, count); });
    if (decoded < 0 || file.size() != size)
      return std::nullopt;
    code = fcANSI;
    return text.Finish();
  }
  QString text = UnfilledText(size);
  const qsizetype units =
      DecodeShiftJisFile(file, size, sizes.Slice, reinterpret_cast<char16_t *>(text.data()));
  if (units < 0 || file.size() != size)
    return std::nullopt;
  text.truncate(units);
  text.squeeze();
  code = fcANSI;
  return TFileText(std::move(text));
}

}  // namespace

void SetShiftJisSlices(const TShiftJisSlices &slices) { ShiftJisSlices = slices; }

bool IsTooLargeToRead(const QString &fileName) { return NativePath::Stat(fileName).Size > MaxTextFileBytes; }

QString TooLargeHint(const QString &fileName) {
  return QStringLiteral("ファイルが大きすぎるため開きませんでした（%1 バイト）。開けるのは %2 バイト（1 GB）までです。")
      .arg(NativePath::Stat(fileName).Size)
      .arg(MaxTextFileBytes);
}

TFileText LoadTextFromFile(const QString &fileName, TFileCode &code, bool nulToSpace,
                           bool &readFailed, bool &nulFound, TUndecodable *undecodable) {
  nulFound = false;
  if (IsTooLargeToRead(fileName)) {
    readFailed = true;
    return QString();
  }
  if (std::optional<TFileText> text = ReadShiftJisInSlices(fileName, code)) {
    readFailed = false;
    if (undecodable)
      *undecodable = TUndecodable();
    return std::move(*text);
  }
  QByteArray bytes;
  readFailed = !ReadBytes(fileName, MaxReadBytes, bytes);
  if (readFailed)
    return QString();
  if (!undecodable)
    return Decode(std::move(bytes), code, nulToSpace, nulFound, nullptr);
  // The bytes come back as read when the decoder did not read them whole:
  // one that did may have decoded the text into them.
  bool whole = false;
  QByteArray unread;
  TFileText text = Decode(std::move(bytes), code, nulToSpace, nulFound, &whole, &unread);
  // A text whose code the check left open was read as code page 932.
  *undecodable = whole ? TUndecodable() : FindUndecodable(unread, code == fcNONE ? fcANSI : code);
  return text;
}

QString LoadFromFile(const QString &fileName, TFileCode &code, bool nulToSpace, bool &readFailed,
                     bool &nulFound, TUndecodable *undecodable) {
  return LoadTextFromFile(fileName, code, nulToSpace, readFailed, nulFound, undecodable).TakeWide();
}

TFileCode DetectFileCode(const QString &fileName, bool &readFailed) {
  // The check mostly decides within the first lines: a large file is read
  // whole only when its start leaves the question open.
  constexpr qsizetype StartBytes = 1024 * 1024;
  QByteArray bytes;
  readFailed = !ReadBytes(fileName, StartBytes + 1, bytes);
  if (readFailed || bytes.isEmpty())
    return fcNONE;
  const TFileCode marked = CodeOfMark(bytes);
  if (marked != fcNONE)
    return marked;
  bool nulFound = false;
  if (bytes.size() > StartBytes) {
    bytes.truncate(StartBytes);
    ReplaceNulBytes(bytes, true, nulFound);
    const int verdict = Codeconv::EncodingCheckOfStart(bytes.constData(), bytes.size());
    // Another declared code is judged on the whole file, as its reading is.
    if (verdict >= 0 && DeclaresNoneOr(bytes, CodeOfVerdict(verdict)))
      return CodeOfVerdict(verdict);
    // A file no one may open is not read whole to name its code.
    if (IsTooLargeToRead(fileName))
      return fcNONE;
    readFailed = !ReadBytes(fileName, MaxReadBytes, bytes);
    if (readFailed)
      return fcNONE;
  }
  ReplaceNulBytes(bytes, true, nulFound);
  return DetectedOrDeclared(bytes);
}

TFileCode DetectCode(const QByteArray &bytes) {
  if (bytes.isEmpty())
    return fcNONE;
  const TFileCode marked = CodeOfMark(bytes);
  return marked != fcNONE ? marked : DetectedOrDeclared(bytes);
}

bool EncodeText(const QString &text, TFileCode code, QByteArray &bytes) {
  switch (code) {
  case fcUNICODE: bytes = Utf16Bytes(text, false, true); return true;
  case fcBIGEND: bytes = Utf16Bytes(text, true, true); return true;
  case fcBIN: bytes = Utf16Bytes(text, true, false); return true;
  case fcUTF8W: bytes = "\xEF\xBB\xBF" + text.toUtf8(); return true;
  case fcUTF8U: bytes = text.toUtf8(); return true;
  case fcEUC: bytes = Codeconv::Wide2Euc(text, false, false); return true;
  case fcJIS: bytes = Codeconv::Wide2Jis(text); return true;
  default: {
    CodePage::TEncodeResult encoded = CodePage::Encode(CodePageOf(code), text);
    if (!encoded.Supported)
      return false;
    bytes = std::move(encoded.Bytes);
    return true;
  }
  }
}

std::vector<CodePage::TUnmappable> FindUnmappable(const QString &text, TFileCode code, int maxCount) {
  switch (code) {
  case fcUNICODE:
  case fcBIGEND:
  case fcBIN:
  case fcUTF8W:
  case fcUTF8U:
  case fcUTF7: return LoneSurrogates(text, maxCount);
  case fcEUC: return Codeconv::EucUnmappable(text, maxCount);
  case fcJIS: return Codeconv::JisUnmappable(text, maxCount);
  default: return CodePage::FindUnmappable(CodePageOf(code), text, maxCount);
  }
}

namespace {

bool CarriesState(TFileCode code) { return code == fcJIS || code == fcUTF7; }

qsizetype LastLineFeed(const TTextRun &run, qsizetype from) {
  const qsizetype found = run.IsNarrow() ? run.Narrow().sliced(from).lastIndexOf(QLatin1Char('\n'))
                                         : run.Wide().sliced(from).lastIndexOf(u'\n');
  return found < 0 ? -1 : from + found;
}

qsizetype FirstLineFeed(const TTextRun &run) {
  return run.IsNarrow() ? run.Narrow().indexOf(QLatin1Char('\n')) : run.Wide().indexOf(u'\n');
}

bool EndsInPairOrLineBreak(const TTextRun &run) {
  if (run.size() == 0)
    return false;
  const char16_t last = run.IsNarrow() ? char16_t(uchar(run.Narrow().back().toLatin1())) : run.Wide().back().unicode();
  return last == u'\r' || QChar::isHighSurrogate(last);
}

// How much of the text's start a block may take: up to the last line break
// from `searched` on, else (a code without state) all of it but a high
// surrogate or a CR at its end; 0 when the block must grow.
qsizetype BlockEnd(const TTextRun &text, qsizetype searched, bool carriesState) {
  const qsizetype lineEnd = LastLineFeed(text, searched);
  if (lineEnd >= 0)
    return lineEnd + 1;
  if (carriesState)
    return 0;
  return text.size() - (EndsInPairOrLineBreak(text) ? 1 : 0);
}

// The text since the last cut: held narrow for as long as every run it took
// was narrow, so that a narrow text cut into many small pieces stays narrow.
class TPending {
 public:
  bool IsEmpty() const { return Size() == 0; }
  qsizetype Size() const { return FWide ? FUnits.size() : FBytes.size(); }
  void Append(const TTextRun &run) {
    if (!FWide && run.IsNarrow()) {
      FBytes.append(run.Narrow().data(), run.size());
      return;
    }
    if (!FWide) {
      FUnits = QString::fromLatin1(FBytes);
      FBytes.clear();
      FWide = true;
    }
    if (run.IsNarrow())
      FUnits.append(run.Narrow());
    else
      FUnits.append(run.Wide());
  }
  TTextRun Run() const {
    return FWide ? TTextRun(QStringView(FUnits)) : TTextRun(QLatin1StringView(FBytes.constData(), FBytes.size()));
  }
  void RemoveFirst(qsizetype count) {
    if (FWide)
      FUnits.remove(0, count);
    else
      FBytes.remove(0, count);
    if (IsEmpty())
      FWide = false;
  }

 private:
  QByteArray FBytes;
  QString FUnits;
  bool FWide = false;
};

template <typename Unit>
const Unit *NextUnit(const Unit *from, const Unit *end, Unit unit) {
  if constexpr (sizeof(Unit) == 1) {
    const void *found = std::memchr(from, unit, size_t(end - from));
    return found ? static_cast<const Unit *>(found) : end;
  } else {
    const qsizetype found = QStringView(from, end - from).indexOf(QChar(unit));
    return found < 0 ? end : from + found;
  }
}

// Appends the units with each line break (CR LF, CR or LF) as `lineBreak`.
template <typename Out, typename Unit>
void AppendWithLineBreaks(Out &out, const Unit *from, const Unit *end, QLatin1StringView lineBreak) {
  const Unit *cr = NextUnit(from, end, Unit(u'\r'));
  while (from < end) {
    const Unit *lf = NextUnit(from, cr, Unit(u'\n'));
    const Unit *lineEnd = lf < cr ? lf : cr;
    out.append(from, lineEnd - from);
    if (lineEnd == end)
      return;
    if constexpr (sizeof(Unit) == 1)
      out.append(lineBreak.data(), lineBreak.size());
    else
      out.append(lineBreak);
    from = lineEnd + 1;
    if (lineEnd == cr) {
      if (from < end && *from == Unit(u'\n'))
        ++from;
      cr = NextUnit(from, end, Unit(u'\r'));
    }
  }
}

bool WritesSevenBitOf(const TTextRun &block, TFileCode code) {
  return block.IsNarrow() && WritesSevenBitAsIs(code) && QtPrivate::isAscii(block.Narrow());
}

}  // namespace

bool WritesSevenBitAsIs(TFileCode code) {
  switch (code) {
  case fcANSI: case fcUTF8U: case fcUTF8W: case fcEUC: case fcASCII:
  case fc1251: case fcBIG5: case fcGB2312: case fcEUCKR: return true;
  default: return false;
  }
}

QString WithLineBreaks(QStringView text, QLatin1StringView lineBreak) {
  QString converted;
  // Room for a CR LF every 16 units; a text with shorter lines grows once more.
  converted.reserve(text.size() + (lineBreak.size() > 1 ? text.size() / 16 : 0));
  const char16_t *from = text.utf16();
  AppendWithLineBreaks(converted, reinterpret_cast<const QChar *>(from), reinterpret_cast<const QChar *>(from + text.size()),
                       lineBreak);
  return converted;
}

bool ReadInBlocks(const TTextReader &text, TFileCode code,
                  const std::function<bool(const TTextRun &block, qsizetype start)> &take, qsizetype units) {
  const bool carriesState = CarriesState(code);
  TPending pending;
  qsizetype searched = 0;  // pending holds no line break before this
  qsizetype start = 0;
  bool going = true;
  const auto give = [&](const TTextRun &block) {
    going = take(block, start);
    start += block.size();
  };
  const auto givePending = [&](qsizetype end) {
    give(pending.Run().Sliced(0, end));
    pending.RemoveFirst(end);
    searched = 0;
  };
  text([&](const TTextRun &whole) {
    for (TTextRun run = whole; going && run.size() > 0;) {
      if (run.size() > units) {
        // A long run is cut where it lies, once what is pending has its line
        // ended from the run's start.
        if (!pending.IsEmpty()) {
          const qsizetype lineFeed = FirstLineFeed(run.Sliced(0, units));
          if (lineFeed >= 0) {
            pending.Append(run.Sliced(0, lineFeed + 1));
            run = run.Sliced(lineFeed + 1, run.size() - lineFeed - 1);
            givePending(pending.Size());
            continue;
          }
        } else if (const qsizetype end = BlockEnd(run.Sliced(0, units), 0, carriesState); end > 0) {
          give(run.Sliced(0, end));
          run = run.Sliced(end, run.size() - end);
          continue;
        }
      }
      const qsizetype taken = std::min(run.size(), units);
      pending.Append(run.Sliced(0, taken));
      run = run.Sliced(taken, run.size() - taken);
      if (pending.Size() < units)
        continue;
      const qsizetype end = BlockEnd(pending.Run(), searched, carriesState);
      if (end == 0)
        searched = pending.Size();
      else
        givePending(end);
    }
  });
  if (going && !pending.IsEmpty())
    give(pending.Run());
  return going;
}

bool EncodeBlock(const TTextRun &block, TFileCode code, bool first, QByteArray &bytes, QLatin1StringView lineBreak) {
  if (WritesSevenBitOf(block, code)) {
    bytes.resize(0);
    if (first && code == fcUTF8W)
      bytes.append("\xEF\xBB\xBF");
    const char *units = block.Narrow().data();
    if (lineBreak.isNull())
      bytes.append(units, block.size());
    else
      AppendWithLineBreaks(bytes, units, units + block.size(), lineBreak);
    return true;
  }
  // Text as the editor holds it (LF alone) written with LF is taken as it is.
  const bool holdsCr = block.IsNarrow() ? block.Narrow().contains(QLatin1Char('\r')) : block.Wide().contains(u'\r');
  const bool asItIs = lineBreak.isNull() || (lineBreak == QLatin1StringView("\n") && !holdsCr);
  const QString text = asItIs ? block.Units() : WithLineBreaks(block.Units(), lineBreak);
  if (!first && code == fcUNICODE) {
    bytes = Utf16Bytes(text, false, false);
    return true;
  }
  if (!first && code == fcBIGEND)
    code = fcBIN;
  else if (!first && code == fcUTF8W)
    code = fcUTF8U;
  return EncodeText(text, code, bytes);
}

std::vector<CodePage::TUnmappable> FindUnmappable(const TTextReader &text, TFileCode code, int maxCount) {
  std::vector<CodePage::TUnmappable> found;
  ReadInBlocks(text, code, [&](const TTextRun &block, qsizetype start) {
    // Every code holds each 7-bit character.
    if (block.IsNarrow() && QtPrivate::isAscii(block.Narrow()))
      return true;
    const int most = maxCount < 0 ? -1 : maxCount - int(found.size());
    for (CodePage::TUnmappable &lost : FindUnmappable(block.Units(), code, most)) {
      lost.Position += int(start);
      found.push_back(std::move(lost));
    }
    return maxCount < 0 || int(found.size()) < maxCount;
  });
  return found;
}

bool SaveToFile(const QString &fileName, const QString &text, TFileCode code, QString *errorText,
                bool inPlace) {
  // The reason is taken at once, before another call sets errno anew.
  const auto fail = [errorText] {
    if (errorText)
      *errorText = NativePath::ErrorText(errno);
    return false;
  };
  QByteArray bytes;
  if (!EncodeText(text, code, bytes)) {
    if (errorText)
      *errorText = u"文字コードに変換できませんでした。"_qs;
    return false;
  }
  if (inPlace) {
    QFile file;
    if (!NativePath::Open(file, fileName, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
      if (errorText)
        *errorText = NativePath::LastError();
      return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush())
      return fail();
    return true;
  }
  // Written beside the target and renamed over it, keeping the target's
  // permissions; a folder that takes no new file fails the save instead of
  // truncating in place.
  if (NativePath::ReplaceFile(fileName, bytes) == NativePath::TWriteOutcome::Replaced)
    return true;
  if (errorText)
    *errorText = NativePath::LastError();
  return false;
}

bool GetHeaderIsText(const QString &fileName) {
  QByteArray bytes;
  if (!ReadBytes(fileName, 32, bytes))
    return false;
  if (bytes.isEmpty())
    return true;
  if (std::none_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) <= 0x07; }))
    return true;
  return bytes.size() >= 2 && uchar(bytes[0]) + uchar(bytes[1]) >= 509;
}

bool IsAscii(QStringView text) { return QtPrivate::isAscii(text); }

bool IsAscii(const TTextReader &text) {
  bool ascii = true;
  text([&](const TTextRun &run) {
    ascii = ascii && (run.IsNarrow() ? QtPrivate::isAscii(run.Narrow()) : QtPrivate::isAscii(run.Wide()));
  });
  return ascii;
}

}  // namespace Textfileencoding
