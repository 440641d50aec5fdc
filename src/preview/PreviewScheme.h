#pragma once

#include <QUrl>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

// The local documents a previewed page frames reach it through a scheme of
// their own, so that they come from another origin than the page (a file:
// document): they load and show, but the page's scripts cannot read them.
namespace PreviewScheme {

inline constexpr char Name[] = "kl-local";

// Makes the scheme known to the web engine: a local scheme with a path and no
// host, so each document it serves is an origin of its own. Runs as the
// preview library loads, before the engine makes its first profile.
inline void Register() {
  QWebEngineUrlScheme scheme(Name);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
  scheme.setFlags(QWebEngineUrlScheme::LocalScheme);
  QWebEngineUrlScheme::registerScheme(scheme);
}

bool IsSchemeUrl(const QUrl &url);
// The scheme's address of a local file and back; other URLs stay as they are.
QUrl FromFileUrl(const QUrl &fileUrl);
QUrl ToFileUrl(const QUrl &url);

// Serves a local file by its path: only a regular file, read as it is, to a
// GET request. What may load at all, the request filter has decided.
class TFileHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob *job) override;
};

}  // namespace PreviewScheme
