// kestline-bench TASK FILE...: runs one task once and prints how long it took,
// so whole tasks can be timed beside other programs.
#include "BenchTask.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <map>
#include <string>


static int Usage() {
  std::fprintf(stderr, "usage: kestline-bench TASK [FILE...]\ntasks:\n");
  for (const auto &[name, entry] : BenchTasks())
    std::fprintf(stderr, "  %-16s %s\n", name.c_str(), entry.Description.c_str());
  return 2;
}

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // The preview's web engine shares its rendering contexts with the widgets.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty())
    return Usage();
  auto it = BenchTasks().find(args.first().toStdString());
  if (it == BenchTasks().end())
    return Usage();
  QElapsedTimer clock;
  clock.start();
  const QString summary = it->second.Task(args.mid(1));
  const double ms = clock.nsecsElapsed() / 1e6;
  std::printf("%s: %.3f ms %s\n", it->first.c_str(), ms, summary.toUtf8().constData());
  return 0;
}
