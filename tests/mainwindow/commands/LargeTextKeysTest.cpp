// Keys in a text long enough that the editor's store moves its gap to the
// caret over several idle turns: what the keys type lands where the caret is,
// and the file saved holds exactly that.
#include "common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/CommandsTestSupport.h"
#include "mainwindow/frame/TKestline.h"

#include <QTest>

#include <gtest/gtest.h>

using KlCommandsTest::ReadBytes;
using KlCommandsTest::WriteBytes;

TEST(LargeTextKeys, FarCaretJumpsThenKeysSaveExactlyWhatWasTyped) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath("large.txt");
  QByteArray lines;
  for (int n = 0; lines.size() < 3 * TNotePad::IdleGapSlice; ++n)
    lines += "line " + QByteArray::number(n) + " of the text\r\n";
  WriteBytes(path, lines);
  TKestline window;
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.OpenFile(path, 2);
  TNotePad *editor = window.Memo;
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Z);  // the gap is where the load left it
  QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
  QCoreApplication::processEvents();  // one slice of the way to the start
  QTest::keyClick(editor, Qt::Key_A);
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Backspace);  // before any idle turn
  QTest::keyClick(editor, Qt::Key_Y);
  QTest::qWait(50);
  QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
  QTest::qWait(50);  // the gap is back at the start
  QTest::keyClick(editor, Qt::Key_B);
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadBytes(path) == "ba" + lines + "y");
  for (int step = 0; step < 5; ++step) QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(ReadBytes(path) == lines);
  window.FormDestroy();
}
