// What the program keeps of the switches its arguments and environment would
// hand the web engine: nothing that runs it without its sandbox, in one
// process, or open to a debugger.
#include "preview/PreviewEngine.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Restores an environment variable when it goes.
class TSavedVariable {
 public:
  // Read when the object is built, so it has to be declared before the test's first qputenv; a
  // later one would save the test's own value.
  explicit TSavedVariable(const char *name) : FName(name), FSet(qEnvironmentVariableIsSet(name)), FValue(qgetenv(name)) {}
  ~TSavedVariable() {
    if (FSet)
      qputenv(FName, FValue);
    else
      qunsetenv(FName);
  }

 private:
  const char *FName;
  // Kept apart from the value because qgetenv returns an empty array both for an unset variable
  // and for one set to nothing. Without it an unset variable would come back as set but empty.
  bool FSet;
  QByteArray FValue;
};

// Runs the arguments through an argv laid out as main() receives it. The list is taken by value
// because argv needs writable char pointers into it, and it stays alive and unresized until the
// results are copied out.
QStringList Kept(QList<QByteArray> arguments) {
  std::vector<char *> argv;
  for (QByteArray &argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int argc = PreviewEngine::DropEngineArguments(int(arguments.size()), argv.data());
  QStringList kept;
  for (int i = 0; i < argc; ++i)
    kept << QString::fromLocal8Bit(argv[size_t(i)]);
  // The end mark has to move down with the count: when five arguments become two, argv[2] must be
  // null.
  EXPECT_EQ(argv[size_t(argc)], nullptr);
  return kept;
}

}  // namespace

TEST(EngineSwitches, TheProgramsArgumentsGiveTheEngineNoSwitch) {
  struct TCase {
    QList<QByteArray> Arguments;
    QStringList Kept;
  };
  // From the switch on, in any letter case, everything goes, even a plain file name: the third row
  // loses b.html and keeps one argument of four. Arguments before the switch stay in order.
  const TCase cases[] = {
      {{"kestline", "page.html", "-d:/data"}, {"kestline", "page.html", "-d:/data"}},
      {{"kestline", "page.html", "--webEngineArgs", "--no-sandbox", "--single-process"}, {"kestline", "page.html"}},
      {{"kestline", "--WEBENGINEARGS", "--remote-debugging-port=9222", "b.html"}, {"kestline"}},
      {{"kestline", "--webEngineArgs"}, {"kestline"}},
      {{"kestline"}, {"kestline"}},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(Kept(c.Arguments), c.Kept) << c.Arguments.join(' ').constData();
}

TEST(EngineSwitches, TheEnvironmentKeepsTheSandboxOneProcessPerPageAndNoDebugger) {
  // The three objects restore the variables as the test ends, so tests run later in the same
  // process don't inherit these values.
  TSavedVariable flags("QTWEBENGINE_CHROMIUM_FLAGS");
  TSavedVariable sandbox("QTWEBENGINE_DISABLE_SANDBOX");
  TSavedVariable debugging("QTWEBENGINE_REMOTE_DEBUGGING");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
          "--no-sandbox --disable-gpu --single-process --remote-debugging-port=9222 --remote-debugging-pipe "
          "--disable-setuid-sandbox --no-zygote --lang=ja");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "9222");
  PreviewEngine::KeepSandbox();
  // Of the eight switches given two remain, in their order and joined by single spaces.
  EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), "--disable-gpu --lang=ja");
  EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
  EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_REMOTE_DEBUGGING"));
}

TEST(EngineSwitches, TheEnvironmentsSwitchesAreReadAsTheEngineReadsThem) {
  TSavedVariable flags("QTWEBENGINE_CHROMIUM_FLAGS");
  struct TCase {
    QByteArray Given;
    QByteArray Kept;
  };
  // The rows vary the spelling: quotes around or inside a switch, one dash, tabs, capitals, an
  // attached value. The last has nothing to drop and must come back with its quotes.
  const TCase cases[] = {
      {"\"--no-sandbox\" --disable-gpu", "--disable-gpu"},
      {"'--single-process' \"--no-zygote\" --lang=ja", "--lang=ja"},
      {"-no-sandbox -single-process -remote-debugging-port=9223 -disable-gpu", "-disable-gpu"},
      {"-disable-setuid-sandbox\t-no-zygote\t--disable-gpu", "--disable-gpu"},
      {"--no-\"sand\"box --NO-SANDBOX \"-remote-debugging-pipe\" --lang=ja", "--lang=ja"},
      {"--no-sandbox=1 -single-process= --disable-gpu", "--disable-gpu"},
      {"\"--disable-gpu\" -lang=ja", "\"--disable-gpu\" -lang=ja"},
  };
  for (const TCase &c : cases) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", c.Given);
    PreviewEngine::KeepSandbox();
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), c.Kept) << c.Given.constData();
  }
}
