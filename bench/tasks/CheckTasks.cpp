#include "../BenchTask.h"

#include "checks/FileSearchForm.h"
#include "checks/HtmlValidationSensor.h"
#include "documents/TFileControl.h"
#include "editor/view/NotePadView.h"
#include "platform/IniSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {


QString Ratio(qint64 own, qint64 reference) {
  return reference > 0 ? QString::number(double(own) / double(reference), 'f', 2)
                       : QStringLiteral("-");
}

}  // namespace

// The structure check of each given page, as its run button does it, beside
// tidy -e -q on the same pages.
KL_BENCH_TASK(StructureCheckTask, "structure-check",
              "structure check of the given HTML files, beside tidy -e -q on the same files") {
  QTemporaryDir dataFolder;
  const QString previous = Settings().DataFolder();
  Settings().SetDataFolder(dataFolder.path());
  qint64 ownNs = 0;
  size_t rows = 0;
  qint64 characters = 0;
  {
    TNotePad editor;
    QTreeWidget list;
    THtmlValidationSensor sensor(&editor, &list);
    sensor.ProcessMessages = [] {};
    for (const QString &path : files) {
      const std::optional<QString> text = ReadUtf8File(path);
      if (!text)
        return QStringLiteral("cannot read %1").arg(path);
      characters += text->size();
      editor.SetText(*text);
      QElapsedTimer clock;
      clock.start();
      sensor.Run();
      ownNs += clock.nsecsElapsed();
      rows += sensor.Results.size();
    }
  }
  Settings().SetDataFolder(previous);
  qint64 tidyNs = 0;
  for (const QString &path : files) {
    const qint64 ns = TimeCommand(QStringLiteral("tidy"), {QStringLiteral("-e"), QStringLiteral("-q"), path});
    if (ns < 0)
      return QStringLiteral("%1 rows; structure check %2 ms; tidy did not finish on %3")
          .arg(rows)
          .arg(ownNs / 1e6, 0, 'f', 1)
          .arg(path);
    tidyNs += ns;
  }
  return QStringLiteral("%1 files, %2 characters, %3 rows; structure check %4 ms, tidy -e -q %5 ms, ratio %6")
      .arg(files.size())
      .arg(characters)
      .arg(rows)
      .arg(ownNs / 1e6, 0, 'f', 1)
      .arg(tidyNs / 1e6, 0, 'f', 1)
      .arg(Ratio(ownNs, tidyNs));
}

namespace {

// A command's run with its output in a file: the time, and the lines it wrote
// (each line a hit for grep -n and rg -n); a failure instead when it could not
// run or ended in an error (grep and rg exit with 2 then).
struct TCommandRun {
  double Milliseconds = 0;
  qint64 Lines = 0;
  QString Failure;
};

TCommandRun RunCounting(const QString &program, const QStringList &arguments) {
  QTemporaryDir folder;
  const QString output = folder.filePath(QStringLiteral("out"));
  QElapsedTimer clock;
  clock.start();
  QProcess process;
  process.setStandardOutputFile(output);
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(program, arguments);
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
    return {0, 0, QStringLiteral("%1 did not run").arg(program)};
  TCommandRun run{clock.nsecsElapsed() / 1e6, 0, QString()};
  if (process.exitCode() > 1)
    run.Failure = QStringLiteral("%1 failed (exit %2)").arg(program).arg(process.exitCode());
  QFile file(output);
  if (file.open(QIODevice::ReadOnly))
    while (!file.atEnd()) run.Lines += file.read(1 << 20).count('\n');
  return run;
}

struct TOwnSearch {
  double Milliseconds = 0;
  int Read = 0;
  int Skipped = 0;
  qint64 Hits = 0;
};

// The same reader and workers as the search-in-files dialog.
TOwnSearch SearchFolder(const QDir &folder, const QString &keyword, bool matchCase) {
  QElapsedTimer clock;
  clock.start();
  TFileControl reader;
  std::vector<TFileSearchEntry> entries;
  for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
    entries.push_back({folder.filePath(name), QString(), false});
  TParallelFileSearch search(entries, keyword, matchCase,
                             TSearchFallback{reader.ReadFallback(), reader.NewFileCode()}, QString(),
                             QString());
  TOwnSearch own;
  for (int i = 0; i < search.Count(); ++i) {
    const TFileSearchResult result = search.Take(i, nullptr);
    if (result.Read) {
      ++own.Read;
      own.Hits += qint64(result.Hits.size());
    } else {
      ++own.Skipped;
    }
  }
  own.Milliseconds = clock.nsecsElapsed() / 1e6;
  return own;
}

}  // namespace

// Search in files over one folder as the search-in-files dialog does it
// (each file read by detection, every line holding the keyword listed),
// beside grep -rn and rg -n on the same folder, round by round; medians.
// Arguments: FOLDER KEYWORD [-i]. A search that read no file, or a reference
// that failed, gives an error instead of a ratio.
KL_BENCH_TASK(SearchFilesTask, "search-files",
              "search in files: FOLDER KEYWORD [-i], beside grep -rn (-i) and rg -n (-i) on the "
              "same folder") {
  if (files.size() < 2)
    return QStringLiteral("usage: search-files FOLDER KEYWORD [-i]");
  const QDir folder(files[0]);
  const QString keyword = files[1];
  const bool ignoreCase = files.size() > 2 && files[2] == QStringLiteral("-i");
  const QStringList flags = ignoreCase ? QStringList{QStringLiteral("-i")} : QStringList{};
  const QStringList tail{QStringLiteral("--"), keyword, folder.path()};
  constexpr int Rounds = 3;
  std::vector<double> own, grep, rg;
  TOwnSearch last;
  TCommandRun grepRun, rgRun;
  for (int round = 0; round < Rounds; ++round) {
    last = SearchFolder(folder, keyword, !ignoreCase);
    own.push_back(last.Milliseconds);
    grepRun = RunCounting(QStringLiteral("grep"), QStringList{QStringLiteral("-rn")} + flags + tail);
    grep.push_back(grepRun.Milliseconds);
    rgRun = RunCounting(QStringLiteral("rg"), QStringList{QStringLiteral("-n")} + flags + tail);
    rg.push_back(rgRun.Milliseconds);
  }
  const QString counts = QStringLiteral("%1 files read, %2 skipped, %3 lines found (grep %4, rg %5)")
                             .arg(last.Read)
                             .arg(last.Skipped)
                             .arg(last.Hits)
                             .arg(grepRun.Lines)
                             .arg(rgRun.Lines);
  if (last.Read == 0)
    return QStringLiteral("error: the search read no file in %1; %2").arg(folder.path(), counts);
  if (!grepRun.Failure.isEmpty())
    return QStringLiteral("error: %1; %2").arg(grepRun.Failure, counts);
  const QString rgText = rgRun.Failure.isEmpty()
                             ? QStringLiteral("rg -n%1 %2 ms (ratio %3)")
                                   .arg(ignoreCase ? QStringLiteral(" -i") : QString())
                                   .arg(Median(rg), 0, 'f', 1)
                                   .arg(Median(own) / std::max(1e-9, Median(rg)), 0, 'f', 2)
                             : rgRun.Failure;
  return QStringLiteral("%1; search in files %2 ms, grep -rn%3 %4 ms, ratio %5; %6")
      .arg(counts)
      .arg(Median(own), 0, 'f', 1)
      .arg(ignoreCase ? QStringLiteral(" -i") : QString())
      .arg(Median(grep), 0, 'f', 1)
      .arg(Median(own) / std::max(1e-9, Median(grep)), 0, 'f', 2)
      .arg(rgText);
}
