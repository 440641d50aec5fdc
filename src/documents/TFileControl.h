#pragma once

#include "documents/Textfileencoding.h"
#include "platform/NativePath.h"

#include <QString>

#include <functional>

class QWidget;
class TFilePreload;
class TGlobalOutput;

// Line-break kinds: 0 CR+LF, 1 CR, 2 LF; 3 is "none found" when detecting
// and "leave as it is" when converting.
enum : int { lbCRLF = 0, lbCR = 1, lbLF = 2, lbNone = 3 };

// Load statuses.
enum : int { lsNormal = 0, lsReadWithErrors = 1, lsFallbackApplied = 2, lsRefused = 3 };

struct TFileLoadResult {
  int Code = fcNONE;
  int LineBreak = lbCRLF;
  int Status = lsNormal;
  // Bytes the code could not decode: the text holds replacements for them.
  TUndecodable Undecodable;
};

// The one reader and writer of text documents: encoding detection with a
// fallback (a configured code or the encoding dialog), notices in the log
// pane, line breaks, and saves that never lose characters silently.
class TFileControl {
public:
  // How many unwritable characters the lossy-save question lists.
  static constexpr int UnmappableShown = 5;

  // `globalOutput` receives the notices and `owner` owns the encoding dialog
  // and the questions; either may be null.
  explicit TFileControl(TGlobalOutput *globalOutput = nullptr, QWidget *owner = nullptr);

  int NewFileCode() const { return FNewFileCode; }
  void SetNewFileCode(int code) { FNewFileCode = code; }
  int SaveAsCode() const { return FSaveAsCode; }
  void SetSaveAsCode(int code) { FSaveAsCode = code; }
  int NewFileLineBreak() const { return FNewFileLineBreak; }
  void SetNewFileLineBreak(int kind) { FNewFileLineBreak = kind; }
  int ReadFallback() const { return FReadFallback; }
  void SetReadFallback(int fallback) { FReadFallback = fallback; }
  int SaveAsCodeFor(int code) const { return FSaveAsCode != 0 ? FSaveAsCode : code; }
  // Texts read ahead (at start-up) that Load takes instead of reading their
  // files; null for none. The preload must outlive its use here.
  void SetPreload(TFilePreload *preload) { FPreload = preload; }
  // Where notices go and who owns the questions, once the window has them.
  void SetOutput(TGlobalOutput *globalOutput, QWidget *owner) {
    FGlobalOutput = globalOutput;
    FOwner = owner;
  }

  // Reads a document; requestedCode 0 detects. False: the document was not
  // read (text empty).
  bool Load(const QString &path, QString &text, TFileLoadResult &result, bool silent, int requestedCode);
  // The same, a large plain file as its bytes (see TFileText).
  bool Load(const QString &path, Textfileencoding::TFileText &text, TFileLoadResult &result,
            bool silent, int requestedCode);
  // Writes a document with the given line breaks. When the code cannot hold
  // every character, an interactive save asks whether to save as UTF-8, save
  // anyway or cancel; an unattended one (auto-save) writes nothing and logs
  // an error. `savedCode` receives the code actually written.
  bool Save(const QString &path, const QString &text, int code, int lineBreak, bool unattended = false,
            int *savedCode = nullptr);
  // The same for a text read in runs: it is read, converted and written a
  // block at a time, never held whole in another form.
  bool Save(const QString &path, const Textfileencoding::TTextReader &text, int code, int lineBreak,
            bool unattended = false, int *savedCode = nullptr);

