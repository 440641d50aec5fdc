/*
 * Drives the downloader from its first request to its final callback against servers that run
 * inside the test process, then compares the requests sent, the status texts, the response code
 * and the target file with what is expected. The pattern checked throughout is a HEAD request as a
 * check, followed by a GET for the body. Servers and downloads share one thread, so nothing is
 * answered until an event loop runs, either in RunDownload or in a qWaitFor call. Results have to
 * be copied out in OnTerminate, because deferred deletions are delivered right after the wait.
 */
#include "documents/TGetInternetData.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QDir>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// A local HTTP server whose answer to each request is scripted by the test.
class ScriptedHttpServer : public QTcpServer {
public:
  using Responder = std::function<void(const QByteArray &method, const QByteArray &path,
                                       QTcpSocket *socket)>;

  explicit ScriptedHttpServer(Responder responder) : FResponder(std::move(responder)) {
    // No port is given, so the system picks a free one. Url reads it back, which keeps tests from
    // colliding over a fixed port.
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal can stand for several waiting sockets, so the queue is drained
      // completely.
      while (QTcpSocket *socket = nextPendingConnection())
        Serve(socket);
    });
  }

  QString Url(const QString &path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
  }
  QStringList Requests;
  QStringList RawHeaders;

private:
  void Serve(QTcpSocket *socket) {
    // TCP may deliver a request in pieces. The lambda holds this buffer by shared pointer, so
    // bytes collected so far survive between readyRead signals and are freed with the connection.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      // The blank line ends the header block. Until it arrives, nothing is recorded or answered.
      const int end = buffer->indexOf("\r\n\r\n");
      if (end < 0)
        return;
      const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
      // The text stops before the last header's own line end, so a search that includes "\r\n"
      // matches only a header that another one follows.
      RawHeaders << QString::fromLatin1(buffer->left(end));
      buffer->remove(0, end + 4);
      const QByteArray method = requestLine.value(0);
      const QByteArray path = requestLine.value(1);
      // Recorded before the responder runs, so a request that is deliberately left unanswered
      // still shows up in the list.
      Requests << QString::fromLatin1(method + ' ' + path);
      FResponder(method, path, socket);
    });
  }

  Responder FResponder;
};

// The declared length is independent of what is sent afterwards, which lets a test promise 1000
// bytes and deliver 10. Every header line in extra must bring its own "\r\n", since it is spliced
// in before the Connection line.
QByteArray Head(int code, const QByteArray &reason, qint64 length,
                const QByteArray &extra = QByteArray()) {
  return "HTTP/1.1 " + QByteArray::number(code) + ' ' + reason +
         "\r\nContent-Length: " + QByteArray::number(length) + "\r\n" + extra +
         "Connection: close\r\n\r\n";
}

// Sends a complete, honest answer. A HEAD gets the Content-Length of the body but not the body
// itself, as HTTP requires.
void Answer(QTcpSocket *socket, const QByteArray &method, int code, const QByteArray &reason,
            const QByteArray &body, const QByteArray &extra = QByteArray()) {
  socket->write(Head(code, reason, body.size(), extra));
  if (method != "HEAD")
    socket->write(body);
  // Closes only after the pending writes have gone out, so the body is not cut short.
  socket->disconnectFromHost();
}

// A copy of the download's results that outlives the download. Ended stays false if the wait ran
// into its ceiling, which tells a hang from a reported failure.
struct Outcome {
  bool Succeeded = false;
  int ResponseCode = 0;
  QStringList Statuses;
  bool Ended = false;
};

