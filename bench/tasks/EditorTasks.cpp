// Whole editor tasks for kestline-bench.
#include "../BenchTask.h"

#include "editor/view/FontMetrics.h"
#include "editor/text/NotePadSearch.h"
#include "editor/text/NotePadString.h"

#include <QFontMetricsF>

#include <cmath>

// Loads each file (UTF-8) into a text store wrapped at 80 units, as the
// editor shows a document, then searches the whole text, case folded, for
// its own last 12 code units so that every code unit is read.
KL_BENCH_TASK(EditorLoadAndSearch, "editor-load-search",
              "load files into a soft-wrapped text store and search each from start to end") {
  const QFont &font = DefaultEditorFont();
  SetMetricsFont(font,
                 int(std::lround(QFontMetricsF(font).horizontalAdvance(QStringLiteral("0")))));
  qint64 codeUnits = 0;
  qint64 rows = 0;
  int found = 0;
  for (const QString &path : files) {
    const std::optional<QString> contents = ReadUtf8File(path);
    if (!contents)
      return QStringLiteral("cannot read %1").arg(path);
    TNotePadString store;
    store.BeginUpdate();
    store.SetWrapByte(80);
    store.SetText(*contents);
    store.ClearUndo();
    store.EndUpdate();
    codeUnits += store.TextLength();
    rows += store.Count();
    const QString pattern = store.Text().right(12);
    TSearchBM &search = SharedSearch();
    search.SetIgCase(true);
    search.SetSubStr(pattern);
    store.InternalSB().ReadJoined([&](QStringView text) {
      if (search.Search(reinterpret_cast<const char16_t *>(text.utf16()), store.TextLength(), 0,
                        store.TextLength(), true) > 0)
        ++found;
    });
  }
  return QStringLiteral("%1 files, %2 code units, %3 rows, %4 found")
      .arg(files.size())
      .arg(codeUnits)
      .arg(rows)
      .arg(found);
}
