// The preview's two paths for a large page, each beside a bare web view doing
// the same in the same run: a file preview, and one live push of editor text.
#include "../BenchTask.h"

#include "platform/ProcessTimes.h"

#include "preview/TLocalBrowser.h"
#include "preview/TWebBrowserEx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <functional>
#include <variant>
#include <vector>

namespace {

constexpr int Timeout = 120000;

double Milliseconds(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

// A page of `bytes` bytes: paragraphs with links, lists and inline styles.
QByteArray SamplePage(qsizetype bytes) {
  QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>bench</title>"
                    "<style>p{margin:4px} .x{color:#336}</style></head><body>\n";
  const QByteArray block = "<div class=\"x\"><p>Lorem ipsum <a href=\"#a\">dolor</a> sit amet, "
                           "<b>consectetur</b> adipiscing elit.</p><ul><li>one</li><li>two</li></ul></div>\n";
  while (page.size() < bytes)
    page += block;
  return page + "</body></html>\n";
}

// Runs `start`, then the event loop until the signal comes (false on time-out).
template <typename Sender, typename Signal>
bool RunUntil(Sender *sender, Signal signal, const std::function<void()> &start) {
  QEventLoop loop;
  bool arrived = false;
  const QMetaObject::Connection connection = QObject::connect(sender, signal, &loop, [&] {
    arrived = true;
    loop.quit();
  });
  QTimer::singleShot(Timeout, &loop, &QEventLoop::quit);
  if (start)
    start();
  if (!arrived)
    loop.exec();
  QObject::disconnect(connection);
  return arrived;
}

// The file, or a generated page of the given size when none is given.
QString PageFile(const QStringList &files, QTemporaryDir &dir, qsizetype bytes) {
  if (!files.isEmpty())
    return files.first();
  const QString path = dir.filePath(QStringLiteral("page.html"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(SamplePage(bytes));
  return path;
}

struct TBenchViews {
  TBenchViews(const QString &resources) {
    Host.resize(1000, 700);
    Host.show();
    Bare.resize(1000, 700);
    Bare.show();
    Preview = std::make_unique<TLocalBrowser>(&Host, &Host, resources, resources);
  }
  QWidget Host;
  QWebEngineView Bare;
  std::unique_ptr<TLocalBrowser> Preview;
};

// Shows a page (a generated 6 MB page without a file) three times in turn in
// the preview and a bare view by `run`, which answers an error or nothing;
// two copies of it, so that every run is a fresh navigation, as when another
// document is shown. The page's size, or the error.
std::variant<qint64, QString> OnFreshCopies(const QStringList &files,
                                           const std::function<QString(TBenchViews &, const QString &)> &run) {
  QTemporaryDir dir;
  const QString page = PageFile(files, dir, 6 * 1024 * 1024);
  const QString pages[2] = {page, dir.filePath(QStringLiteral("copy.html"))};
  QFile::copy(page, pages[1]);
  TBenchViews views(dir.path());
  if (!RunUntil(views.Preview.get(), &TLocalBrowser::DocumentShown, {}))
    return u"the blank page did not load"_qs;
  for (int turn = 0; turn < 3; ++turn)
    if (const QString error = run(views, pages[turn % 2]); !error.isEmpty())
      return error;
  return QFile(page).size();
}

}  // namespace

KL_BENCH_TASK(PreviewShowFileTask, "preview-show-file",
              "shows a page (a generated 6 MB page without a file) in the preview three times and loads it "
              "into a bare web view as the reference; medians") {
  std::vector<double> preview, bare;
  const auto size = OnFreshCopies(files, [&](TBenchViews &views, const QString &path) {
    QElapsedTimer timer;
    timer.start();
    if (!RunUntil(views.Preview.get(), &TLocalBrowser::DocumentShown, [&] { views.Preview->ShowFile(path); }))
      return u"the preview did not finish"_qs;
    preview.push_back(Milliseconds(timer));
    timer.restart();
    if (!RunUntil(&views.Bare, &QWebEngineView::loadFinished, [&] { views.Bare.load(QUrl::fromLocalFile(path)); }))
      return u"the bare view did not finish"_qs;
    bare.push_back(Milliseconds(timer));
    return QString();
  });
  if (const auto *error = std::get_if<QString>(&size))
    return *error;
  return QStringLiteral("%1 bytes: ShowFile %2 ms, bare view %3 ms (medians of 3)")
      .arg(std::get<qint64>(size))
      .arg(Median(preview), 0, 'f', 1)
      .arg(Median(bare), 0, 'f', 1);
}

KL_BENCH_TASK(PreviewLivePushTask, "preview-live-push",
              "pushes a text (a generated 1 MB page without a file) into the preview as live text three times "
              "and sets it as a bare web view's body as the reference; medians") {
  QTemporaryDir dir;
  const QString page = PageFile(files, dir, 1024 * 1024);
  QFile file(page);
  if (!file.open(QIODevice::ReadOnly))
    return u"cannot read the file"_qs;
  const QString text = QString::fromUtf8(file.readAll());
  TBenchViews views(dir.path());
  if (!RunUntil(views.Preview.get(), &TLocalBrowser::DocumentShown, {}))
    return u"the blank page did not load"_qs;
  if (!RunUntil(&views.Bare, &QWebEngineView::loadFinished,
                [&] { views.Bare.setHtml(QStringLiteral("<html><body></body></html>")); }))
    return u"the bare view did not load"_qs;
  const QString code = QStringLiteral("document.body.innerHTML = %1[0]; true")
                           .arg(QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)));
  std::vector<double> preview, bare;
  for (int run = 0; run < 3; ++run) {
    QElapsedTimer timer;
    timer.start();
    if (!RunUntil(views.Preview.get(), &TLocalBrowser::LiveTextShown,
                  [&] { views.Preview->ShowLiveText(text + QString(run, u' '), QString()); }))
      return u"the live push did not finish"_qs;
    preview.push_back(Milliseconds(timer));
    bool done = false;
    timer.restart();
    views.Bare.page()->runJavaScript(code, [&done](const QVariant &) { done = true; });
    QElapsedTimer guard;
    guard.start();
    while (!done && guard.elapsed() < Timeout)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    bare.push_back(Milliseconds(timer));
  }
  return QStringLiteral("%1 characters: ShowLiveText %2 ms, bare innerHTML %3 ms (medians of 3)")
      .arg(text.size())
      .arg(Median(preview), 0, 'f', 1)
      .arg(Median(bare), 0, 'f', 1);
}

namespace {

// A process's resident memory in megabytes, from the kernel's account of it;
// 0 when it cannot be read.
double ResidentMegabytes(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (pid <= 0 || !status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

// Sets `done` when the preview's load has ended: the preview shows a page
// from its first screen on, and its load may end later.
class TPreviewLoadWatch {
 public:
  TPreviewLoadWatch(TBenchViews &views, bool &done) {
    QWebEnginePage *page = views.Preview->WebBrowser->page();
    FShown = QObject::connect(views.Preview.get(), &TLocalBrowser::DocumentShown,
                              [page, &done] { done = !page->isLoading(); });
    FLoaded = QObject::connect(page, &QWebEnginePage::loadFinished, [&done] { done = true; });
  }
  ~TPreviewLoadWatch() {
    QObject::disconnect(FShown);
    QObject::disconnect(FLoaded);
  }

 private:
  QMetaObject::Connection FShown;
  QMetaObject::Connection FLoaded;
};

// Runs `start`, then the event loop until `done` holds, and keeps the most
// the page's renderer held meanwhile; -1 on time-out.
double PeakWhile(const QWebEnginePage &page, const std::function<void()> &start, const bool &done) {
  double peak = 0;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, ResidentMegabytes(page.renderProcessPid())); });
  sampler.start(100);
  start();
  QElapsedTimer guard;
  guard.start();
  while (!done && guard.elapsed() < Timeout)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return done ? std::max(peak, ResidentMegabytes(page.renderProcessPid())) : -1;
}

}  // namespace

