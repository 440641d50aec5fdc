#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QTimer;

// The notice file's fields that matter; the file comes from a server, so
// every field is read as plain text of bounded length.
struct TVersionNotice {
  int Major = 500;
  int Minor = 1000;
  QString Name = QStringLiteral("N/A");
};

namespace UpdateCheck {

constexpr int OwnMajor = 522;
// The check failed because the server's certificate was refused.
constexpr int CertificateRefusedCode = -3;
constexpr int OwnMinor = 0;
constexpr int MaxNameLength = 80;

// A published version is newer when its major number is higher, or when the
// majors agree, our minor is not 0 and theirs is higher or 0.
bool IsNewerVersion(int ownMajor, int ownMinor, int publishedMajor, int publishedMinor);
// "523 #1", the text the "IgnoreThis" setting is compared with.
QString PublishedVersionText(int major, int minor);
TVersionNotice ReadNotice(const QString &fileName);
// The result code of a finished check: 1 newer, 2 newer but ignored, -1 latest.
int ResultOf(const TVersionNotice &notice, const QString &ignoreThis);
// https://<host>/istore/version.dat, empty when no host is set.
QString VersionUrl(const QString &host);

}  // namespace UpdateCheck
