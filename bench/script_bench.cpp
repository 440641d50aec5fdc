// A 10,000-pass while loop of the script language, with 10 and with 1,000
// variables defined beforehand: every statement substitutes every variable,
// so the time per statement grows with the number of variables. The counter
// "per_statement" is the time of one executed line.
#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"
#include "script/KlsHost.h"
#include "script/KlsScript.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int Passes = 10000;
// The loop's condition line and the two statements of its body.
constexpr int LinesPerPass = 3;

QApplication &Application() {
  static int argc = 1;
  static char name[] = "script_bench";
  static char *argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

void BM_WhileLoop(benchmark::State &state) {
  Application();
  QTemporaryDir data;
  Settings().SetDataFolder(data.path());
  THtmlMethod html;
  TKlsDefaultHost host(nullptr, html);
  const QStringList loop = {"$i = 0", "while($i != " + QString::number(Passes) + "){",
                            "$i = Add(\"$i\", \"1\")", "$last = Combine(\"pass \", \"$i\")",
                            "}while;"};
  for (auto _ : state) {
    state.PauseTiming();
    TKlsScript script(host);
    script.MaxRunMilliseconds = 1000000;
    for (int v = 0; v < state.range(0); ++v)
      script.SetVariable("$defined" + QString::number(v), "value " + QString::number(v));
    state.ResumeTiming();
    script.ExecuteLines(loop);
    benchmark::DoNotOptimize(script.Variables.data());
  }
  state.counters["per_statement"] = benchmark::Counter(
      double(Passes) * LinesPerPass * double(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_WhileLoop)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
