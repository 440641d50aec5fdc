#include "documents/TFileControl.h"

#include "documents/FilePreload.h"
#include "documents/TCharcodeSelectForm.h"
#include "documents/TGlobalOutput.h"
#include "documents/TextFileSize.h"
#include "markup/DeclaredCharset.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/NodeKinds.h"
#include "platform/WorkerPieces.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

using Textfileencoding::ReaderOf;

namespace {

const QString CodeDetectionOutput = u"文字コード判別"_qs;
const QString SaveNoticeOutput = u"ファイル保存に関する通知"_qs;

bool HasTmpExtension(const QString &path) { return QFileInfo(path).suffix() == u"tmp"; }

QString FileNameOf(const QString &path) { return NativePath::ShownInLine(QFileInfo(path).fileName()); }

// The 1-based lines of ascending positions in a text read in runs; CR+LF,
// CR and LF each end a line.
std::vector<int> LinesOfPositions(const Textfileencoding::TTextReader &text, const std::vector<int> &positions) {
  std::vector<int> lines;
  int line = 1;
  qsizetype at = 0;
  bool afterCr = false;
  text([&](const Textfileencoding::TTextRun &run) {
    for (qsizetype i = 0; i < run.size(); ++i, ++at) {
      const char16_t unit = run.IsNarrow() ? char16_t(uchar(run.Narrow()[i].toLatin1())) : run.Wide()[i].unicode();
      while (lines.size() < positions.size() && positions[lines.size()] == at)
        lines.push_back(line - (afterCr && unit == u'\n' ? 1 : 0));
      // A CR counts at once; the LF of its CR+LF takes the count back.
      if (unit == u'\r' || (unit == u'\n' && !afterCr))
        ++line;
      afterCr = unit == u'\r';
    }
  });
  while (lines.size() < positions.size()) lines.push_back(line);
  return lines;
}

int LineOfPosition(const Textfileencoding::TTextReader &text, int position) {
  return LinesOfPositions(text, {position}).front();
}

QString CodePointLabel(const QString &character) {
  const char32_t code = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1])
                                              : character[0].unicode();
  return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
}

// The kind of line break a text uses, UTF-16 or bytes alike. Single-unit
// searches: a whole large document is scanned when it has no CR+LF.
template <typename View, typename Unit>
int LineBreakOf(View text, Unit cr, Unit lf) {
  const qsizetype firstCr = FirstIndexOf(text, cr);
  for (qsizetype at = firstCr; at >= 0; at = text.indexOf(cr, at + 1))
    if (at + 1 < text.size() && text[at + 1] == lf)
      return lbCRLF;
  if (text.contains(lf))
    return lbLF;
  return firstCr >= 0 ? lbCR : lbNone;
}

// Whether a text read as code page 932 holds the characters that code page
// gives the controls 1A, 1C and 7F, which other codes read otherwise.
bool HoldsShiftedControls(QStringView text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    return c.unicode() == 0x1A || c.unicode() == 0x1C || c.unicode() == 0x7F;
  });
}

// The code a text of 7-bit bytes declares (a META, an XML declaration, a
// sheet's @charset), fcNONE when it is not all 7-bit or declares none we
// read. Such bytes are the same characters in every code that keeps ASCII
// as it is, so the declaration is the only witness of the code.
TFileCode DeclaredCodeOfSevenBit(const Textfileencoding::TFileText &text) {
  if (text.HasWindow())
    return fcNONE;
  // A narrow text's bytes are its characters: they are read where they lie.
  if (text.IsNarrow())
    return Textfileencoding::DeclaredCodeOf(text.Narrow);
  if (!Textfileencoding::IsAscii(text.Wide))
    return fcNONE;
  constexpr qsizetype searched = Textfileencoding::DeclarationSearched;
  return DeclaredCharset::CodeOf(text.Wide.size() > searched ? text.Wide.first(searched) : text.Wide);
}

