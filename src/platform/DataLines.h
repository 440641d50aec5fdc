#pragma once

#include "platform/DataFiles.h"

#include <QString>
#include <QStringList>

// Line lists kept as plain text files in the data folder (word lists, the
// completion data). The reader takes what other programs and older versions
// wrote; the writer writes what the reader reads back unchanged.
namespace DataLines {

// Decodes by the byte-order mark, else as UTF-8 (less a character cut at the
// very end), else as code page 932.
QString Decode(const QByteArray &bytes);
// Decode, and whether some bytes could not be decoded (a cut character, bytes
// that are no character in the code page).
QString DecodeChecked(const QByteArray &bytes, bool &partly);

// Splits at CR LF, CR or LF; a final line break opens no empty line.
QStringList Split(const QString &text);

// The lines of bytes read within `bounds` (`cut`: the file went on past
// them): the lines before the first one that breaks a bound (too long, one
// too many, holding a NUL outside UTF-16) or that the cut left partial.
// `damage` says which bound stopped it.
QStringList SplitBounded(const QByteArray &bytes, bool cut, const DataFiles::TBounds &bounds,
                         DataFiles::TDamage &damage);

// Decode and Split of a file's bytes within `bounds`; a file past them
// yields what came before and is reported as damaged. False when the file
// cannot be opened.
bool Read(const QString &path, QStringList &lines,
          const DataFiles::TBounds &bounds = DataFiles::LineListBounds);

// Starts reading and splitting the files on worker threads, within `bounds`,
// so that the start does not wait for them: the first Read of one of them
// with the same bounds takes that result (waiting for it if need be) unless
// the file changed since. Damage is still reported by Read, on its caller's
// thread. What is not taken is dropped by ForgetReadAhead.
void ReadAhead(const QStringList &paths, const DataFiles::TBounds &bounds);
void ForgetReadAhead();
// The files read ahead and not yet taken.
QStringList ReadAheadWaiting();

// Replaces the file with the lines in UTF-8, each ended by LF; nothing for an
// empty list. False, with the reason in `error`, when it cannot be written
// (the old file then stays as it was).
bool Write(const QString &path, const QStringList &lines, QString *error = nullptr);

}  // namespace DataLines
