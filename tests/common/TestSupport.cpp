#include "TestSupport.h"

#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace KlTest {

TempDataFolder::TempDataFolder() : FPrevious(Settings().DataFolder()) {
  Settings().SetDataFolder(FDir.path());
}

TempDataFolder::~TempDataFolder() { Settings().SetDataFolder(FPrevious); }

MessageBoxAnswers::MessageBoxAnswers(int answer)
    : MessageBoxAnswers([answer](const TMessageBoxRequest &) { return answer; }) {}

MessageBoxAnswers::MessageBoxAnswers(TMessageBoxAnswerer answerer) {
  FPrevious = SetMessageBoxAnswerer([this, answerer](const TMessageBoxRequest &request) {
    FRequests.push_back(request);
    return answerer(request);
  });
}

MessageBoxAnswers::~MessageBoxAnswers() { SetMessageBoxAnswerer(FPrevious); }

// Through the native path: a name that is no UTF-8 keeps its bytes.
bool WriteBytes(const QString &path, const QByteArray &bytes) {
  QFile file;
  return NativePath::Open(file, path, QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes) == bytes.size();
}

namespace {

// Makes the folder and every missing folder above it through the byte path
// layer, which keeps names that are no UTF-8 (Qt's own would mangle them).
void MakeFolders(const QString &folder) {
  if (folder.isEmpty() || NativePath::Exists(folder))
    return;
  const int slash = folder.lastIndexOf(u'/');
  if (slash > 0)
    MakeFolders(folder.left(slash));
  NativePath::MakeFolder(folder);
}

}  // namespace

void WriteFile(const QString &path, const QByteArray &bytes) {
  MakeFolders(path.left(path.lastIndexOf(u'/')));
  if (!WriteBytes(path, bytes))
    ADD_FAILURE() << "cannot write " << path.toStdString();
}

QByteArray ReadBytes(const QString &path) {
  QFile file;
  return NativePath::Open(file, path, QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TShiftJisFolder::TShiftJisFolder(const QString &parent)
    : FPath(parent + u'/' + NativePath::FromNative("\x83y\x81[\x83W")) {
  if (!NativePath::MakeFolder(FPath))
    ADD_FAILURE() << "cannot make a folder in " << parent.toStdString();
}

TShiftJisFolder::~TShiftJisFolder() {
  NativePath::RemoveAll(FPath);
}

QByteArray PictureBytes(int width, int height) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  picture.save(&buffer, "PNG");
  return bytes;
}

bool ActOnModal(const std::function<void()> &trigger, const std::function<void(QWidget *)> &action,
                int timeoutMs) {
  bool acted = false;
  QObject whileRunning;  // a pending action is dropped once this returns
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  poll.setInterval(10);
  // The polling lasts as long as `trigger` runs: a dialog that shows late (a
  // busy machine) is still acted on, and past the timeout a modal dialog still
  // up (one the action left open) is closed, so that a failing test ends
  // instead of waiting for a user.
  // The action runs outside the poll's own slot: an action that opens a
  // nested modal (a question on accept) must not stop the poll that closes it.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && !acted) {
      acted = true;
      QPointer<QWidget> target(modal);
      QTimer::singleShot(0, &whileRunning, [&action, target] {
        if (target)
          action(target);
      });
    } else if (modal && clock.elapsed() > timeoutMs) {
      modal->close();
    }
  });
  poll.start();
  trigger();
  poll.stop();
  return acted;
}

void ChooseFile(QFileDialog &dialog, const QString &path) {
  const QFileInfo chosen(path);
  dialog.setDirectory(chosen.absolutePath());
  auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  if (name)
    name->setText(chosen.fileName());
  else
    dialog.selectFile(path);
  QMetaObject::invokeMethod(&dialog, "accept");
}

std::optional<QByteArray> RunAsAnotherUser(const QString &script, int timeoutMs) {
  if (geteuid() != 0)
    return std::nullopt;
  QProcess process;
  process.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                             QStringLiteral("--clear-groups"), QStringLiteral("bash"),
                                             QStringLiteral("-c"), script});
  // The events run meanwhile: the other end of its connections may be this
  // process's own server.
  QElapsedTimer clock;
  clock.start();
  while (process.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
  }
  return process.readAllStandardOutput();
}

QString DataFile(const QString &dataDir, const QString &name) { return QDir(dataDir).filePath(name); }

namespace {

// The last processor this process may run on ("4-7" gives 7): the first
// is where the system's own work tends to run.
QString LastAllowedProcessor() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return QStringLiteral("0");
  for (const QByteArray &line : status.readAll().split('\n')) {
    if (!line.startsWith("Cpus_allowed_list:"))
      continue;
    const QByteArray list = line.mid(line.indexOf(':') + 1).trimmed();
    const QByteArray last = list.split(',').last();
    return QString::fromLatin1(last.split('-').last());
  }
  return QStringLiteral("0");
}

}  // namespace

