/*
 * Pins the kind number that the programming-language modes give to pieces of short sample texts. A
 * row of a table names a mode, a text and the expected pieces; ExpectPieces parses the text in a
 * fresh store and looks the pieces up from left to right. Their order matters, because a repeated
 * character such as a slash is told apart only by its place after the previous piece. A failing
 * row is reported under its name and the loop goes on with the next one.
 */
#include "HighlightTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace KlHighlightTest;

TEST(ProgrammingModes, CFamily) {
  const TCase cases[] = {
      {"directive line", hmCpp, u"#include <a.h>\nint x;", {{u"#include <a.h>", 52}, {u"int", 8}, {u"x", 11}}},
      {"hex number", hmCpp, u"0x1Fz 12", {{u"0x1F", 23}, {u"z", 11}, {u"12", 3}}},
      {"block comment over lines", hmCpp, u"/* a\nb */ c", {{u"/*", 33}, {u" a", 32}, {u"b */", 32}, {u"c", 11}}},
      {"slash-star-slash does not close", hmCpp, u"/*/ a */b", {{u"/*", 33}, {u"/ a */", 32}, {u"b", 11}}},
      {"strings and escapes", hmCpp, u"'\\'' \"a\\\"b\" // c", {{u"'\\''", 24}, {u"\"a\\\"b\"", 25}, {u"// c", 7}}},
      {"unterminated string ends at line end", hmCpp, u"\"abc\nint", {{u"\"abc", 25}, {u"int", 8}}},
      {"keywords are exact", hmJava, u"While while synchronized", {{u"While", 11}, {u"while", 8}, {u"synchronized", 8}}},
      {"java directives too", hmJava, u"#x\n0X1", {{u"#x", 52}, {u"0X1", 23}}},
      {"verbatim string over lines", hmCSharp, u"@\"a\\\nb\" x", {{u"@\"", 28}, {u"a\\", 29}, {u"b\"", 29}, {u"x", 11}}},
      {"at without quote", hmCSharp, u"@x foreach", {{u"@", 1}, {u"x", 11}, {u"foreach", 8}}},
      {"regular expression after operator", hmJScript, u"x = /a\\/b/g", {{u"=", 61}, {u"/a\\/b/", 62}, {u"g", 11}}},
      {"regular expression in a call", hmJScript, u"f(/a/)", {{u"(", 61}, {u"/a/", 62}, {u")", 1}}},
      {"division", hmJScript, u"a / b / c", {{u"a", 11}, {u"/", 1}, {u"b", 11}, {u"/", 1}}},
      {"return is a word, not an operator", hmJScript, u"return /a/", {{u"return", 8}, {u"/", 1}, {u"a", 11}, {u"/", 1}}},
      {"no directive lines", hmJScript, u"#a", {{u"#", 1}, {u"a", 11}}},
  };
  for (const TCase &c : cases)
    ExpectPieces(c);
}

TEST(ProgrammingModes, OtherLanguages) {
  // Comment words must end where the word ends: "rem x" is 7, but remark and REM_1 are plain 11. A
  // doubled Delphi quote ends one string and starts another, so 'it''s' is checked as two strings
  // of kind 24.
  const TCase cases[] = {
      {"python hex and comment", hmPython, u"0X1F # c\nlambda", {{u"0X1F", 23}, {u"# c", 7}, {u"lambda", 8}}},
      {"python keywords that wrap their table", hmPython, u"or raise", {{u"or", 8}, {u"raise", 8}}},
      {"ruby hex only lower-case", hmRuby, u"0X1F 0x1F BEGIN", {{u"0", 3}, {u"X1F", 11}, {u"0x1F", 23}, {u"BEGIN", 8}}},
      {"delphi comments", hmDelphi, u"{$R *.res} (* a *) (*) x *) // y",
       {{u"{$R *.res}", 31}, {u"(*", 36}, {u" a *)", 35}, {u"(*", 36}, {u") x *)", 35}, {u"// y", 7}}},
      {"delphi character codes", hmDelphi, u"#$0D#10 $FF BEGIN 'it''s'",
       {{u"#$0D", 54}, {u"#10", 53}, {u"$FF", 23}, {u"BEGIN", 8}, {u"'it'", 24}, {u"'s'", 24}}},
      {"delphi brace comment over lines", hmDelphi, u"{ a\nb } c", {{u"{ a", 31}, {u"b }", 31}, {u"c", 11}}},
      {"bat comments", hmBat, u"rem x\nREM\nremark REM_1 ECHO \"a", {{u"rem x", 7}, {u"REM", 7}, {u"remark", 11}, {u"REM_1", 11}, {u"ECHO", 8}, {u"\"a", 25}}},
      {"bat second list", hmBat, u"xcopy Xcopy", {{u"xcopy", 73}, {u"Xcopy", 73}}},
      {"visual basic", hmVisualBasic, u"If IF &HFF & x ' c", {{u"If", 8}, {u"IF", 8}, {u"&HFF", 23}, {u"&", 1}, {u"' c", 7}}},
      {"visual basic lists", hmVisualBasic, u"MsgBox #If\nrem", {{u"MsgBox", 73}, {u"#If", 52}, {u"rem", 7}}},
      {"vbscript", hmVBScript, u"Dim s = \"a\" REM c", {{u"Dim", 8}, {u"\"a\"", 25}, {u"REM c", 7}}},
      {"uwsc lists are exact", hmUwsc, u"IF if MSGBOX VK_F1 $FF // c",
       {{u"IF", 8}, {u"if", 11}, {u"MSGBOX", 73}, {u"VK_F1", 74}, {u"$FF", 23}, {u"// c", 7}}},
      {"default mode words and links", hmDefault, u"abc123 http://a HTTP://a",
       {{u"abc", 11}, {u"123", 3}, {u"http://", 22}, {u"a", 21}, {u"HTTP", 11}}},
  };
  for (const TCase &c : cases)
    ExpectPieces(c);
}

} // namespace
