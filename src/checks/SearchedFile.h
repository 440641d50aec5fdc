#pragma once

#include "platform/FileCode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// What the document reader does with bytes whose code detection leaves open
// (its read-fallback setting and the code of new files).
struct TSearchFallback {
  int ReadFallback = 0;
  int NewFileCode = fcANSI;
};

// A file as search in files reads it. Bytes in a code that keeps every
// character in bytes of its own, with CR and LF as single bytes, stay bytes;
// any other code gives the whole text.
struct TSearchedFile {
  QByteArray Bytes;
  // When given, where a file is read: room for at least `size` bytes and the
  // NUL after them, which the caller owns; `Bytes` then refers to the file's bytes there without
  // a copy, and only until the room is given again.
  std::function<char *(qsizetype size)> Room;
  TFileCode Code = fcNONE;
  bool ByBytes = false;
  QString Text;
  // The lines holding the keyword's bytes, gathered before they are handed
  // on; kept from one file to the next.
  struct TByteLine {
    int Line;
    qsizetype From;
    qsizetype To;
  };
  std::vector<TByteLine> Found;
};

// Where a line holding the keyword is handed: its index from 0 and its text.
// Returns false to stop.
using TLineHit = std::function<bool(int line, QString text)>;
// The same for a line whose text is its UTF-8 bytes as they lie in the file
// (a mark at the start taken off), for a caller that decodes it only when it
// shows it.
using TUtf8LineHit = std::function<bool(int line, QByteArrayView utf8)>;

// A line holding the keyword as a search keeps it: its index from 0 and its
// text, or, where `Offset` is not negative, where its UTF-8 bytes lie in the
// bytes kept beside it.
struct TFoundLine {
  int Line = 0;
  QString Text;
  qsizetype Offset = -1;
  qsizetype Length = 0;
};

// Reads a file once, its code detected as the document reader detects it.
// False for a file that cannot be read, a binary one (a control byte among its
// first 50 bytes, or a NUL anywhere: reading stops at the first), or bytes
// whose code is left open where the fallback refuses them.
bool ReadSearchedFile(const QString &path, const TSearchFallback &fallback, TSearchedFile &file);

class TFileKeyword;

// Reads a file into `file`, whose storage is reused from one file to the
// next (or into the room it gives), and calls hit for each line holding the keyword, as ReadSearchedFile
// and TFileKeyword::ForEachLine do together, with the same result; a file
// whose bytes hold the keyword on no line, or only on lines of seven bits, is
// not decoded, nor is its code detected.
// False for a file that ReadSearchedFile does not read. Lines of UTF-8 or
// ASCII go to `utf8Hit` as their bytes when it is given. `listedAsFile` as
// for ReadFileBytes.
bool SearchFile(const QString &path, const TSearchFallback &fallback, const TFileKeyword &keyword,
                TSearchedFile &file, const TLineHit &hit, const TUtf8LineHit &utf8Hit = {},
                bool listedAsFile = false);

// The keyword of a search in files. Files read as bytes are searched as
// bytes, and only the lines where the keyword's bytes occur are decoded and
// checked as ForEachLineHolding checks them; the lines found are the same.
class TFileKeyword {
 public:
  TFileKeyword(const QString &keyword, bool matchCase);
  void ForEachLine(const TSearchedFile &file, const TLineHit &hit,
                   const TUtf8LineHit &utf8Hit = {}) const;
  // The lines of a file whose bytes hold the keyword only on lines of seven
  // bits, found without detecting its code: such a line is the same text in
  // every code the bytes may be read in, and holds the keyword there. False,
  // with nothing handed, when that takes the code to tell: a line with the
  // keyword's bytes has a byte above 0x7F, or the bytes may be read in a
  // code that does not keep ASCII bytes, or they hold a character beyond
  // ASCII that upper-cases into the keyword.
  bool ForEachSevenBitLine(TSearchedFile &file, TFileCode undecidedCode, const TLineHit &hit,
                           const TUtf8LineHit &utf8Hit) const;

 private:
  // The keyword's bytes in a code; none when that code's bytes cannot be
  // searched for it directly.
  const std::optional<QByteArray> &BytesIn(TFileCode code) const;
  bool SearchableAsBytes(const TSearchedFile &file) const;
  qsizetype Find(const QByteArray &bytes, const QByteArray &key, qsizetype from) const;
  void ForEachLineOfBytes(const TSearchedFile &file, const QByteArray &key, const TLineHit &hit,
                          const TUtf8LineHit &utf8Hit) const;
  bool Holds(const QString &line) const;
  // Whether every code the bytes may be read in keeps ASCII bytes, as far as
  // the bytes and the code for undecided bytes tell without detection.
  static bool ReadOnlyInCodesKeepingAscii(const QByteArray &bytes, TFileCode undecidedCode);

  QString FKeyword;
  bool FMatchCase;
  // The keyword as a line is compared with it: upper-cased without case.
  QString FFoldedKeyword;
  std::array<std::optional<QByteArray>, FileCodeCount> FBytes;
  // Without case: characters outside ASCII that upper-case like a character
  // of the keyword (dotless i, long s), by code; a file holding one is
  // decoded whole.
  std::array<std::vector<QByteArray>, FileCodeCount> FFoldingOthers;
  // Those characters' bytes in every code that keeps ASCII bytes.
  std::vector<QByteArray> FAnyFoldingOthers;
  // The keyword's bytes in every code that keeps ASCII bytes, when it is ASCII.
  std::optional<QByteArray> FAsciiBytes;
};