KL_BENCH_TASK(PreviewRendererMemoryTask, "preview-renderer-memory",
              "shows a page (a generated 6 MB page without a file) in the preview and loads it into a bare web "
              "view of the same size; the most each renderer held in its load, and what it holds once loaded") {
  QTemporaryDir dir;
  const QString page = PageFile(files, dir, 6 * 1024 * 1024);
  TBenchViews views(dir.path());
  if (!RunUntil(views.Preview.get(), &TLocalBrowser::DocumentShown, {}))
    return u"the blank page did not load"_qs;
  bool previewDone = false;
  const TPreviewLoadWatch watch(views, previewDone);
  const double previewPeak = PeakWhile(*views.Preview->WebBrowser->page(), [&] { views.Preview->ShowFile(page); }, previewDone);
  if (previewPeak < 0)
    return u"the preview did not finish"_qs;
  const double previewAfter = ResidentMegabytes(views.Preview->WebBrowser->page()->renderProcessPid());
  bool bareDone = false;
  QObject::connect(&views.Bare, &QWebEngineView::loadFinished, [&] { bareDone = true; });
  const double barePeak = PeakWhile(*views.Bare.page(), [&] { views.Bare.load(QUrl::fromLocalFile(page)); }, bareDone);
  if (barePeak < 0)
    return u"the bare view did not finish"_qs;
  const double bareAfter = ResidentMegabytes(views.Bare.page()->renderProcessPid());
  return QStringLiteral("%1 bytes: preview renderer %2 MB at most, %3 MB loaded; bare view %4 MB at most, %5 MB loaded")
      .arg(QFile(page).size())
      .arg(previewPeak, 0, 'f', 0)
      .arg(previewAfter, 0, 'f', 0)
      .arg(barePeak, 0, 'f', 0)
      .arg(bareAfter, 0, 'f', 0);
}

