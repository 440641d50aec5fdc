#include "markup/MarkupDocuments.h"

#include <QFile>
#include <QStringDecoder>

bool TDiskDocuments::LoadTextFile(const QString &path, QString &text) const {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  QStringDecoder decoder(QStringDecoder::Utf8);
  text = decoder.decode(file.readAll());
  return true;
}

TDiskDocuments &DiskDocuments() {
  static TDiskDocuments documents;
  return documents;
}
