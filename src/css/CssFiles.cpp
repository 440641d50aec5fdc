#include "css/CssFiles.h"

#include "platform/DataFiles.h"
#include "platform/DataLines.h"
#include "platform/NativePath.h"

#include <QFile>
#include <QSaveFile>

namespace CssFiles {

bool ReadText(const QString &path, QString &text) {
  QFile file;
  if (!NativePath::OpenToRead(file, path)) {
    text.clear();
    return false;
  }
  text = DataLines::Decode(file.readAll());
  return true;
}

bool WriteText(const QString &path, const QString &text) {
  QSaveFile file(path);
  if (!DataFiles::MayWrite(path) || !file.open(QIODevice::WriteOnly))
    return false;
  file.write(text.toUtf8());
  return file.commit();
}

}  // namespace CssFiles
