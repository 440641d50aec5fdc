#include "HighlightSample.h"

#include "editor/highlight/NotePadMode.h"
#include "editor/text/NotePadString.h"

#include <benchmark/benchmark.h>

namespace {

const QString &SamplePage() {
  static const QString page = HighlightSamplePage(6 * 1000 * 1000);
  return page;
}

int64_t SampleBytes() {
  static const int64_t bytes = SamplePage().toUtf8().size();
  return bytes;
}

void HighlightAll(TNotePadString &store, bool colour) {
  auto parser = NotePadMode(hmHtml).NewParser(&store);
  parser->ParseRange(0, store.Count() - 1);
  if (colour)
    for (int32_t row = 0; row < store.Count(); ++row) parser->ParseLineColor(row);
}

void HighlightWholeFile(benchmark::State &state, bool colour) {
  TNotePadString store;
  store.SetText(SamplePage());
  for (auto _ : state) HighlightAll(store, colour);
  state.SetBytesProcessed(state.iterations() * SampleBytes());
}

// Everything a first display of the file costs: the state of every row, then
// the kinds of every character as painting asks for them.
void BM_HighlightWholeHtmlFile(benchmark::State &state) {
  HighlightWholeFile(state, true);
}
BENCHMARK(BM_HighlightWholeHtmlFile)->Unit(benchmark::kMillisecond);

// The state-only pass that a change of mode or a whole re-scan runs.
void BM_StateScanWholeHtmlFile(benchmark::State &state) {
  HighlightWholeFile(state, false);
}
BENCHMARK(BM_StateScanWholeHtmlFile)->Unit(benchmark::kMillisecond);

// "<!--" typed at the top of the page (the edit itself is not timed): the re-scan runs from the
// first row until a row ends in its old state again. The untimed undo re-scans from the first row
// on, or the whole file when RestoreWholeFile.
void RehighlightAfterCommentOpenAtTop(benchmark::State &state, const QString &page,
                                      bool RestoreWholeFile) {
  TNotePadString store;
  store.SetText(page);
  HighlightAll(store, false);
  int64_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    store.ReplaseWithoutSelect(QStringLiteral("<!--"), 0, 0);
    state.ResumeTiming();
    rows = NotePadMode(hmHtml).NewParser(&store)->ParseRange(0, 0) + 1;
    state.PauseTiming();
    store.Undo();
    NotePadMode(hmHtml).NewParser(&store)->ParseRange(0, RestoreWholeFile ? store.Count() - 1 : 0);
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_RehighlightAfterCommentOpenAtTop(benchmark::State &state) {
  RehighlightAfterCommentOpenAtTop(state, SamplePage(), false);
}
BENCHMARK(BM_RehighlightAfterCommentOpenAtTop)->Unit(benchmark::kMicrosecond);

// The same in a page without comments, where no "-->" follows anywhere: every row of the file is
// re-scanned.
void BM_RehighlightAfterUnclosedCommentAtTop(benchmark::State &state) {
  QString page = SamplePage();
  page.replace(QStringLiteral("<!-- 新着情報：毎週更新 -->"),
               QStringLiteral("<p>新着情報：毎週更新</p>"));
  RehighlightAfterCommentOpenAtTop(state, page, true);
}
BENCHMARK(BM_RehighlightAfterUnclosedCommentAtTop)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
