#include "platform/FileManagerBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

namespace FileManagerBus {

bool ShowItemProperties(const QStringList &addresses, int waitMs) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected())
    return false;
  const QString service = u"org.freedesktop.FileManager1"_s;
  // A bus that neither has the service nor can start it would answer with an
  // error at once; asking first keeps that error out of the log.
  QDBusConnectionInterface *names = bus.interface();
  if (names && !names->isServiceRegistered(service).value() &&
      !names->activatableServiceNames().value().contains(service))
    return false;
  QDBusMessage call = QDBusMessage::createMethodCall(service, u"/org/freedesktop/FileManager1"_s,
                                                     service, u"ShowItemProperties"_s);
  call << addresses << QString();
  const QDBusMessage reply = bus.call(call, QDBus::Block, waitMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace FileManagerBus
