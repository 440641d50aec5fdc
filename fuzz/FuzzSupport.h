#pragma once

// What the data-file targets share: a headless application, a data folder of
// their own, message boxes answered at once, and the input written as a file.
#include "platform/DataFiles.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace KlFuzz {

inline QApplication &Application() {
  static QApplication *app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kl_fuzz";
    static char *argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

struct TDataFolder {
  TDataFolder() {
    Application();
    Settings().SetDataFolder(Folder.path());
    SetMessageBoxAnswerer([](const TMessageBoxRequest &) { return int(IDOK); });
  }
  QString Path(const QString &name) const { return Folder.filePath(name); }
  QTemporaryDir Folder;
};

inline TDataFolder &DataFolder() {
  static TDataFolder folder;
  return folder;
}

// Writes the input to `name` in the data folder; its path.
inline QString WriteInput(const QString &name, const uint8_t *data, size_t size) {
  const QString path = DataFolder().Path(name);
  QFile out(path);
  if (out.open(QIODevice::WriteOnly))
    out.write(reinterpret_cast<const char *>(data), qsizetype(size));
  return path;
}

// The first half of the input to one file, the rest to another.
inline std::pair<QString, QString> WriteHalves(const QString &first, const QString &second,
                                               const uint8_t *data, size_t size) {
  const size_t half = size / 2;
  return {WriteInput(first, data, half), WriteInput(second, data + half, size - half)};
}

// A reader that reports damage keeps a copy; the next input starts afresh.
inline void Forget(const QString &path) {
  QFile::remove(DataFiles::DamagedCopyPath(path));
  DataFiles::ResetReports();
  QCoreApplication::removePostedEvents(nullptr);
}

}  // namespace KlFuzz
