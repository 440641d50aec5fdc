#include "common/TestSupport.h"
#include "mainwindow/frame/ProgramEntry.h"
#include "platform/AppFolders.h"
#include "platform/NativePath.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString MakeFile(const QTemporaryDir &dir, const QString &name) {
  const QString path = dir.filePath(name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<p>x</p>\n");
  return path;
}

// A local socket bound at `path`, not yet listening; -1 on failure.
int BoundSocket(const QString &path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
  if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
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

// What is no regular file is handed on with the files, in order, to be
// refused with its reason; a link that leads nowhere or round in a loop is
// there and says so; a missing name is not.
TEST(ProgramEntry, ExistingArgumentsKeepWhatIsNoFileForItsRefusal) {
  QTemporaryDir dir;
  const QString file = MakeFile(dir, "a.html");
  const QString fifo = dir.filePath("pipe.html");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  const QString dangling = dir.filePath("gone.html");
  ASSERT_EQ(symlink("nothing-here.html", QFile::encodeName(dangling).constData()), 0);
  const QString loop = dir.filePath("loop.html");
  ASSERT_EQ(symlink("loop.html", QFile::encodeName(loop).constData()), 0);
  const QStringList arguments{file, dir.filePath("missing.html"), fifo, "-d:" + dir.path(), dir.path(),
                              "/dev/null", dangling, loop};
  EXPECT_EQ(ProgramEntry::ExistingArguments(arguments),
            (QStringList{file, fifo, dir.path(), "/dev/null", dangling, loop}));
  EXPECT_EQ(ProgramEntry::OpenableFiles(arguments), QStringList{file});
}

// A name that is not UTF-8, as the command line gives it (its bytes), opens
// as the file selector opens it; relative names are taken from the working
// folder.
TEST(ProgramEntry, AnArgumentThatIsNotUtf8NamesItsFile) {
  QTemporaryDir dir;
  const QByteArray name = "\x93\xfa\x96\x7b.html";  // Shift-JIS bytes
  const QString path = dir.path() + u'/' + NativePath::FromNative(name);
  {
    QFile file;
    ASSERT_TRUE(NativePath::Open(file, path, QIODevice::WriteOnly));
  }
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  const char *argv[] = {"kestline", name.constData()};
  NativePath::KeepArguments(2, argv);
  const QStringList files = ProgramEntry::OpenableFiles(NativePath::Arguments().mid(1));
  NativePath::ForgetArguments();
  QDir::setCurrent(previous);
  EXPECT_EQ(files, QStringList{path});
}

TEST(ProgramEntry, RelativeArgumentsBecomeAbsoluteForTheReceiver) {
  EXPECT_EQ(ProgramEntry::AbsoluteArguments({"a.html", "/x/b.css", "-d:rel"}, "/work/here"),
            (QStringList{"/work/here/a.html", "/x/b.css", "-d:rel"}));
}

namespace {

// A first instance of the data folder that keeps what is handed to it.
struct TListeningFirst {
  explicit TListeningFirst(const QString &dataFolder) : Instance(dataFolder) {
    Listening = Instance.Listen();
    Instance.OnHandOver = [this](const QStringList &arguments) { Received = arguments; };
  }
  TSingleInstance Instance;
  bool Listening = false;
  QStringList Received;
};

qsizetype ConnectedCount(const std::vector<std::unique_ptr<QLocalSocket>> &sockets) {
  return std::count_if(sockets.begin(), sockets.end(), [](const auto &socket) {
    return socket->state() == QLocalSocket::ConnectedState;
  });
}

}  // namespace

// Runs `send` on a thread (it blocks until the first instance has handled the
// list) while this thread serves the events.
bool SendFromAThread(const std::function<bool()> &send) {
  bool result = false;
  QThread *sender = QThread::create([&] { result = send(); });
  sender->start();
  (void)QTest::qWaitFor([&] { return sender->isFinished(); }, KlTest::EventCeilingMs);
  sender->wait();
  delete sender;
  return result;
}

TEST(ProgramEntry, SecondInstanceHandsOverItsArguments) {
  KlTest::TempDataFolder data;
  TSingleInstance first(data.Path());
  ASSERT_TRUE(first.Listen());
  QStringList received;
  first.OnHandOver = [&](const QStringList &arguments) { received = arguments; };
  TSingleInstance second(data.Path());
  EXPECT_FALSE(second.Listen());
  EXPECT_TRUE(SendFromAThread([&] { return second.HandOver({"/a b.html", "ü.css"}); }));
  EXPECT_EQ(received, (QStringList{"/a b.html", "ü.css"}));
}

// The running editor may ask about a handed-over file (a link that leads
// nowhere says why in a box) for longer than a start waits to be answered:
// the start, whose list arrived, waits on, and does not tell the user that
// files it handed over were not opened.
TEST(ProgramEntry, AStartWaitsWhileTheRunningEditorAsksAboutItsFiles) {
  using Clock = std::chrono::steady_clock;
  KlTest::TempDataFolder data;
  TSingleInstance first(data.Path());
  ASSERT_TRUE(first.Listen());
  constexpr std::chrono::milliseconds TakenWithin{2000};
  std::atomic<Clock::rep> sentAt{0};
  QStringList received;
  first.OnHandOver = [&](const QStringList &arguments) {
    // The question stays open until the sender has waited past its limit.
    (void)QTest::qWaitFor(
        [&] {
          return Clock::now().time_since_epoch().count() - sentAt >
                 Clock::duration(2 * TakenWithin).count();
        },
        KlTest::EventCeilingMs);
    received = arguments;
  };
  TSingleInstance second(data.Path());
  EXPECT_TRUE(SendFromAThread([&] {
    sentAt = Clock::now().time_since_epoch().count();
    return second.HandOver({"/gone.html", "/a.html"}, int(TakenWithin.count()));
  }));
  EXPECT_EQ(received, (QStringList{"/gone.html", "/a.html"}));
}

// A start that ends (killed, or given up) while the running editor still
// asks about its files: the connection stays until the handling is over,
// and is not deleted under the running editor's reading of it.
TEST(ProgramEntry, AStartThatEndsWhileItsFilesAreOpenedLeavesTheEditorWhole) {
  KlTest::TempDataFolder data;
  TSingleInstance first(data.Path());
  ASSERT_TRUE(first.Listen());
  std::atomic<bool> senderGone{false};
  qsizetype socketsAfterTheSenderWent = -1;
  const auto connections = [&] { return first.findChildren<QLocalSocket *>(); };
  first.OnHandOver = [&](const QStringList &) {
    // A question open in a nested event loop while the sender ends.
    (void)QTest::qWaitFor(
        [&] {
          const QList<QLocalSocket *> open = connections();
          return senderGone &&
                 (open.isEmpty() || open.first()->state() == QLocalSocket::UnconnectedState);
        },
        KlTest::EventCeilingMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    socketsAfterTheSenderWent = connections().size();
  };
  (void)SendFromAThread([&] {
    QLocalSocket socket;
    socket.connectToServer(first.Name());
    if (!socket.waitForConnected(KlTest::EventCeilingMs))
      return false;
    QByteArray body;
    QDataStream list(&body, QIODevice::WriteOnly);
    list << QStringList{"/gone.html"};
    QByteArray message;
    QDataStream length(&message, QIODevice::WriteOnly);
    length << qint64(body.size());
    socket.write(message + body);
    socket.waitForBytesWritten(KlTest::EventCeilingMs);
    socket.waitForReadyRead(2000);  // word that the list arrived, if it comes
    socket.abort();
    senderGone = true;
    return true;
  });
  EXPECT_EQ(socketsAfterTheSenderWent, 1);
  // The editor still takes a hand-over afterwards.
  QStringList received;
  first.OnHandOver = [&](const QStringList &arguments) { received = arguments; };
  TSingleInstance second(data.Path());
  EXPECT_TRUE(SendFromAThread([&] { return second.HandOver({"/after.html"}); }));
  EXPECT_EQ(received, QStringList{"/after.html"});
}

TEST(ProgramEntry, HandOverWithoutARunningInstanceFails) {
  KlTest::TempDataFolder data;
  EXPECT_FALSE(TSingleInstance(data.Path()).HandOver({"x"}, 500));
}

// Another data folder is another editor; the socket lies in a folder only
// this user can enter.
TEST(ProgramEntry, EachDataFolderHasItsOwnEditorInAPrivateFolder) {
  KlTest::TempDataFolder one;
  KlTest::TempDataFolder two;
  TSingleInstance first(one.Path());
  ASSERT_TRUE(first.Listen());
  TSingleInstance other(two.Path());
  EXPECT_TRUE(other.Listen());
  EXPECT_NE(first.Name(), other.Name());
  EXPECT_EQ(TSingleInstance::ServerName(one.Path() + "/"), first.Name());
  // Named apart only in bytes that are no UTF-8 (Shift_JIS 表 and 能).
  EXPECT_NE(TSingleInstance::ServerName(NativePath::FromNative("/data/\x95\x5C")),
            TSingleInstance::ServerName(NativePath::FromNative("/data/\x94\x5C")));
  const QFileInfo folder(QFileInfo(first.Name()).path());
  EXPECT_EQ(folder.ownerId(), geteuid());
  EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
}

// What a crash or a stranger leaves at the name: a socket nobody listens on
// and a plain file are taken over.
TEST(ProgramEntry, ALeftoverAtTheNameIsTakenOver) {
  KlTest::TempDataFolder data;
  const QString name = TSingleInstance::ServerName(data.Path());
  for (const bool plainFile : {false, true}) {
    QFile::remove(name);
    if (plainFile) {
      QFile file(name);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    } else {
      const int fd = BoundSocket(name);
      ASSERT_GE(fd, 0);
      close(fd);  // bound, never listening: a crashed editor's socket
    }
    TSingleInstance instance(data.Path());
    EXPECT_TRUE(instance.Listen()) << plainFile;
    TSingleInstance second(data.Path());
    EXPECT_FALSE(second.Listen()) << plainFile;
  }
}

// Another user's program listening at the name receives nothing, and this
// one starts on its own. Needs root to listen as another user.
TEST(ProgramEntry, ASocketOfAnotherUserIsNeverTrusted) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to run a listener as another user";
  KlTest::TempDataFolder data;
  const QString name = TSingleInstance::ServerName(data.Path());
  QFile::remove(name);
  const int fd = BoundSocket(name);
  ASSERT_GE(fd, 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t squatter = fork();
  if (squatter == 0) {
    // The listening side's credentials are taken when it listens.
    if (setgid(65534) != 0 || setuid(65534) != 0 || listen(fd, 8) != 0)
      _exit(2);
    (void)!write(ready[1], "r", 1);
    alarm(20);
    for (;;) {
      const int client = accept(fd, nullptr, nullptr);
      char buffer[4096];
      while (client >= 0 && read(client, buffer, sizeof buffer) > 0) {
      }
      if (client >= 0)
        close(client);
    }
  }
  close(fd);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  TSingleInstance instance(data.Path());
  EXPECT_TRUE(instance.Listen());  // starts normally
  EXPECT_FALSE(instance.HandOver({"/secret/path.html"}, 500));
  TSingleInstance direct(data.Path());
  EXPECT_FALSE(direct.HandOver({"/secret/path.html"}, 500));
  kill(squatter, SIGKILL);
  waitpid(squatter, nullptr, 0);
  QFile::remove(name);
}

// A crowd of silent connections is cut off; the editor still takes a real
// hand-over afterwards.
TEST(ProgramEntry, SilentAndSurplusConnectionsAreCutOff) {
  KlTest::TempDataFolder data;
  TListeningFirst first(data.Path());
  ASSERT_TRUE(first.Listening);
  std::vector<std::unique_ptr<QLocalSocket>> crowd;
  for (int i = 0; i < TSingleInstance::MaxConnections + 20; ++i) {
    crowd.push_back(std::make_unique<QLocalSocket>());
    crowd.back()->connectToServer(first.Instance.Name());
    crowd.back()->write("\0\0\0\0", 4);  // a length that never finishes
  }
  const auto connected = [&] { return ConnectedCount(crowd); };
  // The surplus is cut off first, the silent rest once they have idled.
  const auto cutOff = [&] {
    return std::count_if(crowd.begin(), crowd.end(), [](const auto &socket) {
      return socket->state() == QLocalSocket::UnconnectedState;
    });
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return cutOff() >= 20; }, KlTest::EventCeilingMs));
  EXPECT_LE(connected(), TSingleInstance::MaxConnections);
  EXPECT_TRUE(QTest::qWaitFor([&] { return connected() == 0; },
                              TSingleInstance::IdleTimeoutMs + KlTest::EventCeilingMs));
  crowd.clear();
  QCoreApplication::processEvents();
  TSingleInstance second(data.Path());
  EXPECT_TRUE(SendFromAThread([&] { return second.HandOver({"/after.html"}); }));
  EXPECT_EQ(first.Received, QStringList{"/after.html"});
}