// Runs one download to its end and returns what it reported. setUp runs after the default limits
// are set, so it can override them. inspect runs inside OnTerminate, while the download can still
// be read.
Outcome RunDownload(const QString &url, const QString &fileName, int timeoutMs = 5000,
                    qint64 maxBytes = 4 * 1024 * 1024, QProgressBar *bar = nullptr,
                    const std::function<void(TGetInternetData *)> &setUp = {},
                    const std::function<void(TGetInternetData *)> &inspect = {}) {
  QNetworkAccessManager http;
  QObject statusWindow;
  Outcome outcome;
  QEventLoop loop;
  // The last two arguments, 5 and 3, reappear in the User-Agent that the first test expects:
  // "Kestline/5#3".
  auto *download = new TGetInternetData(&statusWindow, fileName, url, bar, &http, 5, 3);
  download->TimeoutMs = timeoutMs;
  download->MaxBytes = maxBytes;
  if (setUp)
    setUp(download);
  QObject::connect(download, &TGetInternetData::StatusPosted,
                   [&](const QString &status) { outcome.Statuses << status; });
  download->OnTerminate = [&](TGetInternetData *sender) {
    outcome.Succeeded = sender->Succeeded;
    outcome.ResponseCode = sender->ResponseCode;
    outcome.Ended = true;
    if (inspect)
      inspect(sender);
    loop.quit();
  };
  // Bounds the wait. The loop is the timer's context object, so a late shot is dropped once the
  // loop is gone.
  QTimer::singleShot(KlTest::EventCeilingMs, &loop, &QEventLoop::quit);
  download->Start();
  // If the download ended inside Start, quit was called on a loop not yet running and had no
  // effect. Entering exec then would wait for the ceiling.
  if (!outcome.Ended)
    loop.exec();
  // Objects released with deleteLater need an event loop, which has stopped by now. Delivering the
  // deletions here destroys them while http and statusWindow still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return outcome;
}

// Answers every connection with a TLS handshake under a self-signed certificate.
class TlsServer : public QTcpServer {
public:
  TlsServer(const QString &certificate, const QString &key) {
    QFile certFile(certificate);
    QFile keyFile(key);
    if (certFile.open(QIODevice::ReadOnly))
      FCertificate = QSslCertificate(certFile.readAll());
    if (keyFile.open(QIODevice::ReadOnly))
      FKey = QSslKey(keyFile.readAll(), QSsl::Rsa);
    listen(QHostAddress::LocalHost);
  }

protected:
  // Taking the descriptor here bypasses the pending connection queue. The certificate and key must
  // be set before encryption starts, because the handshake presents them.
  void incomingConnection(qintptr descriptor) override {
    auto *socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    socket->setLocalCertificate(FCertificate);
    socket->setPrivateKey(FKey);
    socket->startServerEncryption();
  }

private:
  QSslCertificate FCertificate;
  QSslKey FKey;
};

// A reply that has its whole body at hand when it finishes and never says
// readyRead: what a fast server's last packet looks like to the reader.
class TQuietReply : public QNetworkReply {
public:
  // Only a GET carries the body; a HEAD reply is empty. A negative declared length leaves out the
  // Content-Length header.
  TQuietReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
              const QByteArray &body, qint64 declared, QObject *parent)
      : QNetworkReply(parent),
        FBody(operation == QNetworkAccessManager::GetOperation ? body : QByteArray()) {
    setRequest(request);
    setOperation(operation);
    setUrl(request.url());
    // Unbuffered keeps QIODevice from reading ahead into its own buffer, so FRead follows what the
    // reader has really taken.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
    if (declared >= 0)
      setHeader(QNetworkRequest::ContentLengthHeader, declared);
    // Finishing waits for the next pass of the event loop, because the caller can connect to the
    // signals only after createRequest has returned. The finished state is set before the signal,
    // so a slot that asks isFinished gets true.
    QTimer::singleShot(0, this, [this] {
      setFinished(true);
      emit finished();
    });
  }
  void abort() override {}
  bool isSequential() const override { return true; }
  // With a 12-byte body of which 5 bytes are read, this gives 7 plus whatever the base class
  // holds.
  qint64 bytesAvailable() const override { return FBody.size() - FRead + QIODevice::bytesAvailable(); }

protected:
  // Copies at most what is left and advances FRead. Once the body is used up, count is 0 and
  // nothing is copied.
  qint64 readData(char *data, qint64 maxSize) override {
    const qint64 count = std::min<qint64>(maxSize, FBody.size() - FRead);
    std::memcpy(data, FBody.constData() + FRead, size_t(count));
    FRead += count;
    return count;
  }

private:
  QByteArray FBody;
  qint64 FRead = 0;
};

