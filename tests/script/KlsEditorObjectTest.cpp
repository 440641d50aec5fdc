/*
 * Drives the editor through the object Kestline.Memo as a script sees it, and compares the
 * editor's own state with what the script statements should have done. It covers positions,
 * editing, clipboard, posted keys, object paths and markup methods. Scripts count characters from
 * 1 while the editor counts from 0, so expected numbers often differ by one. Key methods only post
 * their events; a test has to deliver them before it looks at the caret or the text. Tests that
 * provoke a fatal error set up an answer for its message box first.
 */
#include "ScriptTestSupport.h"
#include "common/HeldClipboardReads.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QTimer>

namespace {

class EditorObjectTest : public ScriptTest {
 protected:
  EditorObjectTest() {
    QFile file(KlTest::DataFile(KlTest::SuiteDataDir(), "page.html"));
    file.open(QIODevice::ReadOnly);
    Page = QString::fromUtf8(file.readAll());
    Memo->LoadFromString(Page);
  }
  // Looks in the editor's present text, so it also finds what an earlier step inserted. The ASSERT
  // leaves only this helper; the test that called it goes on. The start is set before the length,
  // which counts from it.
  void Select(const QString &text) {
    const int at = int(Memo->Text().indexOf(text));
    ASSERT_GE(at, 0) << text.toStdString();
    Memo->SetSelectionStart(at);
    Memo->SetSelectionLength(int(text.size()));
  }
  // The text has to be present: a search without a hit gives -1, and the caret would land at an
  // unrelated place.
  void Caret(const QString &before) {
    Memo->SetSelectionStart(int(Memo->Text().indexOf(before) + before.size()));
  }
  void Call(const QString &statement) { Run({statement}); }
  // Delivers the key presses the key methods posted.
  void DeliverKeys() { QCoreApplication::sendPostedEvents(Memo); }

