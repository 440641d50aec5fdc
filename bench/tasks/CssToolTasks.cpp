// The CSS tools' whole runs on the user's files, each beside a floor measured
// in the same run: what reading the same files (or a plain text search) costs.
#include "../BenchTask.h"

#include "css/ClassFinder.h"
#include "css/ClassFinderTree.h"
#include "css/ClassSensor.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupDocuments.h"
#include "markup/MarkupEditor.h"
#include "platform/IniSettings.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>

namespace {

// Files on disk with one of them open as the active document.
class TBenchDocuments : public TDiskDocuments {
 public:
  QString Active;
  QString ActiveTextValue;
  QString ActiveFileName() const override { return Active; }
  QString ActiveText() const override { return ActiveTextValue; }
};

// The settings of a data folder of its own while it lives.
class TBenchDataFolder {
 public:
  TBenchDataFolder() : FPrevious(Settings().DataFolder()) { Settings().SetDataFolder(FDir.path()); }
  ~TBenchDataFolder() { Settings().SetDataFolder(FPrevious); }

 private:
  QTemporaryDir FDir;
  QString FPrevious;
};

// A page opened as the active document, with the library and host the tools
// work through, in a data folder of its own.
struct TBenchPage {
  explicit TBenchPage(const QString &path) {
    const std::optional<QString> text = ReadUtf8File(path);
    Read = text.has_value();
    Documents.Active = QFileInfo(path).absoluteFilePath();
    Documents.ActiveTextValue = text.value_or(QString());
    Method.Documents = &Documents;
    Editor.SetText(Documents.ActiveTextValue);
    Host.Documents = &Documents;
    Host.HtmlMethod = &Method;
    Host.Editor = &Editor;
    Host.MiniIcon = [](int) { return QIcon(); };
  }
  TBenchDataFolder Data;
  bool Read = false;
  TBenchDocuments Documents;
  THtmlMethod Method;
  TTextEditor Editor;
  TCssToolsHost Host;
};

double Milliseconds(qint64 nanoseconds) {
  return double(nanoseconds) / 1e6;
}

int CountNodes(QTreeWidgetItem *item) {
  int count = 1;
  for (int i = 0; i < item->childCount(); ++i) count += CountNodes(item->child(i));
  return count;
}

}  // namespace

KL_BENCH_TASK(ClassFinderRefreshTask, "class-finder-refresh",
              "rebuilds the class finder's smart view for a page and the sheets it links, beside "
              "reading and splitting the same files into lines") {
  if (files.size() != 1)
    return u"give one page"_qs;
  TBenchPage bench(files[0]);
  if (!bench.Read)
    return u"cannot read the page"_qs;
  TCssToolsHost &host = bench.Host;
  TBenchDocuments &documents = bench.Documents;
  QWidget parent;
  QLineEdit search;
  TClassFinder finder(host, &parent, &search, nullptr);
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"CLASSFINDER"_qs, u"ViewMode"_qs, 1);

  QElapsedTimer clock;
  clock.start();
  qint64 lines = 0;
  qint64 characters = 0;
  for (const QString &path : finder.SheetsOf(documents.Active)) {
    QString text;
    documents.LoadTextFile(path, text);
    characters += text.size();
    lines += text.split(u'\n').size();
  }
  const qint64 floorNs = clock.nsecsElapsed();
  clock.start();
  finder.Refresh();
  const qint64 refreshNs = clock.nsecsElapsed();
  int nodes = 0;
  for (int i = 0; i < finder.Tree->topLevelItemCount(); ++i)
    nodes += CountNodes(finder.Tree->topLevelItem(i));
  return QStringLiteral(
             "%1 characters, %2 lines, %3 rows, %4 nodes; refresh %5 ms, "
             "read and split %6 ms, ratio %7")
      .arg(characters)
      .arg(lines)
      .arg(finder.AllRows.size())
      .arg(nodes)
      .arg(Milliseconds(refreshNs), 0, 'f', 1)
      .arg(Milliseconds(floorNs), 0, 'f', 1)
      .arg(floorNs > 0 ? double(refreshNs) / floorNs : 0.0, 0, 'f', 1);
}

KL_BENCH_TASK(ClassSensorRunTask, "class-sensor",
              "checks every class and id of a page against its sheets, beside "
              "grep -oi ' class=\"[^\"]*\"' on the same file") {
  if (files.size() != 1)
    return u"give one page"_qs;
  TBenchPage bench(files[0]);
  if (!bench.Read)
    return u"cannot read the page"_qs;
  TCssToolsHost &host = bench.Host;
  const QString *page = &bench.Documents.ActiveTextValue;
  QTreeWidget list;
  TClassSensor sensor(host, &list);

  QElapsedTimer clock;
  clock.start();
  QProcess grep;
  grep.setStandardOutputFile(QProcess::nullDevice());
  grep.start(u"grep"_qs, {u"-oi"_qs, u" class=\"[^\"]*\""_qs, files[0]});
  if (!grep.waitForFinished(-1))
    return u"grep did not run"_qs;
  const qint64 grepNs = clock.nsecsElapsed();
  clock.start();
  sensor.Run();
  const qint64 runNs = clock.nsecsElapsed();
  return QStringLiteral("%1 characters, %2 rows; sensor %3 ms, grep %4 ms, ratio %5")
      .arg(page->size())
      .arg(sensor.Items.size())
      .arg(Milliseconds(runNs), 0, 'f', 1)
      .arg(Milliseconds(grepNs), 0, 'f', 1)
      .arg(grepNs > 0 ? double(runNs) / grepNs : 0.0, 0, 'f', 1);
}
