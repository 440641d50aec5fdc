#include "markup/MarkupDocuments.h"

#include "platform/NativePath.h"

#include <QFile>
#include <QStringDecoder>

bool TDiskDocuments::LoadTextFile(const QString &path, QString &text) const {
  QFile file;
  // By its bytes: a linked file named in bytes that are no UTF-8 reads too.
  if (!NativePath::OpenToRead(file, path))
    return false;
  QStringDecoder decoder(QStringDecoder::Utf8);
  text = decoder.decode(file.readAll());
  return true;
}

TDiskDocuments &DiskDocuments() {
  static TDiskDocuments documents;
  return documents;
}
