#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QLocalServer;

// One editor per user: the first process listens on a per-user local socket;
// a later one hands its command line over through it and ends.
class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  // The socket name: the mutex name followed by the user's home folder hash,
  // so that users (and tests with their own home) never meet.
  static QString ServerName();

  explicit TSingleInstance(QObject *parent = nullptr);
  ~TSingleInstance() override;

  // Starts listening; false when another instance already listens.
  bool Listen();
  // Sends the arguments to the running instance and waits for it to have
  // handled them; false when no instance answered.
  static bool HandOver(const QStringList &arguments, int timeoutMs = 30000);

  // Called with each handed-over argument list; its return lets the sender go.
  std::function<void(const QStringList &arguments)> OnHandOver;

  // Longest hand-over accepted: anything larger is dropped unread.
  static constexpr qint64 MaxMessageBytes = 4 * 1024 * 1024;

 private:
  void Accept();

  QLocalServer *FServer = nullptr;
};

namespace ProgramEntry {

// "-d" stands at the very start of the option that moves the data folder.
bool IsDataFolderOption(const QString &argument);
// Arguments made absolute against `workingFolder` (options stay as they are),
// so that the receiving process finds the files whatever its own folder.
QStringList AbsoluteArguments(const QStringList &arguments, const QString &workingFolder);
// The arguments that name existing files, in order, options left out.
QStringList OpenableFiles(const QStringList &arguments);

}  // namespace ProgramEntry
