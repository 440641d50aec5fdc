/*
 * Small helpers without state that the panels' dialogs share: refusal text, placement and
 * warnings.
 */
#include "panels/PanelsCommon.h"

#include "platform/MessageBox.h"

#include <QWidget>

namespace PanelsCommon {

QString ForbiddenCharactersMessage(const QString &firstLine) {
  return firstLine + QStringLiteral("\r\n\r\n　　　 \\ / : , ; * ? \" < > |");
}

void PlaceBesideOwner(QWidget *dialog) {
  const QWidget *owner = dialog ? dialog->parentWidget() : nullptr;
  if (!owner)
    return;
  // The owner may be a nested widget, so the offset starts from its top-level window's frame.
  const QWidget *window = owner->window();
  dialog->move(window->frameGeometry().topLeft() + QPoint(50, 50));
}

void Warn(QWidget *owner, const QString &text) {
  MessageBox(owner, text, NoticeCaption, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace PanelsCommon
