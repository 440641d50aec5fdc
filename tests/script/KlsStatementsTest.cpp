#include "ScriptTestSupport.h"


#include <limits>

namespace {

class StatementTest : public ScriptTest {
 protected:
  // Makes a definition file of user functions and includes it.
  void IncludeFunctions(const QString &text) {
    const QString path = WriteFile("kls/lib.kls", text);
    Run({"Include(\"" + path + "\")"});
  }
};

TEST_F(StatementTest, AssignmentAndSubstitution) {
  Run({"$a = 1", "$b = $a", "$c = \"$a\"", "value = 3", "Hello", "$q = \"x\" y"});
  EXPECT_EQ(Var("$a"), "1");
  EXPECT_EQ(Var("$b"), "1");
  EXPECT_EQ(Var("$c"), "1");  // substitution reaches inside quotes
  EXPECT_EQ(Var("value"), "<unset>");
  EXPECT_EQ(Var("$q"), "\"x\" y");
  EXPECT_TRUE(ErrorKinds().isEmpty());
}

TEST_F(StatementTest, SubstitutionMatchesPrefixesAndOnlyTheRightSide) {
  Run({"$a = x", "$ab = y", "$r = $ab", "$x = b", "$x = a$x", "$a = $a$a"});
  EXPECT_EQ(Var("$r"), "xb");  // "$a" was made first and matches the start of "$ab"
  EXPECT_EQ(Var("$x"), "ab");  // the left side is never substituted
  EXPECT_EQ(Var("$a"), "xx");
  EXPECT_EQ(Var("$ab"), "y");
}

TEST_F(StatementTest, SubstitutedValuesAreDataAndNeverSearchedAgain) {
  // A value that holds the name of another variable, or its own, is
  // written as it is: substitution reads only the script's own text.
  Script->SetVariable("$x", "$y");
  Script->SetVariable("$y", "Y");
  Script->SetVariable("$p", "P");
  Script->SetVariable("$q", "$p");
  EXPECT_EQ(Script->SubstituteVariables("$x $q $y"), "$y $p Y");
  EXPECT_EQ(Script->SubstituteVariables("$z =   $x  "), "$z = $y");
  EXPECT_EQ(Script->SubstituteVariables("$z =   nothing  "), "$z = nothing");
  EXPECT_EQ(Script->SubstituteVariables("$a == $y"), "$a == Y");
  Script->SetVariable("$v", "[$v]");
  EXPECT_EQ(Script->SubstituteVariables("$v$v"), "[$v][$v]");
  for (int i = 0; i < 300; ++i)
    Script->SetVariable("$many" + QString::number(i), QString::number(i));
  EXPECT_EQ(Script->SubstituteVariables("$many7 $many299 $many"), "7 299 $many");
}

// Text from the document is stored as it came: the shipped NewInsertedTag
// reads a tag with GetSelText and must not see "=$id" rewritten.
TEST_F(StatementTest, CallResultsAreStoredAsTheyCame) {
  Memo->LoadFromString("href=\"item.php?id=$id\"");
  Memo->SelectAll();
  Run({"$id = 42", "$s = Kestline.Memo.GetSelText()", "$t = $s"});
  EXPECT_EQ(Var("$s"), "href=\"item.php?id=$id\"");
  EXPECT_EQ(Var("$t"), "href=\"item.php?id=$id\"");
}

// Whether a line assigns is read from the line as written.
TEST_F(StatementTest, AValueNeverMakesALineAnAssignment) {
  Memo->LoadFromString("$x = injected");
  Memo->SelectAll();
  Run({"$x = safe", "$s = Kestline.Memo.GetSelText()", "$s"});
  EXPECT_EQ(Var("$x"), "safe");
  EXPECT_EQ(Var("$s"), "$x = injected");
}

TEST_F(StatementTest, TrailingSemicolonIsReportedAndKept) {
  Run({"$a = 1;", "Add(\"1\", \"2\");", ""});
  EXPECT_EQ(Var("$a"), "1;");
  EXPECT_EQ(ErrorKinds(),
            QStringList({"Kls_Line［警告］", "Kls_Line［警告］", "Kls_Line［警告］"}));
}

TEST_F(StatementTest, CallResultsReplaceTheCall) {
  Run({"$n = GetStrLen(\"abc\")", "$p = Print(\"abc\")", "$s = Kestline.Memo.GetSelText()",
       "$dot.x = GetStrLen(\"ab\")"});
  EXPECT_EQ(Var("$n"), "3");
  EXPECT_EQ(Var("$p"), "abc");
  EXPECT_EQ(Var("$s"), "");
  EXPECT_EQ(Var("$dot.x"), "2");
  EXPECT_TRUE(ErrorKinds().isEmpty());
}

TEST_F(StatementTest, UserFunctionsReceiveArgumentsAndReturn) {
  IncludeFunctions(
      "function Wrap($var0,$var1)\n{\nReturn(\"[$var0|$var1]\")\n};\n"
      "function Twice($var0)\n{\nReturn(\"a\")\nReturn(\"b\")\n};\n"
      "function Silent()\n{\n$ran = yes\n};\n"
      "function Outer()\n{\n$inner = Inner()\n};\n"
      "function Inner()\n{\nReturn(\"x\")\n};\n"
      "FUNCTION upper()\n{\n$upper = 1\n};\n");
  Run({"$r = Wrap(\"a\", \"b\")", "$t = Twice(1)", "$s = Silent()", "$o = Outer()",
       "$c = Wrap(\"a,b\", \"c\")", "Upper()"});
  EXPECT_EQ(Var("$r"), "[a|b]");
  EXPECT_EQ(Var("$t"), "b");
  EXPECT_EQ(Var("$s"), "");
  EXPECT_EQ(Var("$ran"), "yes");
  EXPECT_EQ(Var("$o"), "x");  // the one return slot keeps what Inner left
  EXPECT_EQ(Var("$c"), "[a,b|c]");
  EXPECT_EQ(Var("$var0"), "a,b");  // argument variables are global and stay
  EXPECT_EQ(Var("$upper"), "1");
  EXPECT_TRUE(ErrorKinds().isEmpty());
}

TEST_F(StatementTest, ArityAndNamesSelectTheFunction) {
  IncludeFunctions(
      "function Wrap($var0,$var1)\n{\nReturn(\"w\")\n};\n"
      "function Add($var0,$var1)\n{\n$userAdd = 1\n};\n");
  Run({"$r = Wrap(\"a\")", "$g = getstrlen(\"a\")", "Add(\"1\")", "$x = Add(\"1\", \"2\")"});
  EXPECT_EQ(Var("$r"), "");
  EXPECT_EQ(Var("$g"), "");
  EXPECT_EQ(Var("$userAdd"), "<unset>");  // a built-in name never reaches a user function
  EXPECT_EQ(Var("$x"), "3");
  EXPECT_EQ(ErrorKinds(), QStringList({"Mthd_NotFound", "Mthd_NotFound", "Mthd_Var"}));
}

TEST_F(StatementTest, VariableClobberingThroughArgumentNames) {
  // "$v" made before the function runs is a prefix of "$var0" and is
  // substituted into it first, as names match without word boundaries.
  IncludeFunctions("function Show($var0)\n{\n$shown = $var0\n};\n");
  Run({"$v = Z", "Show(\"a\")"});
  EXPECT_EQ(Var("$shown"), "Zar0");
}

TEST_F(StatementTest, AFaultStopsOnlyTheRestOfItsList) {
  KlTest::MessageBoxAnswers answers(IDOK);
  IncludeFunctions("function Bad()\n{\n$b1 = 1\nSubString(\"abc\", \"x\", \"1\")\n$b2 = 1\n};\n");
  Run({"$a1 = 1", "Bad()", "$a2 = 1"});
  EXPECT_EQ(Var("$b1"), "1");
  EXPECT_EQ(Var("$b2"), "<unset>");
  EXPECT_EQ(Var("$a2"), "1");  // the calling list goes on
  EXPECT_EQ(ErrorKinds(), QStringList({"SYS_FatalError"}));
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(answers.Requests()[0].Caption, "KEST LINE");
  EXPECT_TRUE(answers.Requests()[0].Text.startsWith("KLS(ケストラインスクリプト)解析中に"));
}

TEST_F(StatementTest, ControlBlocks) {
  const QStringList ifBlock = {"if($a == 1){", "$r = F", "}else if($a == 2){", "$r = G", "}else{",
                               "$r = H",       "}if;"};
  for (const auto &[value, expected] :
       std::vector<std::pair<QString, QString>>{{"1", "F"}, {"2", "G"}, {"3", "H"}}) {
    Script->SetVariable("$a", value);
    Run(ifBlock);
    EXPECT_EQ(Var("$r"), expected);
  }
  Run({"$a = 1", "$b = 2", "if($a == 1){", "if($b == 1){", "$n = inner", "}else{", "$n = innerElse",
       "}if;", "}else{", "$n = outerElse", "}if;", "$after = 1"});
  EXPECT_EQ(Var("$n"), "innerElse");
  EXPECT_EQ(Var("$after"), "1");
  Run({"if(){", "$empty = 1", "}if;"});
  EXPECT_EQ(Var("$empty"), "1");
}

TEST_F(StatementTest, SwitchFallsThroughAndNeedsBreak) {
  Run({"$m = html", "switch($m){", "case \"HTML\":", "$s1 = 1", "case \"css\":", "$s2 = 1",
       "break;", "$s3 = 1", "}switch;"});
  EXPECT_EQ(Var("$s1"), "1");
  EXPECT_EQ(Var("$s2"), "1");
  EXPECT_EQ(Var("$s3"), "<unset>");
  Run({"switch($m){", "case \"html\":", "$nb = 1", "}switch;", "switch($m){",
       "case \"x\":", "$nc = 1", "break;", "}switch;"});
  EXPECT_EQ(Var("$nb"), "<unset>");
  EXPECT_EQ(Var("$nc"), "<unset>");
}

TEST_F(StatementTest, WhileRunsUntilItsConditionFails) {
  Run({"$i = 0", "$seen = ", "while($i != 3){", "$seen = Combine(\"$seen\", \"$i\")",
       "$i = Add(\"$i\", \"1\")", "}while;", "while($i != 3){", "$never = 1", "}while;"});
  EXPECT_EQ(Var("$i"), "3");
  EXPECT_EQ(Var("$seen"), "012");
  EXPECT_EQ(Var("$never"), "<unset>");
}

TEST_F(StatementTest, MissingEndLineRunsNothing) {
  KlTest::MessageBoxAnswers answers(IDOK);
  Run({"$before = 1", "if($before == 1){", "$inside = 1", "$more = 1"});
  EXPECT_EQ(Var("$before"), "1");
  EXPECT_EQ(Var("$inside"), "<unset>");
  EXPECT_EQ(ErrorKinds(), QStringList({"CMP_NoEnd", "SYS_FatalError"}));
  EXPECT_EQ(answers.Requests().size(), 1u);
}

struct TConditionCase {
  QString Condition;
  bool Expected;
};

TEST_F(StatementTest, Conditions) {
  Script->SetVariable("$a", "abcd");
  Script->SetVariable("$n", "10");
  Script->SetVariable("$z", "0");
  Script->SetVariable("$flag", "1");
  Script->SetVariable("$no", "yes");
  const std::vector<TConditionCase> cases = {
      {"$a == abcd", true},
      {"$a != abcd", false},
      {"$a inc bc", true},
      {"$a exc bc", false},
      {"$a include bc", true},
      {"$a exclude zz", true},
      {"$n > 9", true},
      {"$z > 9", false},
      {"abc < abd", true},
      {"$flag", true},
      {"$no", false},
      {"$unset", false},
      {"", true},
      {"\"abcd\" == $a", true},
      {"$a == x && $n == 10", false},
      {"$a == x || $n == 10", true},
      {"$a == abcd && $n == 10", true},
  };
  for (const TConditionCase &c : cases)
    EXPECT_EQ(Script->EvaluateCondition(c.Condition, true), c.Expected)
        << c.Condition.toStdString();
  EXPECT_TRUE(Script->EvaluateCondition("$a == ABCD", false));
}

// Faults of the language that must end in a script error while the program
// stays responsive.
class ScriptFaultTest : public StatementTest {
 protected:
  KlTest::MessageBoxAnswers Answers{IDOK};
};

TEST_F(ScriptFaultTest, RecursionIsBoundedAndUnwindsTheWholeScript) {
  IncludeFunctions(
      "function Down($var0)\n{\n$depth = Add(\"$depth\", \"1\")\nDown(\"x\")\nDown(\"y\")\n};\n"
      "function Ping()\n{\nPong()\n};\nfunction Pong()\n{\nPing()\n};\n");
  Run({"$depth = 0", "Down(\"a\")", "$after = 1"});
  EXPECT_EQ(Var("$depth"), QString::number(Script->MaxCallDepth));
  EXPECT_EQ(Var("$after"), "<unset>");
  Run({"Ping()"});
  EXPECT_EQ(ErrorKinds(), QStringList({"SYS_FatalError", "SYS_FatalError"}));
  EXPECT_EQ(Answers.Requests().size(), 2u);
  Run({"$again = 1"});  // the interpreter works after the abort
  EXPECT_EQ(Var("$again"), "1");
}

TEST_F(ScriptFaultTest, EndlessWhileStopsAtThePassLimit) {
  Script->MaxWhilePasses = 500;
  Memo->LoadFromString("text");
  Run({"$i = 0", "while(1){", "$i = Add(\"$i\", \"1\")", "}while;", "$after = 1"});
  EXPECT_EQ(Var("$i"), "500");
  EXPECT_EQ(Var("$after"), "<unset>");
  EXPECT_EQ(ErrorKinds(), QStringList({"SYS_FatalError"}));
  EXPECT_EQ(Memo->Text(), "text");
}

// The pass limit is out of reach here: only the time limit can stop the
// loop, and the box says so, with the line.
TEST_F(ScriptFaultTest, EndlessWhileStopsAtTheTimeLimit) {
  Script->MaxRunMilliseconds = 50;
  Script->MaxWhilePasses = std::numeric_limits<int>::max();
  // Ending at all is the check: the message names the limit that ended it.
  Run({"while(1){", "$i = 1", "}while;"});
  EXPECT_EQ(ErrorKinds(), QStringList({"SYS_FatalError"}));
  ASSERT_EQ(Answers.Requests().size(), 1u);
  EXPECT_TRUE(Answers.Requests()[0].Text.contains("実行時間が上限（0.05 秒）"))
      << Answers.Requests()[0].Text.toStdString();
  EXPECT_TRUE(Answers.Requests()[0].Text.contains("対象行："));
}

TEST_F(ScriptFaultTest, TheStopMessageNamesThePassLimit) {
  Script->MaxWhilePasses = 3;
  Run({"while(1){", "$i = 1", "}while;"});
  ASSERT_EQ(Answers.Requests().size(), 1u);
  EXPECT_TRUE(Answers.Requests()[0].Text.contains("while の繰り返しが上限（3 回）"));
  EXPECT_TRUE(Answers.Requests()[0].Text.contains("対象行：while(1){"));
}

TEST_F(ScriptFaultTest, TextsThatDoubleEveryPassAreStopped) {
  Script->MaxTextLength = 1 << 16;
  Run({"$a = x", "while(1){", "$a = \"$a$a\"", "}while;"});
  EXPECT_LE(Var("$a").size(), Script->MaxTextLength);
  EXPECT_EQ(ErrorKinds(), QStringList({"SYS_FatalError"}));
}

TEST_F(ScriptFaultTest, VariableHoldingACallStaysData) {
  Memo->LoadFromString("<p>x</p>");
  Script->SetVariable("$a", "OpenFile(\"/etc/passwd\")");
  Script->SetVariable("$b", "Kestline.Memo.Clear()");
  Script->SetVariable("$c", "x\", \"y");
  Run({"$a", "$b", "$r = $a", "$len = GetStrLen($c)", "$n = GetStrLen(\"$b\")"});
  EXPECT_TRUE(Host.Opened.isEmpty());
  EXPECT_EQ(Memo->Text(), "<p>x</p>");
  EXPECT_EQ(Var("$r"), "OpenFile(\"/etc/passwd\")");
  EXPECT_EQ(Var("$len"), "6");  // one argument, however many commas it holds
  EXPECT_EQ(Var("$n"), "21");
  EXPECT_TRUE(ErrorKinds().isEmpty());
  // A call written through a variable name still runs.
  Script->SetVariable("$this", "Kestline.Memo");
  Run({"$this.Clear()"});
  EXPECT_EQ(Memo->Text(), "");
}

}  // namespace
