#include "mainwindow/frame/ProgramEntry.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

namespace {

constexpr char HandledReply = 'K';

QByteArray Encode(const QStringList &arguments) {
  QByteArray body;
  QDataStream out(&body, QIODevice::WriteOnly);
  out << arguments;
  QByteArray message;
  QDataStream framed(&message, QIODevice::WriteOnly);
  framed << qint64(body.size());
  message.append(body);
  return message;
}

}  // namespace

QString TSingleInstance::ServerName() {
  const QByteArray home = QDir::homePath().toUtf8();
  return QStringLiteral("kestline5_kl5-") +
         QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha1).toHex().left(16));
}

TSingleInstance::TSingleInstance(QObject *parent) : QObject(parent) {}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::Listen() {
  // Someone answering on the name is the running editor. Listening first
  // would not tell: a restricted socket is put in place by renaming, which
  // silently replaces the running editor's.
  {
    QLocalSocket probe;
    probe.connectToServer(ServerName());
    if (probe.waitForConnected(1000))
      return false;
  }
  FServer = new QLocalServer(this);
  // Only this user may connect.
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket left by a crashed instance answers nobody: take its place.
  QLocalServer::removeServer(ServerName());
  if (!FServer->listen(ServerName()))
    return false;
  connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
  return true;
}

void TSingleInstance::Accept() {
  while (QLocalSocket *socket = FServer->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    QPointer<QLocalSocket> guarded(socket);
    connect(socket, &QLocalSocket::readyRead, socket, [this, guarded, buffer] {
      if (!guarded)
        return;
      buffer->append(guarded->readAll());
      if (buffer->size() < qsizetype(sizeof(qint64)))
        return;
      qint64 length = 0;
      QDataStream header(*buffer);
      header >> length;
      if (length < 0 || length > MaxMessageBytes) {
        guarded->abort();
        return;
      }
      if (buffer->size() < qsizetype(sizeof(qint64)) + length)
        return;
      QStringList arguments;
      QDataStream body(buffer->mid(sizeof(qint64), length));
      body >> arguments;
      if (body.status() != QDataStream::Ok) {
        guarded->abort();
        return;
      }
      buffer->clear();
      if (OnHandOver)
        OnHandOver(arguments);
      if (guarded) {
        guarded->write(&HandledReply, 1);
        guarded->flush();
      }
    });
  }
}

bool TSingleInstance::HandOver(const QStringList &arguments, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(ServerName());
  if (!socket.waitForConnected(2000))
    return false;
  socket.write(Encode(arguments));
  if (!socket.waitForBytesWritten(timeoutMs))
    return false;
  QElapsedTimer clock;
  clock.start();
  while (socket.bytesAvailable() < 1) {
    const int left = timeoutMs - int(clock.elapsed());
    if (left <= 0 || !socket.waitForReadyRead(left))
      return socket.bytesAvailable() > 0;
  }
  return true;
}

namespace ProgramEntry {

bool IsDataFolderOption(const QString &argument) { return argument.startsWith(QLatin1String("-d")); }

QStringList AbsoluteArguments(const QStringList &arguments, const QString &workingFolder) {
  QStringList result;
  for (const QString &argument : arguments)
    result << (IsDataFolderOption(argument) || argument.isEmpty()
                   ? argument
                   : QDir(workingFolder).absoluteFilePath(argument));
  return result;
}

QStringList OpenableFiles(const QStringList &arguments) {
  QStringList files;
  for (const QString &argument : arguments) {
    if (argument.isEmpty() || IsDataFolderOption(argument))
      continue;
    const QFileInfo info(argument);
    if (info.exists() && info.isFile())
      files << info.absoluteFilePath();
  }
  return files;
}

}  // namespace ProgramEntry
