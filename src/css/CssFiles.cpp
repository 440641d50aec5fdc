#include "css/CssFiles.h"

#include "platform/CodePage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace CssFiles {

namespace {

QString DecodeBytes(const QByteArray &bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    return decoder(bytes.mid(2));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(QStringDecoder::Utf16BE);
    return decoder(bytes.mid(2));
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  if (!utf8.hasError())
    return text;
  return CodePage::Decode(932, bytes);
}

}  // namespace

bool ReadText(const QString &path, QString &text) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    text.clear();
    return false;
  }
  text = DecodeBytes(file.readAll());
  return true;
}

bool WriteText(const QString &path, const QString &text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(text.toUtf8());
  return file.commit();
}

QStringList SplitLines(const QString &text) {
  QString unified = text;
  unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  unified.replace(u'\r', u'\n');
  if (unified.isEmpty())
    return {};
  QStringList lines = unified.split(u'\n');
  if (unified.endsWith(u'\n'))
    lines.removeLast();
  return lines;
}

}  // namespace CssFiles
