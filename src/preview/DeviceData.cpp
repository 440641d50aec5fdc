/*
 * Keeps each device description in a file of its own, as keys of one section, and converts between
 * the type text stored there and the numeric kind used in memory. Read passes the stored text
 * through SetType, and Write gets it back from GetTypeText, so the two must agree on every kind.
 * The folder is handed in with each call and no state is kept between calls.
 */
#include "preview/DeviceData.h"

#include "markup/HtmlMethod.h"
#include "platform/IniFile.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("DEVICE");
const QString Unknown = QStringLiteral("UNKNOWN");

}  // namespace

// Kind and ImageIndex don't count here. A record from Read carries its file name, so it isn't
// empty even when the file held no keys.
bool TDeviceData::IsEmpty() const {
  return FileName.isEmpty() && Name.isEmpty() && UserAgent.isEmpty() && ResolutionX == 0 &&
         ResolutionY == 0 && !Enabled;
}

// Sets the kind and its image together so that they can't disagree. The match is case-sensitive:
// "pc" falls to kind 3 with image -1, like any unknown text.
void TDeviceData::SetType(TDeviceData &record, const QString &typeText) {
  if (typeText == QLatin1String("PC")) {
    record.Kind = 0;
    record.ImageIndex = 72;
  } else if (typeText == QLatin1String("TABLET")) {
    record.Kind = 1;
    record.ImageIndex = 73;
  } else if (typeText == QLatin1String("SMARTPHONE")) {
    record.Kind = 2;
    record.ImageIndex = 63;
  } else {
    record.Kind = 3;
    record.ImageIndex = -1;
  }
}

QString TDeviceData::GetTypeText(const TDeviceData &record) {
  switch (record.Kind) {
    case 0: return QStringLiteral("PC");
    case 1: return QStringLiteral("TABLET");
    case 2: return QStringLiteral("SMARTPHONE");
    default: return Unknown;
  }
}

namespace DeviceFiles {

TDeviceData Read(const QString &folder, const QString &fileName, int defaultSize) {
  TDeviceData device;
  device.FileName = fileName;
  const TIniFile file(QDir(folder).filePath(fileName));
  // The values come back by position, so the indexes 0, 1 and 2 below depend on the order of this
  // key list.
  const QStringList texts = file.ReadStrings(
      Section, {QStringLiteral("name"), QStringLiteral("useragent"), QStringLiteral("type")}, Unknown);
  device.Name = texts.value(0);
  device.UserAgent = texts.value(1);
  device.ResolutionX = file.ReadInteger(Section, QStringLiteral("resolution_x"), defaultSize);
  device.ResolutionY = file.ReadInteger(Section, QStringLiteral("resolution_y"), defaultSize);
  device.Enabled = file.ReadInteger(Section, QStringLiteral("enabled"), 0) != 0;
  TDeviceData::SetType(device, texts.value(2));
  return device;
}

bool Write(const QString &folder, const QString &fileName, const TDeviceData &device) {
  // The folder has to exist before the file is written; if it can't be made, nothing is written.
  if (!NativePath::MakeFolders(folder))
    return false;
  TIniFile file(QDir(folder).filePath(fileName));
  return file.WriteStrings(Section, {{QStringLiteral("name"), device.Name},
                                     {QStringLiteral("useragent"), device.UserAgent},
                                     {QStringLiteral("resolution_x"), QString::number(device.ResolutionX)},
                                     {QStringLiteral("resolution_y"), QString::number(device.ResolutionY)},
                                     {QStringLiteral("type"), TDeviceData::GetTypeText(device)}});
}

std::vector<QString> List(const QString &folder) {
  return THtmlMethod::GetFileNames(folder, QStringLiteral("*.device;"));
}

// With "a" as the stamp it tries a.device, then a-2.device, a-3.device and so on. The name is only
// found free, not reserved: until a file is written, a second call gives the same one.
QString UniqueName(const QString &folder, const QString &stamp) {
  const QDir dir(folder);
  QString name = stamp + QStringLiteral(".device");
  for (int n = 2; NativePath::Exists(dir.filePath(name)); ++n)
    name = stamp + u'-' + QString::number(n) + QStringLiteral(".device");
  return name;
}

}  // namespace DeviceFiles
