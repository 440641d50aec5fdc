/*
 * Reads and writes whole text files, reporting failure by the return value alone.
 */
#include "css/CssFiles.h"

#include "platform/DataFiles.h"
#include "platform/DataLines.h"
#include "platform/NativePath.h"

#include <QFile>

namespace CssFiles {

bool ReadText(const QString &path, QString &text) {
  QFile file;
  if (!NativePath::OpenToRead(file, path)) {
    // Emptied so that a caller reusing its string does not keep the previous file's text.
    text.clear();
    return false;
  }
  text = DataLines::Decode(file.readAll());
  return true;
}

bool WriteText(const QString &path, const QString &text) {
  return DataFiles::MayWrite(path) &&
         NativePath::ReplaceFile(path, text.toUtf8()) == NativePath::TWriteOutcome::Replaced;
}

}  // namespace CssFiles
