/*
 * Wraps a message number and two integers in one custom Qt event; posting discards the handler's
 * answer, sending returns it.
 */
#include "PrivateMessage.h"

#include <QCoreApplication>

TPrivateMessageEvent::TPrivateMessageEvent(unsigned message, std::intptr_t wParam,
                                           std::intptr_t lParam)
    : QEvent(EventType()), FMessage(message), FWParam(wParam), FLParam(lParam) {}

QEvent::Type TPrivateMessageEvent::EventType() {
  // Registered once, at first use: a new number per call would never match in a receiver's
  // comparison.
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void PostMessage(QObject *receiver, unsigned message, std::intptr_t wParam, std::intptr_t lParam) {
  // On the heap, because the event queue takes ownership and deletes it.
  QCoreApplication::postEvent(receiver, new TPrivateMessageEvent(message, wParam, lParam));
}

std::intptr_t SendMessage(QObject *receiver, unsigned message, std::intptr_t wParam,
                          std::intptr_t lParam) {
  TPrivateMessageEvent event(message, wParam, lParam);
  QCoreApplication::sendEvent(receiver, &event);
  // Still 0 when no handler called SetResult.
  return event.Result();
}
