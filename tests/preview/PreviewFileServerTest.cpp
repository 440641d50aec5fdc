// The preview's loopback file server, spoken to as a client would, byte by
// byte: what it serves, to whom, with which fields, and what it refuses.
#include "preview/PreviewFileServer.h"

#include "LocalBrowserFixture.h"

#include <QHash>
#include <QTcpSocket>

namespace {

struct TAnswer {
  QByteArray Status;  // "200 OK"
  QHash<QByteArray, QByteArray> Fields;
  QByteArray Body;
  bool Closed = false;
};

class PreviewFileServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FFolder.isValid());
    ASSERT_TRUE(Server.IsListening());
  }
  QString Write(const QString &name, const QByteArray &bytes) {
    const QString path = FFolder.filePath(name);
    WriteText(path, QString::fromUtf8(bytes));
    return path;
  }
  QByteArray Host() const { return "127.0.0.1:" + QByteArray::number(Server.Port()); }
  QByteArray Target(const QString &path) const {
    return Server.AddressOf(path).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
  }
  // Sends the bytes as they are and collects the answer until the server
  // closes the connection.
  TAnswer Ask(const QByteArray &request) {
    QTcpSocket socket;
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, Server.Port());
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
      return {};
    socket.write(request);
    TAnswer answer;
    answer.Closed =
        QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000);
    received += socket.readAll();
    const qsizetype end = received.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = received.left(end).split('\n');
    answer.Status = lines.value(0).trimmed().mid(9);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      answer.Fields.insert(lines[i].left(colon).toLower(), lines[i].mid(colon + 1).trimmed());
    }
    answer.Body = received.mid(end + 4);
    return answer;
  }
  TAnswer Get(const QByteArray &target, const QByteArray &extra = QByteArray(), const QByteArray &method = "GET") {
    return Ask(method + ' ' + target + " HTTP/1.1\r\nHost: " + Host() + "\r\n" + extra + "\r\n");
  }

  KlTest::TempDataFolder Data;
  TPreviewFileServer Server;

 private:
  QTemporaryDir FFolder;
};

