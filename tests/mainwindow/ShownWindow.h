#pragma once

#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"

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

}  // namespace KlCommandsTest
