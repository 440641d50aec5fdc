#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// Takes the addresses the program hands to the desktop while it lives, so
// that no test starts a browser, a file manager or a mail program.
class TUrlCatcher : public QObject {
  Q_OBJECT

 public:
  TUrlCatcher() {
    for (const QString &scheme : Schemes) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~TUrlCatcher() override {
    for (const QString &scheme : Schemes) QDesktopServices::unsetUrlHandler(scheme);
  }
  QList<QUrl> Urls;

 public slots:
  void Open(const QUrl &url) { Urls << url; }

 private:
  const QStringList Schemes = {QStringLiteral("http"), QStringLiteral("https"),
                               QStringLiteral("file"), QStringLiteral("mailto")};
};
