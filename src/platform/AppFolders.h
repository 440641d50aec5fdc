#pragma once

#include <QString>
#include <QStringList>

// Where the program's files live.
namespace AppFolders {

// "Kestline" in the user's documents folder.
QString DefaultDataFolder();
// The folder given with "-d" on the command line, in one argument: "-d:folder",
// "-d=folder" or "-dfolder"; the last one counts. An empty string without one.
QString DataFolderFromArguments(const QStringList &arguments);
// The shipped data: "resources" beside the executable, or the installed
// share/kestline/resources.
QString ResourcesFolder();
QString TemporaryFolder();
// The user's home folder by its bytes: as the session gives it ($HOME), else
// as the user database has it; without a trailing "/".
QString HomeFolder();
// The working folder by its bytes (Qt's reading of it loses those that are
// no UTF-8), and a path made absolute against it.
QString CurrentFolder();
QString Absolute(const QString &path);

}  // namespace AppFolders