// Answers every request itself, whatever its address, so no host name is looked up. Body and
// Declared are handed to each reply when it is created and must be set before the download starts.
class TQuietManager : public QNetworkAccessManager {
public:
  QByteArray Body;
  qint64 Declared = -1;

protected:
  QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *) override {
    return new TQuietReply(operation, request, Body, Declared, this);
  }
};

class TGetInternetDataTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  QString Target() const { return Dir.filePath(QStringLiteral("isvc.dat")); }
  // ASSERT_TRUE leaves only this helper on failure, not the test that called it. The file is
  // flushed and closed when the local QFile is destroyed.
  void WriteTarget(const QByteArray &bytes) const {
    QFile file(Target());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray ReadTarget() const {
    QFile file(Target());
    // The marker text separates a file that cannot be opened from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
  }
};

TEST_F(TGetInternetDataTest, FetchesTheFileAndSendsTheUserAgent) {
  ScriptedHttpServer server([&](const QByteArray &method, const QByteArray &, QTcpSocket *s) {
    Answer(s, method, 200, "OK", "version=5.3\n");
  });
  const Outcome outcome = RunDownload(server.Url(QStringLiteral("/isvc.dat")), Target());
  EXPECT_TRUE(outcome.Succeeded);
  EXPECT_EQ(outcome.ResponseCode, 200);
  // Without a progress bar the completion text is the only status.
  EXPECT_EQ(outcome.Statuses, QStringList{QStringLiteral("完了")});
  EXPECT_EQ(server.Requests, (QStringList{"HEAD /isvc.dat", "GET /isvc.dat"}));
  for (const QString &headers : server.RawHeaders)
    EXPECT_TRUE(headers.contains(QStringLiteral("User-Agent: Kestline/5#3\r\n"))) << headers.toStdString();
  QFile file(Target());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("version=5.3\n"));
}

// The redirect serves the check alone: the GET goes back to /old, not /new. The server answers
// that GET with 200, so the Location header it also carries leads nowhere.
TEST_F(TGetInternetDataTest, FollowsOne302ForTheCheckThenFetchesTheOriginalAddress) {
  ScriptedHttpServer server([&](const QByteArray &method, const QByteArray &path, QTcpSocket *s) {
    if (path == "/old")
      Answer(s, method, method == "HEAD" ? 302 : 200, method == "HEAD" ? "Found" : "OK", "body",
             "Location: /new\r\n");
    else
      Answer(s, method, 200, "OK", "x");
  });
  const Outcome outcome = RunDownload(server.Url(QStringLiteral("/old")), Target());
  EXPECT_TRUE(outcome.Succeeded);
  EXPECT_EQ(server.Requests, (QStringList{"HEAD /old", "HEAD /new", "GET /old"}));
}

// Unlike a 404 on the first check, which posts 中断(1), a 404 after the redirect posts no text. The
// response code is that of the second HEAD.
TEST_F(TGetInternetDataTest, AFailedCheckAfterTheRedirectEndsWithoutStatus) {
  ScriptedHttpServer server([&](const QByteArray &method, const QByteArray &path, QTcpSocket *s) {
    if (path == "/old")
      Answer(s, method, 302, "Found", "", "Location: /gone\r\n");
    else
      Answer(s, method, 404, "Not Found", "");
  });
  const Outcome outcome = RunDownload(server.Url(QStringLiteral("/old")), Target());
  EXPECT_FALSE(outcome.Succeeded);
  EXPECT_TRUE(outcome.Statuses.isEmpty());
  EXPECT_EQ(outcome.ResponseCode, 404);
  EXPECT_FALSE(QFile::exists(Target()));
}

