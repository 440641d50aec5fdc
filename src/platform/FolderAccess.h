#pragma once

#include <QString>

// What a user may do in a folder beyond reading its list (NativePath::CanList).
namespace NativePath {

// Whether the user may make a new file in the folder (one without write
// permission for the user, or on a read-only volume, takes none);
// LastError() says why not.
bool MayMakeFileIn(const QString &folder);
// What a user is told right after MayMakeFileIn refused the folder: the
// folder in one line and the system's reason, as for one that cannot be listed.
QString CannotMakeFileText(const QString &folder);

}  // namespace NativePath
