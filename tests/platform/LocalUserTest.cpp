#include "platform/LocalUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "common/TestSupport.h"
#include "platform/NativePath.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Restores XDG_RUNTIME_DIR when the test ends.
struct TRuntimeDir {
  explicit TRuntimeDir(const QByteArray &value) : FOld(qgetenv("XDG_RUNTIME_DIR")) {
    qputenv("XDG_RUNTIME_DIR", value);
  }
  ~TRuntimeDir() { qputenv("XDG_RUNTIME_DIR", FOld); }
  QByteArray FOld;
};

}  // namespace

// A runtime folder that others can enter is not used: the socket would be
// theirs to squat or read.
TEST(LocalUser, PrivateRuntimeFolderIsTheUsersAlone) {
  QTemporaryDir dir;
  const QString open = dir.filePath("open");
  const QString closed = dir.filePath("closed");
  QDir().mkpath(open);
  QDir().mkpath(closed);
  QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                  QFile::WriteOther | QFile::ReadOther | QFile::ExeOther);
  QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  {
    TRuntimeDir runtime(closed.toUtf8());
    EXPECT_EQ(LocalUser::PrivateRuntimeFolder(), closed);
  }
  for (const QByteArray &unsafe : {open.toUtf8(), QByteArray(), dir.filePath("missing").toUtf8()}) {
    TRuntimeDir runtime(unsafe);
    const QString folder = LocalUser::PrivateRuntimeFolder();
    EXPECT_NE(folder, open);
    ASSERT_FALSE(folder.isEmpty());
    const QFileInfo info(folder);
    EXPECT_EQ(info.ownerId(), geteuid());
    EXPECT_EQ(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup),
              QFile::Permissions());
  }
}

// A temporary folder named in bytes that are no UTF-8 still gives the user a
// private folder, one that Qt's local sockets can name; Qt's own reading of
// $TMPDIR named a folder that is not there, and the editor ran alone.
TEST(LocalUser, ATemporaryFolderNamedInOtherBytesStillGivesAPrivateFolder) {
  QTemporaryDir dir;
  const QByteArray raw = QFile::encodeName(dir.path()) + "/tmp\xFF\x95\x5C";
  ASSERT_EQ(mkdir(raw.constData(), 0700), 0);
  const QByteArray oldTemporary = qgetenv("TMPDIR");
  qputenv("TMPDIR", raw);
  QString folder;
  {
    TRuntimeDir runtime(raw);
    folder = LocalUser::PrivateRuntimeFolder();
  }
  if (oldTemporary.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", oldTemporary);
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_FALSE(NativePath::HasRawBytes(folder)) << NativePath::ShownInLine(folder).toStdString();
  const NativePath::TFileStat stat = NativePath::Stat(folder);
  EXPECT_TRUE(stat.IsDir);
  EXPECT_EQ(stat.Uid, geteuid());
  EXPECT_EQ(stat.Mode & 077, 0u);
  rmdir(raw.constData());
}

// The owner of the other end of a loopback TCP connection: this user for a
// connection this process made, and not for one another user made.
TEST(LocalUser, TcpPeerIsSameUserTellsTheOwnerOfALoopbackConnection) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QTcpSocket own;
  own.connectToHost(QHostAddress::LocalHost, server.serverPort());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 5000));
  QTcpSocket *accepted = server.nextPendingConnection();
  EXPECT_TRUE(LocalUser::TcpPeerIsSameUser(accepted->socketDescriptor()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return own.state() == QAbstractSocket::ConnectedState; }, 5000));
  EXPECT_TRUE(LocalUser::TcpPeerIsSameUser(own.socketDescriptor()));

  bool checked = false;
  bool sameUser = true;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    QTcpSocket *other = server.nextPendingConnection();
    sameUser = LocalUser::TcpPeerIsSameUser(other->socketDescriptor());
    checked = true;
  });
  const auto ran = KlTest::RunAsAnotherUser(
      QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1 && sleep 2").arg(server.serverPort()));
  if (!ran)
    GTEST_SKIP() << "changing the user needs root";
  ASSERT_TRUE(checked);
  EXPECT_FALSE(sameUser);
}
