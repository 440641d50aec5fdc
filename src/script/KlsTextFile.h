#pragma once

#include <QString>
#include <QStringList>

// Text files of the script engine: definition files are read with a
// byte-order mark choosing UTF-8 or UTF-16, UTF-8 otherwise and code page 932
// for bytes that are not UTF-8; every line break (CR LF, CR, LF) ends a line.
// Files the engine writes are UTF-8 with CR LF line breaks.
namespace KlsTextFile {

// DataLines::Read; false when the file cannot be read.
bool ReadLines(const QString &path, QStringList &lines);
// Replaces the file by renaming a new one over it; false when it cannot be
// written.
bool WriteLines(const QString &path, const QStringList &lines);

}  // namespace KlsTextFile
