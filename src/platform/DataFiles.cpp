#include "platform/DataFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace DataFiles {

namespace {

struct TRecord {
  QMutex Lock;
  QSet<QString> Seen;
  QList<TReport> All;
  QList<TReport> Pending;
  TNotifier Notifier;
  bool DeliveryQueued = false;
};

TRecord &Record() {
  static TRecord record;
  return record;
}

void KeepCopy(const QString &path) {
  const QString copy = DamagedCopyPath(path);
  QFile::remove(copy);
  QFile::copy(path, copy);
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
    case TDamage::None: break;
  }
  return QString();
}

bool ReadBytes(const QString &path, const TBounds &bounds, QByteArray &bytes, bool &cut) {
  QFile file(path);
  cut = false;
  if (!file.open(QIODevice::ReadOnly)) {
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
  // Before the reader returns, so no later write can replace the original.
  KeepCopy(path);
  QMutexLocker lock(&record.Lock);
  record.All.append({path, damage});
  record.Pending.append({path, damage});
  QueueDelivery(record);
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

void ResetReports() {
  TRecord &record = Record();
  QMutexLocker lock(&record.Lock);
  record.Seen.clear();
  record.All.clear();
  record.Pending.clear();
}

}  // namespace DataFiles
