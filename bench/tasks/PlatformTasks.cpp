#include "../BenchTask.h"

#include "platform/IniFile.h"
#include "platform/IniSettings.h"

#include <QFileInfo>

// Reads every key of each given ini file through the settings helpers, the
// way the program reads its settings: one call per value.
KL_BENCH_TASK(IniReadTask, "ini-read",
              "read every key of the given ini files through the settings helpers") {
  const TIniSettings settings;
  qint64 sections = 0;
  qint64 keys = 0;
  qint64 characters = 0;
  for (const QString &file : files) {
    const QString path = QFileInfo(file).absoluteFilePath();
    const TIniFile ini(path);
    for (const QString &section : ini.ReadSections()) {
      ++sections;
      for (const QString &key : ini.ReadSection(section)) {
        ++keys;
        characters += settings.ReadIniString(path, section, key, QString()).size();
      }
    }
  }
  return QStringLiteral("%1 files, %2 sections, %3 keys, %4 characters")
      .arg(files.size())
      .arg(sections)
      .arg(keys)
      .arg(characters);
}