// Whether a 7-bit text read as code page 932 is, as it stands, the text the
// code reads: our Shift-JIS, EUC-JP and UTF-8 readers take 7-bit bytes as
// themselves but for the three controls.
bool ReadsAsRead(const Textfileencoding::TFileText &text, TFileCode code) {
  if (code != fcANSI && code != fcEUC && code != fcUTF8U)
    return false;
  return text.IsNarrow() || !HoldsShiftedControls(text.Wide);
}

enum class TReadOnlyAnswer { Write, Cancel, NotUnattended };

// A file without a write bit for anyone is read-only by its owner's choice:
// written over only when the user says so, and never unattended. It stays
// read-only afterwards.
TReadOnlyAnswer AskWriteReadOnly(QWidget *owner, const QString &path, bool unattended) {
  if (HasTmpExtension(path) || !NativePath::Stat(path).IsReadOnly())
    return TReadOnlyAnswer::Write;
  if (unattended)
    return TReadOnlyAnswer::NotUnattended;
  const QString message =
      u"「%1」は読み取り専用です。\n\n上書きしますか？（ファイルは読み取り専用のままです）"_qs.arg(FileNameOf(path));
  return MessageBox(owner, message, u"Kestline5"_qs, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES
             ? TReadOnlyAnswer::Write
             : TReadOnlyAnswer::Cancel;
}

QString InPlaceReason(NativePath::TWriteOutcome outcome) {
  switch (outcome) {
  case NativePath::TWriteOutcome::NoNewFile: return u"フォルダーに新しいファイルを作れないため"_qs;
  case NativePath::TWriteOutcome::CannotKeepAttributes: return u"置き換えると ACL・拡張属性を保てないため"_qs;
  case NativePath::TWriteOutcome::CannotKeepMode: return u"置き換えるとアクセス権（set-id ビット）を保てないため"_qs;
  default: return u"置き換えると所有者・グループを保てないため"_qs;
  }
}

// A write by another user than the owner clears the set-id bits, and only
// the owner may set them again: the log says what the mode became.
QString ModeChangeText(unsigned before, unsigned after) {
  if (before == after)
    return QString();
  const auto octal = [](unsigned mode) { return u"%1"_qs.arg(mode, 4, 8, QChar(u'0')); };
  return u"書き込みでシステムが set-id ビットを外したため、アクセス権は %1 から %2 に変わりました。"_qs.arg(
      octal(before), octal(after));
}

// A file system that keeps no modes or owners (a FAT volume) gives the new
// file its own: the log says what did not stay.
QString ReplacedText(const NativePath::TFileStat &before, const NativePath::TFileStat &after) {
  const QString done = u"新しいファイルに書いてから元のファイルと置き換えました"_qs;
  const auto octal = [](unsigned mode) { return u"%1"_qs.arg(mode, 4, 8, QChar(u'0')); };
  QStringList changed;
  if (after.Uid != before.Uid || after.Gid != before.Gid)
    changed << u"所有者・グループは %1:%2 から %3:%4 に"_qs.arg(before.Uid).arg(before.Gid).arg(after.Uid).arg(after.Gid);
  if (after.Mode != before.Mode)
    changed << u"アクセス権は %1 から %2 に"_qs.arg(octal(before.Mode), octal(after.Mode));
  if (changed.isEmpty())
    return done + u"（所有者・グループ・アクセス権と、このユーザーが読めるACL・拡張属性は元のまま）。"_qs;
  return done + u"。このファイルシステムが保てないため、"_qs + changed.join(u"、"_qs) + u"変わりました。"_qs;
}

struct TInPlaceReport {
  bool Written = false;
  bool Torn = false;
  QString Result;
  QString Hint;
};

// Writes the file itself once `copy` holds its old text; a failure says
// what became of the file and where the old text is.
TInPlaceReport WriteInPlace(const QString &path, qint64 size, const NativePath::TBlockSource &bytes,
                            const QString &copy, const QString &why) {
  const QString shownCopy = NativePath::ShownInLine(copy);
  const unsigned modeBefore = NativePath::Stat(path).Mode;
  QString state;
  switch (NativePath::WriteInPlace(path, size, bytes, copy)) {
  case NativePath::TInPlaceOutcome::Written:
    return {true, false, u"直接書き込み"_qs,
            why + u"、控えを "_qs + shownCopy + u" に取ってから直接書き込みました。"_qs +
                ModeChangeText(modeBefore, NativePath::Stat(path).Mode)};
  case NativePath::TInPlaceOutcome::Untouched:
    state = u"元のファイルは変更していません。"_qs;
    break;
  case NativePath::TInPlaceOutcome::Restored:
    state = u"書き込めなかったため、元のファイルを元の内容に戻しました。"_qs;
    break;
  case NativePath::TInPlaceOutcome::Torn:
    return {false, true, u"保存失敗"_qs,
            NativePath::LastError() + u"。元のファイルは途中まで書き換わっています。元の内容の控え: "_qs + shownCopy};
  }
  return {false, false, u"保存失敗"_qs,
          NativePath::LastError() + u"。"_qs + state + u"元の内容の控え: "_qs + shownCopy};
}

// The number of bytes the source hands on, counted without keeping them and
// with `progress` silent meanwhile (the write that follows shows it); none
// when the source stops short. The room of a write in place is reserved for
// them.
std::optional<qint64> MeasuredSize(const NativePath::TBlockSource &bytes,
                                   std::function<void(qsizetype)> &progress) {
  const auto shown = std::exchange(progress, nullptr);
  qint64 size = 0;
  const bool whole = bytes([&](QByteArrayView block) {
    size += block.size();
    return true;
  });
  progress = shown;
  return whole ? std::optional(size) : std::nullopt;
}

}  // namespace

