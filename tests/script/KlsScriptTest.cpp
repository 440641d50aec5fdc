/*
 * Checks the interpreter's text helpers directly and then its reading of script files. The search
 * helpers return positions counted from 1, with 0 for not found, so expected values are one above
 * the QString index. The file tests write a script into the fixture's data folder and read back a
 * block of lines or the header fields. Expected results pin down the exact handling of odd input,
 * so a change in a helper that looks harmless may alter how existing scripts run.
 */
#include "ScriptTestSupport.h"

#include "common/OddNames.h"
#include "platform/NativePath.h"

namespace {

// Shared by the bracket and the quote searches; Expected counts from 1 and is 0 when the needle is
// not found outside.
struct TBracketCase {
  QString Text;
  QString Needle;
  int Expected;
};

TEST(KlsScanning, FindOutsideBrackets) {
  // An opening bracket pairs with the next closing one, not with its nested partner: in "F((a=1)"
  // the first "(" and the only ")" enclose the "=", giving 0. A bracket that is never closed hides
  // nothing, so "x=(" gives 2.
  const std::vector<TBracketCase> cases = {
      {"$a = F(b=1)", "=", 4}, {"F(x=1)", "=", 0},
      {"F(a) = 1", "=", 6},    {"if($a == 1){", "=", 0},
      {"F(a=1) = 2", "=", 8},  {"a = (b)", "=", 3},
      {"abc", "=", 0},         {"(a)(b)", "=", 0},
      {") a (b=1)", "=", 0},   {"Kestline.Memo.Insert(a.b)", ".", 9},
      {"F(a.b)", ".", 0},      {"F((a=1)", "=", 0},
      {"x=(", "=", 2},
  };
  for (const TBracketCase &c : cases)
    EXPECT_EQ(TKlsScript::FindOutsideBrackets(c.Text, c.Needle, "(", ")"), c.Expected)
        << c.Text.toStdString();
}

// The bracket walk as a plain loop of blanking, rescanning from the start at
// every step; the interpreter's one-pass walk must agree with it.
int ReferenceFindOutsideBrackets(QString copy, QChar needle) {
  // Each pass removes either a bracket pair or the needles inside one, so the loop ends. Blanks
  // keep the length, and with it the positions; the needle must therefore not be a space or a
  // bracket.
  for (;;) {
    const qsizetype o = copy.indexOf(u'(');
    const qsizetype c = o < 0 ? -1 : copy.indexOf(u')', o + 1);
    const qsizetype n = copy.indexOf(needle);
    // With no complete pair left, or the needle gone or ahead of the first bracket, the brackets
    // can no longer hide it.
    if (o < 0 || c < 0 || n < 0 || n < o)
      break;
    // The pair closes before the needle, so only its two brackets go; an inner "(" stays and can
    // pair with a later ")".
    if (c < n) {
      copy[o] = u' ';
      copy[c] = u' ';
    } else {
      for (qsizetype i = o + 1; i < c; ++i)
        copy[i] = u' ';
    }
  }
  // indexOf gives -1 when nothing is left, which becomes 0.
  return int(copy.indexOf(needle) + 1);
}

TEST(KlsScanning, FindOutsideBracketsAgreesWithTheBlankingLoop) {
  const QString alphabet = "((()))=a";
  // A fixed seed makes a failing text come back on every run; the first length is 12345 % 24 = 9.
  quint32 seed = 12345;
  for (int round = 0; round < 20000; ++round) {
    QString text;
    const int length = int(seed % 24);
    for (int i = 0; i < length; ++i) {
      seed = seed * 1664525u + 1013904223u;
      // The higher bits pick the character, since the low three bits of this generator repeat
      // every eight steps and the alphabet has eight characters.
      text += alphabet[int((seed >> 16) % alphabet.size())];
    }
    // Needed for length 0, where the inner loop does not move the seed: without this step every
    // later round would test the empty text again.
    seed = seed * 1664525u + 1013904223u;
    ASSERT_EQ(TKlsScript::FindOutsideBrackets(text, "=", "(", ")"),
              ReferenceFindOutsideBrackets(text, u'='))
        << text.toStdString();
  }
}

TEST(KlsScanning, FindOutsideBracketsIsLinearOnLongTexts) {
  // Deep nesting made the blanking loop rescan the text once per pair.
  const QString text = QString(200000, u'(') + QString(200000, u')') + "=";
  // The "=" follows 400000 brackets, so its position is 400001. No time is measured; a walk that
  // rescans would show as a test that hardly ends.
  EXPECT_EQ(TKlsScript::FindOutsideBrackets(text, "=", "(", ")"), 400001);
}

TEST(KlsScanning, LastPosBeforeAndNthPos) {
  // The dot inside the brackets does not count, so the answer is the one after "Memo". Without the
  // stop text, as in "a.b", the result is 0.
  EXPECT_EQ(TKlsScript::LastPosBefore("Kestline.Memo.Insert(x.y)", ".", "("), 14);
  EXPECT_EQ(TKlsScript::LastPosBefore("a.b", ".", "("), 0);
  EXPECT_EQ(TKlsScript::LastPosBefore("(a.b", ".", "("), 0);
  EXPECT_EQ(TKlsScript::NthPos("a\"b\"c", "\"", 2), 4);
  // Matches may overlap: the second "aa" in "aaa" starts at 2.
  EXPECT_EQ(TKlsScript::NthPos("aaa", "aa", 2), 2);
  EXPECT_EQ(TKlsScript::NthPos("a\"b", "\"", 2), 0);
}

TEST(KlsScanning, FindUnquoted) {
  const std::vector<TBracketCase> cases = {
      {"a,b", ",", 2},
      {"\"a,b\",c", ",", 6},
      {"\"a\",b", ",", 4},
      {"\"a,b", ",", 3},  // an unclosed quote protects nothing
      {"\"x\" && \"y\"", "&&", 5},
      {"\"a,b\",\"c,d\",e", ",", 6},
      {"abc", ",", 0},
  };
  for (const TBracketCase &c : cases)
    EXPECT_EQ(TKlsScript::FindUnquoted(c.Text, c.Needle, u'"'), c.Expected) << c.Text.toStdString();
}

TEST(KlsScanning, SplitArguments) {
  // Empty text gives one empty argument, not an empty list. Quotes are dropped when they enclose
  // the whole trimmed field, while "\"a\" b" keeps them; the two "#" fields show that a quote
  // inside a field is treated differently in the first and the last place.
  const std::vector<std::pair<QString, QStringList>> cases = {
      {"a, \"b,c\", d", {"a", "b,c", "d"}},
      {"\"x\"", {"x"}},
      {"", {""}},
      {"#\"x\", #\"y\"", {"#x", "#\"y\""}},
      {"\"a,b", {"\"a", "b"}},
      {"\"a\" b, c", {"\"a\" b", "c"}},
      {" \"\" ,x", {"", "x"}},
  };
  for (const auto &[text, expected] : cases) {
    // The old entry shows that the list is replaced and not added to.
    QStringList list = {"stale"};
    TKlsScript::SplitArguments(text, ",", list);
    EXPECT_EQ(list, expected) << text.toStdString();
  }
}

TEST(KlsScanning, TextBetweenAndUnquote) {
  // Runs from the first "(" to the first ")", so a nested call is cut short. Brackets in the wrong
  // order give an empty text, and none at all gives the whole text.
  EXPECT_EQ(TKlsScript::TextBetween("if(F(x) == 1){", "(", ")"), "F(x");
  EXPECT_EQ(TKlsScript::TextBetween("a)b(c", "(", ")"), "");
  EXPECT_EQ(TKlsScript::TextBetween("no brackets", "(", ")"), "no brackets");
  EXPECT_EQ(TKlsScript::Unquote("\"a\" b"), "\"a\" b");
  EXPECT_EQ(TKlsScript::Unquote("\"a\""), "a");
  EXPECT_EQ(TKlsScript::Unquote("\""), "");
  EXPECT_EQ(TKlsScript::Unquote("a"), "a");
}

class LoadBlockTest : public ScriptTest {};

TEST_F(LoadBlockTest, FindsBlockByHeaderIgnoringCaseAndCleansLines) {
  const QString path = WriteFile("a.kls",
                                 "event Kestline.onShow()\r\n"
                                 "{\r\n"
                                 "  $a = 1 // comment\r\n"
                                 "  // only a comment\r\n"
                                 "\r\n"
                                 "  $u = \"http://x/y\" // kept\r\n"
                                 "{\r\n"
                                 "\"abc\"\r\n"
                                 "\"a\" b\r\n"
                                 "};\r\n"
                                 "function Other()\n{\nX()\n};\n");
  QStringList lines;
  ASSERT_TRUE(TKlsScript::LoadBlock(lines, "EVENT KESTLINE.ONSHOW()", path));
  // Comment-only and blank lines are gone and an inner "{" stays. The address contains "//" before
  // the real comment, and such a line is kept whole, comment included.
  EXPECT_EQ(lines, QStringList({"$a = 1", "$u = \"http://x/y\" // kept", "{", "abc", "\"a\" b"}));
  ASSERT_TRUE(TKlsScript::LoadBlock(lines, "function Other()", path));
  EXPECT_EQ(lines, QStringList({"X()"}));
}

// A user's script named in any bytes has its header read and its blocks
// found, in a folder named alike.
TEST_F(LoadBlockTest, AScriptNamedInAnyBytesIsRead) {
  for (const KlTest::TOddName &odd : KlTest::OddNames()) {
    SCOPED_TRACE(odd.What);
    const QString folder = Data.Path() + u'/' + NativePath::FromNative(odd.Bytes);
    ASSERT_TRUE(NativePath::MakeFolder(folder));
    const QString path = folder + u'/' + NativePath::FromNative(odd.Bytes + ".kls");
    {
      // The inner scope destroys the QFile, which flushes and closes it before the readers open
      // the same path.
      QFile file;
      ASSERT_TRUE(NativePath::Open(file, path, QIODevice::WriteOnly));
      file.write("//[DATA]\n//name:odd\n//.\nfunction Run()\n{\nX()\n};\n");
    }
    TKlsFileData header;
    ReadKlsHeader(header, path);
    EXPECT_EQ(header.Name, QStringLiteral("odd"));
    QStringList lines;
    ASSERT_TRUE(TKlsScript::LoadBlock(lines, QStringLiteral("function Run()"), path));
    EXPECT_EQ(lines, QStringList({"X()"}));
    EXPECT_TRUE(NativePath::RemoveAll(folder));
  }
}

TEST_F(LoadBlockTest, HeaderVariantsAndMissingEndAreNotFound) {
  const QString path = WriteFile("b.kls",
                                 "event Kestline.onShow() \n{\nA()\n};\n"
                                 "event Kestline.Memo.onMouseDown(){\nB()\n};\n"
                                 "function Open()\n{\nC()\n");
  // In turn: a space after the header, a brace on the header's line, and a block without its
  // closing "};". Each one counts as not found.
  for (const QString header :
       {"event Kestline.onShow()", "event Kestline.Memo.onMouseDown()", "function Open()"}) {
    QStringList lines = {"  keep  "};
    EXPECT_FALSE(TKlsScript::LoadBlock(lines, header, path)) << header.toStdString();
    EXPECT_EQ(lines, QStringList({"keep"}));  // not replaced, only cleaned
  }
  QStringList lines;
  EXPECT_FALSE(TKlsScript::LoadBlock(lines, "function Open()", Data.FilePath("missing.kls")));
}

TEST_F(LoadBlockTest, ReadsByteOrderMarksAndCodePage932) {
  QStringList lines;
  const QString text = QStringLiteral("function F()\r\n{\r\n$a = \"日本語\"\r\n};\r\n");
  QFile utf16(Data.FilePath("u16.kls"));
  utf16.open(QIODevice::WriteOnly);
  // The mark announces little-endian text, while the units below are written in the machine's own
  // order, so the test needs a little-endian machine.
  utf16.write("\xFF\xFE");
  utf16.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
  utf16.close();
  ASSERT_TRUE(TKlsScript::LoadBlock(lines, "function F()", utf16.fileName()));
  EXPECT_EQ(lines, QStringList({"$a = \"日本語\""}));

  QFile sjis(Data.FilePath("sjis.kls"));
  sjis.open(QIODevice::WriteOnly);
  // No byte order mark here, so the reader has to take the bytes as code page 932 to get the same
  // text.
  sjis.write("function F()\r\n{\r\n$a = \"\x93\xfa\x96\x7b\x8c\xea\"\r\n};\r\n");
  sjis.close();
  ASSERT_TRUE(TKlsScript::LoadBlock(lines, "function F()", sjis.fileName()));
  EXPECT_EQ(lines, QStringList({"$a = \"日本語\""}));
}

TEST_F(LoadBlockTest, ReadKlsHeader) {
  // Only lines between "//[DATA]" and "//." count. Keys are matched with case, so "//Name:" is
  // passed over, and of two "//version:" lines the later one wins.
  const QString path = WriteFile("h.kls",
                                 "//name: before header\n"
                                 "//[DATA]\n"
                                 "//name: Sample \n"
                                 "//Name: ignored\n"
                                 "//version:1.0\n"
                                 "//version:1.1\n"
                                 "//author:作者\n"
                                 "//.\n"
                                 "//comment: after end\n");
  TKlsFileData data;
  ReadKlsHeader(data, path);
  EXPECT_EQ(data.Name, "Sample");
  EXPECT_EQ(data.Version, "1.1");
  EXPECT_EQ(data.Author, "作者");
  EXPECT_EQ(data.Comment, "");

  TKlsFileData none;
  ReadKlsHeader(none, WriteFile("n.kls", "//name: x\n"));
  EXPECT_EQ(none.Name, "");
  // A file that cannot be read leaves the fields empty and raises nothing.
  ReadKlsHeader(none, Data.FilePath("missing.kls"));
  EXPECT_EQ(none.Name, "");
}

TEST_F(LoadBlockTest, CreatingTheInterpreterDeletesTheLogAndReadsSettings) {
  Settings().WriteIniString("Kestline.ini", "KLS", "FileName", "mine.kls");
  Settings().WriteIniInteger("Kestline.ini", "KLS", "DebugMode", 0);
  WriteFile("scripts/log.txt", "old\r\n");
  // The settings and the old log must exist before this line, because the constructor reads the
  // one and deletes the other.
  TKlsScript second(Host);
  EXPECT_FALSE(QFile::exists(Data.FilePath("scripts/log.txt")));
  EXPECT_EQ(second.DefaultFile, Host.KlsFolder() + "/mine.kls");
  EXPECT_FALSE(second.DebugMode);
  // The fixture's interpreter was created before the settings were written and keeps its own
  // default file.
  EXPECT_EQ(Script->DefaultFile, Host.KlsFolder() + "/basic.kls");
}

}  // namespace
