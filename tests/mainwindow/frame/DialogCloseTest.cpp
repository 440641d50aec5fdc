// After a dialog the main window opened closes, its keys act again at once.
#include "checks/SearchForms.h"
#include "common/TestSupport.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/CommandsTestSupport.h"
#include "mainwindow/ShownWindow.h"
#include "mainwindow/frame/AboutForm.h"
#include "mainwindow/frame/TKestline.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace {

using KlCommandsTest::ReadBytes;
using KlCommandsTest::WriteBytes;

struct TDialogCase {
  const char *Name;
  std::function<void(TKestline &)> Open;
  std::function<void(QWidget *)> Close;
};

void TriggerItem(TKestline &window, const char *name) {
  window.FindMenuItem(QString::fromLatin1(name))->trigger();
}

// Without a window manager nothing hands the activation back when a dialog
// goes: the main window stayed inactive and its window-wide keys, Ctrl+S
// first of all, did nothing until the user clicked into it. Whether the
// dialog is accepted, cancelled or a message box, the main window is active
// again with the editor focused, and Ctrl+S typed there saves the page.
TEST(DialogClose, TheMainWindowIsActiveAgainAndCtrlSSaves) {
  const std::vector<TDialogCase> cases = {
      {"go to line, OK", [](TKestline &w) { TriggerItem(w, "LineJump"); },
       [](QWidget *dialog) {
         auto *form = static_cast<TLineJumpForm *>(dialog);
         form->LineNum->setEditText("2");
         form->Button1->click();
       }},
      {"replace, cancelled", [](TKestline &w) { TriggerItem(w, "ReplaceWords"); },
       [](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); }},
      {"message box",
       [](TKestline &w) {
         QMessageBox box(QMessageBox::Information, "KEST LINE", "x", QMessageBox::Ok, &w);
         box.exec();
       },
       [](QWidget *dialog) { static_cast<QDialog *>(dialog)->accept(); }},
  };
  for (const TDialogCase &c : cases) {
    SCOPED_TRACE(c.Name);
    KlTest::TempDataFolder data;
    const QString path = data.FilePath("page.html");
    WriteBytes(path, "<p>\n</p>\n");
    TKestline window;
    TNotePad *editor = KlCommandsTest::ShowAndOpen(window, path);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, "x");
    ASSERT_TRUE(KlTest::ActOnModal([&] { c.Open(window); }, c.Close));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
    EXPECT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ReadBytes(path), QByteArray("<p>\n</p>\nx"));
    window.FormDestroy();
  }
}

struct TAwayCase {
  const char *Name;
  // Shows a dialog of the main window and returns it.
  std::function<QDialog *(TKestline &)> Open;
  // What closes it once another program holds the activation; empty where
  // the dialog goes by itself as it loses the activation.
  std::function<void(QDialog *)> Close;
};

// A dialog that closes while the user works in another program (the version
// window goes as soon as it loses the activation; a dialog the program
// closes on its own may go at any time) did not hold the activation as it
// went: the main window must not take it from the other program. A bare
// window stands for the other program: while it holds the activation no
// widget window of ours is active, as when the user works elsewhere.
TEST(DialogClose, ADialogClosedWhileAnotherProgramIsActiveLeavesTheActivationThere) {
  const std::vector<TAwayCase> cases = {
      {"version window, closes as it loses the activation",
       [](TKestline &w) -> QDialog * {
         TriggerItem(w, "About");
         return w.findChild<TAboutForm *>();
       },
       {}},
      {"non-modal dialog the program closes",
       [](TKestline &w) -> QDialog * {
         auto *dialog = new QDialog(&w);
         dialog->setAttribute(Qt::WA_DeleteOnClose);
         dialog->show();
         return dialog;
       },
       [](QDialog *dialog) { dialog->close(); }},
  };
  for (const TAwayCase &c : cases) {
    SCOPED_TRACE(c.Name);
    KlTest::TempDataFolder data;
    const QString path = data.FilePath("page.html");
    WriteBytes(path, "<p>\n</p>\n");
    TKestline window;
    KlCommandsTest::ShowAndOpen(window, path);
    QPointer<QDialog> dialog = c.Open(window);
    ASSERT_TRUE(dialog);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.data()));
    QWindow otherProgram;
    otherProgram.resize(100, 100);
    otherProgram.show();
    otherProgram.requestActivate();
    const auto gone = [&] { return !dialog || !dialog->isVisible(); };
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == &otherProgram || gone(); }));
    if (c.Close)
      c.Close(dialog);
    ASSERT_TRUE(QTest::qWaitFor(gone));
    EXPECT_FALSE(
        QTest::qWaitFor([&] { return QGuiApplication::focusWindow() != &otherProgram; }, 500));
    window.FormDestroy();
  }
}

}  // namespace
