#include "common/TestSupport.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/connect/ScriptConnect.h"
#include "mainwindow/frame/TKestline.h"
#include "script/KlsMenuDraw.h"
#include "script/KlsScript.h"

#include <QCoreApplication>
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool WaitFor(const std::function<bool()> &condition) {
  return QTest::qWaitFor(condition, KlTest::EventCeilingMs);
}

// The main window makes its interpreter when it is shown, runs the default
// definition file's onShow block and raises onMouseDown for the right button
// and the context-menu key in its editor.
TEST(ScriptConnection, ShowRightClickAndMenuKeyRaiseTheEvents) {
  KlTest::TempDataFolder data;
  TKestline window;
  ASSERT_NE(window.ScriptEngine, nullptr);
  EXPECT_EQ(window.ScriptEngine->KlsScript, nullptr);
  window.show();
  ASSERT_TRUE(WaitFor([&] { return window.ScriptEngine->KlsScript != nullptr; }));
  TKlsScript &script = *window.ScriptEngine->KlsScript;
  EXPECT_EQ(script.VariableValue("$this"), "Kestline");
  ASSERT_EQ(script.IncludeFiles.size(), 1u);  // the default file includes itself
  EXPECT_TRUE(script.IncludeFiles[0].endsWith("/kls/basic.kls"));

  QTest::mouseClick(window.Memo->viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(20, 10));
  ASSERT_TRUE(WaitFor([&] { return script.VariableValue("$this") == "Kestline.Memo"; }));
  EXPECT_EQ(script.VariableValue("$evt.btn"), "mbRight");
  EXPECT_EQ(script.VariableValue("$evt.x"), "20");
  EXPECT_EQ(script.VariableValue("$evt.ssShift"), "1");
  EXPECT_EQ(script.VariableValue("$evt.ssRight"), "1");

  // The value dialogs open through the tag layer; a path that names no
  // component gives NULL without a dialog.
  script.ExecuteStatement("$d = ShowStrDlg(\"Kestline.NoSuchThing\", \"e\", \"t\", \"v\")");
  EXPECT_EQ(script.VariableValue("$d"), "NULL");
  EXPECT_TRUE(KlTest::ActOnModal(
      [&] { script.ExecuteStatement("$d = ShowStrDlg(\"Kestline.Memo\", \"e\", \"t\", \"v\")"); },
      [](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); }));
  EXPECT_EQ(script.VariableValue("$d"), "");

  script.SetVariable("$this", "");
  QTest::keyClick(window.Memo, Qt::Key_Menu);
  ASSERT_TRUE(WaitFor([&] { return script.VariableValue("$this") == "Kestline.Memo"; }));
  EXPECT_EQ(script.VariableValue("$evt.x"), "0");
  EXPECT_EQ(script.VariableValue("$evt.ssShift"), "0");
}

}  // namespace

namespace {

QAction *MenuItem(QMenu *menu, const QString &caption) {
  for (QAction *item : menu->actions())
    if (item->text() == caption)
      return item;
  return nullptr;
}

// The context-menu key pops the default definition file's menu up at the
// caret: the editing menu first, its copy item copies the selection.
TEST(ScriptConnection, ContextMenuKeyShowsTheEditingMenu) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  ASSERT_TRUE(WaitFor([&] { return window.ScriptEngine->KlsScript != nullptr; }));
  TKlsScript &script = *window.ScriptEngine->KlsScript;
  window.Memo->SetText("abc");
  window.Memo->SelectAll();
  QTest::keyClick(window.Memo, Qt::Key_Menu);
  QMenu *popup = script.ScriptPopup.get();
  ASSERT_TRUE(WaitFor([&] { return popup->isVisible(); }));
  EXPECT_EQ(popup->actions().first()->text(), "元に戻す(&U)");
  ASSERT_NE(MenuItem(popup, "タグパレット(&H)"), nullptr);
  QAction *copy = MenuItem(popup, "コピー(&C)");
  ASSERT_NE(copy, nullptr);
  QGuiApplication::clipboard()->clear();
  copy->trigger();
  popup->hide();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "abc");
}

// The file-selector object reads the pane's own entries and rows.
TEST(ScriptConnection, FileSelectorObjectSeesThePane) {
  KlTest::TempDataFolder data;
  for (const char *name : {"a.html", "b.css"}) {
    QFile file(data.FilePath(name));
    file.open(QIODevice::WriteOnly);
  }
  TKestline window;
  window.show();
  ASSERT_TRUE(WaitFor([&] { return window.ScriptEngine->KlsScript != nullptr; }));
  TKlsScript &script = *window.ScriptEngine->KlsScript;
  script.ExecuteStatement(QStringLiteral("Kestline.FileSelector.Dir(\"") + data.Path() + "\")");
  ASSERT_TRUE(WaitFor([&] {
    script.ExecuteStatement("$n = Kestline.FileSelector.GetListCount()");
    return script.VariableValue("$n").toInt() >= 2;
  }));
  script.ExecuteStatement(QStringLiteral("$i = Kestline.FileSelector.GetFileIndex(\"") +
                          data.FilePath("B.CSS") + "\")");
  script.ExecuteStatement("$name = Kestline.FileSelector.GetItemNameFromFileIndex($i)");
  EXPECT_EQ(script.VariableValue("$name"), "b.css");
}

}  // namespace
