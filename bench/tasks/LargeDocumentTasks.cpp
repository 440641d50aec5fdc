/*
 * Opens each file in a fresh main window and takes times and memory at fixed points: the empty
 * window, the opened tab, the first painted frame and the end of background highlighting. One
 * clock runs through all of them, so the times are cumulative and the paint time is a difference.
 * The same file then goes through a shell pipeline, told the code that the program detected, and
 * the painted time is divided by that result.
 */
#include "../BenchDesk.h"
#include "../BenchTask.h"

#include "documents/Textfileencoding.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTimer>

namespace {

const char *IconvName(int code) {
  switch (code) {
    case fcANSI: return "CP932";
    case fcEUC: return "EUC-JP";
    case fcJIS: return "ISO-2022-JP";
    case fcUNICODE: return "UTF-16LE";
    default: return "UTF-8";
  }
}

// The reference, run as a user would beside the program: a shell pipeline
// decoding the file with iconv into wc -l. Milliseconds from start to exit.
double IconvPipelineMilliseconds(const QString &path, int code, qint64 &lines) {
  QElapsedTimer clock;
  clock.start();
  QProcess pipeline;
  // The code and path are passed as $1 and $2 after a filler for $0, so spaces or quotes in a file
  // name are not read as shell text.
  pipeline.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"), QStringLiteral("iconv -f \"$1\" -t UTF-8 \"$2\" | wc -l"),
                  QStringLiteral("sh"), QString::fromLatin1(IconvName(code)), path});
  // Waits two minutes at most. On failure the result is -1 and lines keeps the caller's value.
  if (!pipeline.waitForFinished(120000) || pipeline.exitCode() != 0)
    return -1;
  const double ms = clock.nsecsElapsed() / 1e6;
  lines = pipeline.readAllStandardOutput().trimmed().toLongLong();
  return ms;
}

}  // namespace

KL_BENCH_TASK(OpenLargeTask, "open-large",
              "opens each file in the program's main window (related-files bar and all) up to the "
              "editor's first painted frame, against `iconv -f CODE -t UTF-8 FILE | wc -l` run in "
              "the same task; memory above the empty window per byte of file") {
  QString summary;
  for (const QString &path : files) {
    const qint64 size = QFileInfo(path).size();
    TBenchDesk desk;
    TNotePad *memo = desk.Memo();
    // The baseline is taken and the peak reset before opening, so the peak read later belongs to
    // this file and not to an earlier one.
    const qint64 emptyResident = ProcessMemory("VmRSS:");
    ResetPeakMemory();

    QElapsedTimer clock;
    clock.start();
    desk.AppInfo().OpenFile(path, omOpenOrActivate, 0, true);
    const TTabItem *tab = desk.AppInfo().GetActiveTab();
    // Compares the paths as text, so a file must be given in the same form as the tab keeps it.
    if (!tab || tab->FullPath != path)
      return QStringLiteral("cannot open %1").arg(path);
    const double opened = clock.nsecsElapsed() / 1e6;
    QImage frame(memo->viewport()->size(), QImage::Format_RGB32);
    // Renders into an image at once instead of waiting for a paint event, which gives the first
    // frame a definite end.
    memo->viewport()->render(&frame);
    const double painted = clock.nsecsElapsed() / 1e6;
    const qint64 peak = ProcessMemory("VmHWM:");

    // The rest is highlighted in the background; memory once it has settled.
    QTimer *parse = memo->findChild<QTimer *>(QStringLiteral("ParseTimer"));
    while (parse && parse->isActive()) QApplication::processEvents();
    const double settled = clock.nsecsElapsed() / 1e6;
    const qint64 resident = ProcessMemory("VmRSS:");

    qint64 lines = 0;
    const double reference = IconvPipelineMilliseconds(path, tab->BaseCode, lines);
    // Memory per byte is the growth over the empty window divided by the file size: from 80 to 230
    // MB for a 50 MB file gives 3.00.
    summary += QStringLiteral(
                   "%1: %2 MB, first frame %3 ms (open %4, paint %5), iconv|wc -l %6 ms "
                   "(%7 lines), ratio %8; whole highlight done at %9 ms; memory per byte: "
                   "resident %10, peak %11\n")
                   .arg(QFileInfo(path).fileName())
                   .arg(size / 1e6, 0, 'f', 1)
                   .arg(painted, 0, 'f', 0)
                   .arg(opened, 0, 'f', 0)
                   .arg(painted - opened, 0, 'f', 0)
                   .arg(reference, 0, 'f', 0)
                   .arg(lines)
                   .arg(painted / reference, 0, 'f', 2)
                   .arg(settled, 0, 'f', 0)
                   .arg(double(resident - emptyResident) / double(size), 0, 'f', 2)
                   .arg(double(peak - emptyResident) / double(size), 0, 'f', 2);
  }
  return summary.trimmed();
}
