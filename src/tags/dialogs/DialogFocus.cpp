#include "tags/dialogs/DialogFocus.h"

#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace DialogFocus {

namespace {

// Page tabs and the buttons beside fields lead nowhere to type into.
bool IsField(const QWidget *widget) {
  return !qobject_cast<const QTabBar *>(widget) && !qobject_cast<const QPushButton *>(widget) &&
         !qobject_cast<const QToolButton *>(widget);
}

bool TakesTabFocus(const QDialog *dialog, const QWidget *widget) {
  return dialog->isAncestorOf(widget) && widget->isVisibleTo(dialog) && widget->isEnabled() &&
         (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// Tab passes over the unchecked buttons of a choice and stops at its checked one.
bool IsUncheckedChoice(const QWidget *widget) {
  const auto *radio = qobject_cast<const QRadioButton *>(widget);
  return radio && radio->autoExclusive() && !radio->isChecked();
}

}  // namespace

void FocusFirstFieldUnlessChosen(QDialog *dialog) {
  const QWidget *chosen = dialog->focusWidget();
  if (chosen && chosen != dialog && IsField(chosen))
    return;
  for (QWidget *widget = dialog->nextInFocusChain(); widget != dialog;
       widget = widget->nextInFocusChain())
    if (IsField(widget) && TakesTabFocus(dialog, widget) && !IsUncheckedChoice(widget)) {
      widget->setFocus(Qt::TabFocusReason);
      return;
    }
}

void KeepEnterForTheDefaultButton(QDialog *dialog) {
  const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
  const bool hasDefault = std::any_of(buttons.begin(), buttons.end(),
                                      [](const QPushButton *b) { return b->isDefault(); });
  if (!hasDefault)
    return;
  // The dialog's own row (Cancel and its like) sits on the dialog itself and
  // keeps Enter; the buttons inside its pages and groups serve their fields.
  for (QPushButton *button : buttons)
    if (!button->isDefault() && button->parentWidget() != dialog)
      button->setAutoDefault(false);
}

void PrepareFirstShow(QDialog *dialog) {
  KeepEnterForTheDefaultButton(dialog);
  FocusFirstFieldUnlessChosen(dialog);
}

}  // namespace DialogFocus
