#pragma once

#include <QByteArray>
#include <QString>

#include <sys/resource.h>

namespace KlDocumentsTest {

// Writes the bytes to the path and returns the path.
QString WriteBytes(const QString &path, const QByteArray &bytes);
// The file's bytes, or "<unreadable>".
QByteArray ReadBytes(const QString &path);

// While it lives, the process cannot write files larger than `bytes`: a
// write past that fails as on a full disk.
class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit &) = delete;
  TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
  rlimit FPrevious{};
  void (*FPreviousHandler)(int) = nullptr;
};

}  // namespace KlDocumentsTest