TFileControl::TFileControl(TGlobalOutput *globalOutput, QWidget *owner)
    : FGlobalOutput(globalOutput), FOwner(owner) {}

void TFileControl::Notice(int kind, const QString &output, const QString &path, const QString &result,
                          const QString &hint) const {
  if (output == SaveNoticeOutput)
    FLastSaveReason = hint;
  if (FGlobalOutput)
    FGlobalOutput->Add(kind, output, FileNameOf(path), result, hint);
}

bool TFileControl::ReadWithCode(const QString &path, Textfileencoding::TFileText &text,
                                TFileCode &code, bool &nulFound, TUndecodable *undecodable) const {
  if (FPreload) {
    if (std::optional<TPreloadedFile> read = FPreload->Take(path, code)) {
      text = std::move(read->Text);
      code = read->Code;
      nulFound = read->NulFound;
      if (undecodable)
        *undecodable = read->Undecodable;
      return true;
    }
  }
  bool readFailed = false;
  text = Textfileencoding::LoadTextFromFile(path, code, true, readFailed, nulFound, undecodable);
  return !readFailed;
}

// Said at reading, where the user can still look at the file: saving writes
// the replacements, not the bytes.
void TFileControl::ReportUndecodable(const QString &path, int code, const TUndecodable &found) const {
  Notice(0, CodeDetectionOutput, path, u"変換できないバイト"_qs,
         u"%1 として読めないバイトが %2 個ありました（最初は %3 行目、先頭から %4 バイト目）。"
         "保存すると、それらは置き換えた文字で書き込まれます。"_qs.arg(CodeName(code))
             .arg(found.Count)
             .arg(found.FirstLine)
             .arg(found.FirstOffset + 1));
}

bool TFileControl::RunCharcodeDialog(const QString &path, TFileCode &code) {
  TCharcodeSelectForm form(*this, FOwner);
  form.FilePath = path;
  form.exec();
  if (!form.Accepted)
    return false;
  code = TFileCode(form.SelectedCode);
  return true;
}