namespace {

// The user and system time in milliseconds a process has spent; 0 once it
// has ended.
double ProcessorMs(qint64 pid) { return double(std::max<qint64>(0, ProcessTimes::CpuMilliseconds(pid))); }

// Runs the event loop until the page's renderer has gone half a second with
// next to no processor time: a page is laid out and painted after its load.
void UntilRendererRests(const QWebEnginePage &page) {
  QElapsedTimer guard;
  guard.start();
  for (double last = ProcessorMs(page.renderProcessPid()); guard.elapsed() < Timeout;) {
    QEventLoop pause;
    QTimer::singleShot(500, &pause, &QEventLoop::quit);
    pause.exec();
    const double now = ProcessorMs(page.renderProcessPid());
    if (now - last < 10)
      return;
    last = now;
  }
}

// Runs `load` until `done` holds and the renderer rests; the processor time
// the renderer that holds the page spent meanwhile (all of it when the page
// went to a new one), -1 on time-out.
double RendererTimeOf(const QWebEnginePage &page, const std::function<void()> &load, const bool &done) {
  UntilRendererRests(page);
  const qint64 before = page.renderProcessPid();
  const double spentBefore = ProcessorMs(before);
  load();
  QElapsedTimer guard;
  guard.start();
  while (!done && guard.elapsed() < Timeout)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (!done)
    return -1;
  UntilRendererRests(page);
  return ProcessorMs(page.renderProcessPid()) - (page.renderProcessPid() == before ? spentBefore : 0);
}

QString Runs(const std::vector<double> &runs) {
  QStringList shown;
  for (const double ms : runs)
    shown += QString::number(ms, 'f', 0);
  return shown.join(u'/');
}

}  // namespace

KL_BENCH_TASK(PreviewRendererTimeTask, "preview-renderer-time",
              "shows a page (a generated 6 MB page without a file) in the preview three times and loads it into "
              "a bare web view as often; the processor time of the renderer that holds the page, until it "
              "rests; medians") {
  std::vector<double> preview, bare;
  const auto size = OnFreshCopies(files, [&](TBenchViews &views, const QString &path) {
    bool previewDone = false;
    const TPreviewLoadWatch watch(views, previewDone);
    preview.push_back(
        RendererTimeOf(*views.Preview->WebBrowser->page(), [&] { views.Preview->ShowFile(path); }, previewDone));
    // From an empty page, as the preview starts each page in a new renderer:
    // the time is the page's, not that of the one it replaces.
    if (!RunUntil(&views.Bare, &QWebEngineView::loadFinished, [&] { views.Bare.setHtml(QStringLiteral("<p></p>")); }))
      return u"the bare view did not load"_qs;
    bool bareDone = false;
    const QMetaObject::Connection loaded =
        QObject::connect(&views.Bare, &QWebEngineView::loadFinished, [&] { bareDone = true; });
    bare.push_back(RendererTimeOf(*views.Bare.page(), [&] { views.Bare.load(QUrl::fromLocalFile(path)); }, bareDone));
    QObject::disconnect(loaded);
    return preview.back() < 0 || bare.back() < 0 ? u"a load did not finish"_qs : QString();
  });
  if (const auto *error = std::get_if<QString>(&size))
    return *error;
  return QStringLiteral("%1 bytes: preview %2 ms, bare view %3 ms of the renderer's processor time (medians of 3; "
                        "runs %4 and %5 ms); load %6")
      .arg(std::get<qint64>(size))
      .arg(Median(preview), 0, 'f', 0)
      .arg(Median(bare), 0, 'f', 0)
      .arg(Runs(preview), Runs(bare), LoadAverage());
}
