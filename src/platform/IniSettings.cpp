/*
 * Reads and writes single values and numbered lists in ini files, resolving a relative file name
 * against a data folder first. No file state is held here: a call builds a fresh TIniFile, which
 * looks at the file itself. Writes meet in one helper, which hands a refused one to the innermost
 * TRefusedWritesKept scope of the thread, or throws TIniError when there is none. A list is stored
 * as a "total" key and items keyed from "0" up.
 */
#include "IniSettings.h"

#include "DataFiles.h"
#include "IniFile.h"
#include "MiddleText.h"
#include "RefusedWrites.h"

#include <QDir>

#include <algorithm>

namespace {

// A write that would change nothing counts as a success in WriteStrings, so a file that cannot be
// written raises no error while its values stay the same.
void WriteValues(const QString &path, const QString &section,
                 const std::vector<std::pair<QString, QString>> &values) {
  if (TIniFile(path).WriteStrings(section, values))
    return;
  if (TRefusedWritesKept *refused = TRefusedWritesKept::Current()) {
    refused->Note(path);
    return;
  }
  throw TIniError(QStringLiteral("設定ファイルに書き込めません: %1").arg(path));
}

}  // namespace

namespace {
// Per thread: a scope opened on one thread does not catch refusals on another, where the write
// still throws.
thread_local TRefusedWritesKept *RefusedWrites = nullptr;
}  // namespace

// Scopes nest as a linked stack through FOuter, so they must end in reverse order on the thread
// that opened them; otherwise the pointer would be left at a dead scope.
TRefusedWritesKept::TRefusedWritesKept() : FOuter(RefusedWrites) { RefusedWrites = this; }

TRefusedWritesKept::~TRefusedWritesKept() { RefusedWrites = FOuter; }

TRefusedWritesKept *TRefusedWritesKept::Current() { return RefusedWrites; }

// A file refused several times is listed once, at the place of its first refusal.
void TRefusedWritesKept::Note(const QString &path) {
  if (!FFiles.contains(path))
    FFiles.append(path);
}

TIniSettings::TIniSettings(QString dataFolder) : FDataFolder(std::move(dataFolder)) {}

// With folder "/data" or "/data/", "a.ini" becomes "/data/a.ini"; an absolute name, or any name
// when the folder is empty, is returned as it is.
QString TIniSettings::ResolveFileName(const QString &fileName) const {
  // Plain string work: this runs on every settings read.
  if (fileName.startsWith(QLatin1Char('/')) || FDataFolder.isEmpty())
    return fileName;
  if (FDataFolder.endsWith(QLatin1Char('/')))
    return FDataFolder + fileName;
  return FDataFolder + QLatin1Char('/') + fileName;
}

QString TIniSettings::ReadIniString(const QString &fileName, const QString &section,
                                    const QString &key, const QString &defaultValue) const {
  return TIniFile(ResolveFileName(fileName)).ReadString(section, key, defaultValue);
}

int TIniSettings::ReadIniInteger(const QString &fileName, const QString &section,
                                 const QString &key, int defaultValue) const {
  return TIniFile(ResolveFileName(fileName)).ReadInteger(section, key, defaultValue);
}

void TIniSettings::WriteIniString(const QString &fileName, const QString &section,
                                  const QString &key, const QString &value) const {
  WriteValues(ResolveFileName(fileName), section, {{key, value}});
}

void TIniSettings::WriteIniInteger(const QString &fileName, const QString &section,
                                   const QString &key, int value) const {
  WriteIniString(fileName, section, key, QString::number(value));
}

namespace {

QStringList ItemKeys(int count) {
  QStringList keys;
  keys.reserve(std::max(count, 0));
  for (int i = 0; i < count; ++i) keys << QString::number(i);
  return keys;
}

// Appends to the list without clearing it. A missing "total" reads as "0" and returns false; one
// that is present but empty, not a number or too big for an int throws.
template <typename List>
bool ReadList(const TIniSettings &settings, const QString &fileName, const QString &section,
              List &list) {
  const QString path = settings.ResolveFileName(fileName);
  const TIniFile ini(path);
  const QString totalText = ini.ReadString(section, QStringLiteral("total"), QStringLiteral("0"));
  bool ok = false;
  const int total = totalText.trimmed().toInt(&ok, 10);
  if (!ok) {
    // The caller falls back to its defaults and may write them: keep the file first.
    DataFiles::ReportDamaged(path, DataFiles::TDamage::Unreadable);
    throw TIniError(QStringLiteral("'%1' は整数ではありません").arg(MiddleText::Shorten(totalText)));
  }
  // "total" is only a claim of the file: a damaged one must not make every
  // start build millions of empty entries.
  const int count = std::clamp(total, 0, TIniSettings::MaxListItems);
  if (count != total)
    DataFiles::ReportDamaged(path, DataFiles::TDamage::TooManyEntries);
  // A missing item comes back as an empty string, so later items keep their positions.
  for (const QString &item : ini.ReadStrings(section, ItemKeys(count), QString()))
    list.push_back(item);
  return total != 0;
}

// One write of the file for the whole list: "total" first, then the items.
template <typename List>
void WriteList(const TIniSettings &settings, const QString &fileName, const QString &section,
               const List &list) {
  // Item keys past the new total stay in the file: five items cut to three leave "3" and "4"
  // behind, which reading ignores because it stops at "total".
  std::vector<std::pair<QString, QString>> values;
  values.reserve(list.size() + 1);
  values.emplace_back(QStringLiteral("total"), QString::number(list.size()));
  for (qsizetype i = 0; i < qsizetype(list.size()); ++i)
    values.emplace_back(QString::number(i), list[i]);
  WriteValues(settings.ResolveFileName(fileName), section, values);
}

template <typename List>
void CutTo(List &list, int maxCount) {
  // A negative limit counts as 0 and empties the list.
  const qsizetype limit = std::max(maxCount, 0);
  if (qsizetype(list.size()) > limit)
    list.resize(limit);
}

}  // namespace

bool TIniSettings::ReadIniList(const QString &fileName, const QString &section,
                               QStringList &list) const {
  return ReadList(*this, fileName, section, list);
}

bool TIniSettings::ReadIniVector(const QString &fileName, const QString &section,
                                 std::vector<QString> &list) const {
  return ReadList(*this, fileName, section, list);
}

// The caller's own list is shortened, and before the write, so it stays cut even when the write is
// refused. WriteIniVector cuts only its copy.
void TIniSettings::WriteIniList(const QString &fileName, const QString &section, QStringList &list,
                                int maxCount) const {
  CutTo(list, maxCount);
  WriteList(*this, fileName, section, list);
}

void TIniSettings::WriteIniVector(const QString &fileName, const QString &section,
                                  std::vector<QString> list, int maxCount) const {
  CutTo(list, maxCount);
  WriteList(*this, fileName, section, list);
}

TIniSettings &Settings() {
  static TIniSettings settings;
  return settings;
}
