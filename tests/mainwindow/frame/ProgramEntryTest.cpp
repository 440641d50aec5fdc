#include "common/TestSupport.h"
#include "mainwindow/frame/ProgramEntry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QString MakeFile(const QTemporaryDir &dir, const QString &name) {
  const QString path = dir.filePath(name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<p>x</p>\n");
  return path;
}

}  // namespace

TEST(ProgramEntry, OnlyAnArgumentStartingWithDashDIsTheDataFolderOption) {
  const struct {
    const char *Argument;
    bool Option;
  } cases[] = {{"-d:/data", true},          {"-dX/data", true},  {"-d", true},
               {"/home/u/my-docs/a.html", false}, {"a-d.html", false}, {"--d", false},
               {"", false}};
  for (const auto &c : cases)
    EXPECT_EQ(ProgramEntry::IsDataFolderOption(c.Argument), c.Option) << c.Argument;
}

TEST(ProgramEntry, OpenableFilesKeepOrderAndSkipOptionsAndMissingPaths) {
  QTemporaryDir dir;
  const QString first = MakeFile(dir, "a.html");
  const QString hyphen = MakeFile(dir, "my-docs/b.html");
  const QStringList arguments{first, dir.filePath("missing.html"), "-d:" + dir.path(), hyphen,
                              dir.path()};
  // A folder with "-d" in its name is an ordinary path; a folder is not a file.
  EXPECT_EQ(ProgramEntry::OpenableFiles(arguments), (QStringList{first, hyphen}));
}

TEST(ProgramEntry, RelativeArgumentsBecomeAbsoluteForTheReceiver) {
  EXPECT_EQ(ProgramEntry::AbsoluteArguments({"a.html", "/x/b.css", "-d:rel"}, "/work/here"),
            (QStringList{"/work/here/a.html", "/x/b.css", "-d:rel"}));
}

TEST(ProgramEntry, SecondInstanceHandsOverItsArguments) {
  TSingleInstance first;
  ASSERT_TRUE(first.Listen());
  QStringList received;
  first.OnHandOver = [&](const QStringList &arguments) { received = arguments; };
  TSingleInstance second;
  EXPECT_FALSE(second.Listen());

  // The sender blocks until the first instance has handled the list, so it
  // runs on a thread while this one serves the events.
  bool handedOver = false;
  QThread *sender = QThread::create([&] { handedOver = TSingleInstance::HandOver({"/a b.html", "ü.css"}); });
  sender->start();
  QElapsedTimer clock;
  clock.start();
  while (!sender->isFinished() && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  sender->wait();
  delete sender;
  EXPECT_TRUE(handedOver);
  EXPECT_EQ(received, (QStringList{"/a b.html", "ü.css"}));
}

TEST(ProgramEntry, HandOverWithoutARunningInstanceFails) {
  EXPECT_FALSE(TSingleInstance::HandOver({"x"}, 500));
}
