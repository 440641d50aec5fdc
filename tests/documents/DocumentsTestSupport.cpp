#include "DocumentsTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

namespace KlDocumentsTest {

QString WriteBytes(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
  return path;
}

QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TFileSizeLimit::TFileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &FPrevious);
  // Past the limit the kernel would also send SIGXFSZ, which ends the process.
  FPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = FPrevious;
  limit.rlim_cur = bytes;
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

TFileSizeLimit::~TFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &FPrevious);
  std::signal(SIGXFSZ, FPreviousHandler);
}

}  // namespace KlDocumentsTest
