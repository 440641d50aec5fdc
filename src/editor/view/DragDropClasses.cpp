/*
 * Serves one text to a drag's receivers under a single format, and lets a right-button press end
 * the drag. Run blocks in QDrag::exec with an application-wide event filter in place for just that
 * long, and the filter puts each mouse press to QueryContinueDrag.
 */
#include "editor/view/DragDropClasses.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>

namespace {

const QString PlainText = QStringLiteral("text/plain");

}  // namespace

QStringList TDDString::formats() const {
  return {PlainText};
}

bool TDDString::hasFormat(const QString &mimeType) const {
  return mimeType == PlainText;
}

QVariant TDDString::retrieveData(const QString &mimeType, QMetaType type) const {
  if (mimeType != PlainText)
    return QVariant();
  // A request for bytes gets UTF-8; one for another type gets the QString as it is.
  if (type.id() == QMetaType::QByteArray)
    return FData.toUtf8();
  return FData;
}

TDDSource::TDragDecision TDDSource::QueryContinueDrag(bool escapePressed,
                                                      Qt::MouseButtons buttons) {
  // Tested before the left button: right pressed while left is held gives ddCancel, not
  // ddContinue.
  if (escapePressed || buttons.testFlag(Qt::RightButton))
    return ddCancel;
  if (buttons.testFlag(Qt::LeftButton))
    return ddContinue;
  return ddDrop;
}

Qt::DropAction TDDSource::Run(QDrag *drag, Qt::DropActions actions) {
  qApp->installEventFilter(this);
  const Qt::DropAction action = drag->exec(actions);
  qApp->removeEventFilter(this);
  return action;
}

bool TDDSource::eventFilter(QObject *watched, QEvent *event) {
  // The drag loop itself cancels on Escape and drops on release; the right
  // button is the one decision it does not take.
  if (event->type() == QEvent::MouseButtonPress) {
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (QueryContinueDrag(false, mouse->buttons()) == ddCancel) {
      QDrag::cancel();
      // Swallows the press, so the widget it was bound for never sees it.
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
