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

#include <utility>
#include <vector>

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
  state.counters["per_statement"] =
      benchmark::Counter(double(Passes) * LinesPerPass * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Reference: the straightforward substitution that searches the line for
// every variable in turn, over the same three lines per pass.
void BM_ReferenceScanOfEveryName(benchmark::State &state) {
  std::vector<std::pair<QString, QString>> variables;
  for (int v = 0; v < state.range(0); ++v)
    variables.emplace_back("$defined" + QString::number(v), "value " + QString::number(v));
  variables.emplace_back("$i", "0");
  variables.emplace_back("$last", "");
  const QStringList lines = {"$i != 10000", "$i = Add(\"$i\", \"1\")",
                             "$last = Combine(\"pass \", \"$i\")"};
  for (auto _ : state) {
    for (int pass = 0; pass < Passes; ++pass) {
      for (const QString &line : lines) {
        QString text = line;
        for (const auto &[name, value] : variables) {
          for (int count = 0; count < 100; ++count) {
            const qsizetype found = text.indexOf(name);
            if (found < 0)
              break;
            text.replace(found, name.size(), value);
          }
        }
        benchmark::DoNotOptimize(text.data());
      }
    }
  }
  state.counters["per_statement"] =
      benchmark::Counter(double(Passes) * LinesPerPass * double(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_WhileLoop)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceScanOfEveryName)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
