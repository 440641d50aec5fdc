// Saving a large text through the save command in the program's own main
// window, beside vim writing the same file in the same run.
#include "../BenchDesk.h"
#include "../BenchTask.h"

#include "checks/Search.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

namespace {

struct TSaveRun {
  double Milliseconds = 0;
  // The save's peak resident memory above what the window held before it.
  qint64 PeakAbove = 0;
  bool Clean = false;
};

// One key typed at the text's start, then the save command (Ctrl+S) up to
// the tab's clean mark.
TSaveRun SaveAfterAKey(TBenchDesk &desk) {
  desk.Memo()->Select(0, 0);
  desk.Type(QStringLiteral("x"));
  const qint64 before = ProcessMemory("VmRSS:");
  ResetPeakMemory();
  QElapsedTimer clock;
  clock.start();
  desk.Window().AddSaveClick();
  TSaveRun run;
  run.Milliseconds = clock.nsecsElapsed() / 1e6;
  run.PeakAbove = ProcessMemory("VmHWM:") - before;
  const TTabItem *tab = desk.AppInfo().GetActiveTab();
  run.Clean = tab && !tab->Modified;
  return run;
}

// Every `word` replaced (case folded) from the text's start as the replace
// dialog's "replace all" answer does; the count.
int ReplaceAll(TBenchDesk &desk, const QString &word) {
  TSearch &search = *desk.Window().Search;
  search.ConfirmReplace = [](bool) { return int(caReplaceAll); };
  TSearchOptions &options = search.Options();
  options = TSearchOptions();
  options.SearchText = word;
  options.ReplaceText = word.toUpper() + QStringLiteral("_");
  options.ReplaceMode = true;
  desk.Memo()->Select(0, 0);
  search.FindNext();
  return options.Count;
}

// `vim -es` loading the file and writing it: milliseconds, or nullopt when
// vim is not installed or failed.
std::optional<double> VimWrite(const QString &path) {
  const QStringList arguments = {QStringLiteral("-es"), QStringLiteral("-u"), QStringLiteral("NONE"),
                                 QStringLiteral("-i"), QStringLiteral("NONE"), QStringLiteral("-n"),
                                 QStringLiteral("-c"), QStringLiteral("wq"), path};
  return RunMilliseconds(QStringLiteral("vim"), arguments);
}

QString RunText(const char *what, const TSaveRun &run, qint64 size, const std::optional<double> &vim) {
  return QStringLiteral("%1 %2 ms%3, peak memory of the save %4 per byte of file%5")
      .arg(QString::fromLatin1(what))
      .arg(run.Milliseconds, 0, 'f', 0)
      .arg(run.Clean ? QString() : QStringLiteral(" (the tab stayed modified)"))
      .arg(double(run.PeakAbove) / double(std::max<qint64>(size, 1)), 0, 'f', 2)
      .arg(vim ? QStringLiteral(", over vim -es: %1 (goal: at most 1)").arg(run.Milliseconds / std::max(*vim, 1e-3), 0, 'f', 2)
               : QString());
}

}  // namespace

KL_BENCH_TASK(SaveLargeTask, "save-large",
              "FILE [WORD]: FILE copied, opened in the program's main window, one key typed and "
              "saved with the save command up to the tab's clean mark; with WORD, saved again after "
              "a replace-all of WORD; the save's peak memory per byte of file; beside it, when vim "
              "is installed, vim -es loading and writing the same copy in the same run") {
  if (files.isEmpty() || files.size() > 2)
    return QStringLiteral("give a file and, for a save after a replace-all, a word");
  const QString &source = files[0];
  QTemporaryDir folder;
  const QString path = folder.filePath(QFileInfo(source).fileName());
  if (!QFile::copy(source, path))
    return QStringLiteral("cannot copy %1").arg(source);
  const qint64 size = QFileInfo(path).size();
  const std::optional<double> vim = VimWrite(path);
  QString summary = QStringLiteral("%1 (%2 MB): vim -es loading and writing it %3; ")
                        .arg(QFileInfo(source).fileName())
                        .arg(size / 1e6, 0, 'f', 1)
                        .arg(vim ? QStringLiteral("%1 ms").arg(*vim, 0, 'f', 0)
                                 : QStringLiteral("did not run (not installed?)"));
  TBenchDesk desk;
  desk.AppInfo().OpenFile(path, omOpenOrActivate, 0, true);
  const TTabItem *tab = desk.AppInfo().GetActiveTab();
  if (!tab || tab->FullPath != path)
    return QStringLiteral("cannot open %1").arg(path);
  summary += RunText("save after a key", SaveAfterAKey(desk), size, vim);
  if (files.size() == 2) {
    const int replaced = ReplaceAll(desk, files[1]);
    summary += QStringLiteral("; after %1 replaced: ").arg(replaced) +
               RunText("save after a key", SaveAfterAKey(desk), size, vim);
  }
  return summary;
}
