/*
 * Checks how script errors are logged, how error codes map to kind names and warnings, and what
 * the assist window shows of errors, calls, variables and menu images. Most tests report an error
 * through ReportScriptError and then read the log file back, where the newest entry comes first.
 * The assist window has to be open, through ShowAssistWindow or debug mode, before its form is
 * examined, and closing it finishes only when deferred deletions run.
 */
#include "ScriptTestSupport.h"

#include "platform/NativePath.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

class ErrorLogTest : public ScriptTest {};

TEST_F(ErrorLogTest, EntryLayoutNewestFirstInUtf8) {
  Script->ReportScriptError("Memo2", 0, "対象の行");
  QStringList log = LogLines();
  // One entry takes six lines here: kind, script line, object, time, a one-line message and a rule
  // of 64 dashes.
  ASSERT_EQ(log.size(), 6);
  EXPECT_EQ(log[0], "        種類：NoObject");
  EXPECT_EQ(log[1], "      対象行：対象の行");
  EXPECT_EQ(log[2], "オブジェクト：Memo2");
  EXPECT_TRUE(QRegularExpression("^        時刻：\\d\\d:\\d\\d:\\d\\d \\d\\d/\\d\\d/\\d\\d$")
                  .match(log[3])
                  .hasMatch());
  EXPECT_EQ(log[4], "参照しようとしたオブジェクト Memo2 が見つかりませんでした。");
  EXPECT_EQ(log[5], QString(64, u'-'));

  Script->ReportScriptError("NULL", 15, "F();");
  log = LogLines();
  // The new entry goes in front and takes nine lines because its message is longer, so the kind
  // line of the Memo2 entry moves from index 0 to index 9.
  ASSERT_EQ(log.size(), 6 + 9);
  EXPECT_EQ(log[0], "        種類：Kls_Line［警告］");
  EXPECT_EQ(log[2], "オブジェクト：NULL");
  EXPECT_EQ(log[6], "代入文の場合は代入文字列を \"\" でくくるようにしてください。");
  EXPECT_EQ(log[9], "        種類：NoObject");

  QFile file(Script->LogFilePath());
  file.open(QIODevice::ReadOnly);
  const QByteArray bytes = file.readAll();
  // Compared as raw bytes, because decoding would hide the encoding: the file is UTF-8 with no
  // byte order mark before the first entry.
  EXPECT_TRUE(bytes.startsWith(QStringLiteral("        種類：Kls_Line").toUtf8()));
  EXPECT_TRUE(bytes.contains("\r\n"));
}

// A data folder named in bytes that are no UTF-8 (Shift_JIS 表, whose second
// byte is a "\", then a lone FF): the log is made there, with its missing
// folder, and read back and added to there; nothing lands beside it.
TEST_F(ErrorLogTest, TheLogOfADataFolderNamedInOtherBytesStaysThere) {
  const QTemporaryDir root;
  const QByteArray name("\x95\x5C\xff");
  TTestKlsHost host(Window.get(), root.path() + u'/' + NativePath::FromNative(name));
  TKlsScript script(host);
  script.ReportScriptError("Memo2", 0, "a");
  script.ReportScriptError("Memo3", 0, "b");
  QStringList log;
  ASSERT_TRUE(KlsTextFile::ReadLines(script.LogFilePath(), log));
  // Two entries of six lines. The second report has to keep what the first one wrote, so Memo3
  // stands at index 2 and Memo2 at 2 + 6 = 8.
  ASSERT_EQ(log.size(), 12);
  EXPECT_EQ(log[2], "オブジェクト：Memo3");
  EXPECT_EQ(log[8], "オブジェクト：Memo2");
  // Compared as native bytes, so a folder name that was re-encoded on the way would differ.
  EXPECT_EQ(NativePath::ToNative(script.LogFilePath()),
            NativePath::ToNative(root.path()) + "/" + name + "/scripts/log.txt");
  const std::vector<NativePath::TEntry> beside = NativePath::List(root.path());
  ASSERT_EQ(beside.size(), 1u);
  EXPECT_EQ(NativePath::ToNative(beside.front().Name), name);
  NativePath::RemoveAll(root.path() + u'/' + NativePath::FromNative(name));  // Qt's own removal cannot name it
}

TEST_F(ErrorLogTest, TableKindsAndWarnings) {
  // The suffix ［警告］ belongs to the kind name in the same rows where IsWarning is true. The menu
  // numbers follow no fixed step from the code: 17 gives -10, 22 gives -20, but 32 gives -60.
  const std::vector<std::tuple<int, QString, bool>> cases = {
      {1, "NoEvent", false},
      {3, "SYS_FatalError", false},
      {5, "Mthd_MNotFound", false},
      {9, "Mthd_Var", false},
      {11, "File_NoExists［警告］", true},
      {16, "Index_OutOfRange", false},
      {17, "Menu(-10)［警告］", true},
      {22, "Menu(-20)［警告］", true},
      {32, "Menu(-60)", false},
  };
  for (const auto &[code, kind, warning] : cases) {
    EXPECT_EQ(TKlsScript::ErrorKindName(code), kind);
    EXPECT_EQ(TKlsScript::IsWarning(code), warning) << code;
  }
  EXPECT_EQ(TKlsScript::ErrorMessage(5, "Memo"),
            "呼び出されたメソッドは Memo のメンバーではありません。");
}

