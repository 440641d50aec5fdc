/*
 * Checks what a guard lets through by sending keys to a blocked window and an allowed dialog and
 * closing the window, first while the guard lives and again after its scope ends.
 */
#include "checks/RunGuard.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

// During a run only Escape and the allowed window's own input get through;
// no other window closes.
TEST(RunGuard, KeepsInputOutButEscapeAndTheAllowedWindow) {
  QMainWindow window;
  auto *edit = new QLineEdit(&window);
  window.setCentralWidget(edit);
  window.show();
  QDialog dialog;
  auto *dialogEdit = new QLineEdit(&dialog);
  dialog.show();
  int escapes = 0;
  {
    TRunGuard guard(&dialog);
    guard.OnEscape = [&] { ++escapes; };
    EXPECT_TRUE(TRunGuard::Active());
    QTest::keyClicks(edit, "x");
    QTest::keyClicks(dialogEdit, "y");
    // Escape is sent to the blocked window, yet still reaches OnEscape.
    QTest::keyClick(edit, Qt::Key_Escape);
    window.close();
    guard.ProcessMessages();
    EXPECT_TRUE(window.isVisible());
  }
  EXPECT_FALSE(TRunGuard::Active());
  EXPECT_EQ(edit->text(), "");
  EXPECT_EQ(dialogEdit->text(), "y");
  EXPECT_EQ(escapes, 1);
  QTest::keyClicks(edit, "z");
  // The text is "z", not "xz": the key typed during the run was dropped, not held back.
  EXPECT_EQ(edit->text(), "z");
  window.close();
  EXPECT_FALSE(window.isVisible());
}
