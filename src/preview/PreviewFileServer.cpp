#include "preview/PreviewFileServer.h"

#include "platform/LocalUser.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include <array>

namespace {

// A request's header larger than this is no engine's.
constexpr qsizetype HeaderLimit = 16 * 1024;
// Files go out in pieces, and only this much waits in the socket at a time,
// so a long video costs no more memory than a small picture.
constexpr qint64 PieceSize = 64 * 1024;
constexpr qint64 WaitingLimit = 4 * PieceSize;
// A connection that sends no whole request in this time is dropped.
constexpr int RequestTimeoutMs = 30000;

QByteArray NewKey() {
  std::array<quint32, 6> words{};  // 192 bits
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  return QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words))
      .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

using TKind = TPreviewFileServer::TKind;

// What the engine says it loads (Sec-Fetch-Dest) must be what the address
// was issued for: a sheet's address asked for as a document, a frame or by a
// script's fetch is not the sheet load it was given out for.
bool DestinationFits(TKind kind, const QByteArray &destination) {
  switch (kind) {
    case TKind::Sheet: return destination == "style";
    case TKind::Script: return destination == "script";
    case TKind::Picture: return destination == "image";
    case TKind::Font: return destination == "font";
    case TKind::Media: return destination == "audio" || destination == "video" || destination == "track";
  }
  return false;
}

struct TRequest {
  QByteArray Method;
  QByteArray Target;
  QHash<QByteArray, QByteArray> Fields;  // names in lower case
};

bool ParseRequest(const QByteArray &header, TRequest &request) {
  const QList<QByteArray> lines = header.split('\n');
  const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
  if (start.size() != 3 || !start[2].startsWith("HTTP/1."))
    return false;
  request.Method = start[0];
  request.Target = start[1];
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0)
      request.Fields.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
  }
  return true;
}

// The part of a file a request asks for: a single byte range ("bytes=a-b",
// "bytes=a-", "bytes=-n"), as media players ask; anything else is the whole.
struct TRange {
  qint64 First = 0;
  qint64 Length = 0;
  bool Partial = false;
  bool Satisfiable = true;
};

TRange RangeOf(const QByteArray &field, qint64 size) {
  TRange whole{0, size, false, true};
  if (!field.startsWith("bytes=") || field.contains(','))
    return whole;
  const QByteArray spec = field.mid(6).trimmed();
  const qsizetype dash = spec.indexOf('-');
  if (dash < 0)
    return whole;
  bool firstOk = false;
  bool lastOk = false;
  const qint64 first = spec.left(dash).toLongLong(&firstOk);
  const qint64 last = spec.mid(dash + 1).toLongLong(&lastOk);
  if (dash == 0) {
    if (!lastOk || last <= 0)
      return whole;
    const qint64 length = std::min(last, size);
    return {size - length, length, true, size > 0};
  }
  if (!firstOk || first < 0 || (dash + 1 < spec.size() && (!lastOk || last < first)))
    return whole;
  if (first >= size)
    return {0, 0, true, false};
  const qint64 end = dash + 1 < spec.size() ? std::min(last, size - 1) : size - 1;
  return {first, end - first + 1, true, true};
}

// Sheets and scripts are typed by what they were issued as, so that a sheet
// or script of any name works as it does from a file; everything else by its
// extension.
QByteArray ContentType(const TPreviewFileServer::TIssued &issued) {
  if (issued.Kind == TKind::Sheet)
    return "text/css";
  if (issued.Kind == TKind::Script)
    return "text/javascript";
  static const QMimeDatabase types;
  return types.mimeTypeForFile(issued.Path, QMimeDatabase::MatchExtension).name().toUtf8();
}