// Broken and hostile answers (a cut body, silence, a body over the cap, a
// chunked one without a length, a trickle that never falls silent) end in
// time as failures, and the file they were to replace stays as it was.
TEST_F(TGetInternetDataTest, FailuresLeaveNoFileBehind) {
  struct Case {
    const char *name;
    ScriptedHttpServer::Responder responder;
    QString status;
    // Compared below only in the row where it is 404.
    int responseCode;
  };
  const QByteArray big(5000, 'x');
  const std::vector<Case> cases = {
      {"404 on the check",
       [](const QByteArray &m, const QByteArray &, QTcpSocket *s) { Answer(s, m, 404, "Not Found", ""); },
       QStringLiteral("中断(1)"), 404},
      {"connection cut during the body",
       [](const QByteArray &m, const QByteArray &, QTcpSocket *s) {
         // Promises 1000 bytes, sends 10 to the GET and closes.
         s->write(Head(200, "OK", 1000));
         if (m == "GET")
           s->write(QByteArray(10, 'a'));
         s->disconnectFromHost();
       },
       QStringLiteral("中断(2)"), 200},
      {"stalled body",
       [](const QByteArray &m, const QByteArray &, QTcpSocket *s) {
         // The GET receives its headers and then nothing on a connection that stays open, so the
         // 400 ms time-out has to end it.
         s->write(Head(200, "OK", 1000));
         if (m == "HEAD")
           s->disconnectFromHost();
       },
       QStringLiteral("中断(2)"), 200},
      {"body over the cap",
       [big](const QByteArray &m, const QByteArray &, QTcpSocket *s) { Answer(s, m, 200, "OK", big); },
       QStringLiteral("中断(2)"), 200},
      {"chunked body without a length, over the cap",
       [](const QByteArray &m, const QByteArray &, QTcpSocket *s) {
         // Eight chunks of 0x200 bytes make 4096 bytes against a cap of 1024. With no length
         // announced, the excess shows only by counting: two chunks just reach the cap and the
         // third passes it.
         s->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
         if (m == "GET")
           for (int i = 0; i < 8; ++i)
             s->write("200\r\n" + QByteArray(0x200, 'c') + "\r\n");
         s->write("0\r\n\r\n");
         s->disconnectFromHost();
       },
       QStringLiteral("中断(2)"), 200},
      {"a byte every 150 ms, never silent for the transfer time-out",
       [](const QByteArray &m, const QByteArray &, QTcpSocket *s) {
         // One byte per 150 ms stays within the 400 ms silence limit, and 100 bytes would take
         // about 15 s. The 1500 ms deadline therefore strikes first, after roughly ten bytes.
         s->write(Head(200, "OK", 100));
         if (m == "HEAD") {
           s->disconnectFromHost();
           return;
         }
         // The socket owns the timer, so the trickle stops when the socket is destroyed.
         auto *trickle = new QTimer(s);
         QObject::connect(trickle, &QTimer::timeout, s, [s] { s->write("t"); });
         trickle->start(150);
       },
       QStringLiteral("中断(2)"), 200},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The file a download would replace stays as it was when the download fails.
    WriteTarget("old");
    ScriptedHttpServer server(c.responder);
    // A limit that did not hold would leave the download running to the
    // wait's ceiling: ending at all is the check.
    const Outcome outcome =
        RunDownload(server.Url(QStringLiteral("/isvc.dat")), Target(), 400, 1024, nullptr,
                    [](TGetInternetData *d) { d->DeadlineMs = 1500; });
    EXPECT_TRUE(outcome.Ended);
    EXPECT_FALSE(outcome.Succeeded);
    // Must be an ASSERT, since calling last() on an empty list is not allowed.
    ASSERT_FALSE(outcome.Statuses.isEmpty());
    // In these cases 中断(1) marks a failure of the check and 中断(2) a failure while the body is
    // transferred.
    EXPECT_EQ(outcome.Statuses.last(), c.status);
    EXPECT_FALSE(outcome.Statuses.contains(QStringLiteral("完了")));
    if (c.responseCode == 404) {
      EXPECT_EQ(outcome.ResponseCode, 404);
    }
    EXPECT_EQ(ReadTarget(), QByteArray("old"));
    // Listing the directory also catches a partial download left under another name.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("isvc.dat")});
  }
}

