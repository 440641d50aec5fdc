#include "platform/DetachedProgram.h"

#include "platform/NativePath.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The started program runs apart: its file is waited for, with a ceiling
// no loaded machine reaches.
bool AppearsSoon(const QString &path) {
  QDeadlineTimer ceiling(120000);
  while (!NativePath::Exists(path)) {
    if (ceiling.hasExpired())
      return false;
    QThread::msleep(10);
  }
  return true;
}

// The program gets each argument as the bytes of the name, whatever they
// are: it makes exactly the file named, not one whose name was read as text.
TEST(DetachedProgram, ArgumentsReachTheProgramAsTheirBytes) {
  for (const QByteArray &name : {QByteArray("plain.txt"), QByteArray("ページ.txt"),
                                 QByteArray("\x83y\x81[\x83W.txt"), QByteArray("\xa5\xda\xa1\xbc.txt"),
                                 QByteArray("raw\xff.txt"), QByteArray("a b#%25\nc.txt")}) {
    SCOPED_TRACE(name.toPercentEncoding().toStdString());
    QTemporaryDir dir;
    const QString path = dir.path() + u'/' + NativePath::FromNative(name);
    ASSERT_TRUE(DetachedProgram::Start(QStringLiteral("touch"), {path}));
    ASSERT_TRUE(AppearsSoon(path));
    const std::vector<NativePath::TEntry> made = NativePath::List(dir.path());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(NativePath::ToNative(made[0].Name), name);
    NativePath::RemoveAll(path);
  }
}

TEST(DetachedProgram, AProgramThatCannotStartIsReported) {
  QTemporaryDir dir;
  EXPECT_FALSE(DetachedProgram::Start(dir.filePath(QStringLiteral("missing")), {}));
  EXPECT_FALSE(DetachedProgram::Start(QStringLiteral("kl-no-such-program"), {}));
  EXPECT_FALSE(DetachedProgram::Start(dir.path(), {}));
  EXPECT_FALSE(DetachedProgram::Start(QString(), {}));
}

}  // namespace
