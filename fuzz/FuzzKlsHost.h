#pragma once

#include "script/KlsHost.h"

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

class QWidget;
class THtmlMethod;

namespace KlFuzz {

// Scripts open modal dialogs (a colour picker, an input box, a user form) and
// menus that wait for a choice; in a fuzz run nobody makes it, so whatever
// waits is closed as if cancelled. Needs the application to exist.
inline void CloseWhatWaitsForTheUser() {
  static QTimer *closer = [] {
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [] {
      if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
      if (QWidget *modal = QApplication::activeModalWidget())
        modal->close();
    });
    timer->start();
    return timer;
  }();
  (void)closer;
}

// The script engine's host for fuzzing: its folders are the fuzz folder, and
// nothing leaves the process (no programs, no sounds).
class TKlsHost : public TKlsDefaultHost {
 public:
  TKlsHost(QWidget *window, THtmlMethod &html, QString folder)
      : TKlsDefaultHost(window, html), FFolder(std::move(folder)) {
    CloseWhatWaitsForTheUser();
  }
  QString KlsFolder() const override { return FFolder; }
  QString ScriptsFolder() const override { return FFolder; }
  void ShellOpen(const QString &, const QString &) override {}
  void PlaySystemSound(const QString &) override {}

 private:
  QString FFolder;
};

}  // namespace KlFuzz
