#pragma once

#include "common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "panels/FileDialogs.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace KlCommandsTest {

// Shows the main window, waits until it is active, opens the file and gives
// the editor the keyboard focus, as a user finds the window after an open.
inline TNotePad *ShowAndOpen(TKestline &window, const QString &path) {
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window))
    ADD_FAILURE() << "the main window never became active";
  window.OpenFile(path, 2);
  window.Memo->setFocus();
  return window.Memo;
}

// Saves the active tab under `path` as the save dialog's user does.
inline void SaveActiveTabAs(TKestline &window, const QString &path) {
  const bool asked = KlTest::ActOnModal(
      [&] { window.AppInfo->SaveTabAs(window.AppInfo->GetActiveTab()); },
      [&](QWidget *modal) {
        // The program's own dialog where Qt's would lose a name in the folder.
        if (auto *own = qobject_cast<TFileChooserForm *>(modal)) {
          own->NameBox->setText(path);
          own->OkButtonClick();
          return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_TRUE(dialog);
        KlTest::ChooseFile(*dialog, path);
      });
  ASSERT_TRUE(asked);
  ASSERT_EQ(window.AppInfo->GetActiveFileName(), path);
}

}  // namespace KlCommandsTest
