#include "platform/LocalUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