bool TFileControl::Load(const QString &path, QString &text, TFileLoadResult &result, bool silent,
                        int requestedCode) {
  Textfileencoding::TFileText read;
  const bool ok = Load(path, read, result, silent, requestedCode);
  text = read.TakeWide();
  return ok;
}

bool TFileControl::Load(const QString &path, Textfileencoding::TFileText &text,
                        TFileLoadResult &result, bool silent, int requestedCode) {
  result.Status = lsNormal;
  bool ok = true;
  bool nulFound = false;
  TFileCode code = TFileCode(requestedCode);
  bool fallbackApplied = false;
  auto readFailed = [&] {
    text = {};
    ok = false;
    if (!silent) {
      result.Status = lsRefused;
      Notice(1, CodeDetectionOutput, path, u"読込エラー"_qs, u"読込を中止しました。"_qs);
    }
  };

  TUndecodable undecodable;
  TUndecodable *wanted = silent ? nullptr : &undecodable;
  if (Textfileencoding::IsTooLargeToRead(path)) {
    text = {};
    ok = false;
    if (!silent) {
      result.Status = lsRefused;
      Notice(1, CodeDetectionOutput, path, u"読込エラー"_qs, Textfileencoding::TooLargeHint(path));
    }
  } else if (!ReadWithCode(path, text, code, nulFound, wanted)) {
    readFailed();
  } else if (code != fcNONE) {
    result.Code = code;
    if (nulFound && !silent) {
      result.Status = lsReadWithErrors;
      Notice(0, CodeDetectionOutput, path, u"強制読込"_qs,
             u"エラーを検出しましたが、強制的に読込を行いました。上書き保存はしないで下さい。"_qs);
    }
  } else if (const TFileCode declared = DeclaredCodeOfSevenBit(text); declared != fcNONE) {
    code = declared;
    if (ReadsAsRead(text, declared) || ReadWithCode(path, text, code, nulFound, wanted))
      result.Code = declared;
    else
      readFailed();
  } else {
    TFileCode fallback = fcNONE;
    bool reread = true;
    int status = lsFallbackApplied;
    if (FReadFallback >= 0 && FReadFallback <= 2) {
      static constexpr std::array<TFileCode, 3> codes = {fcANSI, fcEUC, fcUTF8U};
      fallback = codes[size_t(FReadFallback)];
      fallbackApplied = true;
    } else if (FReadFallback == 3 && silent) {
      fallback = TFileCode(FNewFileCode);
    } else if (FReadFallback == 3) {
      if (RunCharcodeDialog(path, fallback)) {
        status = lsNormal;
      } else {
        reread = false;
        text = {};
        ok = false;
        Notice(1, u"ファイル読込に関する通知"_qs, path, u"読込キャンセル"_qs,
               u"ユーザーにより読込がキャンセルされました。"_qs);
      }
    } else {
      reread = false;
      text = {};
      ok = false;
      result.Status = lsRefused;
    }
    if (reread) {
      // A text whose code the check left open was read as code page 932:
      // that fallback is the text at hand, not a second read of the file.
      if (fallback == fcANSI || ReadWithCode(path, text, fallback, nulFound, wanted)) {
        result.Code = fallback;
        result.Status = status;
        if (fallbackApplied && !silent && !HasTmpExtension(path))
          Notice(1, CodeDetectionOutput, path, u"自動適用("_qs + CodeName(fallback) + u")"_qs,
                 u"適用結果をご確認下さい。"_qs);
      } else {
        readFailed();
      }
    }
  }
  if (ok && undecodable.Count > 0) {
    result.Undecodable = undecodable;
    ReportUndecodable(path, result.Code, undecodable);
  }
  const int lineBreak = DetectLineBreak(text);
  result.LineBreak = lineBreak == lbNone ? lbCRLF : lineBreak;
  return ok;
}

