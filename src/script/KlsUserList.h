#pragma once

#include <QString>
#include <QStringList>

// user.lst in the scripts folder: the user's scripts in the order he chose,
// one file name per line. The script menu, the snippet library and the
// script list window read it through here.
namespace KlsUserList {

// The names of user.lst that still name files, then the "*.kls" files it
// does not list yet (names compared as the file system does, with case);
// without a user.lst, the
// folder's scripts, written to a new one at once.
QStringList Load(const QString &scriptsFolder);
// Replaces user.lst by these names; false when it cannot be written.
bool Save(const QString &scriptsFolder, const QStringList &names);

}  // namespace KlsUserList
