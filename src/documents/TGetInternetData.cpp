#include "documents/TGetInternetData.h"
#include "platform/NativePath.h"

#include <QApplication>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>

#include <algorithm>
#include <climits>

namespace {

int StatusCode(QNetworkReply *reply) {
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool IsSuccessCode(int code) { return code >= 200 && code < 300; }

bool IsInternalIPv4(quint32 ip) {
  const auto in = [ip](quint32 network, int bits) { return (ip >> (32 - bits)) == (network >> (32 - bits)); };
  return in(0x00000000, 8)       // this network
         || in(0x0A000000, 8)    // 10/8
         || in(0x64400000, 10)   // 100.64/10, carrier-grade NAT
         || in(0x7F000000, 8)    // loopback
         || in(0xA9FE0000, 16)   // link-local
         || in(0xAC100000, 12)   // 172.16/12
         || in(0xC0A80000, 16);  // 192.168/16
}

}  // namespace

bool TGetInternetData::IsInternalHost(const QString &host) {
  const QString name = host.toLower();
  if (name == u"localhost" || name.endsWith(u".localhost"))
    return true;
  const QHostAddress address(host);
  if (address.isNull())
    return false;  // a name: it is asked for as it is
  bool mapped = false;
  const quint32 v4 = address.toIPv4Address(&mapped);
  if (mapped)
    return IsInternalIPv4(v4);
  const Q_IPV6ADDR v6 = address.toIPv6Address();
  return address.isLoopback() || address == QHostAddress(QHostAddress::AnyIPv6) ||
         (v6[0] == 0xFE && (v6[1] & 0xC0) == 0x80)  // fe80::/10 link-local
         || (v6[0] == 0xFE && (v6[1] & 0xC0) == 0xC0)  // fec0::/10 site-local
         || (v6[0] & 0xFE) == 0xFC;                    // fc00::/7 unique local
}

bool TGetInternetData::MayRedirect(const QUrl &configured, const QUrl &target) {
  const QString scheme = target.scheme().toLower();
  if ((scheme != u"http" && scheme != u"https") || target.host().isEmpty())
    return false;
  // An address on the user's own network was chosen by the user: its server
  // may send the check anywhere on it.
  return IsInternalHost(configured.host()) || !IsInternalHost(target.host());
}

TGetInternetData::TGetInternetData(QObject *statusWindow, const QString &fileName,
                                   const QString &url, QProgressBar *progressBar,
                                   QNetworkAccessManager *http, int versionNumber,
                                   int versionMinor)
    : FileName(fileName),
      Url(QUrl(url)),
      UserAgent(QStringLiteral("Kestline/%1#%2").arg(versionNumber).arg(versionMinor)),
      StatusWindow(statusWindow),
      ProgressBar(progressBar),
      Http(http) {}

TGetInternetData::~TGetInternetData() {
  if (FReply) {
    FReply->disconnect(this);
    FReply->abort();
    FReply->deleteLater();
  }
  if (FCursorSet)
    QApplication::restoreOverrideCursor();
}

void TGetInternetData::Start() {
  if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FCursorSet = true;
  }
  Succeeded = false;
  // The transfer time-out only catches silence; a server that trickles a
  // byte now and then is stopped by the deadline.
  FDeadline.setSingleShot(true);
  connect(&FDeadline, &QTimer::timeout, this, &TGetInternetData::DeadlinePassed);
  FDeadline.start(DeadlineMs);
  SendHead(Url, false);
}

void TGetInternetData::Abort() {
  if (FTerminated)
    return;
  if (FReply) {
    FReply->disconnect(this);
    FReply->abort();
    FReply->deleteLater();
    FReply = nullptr;
  }
  DiscardFile();
  Terminate();
}

QNetworkReply *TGetInternetData::StartRequest(const QUrl &url, bool head) {
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
  // Redirects are handled here (only one 302, only for the check).
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(TimeoutMs);
  // The body as sent: its size can then be checked against Content-Length.
  request.setRawHeader("Accept-Encoding", "identity");
  QNetworkReply *reply = head ? Http->head(request) : Http->get(request);
  // Qt buffers without limit unless told: a fast server must not fill memory
  // faster than the body is written out.
  reply->setReadBufferSize(ReadBufferBytes);
  connect(reply, &QNetworkReply::errorOccurred, this, [this](QNetworkReply::NetworkError error) {
    if (error == QNetworkReply::SslHandshakeFailedError)
      CertificateRefused = true;
  });
  return reply;
}

void TGetInternetData::SendHead(const QUrl &url, bool redirected) {
  FReply = StartRequest(url, true);
  connect(FReply, &QNetworkReply::finished, this, [this, redirected] { HeadFinished(redirected); });
}

