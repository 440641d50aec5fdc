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

// Runs a command with its output thrown away; the time in nanoseconds, or -1
// when it could not run.
qint64 TimeCommand(const QString &program, const QStringList &arguments) {
  QElapsedTimer clock;
  clock.start();
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(program, arguments);
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
    return -1;
  return clock.nsecsElapsed();
}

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

// Search in files over one folder as the search-in-files dialog does it
// (each file read by detection, every line holding the keyword listed),
// beside grep -rn on the same folder. Arguments: FOLDER KEYWORD [-i].
KL_BENCH_TASK(SearchFilesTask, "search-files",
              "search in files: FOLDER KEYWORD [-i], beside grep -rn (-i) on the same folder") {
  if (files.size() < 2)
    return QStringLiteral("usage: search-files FOLDER KEYWORD [-i]");
  const QDir folder(files[0]);
  const QString keyword = files[1];
  const bool ignoreCase = files.size() > 2 && files[2] == QStringLiteral("-i");
  QElapsedTimer clock;
  clock.start();
  // The same reader and workers as the search-in-files dialog.
  TFileControl reader;
  std::vector<TFileSearchEntry> entries;
  for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
    entries.push_back({folder.filePath(name), QString(), false});
  TParallelFileSearch search(
      entries, keyword, !ignoreCase,
      [&reader](const QString &path, QString &text) {
        TFileLoadResult result;
        return TFileControl::IsBinaryFile(path) == 0 && reader.Load(path, text, result, true, 0);
      },
      QString(), QString());
  qint64 hits = 0;
  int read = 0;
  int skipped = 0;
  for (int i = 0; i < search.Count(); ++i) {
    const TFileSearchResult result = search.Take(i, nullptr);
    if (result.Read) {
      ++read;
      hits += qint64(result.Hits.size());
    } else {
      ++skipped;
    }
  }
  const qint64 ownNs = clock.nsecsElapsed();
  QStringList grepArguments{QStringLiteral("-rn")};
  if (ignoreCase)
    grepArguments << QStringLiteral("-i");
  grepArguments << QStringLiteral("--") << keyword << folder.path();
  const qint64 grepNs = TimeCommand(QStringLiteral("grep"), grepArguments);
  if (grepNs < 0)
    return QStringLiteral("grep did not run");
  return QStringLiteral("%1 files read, %2 skipped, %3 lines found; search in files %4 ms, grep %5 %6 ms, ratio %7")
      .arg(read)
      .arg(skipped)
      .arg(hits)
      .arg(ownNs / 1e6, 0, 'f', 1)
      .arg(grepArguments.mid(0, ignoreCase ? 2 : 1).join(u' '))
      .arg(grepNs / 1e6, 0, 'f', 1)
      .arg(Ratio(ownNs, grepNs));
}
