#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

// One editor per user, data folder and display: the first process listens
// on a local socket in the user's private runtime folder; a later one hands
// its command line over through it and ends. Only a socket of the same user
// is ever trusted either way.
class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  // The socket's path for a data folder; empty when the user has no private
  // folder for it.
  static QString ServerName(const QString &dataFolder);

  explicit TSingleInstance(const QString &dataFolder, QObject *parent = nullptr);
  ~TSingleInstance() override;

  // Starts listening; false when an editor of this user already listens (or
  // may: a probe that timed out). True also when no socket can be had safely:
  // the program then runs on its own.
  bool Listen();
  // Sends the arguments to the running instance and waits for it to have
  // handled them; false when no instance of this user took them within
  // `timeoutMs`, or it ended before it had handled them. Once taken, the
  // wait has no limit: the handling may ask the user.
  bool HandOver(const QStringList &arguments, int timeoutMs = 30000) const;
  QString Name() const { return FServerName; }

  // Called with each handed-over argument list; its return lets the sender go.
  std::function<void(const QStringList &arguments)> OnHandOver;

  // Longest hand-over accepted: anything larger is dropped unread.
  static constexpr qint64 MaxMessageBytes = 4 * 1024 * 1024;
  // Connections served at once (past it, the oldest not yet heard out is
  // closed), and how long one may stay silent.
  static constexpr int MaxConnections = 8;
  static constexpr int IdleTimeoutMs = 5000;

 private:
  void Accept();
  void Serve(QLocalSocket *socket);
  // Closes the oldest connection that has not sent a whole hand-over; false
  // when every connection is being served.
  bool DropOldestUnheard();
  bool ListenWithout();
  bool StartServer();

  QString FServerName;
  QLocalServer *FServer = nullptr;
  int FOpenConnections = 0;
  // Connections not yet heard out, oldest first.
  QList<QPointer<QLocalSocket>> FUnheard;
};

namespace ProgramEntry {

// "-d" stands at the very start of the option that moves the data folder.
bool IsDataFolderOption(const QString &argument);
// Arguments made absolute against `workingFolder` (options stay as they are),
// so that the receiving process finds the files whatever its own folder.
QStringList AbsoluteArguments(const QStringList &arguments, const QString &workingFolder);
// The arguments that name existing files, in order, options left out.
QStringList OpenableFiles(const QStringList &arguments);
// The arguments that name anything that is there, in order, options left
// out: what is no regular file (a folder, a FIFO, a device, a link that
// leads nowhere or round in a loop) among them is there to be refused with
// its reason.
QStringList ExistingArguments(const QStringList &arguments);

// What a second start says when the running editor did not take its
// command line: that nothing was handed over, and the files not opened.
QString HandOverFailedText(const QStringList &files);

// The message that stops the start when the data folder cannot be made or
// written (every setting and backup goes there), empty when it can: the
// folder is made with its parents, and a file is made and removed in it.
QString DataFolderProblem(const QString &folder);

// The program's icon file drawn at the sizes the window system is given for
// an icon that has none of its own (16, 32, 64 and 128 pixels square), as the
// icon engine draws them. Runs on any thread, so the drawing can go beside
// the start instead of into the creation of its first window; empty when the
// file cannot be drawn.
QList<QImage> DrawWindowIcon(const QString &iconFile);
// The window icon: the drawn sizes, or the file itself when none was drawn.
QIcon WindowIcon(const QList<QImage> &drawn, const QString &iconFile);

}  // namespace ProgramEntry
