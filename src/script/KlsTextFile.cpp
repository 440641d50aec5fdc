#include "script/KlsTextFile.h"

#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>

namespace KlsTextFile {

namespace {

QString DecodeUnicode(const QByteArray &bytes, QStringConverter::Encoding encoding, int skip) {
  QStringDecoder decoder(encoding);
  return decoder.decode(bytes.mid(skip));
}

}  // namespace

QString DecodeBytes(const QByteArray &bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return DecodeUnicode(bytes, QStringConverter::Utf8, 3);
  if (bytes.startsWith("\xFF\xFE"))
    return DecodeUnicode(bytes, QStringConverter::Utf16LE, 2);
  if (bytes.startsWith("\xFE\xFF"))
    return DecodeUnicode(bytes, QStringConverter::Utf16BE, 2);
  QStringDecoder utf8(QStringConverter::Utf8);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError())
    return text;
  return CodePage::Decode(932, bytes);
}

QStringList SplitLines(const QString &text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n')
      continue;
    lines.append(text.mid(start, i - start));
    if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
      ++i;
    start = i + 1;
  }
  if (start < size)
    lines.append(text.mid(start));
  return lines;
}

bool ReadLines(const QString &path, QStringList &lines) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  lines = SplitLines(DecodeBytes(file.readAll()));
  return true;
}

bool WriteLines(const QString &path, const QStringList &lines) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QString text;
  for (const QString &line : lines) {
    text += line;
    text += QStringLiteral("\r\n");
  }
  // Written beside the target and renamed over it, so a reader never sees a
  // half-written file; not synced to disk, since the error log is rewritten
  // for every entry a script reports.
  const QString temporary = path + QStringLiteral(".tmp");
  QFile file(temporary);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  const QByteArray bytes = text.toUtf8();
  const bool written = file.write(bytes) == bytes.size();
  file.close();
  if (written && std::rename(QFile::encodeName(temporary).constData(),
                             QFile::encodeName(path).constData()) == 0)
    return true;
  QFile::remove(temporary);
  return false;
}

}  // namespace KlsTextFile
