#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include "platform/NativePath.h"

#include <optional>

// Hands the local files a previewed page links (its sheets, scripts,
// pictures, fonts and media) to the web engine over a loopback address of
// their own. They reach the page, a file: document, from another origin, so
// they load, apply and show, while the page's scripts cannot read them: a
// sheet's rules throw and a drawn picture taints the canvas, as for any
// other site's files.
//
// It answers only the addresses it has issued: each names one file for one
// kind of load and starts with a random key of its own, so knowing one
// address reaches no other file, and a sheet's address asked for as a
// document, a frame or by a script is refused. It listens on 127.0.0.1
// alone, on a port of the system's choosing, reads files and nothing else
// (GET and HEAD of a regular file), lists no folder, and sends no header
// that would let a page read an answer, except for fonts, which the engine
// loads only when their answer allows it.
//
// An address names the very file it was issued for, not whatever its name
// leads to later: the file is identified (links resolved, device and inode)
// when the address is issued, and served only while the name, opened without
// following a link, still is that file. Whoever can write the page's folder
// could otherwise put a link to any file of the user's in a sheet's place
// and read it through an address the page gave away. Addresses live until
// the page that got them is left (RevokeAll), and the server stops with its
// owner.
class TPreviewFileServer : public QObject {
  Q_OBJECT
 public:
  // What the engine loads a file as; the request's Sec-Fetch-Dest must say
  // the same.
  enum class TKind { Sheet, Script, Picture, Font, Media };

  struct TIssued {
    QString Path;  // as the page linked it
    TKind Kind;
    NativePath::TFileIdentity File;
  };

  explicit TPreviewFileServer(QObject *parent = nullptr);

  bool IsListening() const { return FServer.isListening(); }
  quint16 Port() const { return FServer.serverPort(); }
  // The address of a local file for one kind of load (with the query of the
  // page's link), the same for the same file and kind; empty for a path that
  // is no regular file, and when the server does not listen.
  QUrl Issue(const QString &path, TKind kind, const QString &query = QString());
  // Ends every address issued so far: the page they were issued to is gone.
  void RevokeAll();
  // The file and kind an issued address names; none for any other URL.
  std::optional<TIssued> IssuedAt(const QUrl &url) const;
  // Whether the URL points at this server at all, issued or not.
  bool IsOwnAddress(const QUrl &url) const;
  // A sheet's relative links resolve against the sheet's address: the file
  // such a link names, when the URL starts with the key of a sheet's
  // address; empty otherwise.
  QString SheetLinkPathOf(const QUrl &url) const;

 private:
  void Accept();
  // The key and the file path after it, from a URL of this server.
  std::optional<std::pair<QByteArray, QString>> KeyAndPath(const QUrl &url) const;

  QTcpServer FServer;
  QHash<QByteArray, TIssued> FIssued;                 // by key
  QHash<QPair<QString, int>, QByteArray> FKeyOf;      // by file and kind
};