// The body still unread when the reply finishes is the file's end: it is
// written, and a body shorter than its Content-Length is no success.
TEST_F(TGetInternetDataTest, TheLastBytesAreReadAndTheLengthIsChecked) {
  // The body is 12 bytes long. With -1 no length is declared and the body is accepted as it comes;
  // 12 matches; 40 promises 28 bytes more than arrive, so the download fails and the old content
  // stays.
  const struct {
    qint64 Declared;
    bool Succeeds;
    QByteArray File;
  } cases[] = {{-1, true, "version=5.3\n"}, {12, true, "version=5.3\n"}, {40, false, "old"}};
  for (const auto &c : cases) {
    WriteTarget("old");
    TQuietManager http;
    http.Body = "version=5.3\n";
    http.Declared = c.Declared;
    QObject statusWindow;
    bool ended = false;
    bool succeeded = false;
    auto *download = new TGetInternetData(&statusWindow, Target(), QStringLiteral("http://host.invalid/v"),
                                          nullptr, &http, 5, 0);
    download->OnTerminate = [&](TGetInternetData *sender) {
      ended = true;
      succeeded = sender->Succeeded;
    };
    // No RunDownload here, because that helper creates its own network manager. qWaitFor runs the
    // event loop until the flag is set or the ceiling is reached.
    download->Start();
    (void)QTest::qWaitFor([&] { return ended; }, KlTest::EventCeilingMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ended) << c.Declared;
    EXPECT_EQ(succeeded, c.Succeeds) << c.Declared;
    EXPECT_EQ(ReadTarget(), c.File) << c.Declared;
  }
}

TEST_F(TGetInternetDataTest, ARefusedCertificateIsToldApart) {
  const QString data = KlTest::SuiteDataDir();
  TlsServer server(data + QStringLiteral("/selfsigned-cert.pem"),
                   data + QStringLiteral("/selfsigned-key.pem"));
  // Without a TLS library no handshake takes place, so there would be no certificate to refuse.
  if (!QSslSocket::supportsSsl())
    GTEST_SKIP() << "no TLS back end";
  bool refused = false;
  // The flag is read through inspect, because Outcome does not carry it.
  const Outcome outcome = RunDownload(
      QStringLiteral("https://127.0.0.1:%1/isvc.dat").arg(server.serverPort()), Target(), 5000,
      1024, nullptr, {}, [&](TGetInternetData *d) { refused = d->CertificateRefused; });
  EXPECT_TRUE(outcome.Ended);
  EXPECT_FALSE(outcome.Succeeded);
  EXPECT_TRUE(refused);
}

TEST_F(TGetInternetDataTest, ProgressTextsOnlyWithAProgressBar) {
  ScriptedHttpServer server([&](const QByteArray &method, const QByteArray &, QTcpSocket *s) {
    Answer(s, method, 200, "OK", QByteArray(300, 'b'));
  });
  const Outcome without = RunDownload(server.Url(QStringLiteral("/a")), Target());
  EXPECT_EQ(without.Statuses, QStringList{QStringLiteral("完了")});

  QProgressBar bar;
  const Outcome with = RunDownload(server.Url(QStringLiteral("/a")), Target(), 5000,
                                   4 * 1024 * 1024, &bar);
  EXPECT_TRUE(with.Succeeded);
  // Expects at least one remaining-bytes text besides the completion text, and guards the call to
  // first() below.
  ASSERT_GE(with.Statuses.size(), 2);
  EXPECT_TRUE(with.Statuses.first().startsWith(QStringLiteral("残り ")));
  // The count runs down to 300 - 300 = 0, so the end of the body is reported too.
  EXPECT_TRUE(with.Statuses.contains(QStringLiteral("残り 0Bytes")));
  // The bar counts in bytes: its maximum is the 300-byte body, and its value ends there.
  EXPECT_EQ(bar.maximum(), 300);
  EXPECT_EQ(bar.value(), 300);
}

