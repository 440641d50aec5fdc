// After a dialog the main window opened closes, its keys act again at once.
#include "checks/SearchForms.h"
#include "common/TestSupport.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/CommandsTestSupport.h"
#include "mainwindow/ShownWindow.h"
#include "mainwindow/frame/TKestline.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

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

}  // namespace
