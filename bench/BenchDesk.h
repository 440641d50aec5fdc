// The program's own main window for whole tasks: what the document manager
// calls after an open, a switch or a save (the related-files bar, the class
// finder, the file selector) runs as it does for a user.
#pragma once

#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// The main window on a temporary data folder, shown; every question is
// answered "no" without a screen.
class TBenchDesk {
 public:
  TBenchDesk() : FPreviousFolder(Settings().DataFolder()) {
    Settings().SetDataFolder(FDir.path());
    FPreviousAnswerer = SetMessageBoxAnswerer([](const TMessageBoxRequest &) { return int(IDNO); });
    FWindow = std::make_unique<TKestline>();
    FWindow->CommandLineArguments.clear();
    FWindow->resize(1000, 700);
    FWindow->show();
    for (int i = 0; i < 20; ++i)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  ~TBenchDesk() {
    FWindow->AppInfo->CloseAllTabs(true, false);
    FWindow->close();
    FWindow.reset();
    SetMessageBoxAnswerer(FPreviousAnswerer);
    Settings().SetDataFolder(FPreviousFolder);
  }
  TBenchDesk(const TBenchDesk &) = delete;
  TBenchDesk &operator=(const TBenchDesk &) = delete;

  TAppInfo &AppInfo() { return *FWindow->AppInfo; }
  TNotePad *Memo() { return FWindow->Memo; }
  TKestline &Window() { return *FWindow; }
  QString TempPath(const QString &name) const { return FDir.filePath(name); }
  // Types into the editor as a user would (the tab becomes modified).
  void Type(const QString &text) {
    Memo()->SetSelectedText(text);
    if (TTabItem *tab = AppInfo().GetActiveTab())
      tab->Modified = true;
    Memo()->SetModified(true);
  }

 private:
  QTemporaryDir FDir;
  QString FPreviousFolder;
  TMessageBoxAnswerer FPreviousAnswerer;
  std::unique_ptr<TKestline> FWindow;
};
