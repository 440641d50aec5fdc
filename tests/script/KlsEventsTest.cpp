/*
 * Checks that events run the right script handler, that ${...} pieces in a text are expanded, and
 * that the tag, comment or CSS block around the caret is found. FireEvent sets the predefined
 * variables and runs the file named in its EventInfo, or DefaultFile when none is given. Variables
 * outlive the run, which is how the tests see what a handler or a piece did. Where a bound or a
 * fault stops a script, MessageBoxAnswers has to exist first to answer the message box.
 */
#include "ScriptTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

class EventTest : public ScriptTest {
 protected:
  // Both handlers leave a variable behind as proof that they ran. The mouse handler also sets
  // $evt.default to 0, which makes FireEvent return false.
  EventTest() {
    Script->DefaultFile = WriteFile("kls/basic.kls",
                                    "event Kestline.onShow()\n{\n$shown = $this\n};\n"
                                    "event Kestline.Memo.onMouseDown()\n{\n$clicked = $evt.btn\n"
                                    "$evt.default = 0\n};\n");
  }
};

TEST_F(EventTest, MouseDownSetsTheEventVariablesAndRunsTheDefaultFile) {
  TKlsScript::EventInfo info;
  info.X = 120;
  info.Y = 45;
  info.Button = mbRight;
  info.Shift = ssShift | ssRight;
  EXPECT_FALSE(Script->FireEvent(Memo, ekMouseDown, info));
  // Values reach the script as text: a button by its name, shift flags as 1 or 0, and an unset key
  // as -1. $evt.path is empty because the event named no file, while $file.name still tells which
  // file ran.
  const std::vector<std::pair<QString, QString>> expected = {
      {"$evt.x", "120"},
      {"$evt.y", "45"},
      {"$evt.btn", "mbRight"},
      {"$evt.ssShift", "1"},
      {"$evt.ssRight", "1"},
      {"$evt.ssCtrl", "0"},
      {"$evt.key", "-1"},
      {"$this", "Kestline.Memo"},
      {"$clicked", "mbRight"},
      {"$file.name", "basic.kls"},
      {"$file.dir", Host.KlsFolder()},
      {"$evt.path", ""},
      {"$app.name", "Kestline 5"},
      {"$app.major_ver", "522"},
      {"$app.ver", "5.22"},
      {"$dir.user_kls", Host.ScriptsFolder()},
      {"$dir.settings", Data.Path()},
  };
  for (const auto &[name, value] : expected) EXPECT_EQ(Var(name), value) << name.toStdString();

  // Nothing is carried over from the mouse event: the result is true again, and $evt.btn is back
  // to the mbLeft of a fresh EventInfo.
  EXPECT_TRUE(Script->FireEvent(Window.get(), ekShow, {}));
  EXPECT_EQ(Var("$shown"), "Kestline");
  EXPECT_EQ(Var("$evt.btn"), "mbLeft");
}

TEST_F(EventTest, UserScriptRunsItsOwnFile) {
  const QString user = WriteFile("scripts/mine.kls",
                                 "event Kestline.MyScript.onClick()\n{\n$mine = $file.name\n};\n");
  auto *menu = new QObject(Window.get());
  // The object name is what links this object to the handler Kestline.MyScript.onClick.
  menu->setObjectName("MyScript");
  TKlsScript::EventInfo info;
  info.FilePath = user;
  Script->FireEvent(menu, ekClick, info);
  EXPECT_EQ(Script->CurrentFile, user);
  EXPECT_EQ(Var("$mine"), "mine.kls");
  EXPECT_EQ(Var("$evt.path"), user);
}

TEST_F(EventTest, AnEventStopsWhenItsVariablesOutgrowTheBound) {
  KlTest::MessageBoxAnswers answers(IDOK);
  // $big alone fits with 60 characters, but "$big$big" would make 120, over the bound of 100, so
  // the handler is stopped at its assignment.
  Script->MaxTextLength = 100;
  Script->SetVariable("$big", QString(60, u'x'));
  TKlsScript::EventInfo info;
  // A value is data: the predefined path holding "$big" grows nothing; the
  // script's own text does.
  info.FilePath = WriteFile("scripts/$big$big.kls",
                            "event Kestline.onShow()\n{\n$x = \"$big$big\"\n};\n");
  // The result is still true although the handler was stopped, as $evt.default was never set to 0.
  EXPECT_TRUE(Script->FireEvent(Window.get(), ekShow, info));
  EXPECT_EQ(Var("$evt.path"), info.FilePath);
  EXPECT_EQ(ErrorKinds(), QStringList({"SYS_FatalError"}));
  EXPECT_EQ(answers.Requests().size(), 1u);
}

TEST_F(EventTest, UnknownEventKindIsReported) {
  Script->FireEvent(Window.get(), 7, {});
  EXPECT_EQ(ErrorKinds(), QStringList({"NoEvent"}));
  EXPECT_TRUE(LogLines().contains("      対象行：情報はありません。"));
}

TEST_F(EventTest, EmbeddedScriptExpansion) {
  Script->SetVariable("$name", "World");
  // A line with an expanded piece ends in a line break even at the end of the text, while "plain"
  // gets none. An assignment yields nothing, so "${$n = 5}${$n}" gives a single 5. CRLF becomes
  // LF, and a "${" that is never closed stays as text.
  const std::vector<std::pair<QString, QString>> cases = {
      {"Hello ${$name}!", "Hello World!\n"},
      {"${$n = 5}${$n}", "5\n"},
      {"${GetStrLen(\"abc\")}", "3\n"},
      {"${Print(\"\\\"q\\\"\")}", "\\\"q\\\"\n"},
      {"a\r\nb\r\n", "a\nb\n"},
      {"plain", "plain"},
      {"open ${ without end\n", "open ${ without end\n"},
      {"x ${$name} y\nz", "x World y\nz"},
  };
  for (const auto &[text, expected] : cases)
    EXPECT_EQ(Script->ScanText(Memo, text, {}), expected) << text.toStdString();
  EXPECT_EQ(Var("$this"), "Kestline.Memo");
}

