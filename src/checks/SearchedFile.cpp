#include "checks/SearchedFile.h"

#include "checks/FileSearchForm.h"
#include "documents/ByteSearch.h"
#include "documents/Codeconv.h"
#include "documents/TFileControl.h"
#include "documents/Textfileencoding.h"
#include "platform/CaseMapping.h"
#include "platform/FileBytes.h"

#include <QByteArrayView>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The whole file into the room the file gives, or else into the storage its
// bytes have; false for one that cannot be read or holds a NUL (where the
// reading stops) when its start is not UTF-16.
bool ReadTextBytes(const QString &path, TSearchedFile &file, bool listedAsFile = false) {
  bool first = true;
  bool utf16 = false;
  const auto slice = [&](QByteArrayView slice) {
    if (first) {
      first = false;
      utf16 = TFileControl::StartsLikeUtf16(slice);
      if (TFileControl::IsBinaryStart(slice))
        return false;
    }
    return utf16 || !std::memchr(slice.data(), 0, size_t(slice.size()));
  };
  if (!file.Room)
    return ReadFileBytes(path, file.Bytes, slice, listedAsFile);
  file.Bytes = QByteArray();
  char *room = nullptr;
  QByteArrayView read;
  if (!ReadFileInto(path, [&](qsizetype size) { return room = file.Room(size); }, read, slice,
                    listedAsFile))
    return false;
  // Ended as the bytes of a QByteArray are.
  room[read.size()] = '\0';
  file.Bytes = QByteArray::fromRawData(room, read.size());
  return true;
}

// The code the document reader reads undecided bytes in; fcBIN where it
// refuses them.
TFileCode FallbackCode(const TSearchFallback &fallback) {
  static constexpr TFileCode codes[] = {fcANSI, fcEUC, fcUTF8U};
  if (fallback.ReadFallback >= 0 && fallback.ReadFallback <= 2)
    return codes[fallback.ReadFallback];
  return fallback.ReadFallback == 3 ? TFileCode(fallback.NewFileCode) : fcBIN;
}

// Codes whose bytes below 0x80 always stand for those ASCII characters and
// whose other characters never hold a CR or LF byte: ASCII is found in their
// bytes (a lead byte before it may make a match false, which decoding the
// line shows).
bool KeepsAsciiBytes(TFileCode code) {
  switch (code) {
  case fcANSI:
  case fcUTF8W:
  case fcUTF8U:
  case fcEUC:
  case fcASCII:
  case fc1251:
  case fcBIG5:
  case fcGB2312:
  case fcEUCKR: return true;
  default: return false;
  }
}

bool IsUtf8(TFileCode code) { return code == fcUTF8U || code == fcUTF8W; }

// Codes in which every byte below 0x80 is that ASCII character, never part
// of another one: the keyword's bytes found there are the keyword in the text.
bool BytesAreCharacters(TFileCode code) { return IsUtf8(code) || code == fcASCII; }

// A line decoded as the whole text would be. A UTF-8 line is decoded on its
// own: only the first line of a text with a mark loses that mark.
QString DecodeLine(const TSearchedFile &file, qsizetype from, qsizetype to) {
  if (IsUtf8(file.Code)) {
    QString text = QString::fromUtf8(file.Bytes.constData() + from, to - from);
    if (from == 0 && file.Code == fcUTF8W && text.startsWith(QChar(0xFEFF)))
      text.remove(0, 1);
    return text;
  }
  TFileCode code = file.Code;
  bool nulFound = false;
  return Textfileencoding::DecodeBytes(file.Bytes.mid(from, to - from), code, true, nulFound);
}

// A line's bytes as they decode as UTF-8 to what DecodeLine gives, or none:
// a UTF-8 line without the first line's mark, or a line of seven bits.
std::optional<QByteArrayView> Utf8Line(const TSearchedFile &file, qsizetype from, qsizetype to) {
  QByteArrayView line(file.Bytes.constData() + from, to - from);
  if (IsUtf8(file.Code)) {
    if (from == 0 && file.Code == fcUTF8W && line.startsWith("\xEF\xBB\xBF"))
      line = line.sliced(3);
    return line;
  }
  if (Codeconv::IsSevenBit(line.data(), line.size()))
    return line;
  return std::nullopt;
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

#if defined(__SSE2__)
// The places of a block of sixteen bytes that hold `c`, one bit each.
unsigned BytesEqual(__m128i block, char c) {
  return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
}

__m128i BlockAt(const char *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); }