TFileControl::TLossAnswer TFileControl::AskAboutLoss(const QString &path, const Textfileencoding::TTextReader &text,
                                                     int code,
                                                     const std::vector<CodePage::TUnmappable> &lost) const {
  std::vector<int> positions;
  for (size_t i = 0; i < lost.size() && i < size_t(UnmappableShown); ++i) positions.push_back(lost[i].Position);
  const std::vector<int> lines = LinesOfPositions(text, positions);
  QString list;
  for (size_t i = 0; i < positions.size(); ++i)
    list += u"  %1 行目: 「%2」(%3)\n"_qs.arg(lines[i])
                .arg(lost[i].Character, CodePointLabel(lost[i].Character));
  if (lost.size() > size_t(UnmappableShown))
    list += u"  ほかにもあります。\n"_qs;
  // A broken surrogate is held by no encoding: offering UTF-8 would change
  // nothing, so the question only names what will be written.
  if (IsUnicodeCode(code) || !Textfileencoding::FindUnmappable(text, fcUTF8U, 1).empty()) {
    const QString message =
        u"「%1」には どの文字コードでも保存できない文字（対になっていないサロゲート）があります。\n\n%2\n"
        "「はい」: %3 で保存します（これらの文字は「?」になります）。\n"
        "「いいえ」: 保存しません。"_qs.arg(FileNameOf(path), list, CodeName(code));
    return MessageBox(FOwner, message, u"Kestline5"_qs, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES
               ? TLossAnswer::SaveAnyway
               : TLossAnswer::Cancel;
  }
  const QString message =
      u"「%1」には %2 で保存できない文字があります。\n\n%3\n"
      "UTF-8 で保存しますか？\n\n"
      "「はい」: UTF-8 で保存します。\n"
      "「いいえ」: %2 で保存します（これらの文字は「?」になります）。\n"
      "「キャンセル」: 保存しません。"_qs.arg(FileNameOf(path), CodeName(code), list);
  switch (MessageBox(FOwner, message, u"Kestline5"_qs, MB_YESNOCANCEL | MB_ICONWARNING)) {
  case IDYES: return TLossAnswer::SaveAsUtf8;
  case IDNO: return TLossAnswer::SaveAnyway;
  default: return TLossAnswer::Cancel;
  }
}

bool TFileControl::IsUnicodeCode(int code) {
  return code == fcUTF8U || code == fcUTF8W || code == fcUTF7 || code == fcUNICODE || code == fcBIGEND;
}

bool TFileControl::Save(const QString &path, const QString &text, int code, int lineBreak, bool unattended,
                        int *savedCode) {
  return Save(path, ReaderOf(text), code, lineBreak, unattended, savedCode);
}

bool TFileControl::Save(const QString &path, const Textfileencoding::TTextReader &text, int code, int lineBreak,
                        bool unattended, int *savedCode) {
  FLastCancelled = false;
  FLastReplaced = 0;
  FLastLeftFileAsItWas = true;
  FLastSaveReason.clear();
  if (savedCode)
    *savedCode = code;
  if (IsLocked(path)) {
    if (!HasTmpExtension(path))
      Notice(1, SaveNoticeOutput, path, u"保存失敗"_qs, u"ファイルが他のアプリで使用されています"_qs);
    return false;
  }
  switch (AskWriteReadOnly(FOwner, path, unattended)) {
  case TReadOnlyAnswer::Write:
    break;
  case TReadOnlyAnswer::Cancel:
    FLastCancelled = true;
    Notice(1, SaveNoticeOutput, path, u"保存キャンセル"_qs, u"ユーザーにより保存がキャンセルされました。"_qs);
    return false;
  case TReadOnlyAnswer::NotUnattended:
    Notice(1, SaveNoticeOutput, path, u"保存中止"_qs, u"読み取り専用のファイルのため、自動保存しませんでした。"_qs);
    return false;
  }
  const auto lost = Textfileencoding::FindUnmappable(text, TFileCode(code), UnmappableShown + 1);
  if (!lost.empty()) {
    if (unattended) {
      ReportUnattendedLoss(path, text, code, lost.front());
      return false;
    }
    switch (AskAboutLoss(path, text, code, lost)) {
    case TLossAnswer::SaveAsUtf8:
      code = fcUTF8U;
      if (savedCode)
        *savedCode = code;
      break;
    case TLossAnswer::SaveAnyway:
      FLastReplaced = int(Textfileencoding::FindUnmappable(text, TFileCode(code)).size());
      break;
    case TLossAnswer::Cancel:
      FLastCancelled = true;
      Notice(1, SaveNoticeOutput, path, u"保存キャンセル"_qs, u"ユーザーにより保存がキャンセルされました。"_qs);
      return false;
    }
  }
  QByteArray none;
  if (!Textfileencoding::EncodeText(QString(), TFileCode(code), none)) {
    if (!HasTmpExtension(path))
      Notice(0, SaveNoticeOutput, path, u"保存失敗"_qs, u"文字コードに変換できませんでした。"_qs);
    return false;
  }
  return WriteBytes(path, EncodedBlocks(text, TFileCode(code), lineBreak));
}

// The text's bytes, converted and handed on a block at a time: a large text
// is never held whole in another form, and a narrow one is not widened.
NativePath::TBlockSource TFileControl::EncodedBlocks(const Textfileencoding::TTextReader &text, TFileCode code,
                                                     int lineBreak) const {
  return [=, this](const NativePath::TBlockSink &put) {
    const QLatin1StringView breaks = LineBreakUnits(lineBreak);
    bool first = true;
    QByteArray bytes;
    const bool whole = Textfileencoding::ReadInBlocks(text, code, [&](const Textfileencoding::TTextRun &block, qsizetype start) {
      if (!Textfileencoding::EncodeBlock(block, code, std::exchange(first, false), bytes, breaks) || !put(bytes))
        return false;
      if (OnSaveProgress)
        OnSaveProgress(start + block.size());
      return true;
    });
    // An empty text is still written in the code: its byte-order mark.
    if (whole && first)
      return Textfileencoding::EncodeBlock(QStringView(), code, true, bytes) && put(bytes);
    return whole;
  };
}

// A new file takes the old one's place once it is complete on disk, with the
// old one's mode, owner, group, ACL and extended attributes. Where the folder
// takes no new file (a shared web folder), the new file could not keep one of
// those, or the file has other names (hard links) that must go on naming it,
// the file is written in place, once a safety copy of it exists elsewhere.
// A name that stands for no regular file is never written through.
bool TFileControl::WriteBytes(const QString &path, const NativePath::TBlockSource &bytes) {
  const bool quiet = HasTmpExtension(path);
  FLastLeftFileAsItWas = false;
  const auto writeWithSafetyCopy = [&](const QString &why) {
    FLastLeftFileAsItWas = true;
    const std::optional<qint64> size = MeasuredSize(bytes, OnSaveProgress);
    if (!size) {
      if (!quiet)
        Notice(0, SaveNoticeOutput, path, u"保存失敗"_qs, u"文字コードに変換できませんでした。"_qs);
      return false;
    }
    const QString copy = OnBeforeWriteInPlace(path);
    if (copy.isEmpty()) {
      FLastSaveReason = NoSafetyCopyText();  // the log has it from the copy's maker
      return false;
    }
    const TInPlaceReport report = WriteInPlace(path, *size, bytes, copy, why);
    FLastLeftFileAsItWas = !report.Written && !report.Torn;
    if (!report.Torn && OnFileWholeAfterWriteInPlace)
      OnFileWholeAfterWriteInPlace(path);
    Notice(report.Written ? 1 : 0, SaveNoticeOutput, path, report.Result, report.Hint);
    return report.Written;
  };
  const NativePath::TFileStat stat = NativePath::Stat(path);
  if (stat.IsNoFileNode()) {
    FLastLeftFileAsItWas = true;
    Notice(0, SaveNoticeOutput, path, u"保存失敗"_qs, NotAFileText(path, stat.Kind));
    return false;
  }
  if (stat.IsFile && stat.Links > 1 && OnBeforeWriteInPlace)
    return writeWithSafetyCopy(u"ほかの名前（ハードリンク）を保つため"_qs);
  const NativePath::TWriteOutcome outcome = NativePath::ReplaceFile(path, bytes);
  if (outcome == NativePath::TWriteOutcome::Replaced) {
    if (!quiet)
      Notice(4, SaveNoticeOutput, path, stat.Exists ? u"置き換え保存"_qs : u"新規保存"_qs,
             stat.Exists ? ReplacedText(stat, NativePath::Stat(path))
                         : u"新しいファイルに書いてから、この名前を付けました。"_qs);
    return true;
  }
  // Nothing was written: the file is as it was.
  FLastLeftFileAsItWas = true;
  const bool inPlaceWay = outcome == NativePath::TWriteOutcome::NoNewFile ||
                          outcome == NativePath::TWriteOutcome::CannotKeepOwner ||
                          outcome == NativePath::TWriteOutcome::CannotKeepAttributes ||
                          outcome == NativePath::TWriteOutcome::CannotKeepMode;
  if (inPlaceWay && stat.IsFile && NativePath::IsWritable(path) && OnBeforeWriteInPlace)
    return writeWithSafetyCopy(InPlaceReason(outcome));
  if (!quiet)
    Notice(0, SaveNoticeOutput, path, u"保存失敗"_qs,
           outcome == NativePath::TWriteOutcome::NotAFile ? NotAFileText(path, NativePath::Stat(path).Kind)
                                                          : NativePath::LastError());
  return false;
}

QString TFileControl::NoSafetyCopyText() {
  return u"元のファイルに直接書き込む前の控えを作れなかったため保存しませんでした。"_qs;
}

QString TFileControl::NotAFileText(const QString &path, NativePath::TNodeKind kind) {
  const QString what = NativePath::NodeKindName(kind);
  if (what.isEmpty())
    return QString();
  return u"「%1」は通常のファイルではなく%2のため、保存できません。別の名前を指定してください。"_qs.arg(
      FileNameOf(path), what);
}

void TFileControl::ReportUnattendedLoss(const QString &path, const QString &text, int code,
                                       const CodePage::TUnmappable &first) const {
  ReportUnattendedLoss(path, ReaderOf(text), code, first);
}

void TFileControl::ReportUnattendedLoss(const QString &path, const Textfileencoding::TTextReader &text, int code,
                                       const CodePage::TUnmappable &first) const {
  Notice(0, SaveNoticeOutput, path, u"保存中止"_qs,
         u"%1 で保存できない文字（%2 行目の「%3」など）があるため、保存しませんでした。"
         "文字コードを変更して保存して下さい。"_qs.arg(CodeName(code))
             .arg(LineOfPosition(text, first.Position))
             .arg(first.Character));
}

TFileCode TFileControl::DetectCode(const QString &path) {
  bool readFailed = false;
  return Textfileencoding::DetectFileCode(path, readFailed);
}

int TFileControl::IsBinaryFile(const QString &path) {
  QFile file;
  if (!NativePath::OpenToRead(file, path))
    return -1;
  const QByteArray head = file.read(50);
  if (file.error() != QFileDevice::NoError)
    return -1;  // opened but unreadable, as /proc/self/mem is
  return IsBinaryStart(head) ? 1 : 0;
}

bool TFileControl::StartsLikeUtf16(QByteArrayView head) {
  if (head.size() < 2)
    return false;
  const uchar b0 = uchar(head[0]), b1 = uchar(head[1]);
  return (b0 >= 0xFE && b1 >= 0xFE) || ((b0 == 0) != (b1 == 0));
}

bool TFileControl::IsBinaryStart(QByteArrayView bytes) {
  // UTF-16 text has zero bytes in every other place: take the byte-order
  // marks and that pattern for text before looking for control bytes.
  if (StartsLikeUtf16(bytes))
    return false;
  const QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 50));
  return std::any_of(head.begin(), head.end(), [](char c) { return uchar(c) <= 0x08; });
}