  QString Page;
};

TEST_F(EditorObjectTest, PositionsAndSelection) {
  Memo->SetSelectionStart(0);
  // At the very beginning the character position reads 1 but the row reads 0: rows count from 0 on
  // both sides.
  Run({"$s = Kestline.Memo.GetSelStart()", "$r = Kestline.Memo.GetRow()"});
  EXPECT_EQ(Var("$s"), "1");
  EXPECT_EQ(Var("$r"), "0");
  Call("Kestline.Memo.SetRow(8)");
  EXPECT_EQ(Memo->CaretLine(), 8);
  // Position 4 of the script is offset 3 of the editor, so the two characters selected next are
  // those at offsets 3 and 4.
  Call("Kestline.Memo.SetSelStart(4)");
  EXPECT_EQ(Memo->SelectionStart(), 3);
  Call("Kestline.Memo.SetSelLength(2)");
  Run({"$t = Kestline.Memo.GetSelText()"});
  EXPECT_EQ(Var("$t"), "ml");
  Call("Kestline.Memo.SetSelLength(x)");  // a text that is no number doubles the length
  EXPECT_EQ(Memo->SelectionLength(), 4);
  Call("Kestline.Memo.CleanSelection()");
  EXPECT_EQ(Memo->SelectionLength(), 0);
  EXPECT_EQ(Memo->SelectionStart(), 3);
  Call("Kestline.Memo.SelectAll()");
  EXPECT_EQ(Memo->SelectedText(), Memo->Text());
  // A start past the end is brought back to the end of the text without a report.
  Call("Kestline.Memo.SetSelStart(99999)");
  EXPECT_EQ(Memo->SelectionStart(), Memo->TextLength());
  EXPECT_TRUE(ErrorKinds().isEmpty());
}

// Numbers at the ends of int are clamped in 64 bits, never overflowed; a new
// start collapses the selection even where the start stays.
TEST_F(EditorObjectTest, ExtremeSelectionValuesAreClamped) {
  const int length = Memo->TextLength();
  const struct {
    const char *Statement;
    int Start, Length;
  } cases[] = {
      {"Kestline.Memo.SetSelStart(-2147483648)", 0, 0},
      {"Kestline.Memo.SetSelStart(2147483647)", length, 0},
      {"Kestline.Memo.SetSelStart(3)", 2, 0},
      {"Kestline.Memo.SetSelLength(2147483647)", 2, length - 2},
      {"Kestline.Memo.SetSelLength(-2147483648)", 2, -2},
  };
  // The cases build on each other: SetSelStart(3) leaves offset 2, from which both lengths are
  // measured. The greatest length reaches to the end of the text. The smallest runs backwards and
  // stops at the beginning, hence -2.
  for (const auto &c : cases) {
    Call(c.Statement);
    EXPECT_EQ(Memo->SelectionStart(), c.Start) << c.Statement;
    EXPECT_EQ(Memo->SelectionLength(), c.Length) << c.Statement;
  }
  Memo->SetSelectionStart(2);
  // A selection is needed here, since otherwise the collapse couldn't be seen. Script position 3
  // is offset 2, the start it already has.
  Memo->SetSelectionLength(3);
  Call("Kestline.Memo.SetSelStart(3)");
  EXPECT_EQ(Memo->SelectionStart(), 2);
  EXPECT_EQ(Memo->SelectionLength(), 0);
}

TEST_F(EditorObjectTest, EditingAndUndo) {
  Select("日本語の段落");
  Call("Kestline.Memo.Insert(\"新しい段落\")");
  EXPECT_TRUE(Memo->Text().contains("<p id=\"first\">新しい段落</p>"));
  Call("Kestline.Memo.Undo()");
  EXPECT_EQ(Memo->Text(), Page);
  Call("Kestline.Memo.Redo()");
  EXPECT_TRUE(Memo->Text().contains("新しい段落"));
  Select("新しい段落");
  Call("Kestline.Memo.ClearSelection()");
  EXPECT_TRUE(Memo->Text().contains("<p id=\"first\"></p>"));
  Select("リンク");
  Call("Kestline.Memo.InsertTag(\"<STRONG>\", \"</STRONG>\")");
  // The case of inserted tags follows a setting this test doesn't fix, so both forms are accepted.
  EXPECT_TRUE(Memo->Text().contains("<STRONG>リンク</STRONG>") ||
              Memo->Text().contains("<strong>リンク</strong>"));
  // The wrapped text stays selected without its new tags.
  EXPECT_EQ(Memo->SelectedText(), "リンク");
  Call("Kestline.Memo.Clear()");
  EXPECT_EQ(Memo->Text(), "");
}

TEST_F(EditorObjectTest, SelectionAndClipboardCommands) {
  Memo->LoadFromString("一行目 word\n二行目\n三行目");
  // Offset 6 lies inside "word", which begins at offset 4 behind three characters and a blank.
  Memo->SetSelectionStart(6);
  Call("Kestline.Memo.SelectWord()");
  EXPECT_EQ(Memo->SelectedText(), "word");
  Call("Kestline.Memo.CopyToClipboard()");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "word");
  // Offset 9 is the first character of the second line: the line break stands at offset 8.
  Memo->SetSelectionStart(9);
  Call("Kestline.Memo.SelectLine()");
  EXPECT_EQ(Memo->CaretLine(), 1);
  Memo->SetSelectionStart(0);
  Memo->SetSelectionLength(3);
  Call("Kestline.Memo.CutToClipboard()");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "一行目");
  EXPECT_TRUE(Memo->Text().startsWith(" word"));
  Memo->SetSelectionStart(Memo->TextLength());
  Call("Kestline.Memo.PasteFromClipboard()");
  EXPECT_TRUE(Memo->Text().endsWith("三行目一行目"));
  Call("Kestline.Memo.ScrollToCaret()");

  Memo->SetSelectionStart(1);
  Run({"Kestline.Memo.Down(2)", "Kestline.Memo.Up(1)", "Kestline.Memo.Delete()"});
  DeliverKeys();
  EXPECT_EQ(Memo->CaretLine(), 1);
  EXPECT_EQ(Memo->GetLine(1).size(), 2);  // one character deleted on the second line
  EXPECT_TRUE(ErrorKinds().isEmpty());
}

