// The host objects Kestline.FileSelector (the listed folder's entries and
// the rows that show them) and Kestline.FileBar (the open documents).

#include "markup/HtmlMethod.h"
#include "platform/NativePath.h"
#include "script/KlsHost.h"
#include "script/KlsScript.h"

#include <QAction>
#include <QFileInfo>

namespace {

constexpr int NoError = -1;
// These numbers are row indexes of ErrorTable in KlsErrors.cpp, and both places must change
// together: 5 is Mthd_MNotFound, 6 Mthd_Var, 8 Mthd_InvalidVar, 11 File_NoExists and 16
// Index_OutOfRange.
constexpr int NoSuchMethod = 5;
constexpr int WrongCount = 6;
constexpr int NotAnIndex = 8;
constexpr int NoSuchFile = 11;
constexpr int OutOfRange = 16;

// The fallback handed to KlsToInt; getting it back is taken to mean that the argument was no
// number. A script that passes this very number is told the same.
constexpr int IndexSentinel = -99999;

// An empty argument list can arrive as no entries or as a single empty one, and both count as
// none.
bool NoArguments(const QStringList &args) {
  return args.isEmpty() || (args.size() == 1 && args[0].isEmpty());
}

}  // namespace

// Returns true on every path, so the return value does not tell success: a failure shows in error,
// which is otherwise left alone. A method with a result writes it into callText in place of the
// call.
bool TKlsScript::CallFileSelectorMethod(QString &callText, const QString &fullName,
                                        const QString &method, const QStringList &args,
                                        int &error) {
  TKlsFileList *list = FHost.FileSelector();
  const auto result = [&](const QString &value) { ReplaceCallByResult(callText, fullName, value); };
  const auto number = [&](int value) { result(QString::number(value)); };
  const auto one = [&] {
    if (args.size() == 1)
      return true;
    error = WrongCount;
    return false;
  };
  // Without a file selector both counts are 0. The index checks below then fail before list is
  // used, so they must stay ahead of each call on it.
  const int files = list ? list->FileCount() : 0;
  const int rows = list ? list->ListCount() : 0;
  if (method == QLatin1String("Dir")) {
    if (one())
      FHost.SetCurrentFolder(args[0]);
  } else if (method == QLatin1String("HideItemFromFileIndex") ||
             method == QLatin1String("HideItemFromListIndex")) {
    if (!one())
      return true;
    const int index = KlsToInt(args[0], IndexSentinel);
    if (index == IndexSentinel) {
      error = NotAnIndex;
      return true;
    }
    const bool byRow = method == QLatin1String("HideItemFromListIndex");
    // The limit depends on the kind of index: with 10 files shown in 3 rows, 5 is a valid file
    // index but out of range as a row.
    if (index < 0 || index >= (byRow ? rows : files)) {
      error = OutOfRange;
      return true;
    }
    // A row has to be turned into a file index first, because DeleteItem counts files. The row
    // form also answers 1 or 0, as a row may stand for no file; the file form leaves no result.
    const int fileIndex = byRow ? list->FileIndexOfRow(index) : index;
    if (fileIndex >= 0)
      list->DeleteItem(fileIndex);
    if (byRow)
      result(fileIndex >= 0 ? QStringLiteral("1") : QStringLiteral("0"));
  } else if (method == QLatin1String("GetItemNameFromListIndex") ||
             method == QLatin1String("GetItemNameFromFileIndex")) {
    if (!one())
      return true;
    const int index = KlsToIntOrFault(args[0]);
    const bool byRow = method == QLatin1String("GetItemNameFromListIndex");
    // Unlike the hide methods, an index out of range is no error here: it ends as -1 or fails the
    // test below, and the script gets an empty name.
    const int fileIndex = !byRow ? index : (index >= 0 && index < rows ? list->FileIndexOfRow(index) : -1);
    result(fileIndex >= 0 && fileIndex < files ? list->FileName(fileIndex) : QString());
  } else if (method == QLatin1String("GetFileIndex")) {
    if (!one())
      return true;
    // The loop stops at the first path that matches without regard to case; -1 remains when none
    // does.
    int found = -1;
    for (int i = 0; i < files && found < 0; ++i)
      if (list->FilePath(i).compare(args[0], Qt::CaseInsensitive) == 0)
        found = i;
    number(found);
  } else if (method == QLatin1String("GetListCount")) {
    number(rows);
  } else if (method == QLatin1String("GetFileCount")) {
    number(files);
  } else if (method == QLatin1String("GetSelectedListIndex")) {
    number(list ? list->SelectedRow() : -1);
  } else if (method == QLatin1String("GetSelectedFileIndex")) {
    const int row = list ? list->SelectedRow() : -1;
    // With no row selected the answer is -1 and the list is not asked, which also covers a missing
    // list.
    number(row < 0 ? -1 : list->FileIndexOfRow(row));
  } else if (method != QLatin1String("GetItemType") && method != QLatin1String("Add")) {
    error = NoSuchMethod;
  }
  return true;
}

// Follows the same contract as CallFileSelectorMethod: true on every path, failures in error and
// results in callText.
bool TKlsScript::CallFileBarMethod(QString &callText, const QString &fullName,
                                   const QString &method, const QStringList &args, int &error) {
  const QString active = FHost.ActiveFileName();
  const auto result = [&](const QString &value) { ReplaceCallByResult(callText, fullName, value); };
  // A command that the main window lacks or has disabled is passed over without an error, so the
  // script cannot tell that nothing was saved or closed.
  const auto runCommand = [&](const char *name) {
    if (QAction *command = FHost.MainCommand(QLatin1String(name)); command && command->isEnabled())
      command->trigger();
  };
  if (method == QLatin1String("GetActiveFileName")) {
    result(QFileInfo(active).fileName());
  } else if (method == QLatin1String("GetActiveFilePath")) {
    result(active);
  } else if (method == QLatin1String("GetActiveFileDir")) {
    result(active.isEmpty() ? QString() : QFileInfo(active).path());
  } else if (method == QLatin1String("GetOpenedFileCount")) {
  } else if (method == QLatin1String("NewFile")) {
    FHost.NewFile();
  } else if (method == QLatin1String("Open")) {
    if (args.size() != 1) {
      error = WrongCount;
      return true;
    }
    QString path = args[0];
    // The path is tried as given first and is looked up from the definition folder just when that
    // names no file. The test below checks the outcome again, since the second path may not exist
    // either; code 11 is then set, which counts as a warning.
    if (!path.isEmpty() && !NativePath::Stat(path).IsFile)
      path = THtmlMethod::GetAbsolutePath(path, FHost.KlsFolder());
    if (path.isEmpty() || NoArguments(args) || !NativePath::Stat(path).IsFile) {
      error = NoSuchFile;
      return true;
    }
    FHost.OpenFile(path);
  } else if (method == QLatin1String("Save")) {
    runCommand("AddSave");
  } else if (method == QLatin1String("SaveAll")) {
    runCommand("SaveAll");
  } else if (method == QLatin1String("SaveAs")) {
    runCommand("SaveAs");
  } else if (method == QLatin1String("CloseActiveFile")) {
    runCommand("CloseCurrentFile");
  } else {
    error = NoSuchMethod;
  }
  return true;
}
