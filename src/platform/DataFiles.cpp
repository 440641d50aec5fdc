#include "platform/DataFiles.h"

#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTimer>

#include <optional>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace DataFiles {

namespace {

struct TRecord {
  QMutex Lock;
  QSet<QString> Seen;
  // Files as they were before this start first wrote them, and the digest
  // of what it wrote last.
  QHash<QString, QByteArray> BeforeWrite;
  QHash<QString, QByteArray> LastWritten;
  QList<TReport> All;
  QList<TReport> Pending;
  TNotifier Notifier;
  bool DeliveryQueued = false;
};

TRecord &Record() {
  static TRecord record;
  return record;
}

QByteArray Digest(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1); }

enum class TKind { Missing, Regular, Other, Unknown };

TKind KindOf(const QString &path) {
  struct stat info {};
  if (::stat(NativePath::ToNative(path).constData(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? TKind::Missing : TKind::Unknown;
  return S_ISREG(info.st_mode) ? TKind::Regular : TKind::Other;
}

// The start of a file, at most `limit` bytes; `cut` tells that it went on.
std::optional<QByteArray> StartOf(const QString &path, qint64 limit, bool &cut) {
  QFile file;
  cut = false;
  if (!NativePath::OpenToRead(file, path))
    return std::nullopt;
  QByteArray bytes = file.read(limit + 1);
  if (bytes.size() > limit) {
    bytes.truncate(limit);
    cut = true;
  }
  return bytes;
}

// Keeps the file as it was when this start first met it: the bytes kept
// before its first write, else the start of the file as it is now (the
// whole of what a reader could have taken, not gigabytes of a file that
// was never a data file).
void KeepCopy(TReport &report, const std::optional<QByteArray> &before) {
  bool cut = false;
  const std::optional<QByteArray> bytes =
      before ? before : StartOf(report.Path, MaxDamagedCopyBytes, cut);
  const QString copy = DamagedCopyPath(report.Path);
  NativePath::RemoveFile(copy);
  QFile target;
  report.CopyCut = cut;
  report.NoCopy = !bytes || !NativePath::Open(target, copy, QIODevice::WriteOnly) ||
                  target.write(*bytes) != bytes->size();
  if (report.NoCopy && target.isOpen()) {
    target.close();
    NativePath::RemoveFile(copy);
  }
}

void Deliver() {
  TRecord &record = Record();
  QList<TReport> reports;
  TNotifier notifier;
  {
    QMutexLocker lock(&record.Lock);
    record.DeliveryQueued = false;
    if (!record.Notifier || record.Pending.isEmpty())
      return;
    reports.swap(record.Pending);
    notifier = record.Notifier;
  }
  notifier(reports);
}

// Called with the lock held: one delivery per turn of the event loop, on the
// main thread, however many readers report in that turn.
void QueueDelivery(TRecord &record) {
  if (record.DeliveryQueued || !record.Notifier || !QCoreApplication::instance())
    return;
  record.DeliveryQueued = true;
  QTimer::singleShot(0, QCoreApplication::instance(), &Deliver);
}

}  // namespace

QString DamageText(TDamage damage) {
  switch (damage) {
    case TDamage::TooLarge: return u"大きすぎるため途中まで"_s;
    case TDamage::LineTooLong: return u"長すぎる行の手前まで"_s;
    case TDamage::TooManyEntries: return u"項目が多すぎるため途中まで"_s;
    case TDamage::Binary: return u"テキストでない部分の手前まで"_s;
    case TDamage::Unreadable: return u"読めない行を除いて"_s;
    case TDamage::NotRegular: return u"通常のファイルでないため使わずに"_s;
    case TDamage::OutsideDataFolder: return u"データフォルダーの外を指すリンクのため書き込まずに"_s;
    case TDamage::None: break;
  }
  return QString();
}

bool ReadBytes(const QString &path, const TBounds &bounds, QByteArray &bytes, bool &cut) {
  QFile file;
  cut = false;
  if (!OpenForReading(file, path)) {
    bytes.clear();
    return false;
  }
  // One byte more than allowed tells that the file goes on.
  bytes = file.read(bounds.MaxBytes + 1);
  if (bytes.size() > bounds.MaxBytes) {
    bytes.truncate(bounds.MaxBytes);
    cut = true;
  }
  return true;
}

const TBounds &IniBoundsFor(const QString &path) {
  return path.endsWith(u".device"_s, Qt::CaseInsensitive) ? DeviceBounds : IniBounds;
}

QString DamagedCopyPath(const QString &path) {
  return path + u".damaged"_s;
}

void ReportDamaged(const QString &path, TDamage damage) {
  TRecord &record = Record();
  {
    QMutexLocker lock(&record.Lock);
    if (record.Seen.contains(path))
      return;
    record.Seen.insert(path);
  }
  TReport report{path, damage};
  std::optional<QByteArray> before;
  {
    QMutexLocker lock(&record.Lock);
    const auto kept = record.BeforeWrite.constFind(path);
    if (kept != record.BeforeWrite.constEnd() && record.LastWritten.contains(path)) {
      // Only while the file is still what this start wrote: another
      // program's version of it is the one to keep.
      bool cut = false;
      const std::optional<QByteArray> now = StartOf(path, IniBounds.MaxBytes, cut);
      if (now && !cut && Digest(*now) == record.LastWritten.value(path))
        before = *kept;
    }
  }
  // Before the reader returns, so no later write can replace the original.
  if (damage == TDamage::NotRegular || damage == TDamage::OutsideDataFolder)
    report.NoCopy = true;
  else
    KeepCopy(report, before);
  QMutexLocker lock(&record.Lock);
  record.All.append(report);
  record.Pending.append(report);
  QueueDelivery(record);
}

bool OpenForReading(QFile &file, const QString &path) {
  if (KindOf(path) == TKind::Other) {
    ReportDamaged(path, TDamage::NotRegular);
    return false;
  }
  return NativePath::OpenToRead(file, path);
}

void NoteWritten(const QString &path, const QByteArray &bytes) {
  TRecord &record = Record();
  QMutexLocker lock(&record.Lock);
  if (record.BeforeWrite.contains(path))
    record.LastWritten.insert(path, Digest(bytes));
}

void KeepBeforeFirstWrite(const QString &path) {
  TRecord &record = Record();
  {
    QMutexLocker lock(&record.Lock);
    if (record.Seen.contains(path) || record.BeforeWrite.contains(path))
      return;
  }
  bool cut = false;
  const std::optional<QByteArray> bytes = StartOf(path, IniBounds.MaxBytes, cut);
  // A larger file is found damaged by its first read, before any write.
  if (!bytes || cut)
    return;
  QMutexLocker lock(&record.Lock);
  record.BeforeWrite.insert(path, *bytes);
}

namespace {

// The real place of a name: the file a link leads to, or, for a name that
// does not exist yet, its folder's real place and the name. Empty when
// neither is known, or when the name is a link that leads nowhere.
QByteArray RealPlace(const QByteArray &native) {
  if (char *real = realpath(native.constData(), nullptr)) {
    const QByteArray place(real);
    free(real);
    return place;
  }
  struct stat info {};
  if (lstat(native.constData(), &info) == 0)
    return {};  // a link to nothing: where it would write is not known
  const qsizetype slash = native.lastIndexOf('/');
  if (slash <= 0)
    return {};
  const QByteArray folder = RealPlace(native.left(slash));
  return folder.isEmpty() ? QByteArray() : folder + native.mid(slash);
}

bool IsWithin(const QByteArray &path, const QByteArray &folder) {
  return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

// A name inside the data folder is written only where it really stays
// inside: a link from there to a file of the system or of another folder
// would have the program rewrite that file.
bool StaysInDataFolder(const QString &path) {
  const QString dataFolder = Settings().DataFolder();
  if (dataFolder.isEmpty())
    return true;
  const QByteArray named = NativePath::ToNative(QDir::cleanPath(path));
  const QByteArray folder = NativePath::ToNative(QDir::cleanPath(dataFolder));
  if (!IsWithin(named, folder))
    return true;  // not a data file
  const QByteArray realFolder = RealPlace(folder);
  const QByteArray place = RealPlace(named);
  return !realFolder.isEmpty() && !place.isEmpty() && IsWithin(place, realFolder);
}

}  // namespace

bool MayWrite(const QString &path) {
  const TKind kind = KindOf(path);
  if (kind != TKind::Missing && kind != TKind::Regular)
    return false;
  if (StaysInDataFolder(path))
    return true;
  ReportDamaged(path, TDamage::OutsideDataFolder);
  return false;
}

void SetNotifier(TNotifier notifier) {
  TRecord &record = Record();
  QMutexLocker lock(&record.Lock);
  record.Notifier = std::move(notifier);
  if (!record.Pending.isEmpty())
    QueueDelivery(record);
}

QList<TReport> ReportedThisStart() {
  TRecord &record = Record();
  QMutexLocker lock(&record.Lock);
  return record.All;
}

bool SetAsideDamaged(const QString &path) {
  bool copied = false;
  {
    TRecord &record = Record();
    QMutexLocker lock(&record.Lock);
    // Once this start wrote it, the file is no longer the damaged one.
    if (record.LastWritten.contains(path))
      return false;
    for (const TReport &report : record.All)
      copied = copied || (report.Path == path && !report.NoCopy);
  }
  return copied && KindOf(path) == TKind::Regular && NativePath::RemoveFile(path);
}

void ResetReports() {
  TRecord &record = Record();
  QMutexLocker lock(&record.Lock);
  record.Seen.clear();
  record.BeforeWrite.clear();
  record.LastWritten.clear();
  record.All.clear();
  record.Pending.clear();
}

}  // namespace DataFiles