// Eight connections that never say anything fill every place the editor
// serves at once; a real second start coming right after still hands over
// at once, without waiting for them to be timed out.
TEST(ProgramEntry, IdleConnectionsNeverKeepASecondStartOut) {
  KlTest::TempDataFolder data;
  TListeningFirst first(data.Path());
  ASSERT_TRUE(first.Listening);
  std::vector<std::unique_ptr<QLocalSocket>> idle;
  for (int i = 0; i < TSingleInstance::MaxConnections; ++i) {
    idle.push_back(std::make_unique<QLocalSocket>());
    idle.back()->connectToServer(first.Instance.Name());
    ASSERT_TRUE(idle.back()->waitForConnected(1000));
  }
  QCoreApplication::processEvents();  // the editor takes them all in
  const auto connected = [&] { return ConnectedCount(idle); };
  ASSERT_EQ(connected(), TSingleInstance::MaxConnections);
  TSingleInstance second(data.Path());
  EXPECT_FALSE(second.Listen());
  EXPECT_TRUE(SendFromAThread([&] { return second.HandOver({"/handed.html"}); }));
  EXPECT_EQ(first.Received, QStringList{"/handed.html"});
  // The oldest silent ones made room (one for the start's probe, one for its
  // hand-over); the others were not timed out first.
  EXPECT_TRUE(QTest::qWaitFor([&] { return idle.front()->state() == QLocalSocket::UnconnectedState; },
                              KlTest::EventCeilingMs));
  EXPECT_GE(connected(), TSingleInstance::MaxConnections - 2);
}