TLoadedProcessor::TLoadedProcessor(qint64 pid, int loops) {
  if (loops == 0)
    return;
  const QString processor = LastAllowedProcessor();
  QProcess pin;
  pin.setStandardOutputFile(QProcess::nullDevice());
  pin.start(QStringLiteral("taskset"), {QStringLiteral("-a"), QStringLiteral("-p"), QStringLiteral("-c"),
                                        processor, QString::number(pid)});
  pin.waitForFinished();
  for (int i = 0; i < loops; ++i) {
    auto loop = std::make_unique<QProcess>();
    loop->start(QStringLiteral("taskset"), {QStringLiteral("-c"), processor, QStringLiteral("sh"),
                                            QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    FLoops.push_back(std::move(loop));
  }
}

TLoadedProcessor::~TLoadedProcessor() {
  for (const auto &loop : FLoops) {
    loop->kill();
    loop->waitForFinished();
  }
}

struct TFifoWatch::TState {
  std::atomic<bool> Done{false};
  std::atomic<bool> ReaderCame{false};
  std::thread Writer;
};

TFifoWatch::TFifoWatch(const QString &path) : FPath(NativePath::ToNative(path)), FState(std::make_shared<TState>()) {
  FMade = mkfifo(FPath.constData(), 0600) == 0;
  if (!FMade)
    return;
  FState->Writer = std::thread([state = FState, fifo = FPath] {
    // Blocks until some reader opens the FIFO; then closes at once.
    const int fd = ::open(fifo.constData(), O_WRONLY | O_CLOEXEC);
    if (!state->Done)
      state->ReaderCame = true;
    if (fd >= 0)
      ::close(fd);
  });
}

TFifoWatch::~TFifoWatch() {
  if (!FMade)
    return;
  FState->Done = true;
  // The watch's own reader releases the writer, whether or not one came.
  const int fd = ::open(FPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  FState->Writer.join();
  if (fd >= 0)
    ::close(fd);
  ::unlink(FPath.constData());
}

bool TFifoWatch::ReaderCame() const { return FState->ReaderCame; }

TSocketFile::TSocketFile(const QString &path) {
  const QByteArray native = NativePath::ToNative(path);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  if (size_t(native.size()) >= sizeof address.sun_path)
    return;
  std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
  FHandle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (FHandle >= 0 && (::bind(FHandle, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
                       ::listen(FHandle, 1) != 0)) {
    ::close(FHandle);
    FHandle = -1;
  }
}

TSocketFile::~TSocketFile() {
  if (FHandle >= 0)
    ::close(FHandle);
}

TUnreadableFolder::TUnreadableFolder(const QString &path) : FPath(NativePath::ToNative(path)) {
  FParent = FPath.left(FPath.lastIndexOf('/'));
  struct stat parent {};
  if (::mkdir(FPath.constData(), 0) != 0 || ::stat(FParent.constData(), &parent) != 0)
    return;
  FParentMode = parent.st_mode & 07777;
  ::chmod(FParent.constData(), FParentMode | 0755);
  constexpr uid_t Nobody = 65534;
  FActsAsNobody = geteuid() == 0 && ::seteuid(Nobody) == 0;
  FMade = geteuid() != 0;
}

namespace {
constexpr uid_t NobodyUid = 65534;
}  // namespace

bool TActingAsNobody::CanAct() { return geteuid() == 0; }

bool TActingAsNobody::GiveAndOpenTheWay(const QString &path, const QString &from) {
  if (::chown(NativePath::ToNative(path).constData(), NobodyUid, gid_t(-1)) != 0)
    return false;
  QString folder = path.left(path.lastIndexOf(u'/'));
  for (; folder.size() >= from.size() && folder.startsWith(from); folder = folder.left(folder.lastIndexOf(u'/'))) {
    struct stat info {};
    const QByteArray native = NativePath::ToNative(folder);
    if (::stat(native.constData(), &info) != 0 || ::chmod(native.constData(), (info.st_mode & 07777) | 0055) != 0)
      return false;
  }
  return true;
}

TActingAsNobody::TActingAsNobody() { FActs = geteuid() == 0 && ::seteuid(NobodyUid) == 0; }

TActingAsNobody::~TActingAsNobody() {
  if (FActs)
    ::seteuid(0);
}

TUnreadableFolder::~TUnreadableFolder() {
  if (FActsAsNobody)
    ::seteuid(0);
  if (FParentMode == 0)
    return;
  ::rmdir(FPath.constData());
  ::chmod(FParent.constData(), FParentMode);
}

}  // namespace KlTest
