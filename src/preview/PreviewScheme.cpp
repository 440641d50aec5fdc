#include "preview/PreviewScheme.h"

#include "preview/LocalCharset.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>

namespace PreviewScheme {

namespace {

// The file a path names, symbolic links followed, as the engine reads it:
// the engine takes a document's kind from this file's name.
QString ResolvedPath(const QString &path) {
  const QString resolved = QFileInfo(path).canonicalFilePath();
  return resolved.isEmpty() ? path : resolved;
}

// The names the engine makes an HTML document of; every other local document
// may become an XML one (or, with no extension, whatever its content looks
// like).
bool IsHtmlFile(const QString &path) {
  static const QStringList htmlSuffixes = {"html", "htm", "shtml", "shtm"};
  return htmlSuffixes.contains(QFileInfo(ResolvedPath(path)).suffix(), Qt::CaseInsensitive);
}

// The type the handler serves a document of the second scheme as, from the
// name of the file it reads, or, when the name says nothing, from what the
// file holds, as the engine tells a local file's type.
QMimeType TypeOf(const QString &path) {
  static const QMimeDatabase types;
  const QString resolved = ResolvedPath(path);
  const QMimeType named = types.mimeTypeForFile(resolved, QMimeDatabase::MatchExtension);
  return named.isDefault() ? types.mimeTypeForFile(resolved, QMimeDatabase::MatchContent) : named;
}

// Text the engine decodes: HTML, XML and other text types. A picture or a
// font takes no charset.
bool IsTextType(const QByteArray &type) {
  return type.startsWith("text/") || type.endsWith("+xml") || type.endsWith("/xml");
}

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
  // The first scheme serves only what the filter judged HTML, as HTML.
  const bool html = job->requestUrl().scheme() == QLatin1String(Name);
  if (job->requestMethod() != "GET" || path.isEmpty() || (html && !IsHtmlFile(path))) {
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
  QByteArray type = html ? QByteArrayLiteral("text/html") : TypeOf(path).name().toUtf8();
  if (IsTextType(type)) {
    const TFileCode known = OpenDocumentCode ? OpenDocumentCode(path) : fcNONE;
    if (const QByteArray charset = LocalCharset::Of(path, known); !charset.isEmpty())
      type += "; charset=" + charset;
  }
  job->reply(type, file);
}

}  // namespace PreviewScheme
