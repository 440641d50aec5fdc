/*
 * Loads the given files one after another through a single TFileControl and adds up their bytes on
 * disk and UTF-16 code units. The first failure ends the task with its path; otherwise the
 * detected codes are listed in file order.
 */
#include "../BenchTask.h"

#include "documents/TFileControl.h"

#include <QFileInfo>

KL_BENCH_TASK(LoadDocumentTask, "load-document",
              "reads each file with encoding detection and conversion to UTF-16") {
  TFileControl fileControl;
  qint64 bytes = 0;
  qint64 characters = 0;
  QStringList codes;
  for (const QString &path : files) {
    QString text;
    TFileLoadResult result;
    if (!fileControl.Load(path, text, result, true, fcNONE))
      return u"cannot read %1"_qs.arg(path);
    bytes += QFileInfo(path).size();
    characters += text.size();
    codes << TFileControl::CodeName(result.Code);
  }
  return u"%1 files, %2 bytes, %3 characters, %4"_qs.arg(files.size()).arg(bytes).arg(characters).arg(codes.join(u','));
}
