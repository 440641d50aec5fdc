/*
 * Checks that private messages reach a QObject as TPrivateMessageEvent: PostMessage queues one for
 * later delivery, while SendMessage delivers at once and hands back the result the receiver set.
 */
#include "platform/PrivateMessage.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// Records the private messages it receives and answers sent ones with wParam + lParam.
class TReceiver : public QObject {
public:
  std::vector<std::tuple<unsigned, std::intptr_t, std::intptr_t>> Received;

protected:
  bool event(QEvent *event) override {
    // Other events must go on to QObject; the type check is also what makes the cast below valid.
    if (event->type() != TPrivateMessageEvent::EventType())
      return QObject::event(event);
    auto *message = static_cast<TPrivateMessageEvent *>(event);
    Received.emplace_back(message->Message(), message->WParam(), message->LParam());
    message->SetResult(message->WParam() + message->LParam());
    return true;
  }
};

}  // namespace

TEST(PrivateMessage, NumbersStartAtWmUser) {
  EXPECT_EQ(WM_USER, 0x0400u);
  EXPECT_EQ(WM_USER + 101, 1125u);
}

TEST(PrivateMessage, PostedMessagesArriveLaterInOrder) {
  TReceiver receiver;
  PostMessage(&receiver, WM_USER + 101, 7, 0);
  // A negative value and one beyond 32 bits show that neither parameter is narrowed on the way.
  PostMessage(&receiver, WM_USER + 1, -1, std::intptr_t(1) << 40);
  EXPECT_TRUE(receiver.Received.empty());
  // Delivers this receiver's queue without an event loop; until then nothing has arrived.
  QCoreApplication::sendPostedEvents(&receiver);
  ASSERT_EQ(receiver.Received.size(), 2u);
  EXPECT_EQ(receiver.Received[0], std::make_tuple(WM_USER + 101, std::intptr_t(7), std::intptr_t(0)));
  EXPECT_EQ(receiver.Received[1],
            std::make_tuple(WM_USER + 1, std::intptr_t(-1), std::intptr_t(1) << 40));
}

TEST(PrivateMessage, SentMessageIsHandledAtOnceAndReturnsTheResult) {
  TReceiver receiver;
  EXPECT_EQ(SendMessage(&receiver, WM_USER + 100, 40, 2), 42);
  ASSERT_EQ(receiver.Received.size(), 1u);
  QObject plain;
  EXPECT_EQ(SendMessage(&plain, WM_USER + 100, 40, 2), 0);  // nobody handles it
}
