#include "preview/LocalCharset.h"

#include "documents/Textfileencoding.h"
#include "markup/DeclaredCharset.h"
#include "platform/NativePath.h"

#include <QFile>

namespace LocalCharset {

namespace {

// Where the engine looks for a declaration, with a wide margin.
constexpr qint64 DeclarationBytes = 64 * 1024;

bool DeclaresCharset(const QString &path) {
  QFile file;
  if (!NativePath::OpenToRead(file, path))
    return false;
  // Every code a declaration may be written in keeps ASCII as it is, so
  // the bytes read one a character find it.
  const QString start = QString::fromLatin1(file.read(DeclarationBytes));
  QString charset;
  int at = 0;
  int length = 0;
  return DeclaredCharset::Find(start, charset, at, length) && !charset.trimmed().isEmpty();
}

}  // namespace

QByteArray NameOf(TFileCode code) {
  // A page declares UTF-16 as such; an answer must say which byte order.
  if (code == fcUNICODE)
    return "UTF-16LE";
  if (code == fcBIGEND)
    return "UTF-16BE";
  return DeclaredCharset::NameOf(code).toLatin1();
}

QByteArray Of(const QString &path, TFileCode knownCode) {
  if (DeclaresCharset(path))
    return QByteArray();
  if (knownCode != fcNONE)
    return NameOf(knownCode);
  bool readFailed = false;
  return NameOf(Textfileencoding::DetectFileCode(path, readFailed));
}

}  // namespace LocalCharset