// One connection: reads one request, answers it, and closes.
class TAnswer : public QObject {
 public:
  TAnswer(QTcpSocket *socket, const TPreviewFileServer &server)
      : QObject(socket), FSocket(socket), FServer(server) {
    connect(socket, &QTcpSocket::readyRead, this, [this] { Read(); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { SendMore(); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    FTimeout.setSingleShot(true);
    connect(&FTimeout, &QTimer::timeout, socket, &QTcpSocket::abort);
    FTimeout.start(RequestTimeoutMs);
  }

 private:
  void Read() {
    if (FAnswered) {
      FSocket->readAll();
      return;
    }
    FHeader += FSocket->readAll();
    const qsizetype end = FHeader.indexOf("\r\n\r\n");
    if (end < 0) {
      if (FHeader.size() > HeaderLimit)
        Refuse("431 Request Header Fields Too Large");
      return;
    }
    FAnswered = true;
    FTimeout.stop();
    TRequest request;
    if (!ParseRequest(FHeader.left(end), request))
      return Refuse("400 Bad Request");
    FHeader.clear();
    Answer(request);
  }

  void Answer(const TRequest &request) {
    const bool head = request.Method == "HEAD";
    if (!head && request.Method != "GET")
      return Refuse("405 Method Not Allowed", "Allow: GET, HEAD\r\n");
    const QByteArray origin = "http://127.0.0.1:" + QByteArray::number(FServer.Port());
    // A name that only resolves to this machine does not make a page of
    // another site this server's client.
    if (request.Fields.value("host") != origin.mid(7) || !request.Target.startsWith('/'))
      return Refuse("400 Bad Request");
    const std::optional<TPreviewFileServer::TIssued> issued =
        FServer.IssuedAt(QUrl::fromEncoded(origin + request.Target));
    if (!issued)
      return Refuse("404 Not Found");
    const QByteArray destination = request.Fields.value("sec-fetch-dest");
    if (!DestinationFits(issued->Kind, destination))
      return Refuse("403 Forbidden");
    // Whatever now stands at the name, a link or another file, is not
    // what the address was issued for.
    if (!NativePath::OpenIdentified(FFile, issued->File))
      return Refuse("404 Not Found");
    const qint64 size = FFile.size();
    const TRange range = RangeOf(request.Fields.value("range"), size);
    if (!range.Satisfiable)
      return Refuse("416 Range Not Satisfiable", "Content-Range: bytes */" + QByteArray::number(size) + "\r\n");
    QByteArray fields = "Content-Type: " + ContentType(*issued) + "\r\nAccept-Ranges: bytes\r\n";
    if (range.Partial)
      fields += "Content-Range: bytes " + QByteArray::number(range.First) + '-' +
                QByteArray::number(range.First + range.Length - 1) + '/' + QByteArray::number(size) + "\r\n";
    // The engine applies a font of another origin only when its answer
    // allows that; a script's request for the same address is no font load
    // and was refused above.
    if (issued->Kind == TKind::Font)
      fields += "Access-Control-Allow-Origin: *\r\n";
    Send(range.Partial ? "206 Partial Content" : "200 OK", fields, range.Length);
    if (head)
      return Close();
    FFile.seek(range.First);
    FLeft = range.Length;
    SendMore();
  }

  void Send(const QByteArray &status, const QByteArray &fields, qint64 length) {
    FSocket->write("HTTP/1.1 " + status + "\r\n" + fields + "Content-Length: " + QByteArray::number(length) +
                   "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
  }

  void Refuse(const QByteArray &status, const QByteArray &fields = QByteArray()) {
    FAnswered = true;
    FTimeout.stop();
    Send(status, fields, 0);
    Close();
  }

  void SendMore() {
    while (FLeft > 0 && FSocket->bytesToWrite() < WaitingLimit) {
      const QByteArray piece = FFile.read(std::min(PieceSize, FLeft));
      if (piece.isEmpty()) {
        // The file became shorter while it was sent.
        FSocket->abort();
        return;
      }
      FSocket->write(piece);
      FLeft -= piece.size();
    }
    if (FLeft == 0 && FFile.isOpen())
      Close();
  }

  void Close() {
    FFile.close();
    FSocket->disconnectFromHost();
  }

  QTcpSocket *FSocket;
  const TPreviewFileServer &FServer;
  QByteArray FHeader;
  QFile FFile;
  qint64 FLeft = 0;
  QTimer FTimeout;
  bool FAnswered = false;
};

}  // namespace

TPreviewFileServer::TPreviewFileServer(QObject *parent) : QObject(parent) {
  connect(&FServer, &QTcpServer::newConnection, this, &TPreviewFileServer::Accept);
  FServer.listen(QHostAddress::LocalHost, 0);
}

void TPreviewFileServer::Accept() {
  // The loopback address is open to every user of the machine: only the
  // engine, running as this user, is served. An address learnt from a page
  // is of no use to anyone else.
  while (QTcpSocket *socket = FServer.nextPendingConnection()) {
    if (!LocalUser::TcpPeerIsSameUser(socket->socketDescriptor())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    new TAnswer(socket, *this);
  }
}

QUrl TPreviewFileServer::Issue(const QString &path, TKind kind, const QString &query) {
  const QString file = QDir::cleanPath(path);
  // Only files that are there get a key, so a page asking for endless
  // names makes the table no longer.
  if (!IsListening() || !QDir::isAbsolutePath(file) || file.contains(QChar(u'\0')))
    return QUrl();
  const std::optional<NativePath::TFileIdentity> identity = NativePath::IdentifyRegularFile(file);
  if (!identity)
    return QUrl();
  const QPair<QString, int> entry(file, int(kind));
  QByteArray key = FKeyOf.value(entry);
  // A name that leads to another file than before (saved anew, moved, made
  // a link) gets a new address; the old one could serve nothing any more.
  if (!key.isEmpty() && FIssued.value(key).File != *identity) {
    FIssued.remove(key);
    key.clear();
  }
  if (key.isEmpty()) {
    key = NewKey();
    FKeyOf.insert(entry, key);
    FIssued.insert(key, {file, kind, *identity});
  }
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(QStringLiteral("127.0.0.1"));
  url.setPort(Port());
  // The file's path follows the key, so that a sheet's relative links
  // resolve to addresses that name the files they link.
  url.setPath(u'/' + QString::fromLatin1(key) + QString::fromLatin1(NativePath::ToNative(file).toPercentEncoding("/")),
              QUrl::TolerantMode);
  if (!query.isEmpty())
    url.setQuery(query);
  return url;
}

void TPreviewFileServer::RevokeAll() {
  FIssued.clear();
  FKeyOf.clear();
}

bool TPreviewFileServer::IsOwnAddress(const QUrl &url) const {
  return IsListening() && url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1") &&
         url.port() == Port();
}

std::optional<std::pair<QByteArray, QString>> TPreviewFileServer::KeyAndPath(const QUrl &url) const {
  if (!IsOwnAddress(url))
    return std::nullopt;
  // Decoded byte by byte: a name that is no UTF-8 keeps its bytes.
  const QString path = NativePath::FromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
  const qsizetype end = path.indexOf(u'/', 1);
  if (!path.startsWith(u'/') || end < 0)
    return std::nullopt;
  const QString file = path.mid(end);
  if (file.contains(QChar(u'\0')))
    return std::nullopt;
  return std::make_pair(path.mid(1, end - 1).toLatin1(), QDir::cleanPath(file));
}

std::optional<TPreviewFileServer::TIssued> TPreviewFileServer::IssuedAt(const QUrl &url) const {
  const auto keyAndPath = KeyAndPath(url);
  if (!keyAndPath)
    return std::nullopt;
  const auto issued = FIssued.constFind(keyAndPath->first);
  // The key alone is not enough: with another path after it, the address
  // names a file it was not issued for.
  if (issued == FIssued.constEnd() || issued->Path != keyAndPath->second)
    return std::nullopt;
  return *issued;
}

QString TPreviewFileServer::SheetLinkPathOf(const QUrl &url) const {
  const auto keyAndPath = KeyAndPath(url);
  if (!keyAndPath)
    return QString();
  const auto issued = FIssued.constFind(keyAndPath->first);
  if (issued == FIssued.constEnd() || issued->Kind != TKind::Sheet)
    return QString();
  return keyAndPath->second;
}
