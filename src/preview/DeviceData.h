#pragma once

#include <QString>

#include <vector>

// One device profile: a "*.device" file with a [DEVICE] section naming the
// device, its user agent, its screen size and its kind.
struct TDeviceData {
  QString FileName;
  QString Name;
  QString UserAgent;
  int Kind = 0;  // 0 PC, 1 tablet, 2 smartphone, 3 unknown
  int ResolutionX = 0;
  int ResolutionY = 0;
  int ImageIndex = 0;  // menu icon of the kind: 72 PC, 73 tablet, 63 smartphone, -1 none
  bool Enabled = false;

  bool IsEmpty() const;
  // Kind and icon from the stored type text; letter case counts.
  static void SetType(TDeviceData &record, const QString &typeText);
  static QString GetTypeText(const TDeviceData &record);
};

namespace DeviceFiles {

// Reads folder/fileName with the given default for the two sizes; a missing
// file or key gives "UNKNOWN" for the texts and the kind.
TDeviceData Read(const QString &folder, const QString &fileName, int defaultSize);
// Writes name, user agent, width, height and type, in this order; false when
// the file could not be written.
bool Write(const QString &folder, const QString &fileName, const TDeviceData &device);
// The "*.device" file names of a folder, in the folder listing's order.
std::vector<QString> List(const QString &folder);
// A new file name for a profile made at `stamp` ("yymmddhhnnss"): the stamp
// itself, or the stamp with "-2", "-3" ... when that file exists already.
QString UniqueName(const QString &folder, const QString &stamp);

}  // namespace DeviceFiles
