#include "../BenchTask.h"

#include "checks/FileSearchForm.h"
#include "checks/HtmlValidationSensor.h"
#include "checks/SearchSensor.h"
#include "documents/TFileControl.h"
#include "editor/view/NotePadView.h"
#include "platform/IniSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcessEnvironment>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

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
// run or ended in an error (grep and rg exit with 2 then). The locale is
// UTF-8, so that the command's case rule reaches beyond ASCII as the search
// in files does.
struct TCommandRun {
  double Milliseconds = 0;
  qint64 Lines = 0;
  QString Failure;
  double CpuMilliseconds = 0;
};

TCommandRun RunCounting(const QString &program, const QStringList &arguments) {
  QTemporaryDir folder;
  const QString output = folder.filePath(QStringLiteral("out"));
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  process.setProcessEnvironment(environment);
  process.setStandardOutputFile(output);
  process.setStandardErrorFile(QProcess::nullDevice());
  const qint64 cpu = ChildrenCpuNs();
  QElapsedTimer clock;
  clock.start();
  process.start(program, arguments);
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
    return {0, 0, QStringLiteral("%1 did not run").arg(program)};
  TCommandRun run{clock.nsecsElapsed() / 1e6, 0, QString(), (ChildrenCpuNs() - cpu) / 1e6};
  if (process.exitCode() > 1)
    run.Failure = QStringLiteral("%1 failed (exit %2)").arg(program).arg(process.exitCode());
  QFile file(output);
  if (file.open(QIODevice::ReadOnly))
    while (!file.atEnd()) run.Lines += file.read(1 << 20).count('\n');
  return run;
}

struct TOwnSearch {
  double Milliseconds = 0;
  double CpuMilliseconds = 0;
  QString Files;
  QString Skipped;
  QString Found;
  int Rows = 0;
};

// The search in files as a user runs it: the dialog shown over the keyword
// list, the folder and keyword typed, the case check box as given, the run
// button; timed until the dialog has listed every hit in the shown list.
TOwnSearch SearchThroughDialog(const QString &folder, const QString &keyword, bool matchCase) {
  TNotePad editor;
  QTreeView list;
  QComboBox keywordBox;
  TSearchSensor sensor(&editor, &list, &keywordBox);
  list.resize(900, 300);
  list.show();
  TFileControl reader;
  TFileSearchForm form(nullptr, &sensor);
  form.CurrentFolder = [&] { return folder; };
  form.ReadFallback = [&] { return TSearchFallback{reader.ReadFallback(), reader.NewFileCode()}; };
  form.show();
  form.SearchWord->setEditText(keyword);
  form.MatchCase->setChecked(matchCase);
  QCoreApplication::processEvents();
  const qint64 cpu = ProcessCpuNs();
  QElapsedTimer clock;
  clock.start();
  form.NextClick();
  TOwnSearch own;
  own.Milliseconds = clock.nsecsElapsed() / 1e6;
  own.CpuMilliseconds = (ProcessCpuNs() - cpu) / 1e6;
  own.Files = form.FileCount->text();
  own.Skipped = form.SkipCount->text();
  own.Found = form.FoundCount->text();
  own.Rows = sensor.RowCount();
  form.hide();
  return own;
}

// Before each timed run, the page cache as KL_BENCH_CACHE asks: "cold"
// drops it (as root), so that every run reads the files from the disk;
// otherwise it stays warm, the files read once by grep before the first
// round, so that no run reads from the disk. Either way both sides of a
// round meet the same cache. False when it could not be dropped.
bool PrepareCache(bool cold) {
  if (!cold)
    return true;
  QProcess::execute(QStringLiteral("sync"), {});
  QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
  return drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2;
}

QString Figures(const std::vector<double> &values) {
  QStringList figures;
  for (double value : values)
    figures << QString::number(value, 'f', 0);
  return figures.join(u'/');
}

}  // namespace

