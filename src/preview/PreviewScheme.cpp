#include "preview/PreviewScheme.h"

#include "platform/NativePath.h"
#include "preview/LocalCharset.h"
#include "preview/PagePolicy.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QWebEngineUrlRequestJob>

#include <optional>

namespace PreviewScheme {

namespace {

// The file a path names, symbolic links followed, as the engine reads it:
// the engine takes a document's kind from this file's name.
QString ResolvedPath(const QString &path) {
  const std::optional<NativePath::TFileIdentity> file = NativePath::IdentifyRegularFile(path);
  return file ? file->Resolved : path;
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
QMimeType TypeOf(const QString &path, QIODevice *file) {
  static const QMimeDatabase types;
  const QMimeType named = types.mimeTypeForFile(ResolvedPath(path), QMimeDatabase::MatchExtension);
  return named.isDefault() ? types.mimeTypeForData(file) : named;
}

// Text the engine decodes: HTML, XML and other text types. A picture or a
// font takes no charset.
bool IsTextType(const QByteArray &type) {
  return type.startsWith("text/") || type.endsWith("+xml") || type.endsWith("/xml");
}

// The path goes over encoded: decoded, a byte that is no UTF-8 would be lost.
QUrl InScheme(const QUrl &url, const QString &scheme) {
  // A file address carries the empty host of its own form ("file:///").
  QUrl moved = scheme == QLatin1String("file") ? QUrl::fromLocalFile(QStringLiteral("/")) : QUrl();
  moved.setScheme(scheme);
  moved.setPath(url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
  moved.setQuery(url.query(QUrl::FullyEncoded), QUrl::TolerantMode);
  moved.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::TolerantMode);
  return moved;
}

}  // namespace

QString LocalPathOf(const QUrl &fileUrl) {
  if (!fileUrl.isLocalFile())
    return QString();
  // A file on another host keeps the engine's own form.
  if (!fileUrl.host().isEmpty())
    return fileUrl.toLocalFile();
  return NativePath::FromFileUrl(fileUrl);
}

QUrl FileUrlOf(const QString &path) {
  return NativePath::HasRawBytes(path) ? NativePath::ToFileUrl(path) : QUrl::fromLocalFile(path);
}

bool IsSchemeUrl(const QUrl &url) {
  return url.scheme() == QLatin1String(Name) || url.scheme() == QLatin1String(OtherName) ||
         url.scheme() == QLatin1String(PageName);
}

bool IsHtmlOrigin(const QUrl &origin) {
  return origin.scheme() == QLatin1String("file") || origin.scheme() == QLatin1String(Name) ||
         origin.scheme() == QLatin1String(PageName);
}

QUrl FrameUrl(const QUrl &fileUrl) {
  if (!fileUrl.isLocalFile())
    return fileUrl;
  return InScheme(fileUrl, QLatin1String(IsHtmlFile(LocalPathOf(fileUrl)) ? Name : OtherName));
}

QUrl PageUrl(const QUrl &fileUrl) {
  if (!fileUrl.isLocalFile() || IsHtmlFile(LocalPathOf(fileUrl)))
    return fileUrl;
  return InScheme(fileUrl, QLatin1String(OtherName));
}

QUrl ServedPageUrl(const QUrl &fileUrl) {
  if (!fileUrl.isLocalFile())
    return fileUrl;
  return InScheme(fileUrl, QLatin1String(IsHtmlFile(LocalPathOf(fileUrl)) ? PageName : OtherName));
}

QUrl ToFileUrl(const QUrl &url) {
  if (!IsSchemeUrl(url))
    return url;
  return InScheme(url, QStringLiteral("file"));
}

void TFileHandler::requestStarted(QWebEngineUrlRequestJob *job) {
  const QString path = LocalPathOf(ToFileUrl(job->requestUrl()));
  // The HTML schemes serve only what the filter judged HTML, as HTML.
  const QString scheme = job->requestUrl().scheme();
  const bool html = scheme == QLatin1String(Name) || scheme == QLatin1String(PageName);
  if (job->requestMethod() != "GET" || path.isEmpty() || (html && !IsHtmlFile(path))) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  // Directories, devices and pipes are no page's resources.
  if (!NativePath::Stat(path).IsFile) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto *file = new QFile(job);
  if (!NativePath::OpenToRead(*file, path)) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  QByteArray type = html ? QByteArrayLiteral("text/html") : TypeOf(path, file).name().toUtf8();
  if (IsTextType(type)) {
    const TFileCode known = OpenDocumentCode ? OpenDocumentCode(path) : fcNONE;
    const QByteArray charset = ForcedCharset.isEmpty() ? LocalCharset::Of(path, known) : ForcedCharset;
    if (!charset.isEmpty())
      type += "; charset=" + charset;
  }
  // A policy may stand anywhere in the page: a page longer than the start
  // read for one is read on, rewritten as it goes, as the engine asks for it.
  if (html && !OwnSources.isEmpty() && file->size() > PagePolicy::DeclarationBytes) {
    job->reply(type, PagePolicy::ReaderWithOwnSources(file, OwnSources, job));
    return;
  }
  if (html && !OwnSources.isEmpty() && PagePolicy::Declares(file->peek(PagePolicy::DeclarationBytes))) {
    auto *rewritten = new QBuffer(job);
    rewritten->setData(PagePolicy::WithOwnSources(file->readAll(), OwnSources));
    rewritten->open(QIODevice::ReadOnly);
    file->close();
    job->reply(type, rewritten);
    return;
  }
  job->reply(type, file);
}

QUrl TLiveTextHandler::Offer(const QByteArray &utf8) {
  quint64 random[2];
  QRandomGenerator::system()->fillRange(random);
  FToken = QString::number(random[0], 36) + QString::number(random[1], 36);
  FText = utf8;
  QUrl address;
  address.setScheme(QLatin1String(LiveName));
  address.setPath(u'/' + FToken);
  return address;
}

void TLiveTextHandler::Withdraw() {
  FToken.clear();
  FText = QByteArray();
}

void TLiveTextHandler::requestStarted(QWebEngineUrlRequestJob *job) {
  if (FToken.isEmpty() || job->requestMethod() != "GET" || job->requestUrl().path() != u'/' + FToken) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto *text = new QBuffer(job);
  text->setData(FText);
  text->open(QIODevice::ReadOnly);
  // Read once: the page holds it from here.
  Withdraw();
  ++FServed;
  job->reply(QByteArrayLiteral("text/plain; charset=utf-8"), text);
}

}  // namespace PreviewScheme
