#pragma once

#include <QString>
#include <QStringList>

// The address under which the preview shows a local file: with the local
// server in use and listening, a file below one of the web roots becomes an
// address on that server.
struct TLocalServerSettings {
  bool UseLocalServerPreview = false;
  QString LocalServerAddress = QStringLiteral("localhost");
  int PortNumber = 80;
  // "folder,sub-domain,user folder" per web root.
  QStringList RootFolders;
};

namespace PreviewUrl {

TLocalServerSettings ReadSettings();
// `serverListening`: a server holds the port (the mapping applies only then).
QString Map(const QString &path, const TLocalServerSettings &settings, bool serverListening);
QString FindRootFolder(const QString &path, const TLocalServerSettings &settings,
                       bool serverListening);
// True when a server accepts connections at the local server's address and port.
bool IsPortInUse(const QString &address, int port);

}  // namespace PreviewUrl

namespace DroppedFiles {

// The dropped names that open as documents: existing files that are not
// pictures of `pictureMasks` ("*.png;*.gif;"; extensions compared lower-case).
QStringList Openable(const QStringList &paths, const QString &pictureMasks);

}  // namespace DroppedFiles

namespace PreviewZoom {

// The stored percentage as the zoom factor, rounded to two decimals (90 → 0.9).
double FactorOf(int percent);
// The factor as the stored percentage: rounded to two decimals, times 100, truncated.
int PercentileOf(double factor);

}  // namespace PreviewZoom