bool TFileControl::IsLocked(const QString &) {
  // Files are not locked against other programs on this system (no mandatory
  // sharing modes), so no file is ever held exclusively.
  return false;
}

int TFileControl::DetectLineBreak(const Textfileencoding::TFileText &text) {
  if (!text.IsNarrow())
    return LineBreakOf(QStringView(text.Wide), u'\r', u'\n');
  const QByteArrayView bytes(text.Narrow);
  if (!text.HasWindow())
    return LineBreakOf(bytes, '\r', '\n');
  // No CR LF lies across the edge of a window: the text has the kind that
  // the first of CR LF, LF and CR that a part has.
  std::vector<int> kinds;
  qsizetype at = 0;
  for (const Textfileencoding::TFileText::TWindow &window : text.Windows) {
    kinds.push_back(LineBreakOf(bytes.sliced(at, window.From - at), '\r', '\n'));
    kinds.push_back(LineBreakOf(QStringView(window.Units), u'\r', u'\n'));
    at = window.To;
  }
  kinds.push_back(LineBreakOf(bytes.sliced(at), '\r', '\n'));
  for (const int kind : {lbCRLF, lbLF, lbCR})
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
      return kind;
  return lbNone;
}

int TFileControl::DetectLineBreak(const QString &text) {
  return LineBreakOf(QStringView(text), u'\r', u'\n');
}

