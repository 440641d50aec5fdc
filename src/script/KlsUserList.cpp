#include "script/KlsUserList.h"

#include "script/KlsTextFile.h"
#include "platform/DataFiles.h"
#include "platform/NativePath.h"

#include <QFile>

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

// The lines as the file's bytes name files: a script whose name is no UTF-8
// is written by its bytes, which a text decoding would read as other letters.
QStringList NameLines(const QString &path) {
  QFile file;
  if (!NativePath::Open(file, path, QIODevice::ReadOnly))
    return {};
  QByteArray bytes = file.readAll();
  bytes.replace("\r\n", "\n").replace('\r', '\n');
  QStringList names;
  for (const QByteArray &line : bytes.split('\n')) names.append(NativePath::FromNative(line));
  if (!names.isEmpty() && names.last().isEmpty())
    names.removeLast();
  return names;
}

// A line read as text may differ from the name its bytes give: a name that
// is no UTF-8, or one beginning with U+FEFF, which the text reading takes for
// a byte order mark when it is the first line.
QStringList ReadList(const QString &path, const QString &folder) {
  QStringList lines;
  KlsTextFile::ReadLines(path, lines);
  const QStringList names = NameLines(path);
  if (names.size() == lines.size())
    for (qsizetype i = 0; i < names.size(); ++i)
      if (NativePath::HasRawBytes(names[i]) || (names[i] != lines[i] && NativePath::Stat(folder + names[i]).IsFile))
        lines[i] = names[i];
  return lines;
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
