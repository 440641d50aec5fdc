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
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && !acted) {
      acted = true;
      poll.stop();
      action(modal);
    } else if (clock.elapsed() > timeoutMs) {
      poll.stop();
      if (QWidget *stray = QApplication::activeModalWidget())
        stray->close();
    }
  });
  poll.start();
  trigger();
  poll.stop();
  return acted;
}

QString DataFile(const QString &dataDir, const QString &name) { return QDir(dataDir).filePath(name); }

}  // namespace KlTest
