// The CSS tools' whole runs on the user's files, each beside a floor measured
// in the same run: what reading the same files (or a plain text search) costs.
#include "../BenchTask.h"

#include "css/ClassFinder.h"
#include "css/ClassFinderTree.h"
#include "css/ClassSensor.h"
#include "documents/TFileControl.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupDocuments.h"
#include "markup/MarkupEditor.h"
#include "platform/IniSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>

#include <time.h>

namespace {

// Files on disk with one of them open, unchanged, as the active document;
// files are read as the program reads them (silently, the code detected).
class TBenchDocuments : public TDiskDocuments {
 public:
  // These are what the active-document overrides answer with. LoadTextFile does not look at them,
  // so asking it for the active path reads the disk.
  QString Active;
  QString ActiveTextValue;
  QString ActiveFileName() const override { return Active; }
  QString ActiveText() const override { return ActiveTextValue; }
  bool IsActiveModified() const override { return false; }
  bool LoadTextFile(const QString &path, QString &text) const override {
    TFileLoadResult result;
    return FReader.Load(path, text, result, true, fcNONE);
  }

 private:
  // Mutable so that the const LoadTextFile can use one reader from file to file.
  mutable TFileControl FReader;
};

// The settings of a data folder of its own while it lives.
class TBenchDataFolder {
 public:
  // FDir is declared before FPrevious, so it exists before its path goes to the settings. The
  // destructor puts the old folder back while FDir still exists, and only then is the temporary
  // folder removed. Nested instances must end in reverse order, or the settings would be left on a
  // folder already gone.
  TBenchDataFolder() : FPrevious(Settings().DataFolder()) { Settings().SetDataFolder(FDir.path()); }
  ~TBenchDataFolder() { Settings().SetDataFolder(FPrevious); }

 private:
  QTemporaryDir FDir;
  QString FPrevious;
};

// A page opened as the active document, with the library and host the tools
// work through, in a data folder of its own.
struct TBenchPage {
  // Data is the first member, so the settings point at the temporary folder before the other
  // members are built and go back only after those are destroyed. Host and Method keep pointers to
  // sibling members, so the object must not be copied or moved and must outlive a tool built on
  // Host.
  explicit TBenchPage(const QString &path) {
    // An unreadable page leaves Read false and the text empty, but the wiring below is still done,
    // so Read is the one sign of failure.
    const std::optional<QString> text = ReadUtf8File(path);
    Read = text.has_value();
    Documents.Active = QFileInfo(path).absoluteFilePath();
    Documents.ActiveTextValue = text.value_or(QString());
    Method.Documents = &Documents;
    Editor.SetText(Documents.ActiveTextValue);
    Host.Documents = &Documents;
    Host.HtmlMethod = &Method;
    Host.Editor = &Editor;
    // Every icon number gives an empty icon, which keeps loading images out of the timings.
    Host.MiniIcon = [](int) { return QIcon(); };
  }
  TBenchDataFolder Data;
  bool Read = false;
  TBenchDocuments Documents;
  THtmlMethod Method;
  TTextEditor Editor;
  TCssToolsHost Host;
};

// Divides as double to keep the fraction: 1500000 ns gives 1.5 ms.
double Milliseconds(qint64 nanoseconds) {
  return double(nanoseconds) / 1e6;
}

int CountNodes(QTreeWidgetItem *item) {
  // Starts at 1 for the item itself, so an item with two childless children gives 3. Collapsed
  // branches count too, since the walk goes by children and not by what is shown.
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
  // Written after bench has switched the data folder, so the user's own view setting stays as it
  // was, and before the Refresh that is timed.
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"CLASSFINDER"_qs, u"ViewMode"_qs, 1);

