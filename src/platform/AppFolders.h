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
// The folder the running program's file lies in.
QString ProgramFolder();
// $TMPDIR when it is absolute, else /tmp.
QString TemporaryFolder();
// The user's data and settings homes ($XDG_DATA_HOME and $XDG_CONFIG_HOME
// when absolute, else ~/.local/share and ~/.config).
QString DataHome();
QString ConfigHome();
// The user's documents and desktop folders, as user-dirs.dirs in the
// settings home names them, else ~/Documents and ~/Desktop.
QString DocumentsFolder();
QString DesktopFolder();
// A special folder by the number scripts and the program ask for one by:
// 0 and 8 the menu's programs, 1 documents, 3 the desktop, 7 the programs
// started with the session, 9 the application data. "" for the numbers of
// folders this system has none of (favourites, system, send-to …).
QString SpecialFolder(int index);
// Every folder here is given by its bytes, read from the environment and
// the files that name them, never through Qt: Qt reads a name that is no
// UTF-8 as another name.
// The user's home folder by its bytes: as the session gives it ($HOME), else
// as the user database has it; without a trailing "/".
QString HomeFolder();
// The working folder by its bytes (Qt's reading of it loses those that are
// no UTF-8), and a path made absolute against it and clean (NativePath::Absolute).
QString CurrentFolder();
QString Absolute(const QString &path);

}  // namespace AppFolders
