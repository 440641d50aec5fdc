#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Reads a whole file by its real bytes into `bytes`, reusing the storage it
// has, so that a run over many files allocates once; `slice` sees each block
// as it arrives and ends the read by returning false. Reads what the file
// held when it was opened, at most INT_MAX bytes. False when the file cannot
// be opened or read, or a slice ended the read. `listedAsFile` as for
// NativePath::OpenToReadDescriptor.
bool ReadFileBytes(const QString &path, QByteArray &bytes,
                   const std::function<bool(QByteArrayView slice)> &slice,
                   bool listedAsFile = false);

// Reads a whole file as ReadFileBytes does, into room of the caller's:
// `room`(size) gives room for at least `size` bytes once the file's size is
// known, and `read` is what the file held there.
bool ReadFileInto(const QString &path, const std::function<char *(qsizetype size)> &room,
                  QByteArrayView &read, const std::function<bool(QByteArrayView slice)> &slice,
                  bool listedAsFile = false);
