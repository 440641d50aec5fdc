#pragma once

#include "common/TestSupport.h"
#include "platform/DataFiles.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace KlTest {

// One damaged form of a data file, and whether its reader must report it.
struct TDamagedFile {
  const char *Name;
  QByteArray Bytes;
  bool Damaged;
};

// The damaged forms every reader meets: binary garbage, a cut in the middle
// of a character, one enormous line, more entries than the bound, bytes that
// are no UTF-8, and a sound file for comparison. `head` starts the file
// (a section header, nothing), `entry` is one sound line with its line end.
std::vector<TDamagedFile> DamagedFiles(const QByteArray &head, const QByteArray &entry,
                                       const DataFiles::TBounds &bounds);

// What a reader must leave after meeting a file: the original as it was, a
// copy of it as "<path>.damaged" and a report naming it when it was damaged,
// neither when it was sound. Empty when all holds, else what did not.
QString CheckDamageHandled(const QString &path, const QByteArray &original, bool damaged);

// Things that are no file where a data file belongs. A link to a device
// leads to a null device of the test's own in `folder` when the test may
// make one (root), so that a failing test replaces no node of the system.
void MakeFifo(const QString &path);
void MakeDeviceLink(const QString &path, const QString &folder);
bool IsFifo(const QString &path);
bool IsDeviceLink(const QString &path);

// A settings file inside every read bound that the writer cannot grow:
// 1,000 sections of 99 keys.
QByteArray CrowdedIni();

// The most a reader may take for one damaged file, in processor time
// (generous: sanitizer builds are slow; a quadratic reader takes minutes).
constexpr int ReaderCeilingMs = 20000;

// Measures the processor time this process spends after start(): the work
// done, which a machine busy with other programs does not stretch as it
// stretches the time on the clock.
class TProcessorTimer {
 public:
  void start();
  qint64 elapsed() const;  // milliseconds

 private:
  qint64 FStart = 0;
};

}  // namespace KlTest
