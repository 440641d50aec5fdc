#include "../BenchTask.h"

#include "documents/TFileControl.h"
#include "documents/Textfileencoding.h"
#include "editor/view/NotePadView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

#include <iconv.h>

#include <vector>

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

// The reference: iconv decoding the file's bytes, then counting line feeds.
double ReferenceMilliseconds(const QString &path, int code, qint64 &lines) {
  QElapsedTimer clock;
  clock.start();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return -1;
  QByteArray bytes = file.readAll();
  std::vector<char16_t> out(size_t(bytes.size()) + 16);
  iconv_t cd = iconv_open("UTF-16LE", IconvName(code));
  char *in = bytes.data();
  size_t inLeft = size_t(bytes.size());
  char *outPtr = reinterpret_cast<char *>(out.data());
  size_t outLeft = out.size() * sizeof(char16_t);
  iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  const size_t units = (out.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t);
  lines = 0;
  for (size_t i = 0; i < units; ++i) lines += out[i] == u'\n';
  return clock.nsecsElapsed() / 1e6;
}

}  // namespace

KL_BENCH_TASK(OpenLargeTask, "open-large",
              "opens each file into a shown editor up to its first painted frame, against iconv "
              "decoding it plus a count of its line feeds; memory above the empty editor per "
              "byte of file") {
  QString summary;
  for (const QString &path : files) {
    const qint64 size = QFileInfo(path).size();
    TNotePad pad;
    pad.resize(1000, 700);
    pad.show();
    QApplication::processEvents();
    const qint64 emptyResident = ProcessMemory("VmRSS:");
    ResetPeakMemory();

    QElapsedTimer clock;
    clock.start();
    TFileControl fileControl;
    QString text;
    TFileLoadResult result;
    if (!fileControl.Load(path, text, result, true, fcNONE))
      return QStringLiteral("cannot read %1").arg(path);
    const double read = clock.nsecsElapsed() / 1e6;
    pad.LoadFromString(std::move(text));
    pad.SetModeFromPath(path);
    const double stored = clock.nsecsElapsed() / 1e6;
    QImage frame(pad.viewport()->size(), QImage::Format_RGB32);
    pad.viewport()->render(&frame);
    const double painted = clock.nsecsElapsed() / 1e6;
    const qint64 peak = ProcessMemory("VmHWM:");

    // The rest is highlighted in the background; memory once it has settled.
    QTimer *parse = pad.findChild<QTimer *>(QStringLiteral("ParseTimer"));
    while (parse && parse->isActive()) QApplication::processEvents();
    const double settled = clock.nsecsElapsed() / 1e6;
    const qint64 resident = ProcessMemory("VmRSS:");

    qint64 lines = 0;
    const double reference = ReferenceMilliseconds(path, result.Code, lines);
    summary += QStringLiteral(
                   "%1: %2 MB, first frame %3 ms (read %4, store %5, paint %6), iconv+count %7 ms "
                   "(%8 lines), ratio %9; whole highlight done at %10 ms; memory per byte: "
                   "resident %11, peak %12\n")
                   .arg(QFileInfo(path).fileName())
                   .arg(size / 1e6, 0, 'f', 1)
                   .arg(painted, 0, 'f', 0)
                   .arg(read, 0, 'f', 0)
                   .arg(stored - read, 0, 'f', 0)
                   .arg(painted - stored, 0, 'f', 0)
                   .arg(reference, 0, 'f', 0)
                   .arg(lines)
                   .arg(painted / reference, 0, 'f', 2)
                   .arg(settled, 0, 'f', 0)
                   .arg(double(resident - emptyResident) / double(size), 0, 'f', 2)
                   .arg(double(peak - emptyResident) / double(size), 0, 'f', 2);
  }
  return summary.trimmed();
}