TEST_F(PreviewFileServerTest, ServesAFileByItsAddressWithItsTypeAndNoReadingPermission) {
  const QString sheet = Write("site/a b%/シート.css", "p{color:red}");
  const QString picture = Write("site/x.png", "not really a picture");
  const QString font = Write("site/x.woff2", "font bytes");
  EXPECT_EQ(Server.PathOf(Server.AddressOf(sheet)), sheet);
  QUrl withQuery = QUrl::fromLocalFile(sheet);
  withQuery.setQuery("v=2");
  EXPECT_EQ(Server.FileUrlOf(Server.AddressOf(sheet, "v=2")), withQuery);

  struct TCase {
    QString Path;
    QByteArray Destination;
    QByteArray Type;
    bool FontPermission;
  };
  const TCase cases[] = {
      {sheet, "style", "text/css", false},
      // A sheet of any name works as the engine loads it as one.
      {picture, "style", "text/css", false},
      {picture, "image", "image/png", false},
      {font, "font", "font/woff2", true},
      // The same font asked for by a script is no font load.
      {font, "empty", "font/woff2", false},
  };
  for (const TCase &c : cases) {
    const TAnswer answer = Get(Target(c.Path), "Sec-Fetch-Dest: " + c.Destination + "\r\n");
    const std::string name = (c.Path + " as " + QString::fromLatin1(c.Destination)).toStdString();
    EXPECT_TRUE(answer.Closed) << name;
    EXPECT_EQ(answer.Status, "200 OK") << name;
    EXPECT_EQ(answer.Fields.value("content-type"), c.Type) << name;
    EXPECT_EQ(answer.Fields.value("cache-control"), "no-store") << name;
    EXPECT_EQ(answer.Fields.contains("access-control-allow-origin"), c.FontPermission) << name;
    if (c.FontPermission) {
      EXPECT_EQ(answer.Fields.value("access-control-allow-origin"), "*");
    }
    QFile file(c.Path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(answer.Body, file.readAll()) << name;
  }

  const TAnswer head = Get(Target(sheet), QByteArray(), "HEAD");
  EXPECT_EQ(head.Status, "200 OK");
  EXPECT_EQ(head.Fields.value("content-length"), "12");
  EXPECT_TRUE(head.Body.isEmpty());
}

TEST_F(PreviewFileServerTest, RefusesWhatIsNotARegularFileAskedForWithItsToken) {
  const QString file = Write("site/x.txt", "secret");
  QByteArray wrongToken = Target(file);
  wrongToken[2] = wrongToken[2] == 'A' ? 'B' : 'A';
  const QByteArray token = Target(file).left(Target(file).indexOf('/', 1));
  struct TCase {
    const char *Name;
    QByteArray Request;
    QByteArray Status;
  };
  const TCase cases[] = {
      {"no token", "GET " + QUrl::toPercentEncoding(file, "/") + " HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n",
       "404 Not Found"},
      {"another token", "GET " + wrongToken + " HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n", "404 Not Found"},
      {"folder", "GET " + Target(QFileInfo(file).absolutePath()) + " HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n",
       "404 Not Found"},
      {"device", "GET " + token + "/dev/zero HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n", "404 Not Found"},
      {"missing", "GET " + Target(file + ".gone") + " HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n",
       "404 Not Found"},
      {"zero byte", "GET " + Target(file) + "%00.txt HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n", "404 Not Found"},
      {"post", "POST " + Target(file) + " HTTP/1.1\r\nHost: " + Host() + "\r\nContent-Length: 0\r\n\r\n",
       "405 Method Not Allowed"},
      {"another host", "GET " + Target(file) + " HTTP/1.1\r\nHost: example.test\r\n\r\n", "400 Bad Request"},
      {"no host", "GET " + Target(file) + " HTTP/1.1\r\n\r\n", "400 Bad Request"},
      {"not http", "GET " + Target(file) + "\r\n\r\n", "400 Bad Request"},
      {"endless header", "GET " + Target(file) + " HTTP/1.1\r\nX: " + QByteArray(17000, 'x'),
       "431 Request Header Fields Too Large"},
  };
  for (const TCase &c : cases) {
    const TAnswer answer = Ask(c.Request);
    EXPECT_TRUE(answer.Closed) << c.Name;
    EXPECT_EQ(answer.Status, c.Status) << c.Name;
    EXPECT_TRUE(answer.Body.isEmpty()) << c.Name;
    EXPECT_FALSE(answer.Fields.contains("access-control-allow-origin")) << c.Name;
  }
  // Only its own addresses name files.
  EXPECT_TRUE(Server.PathOf(QUrl("http://localhost:" + QString::number(Server.Port()) + token + file)).isEmpty());
  EXPECT_TRUE(Server.PathOf(QUrl::fromLocalFile(file)).isEmpty());
}

TEST_F(PreviewFileServerTest, SendsTheAskedPartOfAFileAndAWholeLargeFile) {
  QByteArray bytes;
  for (int i = 0; i < 3 * 1024 * 1024 / 16; ++i)
    bytes += QByteArray::number(i).rightJustified(15, '0') + '\n';
  const QString video = Write("v.webm", bytes);
  const qint64 size = bytes.size();
  struct TCase {
    QByteArray Range;
    QByteArray Status;
    QByteArray ContentRange;
    qint64 First, Length;
  };
  const TCase cases[] = {
      {"", "200 OK", "", 0, size},
      {"bytes=0-", "206 Partial Content", "bytes 0-" + QByteArray::number(size - 1) + '/' + QByteArray::number(size),
       0, size},
      {"bytes=16-31", "206 Partial Content", "bytes 16-31/" + QByteArray::number(size), 16, 16},
      {"bytes=-5", "206 Partial Content",
       "bytes " + QByteArray::number(size - 5) + '-' + QByteArray::number(size - 1) + '/' + QByteArray::number(size),
       size - 5, 5},
      {"bytes=" + QByteArray::number(size - 2) + "-999999999", "206 Partial Content",
       "bytes " + QByteArray::number(size - 2) + '-' + QByteArray::number(size - 1) + '/' + QByteArray::number(size),
       size - 2, 2},
      {"bytes=" + QByteArray::number(size) + "-", "416 Range Not Satisfiable", "bytes */" + QByteArray::number(size),
       0, 0},
      // Several ranges or nonsense: the whole file.
      {"bytes=0-1,4-5", "200 OK", "", 0, size},
      {"bytes=9-3", "200 OK", "", 0, size},
  };
  for (const TCase &c : cases) {
    const TAnswer answer = Get(Target(video), c.Range.isEmpty() ? QByteArray() : "Range: " + c.Range + "\r\n");
    EXPECT_EQ(answer.Status, c.Status) << c.Range.constData();
    EXPECT_EQ(answer.Fields.value("content-range"), c.ContentRange) << c.Range.constData();
    EXPECT_EQ(answer.Fields.value("content-length").toLongLong(), c.Length) << c.Range.constData();
    EXPECT_TRUE(answer.Body == bytes.mid(c.First, c.Length)) << c.Range.constData();
  }
}

}  // namespace