// The places set in such a mask, counted in a few steps in the register:
// the build assumes no processor instruction for it, and the library's
// function called for every block cost more than the block's line ends.
int PlacesIn(unsigned mask) {
  mask -= (mask >> 1) & 0x5555;
  mask = (mask & 0x3333) + ((mask >> 2) & 0x3333);
  mask = (mask + (mask >> 4)) & 0x0F0F;
  return int((mask + (mask >> 8)) & 0x1F);
}
#endif

// Where the line holding `from` ends: its CR or LF, or the end.
qsizetype LineEndFrom(const char *data, qsizetype size, qsizetype from) {
#if defined(__SSE2__)
  for (; from + 16 <= size; from += 16) {
    const __m128i block = BlockAt(data + from);
    if (const unsigned breaks = BytesEqual(block, '\n') | BytesEqual(block, '\r'))
      return from + std::countr_zero(breaks);
  }
#endif
  while (from < size && !IsLineBreak(data[from])) ++from;
  return from;
}

// The lines of bytes counted from their start up to a place, as the
// document reader splits them: CR+LF ends one line, a lone CR or LF one too.
class TByteLines {
 public:
  TByteLines(const char *data, qsizetype size) : FData(data), FSize(size) {}

  void CountTo(qsizetype to) {
#if defined(__SSE2__)
    // Sixteen bytes at a time where they hold no CR: their LFs end lines.
    while (FCounted + 16 <= to) {
      const __m128i block = BlockAt(FData + FCounted);
      if (BytesEqual(block, '\r') != 0) {
        for (const qsizetype end = FCounted + 16; FCounted < end; ++FCounted) CountOne();
        continue;
      }
      if (const unsigned feeds = BytesEqual(block, '\n')) {
        FLine += PlacesIn(feeds);
        FLineStart = FCounted + (31 - std::countl_zero(feeds)) + 1;
      }
      FCounted += 16;
    }
#endif
    for (; FCounted < to; ++FCounted) CountOne();
  }
  int Line() const { return FLine; }
  qsizetype LineStart() const { return FLineStart; }

 private:
  void CountOne() {
    const char c = FData[FCounted];
    if (c == '\n' || (c == '\r' && (FCounted + 1 >= FSize || FData[FCounted + 1] != '\n'))) {
      ++FLine;
      FLineStart = FCounted + 1;
    }
  }

  const char *FData;
  qsizetype FSize;
  qsizetype FCounted = 0;
  qsizetype FLineStart = 0;
  int FLine = 0;
};

// The code of bytes read whole, as the document reader detects it; the text
// decoded when the code does not keep it as bytes. False where the fallback
// refuses bytes that detection leaves open.
bool DecideCode(const TSearchFallback &fallback, TSearchedFile &file) {
  file.Code = Textfileencoding::DetectCode(file.Bytes);
  if (file.Code == fcNONE && !file.Bytes.isEmpty())
    file.Code = FallbackCode(fallback);
  if (file.Code == fcBIN)
    return false;
  file.ByBytes = file.Bytes.isEmpty() || KeepsAsciiBytes(file.Code);
  if (!file.ByBytes) {
    bool nulFound = false;
    file.Text = Textfileencoding::DecodeBytes(std::move(file.Bytes), file.Code, true, nulFound);
    file.Bytes.clear();
  }
  return true;
}

}  // namespace

bool ReadSearchedFile(const QString &path, const TSearchFallback &fallback, TSearchedFile &file) {
  file.Text = QString();
  return ReadTextBytes(path, file) && DecideCode(fallback, file);
}

bool SearchFile(const QString &path, const TSearchFallback &fallback, const TFileKeyword &keyword,
                TSearchedFile &file, const TLineHit &hit, const TUtf8LineHit &utf8Hit,
                bool listedAsFile) {
  file.Text = QString();
  if (!ReadTextBytes(path, file, listedAsFile))
    return false;
  // Most files of a search hold no hit, or hold it only on lines of plain
  // ASCII: detecting their code would cost more than finding their lines.
  if (keyword.ForEachSevenBitLine(file, FallbackCode(fallback), hit, utf8Hit))
    return true;
  if (!DecideCode(fallback, file))
    return false;
  keyword.ForEachLine(file, hit, utf8Hit);
  return true;
}