TEST(ProgramEntry, AStartThatCouldNotHandOverNamesWhatItDidNotOpen) {
  EXPECT_EQ(ProgramEntry::HandOverFailedText({}),
            "すでに起動している Kestline が応答しなかったため、引き継げませんでした。");
  QStringList many;
  for (int i = 0; i < 12; ++i)
    many << QStringLiteral("/site/page%1.html").arg(i);
  const QString text = ProgramEntry::HandOverFailedText(many);
  EXPECT_TRUE(text.contains("開かれていません"));
  EXPECT_TRUE(text.contains("/site/page0.html"));
  EXPECT_TRUE(text.contains("/site/page9.html"));
  EXPECT_FALSE(text.contains("/site/page10.html"));
  EXPECT_TRUE(text.endsWith("ほか 2 個"));
}

// The icon drawn beside the start looks, at every size the window system is
// given, as the icon engine draws the file itself.
// A data folder that cannot take the settings stops the start with a message
// (it failed the window half made before); a missing one is made.
TEST(ProgramEntry, ADataFolderThatCannotBeWrittenIsNamedInAMessage) {
  QTemporaryDir root;
  const QString existing = root.path();
  const QString missing = root.filePath(QStringLiteral("a/b/data"));
  QFile blocker(root.filePath(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString belowAFile = root.filePath(QStringLiteral("file/data"));
  EXPECT_EQ(ProgramEntry::DataFolderProblem(existing), QString());
  EXPECT_EQ(ProgramEntry::DataFolderProblem(missing), QString());
  EXPECT_TRUE(QFileInfo(missing).isDir());
  EXPECT_TRUE(QDir(existing).entryList({QStringLiteral("write-check-*")}, QDir::Files).isEmpty());
  const QString problem = ProgramEntry::DataFolderProblem(belowAFile);
  EXPECT_TRUE(problem.startsWith(QStringLiteral("データフォルダーに書き込めません。"))) << problem.toStdString();
  EXPECT_TRUE(problem.contains(belowAFile)) << problem.toStdString();
}

TEST(ProgramEntry, WindowIconDrawnAheadIsTheIconOfTheFile) {
  const QString file =
      QDir(AppFolders::ResourcesFolder()).filePath(QStringLiteral("icons/kestline.svg"));
  ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
  // Drawn on another thread, as the start draws it.
  const QList<QImage> drawn =
      std::async(std::launch::async, [&] { return ProgramEntry::DrawWindowIcon(file); }).get();
  ASSERT_EQ(drawn.size(), 4);
  const QIcon fromFile(file);
  const QIcon icon = ProgramEntry::WindowIcon(drawn, file);
  EXPECT_EQ(icon.availableSizes(),
            (QList<QSize>{{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
  for (const int side : {16, 32, 64, 128}) {
    const QImage expected =
        fromFile.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(icon.pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              expected)
        << side;
  }
  // A file that cannot be drawn leaves the icon to the file, as before.
  const QString missing = QStringLiteral("/nonexistent/kestline.svg");
  EXPECT_TRUE(ProgramEntry::DrawWindowIcon(missing).isEmpty());
  EXPECT_TRUE(ProgramEntry::WindowIcon({}, file).availableSizes().isEmpty());
  EXPECT_FALSE(ProgramEntry::WindowIcon({}, file).isNull());
}
