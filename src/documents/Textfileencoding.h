#pragma once

#include "documents/UndecodableBytes.h"
#include "platform/CodePage.h"
#include "platform/FileCode.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

// Whole text files to UTF-16 text and back, in one of the file codes.
namespace Textfileencoding {

// Short names of fcNONE ... fcEUCKR (there is none for fcBIN).
const std::array<QString, 14> &FileCodeString();

// A file's text as read: UTF-16, or, for a large file whose bytes code page
// 932 reads each as the unit of its own value (7-bit, no NUL), those bytes
// themselves, one a code unit, which an editor can hold as they are. A large
// text of mostly such units is held so too, with windows of wide units
// standing for some of the bytes or put in between them.
struct TFileText {
  // Units that stand for the bytes From ... To (put in at From when From ==
  // To). No CR LF lies across the edge of a window.
  struct TWindow {
    qsizetype From = 0;
    qsizetype To = 0;
    std::u16string Units;
  };
  TFileText() = default;
  TFileText(QString text) : Wide(std::move(text)) {}
  static TFileText Narrowed(QByteArray bytes);
  // Bytes whose own units are the text but for those from windowFrom to
  // windowTo, which read as `window`; each part ends after a line break or
  // at the end.
  static TFileText Narrowed(QByteArray bytes, const QString &window, qsizetype windowFrom,
                            qsizetype windowTo);
  // Bytes whose own units are the text but where the windows (in order,
  // apart) stand.
  static TFileText Narrowed(QByteArray bytes, std::vector<TWindow> &&windows);
  QString Wide;
  // Not null when the text is held as bytes; Wide is then null.
  QByteArray Narrow;
  // Not empty when parts of a narrow text are wide.
  std::vector<TWindow> Windows;
  bool IsNarrow() const { return !Narrow.isNull(); }
  bool HasWindow() const { return !Windows.empty(); }
  qsizetype Size() const;
  // The text as UTF-16, left as it is.
  QString WideCopy() const;
  // The text as UTF-16, a narrow one widened; this is left empty.
  QString TakeWide();
};

// Files of this many bytes and more whose bytes are their own text come
// narrow.
constexpr qsizetype NarrowReadFrom = 1024 * 1024;

// Reads a whole file. `code` fcNONE asks for detection and comes back as the
// code found (still fcNONE when nothing was decided); any other code is used
// as given. An unreadable file sets readFailed and leaves `code` unchanged.
// `undecodable`, when given, receives the bytes the code could not decode.
TFileText LoadTextFromFile(const QString &fileName, TFileCode &code, bool nulToSpace,
                           bool &readFailed, bool &nulFound, TUndecodable *undecodable = nullptr);
// The same, always as UTF-16.
QString LoadFromFile(const QString &fileName, TFileCode &code, bool nulToSpace, bool &readFailed,
                     bool &nulFound, TUndecodable *undecodable = nullptr);
// The same on bytes already read.
QString DecodeBytes(QByteArray bytes, TFileCode &code, bool nulToSpace, bool &nulFound);
// The code LoadFromFile detects for a file (NUL bytes read as blanks),
// without decoding its text; fcNONE when nothing was decided or the file
// cannot be read.
TFileCode DetectFileCode(const QString &fileName, bool &readFailed);
// The code LoadFromFile detects for bytes that hold no NUL, without decoding
// them; fcNONE when nothing was decided.
TFileCode DetectCode(const QByteArray &bytes);

// Writes the text (line breaks as they stand) through a temporary file that
// replaces the old one only once it is complete on disk: a failure leaves the
// old file as it was. Characters the code cannot hold become "?" here; callers
// that must not lose any check FindUnmappable first.
// `errorText` receives the system's reason for a failure. `inPlace` writes
// into the file itself, for a file whose folder takes no new files.
bool SaveToFile(const QString &fileName, const QString &text, TFileCode code,
                QString *errorText = nullptr, bool inPlace = false);
// The bytes SaveToFile writes; false when the text cannot be encoded at all.
bool EncodeText(const QString &text, TFileCode code, QByteArray &bytes);
// The characters that writing in `code` would replace, at most maxCount.
std::vector<CodePage::TUnmappable> FindUnmappable(const QString &text, TFileCode code,
                                                  int maxCount = -1);

// A run of a text as it is held: UTF-16 units, or, for a text held narrow,
// units below U+0100 one a byte, read without being widened.
class TTextRun {
 public:
  TTextRun(QStringView wide) : FWide(wide) {}
  TTextRun(QLatin1StringView narrow) : FNarrow(narrow), FIsNarrow(true) {}
  bool IsNarrow() const { return FIsNarrow; }
  QStringView Wide() const { return FWide; }
  QLatin1StringView Narrow() const { return FNarrow; }
  qsizetype size() const { return FIsNarrow ? FNarrow.size() : FWide.size(); }
  TTextRun Sliced(qsizetype from, qsizetype count) const {
    return FIsNarrow ? TTextRun(FNarrow.sliced(from, count)) : TTextRun(FWide.sliced(from, count));
  }
  // The units as UTF-16: a narrow run widened, a wide one not copied (valid
  // as long as the run is).
  QString Units() const {
    return FIsNarrow ? QString(FNarrow) : QString::fromRawData(FWide.data(), FWide.size());
  }

