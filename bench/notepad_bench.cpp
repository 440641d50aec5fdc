// The editing control on screen: a keystroke in the middle of a document up
// to the end of the repaint it causes, and scrolling one page.

#include "editor/view/NotePadView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString HtmlDocument(int lines) {
  QString text;
  text.reserve(lines * 48);
  text += QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\">\n<body>\n");
  for (int i = 3; i < lines - 2; ++i)
    text += QStringLiteral("<p class=\"row\">行 %1 の <b>本文</b> text</p>\n").arg(i);
  text += QStringLiteral("</body>\n</html>");
  return text;
}

std::unique_ptr<TNotePad> ShownEditor(int lines) {
  auto pad = std::make_unique<TNotePad>();
  pad->resize(1000, 700);
  pad->show();
  QApplication::setActiveWindow(pad.get());
  pad->setFocus();
  pad->LoadFromString(HtmlDocument(lines));
  pad->SetEditMode(hmHtml);
  QApplication::processEvents();
  return pad;
}

// Runs the posted paint of the control, so the time includes the repaint.
void Repaint() {
  QApplication::processEvents();
}

void SendKey(TNotePad &pad, int key, const QString &text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&pad, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&pad, &release);
}

void BM_KeystrokeInTheMiddle(benchmark::State &state) {
  const int lines = int(state.range(0));
  std::unique_ptr<TNotePad> pad = ShownEditor(lines);
  pad->SetCaretLine(lines / 2);
  pad->Select(pad->GetLinePos(lines / 2) + 20, 0);
  pad->ScrollToCaret();
  Repaint();
  for (auto _ : state) {
    SendKey(*pad, Qt::Key_A, QStringLiteral("a"));
    Repaint();
    SendKey(*pad, Qt::Key_Backspace, QStringLiteral("\b"));
    Repaint();
  }
  // Two keystrokes (type, then erase) per iteration.
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeystrokeInTheMiddle)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

constexpr int SmallDocumentLines = 1000;
constexpr int LargeDocumentLines = 1050000;  // about 50 million code units

// An edit in the middle of the document and the one that takes it back, each
// up to the end of its repaint: 0 a typed character and Backspace, 1 Enter
// and Backspace, 2 pasting three lines and undoing it.
void EditAndTakeBack(TNotePad &pad, int kind) {
  static const QString pasted = QStringLiteral("<li>貼り付け 1</li>\n<li>貼り付け 2</li>\n<li>3</li>\n");
  if (kind == 0) {
    SendKey(pad, Qt::Key_A, QStringLiteral("a"));
  } else if (kind == 1) {
    SendKey(pad, Qt::Key_Return, QStringLiteral("\r"));
  } else {
    pad.SetSelectedText(pasted);
  }
  Repaint();
  if (kind == 2)
    pad.Undo();
  else
    SendKey(pad, Qt::Key_Backspace, QStringLiteral("\b"));
  Repaint();
}

// Lets the event loop idle a moment, as it does between a caret's move and
// the first key while the user sees where the caret went: the editor's idle
// work (the text's gap put at the caret) runs then, not in the key.
void Idle() {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 50) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The first edit after the document was loaded is timed apart (first_us)
// from the steady edits of the loop (steady_us, the benchmark's own time);
// first_to_steady is their ratio.
void BM_EditInTheMiddle(benchmark::State &state) {
  const int lines = int(state.range(0));
  const int kind = int(state.range(1));
  std::unique_ptr<TNotePad> pad = ShownEditor(lines);
  pad->SetCaretLine(lines / 2);
  pad->Select(pad->GetLinePos(lines / 2) + 20, 0);
  pad->ScrollToCaret();
  Repaint();
  Idle();
  QElapsedTimer clock;
  clock.start();
  EditAndTakeBack(*pad, kind);
  const double first = double(clock.nsecsElapsed()) / 1e3;
  int64_t steadyEdits = 0;
  clock.restart();
  for (auto _ : state) {
    EditAndTakeBack(*pad, kind);
    ++steadyEdits;
  }
  const double steady = double(clock.nsecsElapsed()) / 1e3 / double(std::max<int64_t>(steadyEdits, 1));
  state.counters["first_us"] = first;
  state.counters["steady_us"] = steady;
  state.counters["first_to_steady"] = first / steady;
  state.counters["code_units"] = pad->TextLength();
}
// One full repaint with the line numbers counted per logical line, at the top
// and at the end of a document of a million lines: the same cost at both.
void BM_RepaintWithLogicalLineNumbers(benchmark::State &state) {
  std::unique_ptr<TNotePad> pad = ShownEditor(LargeDocumentLines);
  TNotePadOptions options = pad->Options();
  options.LeftBarCountWrap = false;
  pad->SetOptions(options);
  const int line = state.range(0) == 0 ? 0 : LargeDocumentLines - 5;
  pad->SetCaretLine(line);
  pad->ScrollToCaret();
  Repaint();
  for (auto _ : state) pad->viewport()->repaint();
  state.counters["top_record"] = pad->FirstVisibleLine();
}
BENCHMARK(BM_RepaintWithLogicalLineNumbers)->Arg(0)->Arg(1)->ArgName("at_end")->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_EditInTheMiddle)
    ->ArgsProduct({{SmallDocumentLines, LargeDocumentLines}, {0, 1, 2}})
    ->ArgNames({"lines", "edit"})
    ->Unit(benchmark::kMicrosecond);

// Another document's text handed to the editor as a tab switch does, up to
// the end of the repaint, and back.
void BM_ExchangeDocuments(benchmark::State &state) {
  const int lines = int(state.range(0));
  std::unique_ptr<TNotePad> pad = ShownEditor(lines);
  THeldText other(HtmlDocument(lines));
  for (auto _ : state) {
    other = pad->ExchangeText(std::move(other), lsCRLF);
    Repaint();
  }
  state.counters["code_units"] = pad->TextLength();
}
BENCHMARK(BM_ExchangeDocuments)->Arg(120000)->Unit(benchmark::kMillisecond);

// The first paint of a new control that a large document was loaded into
// before it was ever painted, as at start-up (edit 0), beside a repaint of
// the same view (edit 1): the first should cost what any repaint costs.
void BM_FirstPaintAfterLoad(benchmark::State &state) {
  static const QString text = HtmlDocument(LargeDocumentLines);
  const bool repaint = state.range(0) == 1;
  const auto paint = [](TNotePad &pad) {
    QImage image(pad.viewport()->size(), QImage::Format_RGB32);
    pad.viewport()->render(&image);
  };
  for (auto _ : state) {
    state.PauseTiming();
    auto pad = std::make_unique<TNotePad>();
    pad->resize(1000, 700);
    pad->show();
    pad->LoadFromString(QString(text.constData(), text.size()));
    if (repaint)
      paint(*pad);
    state.ResumeTiming();
    paint(*pad);
    state.PauseTiming();
    pad.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPaintAfterLoad)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("repaint")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_ScrollOnePage(benchmark::State &state) {
  std::unique_ptr<TNotePad> pad = ShownEditor(100000);
  for (auto _ : state) {
    if (pad->FirstVisibleLine() + 2 * pad->VisibleLineCount() > 100000) {
      state.PauseTiming();
      pad->WMVScroll(SB_TOP);
      Repaint();
      state.ResumeTiming();
    }
    pad->WMVScroll(SB_PAGEDOWN);
    Repaint();
  }
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