// A script goes on with its next line right after a paste: the text another
// program holds is in by then, even where the window's own pastes wait for it.
TEST_F(EditorObjectTest, AScriptsPasteIsDoneBeforeItsNextLine) {
  THeldClipboardReads otherProgram;
  QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
  Memo->LoadFromString("<p></p>");
  Memo->SetSelectionStart(3);
  // Queued before the script starts, the answer can come in only when events are processed. Run
  // doesn't return in between, so the paste itself has to wait for it; otherwise "!" would be
  // inserted ahead of the pasted text.
  QTimer::singleShot(0, [&] { otherProgram.Answer({true, QStringLiteral("pasted"), {}}); });
  Run({"Kestline.Memo.PasteFromClipboard()", "Kestline.Memo.Insert(\"!\")"});
  EXPECT_EQ(Memo->Text(), "<p>pasted!</p>");
  QGuiApplication::clipboard()->setText(QStringLiteral("other"));
  // Selects the six characters of "pasted" and leaves the "!" outside, which is why it's still
  // there after the exchange.
  Memo->SetSelectionStart(3);
  Memo->SetSelectionLength(6);
  QTimer::singleShot(0, [&] { otherProgram.Answer({true, QStringLiteral("other"), {}}); });
  Run({"Kestline.Memo.ClipExchange()", "$t = Kestline.Memo.GetSelText()"});
  EXPECT_EQ(Var("$t"), "other");
  EXPECT_EQ(Memo->Text(), "<p>other!</p>");
  // The exchange has put the replaced text on the clipboard in place of "other".
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "pasted");
}

TEST_F(EditorObjectTest, ListWrapsEverySelectedLine) {
  Memo->LoadFromString("a\nb");
  Memo->SelectAll();
  Call("Kestline.Memo.List(\"<li>\", \"</li>\")");
  // The last line gets a line break as well, although the text had none at its end.
  EXPECT_EQ(Memo->Text(), "<li>a</li>\n<li>b</li>\n");
  // Setting the start drops the selection, and without one List changes nothing.
  Memo->SetSelectionStart(0);
  Call("Kestline.Memo.List(\"<li>\", \"</li>\")");
  EXPECT_EQ(Memo->Text(), "<li>a</li>\n<li>b</li>\n");
}

TEST_F(EditorObjectTest, ClipboardAndClipboardHistory) {
  // With nothing selected the cut adds no entry to the history and leaves the text alone.
  Memo->SetSelectionStart(0);
  Call("Kestline.Memo.CutToClipLog()");
  EXPECT_TRUE(Host.ClipLog.isEmpty());
  EXPECT_EQ(Memo->Text(), Page);
  Select("日本語");
  Call("Kestline.Memo.CopyToClipLog()");
  Call("Kestline.Memo.CutToClipLog()");
  // Copy and cut each add an entry, even when the text is the same as the one before.
  EXPECT_EQ(Host.ClipLog, QStringList({"日本語", "日本語"}));
  EXPECT_TRUE(Memo->Text().contains("<p id=\"first\">の段落</p>"));

  QGuiApplication::clipboard()->setText("交換");
  Select("リンク");
  Call("Kestline.Memo.ClipExchange()");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "リンク");
  EXPECT_EQ(Memo->SelectedText(), "交換");
  EXPECT_TRUE(Memo->Text().contains(">交換</a>"));
}

TEST_F(EditorObjectTest, KeysArePostedAndArrivedAfterTheScript) {
  Memo->SetSelectionStart(10);
  Run({"Kestline.Memo.Left(3)", "$during = Kestline.Memo.GetSelStart()"});
  EXPECT_EQ(Var("$during"), "11");  // the keys wait until the script has ended
  DeliverKeys();
  EXPECT_EQ(Memo->SelectionStart(), 7);

  Call("Kestline.Memo.Left()");  // no number: reported, pressed once
  DeliverKeys();
  EXPECT_EQ(Memo->SelectionStart(), 6);
  // This call and the next three press nothing, for different reasons: a wrong argument count, a
  // key name in small letters, a key that isn't known, and a refused number. The caret therefore
  // stays at 6.
  Call("Kestline.Memo.Left(1, 2)");  // wrong count: nothing pressed
  Call("Kestline.Memo.Key(\"vk_left\", 1)");
  Call("Kestline.Memo.Key(\"VK_F16\", 1)");
  Call("Kestline.Memo.Left(-99999)");
  DeliverKeys();
  EXPECT_EQ(Memo->SelectionStart(), 6);
  Call("Kestline.Memo.Key(\"VK_RIGHT\", 2)");
  Call("Kestline.Memo.SetFocus(\"ignored\")");
  DeliverKeys();
  EXPECT_EQ(Memo->SelectionStart(), 8);
  // The first entry comes from Left() without a number, which still pressed its key once; the
  // others follow the four refused calls in order. SetFocus adds nothing, though its argument has
  // no use.
  EXPECT_EQ(ErrorKinds(), QStringList({"Mthd_InvalidVar", "Mthd_Var", "Mthd_UnknownVar",
                                       "Mthd_UnknownVar", "Mthd_InvalidVar"}));

  Memo->LoadFromString("ab");
  Memo->SetSelectionStart(1);
  // Worked through from "ab" with the caret behind "a": BackSpace leaves "b", Return puts a line
  // break before it, and the space lands between the two.
  Run({"Kestline.Memo.BackSpace()", "Kestline.Memo.Return()",
       "Kestline.Memo.Key(\"VK_SPACE\", 1)"});
  DeliverKeys();
  EXPECT_EQ(Memo->Text(), "\n b");
}

