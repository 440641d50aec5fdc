#pragma once
// Script call: RunValueDialogBuiltin("ShowStrDlg", anchor, {path, explanation, title, value}, result) -> true when `name` is one of the nine value-dialog built-ins.

#include <QString>
#include <QStringList>

class QWidget;

// The script language's value-dialog built-ins: ShowStrDlg, ShowNumDlg,
// ShowNumUnitDlg, ShowFilePathDlg, ShowPicPathDlg, ShowJavaFuncDlg,
// ShowFontDlg, ShowClassDlg and ShowIdDlg. The arguments are the anchor's
// component path (resolved by the caller into `anchor`), the explanation, the
// title and the initial value; the class and id choosers take the element
// name at the caret as an optional fifth. `result` is the dialog's result,
// empty when the user cancelled.
bool RunValueDialogBuiltin(const QString &name, QWidget *anchor, const QStringList &arguments,
                           QString &result);
