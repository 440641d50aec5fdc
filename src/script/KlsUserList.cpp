#include "script/KlsUserList.h"

#include "script/KlsTextFile.h"
#include "platform/DataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace KlsUserList {

namespace {

QString ListPath(const QString &folder) {
  return QDir(folder).filePath(QStringLiteral("user.lst"));
}

}  // namespace

QStringList Load(const QString &scriptsFolder) {
  const QDir folder(scriptsFolder);
  const QStringList files = folder.entryList({QStringLiteral("*.kls")}, QDir::Files | QDir::Hidden,
                                             QDir::Name);
  const QString path = ListPath(scriptsFolder);
  if (!QFileInfo::exists(path)) {
    Save(scriptsFolder, files);
    return files;
  }
  QStringList lines;
  KlsTextFile::ReadLines(path, lines);
  for (const QString &file : files)
    if (!lines.contains(file))
      lines.append(file);
  lines.removeIf([&](const QString &line) {
    return line.isEmpty() || !QFileInfo(folder.filePath(line)).isFile();
  });
  return lines;
}

bool Save(const QString &scriptsFolder, const QStringList &names) {
  QSaveFile file(ListPath(scriptsFolder));
  if (!DataFiles::MayWrite(ListPath(scriptsFolder)) || !file.open(QIODevice::WriteOnly))
    return false;
  for (const QString &name : names) file.write((name + QStringLiteral("\r\n")).toUtf8());
  return file.commit();
}

}  // namespace KlsUserList
