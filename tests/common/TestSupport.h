#pragma once

#include "platform/MessageBox.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QProcess;
class QFileDialog;
class QWidget;

namespace KlTest {

// The clock's ceiling of a wait for something that is bound to happen: a
// loaded or sanitized run stretches every wait, so only a wait for what never
// comes reaches it.
constexpr int EventCeilingMs = 120000;

// A temporary data folder that the settings helpers point at while it lives;
// the previous data folder comes back when it goes.
class TempDataFolder {
public:
  TempDataFolder();
  ~TempDataFolder();
  QString Path() const { return FDir.path(); }
  QString FilePath(const QString &name) const { return FDir.filePath(name); }

private:
  QTemporaryDir FDir;
  QString FPrevious;
};

// Answers every message box shown while it lives with the given button (or a
// function of the request), and records what was asked.
class MessageBoxAnswers {
public:
  explicit MessageBoxAnswers(int answer);
  explicit MessageBoxAnswers(TMessageBoxAnswerer answerer);
  ~MessageBoxAnswers();
  const std::vector<TMessageBoxRequest> &Requests() const { return FRequests; }

private:
  std::vector<TMessageBoxRequest> FRequests;
  TMessageBoxAnswerer FPrevious;
};

// Runs `action` on the first modal dialog that opens while `trigger` runs
// (for example: choose a value, then accept or reject the dialog). Returns
// false when no modal dialog appeared while `trigger` ran; a modal dialog
// still up after the timeout is closed.
bool ActOnModal(const std::function<void()> &trigger, const std::function<void(QWidget *)> &action,
                int timeoutMs = 5000);

// Chooses `path` in a shown file dialog and presses its accept button, as a
// user typing the name would. The dialog's own selectFile leaves the name
// field alone while that field has the focus, which a shown dialog gives it
// sooner or later; the name is therefore typed into the field itself.
void ChooseFile(QFileDialog &dialog, const QString &path);

// Runs a bash script as another user of the machine (nobody), as a local
// user other than the program's would: its standard output, or nothing when
// this process may not change its user (it does not run as root).
std::optional<QByteArray> RunAsAnotherUser(const QString &script, int timeoutMs = 15000);

// Writes the bytes to the path, over what it held; false when it cannot.
bool WriteBytes(const QString &path, const QByteArray &bytes);
// The same, making the path's folder first; a failure of the test when the
// file cannot be written.
void WriteFile(const QString &path, const QByteArray &bytes);
// What the file holds, "<missing>" when it cannot be read.
QByteArray ReadBytes(const QString &path);
// The folder "ページ" named in Shift_JIS bytes, which are no UTF-8, made in
// `parent` as old archives unpack, and removed with everything in it when
// this goes: a temporary folder's own removal reads names as UTF-8.
class TShiftJisFolder {
 public:
  explicit TShiftJisFolder(const QString &parent);
  ~TShiftJisFolder();
  TShiftJisFolder(const TShiftJisFolder &) = delete;
  TShiftJisFolder &operator=(const TShiftJisFolder &) = delete;
  const QString &Path() const { return FPath; }

 private:
  QString FPath;
};
// A FIFO at the path, made with no writer, and a watch on it: a writer that
// waits for a reader to open it. A read that opens the FIFO meets that
// writer, which ends at once, so that the read gets an end of file instead of
// waiting for good, and the watch tells that it came: no clock is involved.
class TFifoWatch {
 public:
  explicit TFifoWatch(const QString &path);
  ~TFifoWatch();
  TFifoWatch(const TFifoWatch &) = delete;
  TFifoWatch &operator=(const TFifoWatch &) = delete;
  bool Made() const { return FMade; }
  // Some reader opened the FIFO so far.
  bool ReaderCame() const;

 private:
  QByteArray FPath;
  bool FMade = false;
  struct TState;
  std::shared_ptr<TState> FState;
};
// A listening local socket bound at the path while it lives.
class TSocketFile {
 public:
  explicit TSocketFile(const QString &path);
  ~TSocketFile();
  TSocketFile(const TSocketFile &) = delete;
  TSocketFile &operator=(const TSocketFile &) = delete;
  bool Made() const { return FHandle >= 0; }

 private:
  int FHandle = -1;
};
// A folder of mode 000 at the path, which no one but root may read. While
// it lives, a test run as root acts as an ordinary user ("nobody"), who
// cannot read it either, and its parent is open to that user; both are put
// back at the end.
class TUnreadableFolder {
 public:
  explicit TUnreadableFolder(const QString &path);
  ~TUnreadableFolder();
  TUnreadableFolder(const TUnreadableFolder &) = delete;
  TUnreadableFolder &operator=(const TUnreadableFolder &) = delete;
  bool Made() const { return FMade; }

 private:
  QByteArray FPath;
  QByteArray FParent;
  unsigned FParentMode = 0;
  bool FMade = false;
  bool FActsAsNobody = false;
};
// While it lives, a test run as root acts as the ordinary user "nobody",
// who is in none of root's groups; Acts() is false when the test is not run
// as root (then it acts as the user it is run as).
class TActingAsNobody {
 public:
  TActingAsNobody();
  ~TActingAsNobody();
  TActingAsNobody(const TActingAsNobody &) = delete;
  TActingAsNobody &operator=(const TActingAsNobody &) = delete;
  bool Acts() const { return FActs; }
  // Only root can act as another user.
  static bool CanAct();
  // Makes the file or folder that user's, and opens every folder from
  // `from` down to the path's own folder to everyone to pass and read.
  static bool GiveAndOpenTheWay(const QString &path, const QString &from);

 private:
  bool FActs = false;
};
// A PNG picture of the size, as the bytes of its file.
QByteArray PictureBytes(int width, int height);

// This suite's fixture folder (tests/<subsystem>/data); defined in a file the
// build writes for each suite.
QString SuiteDataDir();

// The folder of a test's fixture files (tests/<subsystem>/data).
QString DataFile(const QString &dataDir, const QString &name);

// Busy loops sharing one processor with a process, while it lives, so that
// the process gets only a part of one, as on a loaded machine.
class TLoadedProcessor {
public:
  TLoadedProcessor(qint64 pid, int loops);
  ~TLoadedProcessor();

private:
  std::vector<std::unique_ptr<QProcess>> FLoops;
};

}  // namespace KlTest
