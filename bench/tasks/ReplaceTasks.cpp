// Replace-all in the program's own main window.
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

struct TReplaceRun {
  double Milliseconds = 0;
  int Count = 0;
};

// Opens the file and replaces every `word` from the text's start as the
// replace dialog's "replace all" answer does, window events running between
// the replacements as they do for a user.
std::optional<TReplaceRun> ReplaceAllIn(const QString &path, const QString &word) {
  TBenchDesk desk;
  desk.AppInfo().OpenFile(path, omOpenOrActivate, 0, true);
  const TTabItem *tab = desk.AppInfo().GetActiveTab();
  if (!tab || tab->FullPath != path)
    return std::nullopt;
  TSearch &search = *desk.Window().Search;
  search.ConfirmReplace = [](bool) { return int(caReplaceAll); };
  TSearchOptions &options = search.Options();
  options = TSearchOptions();
  options.SearchText = word;
  options.ReplaceText = word.toUpper() + QStringLiteral("_");
  options.ReplaceMode = true;
  desk.Memo()->Select(0, 0);
  QElapsedTimer clock;
  clock.start();
  search.FindNext();
  return TReplaceRun{clock.nsecsElapsed() / 1e6, options.Count};
}

}  // namespace

KL_BENCH_TASK(ReplaceAllTask, "replace-all",
              "FILE WORD: the ordinary replace-all of WORD (case folded) in FILE and in FILE "
              "twice over, each opened in the program's main window; the time of the second "
              "over the first shows whether the work grows with the text") {
  if (files.size() != 2)
    return QStringLiteral("give a file and a word");
  const QString &path = files[0];
  const QString &word = files[1];
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("cannot read %1").arg(path);
  const QByteArray bytes = file.readAll();
  QTemporaryDir folder;
  const QString twice = folder.filePath(QStringLiteral("twice-") + QFileInfo(path).fileName());
  QFile doubled(twice);
  if (!doubled.open(QIODevice::WriteOnly) || doubled.write(bytes + bytes) != 2 * bytes.size())
    return QStringLiteral("cannot write %1").arg(twice);
  doubled.close();
  const std::optional<TReplaceRun> once = ReplaceAllIn(path, word);
  const std::optional<TReplaceRun> both = ReplaceAllIn(twice, word);
  if (!once || !both)
    return QStringLiteral("cannot open the texts");
  return QStringLiteral("%1 (%2 MB): %3 replaced in %4 ms; twice over: %5 replaced in %6 ms; "
                       "ratio %7 (linear: 2)")
      .arg(QFileInfo(path).fileName())
      .arg(bytes.size() / 1e6, 0, 'f', 1)
      .arg(once->Count)
      .arg(once->Milliseconds, 0, 'f', 0)
      .arg(both->Count)
      .arg(both->Milliseconds, 0, 'f', 0)
      .arg(both->Milliseconds / std::max(once->Milliseconds, 1e-3), 0, 'f', 2);
}
