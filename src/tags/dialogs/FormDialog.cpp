/*
 * Runs a dialog's setup once, on its first show, and copies a style picker's result into the
 * widgets of the dialog that asked.
 */
#include "tags/dialogs/FormDialog.h"

#include "tags/commands/TagEnvironment.h"
#include "tags/dialogs/DialogFocus.h"

#include <QLabel>
#include <QLineEdit>

void TFormDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (!FShown) {
    // Set first, so that a show event raised inside FormShow cannot run it again.
    FShown = true;
    FormShow();
    DialogFocus::PrepareFirstShow(this);
  }
}

bool PickStyle(QWidget *owner, const QString &element, QString &value, QString &kind,
               QLineEdit *style, QLabel *styleType) {
  const auto &picker = TagEnvironment().OpenStyleApplyDialog;
  if (!picker || !picker(owner, value, kind, element))
    return false;
  style->setText(value);
  style->setToolTip(kind);
  styleType->setText(kind + QStringLiteral("属性で設定されています。"));
  return true;
}