// A count no script needs would post millions of events: refused whole,
// with the message that names the limit.
TEST_F(EditorObjectTest, AKeyCountBeyondTheLimitIsRefused) {
  KlTest::MessageBoxAnswers answers(IDOK);
  Memo->SetSelectionStart(10);
  // Lowered so that the edge can be tested with few events.
  Script->MaxKeyPresses = 50;
  Run({"Kestline.Memo.Left(1000000)", "$after = 1"});
  // The fatal error ends the script, so the statement behind the refused call is never reached.
  EXPECT_EQ(Var("$after"), "<unset>");
  EXPECT_EQ(ErrorKinds(), QStringList({"SYS_FatalError"}));
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.contains("キー入力の回数（1000000 回）"));
  DeliverKeys();
  EXPECT_EQ(Memo->SelectionStart(), 10);
  // A count equal to the limit is still accepted. Fifty steps from offset 10 simply stop at the
  // start of the text.
  Run({"Kestline.Memo.Left(50)"});
  DeliverKeys();
  EXPECT_EQ(Memo->SelectionStart(), 0);
}

TEST_F(EditorObjectTest, PathsAndDispatchErrors) {
  // The window owns the object as its child and deletes it, so the test doesn't.
  auto *other = new QObject(Window.get());
  other->setObjectName("MyScript");
  Run({"$x = kestline.memo.GetRow()", "Kestline.MyScript.Anything()", "Kestline.Nothing.GetRow()",
       "Kestline.Memo.getrow()", "$t = Kestline.Memo.GetTopRow()"});
  // Object names in a path match in any case, so "kestline.memo" finds the editor. A call that
  // can't be carried out leaves its own text in the variable, as $t shows.
  EXPECT_EQ(Var("$x"), "0");
  EXPECT_EQ(Var("$t"), "Kestline.Memo.GetTopRow()");
  EXPECT_EQ(ErrorKinds(), QStringList({"NoObject", "Mthd_MNotFound"}));
  const QStringList log = LogLines();
  EXPECT_TRUE(log.contains("オブジェクト：Memo"));
  EXPECT_TRUE(log.contains("オブジェクト：Kestline.Nothing"));
  EXPECT_EQ(TKlsScript::GetObjectPath(Memo), "Kestline.Memo");
  EXPECT_EQ(TKlsScript::GetObjectPath(Window.get()), "Kestline");
  EXPECT_EQ(TKlsScript::GetObjectPath(nullptr), "NULL");
  // Panels between a window and its component are not part of the path.
  auto *panel = new QWidget(Window.get());
  panel->setObjectName("Panel");
  auto *inner = new QObject(panel);
  inner->setObjectName("Inner");
  EXPECT_EQ(TKlsScript::GetObjectPath(inner), "Kestline.Inner");
  // The search agrees with GetObjectPath: the panel is passed over here too, and case doesn't
  // matter.
  EXPECT_EQ(Script->FindObjectByPath("kestline.inner"), inner);
  // A component may be known to scripts by another name than its object name.
  Window->setObjectName("TKestline");
  // The property takes the place of the object name in both directions, when a path is built and
  // when one is searched.
  Window->setProperty(TKlsScript::ScriptNameProperty, "Kestline");
  EXPECT_EQ(TKlsScript::GetObjectPath(Memo), "Kestline.Memo");
  EXPECT_EQ(Script->FindObjectByPath("Kestline.Memo"), Memo);
}