void TGetInternetData::HeadFinished(bool redirected) {
  QNetworkReply *reply = FReply;
  FReply = nullptr;
  reply->deleteLater();
  ResponseCode = StatusCode(reply);
  const bool ok = reply->error() == QNetworkReply::NoError && IsSuccessCode(ResponseCode);
  if (ok) {
    TotalBytes = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    SendGet();
    return;
  }
  if (!redirected && ResponseCode == 302) {
    const QByteArray written = reply->rawHeader("Location");
    const QUrl location = reply->url().resolved(QUrl::fromEncoded(written));
    if (!written.isEmpty() && location.isValid() && MayRedirect(Url, location)) {
      SendHead(location, true);
      return;
    }
  }
  // A failed check after the redirect ends silently.
  if (!redirected)
    PostStatus(QStringLiteral("中断(1)"));
  Terminate();
}

void TGetInternetData::SendGet() {
  // The file to replace stays until the whole body has come; the body is
  // capped, so it is held until then.
  FBody.emplace();
  FOverCap = false;
  ReceivedBytes = 0;
  FWrittenBytes = 0;
  if (ProgressBar && TotalBytes > 0)
    ProgressBar->setMaximum(int(std::min<qint64>(TotalBytes, INT_MAX)));
  FReply = StartRequest(Url, false);
  connect(FReply, &QNetworkReply::readyRead, this, &TGetInternetData::BodyArrived);
  connect(FReply, &QNetworkReply::downloadProgress, this, &TGetInternetData::GetProgress);
  connect(FReply, &QNetworkReply::finished, this, &TGetInternetData::GetFinished);
}

void TGetInternetData::BodyArrived() {
  if (!FReply || !FBody)
    return;
  const QByteArray chunk = FReply->readAll();
  if (FWrittenBytes + chunk.size() > MaxBytes) {
    StopOverCap();
    return;
  }
  FBody->append(chunk);
  FWrittenBytes += chunk.size();
}

void TGetInternetData::StopOverCap() {
  FOverCap = true;
  if (FReply)
    FReply->abort();
}

void TGetInternetData::DeadlinePassed() {
  if (FTerminated)
    return;
  TimedOut = true;
  if (FReply) {
    FReply->disconnect(this);
    FReply->abort();
    FReply->deleteLater();
    FReply = nullptr;
  }
  DiscardFile();
  PostStatus(QStringLiteral("中断(2)"));
  Terminate();
}

void TGetInternetData::GetProgress(qint64 received, qint64 total) {
  ReceivedBytes = received;
  // A chunked body announces no size: the cap is checked on every report.
  if (received > MaxBytes) {
    StopOverCap();
    return;
  }
  if (!ProgressBar)
    return;
  if (total > 0 && TotalBytes <= 0) {
    TotalBytes = total;
    ProgressBar->setMaximum(int(std::min<qint64>(TotalBytes, INT_MAX)));
  }
  ProgressBar->setValue(int(std::min<qint64>(ReceivedBytes, INT_MAX)));
  PostStatus(QStringLiteral("残り ") + QString::number(TotalBytes - ReceivedBytes) +
             QStringLiteral("Bytes"));
}

void TGetInternetData::GetFinished() {
  QNetworkReply *reply = FReply;
  // What arrived with the end of the reply is read before the reply goes.
  if (!FOverCap && reply->error() == QNetworkReply::NoError)
    BodyArrived();
  FReply = nullptr;
  reply->deleteLater();
  ResponseCode = StatusCode(reply);
  const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
  const bool complete = !declared.isValid() || declared.toLongLong() == FWrittenBytes;
  const bool ok = !FOverCap && reply->error() == QNetworkReply::NoError &&
                  IsSuccessCode(ResponseCode) && complete && FBody &&
                  NativePath::ReplaceFile(FileName, *FBody) == NativePath::TWriteOutcome::Replaced;
  FBody.reset();
  if (ok) {
    Succeeded = true;
    PostStatus(QStringLiteral("完了"));
  } else {
    DiscardFile();
    PostStatus(QStringLiteral("中断(2)"));
  }
  Terminate();
}

void TGetInternetData::DiscardFile() {
  FBody.reset();
}

void TGetInternetData::PostStatus(const QString &status) {
  // The text goes out as a signal: a posted pointer would have no owner.
  if (StatusWindow)
    emit StatusPosted(status);
}

void TGetInternetData::Terminate() {
  if (FTerminated)
    return;
  FTerminated = true;
  FDeadline.stop();
  if (FCursorSet) {
    QApplication::restoreOverrideCursor();
    FCursorSet = false;
  }
  if (OnTerminate)
    OnTerminate(this);
  deleteLater();
}
