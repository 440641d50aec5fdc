#include "TestSupport.h"

#include "platform/IniSettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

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

bool ActOnModal(const std::function<void()> &trigger, const std::function<void(QWidget *)> &action,
                int timeoutMs) {
  bool acted = false;
  QElapsedTimer clock;
  clock.start();
  QTimer poll;
  poll.setInterval(10);
  // The polling lasts as long as `trigger` runs: a dialog that shows late (a
  // busy machine) is still acted on, and past the timeout a modal dialog still
  // up (one the action left open) is closed, so that a failing test ends
  // instead of waiting for a user.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && !acted) {
      acted = true;
      action(modal);
    } else if (modal && clock.elapsed() > timeoutMs) {
      modal->close();
    }
  });
  poll.start();
  trigger();
  poll.stop();
  return acted;
}

QString DataFile(const QString &dataDir, const QString &name) { return QDir(dataDir).filePath(name); }

}  // namespace KlTest
