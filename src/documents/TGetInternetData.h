#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;

// Status texts of a download, posted to the status window.
constexpr unsigned UM_DOWNLOADSTATUS = 0x0400 + 120;

// Downloads one URL into one local file without blocking the user interface.
// A HEAD request checks the address first (one 302 is followed for the
// check, and only to an http or https address off the local network unless
// the configured address is itself on it; the fetch follows none), then the
// address itself is fetched. Whatever arrives is untrusted:
// the body is capped, every request times out, and a failed download leaves
// no file behind. The object deletes itself after `OnTerminate` has run.
class TGetInternetData : public QObject {
  Q_OBJECT

public:
  TGetInternetData(QObject *statusWindow, const QString &fileName, const QString &url,
                   QProgressBar *progressBar, QNetworkAccessManager *http, int versionNumber,
                   int versionMinor);
  ~TGetInternetData() override;

  // Whether a redirect from the configured address may be followed to the
  // target: http or https, and no loopback, link-local or private address
  // (literal or a localhost name) unless the configured one is such an address.
  static bool MayRedirect(const QUrl &configured, const QUrl &target);
  static bool IsInternalHost(const QString &host);

  // Starts the download; results arrive through OnTerminate.
  void Start();
  // Ends a running download as failed (used when the program closes).
  void Abort();

  // Limits on what a server may cost us.
  int TimeoutMs = 15000;
  int DeadlineMs = 120000;
  qint64 MaxBytes = 4 * 1024 * 1024;
  qint64 ReadBufferBytes = 64 * 1024;

  qint64 TotalBytes = 0;
  qint64 ReceivedBytes = 0;
  int ResponseCode = 0;
  bool Succeeded = false;
  // Why a download failed, when it was not the server's answer.
  bool CertificateRefused = false;
  bool TimedOut = false;
  QString FileName;
  QUrl Url;
  QString UserAgent;

  // Called once when the download has ended, whether it succeeded or not.
  std::function<void(TGetInternetData *)> OnTerminate;

signals:
  // The texts "中断(1)", "中断(2)", "完了" and "残り <n>Bytes".
  void StatusPosted(const QString &status);

private:
  void SendHead(const QUrl &url, bool redirected);
  void HeadFinished(bool redirected);
  void SendGet();
  void BodyArrived();
  void GetProgress(qint64 received, qint64 total);
  void GetFinished();
  void StopOverCap();
  void DeadlinePassed();
  void PostStatus(const QString &status);
  void Terminate();
  void DiscardFile();
  QNetworkReply *StartRequest(const QUrl &url, bool head);

  QPointer<QObject> StatusWindow;
  QPointer<QProgressBar> ProgressBar;
  QNetworkAccessManager *Http;
  QPointer<QNetworkReply> FReply;
  std::optional<QByteArray> FBody;  // while a body comes
  qint64 FWrittenBytes = 0;
  QTimer FDeadline;
  bool FOverCap = false;
  bool FTerminated = false;
  bool FCursorSet = false;
};