TFileKeyword::TFileKeyword(const QString &keyword, bool matchCase)
    : FKeyword(keyword),
      FMatchCase(matchCase),
      FFoldedKeyword(matchCase ? keyword : CaseMapping::UpperCase(keyword)) {
  // What decoding makes of bytes it cannot read, and halves of surrogate
  // pairs, have no bytes of their own to look for.
  const bool plain = !keyword.contains(QChar::ReplacementCharacter) &&
                     std::none_of(keyword.begin(), keyword.end(),
                                  [](QChar c) { return c.isSurrogate(); });
  const bool ascii = Textfileencoding::IsAscii(keyword);
  if (!plain || (!matchCase && !ascii))
    return;
  QString others;
  if (!matchCase) {
    const QString upper = CaseMapping::UpperCase(keyword);
    for (char32_t u = 0x80; u <= 0xFFFF; ++u)
      if (!QChar::isSurrogate(u) && upper.contains(QChar(u).toUpper()))
        others += QChar(u);
  }
  for (int code = 0; code < FileCodeCount; ++code) {
    const TFileCode c = TFileCode(code);
    if (!KeepsAsciiBytes(c) || (!ascii && !IsUtf8(c)))
      continue;
    FBytes[size_t(code)] = matchCase ? keyword.toUtf8() : CaseMapping::UpperCase(keyword).toUtf8();
    for (QChar other : others) {
      QByteArray bytes;
      if (Textfileencoding::FindUnmappable(QString(other), IsUtf8(c) ? fcUTF8U : c, 1).empty() &&
          Textfileencoding::EncodeText(QString(other), IsUtf8(c) ? fcUTF8U : c, bytes))
        FFoldingOthers[size_t(code)].push_back(bytes);
    }
    for (const QByteArray &bytes : FFoldingOthers[size_t(code)])
      if (std::find(FAnyFoldingOthers.begin(), FAnyFoldingOthers.end(), bytes) ==
          FAnyFoldingOthers.end())
        FAnyFoldingOthers.push_back(bytes);
  }
  if (ascii)
    FAsciiBytes = FBytes[size_t(fcUTF8U)];
}

bool TFileKeyword::ReadOnlyInCodesKeepingAscii(const QByteArray &bytes, TFileCode undecidedCode) {
  const char *data = bytes.constData();
  const qsizetype size = bytes.size();
  // UTF-16 and the codes of 7-bit sequences read ASCII bytes as something
  // else; undecided bytes are read in the fallback's code, or not at all.
  // A declared code is taken only for bytes that fit it, and no code a page
  // may declare that does not keep ASCII bytes fits bytes above 0x7F.
  return !TFileControl::StartsLikeUtf16(QByteArrayView(data, size)) &&
         KeepsAsciiBytes(undecidedCode) && !Codeconv::MayBeSevenBitCode(data, size);
}

bool TFileKeyword::ForEachSevenBitLine(TSearchedFile &file, TFileCode undecidedCode,
                                       const TLineHit &hit, const TUtf8LineHit &utf8Hit) const {
  if (!FAsciiBytes)
    return false;
  const QByteArray &bytes = file.Bytes;
  if (bytes.isEmpty())
    return true;
  if (!ReadOnlyInCodesKeepingAscii(bytes, undecidedCode))
    return false;
  // A line may hold the keyword through a character beyond ASCII without
  // its bytes; in a file with none of those characters in any code, the
  // keyword's bytes mark every line that holds it. Those characters are
  // looked for last: most files that leave the search to the decoded text
  // do so at their first line with a byte above 0x7F, long before the end.
  file.Found.clear();
  if (!FKeyword.isEmpty() && !FKeyword.contains(u'\n') && !FKeyword.contains(u'\r')) {
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    // The lines are gathered first: a line with a byte above 0x7F, met after
    // others, would leave the search to the decoded text from the start.
    TByteLines lines(data, size);
    for (qsizetype at = Find(bytes, *FAsciiBytes, 0); at >= 0;) {
      lines.CountTo(at);
      const qsizetype lineStart = lines.LineStart();
      const qsizetype lineEnd = LineEndFrom(data, size, at);
      if (!Codeconv::IsSevenBit(data + lineStart, lineEnd - lineStart))
        return false;
      file.Found.push_back({lines.Line(), lineStart, lineEnd});
      if (lineEnd >= size)
        break;
      at = Find(bytes, *FAsciiBytes, lineEnd);
    }
  }
  for (const QByteArray &other : FAnyFoldingOthers)
    if (ByteSearch::Find(bytes, other, 0, false) >= 0)
      return false;
  file.Code = fcNONE;
  file.ByBytes = true;
  const char *data = bytes.constData();
  for (const TSearchedFile::TByteLine &line : file.Found) {
    const QByteArrayView text(data + line.From, line.To - line.From);
    if (!(utf8Hit ? utf8Hit(line.Line, text) : hit(line.Line, QString::fromLatin1(text))))
      break;
  }
  return true;
}

