#include "preview/PreviewScheme.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>

namespace PreviewScheme {

namespace {

// The type the handler serves a file as, from its name alone.
QMimeType TypeOf(const QString &path) {
  static const QMimeDatabase types;
  return types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
}

bool IsHtmlFile(const QString &path) { return TypeOf(path).inherits(QStringLiteral("text/html")); }

QUrl InScheme(const QUrl &fileUrl, const char *scheme) {
  QUrl url;
  url.setScheme(QLatin1String(scheme));
  url.setPath(fileUrl.path());
  url.setQuery(fileUrl.query());
  url.setFragment(fileUrl.fragment());
  return url;
}

}  // namespace

bool IsSchemeUrl(const QUrl &url) {
  return url.scheme() == QLatin1String(Name) || url.scheme() == QLatin1String(OtherName);
}

bool IsHtmlOrigin(const QUrl &origin) {
  return origin.scheme() == QLatin1String("file") || origin.scheme() == QLatin1String(Name);
}

QUrl FrameUrl(const QUrl &fileUrl) {
  if (!fileUrl.isLocalFile())
    return fileUrl;
  return InScheme(fileUrl, IsHtmlFile(fileUrl.toLocalFile()) ? Name : OtherName);
}

QUrl PageUrl(const QUrl &fileUrl) {
  if (!fileUrl.isLocalFile() || IsHtmlFile(fileUrl.toLocalFile()))
    return fileUrl;
  return InScheme(fileUrl, OtherName);
}

QUrl ToFileUrl(const QUrl &url) {
  if (!IsSchemeUrl(url))
    return url;
  QUrl fileUrl = QUrl::fromLocalFile(url.path());
  fileUrl.setQuery(url.query());
  fileUrl.setFragment(url.fragment());
  return fileUrl;
}

void TFileHandler::requestStarted(QWebEngineUrlRequestJob *job) {
  const QString path = ToFileUrl(job->requestUrl()).toLocalFile();
  if (job->requestMethod() != "GET" || path.isEmpty()) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  // Directories, devices and pipes are no page's resources.
  if (!QFileInfo(path).isFile()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto *file = new QFile(path, job);
  if (!file->open(QIODevice::ReadOnly)) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  job->reply(TypeOf(path).name().toUtf8(), file);
}

}  // namespace PreviewScheme
