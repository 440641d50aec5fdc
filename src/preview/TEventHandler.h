#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>

class QWebChannel;
class QWebEnginePage;

// The document event sink: a script in a world of its own, out of the page's
// reach, reports the page's mouse events (and when a text put in is being
// laid out) over a web channel to this object, which passes on only the
// events of the document it is connected to.
class TEventHandler : public QObject {
  Q_OBJECT
 public:
  using TCallback = std::function<void(const QString &kind, const QVariantMap &data)>;
  explicit TEventHandler(TCallback callback, QObject *parent = nullptr);

  // Installs the channel and the reporting script on a page, once per page;
  // the channel of the page installed before is taken from it, and goes.
  void Install(QWebEnginePage *page);
  // From now on only events of the document with this token are passed on.
  void Connect(const QString &documentToken);
  void Disconnect();
  bool Connected() const { return !FToken.isEmpty(); }

  // Called by the page's script.
  Q_INVOKABLE void Report(const QString &token, const QString &kind, const QVariantMap &data);

  // The script that runs in every document of the page (without the channel's
  // own library, which Install puts before it).
  static QString PageScript();
  // The name of the isolated world the script runs in.
  static constexpr int WorldId = 1;

 private:
  TCallback FCallback;
  QString FToken;
  QWebChannel *FChannel = nullptr;
  QPointer<QWebEnginePage> FPage;
};
