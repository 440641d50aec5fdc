#include "script/KlsUserList.h"

#include "platform/DataFiles.h"
#include "platform/DataLines.h"
#include "platform/NativePath.h"

#include <algorithm>

namespace KlsUserList {

namespace {

QString ListPath(const QString &folder) {
  return (folder.endsWith(u'/') ? folder : folder + u'/') + QStringLiteral("user.lst");
}

QStringList ScriptFiles(const QString &folder) {
  NativePath::TListFilter filter;
  filter.Patterns = {QStringLiteral("*.kls")};
  filter.Order = NativePath::TListFilter::TOrder::ByName;
  return NativePath::ListNames(folder, filter);
}

bool IsScript(const QString &folder, const QString &name) {
  return !name.isEmpty() && NativePath::Stat(folder + name).IsFile;
}

qsizetype CountScripts(const QString &folder, const QStringList &names) {
  return std::count_if(names.begin(), names.end(), [&](const QString &name) { return IsScript(folder, name); });
}

// The names the lines give, each line's bytes as Save writes them, so that a
// name in any bytes comes back whole and is no damage. An older list was
// written as text, in code page 932 or in UTF-8 after a byte order mark: a
// line whose bytes name no script here is read so when that names one.
QStringList NamesOfLines(QByteArray bytes, bool cut, const QString &folder) {
  bytes.replace("\r\n", "\n").replace('\r', '\n');
  QList<QByteArray> lines = bytes.split('\n');
  // A final line break opens no line; the last line of a cut is partial.
  if (!lines.isEmpty() && (cut || lines.last().isEmpty()))
    lines.removeLast();
  QStringList names;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString name = NativePath::FromNative(lines[i]);
    if (IsScript(folder, name)) {
      names.append(name);
      continue;
    }
    const QByteArray line = i == 0 && lines[i].startsWith("\xEF\xBB\xBF") ? lines[i].mid(3) : lines[i];
    const QString text = DataLines::Decode(line);
    names.append(IsScript(folder, text) ? text : name);
  }
  return names;
}

QStringList ReadList(const QString &path, const QString &folder) {
  QByteArray bytes;
  bool cut = false;
  if (!DataFiles::ReadBytes(path, DataFiles::ScriptBounds, bytes, cut))
    return {};
  if (cut)
    DataFiles::ReportDamaged(path, DataFiles::TDamage::TooLarge);
  QStringList names = NamesOfLines(bytes, cut, folder);
  // An older list was written in UTF-16 after a byte order mark; a list of
  // raw names may begin with the same two bytes when its first script's name
  // does. It is read as UTF-16 only when so it names more of the scripts here.
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    const QStringList wide = DataLines::Split(DataLines::Decode(bytes));
    if (CountScripts(folder, wide) > CountScripts(folder, names))
      return wide;
  }
  return names;
}

}  // namespace

QStringList Load(const QString &scriptsFolder) {
  const QStringList files = ScriptFiles(scriptsFolder);
  const QString path = ListPath(scriptsFolder);
  if (!NativePath::Exists(path)) {
    Save(scriptsFolder, files);
    return files;
  }
  const QString prefix = ListPath(scriptsFolder).chopped(QStringLiteral("user.lst").size());
  QStringList lines = ReadList(path, prefix);
  for (const QString &file : files)
    if (!lines.contains(file))
      lines.append(file);
  lines.removeIf([&](const QString &line) {
    return line.isEmpty() || !NativePath::Stat(prefix + line).IsFile;
  });
  return lines;
}

bool Save(const QString &scriptsFolder, const QStringList &names) {
  const QString path = ListPath(scriptsFolder);
  if (!DataFiles::MayWrite(path))
    return false;
  QByteArray bytes;
  // A name holding a line break would come back as other names: it is left
  // out, and Load lists it after the others.
  for (const QString &name : names)
    if (!name.contains(u'\n') && !name.contains(u'\r'))
      bytes += NativePath::ToNative(name) + "\r\n";
  return NativePath::ReplaceFile(path, bytes) == NativePath::TWriteOutcome::Replaced;
}

}  // namespace KlsUserList
