#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

// Hands the local files a previewed page links (its sheets, scripts,
// pictures, fonts and media) to the web engine over a loopback address of
// their own. They reach the page, a file: document, from another origin, so
// they load, apply and show, while the page's scripts cannot read them: a
// sheet's rules throw and a drawn picture taints the canvas, as for any
// other site's files.
//
// Only this run can address it: it listens on 127.0.0.1 alone, on a port of
// the system's choosing, and every address starts with a random token made
// at start. It reads files and nothing else (GET and HEAD of a regular file
// named by its absolute path), lists no folder, and sends no header that
// would let a page read an answer, except for fonts, which the engine loads
// only when their answer allows it. It stops with its owner.
class TPreviewFileServer : public QObject {
  Q_OBJECT
 public:
  explicit TPreviewFileServer(QObject *parent = nullptr);

  bool IsListening() const { return FServer.isListening(); }
  quint16 Port() const { return FServer.serverPort(); }
  // The address of a local file (with the query of the page's link); empty
  // when the server does not listen.
  QUrl AddressOf(const QString &path, const QString &query = QString()) const;
  // The local file that one of this server's addresses names; empty for any
  // other URL.
  QString PathOf(const QUrl &url) const;
  // A URL of this server as the file: URL it stands for; others unchanged.
  QUrl FileUrlOf(const QUrl &url) const;

 private:
  void Accept();

  QTcpServer FServer;
  QByteArray FToken;
};
