#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// The properties of a file or folder: shown by the desktop's file manager
// where one answers, else read here for a window of the program's own.
namespace FileProperties {

// Asks the session's file manager to show the properties window of the path
// (the freedesktop FileManager1 interface). False when none answers: no
// session bus, no such service, an error, or no reply within the wait.
bool ShowInFileManager(const QString &path);

// The address the file manager is given for a path: a file URL, its
// characters escaped as a URL needs them.
QString FileManagerAddress(const QString &path);

// What the program's own window shows.
struct TFacts {
  bool Exists = false;
  bool IsDir = false;
  QString Name;
  QString Folder;
  qint64 Size = -1;
  QDateTime Modified;
  QString Owner;        // "user:group", by name where the system knows it
  unsigned Mode = 0;    // the permission bits (07777)
  QString Permissions;  // "rwxr-xr-x"
};
TFacts ReadFacts(const QString &path);

// Replaces the call to the file manager (tests): it receives the addresses
// and answers whether a file manager showed them. An empty function
// restores the real call.
using TFileManagerCall = std::function<bool(const QStringList &addresses)>;
TFileManagerCall SetFileManagerCall(TFileManagerCall call);

}  // namespace FileProperties
