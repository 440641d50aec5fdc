// The preview's loopback file server, spoken to as a client would, byte by
// byte: what it serves, to whom, with which fields, and what it refuses.
#include "preview/PreviewFileServer.h"

#include "LocalBrowserFixture.h"
#include "common/TestSupport.h"
#include "platform/NativePath.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTcpSocket>

#include <cstdio>
#include <unistd.h>
#include <functional>

namespace {

using Kind = TPreviewFileServer::TKind;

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
  QByteArray Target(const QString &path, Kind kind) {
    return Server.Issue(path, kind).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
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

TEST_F(PreviewFileServerTest, ServesAFileAtTheAddressIssuedForItAsTheKindItWasIssuedFor) {
  const QString sheet = Write("site/a b%/シート.css", "p{color:red}");
  const QString picture = Write("site/x.png", "not really a picture");
  const QString font = Write("site/x.woff2", "font bytes");
  const QUrl sheetAddress = Server.Issue(sheet, Kind::Sheet);
  EXPECT_EQ(Server.Issue(sheet, Kind::Sheet), sheetAddress);
  EXPECT_NE(Server.Issue(sheet, Kind::Picture).path().section(u'/', 1, 1), sheetAddress.path().section(u'/', 1, 1));
  EXPECT_EQ(Server.Issue(sheet, Kind::Sheet, "v=2").query(), "v=2");
  ASSERT_TRUE(Server.IssuedAt(sheetAddress));
  EXPECT_EQ(Server.IssuedAt(sheetAddress)->Path, sheet);

  struct TCase {
    QString Path;
    Kind IssuedAs;
    QByteArray Destination;
    QByteArray Type;
    bool FontPermission;
  };
  const TCase cases[] = {
      {sheet, Kind::Sheet, "style", "text/css", false},
      // A sheet of any name works as the engine loads it as one.
      {picture, Kind::Sheet, "style", "text/css", false},
      {picture, Kind::Picture, "image", "image/png", false},
      {font, Kind::Font, "font", "font/woff2", true},
      {font, Kind::Media, "video", "font/woff2", false},
      {font, Kind::Media, "track", "font/woff2", false},
  };
  for (const TCase &c : cases) {
    const TAnswer answer = Get(Target(c.Path, c.IssuedAs), "Sec-Fetch-Dest: " + c.Destination + "\r\n");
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

  const TAnswer head = Get(Target(sheet, Kind::Sheet), "Sec-Fetch-Dest: style\r\n", "HEAD");
  EXPECT_EQ(head.Status, "200 OK");
  EXPECT_EQ(head.Fields.value("content-length"), "12");
  EXPECT_TRUE(head.Body.isEmpty());
}

// Whoever learns an address, a page or another user of this machine, gets
// that one file as that one kind of load, and nothing else with its key.
TEST_F(PreviewFileServerTest, RefusesEveryAddressItDidNotIssueAndEveryOtherKindOfLoad) {
  const QString file = Write("site/x.css", "secret");
  const QString other = Write("site/y.css", "other secret");
  const QString folder = QFileInfo(file).absolutePath();
  const QByteArray sheet = Target(file, Kind::Sheet);
  const QByteArray key = sheet.left(sheet.indexOf('/', 1));
  QByteArray otherKey = sheet;
  otherKey[2] = otherKey[2] == 'A' ? 'B' : 'A';
  const QByteArray font = Target(Write("site/x.woff2", "font bytes"), Kind::Font);
  const auto get = [this](const QByteArray &target, const QByteArray &destination) {
    return "GET " + target + " HTTP/1.1\r\nHost: " + Host() + "\r\nSec-Fetch-Dest: " + destination + "\r\n\r\n";
  };
  struct TCase {
    const char *Name;
    QByteArray Request;
    QByteArray Status;
  };
  const TCase cases[] = {
      {"the sheet as a document", get(sheet, "document"), "403 Forbidden"},
      {"the sheet as a frame", get(sheet, "iframe"), "403 Forbidden"},
      {"the sheet fetched by a script", get(sheet, "empty"), "403 Forbidden"},
      {"the sheet as a worker", get(sheet, "worker"), "403 Forbidden"},
      {"the sheet as a script", get(sheet, "script"), "403 Forbidden"},
      {"the sheet with no kind", "GET " + sheet + " HTTP/1.1\r\nHost: " + Host() + "\r\n\r\n", "403 Forbidden"},
      {"the font fetched by a script", get(font, "empty"), "403 Forbidden"},
      {"the key with another file", get(key + QUrl::toPercentEncoding(other, "/"), "style"), "404 Not Found"},
      {"the key with the folder", get(key + QUrl::toPercentEncoding(folder, "/"), "style"), "404 Not Found"},
      {"the key with the environment", get(key + "/proc/self/environ", "style"), "404 Not Found"},
      {"the key with a climb", get(key + QUrl::toPercentEncoding(folder, "/") + "/../site/y.css", "style"),
       "404 Not Found"},
      {"the key alone", get(key + '/', "style"), "404 Not Found"},
      {"another key", get(otherKey, "style"), "404 Not Found"},
      {"no key", get(QUrl::toPercentEncoding(file, "/"), "style"), "404 Not Found"},
      {"zero byte", get(sheet + "%00.css", "style"), "404 Not Found"},
      {"post", "POST " + sheet + " HTTP/1.1\r\nHost: " + Host() + "\r\nContent-Length: 0\r\n\r\n",
       "405 Method Not Allowed"},
      {"another host", "GET " + sheet + " HTTP/1.1\r\nHost: example.test\r\nSec-Fetch-Dest: style\r\n\r\n",
       "400 Bad Request"},
      {"no host", "GET " + sheet + " HTTP/1.1\r\nSec-Fetch-Dest: style\r\n\r\n", "400 Bad Request"},
      {"not http", "GET " + sheet + "\r\n\r\n", "400 Bad Request"},
      {"endless header", "GET " + sheet + " HTTP/1.1\r\nX: " + QByteArray(17000, 'x'),
       "431 Request Header Fields Too Large"},
  };
  for (const TCase &c : cases) {
    const TAnswer answer = Ask(c.Request);
    EXPECT_TRUE(answer.Closed) << c.Name;
    EXPECT_EQ(answer.Status, c.Status) << c.Name;
    EXPECT_TRUE(answer.Body.isEmpty()) << c.Name;
    EXPECT_FALSE(answer.Fields.contains("access-control-allow-origin")) << c.Name;
  }
  // A file that became a folder or a device is no longer served either.
  const QString gone = Write("site/z.css", "z");
  const QByteArray goneAddress = Target(gone, Kind::Sheet);
  ASSERT_TRUE(QFile::remove(gone) && QDir().mkpath(gone));
  EXPECT_EQ(Ask(get(goneAddress, "style")).Status, "404 Not Found");
  EXPECT_FALSE(Server.IssuedAt(QUrl::fromLocalFile(file)));
  EXPECT_FALSE(Server.Issue("relative/x.css", Kind::Sheet).isValid());
  EXPECT_FALSE(Server.Issue(file + ".gone", Kind::Sheet).isValid());
  EXPECT_FALSE(Server.Issue(folder, Kind::Sheet).isValid());
}

// The loopback address is open to every user of the machine; an address a
// page gave away (through a computed style sent out) serves nobody but the
// program's own user: another user's request for it gets no answer.
TEST_F(PreviewFileServerTest, AnotherUserOfTheMachineIsServedNothing) {
  const QByteArray target = Target(Write("private/p.css", "the previewing user's secret"), Kind::Sheet);
  ASSERT_EQ(Get(target, "Sec-Fetch-Dest: style\r\n").Status, "200 OK");
  const auto answer = KlTest::RunAsAnotherUser(
      QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/%1 || exit 1; "
                     "printf 'GET %2 HTTP/1.1\\r\\nHost: %3\\r\\nSec-Fetch-Dest: style\\r\\n\\r\\n' >&3; "
                     "timeout 5 cat <&3")
          .arg(Server.Port())
          .arg(QString::fromLatin1(target), QString::fromLatin1(Host())));
  if (!answer)
    GTEST_SKIP() << "changing the user needs root";
  EXPECT_FALSE(answer->contains("200 OK")) << answer->toStdString();
  EXPECT_FALSE(answer->contains("secret")) << answer->toStdString();
}

// Another user who can write the page's folder learns a sheet's address and
// puts something else at the sheet's name: the address still names the file
// it was issued for, and serves nothing else.
TEST_F(PreviewFileServerTest, ServesOnlyTheVeryFileAnAddressWasIssuedFor) {
  const QString secret = Write("private/secret.txt", "the previewing user's secret");
  const QString otherFolder = QFileInfo(Write("elsewhere/a.css", "elsewhere")).absolutePath();
  const auto replaceBy = [](const QString &path, const std::function<bool(const QString &)> &put) {
    const QString moved = path + ".old";
    return QFile::rename(path, moved) && put(path);
  };
  struct TCase {
    const char *Name;
    std::function<bool(const QString &sheet)> Change;
    QByteArray Status;
  };
  const TCase cases[] = {
      {"untouched", [](const QString &) { return true; }, "200 OK"},
      {"replaced by a link to a private file",
       [&](const QString &sheet) { return replaceBy(sheet, [&](const QString &p) { return QFile::link(secret, p); }); },
       "404 Not Found"},
      {"replaced by another regular file",
       [&](const QString &sheet) {
         return replaceBy(sheet, [&](const QString &p) { return QFile::copy(secret, p); });
       },
       "404 Not Found"},
      {"its folder replaced by a link to a folder with a file of that name",
       [&](const QString &sheet) {
         const QString folder = QFileInfo(sheet).absolutePath();
         return QFile::rename(folder, folder + ".old") && QFile::link(otherFolder, folder);
       },
       "404 Not Found"},
      // The same file reached through a link on the way is not the name
      // the address was issued for: had the file been deleted, its inode
      // could be any file's now.
      {"its folder replaced by a link to a folder where the same file has that name",
       [&](const QString &sheet) {
         const QString folder = QFileInfo(sheet).absolutePath();
         const QString sameFile = Write("hardlinked/keep", "");
         const QString linkedFolder = QFileInfo(sameFile).absolutePath();
         return ::link(QFile::encodeName(sheet).constData(), QFile::encodeName(linkedFolder + "/a.css").constData()) ==
                    0 &&
                QFile::rename(folder, folder + ".old") && QFile::link(linkedFolder, folder);
       },
       "404 Not Found"},
      // Deleted, its inode number goes at once to the next file made on
      // the device: here a private file of the same name, whose folder the
      // other user then puts in the page folder's place.
      {"deleted, its inode given to a private file whose folder takes the page folder's place",
       [&](const QString &sheet) {
         const QString folder = QFileInfo(sheet).absolutePath();
         const QString reused = QFileInfo(folder + "/../private2").absoluteFilePath();
         if (!QDir().mkpath(reused) || !QFile::remove(sheet))
           return false;
         Write("private2/a.css", "the previewing user's secret");
         return QFile::rename(folder, folder + ".old") && QFile::link(reused, folder);
       },
       "404 Not Found"},
  };
  int n = 0;
  for (const TCase &c : cases) {
    const QString sheet = Write(QStringLiteral("site%1/a.css").arg(++n), "p{color:red}");
    const QByteArray address = Target(sheet, Kind::Sheet);
    ASSERT_TRUE(c.Change(sheet)) << c.Name;
    const TAnswer answer = Get(address, "Sec-Fetch-Dest: style\r\n");
    EXPECT_EQ(answer.Status, c.Status) << c.Name;
    EXPECT_EQ(answer.Body, c.Status == "200 OK" ? QByteArray("p{color:red}") : QByteArray()) << c.Name;
  }
}

// A page that is left takes its addresses with it; the next page's are new.
TEST_F(PreviewFileServerTest, AddressesEndWhenRevokedAndTheFileGetsANewOne) {
  const QString sheet = Write("site/a.css", "p{color:red}");
  const QByteArray address = Target(sheet, Kind::Sheet);
  Server.RevokeAll();
  EXPECT_FALSE(Server.IssuedAt(QUrl::fromEncoded("http://" + Host() + address)));
  EXPECT_EQ(Get(address, "Sec-Fetch-Dest: style\r\n").Status, "404 Not Found");
  const QByteArray renewed = Target(sheet, Kind::Sheet);
  EXPECT_NE(renewed, address);
  EXPECT_EQ(Get(renewed, "Sec-Fetch-Dest: style\r\n").Body, "p{color:red}");

  // A file saved anew under its name (a new inode) is issued a new address
  // for the new file, and the old address is gone.
  const QString newer = Write("site/a.css.new", "p{color:blue}");
  ASSERT_EQ(::rename(QFile::encodeName(newer).constData(), QFile::encodeName(sheet).constData()), 0);
  const QByteArray saved = Target(sheet, Kind::Sheet);
  EXPECT_NE(saved, renewed);
  EXPECT_EQ(Get(saved, "Sec-Fetch-Dest: style\r\n").Body, "p{color:blue}");
  EXPECT_EQ(Get(renewed, "Sec-Fetch-Dest: style\r\n").Status, "404 Not Found");
}

// A sheet's relative links resolve against its address: with the sheet's key
// they name the files they link, with any other key nothing.
TEST_F(PreviewFileServerTest, ASheetsKeyNamesTheFilesItsLinksReach) {
  const QString sheet = Write("site/css/a.css", "body{background:url(../img/bg.png)}");
  const QUrl address = Server.Issue(sheet, Kind::Sheet);
  const QUrl link = address.resolved(QUrl("../img/bg.png"));
  EXPECT_EQ(Server.SheetLinkPathOf(link), QDir::cleanPath(QFileInfo(sheet).absolutePath() + "/../img/bg.png"));
  EXPECT_FALSE(Server.IssuedAt(link));
  const QUrl picture = Server.Issue(Write("site/img/x.png", "x"), Kind::Picture);
  EXPECT_TRUE(Server.SheetLinkPathOf(picture.resolved(QUrl("bg.png"))).isEmpty());
  EXPECT_TRUE(Server.SheetLinkPathOf(QUrl::fromLocalFile(sheet)).isEmpty());
  EXPECT_TRUE(Server.IsOwnAddress(link));
  EXPECT_FALSE(Server.IsOwnAddress(QUrl("http://localhost:" + QString::number(Server.Port()) + address.path())));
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
    const TAnswer answer = Get(Target(video, Kind::Media),
                               "Sec-Fetch-Dest: video\r\n" + (c.Range.isEmpty() ? QByteArray() : "Range: " + c.Range + "\r\n"));
    EXPECT_EQ(answer.Status, c.Status) << c.Range.constData();
    EXPECT_EQ(answer.Fields.value("content-range"), c.ContentRange) << c.Range.constData();
    EXPECT_EQ(answer.Fields.value("content-length").toLongLong(), c.Length) << c.Range.constData();
    EXPECT_TRUE(answer.Body == bytes.mid(c.First, c.Length)) << c.Range.constData();
  }
}

// A name that is no UTF-8 is served by its bytes: the address names that
// file, and the name its bytes turn into once read as UTF-8 reaches nothing.
TEST_F(PreviewFileServerTest, AFileNamedInBytesThatAreNoUtf8IsServedByThoseBytes) {
  const QString folder = QFileInfo(Write("site/plain.css", "plain")).absolutePath();
  const auto writeNamed = [&](const QByteArray &name, const QByteArray &bytes) {
    const QString path = folder + u'/' + NativePath::FromNative(name);
    QFile file;
    EXPECT_TRUE(NativePath::Open(file, path, QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
  };
  const QString raw = writeNamed("a\xff\x83y.css", "raw");
  writeNamed("a\xef\xbf\xbd\xef\xbf\xbdy.css", "lookalike");
  const QUrl address = Server.Issue(raw, Kind::Sheet);
  ASSERT_FALSE(address.isEmpty());
  EXPECT_TRUE(address.toEncoded().endsWith("/a%FF%83y.css")) << address.toEncoded().constData();
  ASSERT_TRUE(Server.IssuedAt(address));
  EXPECT_EQ(Server.IssuedAt(address)->Path, raw);
  const QByteArray target = address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
  const TAnswer served = Get(target, "Sec-Fetch-Dest: style\r\n");
  EXPECT_EQ(served.Status, "200 OK");
  EXPECT_EQ(served.Body, "raw");
  QByteArray lookalike = target;
  lookalike.replace("%FF%83", "%EF%BF%BD%EF%BF%BD");
  EXPECT_EQ(Get(lookalike, "Sec-Fetch-Dest: style\r\n").Status, "404 Not Found");
}

}  // namespace
