/*
 * Measures the markup routines on one generated page of about 6 MB: splitting it into tags,
 * testing what surrounds the caret, re-indenting it, and following style sheet links through a
 * generated folder tree. Each benchmark builds its page, editor or files before its loop, so the
 * loop times little beyond the call under test. The generated page is shared and must stay
 * unchanged, since later benchmarks read the same string. An external tidy run gives the
 * re-indenter a yardstick. The entry point creates the application object first, because the
 * editing control is a widget.
 */
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "platform/IniSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QString>

#include <benchmark/benchmark.h>

namespace {

// About 6 MB of everyday markup: attributes in all three quotings, comments,
// script and style blocks, Japanese text.
const QString &LargeHtml() {
  // The lambda runs on the first call and the string then lives until the program ends. Callers
  // fetch it ahead of their loops, so building it is not timed.
  static const QString html = [] {
    const QString block = QStringLiteral(
        "<div class=\"item\" id='item'>\n"
        "  <!-- 商品の説明 -->\n"
        "  <h2><a href=detail.html title=\"詳細 を見る\">新商品のご案内</a></h2>\n"
        "  <p style=\"margin:0\">本日より販売を開始しました。<br>価格：1,200円</p>\n"
        "  <img src='img/photo.jpg' alt=\"写真\" width=120 height=\"90\">\n"
        "  <script>if (a<b && c>d) { show('ok'); }</script>\n"
        "  <style>.item > p { color:#333 }</style>\n"
        "</div>\n");
    QString text = QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\">\n<body>\n");
    // As large as a 6 MB file in UTF-8.
    const int blocks = static_cast<int>(6 * 1024 * 1024 / block.toUtf8().size()) + 1;
    // The extra 64 covers the 40 characters before the blocks and the 16 after them, so the
    // appends below never reallocate. The block count comes from UTF-8 bytes, but the reserve
    // counts UTF-16 units.
    text.reserve(blocks * block.size() + 64);
    for (int i = 0; i < blocks; ++i) text += block;
    text += QStringLiteral("</body>\n</html>\n");
    return text;
  }();
  return html;
}

void BM_ScanTags(benchmark::State &state) {
  const QString &html = LargeHtml();
  const bool lowerCase = state.range(0) != 0;
  size_t tokens = 0;
  for (auto _ : state) {
    // The list is made anew in each pass, so its growth and release belong to the measured time.
    TTagList list;
    THtmlMethod::ScanTags(html, list, lowerCase);
    tokens = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["tokens"] = static_cast<double>(tokens);
  state.counters["characters"] = static_cast<double>(html.size());
  // Counts two bytes per UTF-16 unit, whereas BM_FormatHtml counts UTF-8 bytes; the two rates
  // therefore cannot be compared directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * html.size() * 2);
}
BENCHMARK(BM_ScanTags)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The caret test that the tools run on every caret move, with the caret in
// the middle of the document: inside a tag (Arg 1) or in text (Arg 0).
void BM_FindEnclosingPairMiddle(benchmark::State &state) {
  const QString &html = LargeHtml();
  const qsizetype middleTag = html.indexOf(QLatin1String("<img"), html.size() / 2);
  // Plus 5 lands just after "<img ", inside the tag. Minus 3 steps back over the two blanks and
  // the line break, so the caret stands right behind the "</p>" of the line before, outside any
  // tag.
  const int caret = static_cast<int>(state.range(0) != 0 ? middleTag + 5 : middleTag - 3);
  TTextEditor editor(html);
  editor.SetSelectionStart(caret);
  for (auto _ : state) {
    int start = 0;
    int length = 0;
    const bool found = THtmlMethod::FindEnclosingPair(editor, start, length, QStringLiteral("<"),
                                                      QStringLiteral(">"));
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(length);
  }
}
BENCHMARK(BM_FindEnclosingPairMiddle)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_IsCaretBetweenMiddle(benchmark::State &state) {
  const QString &html = LargeHtml();
  TTextEditor editor(html);
  // "color:" occurs only in the style block of the page, so the caret lies between the braces of a
  // rule.
  editor.SetSelectionStart(
      static_cast<int>(html.indexOf(QLatin1String("color:"), html.size() / 2)));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        THtmlMethod::IsCaretBetween(editor, QStringLiteral("{"), QStringLiteral("}")));
}
BENCHMARK(BM_IsCaretBetweenMiddle)->Unit(benchmark::kMicrosecond);

// The same test through the editing control, which hands out its text whole.
void BM_FindEnclosingPairMiddleNotePad(benchmark::State &state) {
  const QString &html = LargeHtml();
  TNotePad memo;
  memo.LoadFromString(html);
  memo.SetSelectionStart(static_cast<int>(html.indexOf(QLatin1String("<img"), html.size() / 2)) +
                         5);
  // The adapter holds the caret test to the same interface as TTextEditor above, so the two
  // results differ by how the text is reached.
  TNotePadMarkupEditor editor(memo);
  for (auto _ : state) {
    int start = 0;
    int length = 0;
    benchmark::DoNotOptimize(THtmlMethod::FindEnclosingPair(
        editor, start, length, QStringLiteral("<"), QStringLiteral(">")));
  }
}
BENCHMARK(BM_FindEnclosingPairMiddleNotePad)->Unit(benchmark::kMicrosecond);