  QElapsedTimer clock;
  clock.start();
  qint64 lines = 0;
  qint64 characters = 0;
  // SheetsOf is called once, inside the timed part, so finding the sheets counts towards the floor
  // as well. This pass goes first and warms the system's file cache for Refresh.
  for (const QString &path : finder.SheetsOf(documents.Active)) {
    QString text;
    documents.LoadTextFile(path, text);
    characters += text.size();
    // Counts pieces, not line ends: two lines that both end in a line feed give 3, and an empty
    // text gives 1.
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
  // The size reported from this text is in UTF-16 code units, not in bytes of the file.
  const QString *page = &bench.Documents.ActiveTextValue;
  QTreeWidget list;
  TClassSensor sensor(host, &list);

  QElapsedTimer clock;
  clock.start();
  // The process is created and started inside the timed span, so the grep figure includes
  // launching it.
  QProcess grep;
  grep.setStandardOutputFile(QProcess::nullDevice());
  grep.start(u"grep"_qs, {u"-oi"_qs, u" class=\"[^\"]*\""_qs, files[0]});
  // With -1 there is no time limit. The exit code is not looked at, because grep exits with 1 when
  // nothing matches and that still counts as a run.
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

namespace {

// A page of tags each with a class or an id of its own, linking a sheet of
// twice as many rules: a quarter of the names defined alone, a quarter before
// a further compound, a quarter with a pseudo-class, the rest nowhere.
void WriteGeneratedSite(const QString &folder, int names) {
  QString page = u"<html><head><link rel=\"stylesheet\" href=\"site.css\"></head><body>\n"_qs;
  QString sheet;
  for (int i = 0; i < names; ++i) {
    // Even numbers are classes and odd ones ids, and the remainder by 4 picks the rule. The first
    // four names give .n0 alone, div #n1 span, .n2:hover and .other3, so n3 is left without a
    // rule.
    const QString name = (i % 2 ? u"#n"_qs : u".n"_qs) + QString::number(i);
    page += QStringLiteral("<div %1=\"n%2\">x</div>\n").arg(i % 2 ? u"id"_qs : u"class"_qs).arg(i);
    switch (i % 4) {
      case 0: sheet += name + u" { color: red; }\n"_qs; break;
      case 1: sheet += u"div "_qs + name + u" span { margin: 0; }\n"_qs; break;
      case 2: sheet += name + u":hover { color: blue; }\n"_qs; break;
      default: sheet += u".other"_qs + QString::number(i) + u" { padding: 0; }\n"_qs; break;
    }
    // This second rule brings the sheet to two rules per name, 8 for 4 names. Its item and x names
    // do not occur in the page.
    sheet += u"ul > li.item"_qs + QString::number(i) + u" + a, .x"_qs + QString::number(i) +
             u" { border: 0; }\n"_qs;
  }
  page += u"</body></html>\n"_qs;
  // The destructor of out closes the file at the end of each turn, so both files are written out
  // when the function returns.
  for (const auto &[file, text] : {std::pair{u"page.html"_qs, page}, std::pair{u"site.css"_qs, sheet}}) {
    QFile out(QDir(folder).filePath(file));
    out.open(QIODevice::WriteOnly);
    out.write(text.toUtf8());
  }
}

struct TSensorFigure {
  qint64 SensorNs = 0;
  qint64 GrepNs = 0;
  // Processor time: wall times swing with the machine's load, these less.
  qint64 SensorCpuNs = 0;
  // Comes from ChildrenCpuNs, since grep is a process of its own and ThreadCpuNs covers just the
  // calling thread.
  qint64 GrepCpuNs = 0;
  size_t Rows = 0;
};

// A single reading means little by itself: callers subtract two taken on the same thread. Work
// done on other threads is not in it.
qint64 ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  // Widened before the multiplication to keep 64 bits: 2 s and 5 ns give 2000000005.
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The sensor's whole run on a generated site, and grep -c over the same two
// files right after it.
TSensorFigure MeasureGeneratedSite(int names) {
  // Declared first and so removed last, after the page and the sensor that work on its files.
  QTemporaryDir site;
  WriteGeneratedSite(site.path(), names);
  const QString page = QDir(site.path()).filePath(u"page.html"_qs);
  TBenchPage bench(page);
  QTreeWidget list;
  TClassSensor sensor(bench.Host, &list);
  TSensorFigure figure;
  QElapsedTimer clock;
  clock.start();
  // Both processor-time readings lie inside the wall-clock span, and building the page and the
  // sensor stays outside both.
  const qint64 sensorCpu = ThreadCpuNs();
  sensor.Run();
  figure.SensorCpuNs = ThreadCpuNs() - sensorCpu;
  figure.SensorNs = clock.nsecsElapsed();
  figure.Rows = sensor.Items.size();
  // Read before grep starts and again after the wait, so that earlier child processes cancel out
  // in the difference.
  const qint64 grepCpu = ChildrenCpuNs();
  clock.start();
  QProcess grep;
  grep.setStandardOutputFile(QProcess::nullDevice());
  grep.start(u"grep"_qs, {u"-c"_qs, u"-e"_qs, u"class="_qs, u"-e"_qs, u"id="_qs, u"-e"_qs, u"{"_qs,
                          page, QDir(site.path()).filePath(u"site.css"_qs)});
  grep.waitForFinished(-1);
  figure.GrepNs = clock.nsecsElapsed();
  figure.GrepCpuNs = ChildrenCpuNs() - grepCpu;
  return figure;
}

}  // namespace

KL_BENCH_TASK(ClassSensorScaleTask, "class-sensor-scale",
              "the class sensor on a generated page of N distinct class and id names (default "
              "20000) against a sheet of 2N rules, and on twice both, each beside grep -c on the "
              "same files") {
  // toInt gives 0 for text that is not a number, so the check below turns that away along with
  // zero and negative counts.
  const int names = files.isEmpty() ? 20000 : files[0].toInt();
  if (names <= 0)
    return u"give a number of names"_qs;
  // Each measurement switches to a data folder of its own and then back to this one, so the user's
  // folder is not current again until the task ends.
  TBenchDataFolder data;
  const TSensorFigure once = MeasureGeneratedSite(names);
  const TSensorFigure twice = MeasureGeneratedSite(2 * names);
  const auto describe = [](int count, const TSensorFigure &figure) {
    const auto ratio = [](qint64 sensor, qint64 grep) {
      // A zero reference is shown as ratio 0.0 instead of being divided by.
      return QString::number(grep > 0 ? double(sensor) / grep : 0.0, 'f', 1);
    };
    return QStringLiteral(
               "%1 names, %2 rules, %3 rows: sensor %4 ms, grep -c %5 ms, ratio %6 "
               "(processor time: sensor %7 ms, grep -c %8 ms, ratio %9)")
        .arg(count)
        .arg(2 * count)
        .arg(figure.Rows)
        .arg(Milliseconds(figure.SensorNs), 0, 'f', 1)
        .arg(Milliseconds(figure.GrepNs), 0, 'f', 1)
        .arg(ratio(figure.SensorNs, figure.GrepNs))
        .arg(Milliseconds(figure.SensorCpuNs), 0, 'f', 1)
        .arg(Milliseconds(figure.GrepCpuNs), 0, 'f', 1)
        .arg(ratio(figure.SensorCpuNs, figure.GrepCpuNs));
  };
  // A factor near 2 means that the sensor's cost grows in step with the input, near 4 that it
  // grows with the square. Runs of 30 ms and then 63 ms print 2.10x.
  return describe(names, once) + u"; "_qs + describe(2 * names, twice) +
         QStringLiteral("; doubling both costs the sensor %1x (processor time %2x)")
             .arg(once.SensorNs > 0 ? double(twice.SensorNs) / once.SensorNs : 0.0, 0, 'f', 2)
             .arg(once.SensorCpuNs > 0 ? double(twice.SensorCpuNs) / once.SensorCpuNs : 0.0, 0,
                  'f', 2);
}