 private:
  QStringView FWide;
  QLatin1StringView FNarrow;
  bool FIsNarrow = false;
};

// A text read in order, a run at a time: each run is valid during its call.
using TTextReader = std::function<void(const std::function<void(const TTextRun &run)> &read)>;
// A reader of the whole string as one run; the string must outlive it.
inline TTextReader ReaderOf(const QString &text) {
  return [&text](const std::function<void(const TTextRun &)> &read) { read(QStringView(text)); };
}
// How many code units a block of a text written in blocks holds, about.
constexpr qsizetype BlockUnits = 256 * 1024;
// Hands the text to `take` in blocks of about `units` (from `start`, the
// block's first position in the text), each cut after a line break where the
// block has one, else never inside a surrogate pair or a CR LF; a text in a
// code that carries a state from character to character (JIS, UTF-7) is cut
// only after line breaks, where the state is back at its start. Each block
// converts alone to the bytes it stands for in the whole text. A long run is
// cut where it lies; a narrow one stays narrow. False: `take` stopped it.
bool ReadInBlocks(const TTextReader &text, TFileCode code,
                  const std::function<bool(const TTextRun &block, qsizetype start)> &take,
                  qsizetype units = BlockUnits);
// EncodeText for one such block: a byte-order mark only before the first.
// With `lineBreak`, each line break of the block (CR LF, CR or LF) is
// written as it. A narrow block of 7-bit units in a code that writes them
// as their own bytes is copied as it is, never widened.
bool EncodeBlock(const TTextRun &block, TFileCode code, bool first, QByteArray &bytes,
                 QLatin1StringView lineBreak = {});
// Whether the code writes each unit below U+0080 as the byte of its value,
// with no state and no mark between them.
bool WritesSevenBitAsIs(TFileCode code);
// The text with each of its line breaks (CR LF, CR or LF) as `lineBreak`.
QString WithLineBreaks(QStringView text, QLatin1StringView lineBreak);
// FindUnmappable on a text read in blocks; positions count from its start.
std::vector<CodePage::TUnmappable> FindUnmappable(const TTextReader &text, TFileCode code,
                                                  int maxCount = -1);

// How a large file that may be Shift-JIS is read: from what size it is read
// straight into its text, how much of its start settles the code, and the
// bytes read at a time (a slice, small enough to stay in the processor's
// cache while it is decoded). Tests make them small, so that a small file
// crosses many slices.
struct TShiftJisSlices {
  qsizetype From = 4 * 1024 * 1024 + 1;
  qsizetype Start = 1024 * 1024;
  qsizetype Slice = 256 * 1024;
};
// Sets the sizes; a default-made one restores the usual sizes.
void SetShiftJisSlices(const TShiftJisSlices &slices);

// Sets the sizes for as long as it lives.
class TScopedShiftJisSlices {
 public:
  explicit TScopedShiftJisSlices(const TShiftJisSlices &slices) { SetShiftJisSlices(slices); }
  ~TScopedShiftJisSlices() { SetShiftJisSlices({}); }
  TScopedShiftJisSlices(const TScopedShiftJisSlices &) = delete;
  TScopedShiftJisSlices &operator=(const TScopedShiftJisSlices &) = delete;
};

// True when the first (at most 32) bytes look like text.
bool GetHeaderIsText(const QString &fileName);

// How much of a file's start is searched for the charset it declares: the
// head of any page.
constexpr qsizetype DeclarationSearched = 1024 * 1024;
// The code that the first DeclarationSearched bytes, read as Latin-1,
// declare (a META, an XML declaration, a sheet's @charset); fcNONE for none.
TFileCode DeclaredCodeOf(QByteArrayView bytes);

// True when every character is ASCII: such text is the same bytes in each
// code that keeps ASCII as it is.
bool IsAscii(QStringView text);
// The same for a text read in runs.
bool IsAscii(const TTextReader &text);

}  // namespace Textfileencoding