TEST_F(EventTest, ExpansionGoesOnAfterAFault) {
  KlTest::MessageBoxAnswers answers(IDOK);
  // The piece at fault is replaced by its own source without the ${ }, and the next piece still
  // runs and gives 2.
  EXPECT_EQ(Script->ScanText(Memo, "${SubString(\"abc\", \"x\", \"1\")}|${GetStrLen(\"ab\")}", {}),
            "SubString(\"abc\", \"x\", \"1\")|2\n");
  EXPECT_EQ(ErrorKinds(), QStringList({"SYS_FatalError"}));
}

// A snippet of many identical lines expands in one pass: a search for the
// current piece from the first line at every step never finished on one of
// this size.
TEST_F(EventTest, LargeTextExpandsInOnePass) {
  constexpr int lines = 150000;
  const QString line = u"<li>${$item}</li>\n"_qs;
  // The first line only assigns, so an empty line is left of it in the expected text.
  QString text = u"${$item = \"x\"}\n"_qs;
  QString expected = u"\n"_qs;
  text.reserve(text.size() + line.size() * lines);
  for (int i = 0; i < lines; ++i) {
    text += line;
    expected += u"<li>x</li>\n"_qs;
  }
  const std::optional<QString> expanded = Script->ScanText(Memo, text, {});
  ASSERT_TRUE(expanded.has_value());
  EXPECT_EQ(expanded->size(), expected.size());
  // Not EXPECT_EQ, which would print both texts, over a million characters each, on failure.
  EXPECT_TRUE(*expanded == expected);
}

// The expansion stops at the script time bound with a message that says so,
// and gives no text: the caller keeps what it had.
TEST_F(EventTest, ExpansionStoppedByTheTimeBoundGivesNoText) {
  KlTest::MessageBoxAnswers answers(IDOK);
  // A negative bound has already passed when the expansion begins, so the test needs no waiting.
  Script->MaxRunMilliseconds = -1;
  EXPECT_EQ(Script->ScanText(Memo, u"a ${$n = 1}\nb\n"_qs, {}), std::nullopt);
  EXPECT_EQ(Var("$n"), "<unset>");  // no piece ran
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.contains(u"展開を止めました"_qs))
      << answers.Requests()[0].Text.toStdString();
  EXPECT_EQ(ErrorKinds(), QStringList({"SYS_FatalError"}));
}

struct TCaretCase {
  QString Text;
  // Counts the characters before the caret: 3 in "<b>x" stands just behind the ">", outside the
  // tag.
  int Caret;
  bool InTag, InCss, InComment, InCloseTag;
  // For a comment this is the text between its marks, spaces included; in a CSS block it is empty
  // and TagBody holds the block with its braces.
  QString TagName;
  QString TagBody;
};

TEST_F(EventTest, CaretContext) {
  // In the last row the caret is inside the tag, yet no tag is found: the search is bounded, and a
  // tag this long exceeds it.
  const std::vector<TCaretCase> cases = {
      {"x <a href=\"u\">y", 7, true, false, false, false, "a", "<a href=\"u\">"},
      {"</div >", 3, true, false, false, true, "div", "</div >"},
      {"<!-- note -->", 5, true, false, true, false, " note ", "<!-- note -->"},
      {"p { color: red }", 6, false, true, false, false, "", "{ color: red }"},
      {"<b>x", 3, false, false, false, false, "", ""},
      {"<" + QString(700, u'a') + ">", 650, false, false, false, false, "", ""},
  };
  for (const TCaretCase &c : cases) {
    Memo->LoadFromString(c.Text);
    Memo->SetSelectionStart(c.Caret);
    TKlsScript::CaretInfo info;
    TKlsScript::ComputeCaretInfo(*Memo, info);
    EXPECT_EQ(info.InTag, c.InTag) << c.Text.left(20).toStdString();
    EXPECT_EQ(info.InCss, c.InCss) << c.Text.left(20).toStdString();
    EXPECT_EQ(info.InComment, c.InComment) << c.Text.left(20).toStdString();
    EXPECT_EQ(info.InCloseTag, c.InCloseTag) << c.Text.left(20).toStdString();
    EXPECT_EQ(info.TagName, c.TagName) << c.Text.left(20).toStdString();
    EXPECT_EQ(info.TagBody, c.TagBody) << c.Text.left(20).toStdString();
  }
  Memo->LoadFromString("x <a href=\"u\">y");
  Memo->SetSelectionStart(7);
  Run({"Kestline.Memo.RenewCaretInfo()"});
  // Positions count from 0, include both ends and leave out the brackets: "<" is at 2 and ">" at
  // 13, so the range is 3 to 12. A range that was not found gives -1.
  EXPECT_EQ(Var("$caret.TagRange.x1"), "3");
  EXPECT_EQ(Var("$caret.TagRange.x2"), "12");
  EXPECT_EQ(Var("$caret.CssRange.x1"), "-1");
  EXPECT_EQ(Var("$caret.Selected"), "0");
}

}  // namespace
