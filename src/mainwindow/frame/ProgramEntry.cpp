#include "mainwindow/frame/ProgramEntry.h"

#include "platform/AppFolders.h"
#include "platform/LocalUser.h"
#include "platform/NativePath.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace {

// The running editor answers twice: once it has the whole list, and once it
// has opened the files (which may wait on a question to the user).
constexpr char ReceivedReply = 'R';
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

// The next byte of the running editor's answer; 0 when none came in
// `timeoutMs` (-1: for as long as the connection stays open).
char ReadReply(QLocalSocket &socket, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (socket.bytesAvailable() < 1) {
    const int left = timeoutMs < 0 ? -1 : timeoutMs - int(clock.elapsed());
    if ((timeoutMs >= 0 && left <= 0) || !socket.waitForReadyRead(left))
      break;
  }
  char reply = 0;
  return socket.getChar(&reply) ? reply : char(0);
}

}  // namespace

QString TSingleInstance::ServerName(const QString &dataFolder) {
  const QString folder = LocalUser::PrivateRuntimeFolder();
  if (folder.isEmpty())
    return {};
  // One editor per user, data folder and display: a program started with
  // "-d" or on another display has its own.
  const QByteArray key = QByteArray::number(LocalUser::UserId()) + '\n' +
                         NativePath::ToNative(AppFolders::Absolute(dataFolder)) + '\n' +
                         LocalUser::DisplayName().toUtf8();
  return folder + QStringLiteral("/kestline5_kl5-") +
         QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

TSingleInstance::TSingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), FServerName(ServerName(dataFolder)) {}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::Listen() {
  if (FServerName.isEmpty())
    return true;  // no private place for a socket: run alone, reachable by nobody
  // Someone of ours answering on the name is the running editor. Listening
  // first would not tell: a restricted socket is put in place by renaming,
  // which silently replaces the running editor's.
  {
    QLocalSocket probe;
    probe.connectToServer(FServerName);
    if (probe.waitForConnected(1000))
      return !LocalUser::PeerIsSameUser(probe.socketDescriptor()) && ListenWithout();
    // Only a refusal proves that nobody listens any more (a socket left by a
    // crash, or a file at the name); a probe that timed out under load
    // must not take the running editor's socket away.
    if (probe.error() != QLocalSocket::ConnectionRefusedError &&
        probe.error() != QLocalSocket::ServerNotFoundError)
      return false;
  }
  QLocalServer::removeServer(FServerName);
  return StartServer();
}

// A socket of another user answers at our name: we start without one.
bool TSingleInstance::ListenWithout() {
  FServerName.clear();
  return true;
}

bool TSingleInstance::StartServer() {
  FServer = new QLocalServer(this);
  // Only this user may connect.
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!FServer->listen(FServerName))
    return false;
  connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
  return true;
}

