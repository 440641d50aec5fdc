#pragma once

#include <QString>
#include <QStringList>

// Where the program's files live.
namespace AppFolders {

// "Kestline" in the user's documents folder.
QString DefaultDataFolder();
// The folder given with "-d" on the command line ("-d" followed by one
// separator character and the folder, in one argument), or an empty string.
QString DataFolderFromArguments(const QStringList &arguments);
// The shipped data: "resources" beside the executable, or the installed
// share/kestline/resources.
QString ResourcesFolder();
QString TemporaryFolder();

}  // namespace AppFolders
