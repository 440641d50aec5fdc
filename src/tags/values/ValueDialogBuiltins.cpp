/*
 * Looks up a script's dialog call by name in a fixed table and runs the entry found. Dialogs
 * sharing one signature go through a common adapter, while the two that take a fifth string have
 * their own lambdas. The caller gets the dialog's string through `result` and learns from the
 * return value whether the name was known.
 */
#include "tags/values/ValueDialogBuiltins.h"

#include "tags/values/CommonCNumDlg.h"
#include "tags/values/CommonClassDlg.h"
#include "tags/values/CommonPathDialogs.h"
#include "tags/values/CommonValueDialogs.h"

#include <functional>
#include <map>

namespace {

using TRun = std::function<QString(QWidget *, const QStringList &)>;
using TValueDialog = QString (*)(QWidget *, const QString &, const QString &, const QString &);

// The four arguments: component path, explanation, title, value.
TRun Plain(TValueDialog dialog) {
  return [dialog](QWidget *anchor, const QStringList &a) {
    // Index 0 is skipped, as `anchor` stands in for it. `value()` yields an empty string past the
    // end, so two arguments give an empty title and value.
    return dialog(anchor, a.value(1), a.value(2), a.value(3));
  };
}

const std::map<QString, TRun> &Dialogs() {
  static const std::map<QString, TRun> dialogs = {
      {QStringLiteral("ShowStrDlg"), Plain(ShowStrDlg)},
      {QStringLiteral("ShowNumDlg"), Plain(ShowNumDlg)},
      {QStringLiteral("ShowNumUnitDlg"), Plain(ShowNumUnitDlg)},
      {QStringLiteral("ShowFilePathDlg"), Plain(ShowFilePathDlg)},
      {QStringLiteral("ShowPicPathDlg"), Plain(ShowPicPathDlg)},
      {QStringLiteral("ShowJavaFuncDlg"), Plain(ShowJavaFuncDlg)},
      {QStringLiteral("ShowFontDlg"), Plain(ShowFontDlg)},
      {QStringLiteral("ShowClassDlg"),
       [](QWidget *anchor, const QStringList &a) {
         return ShowClassDlg(anchor, a.value(1), a.value(2), a.value(3), a.value(4));
       }},
      {QStringLiteral("ShowIdDlg"),
       [](QWidget *anchor, const QStringList &a) {
         return ShowIdDlg(anchor, a.value(1), a.value(2), a.value(3), a.value(4));
       }},
  };
  return dialogs;
}

}  // namespace

bool RunValueDialogBuiltin(const QString &name, QWidget *anchor, const QStringList &arguments,
                           QString &result) {
  const auto found = Dialogs().find(name);
  // An unknown name leaves `result` untouched.
  if (found == Dialogs().end())
    return false;
  result = found->second(anchor, arguments);
  return true;
}
