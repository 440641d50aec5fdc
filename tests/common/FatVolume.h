#pragma once

// A FAT volume served in user space (root, FUSE, mkfs.vfat and fusefat
// only), mounted while the object lives. It folds case, numbers each
// spelling of a name apart, keeps no modes or owners, and answers a read on
// the descriptor that wrote with bytes it did not write.

#include "platform/NativePath.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

namespace KlTest {

class TFatVolume {
 public:
  TFatVolume() {
    const QStringList sbin = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"), sbin);
    const QString fusefat = QStandardPaths::findExecutable(QStringLiteral("fusefat"));
    const QString image = FWork.filePath(QStringLiteral("fat.img"));
    QFile file(image);
    if (geteuid() != 0 || mkfs.isEmpty() || fusefat.isEmpty() || !file.open(QIODevice::WriteOnly) ||
        !file.resize(8 << 20))
      return;
    file.close();
    QDir().mkdir(Top());
    FMounted = Run(mkfs, {image}) == 0 &&
               Run(fusefat, {QStringLiteral("-o"), QStringLiteral("rw+"), image, Top()}) == 0 &&
               NativePath::Stat(Top()).Device != NativePath::Stat(FWork.path()).Device;
  }
  ~TFatVolume() {
    if (FMounted)
      umount2(QFile::encodeName(Top()).constData(), MNT_DETACH);
  }
  TFatVolume(const TFatVolume &) = delete;
  TFatVolume &operator=(const TFatVolume &) = delete;

  bool Mounted() const { return FMounted; }
  QString Top() const { return FWork.filePath(QStringLiteral("fat")); }
  QString At(const QString &name) const { return Top() + u'/' + name; }
  // A folder beside the volume, on the ordinary file system.
  QString Beside(const QString &name) const { return FWork.filePath(name); }

 private:
  static int Run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  QTemporaryDir FWork;
  bool FMounted = false;
};

}  // namespace KlTest
