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

QString ReplacementFor(const QString &word) {
  return word.toUpper() + QStringLiteral("_");
}

struct TReplaceRun {
  double Milliseconds = 0;
  int Count = 0;
};

// Opens the file and replaces every `word` from the text's start (upward:
// from its end) as the replace dialog's "replace all" answer does, window
// events running between the replacements as they do for a user.
std::optional<TReplaceRun> ReplaceAllIn(const QString &path, const QString &word, bool upward = false) {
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
  options.ReplaceText = ReplacementFor(word);
  options.ReplaceMode = true;
  options.Direction = upward ? 1 : 0;
  desk.Memo()->Select(upward ? desk.Memo()->TextLength() : 0, 0);
  QElapsedTimer clock;
  clock.start();
  search.FindNext();
  return TReplaceRun{clock.nsecsElapsed() / 1e6, options.Count};
}

// `vim -es` loading a copy of the file, replacing every `word` (case folded)
// as the task does and writing it: the time in milliseconds, or nullopt when
// vim is not installed or failed.
std::optional<double> VimReplaceAll(const QString &path, const QString &word,
                                    const QString &replacement) {
  QTemporaryDir folder;
  const QString copy = folder.filePath(QFileInfo(path).fileName());
  if (!QFile::copy(path, copy))
    return std::nullopt;
  // Neither the user's settings nor a swap or viminfo file.
  const QStringList arguments = {QStringLiteral("-es"), QStringLiteral("-u"), QStringLiteral("NONE"),
                                 QStringLiteral("-i"), QStringLiteral("NONE"), QStringLiteral("-n"),
                                 QStringLiteral("-c"),
                                 QStringLiteral("%s/\\V%1/%2/gi").arg(word, replacement),
                                 QStringLiteral("-c"), QStringLiteral("wq"), copy};
  return RunMilliseconds(QStringLiteral("vim"), arguments);
}

QString VimText(const QString &path, const QString &twice, const QString &word,
                const QString &replacement, double own, double ownTwice) {
  const std::optional<double> vim = VimReplaceAll(path, word, replacement);
  const std::optional<double> vimTwice = VimReplaceAll(twice, word, replacement);
  if (!vim || !vimTwice)
    return QStringLiteral("; vim -es did not run (not installed?)");
  return QStringLiteral("; vim -es loading, replacing and writing: %1 ms, twice over %2 ms; "
                        "over vim: %3, twice over %4 (goal: at most 1)")
      .arg(*vim, 0, 'f', 0)
      .arg(*vimTwice, 0, 'f', 0)
      .arg(own / std::max(*vim, 1e-3), 0, 'f', 2)
      .arg(ownTwice / std::max(*vimTwice, 1e-3), 0, 'f', 2);
}

}  // namespace

KL_BENCH_TASK(ReplaceAllTask, "replace-all",
              "FILE WORD: the ordinary replace-all of WORD (case folded) in FILE and in FILE "
              "twice over, each opened in the program's main window; the time of the second "
              "over the first shows whether the work grows with the text; beside it, when vim is "
              "installed, vim -es loading, replacing and writing the same files") {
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
  const std::optional<TReplaceRun> upward = ReplaceAllIn(path, word, true);
  if (!once || !both || !upward)
    return QStringLiteral("cannot open the texts");
  return QStringLiteral("%1 (%2 MB): %3 replaced in %4 ms; twice over: %5 replaced in %6 ms; "
                       "ratio %7 (linear: 2); upward: %9 replaced in %10 ms, over downward %11 "
                       "(goal: at most 1)%8")
      .arg(QFileInfo(path).fileName())
      .arg(bytes.size() / 1e6, 0, 'f', 1)
      .arg(once->Count)
      .arg(once->Milliseconds, 0, 'f', 0)
      .arg(both->Count)
      .arg(both->Milliseconds, 0, 'f', 0)
      .arg(both->Milliseconds / std::max(once->Milliseconds, 1e-3), 0, 'f', 2)
      .arg(VimText(path, twice, word, ReplacementFor(word), once->Milliseconds,
                   both->Milliseconds))
      .arg(upward->Count)
      .arg(upward->Milliseconds, 0, 'f', 0)
      .arg(upward->Milliseconds / std::max(once->Milliseconds, 1e-3), 0, 'f', 2);
}
