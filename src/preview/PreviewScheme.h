#pragma once

#include "platform/FileCode.h"

#include <QUrl>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <functional>

// The local documents a previewed page frames reach it through a scheme of
// their own, so that they come from another origin than the page (a file:
// document): they load and show, but the page's scripts cannot read them.
// Documents that are not HTML (SVG and other XML) come through a second
// scheme, as pages and as frames: they take no worker policy from the
// preview's script, so no local script loads for a document of theirs, and
// the request filter tells them from HTML documents by this origin.
namespace PreviewScheme {

inline constexpr char Name[] = "kl-local";
inline constexpr char OtherName[] = "kl-other";
// An HTML page the preview serves itself (read in a charset the user chose,
// or with a policy of its own): a scheme apart from its frames', whose
// documents would otherwise be one origin with it.
inline constexpr char PageName[] = "kl-page";
// A large live text the page reads for itself (TLiveTextHandler): the window
// hands over an address instead of the text.
inline constexpr char LiveName[] = "kl-live";

// Makes the schemes known to the web engine: local schemes with a path and
// no host, so each document they serve is an origin of its own. Runs as the
// preview library loads, before the engine makes its first profile.
inline void Register() {
  for (const char *name : {Name, OtherName, PageName}) {
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
  }
  // The preview's own world reads it from a page of any local origin; a
  // page's policy, which does not know of it, does not stand in its way.
  QWebEngineUrlScheme live(LiveName);
  live.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  live.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::CorsEnabled |
                QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
  QWebEngineUrlScheme::registerScheme(live);
}

// A local file's address and path with the name's exact bytes: a name that
// is no UTF-8 (Shift_JIS bytes, say) is held in the path as the platform
// layer holds it, and percent-encoded byte by byte in the address.
QString LocalPathOf(const QUrl &fileUrl);
QUrl FileUrlOf(const QString &path);

bool IsSchemeUrl(const QUrl &url);
// Whether a document from this address may load local scripts: an HTML
// document, local (a file: page, a served page or a frame of the first
// scheme) or not.
bool IsHtmlOrigin(const QUrl &origin);
// The address a local file is framed at, and the one it is shown at as the
// page (an HTML file as itself); other URLs stay as they are.
QUrl FrameUrl(const QUrl &fileUrl);
QUrl PageUrl(const QUrl &fileUrl);
// The address a local file is shown at as the page when the preview serves
// it itself; other URLs stay as they are.
QUrl ServedPageUrl(const QUrl &fileUrl);
QUrl ToFileUrl(const QUrl &url);

// Serves a local file by its path: only a regular file, read as it is, to a
// GET request. What may load at all, the request filter has decided.
// A text document comes with the charset the editor reads it in, unless it
// declares its own, or with the charset the user chose; one with a policy
// of its own has it cover its own files.
class TFileHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob *job) override;

  // The code of the file when it is open in the editor; fcNONE otherwise.
  std::function<TFileCode(const QString &path)> OpenDocumentCode;
  // The charset the user chose for the page shown: its text documents (the
  // page and its frames) come with it whatever they declare, as a server's
  // answer that names a charset overrides the page's own declaration.
  QByteArray ForcedCharset;
  // What an HTML document's own policy is given beside 'self': the
  // addresses its own files come from here.
  QString OwnSources;
};

// Serves the one live text on offer, once, at an address no page can guess:
// the window's thread hands the page an address, and the engine reads the
// text on a thread of its own. A text offered replaces the one before, whose
// address then serves nothing, so an older text never comes in a newer one's
// place.
class TLiveTextHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob *job) override;

  // The text in UTF-8 (shared, not copied); the address to read it at.
  QUrl Offer(const QByteArray &utf8);
  void Withdraw();
  bool Offering() const { return !FToken.isEmpty(); }
  // How many texts were read.
  int Served() const { return FServed; }

 private:
  int FServed = 0;
  QString FToken;
  QByteArray FText;
};

}  // namespace PreviewScheme