void TSingleInstance::Accept() {
  while (QLocalSocket *socket = FServer->nextPendingConnection()) {
    // A hand-over is a few short lines from this user's own program: other
    // users are cut off. A crowd of connections that never finish a message
    // must not keep a real start out: the oldest of them makes room.
    if (!LocalUser::PeerIsSameUser(socket->socketDescriptor()) ||
        (FOpenConnections >= MaxConnections && !DropOldestUnheard())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    Serve(socket);
  }
}

bool TSingleInstance::DropOldestUnheard() {
  FUnheard.removeIf([](const QPointer<QLocalSocket> &socket) { return socket.isNull(); });
  if (FUnheard.isEmpty())
    return false;
  QLocalSocket *oldest = FUnheard.takeFirst();
  oldest->abort();
  delete oldest;  // its place is free now, not at the next turn of events
  return true;
}

void TSingleInstance::Serve(QLocalSocket *socket) {
  ++FOpenConnections;
  FUnheard.append(socket);
  connect(socket, &QObject::destroyed, this, [this] { --FOpenConnections; });
  // A sender that ends while its list is being opened (a question waits in
  // a nested event loop) must not take the socket away under the handler
  // that is reading it: it goes once the handling is over.
  auto handling = std::make_shared<bool>(false);
  connect(socket, &QLocalSocket::disconnected, socket, [socket, handling] {
    if (!*handling)
      socket->deleteLater();
  });
  auto *idle = new QTimer(socket);
  idle->setSingleShot(true);
  connect(idle, &QTimer::timeout, socket, [socket] {
    socket->abort();
    socket->deleteLater();
  });
  idle->start(IdleTimeoutMs);
  auto buffer = std::make_shared<QByteArray>();
  QPointer<QLocalSocket> guarded(socket);
  connect(socket, &QLocalSocket::readyRead, socket, [this, guarded, buffer, idle, handling] {
    if (!guarded)
      return;
    idle->start(IdleTimeoutMs);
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
    // Opening the files may ask the user and take long: the sender, told the
    // list arrived, waits for the answer meanwhile, and is neither timed out
    // nor made room of.
    idle->stop();
    FUnheard.removeAll(guarded);
    guarded->write(&ReceivedReply, 1);
    guarded->flush();
    *handling = true;
    if (OnHandOver)
      OnHandOver(arguments);
    *handling = false;
    if (guarded && guarded->state() != QLocalSocket::ConnectedState) {
      guarded->deleteLater();
      return;
    }
    if (guarded) {
      guarded->write(&HandledReply, 1);
      guarded->flush();
      FUnheard.append(guarded);
      idle->start(IdleTimeoutMs);
    }
  });
}

bool TSingleInstance::HandOver(const QStringList &arguments, int timeoutMs) const {
  if (FServerName.isEmpty())
    return false;
  QLocalSocket socket;
  socket.connectToServer(FServerName);
  if (!socket.waitForConnected(2000))
    return false;
  // Our command line (paths, the data folder) goes to no one but ourselves.
  if (!LocalUser::PeerIsSameUser(socket.socketDescriptor()))
    return false;
  socket.write(Encode(arguments));
  if (!socket.waitForBytesWritten(timeoutMs))
    return false;
  // An editor that does not even take the list in time is not answering.
  if (ReadReply(socket, timeoutMs) != ReceivedReply)
    return false;
  // It has the list: however long its questions stay open, it opens the
  // files, and only its end would leave them unopened.
  return ReadReply(socket, -1) == HandledReply;
}

namespace ProgramEntry {

bool IsDataFolderOption(const QString &argument) { return argument.startsWith(QLatin1String("-d")); }

QStringList AbsoluteArguments(const QStringList &arguments, const QString &workingFolder) {
  QStringList result;
  for (const QString &argument : arguments)
    result << (IsDataFolderOption(argument) || argument.isEmpty()
                   ? argument
                   : NativePath::Absolute(argument, workingFolder));
  return result;
}

namespace {

QStringList ArgumentsNaming(const QStringList &arguments, bool (*wanted)(const NativePath::TFileStat &)) {
  QStringList files;
  for (const QString &argument : arguments) {
    if (argument.isEmpty() || IsDataFolderOption(argument))
      continue;
    // By its bytes: a name that is not UTF-8 opens as it does from the file selector.
    if (wanted(NativePath::Stat(argument)))
      files << AppFolders::Absolute(argument);
  }
  return files;
}

}  // namespace

QStringList OpenableFiles(const QStringList &arguments) {
  return ArgumentsNaming(arguments, [](const NativePath::TFileStat &stat) { return stat.IsFile; });
}

QStringList ExistingArguments(const QStringList &arguments) {
  return ArgumentsNaming(arguments,
                         [](const NativePath::TFileStat &stat) { return stat.IsFile || stat.IsNoFileNode(); });
}

QString HandOverFailedText(const QStringList &files) {
  QString text = QStringLiteral("すでに起動している Kestline が応答しなかったため、引き継げませんでした。");
  if (files.isEmpty())
    return text;
  text += QStringLiteral("\r\n次のファイルは開かれていません。起動中の Kestline で開き直してください。");
  constexpr qsizetype ListedFiles = 10;
  for (const QString &file : files.mid(0, ListedFiles))
    text += QStringLiteral("\r\n") + NativePath::ShortenedInLine(file, 160);
  if (files.size() > ListedFiles)
    text += QStringLiteral("\r\nほか %1 個").arg(files.size() - ListedFiles);
  return text;
}

QString DataFolderProblem(const QString &folder) {
  QFile probe;
  QString probePath;
  if (NativePath::MakeFolders(folder) &&
      NativePath::CreateUnique(probe, folder + QStringLiteral("/write-check"), probePath)) {
    NativePath::RemoveFile(probePath);
    return {};
  }
  return QStringLiteral("データフォルダーに書き込めません。\r\n%1\r\n書き込めるフォルダーを -d で指定してください。")
      .arg(QDir::toNativeSeparators(folder));
}

QList<QImage> DrawWindowIcon(const QString &iconFile) {
  QList<QImage> drawn;
  for (const int side : {16, 32, 64, 128}) {
    QFile file;
    NativePath::OpenToRead(file, iconFile);
    QImageReader reader(&file, QFileInfo(iconFile).suffix().toLatin1());
    reader.setScaledSize(QSize(side, side));
    QImage image = reader.read();
    if (image.isNull())
      return {};
    drawn << image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  return drawn;
}

QIcon WindowIcon(const QList<QImage> &drawn, const QString &iconFile) {
  if (drawn.isEmpty())
    return QIcon(iconFile);
  QIcon icon;
  for (const QImage &image : drawn)
    icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}

}  // namespace ProgramEntry
