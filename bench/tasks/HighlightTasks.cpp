/*
 * Times two passes of the highlighter over one text store. The first parses every row and then
 * colours each one; the second follows an insertion at the very top and measures how far the
 * changed state carries down. ReadInput supplies the text and its mode, and the store is filled
 * before the clock starts.
 */
#include "../BenchTask.h"
#include "../HighlightSample.h"

#include "editor/highlight/NotePadMode.h"
#include "editor/text/NotePadString.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

struct TInput {
  QString Name;
  QString Text;
  qint64 Bytes = 0;
  THighlightMode Mode = hmHtml;
};

// The first file given (read as UTF-8, its mode from its name), else a
// generated 6 MB page with style and script blocks.
TInput ReadInput(const QStringList &files) {
  // A file that cannot be opened also ends in the generated page, and the name in the report shows
  // which was used.
  TInput input;
  if (!files.isEmpty()) {
    QFile file(files.first());
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      input.Name = QFileInfo(file).fileName();
      input.Text = QString::fromUtf8(bytes);
      input.Bytes = bytes.size();
      input.Mode = HighlightModeFromPath(files.first());
      return input;
    }
  }
  input.Name = QStringLiteral("generated page");
  input.Text = HighlightSamplePage(6 * 1000 * 1000);
  input.Bytes = input.Text.toUtf8().size();
  return input;
}

}  // namespace

KL_BENCH_TASK(HighlightFile, "highlight",
              "highlight a whole file (or a generated 6 MB page), then insert \"<!--\" at the top "
              "and re-highlight") {
  const TInput input = ReadInput(files);
  TNotePadString store;
  store.SetText(input.Text);

  QElapsedTimer clock;
  clock.start();
  {
    auto parser = NotePadMode(input.Mode).NewParser(&store);
    parser->ParseRange(0, store.Count() - 1);
    for (int32_t row = 0; row < store.Count(); ++row) parser->ParseLineColor(row);
  }
  const double wholeMs = clock.nsecsElapsed() / 1e6;

  // The edit itself is left out of the second timing, which starts on the next line.
  store.ReplaseWithoutSelect(QStringLiteral("<!--"), 0, 0);
  clock.restart();
  // Asks for row 0 alone; the result is taken as the last row scanned, so 0 is reported as 1 row.
  const int32_t last = NotePadMode(input.Mode).NewParser(&store)->ParseRange(0, 0);
  const double rescanMs = clock.nsecsElapsed() / 1e6;

  return QStringLiteral(
             "(%1: %2 bytes, %3 rows; whole file %4 ms = %5 MB/s; after \"<!--\" at the top %6 "
             "rows "
             "re-scanned in %7 ms)")
      .arg(input.Name)
      .arg(input.Bytes)
      .arg(store.Count())
      .arg(wholeMs, 0, 'f', 1)
      .arg(input.Bytes / 1e6 / (wholeMs / 1e3), 0, 'f', 1)
      .arg(last + 1)
      .arg(rescanMs, 0, 'f', 3);
}
