#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

// Bounds of the data files the program reads, and the record of the ones
// found damaged during this start.
//
// A reader takes no more than its bounds allow before it builds anything: a
// damaged or hostile file (one enormous line, a million entries, binary
// garbage) then costs at most the bounds, and what came before the damage is
// kept. A damaged file is kept as "<name>.damaged" before anything could
// write it over, and the user is told once per start, naming the files.
namespace DataFiles {

struct TBounds {
  qint64 MaxBytes;           // of the file as read
  qsizetype MaxLineLength;   // characters of one line
  qsizetype MaxEntries;      // lines, keys, colours, rows … as the reader counts them
  bool operator==(const TBounds &) const = default;
};

// Chosen from what real files need, with a wide margin (the largest shipped
// file is the style inspector's 250 KB definition, its longest line 1,000
// characters). CONTRIBUTING.md lists them.
// Every ini-format file: Kestline.ini, tabs.dat, scut.dat, favourites,
// snippet.ini, restore.dat, colour themes …
inline constexpr TBounds IniBounds{4 << 20, 64 << 10, 100'000};
inline constexpr TBounds DeviceBounds{64 << 10, 4 << 10, 100};          // *.device
inline constexpr TBounds ColorBounds{1 << 20, 1 << 10, 10'000};         // *.clr
inline constexpr TBounds ColorHistoryBounds{64 << 10, 1 << 10, 100};    // colors/history.dat
inline constexpr TBounds InspectorBounds{4 << 20, 16 << 10, 20'000};    // *.si
inline constexpr TBounds SnippetBounds{4 << 20, 1 << 20, 200'000};      // snippet files
inline constexpr TBounds ScriptBounds{4 << 20, 64 << 10, 100'000};      // *.kls and script data
inline constexpr TBounds LineListBounds{16 << 20, 64 << 10, 1'000'000}; // completion data, word lists

// The bounds of an ini-format file: device profiles by their extension,
// every other one IniBounds.
const TBounds &IniBoundsFor(const QString &path);

// Counts that readers build from the files; a list past one is damaged.
inline constexpr int MaxRestoredTabs = 1000;     // tabs.dat
inline constexpr int MaxToolBarButtons = 500;    // a tool-bar list of Kestline.ini
inline constexpr int MaxScriptMenuItems = 1000;  // one menu of a .kls file
inline constexpr qsizetype MaxScriptLogLines = 20000;  // the script error log, newest first

// The kinds of damage a reader reports.
// NotRegular: a folder, a FIFO, a device … stands where the file should be;
// it is neither read nor written.
// OutsideDataFolder: a name in the data folder leads (by a link) out of it;
// it is not written, and the file it leads to is left alone.
enum class TDamage { None, TooLarge, LineTooLong, TooManyEntries, Binary, Unreadable, NotRegular, OutsideDataFolder };
QString DamageText(TDamage damage);

// The bytes of a file, at most `bounds.MaxBytes` of them; `cut` tells that
// the file went on. False when it cannot be opened.
bool ReadBytes(const QString &path, const TBounds &bounds, QByteArray &bytes, bool &cut);

// Opens a data file for reading, only when a regular file is there (links
// followed): a FIFO would stop the start waiting for a writer, a device is
// no data file. Anything else is reported as NotRegular and not opened.
bool OpenForReading(QFile &file, const QString &path);
// Writers call this before they replace a data file: the first time in a
// start, its bytes are kept, so that damage a later read finds is kept as
// .damaged as it was, not as this start rewrote it.
void KeepBeforeFirstWrite(const QString &path);
// Writers call this once they wrote a file: the bytes kept before its first
// write stand for it only while it still holds what was written last.
void NoteWritten(const QString &path, const QByteArray &bytes);
// Whether a data file may be written at `path`: nothing is there yet, or a
// regular file (links followed). A writer that replaced a device or a FIFO
// would change the system, not a setting. A name inside the data folder is
// written only when it stays there with links followed; otherwise it is
// reported (OutsideDataFolder) and refused.
bool MayWrite(const QString &path);

// The .damaged copy holds the start of a file, up to this many bytes: more
// than any reader takes, so that the copy holds all that was read.
inline constexpr qint64 MaxDamagedCopyBytes = qint64(32) << 20;

// Records `path` as damaged: the first report of a path in this start copies
// the file to "<path>.damaged" (a file the program never writes may fail to
// be copied; it is then left as it is) and queues the notice.
void ReportDamaged(const QString &path, TDamage damage);
// The copy a damaged file was kept as.
QString DamagedCopyPath(const QString &path);

// The files reported in this start, each once, with what was found.
struct TReport {
  QString Path;
  TDamage Damage;
  // The .damaged copy holds only the first MaxDamagedCopyBytes.
  bool CopyCut = false;
  // No copy was made (nothing regular to copy, or the copy failed).
  bool NoCopy = false;
};
// Receives the reports not yet shown, gathered into one call per turn of
// the event loop; reports made before a receiver is set wait for it. The
// main window sets it when it is shown.
using TNotifier = std::function<void(const QList<TReport> &reports)>;
void SetNotifier(TNotifier notifier);
QList<TReport> ReportedThisStart();
// A file that this start found damaged and kept as .damaged is taken away,
// so that the next write makes a new one: what could be read of it, written
// back with the program's own entries, may not fit its bounds again.
// True when it went.
bool SetAsideDamaged(const QString &path);
// Forgets the reports (tests).
void ResetReports();

}  // namespace DataFiles