  // What the last Save did besides succeeding or failing: the user cancelled
  // it (no failure), or this many characters were written as "?".
  bool LastSaveCancelled() const { return FLastCancelled; }
  int LastSaveReplaced() const { return FLastReplaced; }
  // The last Save failed and left the file with the bytes it had (nothing
  // written, or the old bytes put back and read back whole).
  bool LastSaveLeftFileAsItWas() const { return FLastLeftFileAsItWas; }
  // What the last Save put in the log as its reason ("" when it said nothing).
  QString LastSaveReason() const { return FLastSaveReason; }
  // Why a document cannot be written at a name that stands for `kind`, a
  // node that is no regular file; "" for a regular file or nothing.
  static QString NotAFileText(const QString &path, NativePath::TNodeKind kind);
  // Called before a file is written in place (its folder takes no new file,
  // or a new file could not keep its owner or group); answers where it put a
  // safety copy of the file, "" when it could not (nothing is written then).
  std::function<QString(const QString &path)> OnBeforeWriteInPlace;
  // Why nothing was written when no safety copy could be made.
  static QString NoSafetyCopyText();
  // Called as a save goes on, after each block written, with how many code
  // units of the text are written.
  std::function<void(qsizetype unitsWritten)> OnSaveProgress;
  // Called after such a write when the file is whole again (the new text, or
  // the old one untouched or put back); not when it is torn.
  std::function<void(const QString &path)> OnFileWholeAfterWriteInPlace;
  // The error an unattended save logs when the code cannot hold a character
  // of the text (`first` is the first such character).
  void ReportUnattendedLoss(const QString &path, const QString &text, int code,
                            const CodePage::TUnmappable &first) const;
  void ReportUnattendedLoss(const QString &path, const Textfileencoding::TTextReader &text, int code,
                            const CodePage::TUnmappable &first) const;

  static bool IsUnicodeCode(int code);
  static TFileCode DetectCode(const QString &path);
  static int IsBinaryFile(const QString &path);
  // IsBinaryFile's rule on the first bytes of a file (50 are looked at).
  static bool IsBinaryStart(QByteArrayView bytes);
  // A byte-order mark of UTF-16, or a zero in one of the first two bytes.
  static bool StartsLikeUtf16(QByteArrayView bytes);
  static bool IsLocked(const QString &path);

  static int DetectLineBreak(const QString &text);
  static int DetectLineBreak(const Textfileencoding::TFileText &text);
  static QString ConvertLineBreak(const QString &text, int kind);
  static QString LineBreakString(int kind);
  // The units of a line break kind; null for lbNone (breaks kept as they are).
  static QLatin1StringView LineBreakUnits(int kind);
  static QString LineBreakName(int kind);
  static QString CodeName(int code);
  static TFileCode CodeFromName(const QString &name);

private:
  enum class TLossAnswer { SaveAsUtf8, SaveAnyway, Cancel };

  bool WriteBytes(const QString &path, const NativePath::TBlockSource &bytes);
  NativePath::TBlockSource EncodedBlocks(const Textfileencoding::TTextReader &text, TFileCode code,
                                         int lineBreak) const;
  bool ReadWithCode(const QString &path, Textfileencoding::TFileText &text, TFileCode &code,
                    bool &nulFound, TUndecodable *undecodable = nullptr) const;
  bool RunCharcodeDialog(const QString &path, TFileCode &code);
  TLossAnswer AskAboutLoss(const QString &path, const Textfileencoding::TTextReader &text, int code,
                           const std::vector<CodePage::TUnmappable> &lost) const;
  void ReportUndecodable(const QString &path, int code, const TUndecodable &found) const;
  void Notice(int kind, const QString &output, const QString &path, const QString &result,
              const QString &hint) const;

  int FNewFileCode = fcANSI;
  int FSaveAsCode = fcANSI;
  int FNewFileLineBreak = lbCRLF;
  int FReadFallback = 0;
  bool FLastCancelled = false;
  bool FLastLeftFileAsItWas = false;
  int FLastReplaced = 0;
  // Kept by Notice, which every save's log line goes through.
  mutable QString FLastSaveReason;
  TGlobalOutput *FGlobalOutput;
  QWidget *FOwner;
  TFilePreload *FPreload = nullptr;
};
