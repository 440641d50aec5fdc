#include "mainwindow/frame/DialogOwnerActivation.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace {

// The shown window a closing dialog hands the activation to, or null. Only a
// dialog that held the activation as it went hands it on (the window system
// may already have taken it away, leaving no window active): one closed
// while another window of the program, or another program, is active takes
// nothing from there.
QWidget *OwnerToActivate(const QWidget *dialog) {
  const QWidget *active = QApplication::activeWindow();
  if ((active && active != dialog) || !dialog->parentWidget())
    return nullptr;
  QWidget *owner = dialog->parentWidget()->window();
  return owner->isVisible() ? owner : nullptr;
}

}  // namespace

TDialogOwnerActivation::TDialogOwnerActivation(QObject *parent) : QObject(parent) {
  qApp->installEventFilter(this);
}

bool TDialogOwnerActivation::eventFilter(QObject *watched, QEvent *event) {
  // A hide the window system made (a minimised dialog) is not a close.
  if (event->type() != QEvent::Hide || event->spontaneous())
    return false;
  const auto *dialog = qobject_cast<const QDialog *>(watched);
  if (!dialog || !dialog->isWindow())
    return false;
  if (QWidget *owner = OwnerToActivate(dialog))
    owner->activateWindow();
  return false;
}
