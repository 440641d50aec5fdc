#pragma once

#include <QString>

namespace NativePath {

// The open of NativePath::OpenToRead for a caller that reads the descriptor
// itself, without a QFile around it: the descriptor, which the caller
// closes, and the size the file had when it was opened; -1 where
// OpenToRead fails. The descriptor stays non-blocking, which a regular
// file's reads ignore. `listedAsFile`: the name is a folder's entry that
// ListFiles found typed a regular file (TListedFile::Typed).
int OpenToReadDescriptor(const QString &path, qint64 &size, bool listedAsFile = false);

}  // namespace NativePath
