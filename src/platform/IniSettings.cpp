#include "IniSettings.h"

#include "IniFile.h"

#include <QDir>

TIniSettings::TIniSettings(QString dataFolder) : FDataFolder(std::move(dataFolder)) {}

QString TIniSettings::ResolveFileName(const QString &fileName) const {
  if (QDir::isAbsolutePath(fileName))
    return fileName;
  return QDir(FDataFolder).filePath(fileName);
}

QString TIniSettings::ReadIniString(const QString &fileName, const QString &section,
                                    const QString &key, const QString &defaultValue) const {
  return TIniFile(ResolveFileName(fileName)).ReadString(section, key, defaultValue);
}

int TIniSettings::ReadIniInteger(const QString &fileName, const QString &section,
                                 const QString &key, int defaultValue) const {
  return TIniFile(ResolveFileName(fileName)).ReadInteger(section, key, defaultValue);
}

void TIniSettings::WriteIniString(const QString &fileName, const QString &section,
                                  const QString &key, const QString &value) const {
  const QString path = ResolveFileName(fileName);
  if (!TIniFile(path).WriteString(section, key, value))
    throw TIniError(QStringLiteral("設定ファイルに書き込めません: %1").arg(path));
}

void TIniSettings::WriteIniInteger(const QString &fileName, const QString &section,
                                   const QString &key, int value) const {
  WriteIniString(fileName, section, key, QString::number(value));
}

namespace {

template <typename List>
bool ReadList(const TIniSettings &settings, const QString &fileName, const QString &section,
              List &list) {
  const TIniFile ini(settings.ResolveFileName(fileName));
  const QString totalText = ini.ReadString(section, QStringLiteral("total"), QStringLiteral("0"));
  bool ok = false;
  const int total = totalText.trimmed().toInt(&ok, 10);
  if (!ok)
    throw TIniError(QStringLiteral("'%1' は整数ではありません").arg(totalText));
  for (int i = 0; i < total; ++i)
    list.push_back(ini.ReadString(section, QString::number(i), QString()));
  return total != 0;
}

template <typename List>
void WriteList(const TIniSettings &settings, const QString &fileName, const QString &section,
               const List &list) {
  settings.WriteIniInteger(fileName, section, QStringLiteral("total"), int(list.size()));
  for (int i = 0; i < int(list.size()); ++i)
    settings.WriteIniString(fileName, section, QString::number(i), list[i]);
}

}  // namespace

bool TIniSettings::ReadIniList(const QString &fileName, const QString &section,
                               QStringList &list) const {
  return ReadList(*this, fileName, section, list);
}

bool TIniSettings::ReadIniVector(const QString &fileName, const QString &section,
                                 std::vector<QString> &list) const {
  return ReadList(*this, fileName, section, list);
}

void TIniSettings::WriteIniList(const QString &fileName, const QString &section,
                                QStringList &list, int maxCount) const {
  while (list.size() > std::max(maxCount, 0))
    list.removeAt(std::max(maxCount, 0));
  WriteList(*this, fileName, section, list);
}

void TIniSettings::WriteIniVector(const QString &fileName, const QString &section,
                                  std::vector<QString> list, int maxCount) const {
  if (int(list.size()) > maxCount)
    list.resize(std::max(maxCount, 0));
  WriteList(*this, fileName, section, list);
}

TIniSettings &Settings() {
  static TIniSettings settings;
  return settings;
}
