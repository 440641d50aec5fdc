// The document manager's heavy paths, each beside a reference in the same
// run: switching between two large tabs against reading one of the files
// alone, one snapshot tick of a 50 MB document against writing its bytes with
// QSaveFile alone, and a drop of 100 small files.
#include "../tests/documents/AppInfoTestSupport.cpp"

#include "documents/TAppInfo.h"
#include "platform/IniSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using KlDocumentsTest::TAppInfoFixture;

QApplication &App() {
  static int argc = 1;
  static char name[] = "appinfo_bench";
  static char *argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

QString Page() {
  return u"<div class=\"article\">\n  <h2>第３章　文字コードの判別と変換</h2>\n"
         "  <p>日本語の文書を開き、編集し、保存します。スナップショットは UTF-8 で書かれます。</p>\n"
         "  <a href=\"index.html\">目次へ戻る</a>\n</div>\n"_qs;
}

// A document of about `bytes` bytes in UTF-8.
QByteArray Document(qsizetype bytes) {
  const QByteArray unit = Page().toUtf8();
  return unit.repeated(bytes / unit.size() + 1);
}

// A document manager on its own data folder, as the program runs it.
struct TDesk {
  QTemporaryDir Dir;
  QString Previous = Settings().DataFolder();
  std::unique_ptr<TAppInfoFixture> Fixture;

  TDesk() {
    App();
    Settings().SetDataFolder(Dir.path());
    Fixture = std::make_unique<TAppInfoFixture>(Dir.path());
    Fixture->Host.Memo()->window()->resize(1000, 700);
    Fixture->Host.Memo()->resize(1000, 650);
    Fixture->Host.Memo()->window()->show();
  }
  ~TDesk() {
    Fixture.reset();
    Settings().SetDataFolder(Previous);
  }
  QString Write(const QString &name, const QByteArray &bytes) const {
    QFile file(Dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
  }
  TAppInfo &AppInfo() const { return *Fixture->AppInfo; }
  void RemoveBackups() const {
    for (const QString &name : QDir(AppInfo().TempFolder).entryList({u"*.bak"_qs}, QDir::Files))
      QFile::remove(AppInfo().TempFolder + u"/"_qs + name);
  }
};

constexpr qsizetype SwitchBytes = 6 * 1024 * 1024;

void BM_SwitchBetweenTwo6MBTabs(benchmark::State &state) {
  TDesk desk;
  const QString a = desk.Write(u"a.html"_qs, Document(SwitchBytes));
  const QString b = desk.Write(u"b.html"_qs, Document(SwitchBytes));
  TAppInfo &app = desk.AppInfo();
  app.OpenFile(a, omOpenOrActivate, 0, true);
  app.OpenFile(b, omOpenOrActivate, 0, true);
  const QString ids[] = {app.FindTabByPath(a)->Id, app.FindTabByPath(b)->Id};
  TNotePad *memo = desk.Fixture->Host.Memo();
  int next = 0;
  for (auto _ : state) {
    app.OpenFile(ids[next], omOpenOrActivate, 0, true);
    memo->viewport()->repaint();
    next = 1 - next;
  }
  state.SetBytesProcessed(state.iterations() * SwitchBytes);
}

void BM_ReadAndDecode6MBFileAlone(benchmark::State &state) {
  TDesk desk;
  const QString a = desk.Write(u"a.html"_qs, Document(SwitchBytes));
  TFileControl reader;
  for (auto _ : state) {
    QString text;
    TFileLoadResult result;
    reader.Load(a, text, result, true, fcNONE);
    benchmark::DoNotOptimize(text.constData());
  }
  state.SetBytesProcessed(state.iterations() * SwitchBytes);
}

constexpr qsizetype TickBytes = 50 * 1024 * 1024;

// One tick of the backup timer on a modified 50 MB document: the previous
// snapshot becomes a numbered backup and the text is written anew.
void BM_SnapshotTickOf50MB(benchmark::State &state) {
  TDesk desk;
  const QString path = desk.Write(u"big.html"_qs, Document(TickBytes));
  TAppInfo &app = desk.AppInfo();
  app.OpenFile(path, omOpenOrActivate, 0, true);
  desk.Fixture->Type(u"edit"_qs);
  app.RunAutoBackup();
  for (auto _ : state) {
    app.RunAutoBackup();
    state.PauseTiming();
    desk.RemoveBackups();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * TickBytes);
}

void BM_QSaveFileOf50MBAlone(benchmark::State &state) {
  TDesk desk;
  const QByteArray bytes = Document(TickBytes);
  const QString path = desk.Dir.filePath(u"copy.tmp"_qs);
  for (auto _ : state) {
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.commit();
  }
  state.SetBytesProcessed(state.iterations() * TickBytes);
}

// A folder of 100 small files dropped on the window: all but the last open
// in the background, the last one in front. Time per file.
void BM_DropOf100SmallFiles(benchmark::State &state) {
  TDesk desk;
  QStringList files;
  for (int i = 0; i < 100; ++i)
    files << desk.Write(u"page%1.html"_qs.arg(i), Document(4096));
  TAppInfo &app = desk.AppInfo();
  for (auto _ : state) {
    for (int i = 0; i < files.size(); ++i)
      app.OpenFile(files[i], i + 1 < files.size() ? omOpenInBackground : omOpenOrActivate, 0, false);
    state.PauseTiming();
    app.CloseAllTabs(true, true);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * files.size());
}

}  // namespace

BENCHMARK(BM_SwitchBetweenTwo6MBTabs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndDecode6MBFileAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotTickOf50MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSaveFileOf50MBAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropOf100SmallFiles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