TEST_F(TGetInternetDataTest, AbortEndsAStalledDownloadAtOnce) {
  // The request is accepted but never answered, and the socket stays open, so the download hangs
  // in its HEAD check.
  ScriptedHttpServer server([&](const QByteArray &, const QByteArray &, QTcpSocket *) {});
  QNetworkAccessManager http;
  QObject statusWindow;
  bool ended = false;
  // Starts as true so that the final check proves OnTerminate ran and reported a failure.
  bool succeeded = true;
  auto *download = new TGetInternetData(&statusWindow, Target(),
                                        server.Url(QStringLiteral("/x")), nullptr, &http, 5, 0);
  download->OnTerminate = [&](TGetInternetData *sender) {
    ended = true;
    succeeded = sender->Succeeded;
  };
  // The download's own limits lie past the wait's ceiling: only the abort
  // can end it within the wait.
  download->TimeoutMs = 2 * KlTest::EventCeilingMs;
  download->DeadlineMs = 2 * KlTest::EventCeilingMs;
  download->Start();
  // The delay lets the request get under way first. With the download as context object, the call
  // is dropped if the download is destroyed earlier.
  QTimer::singleShot(100, download, &TGetInternetData::Abort);
  (void)QTest::qWaitFor([&] { return ended; }, KlTest::EventCeilingMs);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(succeeded);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// The check's one redirect leads only to web addresses off the local
// network. The configured address is a name that a local proxy (the scripted
// server) answers for, so nothing leaves this machine.
TEST_F(TGetInternetDataTest, ARedirectLeadsOnlyToPublicWebAddresses) {
  // The responder captures this by reference, so one server can serve every case with a different
  // Location.
  QByteArray location;
  ScriptedHttpServer proxy([&](const QByteArray &method, const QByteArray &path, QTcpSocket *s) {
    // A client sends an HTTP proxy the full address in the request line, so the path is matched by
    // its end.
    if (path.endsWith("/old") && method == "HEAD")
      Answer(s, method, 302, "Found", "", "Location: " + location + "\r\n");
    else
      Answer(s, method, 200, "OK", "x");
  });
  const QNetworkProxy previous = QNetworkProxy::applicationProxy();
  // The setting applies to the whole process. It reaches the manager inside RunDownload, which
  // sets no proxy of its own.
  QNetworkProxy::setApplicationProxy(
      QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.serverPort()));
  const struct {
    const char *Location;
    bool Followed;
  } cases[] = {
      {"http://update.example.org/new", true},
      {"/new", true},  // relative: the configured host again
      {"http://127.0.0.1:1/new", false},
      {"http://localhost/new", false},
      {"http://10.1.2.3/new", false},
      {"http://172.20.0.1/new", false},
      {"http://192.168.0.1/new", false},
      {"http://169.254.169.254/latest", false},
      {"http://[::1]/new", false},
      {"http://[fe80::1]/new", false},
      {"http://[fd00::1]/new", false},
      {"http://[::ffff:127.0.0.1]/new", false},
      {"ftp://update.example.org/new", false},
      {"file:///etc/passwd", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Location);
    location = c.Location;
    // Clears the previous case's requests, so the counts below belong to this case alone.
    proxy.Requests.clear();
    const Outcome outcome = RunDownload(QStringLiteral("http://update.example.com/old"), Target());
    EXPECT_EQ(outcome.Succeeded, c.Followed);
    if (c.Followed) {
      // The three are HEAD on the old address, HEAD on the new one and GET on the old one. The
      // prefix checked next fits both the .org target and the relative one, which resolves to
      // .com.
      ASSERT_EQ(proxy.Requests.size(), 3);
      EXPECT_TRUE(proxy.Requests[1].startsWith(QStringLiteral("HEAD http://update.example.")));
    } else {
      // A refused redirect stops after the first HEAD: no request goes to the target, no GET
      // follows, and the failure counts as one of the check.
      EXPECT_EQ(proxy.Requests, QStringList{QStringLiteral("HEAD http://update.example.com/old")});
      EXPECT_EQ(outcome.Statuses, QStringList{QStringLiteral("中断(1)")});
    }
  }
  QNetworkProxy::setApplicationProxy(previous);
  // https is followed as http is; an address on the local network that the
  // user configured may send the check anywhere on it.
  EXPECT_TRUE(TGetInternetData::MayRedirect(QUrl("http://update.example.com/"), QUrl("https://cdn.example.net/a")));
  EXPECT_TRUE(TGetInternetData::MayRedirect(QUrl("http://192.168.1.5/"), QUrl("http://10.0.0.7/a")));
  // A local starting address relaxes only the address rule; the scheme must still be a web one.
  EXPECT_FALSE(TGetInternetData::MayRedirect(QUrl("http://192.168.1.5/"), QUrl("gopher://10.0.0.7/a")));
}
