#pragma once

#include <QEvent>

#include <cstdint>

class QObject;

constexpr unsigned WM_USER = 0x0400;

// A private window message (message number, wParam, lParam), posted or sent
// to a QObject as one event type.
class TPrivateMessageEvent : public QEvent {
public:
  TPrivateMessageEvent(unsigned message, std::intptr_t wParam, std::intptr_t lParam);

  static QEvent::Type EventType();

  unsigned Message() const { return FMessage; }
  std::intptr_t WParam() const { return FWParam; }
  std::intptr_t LParam() const { return FLParam; }
  // The handler's answer to a sent message.
  std::intptr_t Result() const { return FResult; }
  void SetResult(std::intptr_t result) { FResult = result; }

private:
  unsigned FMessage;
  std::intptr_t FWParam;
  std::intptr_t FLParam;
  std::intptr_t FResult = 0;
};

// Queues the message; it is delivered later by the event loop.
void PostMessage(QObject *receiver, unsigned message, std::intptr_t wParam, std::intptr_t lParam);
// Delivers the message now and returns the handler's result.
std::intptr_t SendMessage(QObject *receiver, unsigned message, std::intptr_t wParam,
                          std::intptr_t lParam);
