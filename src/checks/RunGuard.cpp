/*
 * Holds user input back for as long as a guard object lives, by an event filter on the whole
 * application. ProcessMessages delivers the pending events, and eventFilter sorts them: paints and
 * timers pass, while input outside the allowed widget is dropped or turned into a callback.
 */
#include "checks/RunGuard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {
// A count, not a flag: when an inner guard ends, Active stays true for the outer one.
int ActiveGuards = 0;

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::InputMethod:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}
}  // namespace

TRunGuard::TRunGuard(QWidget *allowed) : FAllowed(allowed) {
  ++ActiveGuards;
  QCoreApplication::instance()->installEventFilter(this);
}

TRunGuard::~TRunGuard() {
  QCoreApplication::instance()->removeEventFilter(this);
  --ActiveGuards;
}

bool TRunGuard::Active() { return ActiveGuards > 0; }

void TRunGuard::ProcessMessages() { QCoreApplication::processEvents(); }

bool TRunGuard::IsInsideAllowed(QObject *watched) const {
  // The pointer turns null once its widget is destroyed; from then on nothing counts as inside.
  if (!FAllowed)
    return false;
  for (QObject *object = watched; object; object = object->parent())
    if (object == FAllowed)
      return true;
  return false;
}

bool TRunGuard::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (!IsUserInput(type) || IsInsideAllowed(watched))
    return false;
  if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
    if (OnEscape)
      OnEscape();
    return true;
  }
  if (type == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
    return false;
  if (type == QEvent::Shortcut && OnCommand)
    OnCommand(watched);
  // Events start out accepted, so swallowing a Close without this would still let the window
  // close.
  event->ignore();
  return true;
}
