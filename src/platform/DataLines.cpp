#include "platform/DataLines.h"

#include "platform/CodePage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace DataLines {

QString Decode(const QByteArray &bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                        : QStringDecoder::Utf16BE);
    return decoder(bytes.mid(2));
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(bytes);
  if (!utf8.hasError())
    return text;
  return CodePage::Decode(932, bytes);
}

QStringList Split(const QString &text) {
  QString lf = text;
  lf.replace(u"\r\n"_s, u"\n"_s);
  lf.replace(u'\r', u'\n');
  QStringList lines = lf.split(u'\n');
  // A final line break ends the last line; it opens no empty line.
  if (!lines.isEmpty() && lines.constLast().isEmpty())
    lines.removeLast();
  return lines;
}

bool Read(const QString &path, QStringList &lines) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  lines = Split(Decode(file.readAll()));
  return true;
}

bool Write(const QString &path, const QStringList &lines, QString *error) {
  QSaveFile file(path);
  QByteArray bytes;
  for (const QString &line : lines) bytes += (line + u'\n').toUtf8();
  const bool written =
      file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
  if (!written && error)
    *error = file.errorString();
  return written;
}

}  // namespace DataLines