// Search in files over one folder through its dialog with the options a user
// has by default (case ignored; --match-case for the check box on), every hit
// listed in the keyword list, beside grep -rnF and rg -nF with the same files,
// keyword and case rule (-i unless --match-case), each writing every hit with
// its line; round by round, each round's figures and the load printed, ratios
// of the medians; KL_SEARCH_ROUNDS rounds, default 5. Every run of a round
// meets the same page cache: warm, or dropped before each with KL_BENCH_CACHE=cold. A search that read no file, or a reference that failed,
// gives an error instead of a ratio.
KL_BENCH_TASK(SearchFilesTask, "search-files",
              "search in files through its dialog: FOLDER KEYWORD [--match-case], beside grep -rnF "
              "and rg -nF with the same case rule on the same folder") {
  if (files.size() < 2)
    return QStringLiteral("usage: search-files FOLDER KEYWORD [--match-case]");
  const QString folder = files[0];
  const QString keyword = files[1];
  const bool matchCase = files.size() > 2 && files[2] == QStringLiteral("--match-case");
  const QStringList flags = matchCase ? QStringList{} : QStringList{QStringLiteral("-i")};
  const QStringList tail{QStringLiteral("--"), keyword, folder};
  QTemporaryDir dataFolder;
  const QString previous = Settings().DataFolder();
  Settings().SetDataFolder(dataFolder.path());
  const int rounds =
      qEnvironmentVariableIsSet("KL_SEARCH_ROUNDS") ? qEnvironmentVariableIntValue("KL_SEARCH_ROUNDS") : 5;
  std::vector<double> own, grep, rg, ownCpu, grepCpu, rgCpu;
  QStringList loads;
  TOwnSearch last;
  TCommandRun grepRun, rgRun;
  const bool cold = qEnvironmentVariable("KL_BENCH_CACHE") == QStringLiteral("cold");
  const QStringList grepArguments = QStringList{QStringLiteral("-rnF")} + flags + tail;
  if (!cold)
    RunCounting(QStringLiteral("grep"), grepArguments);
  for (int round = 0; round < rounds; ++round) {
    loads << LoadAverage();
    if (!PrepareCache(cold))
      return QStringLiteral("error: KL_BENCH_CACHE=cold could not drop the page cache (root only)");
    last = SearchThroughDialog(folder, keyword, matchCase);
    own.push_back(last.Milliseconds);
    ownCpu.push_back(last.CpuMilliseconds);
    PrepareCache(cold);
    grepRun = RunCounting(QStringLiteral("grep"), grepArguments);
    grep.push_back(grepRun.Milliseconds);
    grepCpu.push_back(grepRun.CpuMilliseconds);
    // Hidden and ignored files too: the dialog reads every file of the folder.
    PrepareCache(cold);
    rgRun = RunCounting(QStringLiteral("rg"),
                        QStringList{QStringLiteral("-nF"), QStringLiteral("-uu")} + flags + tail);
    rg.push_back(rgRun.Milliseconds);
    rgCpu.push_back(rgRun.CpuMilliseconds);
  }
  Settings().SetDataFolder(previous);
  const QString counts =
      QStringLiteral("%1 files read, %2 skipped, %3 lines found, %4 rows (grep %5, rg %6)")
          .arg(last.Files, last.Skipped, last.Found)
          .arg(last.Rows)
          .arg(grepRun.Lines)
          .arg(rgRun.Lines);
  if (last.Files == QStringLiteral("0"))
    return QStringLiteral("error: the search read no file in %1; %2").arg(folder, counts);
  if (!grepRun.Failure.isEmpty())
    return QStringLiteral("error: %1; %2").arg(grepRun.Failure, counts);
  const QString caseFlag = matchCase ? QString() : QStringLiteral(" -i");
  const QString rgText = rgRun.Failure.isEmpty()
                             ? QStringLiteral("rg -nF%1 %2 ms [%3] (ratio %4)")
                                   .arg(caseFlag)
                                   .arg(Median(rg), 0, 'f', 1)
                                   .arg(Figures(rg))
                                   .arg(Median(own) / std::max(1e-9, Median(rg)), 0, 'f', 2)
                             : rgRun.Failure;
  const QString processorTime =
      QStringLiteral("processor time: search in files %1 ms [%2], grep %3 ms [%4], rg %5 ms [%6], "
                     "ratio to grep %7")
          .arg(Median(ownCpu), 0, 'f', 1)
          .arg(Figures(ownCpu))
          .arg(Median(grepCpu), 0, 'f', 1)
          .arg(Figures(grepCpu))
          .arg(Median(rgCpu), 0, 'f', 1)
          .arg(Figures(rgCpu))
          .arg(Median(ownCpu) / std::max(1e-9, Median(grepCpu)), 0, 'f', 2);
  return QStringLiteral("%1; search in files %2 ms [%3], grep -rnF%4 %5 ms [%6], ratio %7; %8; "
                        "%9; page cache %11 before each run; load %10")
      .arg(counts)
      .arg(Median(own), 0, 'f', 1)
      .arg(Figures(own))
      .arg(caseFlag)
      .arg(Median(grep), 0, 'f', 1)
      .arg(Figures(grep))
      .arg(Median(own) / std::max(1e-9, Median(grep)), 0, 'f', 2)
      .arg(rgText, processorTime, loads.join(u'/'),
           cold ? QStringLiteral("dropped") : QStringLiteral("warm"));
}