TEST_F(EditorObjectTest, MarkupMethodsUseTheCaretRanges) {
  Caret("<a hr");
  // RenewCaretInfo has to come first, because it fills the $caret variables for the present caret.
  // The old value is read before the new one is set, while the range still fits the text.
  Run({"Kestline.Memo.RenewCaretInfo()",
       "$h = Kestline.Memo.GetTagAttribute(\"href=\", $caret.TagRange.x1, $caret.TagRange.x2)",
       "Kestline.Memo.SetTagAttribute(\"target=\", \"_blank\", $caret.TagRange.x1, "
       "$caret.TagRange.x2)"});
  EXPECT_EQ(Var("$caret.TagName"), "a");
  EXPECT_EQ(Var("$h"), "index.html");
  EXPECT_TRUE(Memo->Text().contains("target=\"_blank\""));
  // The old value is gone, so the existing attribute was changed and no second one added.
  EXPECT_FALSE(Memo->Text().contains("_self"));

  Caret("p { col");
  Run({"Kestline.Memo.RenewCaretInfo()",
       "$c = Kestline.Memo.GetCssAttribute(\"color\", $caret.CssRange.x1, $caret.CssRange.x2)",
       "Kestline.Memo.SetCssAttribute(\"color\", \"blue\", $caret.CssRange.x1, "
       "$caret.CssRange.x2)"});
  EXPECT_EQ(Var("$caret.InCss"), "1");
  EXPECT_EQ(Var("$c").trimmed(), "red");
  EXPECT_TRUE(Memo->Text().contains("blue"));

  KlTest::MessageBoxAnswers answers(IDOK);
  // A range bound that is no number is fatal: the script stops there and $after stays unset.
  Run({"$bad = Kestline.Memo.GetTagAttribute(\"href=\", \"x\", \"1\")", "$after = 1"});
  EXPECT_EQ(Var("$after"), "<unset>");
  EXPECT_EQ(ErrorKinds().last(), "SYS_FatalError");
}

TEST_F(EditorObjectTest, CloseTagRefreshAndDeleteTags) {
  Memo->LoadFromString("<div><p class=\"a\">text");
  Memo->SetSelectionStart(Memo->TextLength());
  // The nearest open element is closed, here p and not the div around it.
  Call("Kestline.Memo.CloseTag()");
  EXPECT_EQ(Memo->Text(), "<div><p class=\"a\">text</p>");
  Memo->SetSelectionStart(Memo->TextLength());
  Call("Kestline.Memo.CloseTag()");
  EXPECT_EQ(Memo->Text(), "<div><p class=\"a\">text</p>");  // p is closed already
  // Offset 3 lies within "<div>", where an end tag would break the markup.
  Memo->SetSelectionStart(3);
  Call("Kestline.Memo.CloseTag()");
  EXPECT_EQ(Memo->Text(), "<div><p class=\"a\">text</p>");  // inside a tag

  // Elements that take no end tag, declarations and processing instructions
  // are passed over; the name ends at any white space or a closing "/".
  const struct {
    const char *Text;
    const char *Closed;
  } nearest[] = {
      {"<p>line<br>", "<p>line<br></p>"},
      {"<p>a<wbr>b<source src=\"x\"><track/>", "<p>a<wbr>b<source src=\"x\"><track/></p>"},
      {"<!DOCTYPE html>\n<?php x ?>", "<!DOCTYPE html>\n<?php x ?>"},
      {"<a\nhref=\"u\">t", "<a\nhref=\"u\">t</a>"},
      {"<em/>", "<em/></em>"},
  };
  // The slash makes no difference by itself: "track" is passed over because it takes no end tag,
  // while "<em/>" still counts as open and gets "</em>".
  for (const auto &c : nearest) {
    Memo->LoadFromString(QString::fromUtf8(c.Text));
    Memo->SetSelectionStart(Memo->TextLength());
    Call("Kestline.Memo.CloseTag()");
    EXPECT_EQ(Memo->Text(), QString::fromUtf8(c.Closed)) << c.Text;
  }

  Memo->LoadFromString("<B>太字</B> と <I>斜体</I>");
  Memo->SelectAll();
  Call("Kestline.Memo.DeleteTags()");
  EXPECT_EQ(Memo->Text(), "太字 と 斜体");
  // TagFormat 1 asks for small letters. It's set before RefreshTags, which rewrites the selected
  // tags by this setting and leaves the text between them alone.
  Settings().WriteIniInteger("Kestline.ini", "HTML", "TagFormat", 1);
  Memo->LoadFromString("<B>太字</B>");
  Memo->SelectAll();
  Call("Kestline.Memo.RefreshTags()");
  EXPECT_EQ(Memo->Text(), "<b>太字</b>");
}

}  // namespace
