#include "preview/PreviewScheme.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>

namespace PreviewScheme {

bool IsSchemeUrl(const QUrl &url) { return url.scheme() == QLatin1String(Name); }

QUrl FromFileUrl(const QUrl &fileUrl) {
  if (!fileUrl.isLocalFile())
    return fileUrl;
  QUrl url;
  url.setScheme(QLatin1String(Name));
  url.setPath(fileUrl.path());
  url.setQuery(fileUrl.query());
  url.setFragment(fileUrl.fragment());
  return url;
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
  static const QMimeDatabase types;
  job->reply(types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8(), file);
}

}  // namespace PreviewScheme