QString TFileControl::ConvertLineBreak(const QString &text, int kind) {
  const QLatin1StringView lineBreak = LineBreakUnits(kind);
  return lineBreak.isNull() ? text : Textfileencoding::WithLineBreaks(text, lineBreak);
}

QLatin1StringView TFileControl::LineBreakUnits(int kind) {
  switch (kind) {
  case lbCRLF: return QLatin1StringView("\r\n");
  case lbCR: return QLatin1StringView("\r");
  case lbLF: return QLatin1StringView("\n");
  default: return QLatin1StringView();
  }
}

QString TFileControl::LineBreakString(int kind) { return QString(LineBreakUnits(kind)); }

QString TFileControl::LineBreakName(int kind) {
  switch (kind) {
  case lbCRLF: return u"CR+LF"_qs;
  case lbCR: return u"CR"_qs;
  case lbLF: return u"LF"_qs;
  default: return u"-"_qs;
  }
}

namespace {
const std::array<QString, FileCodeCount> &CodeNames() {
  static const std::array<QString, FileCodeCount> names = {
      u"不明"_qs, u"S-JIS"_qs, u"UTF-16"_qs, u"UTF-16 BE"_qs, u"UTF-8 BOM"_qs,
      u"UTF-7"_qs, u"UTF-8"_qs, u"EUC-JP"_qs, u"JIS"_qs, u"ASCII"_qs,
      u"キリル言語"_qs, u"繁体字中国語"_qs, u"簡体字中国語"_qs, u"韓国語"_qs, u"BIN"_qs};
  return names;
}
}  // namespace

QString TFileControl::CodeName(int code) {
  return code >= 0 && code < FileCodeCount ? CodeNames()[size_t(code)] : QString();
}

TFileCode TFileControl::CodeFromName(const QString &name) {
  for (int code = 0; code < FileCodeCount; ++code)
    if (CodeNames()[size_t(code)] == name)
      return TFileCode(code);
  return fcNONE;
}