const std::optional<QByteArray> &TFileKeyword::BytesIn(TFileCode code) const {
  return FBytes[size_t(code)];
}

bool TFileKeyword::SearchableAsBytes(const TSearchedFile &file) const {
  if (!file.ByBytes || !BytesIn(file.Code))
    return false;
  for (const QByteArray &other : FFoldingOthers[size_t(file.Code)])
    if (ByteSearch::Find(file.Bytes, other, 0, false) >= 0)
      return false;
  return true;
}

qsizetype TFileKeyword::Find(const QByteArray &bytes, const QByteArray &key, qsizetype from) const {
  // Without case the key is upper-cased ASCII.
  return ByteSearch::Find(bytes, key, from, !FMatchCase);
}

bool TFileKeyword::Holds(const QString &line) const {
  return (FMatchCase ? line : CaseMapping::UpperCase(line)).contains(FFoldedKeyword);
}

void TFileKeyword::ForEachLineOfBytes(const TSearchedFile &file, const QByteArray &key,
                                      const TLineHit &hit, const TUtf8LineHit &utf8Hit) const {
  const QByteArray &bytes = file.Bytes;
  const char *data = bytes.constData();
  const qsizetype size = bytes.size();
  TByteLines lines(data, size);
  // Elsewhere a lead byte before the keyword's bytes may make them part of
  // another character: the decoded line tells.
  const bool found = BytesAreCharacters(file.Code);
  for (qsizetype at = Find(bytes, key, 0); at >= 0;) {
    lines.CountTo(at);
    const int line = lines.Line();
    const qsizetype lineStart = lines.LineStart();
    const qsizetype lineEnd = LineEndFrom(data, size, at);
    // A line of seven bits has no lead byte: the keyword's bytes are the
    // keyword there in every code searched as bytes.
    const std::optional<QByteArrayView> utf8 = Utf8Line(file, lineStart, lineEnd);
    const bool holds = found || (utf8 && !IsUtf8(file.Code));
    if (utf8 && utf8Hit) {
      if (!utf8Hit(line, *utf8))
        return;
    } else {
      QString text = DecodeLine(file, lineStart, lineEnd);
      if ((holds || Holds(text)) && !hit(line, std::move(text)))
        return;
    }
    // The decoded line was checked whole: whether or not it holds the
    // keyword, the keyword's bytes further on in it say nothing new.
    if (lineEnd >= size)
      return;
    at = Find(bytes, key, lineEnd);
  }
}

void TFileKeyword::ForEachLine(const TSearchedFile &file, const TLineHit &hit,
                               const TUtf8LineHit &utf8Hit) const {
  if (FKeyword.isEmpty() || FKeyword.contains(u'\n') || FKeyword.contains(u'\r'))
    return;
  if (SearchableAsBytes(file)) {
    ForEachLineOfBytes(file, *BytesIn(file.Code), hit, utf8Hit);
    return;
  }
  if (!file.ByBytes) {
    ForEachLineHolding(file.Text, FKeyword, FMatchCase, hit);
    return;
  }
  TFileCode code = file.Code;
  bool nulFound = false;
  ForEachLineHolding(Textfileencoding::DecodeBytes(file.Bytes, code, true, nulFound), FKeyword,
                     FMatchCase, hit);
}
