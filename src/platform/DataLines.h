#pragma once

#include <QString>
#include <QStringList>

// Line lists kept as plain text files in the data folder (word lists, the
// completion data). The reader takes what other programs and older versions
// wrote; the writer writes what the reader reads back unchanged.
namespace DataLines {

// Decodes by the byte-order mark, else as UTF-8, else as code page 932.
QString Decode(const QByteArray &bytes);

// Splits at CR LF, CR or LF; a final line break opens no empty line.
QStringList Split(const QString &text);

// Decode and Split of a file's bytes. False when the file cannot be opened.
bool Read(const QString &path, QStringList &lines);

// Replaces the file with the lines in UTF-8, each ended by LF; nothing for an
// empty list. False, with the reason in `error`, when it cannot be written
// (the old file then stays as it was).
bool Write(const QString &path, const QStringList &lines, QString *error = nullptr);

}  // namespace DataLines
