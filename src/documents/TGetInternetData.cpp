#include "documents/TGetInternetData.h"

#include <QApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QSaveFile>

#include <algorithm>
#include <climits>

namespace {

int StatusCode(QNetworkReply *reply) {
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool IsSuccessCode(int code) { return code >= 200 && code < 300; }

}  // namespace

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
    if (!written.isEmpty() && location.isValid()) {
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
  // The file to replace stays until the new one is committed.
  FFile = std::make_unique<QSaveFile>(FileName);
  if (!FFile->open(QIODevice::WriteOnly)) {
    FFile.reset();
    PostStatus(QStringLiteral("中断(2)"));
    Terminate();
    return;
  }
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
  if (!FReply || !FFile)
    return;
  const QByteArray chunk = FReply->readAll();
  if (FWrittenBytes + chunk.size() > MaxBytes) {
    StopOverCap();
    return;
  }
  if (FFile->write(chunk) != chunk.size()) {
    FReply->abort();
    return;
  }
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
                  IsSuccessCode(ResponseCode) && complete && FFile && FFile->commit();
  FFile.reset();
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
  if (FFile) {
    FFile->cancelWriting();
    FFile.reset();
  }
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