// The re-indenter over the whole page (its settings at their defaults: two
// blanks per level).
void BM_FormatHtml(benchmark::State &state) {
  const QString &html = LargeHtml();
  qsizetype size = 0;
  for (auto _ : state) {
    const QString formatted = THtmlMethod::FormatHtml(html);
    size = formatted.size();
    benchmark::DoNotOptimize(formatted.constData());
  }
  state.counters["characters"] = static_cast<double>(html.size());
  state.counters["result"] = static_cast<double>(size);
  // The conversion to UTF-8 happens after the loop and is not timed.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * html.toUtf8().size());
}
BENCHMARK(BM_FormatHtml)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference for BM_FormatHtml: tidy -i -q re-indenting the same page,
// read from a file, its output thrown away.
void BM_TidyIndentReference(benchmark::State &state) {
  QTemporaryDir folder;
  const QString page = folder.filePath(QStringLiteral("page.html"));
  QFile file(page);
  const QByteArray bytes = LargeHtml().toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    state.SkipWithError("cannot write the page");
    return;
  }
  // QFile buffers what is written; closing it puts the whole page on disk before tidy reads it.
  file.close();
  for (auto _ : state) {
    QProcess tidy;
    tidy.setStandardOutputFile(QProcess::nullDevice());
    tidy.setStandardErrorFile(QProcess::nullDevice());
    tidy.start(QStringLiteral("tidy"), {QStringLiteral("-i"), QStringLiteral("-q"), page});
    // The -1 waits without a limit, as the default of 30 seconds could cut off a slow run. The
    // exit code is not looked at, because tidy also returns a nonzero code for mere warnings; only
    // a failed start or a crash ends the benchmark.
    if (!tidy.waitForFinished(-1) || tidy.exitStatus() != QProcess::NormalExit) {
      state.SkipWithError("tidy did not run (is it installed?)");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
// The work is done in another process, which this process's CPU time would miss. Elapsed time is
// used here and for BM_FormatHtml, so that both are on the same clock.
BENCHMARK(BM_TidyIndentReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// A page linking 10 style sheets, each importing 10 more, down to 1,000
// sheets in all, with a few rules each.
QString WriteStyleSheetTree(const QString &folder, int sheets) {
  const auto write = [&](const QString &name, const QString &text) {
    QFile file(folder + u'/' + name);
    if (file.open(QIODevice::WriteOnly))
      file.write(text.toUtf8());
  };
  QString page = QStringLiteral("<html><head>\n");
  for (int i = 1; i <= 10 && i <= sheets; ++i)
    page += QStringLiteral("<link rel=\"stylesheet\" href=\"css/s%1.css?v=1\">\n").arg(i);
  write(QStringLiteral("index.html"), page + QStringLiteral("</head><body></body></html>\n"));
  // QFile does not create missing folders, so css must exist before the first sheet is written.
  QDir(folder).mkpath(QStringLiteral("css"));
  for (int i = 1; i <= sheets; ++i) {
    QString sheet;
    // Sheet 1 imports 11 to 20, sheet 99 imports 991 to 1000, and from sheet 100 on the first
    // child would be 1001, so there are no imports. Each sheet thus has one parent and there are
    // no cycles: with 1,000 sheets the levels hold 10, 100 and 890.
    for (int child = i * 10 + 1; child <= i * 10 + 10 && child <= sheets; ++child)
      sheet += QStringLiteral("@import url(\"s%1.css\");\n").arg(child);
    sheet += QStringLiteral(".box%1 { color: #333; }\n#main .item%1 > p { margin: 0 }\n").arg(i);
    write(QStringLiteral("css/s%1.css").arg(i), sheet);
  }
  return folder + QStringLiteral("/index.html");
}

void BM_GetLinkedStyleSheets(benchmark::State &state) {
  QTemporaryDir folder;
  const QString previous = Settings().DataFolder();
  // The settings object is shared by the whole process, so the previous folder is kept and put
  // back at the end. The inner block makes sure that the THtmlMethod object is gone before that
  // happens.
  Settings().SetDataFolder(folder.path());
  {
    const QString page = WriteStyleSheetTree(folder.path(), 1000);
    const THtmlMethod method;
    size_t found = 0;
    for (auto _ : state) {
      std::vector<QString> sheets;
      method.GetLinkedStyleSheets(page, sheets, 0, false);
      found = sheets.size();
    }
    state.counters["sheets"] = static_cast<double>(found);
  }
  Settings().SetDataFolder(previous);
}
BENCHMARK(BM_GetLinkedStyleSheets)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  // Must come before QApplication, which picks its platform plugin while it is constructed. With
  // "offscreen" the widgets work without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