TEST_F(ErrorLogTest, TheIconPageListsTheMenuImagesByIndex) {
  QPixmap red(16, 16);
  red.fill(Qt::red);
  // The indexes leave a gap, so the item text must be the image's own index and not its row.
  Host.Icons = {{12, QIcon(red)}, {123, QIcon(red)}};
  Script->ShowAssistWindow();
  TScriptAssistForm *form = Script->AssistForm();
  ASSERT_EQ(form->IconList->count(), 2);
  EXPECT_EQ(form->IconList->item(0)->text(), "12");
  EXPECT_EQ(form->IconList->item(1)->text(), "123");
  EXPECT_FALSE(form->IconList->item(1)->icon().isNull());
  Script->CloseAssistWindow();
}

TEST_F(ErrorLogTest, DebugModeOpensTheAssistWindowWithTheNewestErrorSelected) {
  Script->ReportScriptError("NULL", 4, "F()");
  // Outside debug mode an error opens no window.
  EXPECT_FALSE(Script->AssistWindowOpen());
  Script->DebugMode = true;
  Script->ReportScriptError("NULL", 4, "G()");
  ASSERT_TRUE(Script->AssistWindowOpen());
  EXPECT_TRUE(Host.AssistChecked);
  Script->ReportScriptError("NULL", 11, "H()");
  TScriptAssistForm *form = Script->AssistForm();
  // Three errors were reported, but F() came before the window opened, so the list holds only G()
  // and H().
  ASSERT_EQ(form->ErrorLogList->topLevelItemCount(), 2);
  EXPECT_EQ(form->ErrorLogList->currentItem(), form->ErrorLogList->topLevelItem(0));
  EXPECT_EQ(form->ErrorLogList->topLevelItem(0)->text(4), "H()");
  // The memo pads its labels with full-width spaces, while the log file uses two ordinary spaces
  // for each of them.
  EXPECT_TRUE(form->Memo->toPlainText().startsWith(
      "　　　　種類：File_NoExists［警告］\n　　　対象行：H()"));
  form->PageControl->setCurrentIndex(3);
  form->close();
  EXPECT_FALSE(Host.AssistChecked);
  // No event loop runs in the test, so the form's pending deletion has to be carried out here
  // before the window counts as closed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Script->AssistWindowOpen());
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "ScriptAssist", "Page", 0), 3);
}

TEST_F(ErrorLogTest, CallingLogGroupsAndIds) {
  // The second number's digits are put behind the first's, keeping at most the last three: 123456
  // adds 456. With a fourth digit, 235959 and 9999 would give 2359599999, too large for a 32-bit
  // int.
  EXPECT_EQ(TKlsScript::MakeGroupId(90507, 12), 9050712);
  EXPECT_EQ(TKlsScript::MakeGroupId(90507, 0), 905070);
  EXPECT_EQ(TKlsScript::MakeGroupId(235959, 9999), 235959999);
  EXPECT_EQ(TKlsScript::MakeGroupId(235959, 123456), 235959456);

  Run({"GetStrLen(\"a\")"});
  EXPECT_TRUE(Script->CallingLog.empty());  // nothing recorded while no one looks
  Script->FireEvent(Window.get(), ekShow, {});
  // With the window closed, an event leaves just its ID entry, with no event or function entry.
  ASSERT_EQ(Script->CallingLog.size(), 1u);
  EXPECT_EQ(Script->CallingLog[0].Kind, "ID");

  Script->ShowAssistWindow();
  Script->FireEvent(Window.get(), ekShow, {});
  Run({"GetStrLen(\"a\")", "$v = 1"});
  // The ID entry, the event and the function call; the assignment adds no entry and shows up in
  // VarList instead.
  ASSERT_EQ(Script->CallingLog.size(), 3u);
  EXPECT_EQ(Script->CallingLog[1].Kind, "event");
  EXPECT_EQ(Script->CallingLog[1].Target, "Kestline.onShow");
  EXPECT_EQ(Script->CallingLog[2].Kind, "function");
  EXPECT_EQ(Script->CallingLog[2].Target, "GetStrLen");
  EXPECT_EQ(Script->CallingLog[2].Image, 57);
  TScriptAssistForm *form = Script->AssistForm();
  ASSERT_EQ(form->CallLog->topLevelItemCount(), 1);
  EXPECT_EQ(form->CallLog->topLevelItem(0)->childCount(), 2);
  EXPECT_TRUE(form->VarList->toPlainText().contains("$v = 1"));
  const QModelIndex group = form->CallLog->model()->index(0, 0);
  // A group row gives -1, so callers can tell it from a row that stands for a call.
  EXPECT_EQ(form->CallLogRowIndex(group), -1);
  EXPECT_EQ(form->CallLogRowIndex(form->CallLog->model()->index(1, 0, group)), 1);
  Script->CloseAssistWindow();
}

}  // namespace
