/*
 * Checks how HTML mode splits a text into coloured pieces, in markup, comments, embedded script
 * sections and here-documents. Each row gives a mode, a source text and the expected pieces in
 * order, each with its colour number, and the shared ExpectPieces does the comparison. The first
 * test is mainly about telling constructs apart, the second about state that must survive a line
 * break.
 */
#include "HighlightTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace KlHighlightTest;

TEST(ModeHtml, ColoursMarkupAndScriptSections) {
  // Rows may leave out pieces that are not their point, as the case-sensitivity row does with its
  // "<?". The same character can change colour with its context: the slash in "<br/>" still
  // belongs to the tag name and gets 41, while after an attribute "/>" is one piece with 42. A
  // line comment swallows "?>", so the section in the comments row ends only at the last one.
  const TCase cases[] = {
      {"tag with single-quoted value", hmHtml, u"<div class='a b'>text</div>",
       {{u"<div", 41}, {u" class=", 43}, {u"'a b'", 24}, {u">", 42}, {u"text", 44}, {u"</div", 41}, {u">", 42}}},
      {"double-quoted value", hmHtml, u"<a href=\"x.html\">", {{u"<a", 41}, {u" href=", 43}, {u"\"x.html\"", 25}, {u">", 42}}},
      {"tag name runs to the space or \">\"", hmHtml, u"<br/>x", {{u"<br/", 41}, {u">", 42}, {u"x", 44}}},
      {"self-closing tag", hmHtml, u"<img src=a />x", {{u"<img", 41}, {u" src=a ", 43}, {u"/>", 42}, {u"x", 44}}},
      {"doctype is a tag", hmHtml, u"<!DOCTYPE html>", {{u"<!", 41}, {u"DOCTYPE html", 43}, {u">", 42}}},
      {"xml declaration is a tag", hmHtml, u"<?xml version=\"1.0\"?>",
       {{u"<?xml", 41}, {u" version=", 43}, {u"\"1.0\"", 25}, {u"?", 43}, {u">", 42}}},
      {"script section", hmHtml, u"<?php echo $x; ?>",
       {{u"<?", 57}, {u"php", 11}, {u" ", 10}, {u"echo", 8}, {u" ", 10}, {u"$x", 11}, {u";", 1}, {u" ", 10}, {u"?>", 58}}},
      {"script keyword lists are case-sensitive", hmHtml, u"<? $_GET Echo strlen E_ALL ?>",
       {{u"$_GET", 74}, {u"Echo", 11}, {u"strlen", 73}, {u"E_ALL", 74}}},
      {"script strings, comments", hmHtml, u"<? 'a\\'b' \"c\" // x ?>\n# y\n/* z */ ?>",
       {{u"'a\\'b'", 24}, {u"\"c\"", 25}, {u"// x ?>", 7}, {u"# y", 7}, {u"/*", 33}, {u" z */", 32}, {u"?>", 58}}},
      {"link in text, not in a value", hmHtml, u"see http://a/b.html <a href=\"http://x\">",
       {{u"see", 44}, {u"http://", 22}, {u"a/b.html", 21}, {u" ", 10}, {u"\"http://x\"", 25}}},
      {"markup in a script element", hmHtml, u"<script>if (a < b)",
       {{u"<script", 41}, {u">", 42}, {u"if", 44}, {u"< b)", 41}}},
      {"comment", hmHtml, u"a <!-- x -- y --> b", {{u"<!--", 39}, {u" x -- y -->", 38}, {u"b", 44}}},
      {"comment does not close on its own opener", hmHtml, u"<!-->x-->y", {{u"<!--", 39}, {u">x-->", 38}, {u"y", 44}}},
      {"entities and digits in text", hmHtml, u"&amp; 12", {{u"&", 1}, {u"amp", 44}, {u";", 1}, {u"12", 3}}},
      {"japanese text", hmHtml, u"日本語のテキスト", {{u"日本語", 18}, {u"の", 16}, {u"テキスト", 17}}},
  };
  for (const TCase &c : cases)
    ExpectPieces(c);
}

TEST(ModeHtml, CarriesMultiLineConstructsAcrossRows) {
  // A break right after "<p" ends the tag, so "class" on the next row gets 44 like plain text,
  // whereas a space before the break keeps the tag open and " class=x" gets 43. A here-document
  // closes only on its name with a semicolon: the lone "A" gets 44, the one in "A;" gets 60, and
  // the "x" after it is script again with 11.
  const TCase cases[] = {
      {"comment over lines", hmHtml, u"<!-- a\nb\nc --> d",
       {{u"<!--", 39}, {u" a", 38}, {u"b", 38}, {u"c -->", 38}, {u"d", 44}}},
      {"attribute value over lines", hmHtml, u"<p title='a\nb'>c", {{u"'a", 24}, {u"b'", 24}, {u">", 42}, {u"c", 44}}},
      {"tag name cut by the line end", hmHtml, u"<p\n class=x>t", {{u"<p", 41}, {u"class", 44}, {u"=", 1}}},
      {"tag over lines after a space", hmHtml, u"<p \n class=x>t", {{u"<p", 41}, {u" ", 43}, {u" class=x", 43}, {u">", 42}, {u"t", 44}}},
      {"script section over lines", hmHtml, u"<?php\n$a = \"x\ny\";\n?>b",
       {{u"<?", 57}, {u"$a", 11}, {u"\"x", 25}, {u"y\"", 25}, {u";", 1}, {u"?>", 58}, {u"b", 44}}},
      {"here-document", hmHtml, u"<?php $s = <<<EOT\n<b>$name</b>\nEOT;\necho 1; ?>",
       {{u"<<<", 55}, {u"EOT", 59}, {u"<b", 41}, {u">", 42}, {u"$name", 11}, {u"</b", 41}, {u"EOT", 60}, {u";", 1},
        {u"echo", 8}, {u"?>", 58}}},
      {"here-document terminator needs a semicolon", hmHtml, u"<? <<<A\nA\nA;\nx",
       {{u"<<<", 55}, {u"A", 59}, {u"A", 44}, {u"A", 60}, {u"x", 11}}},
      {"quoted here-document name", hmHtml, u"<? <<<\"END\"\nEND;\n", {{u"\"END\"", 59}, {u"END", 60}}},
  };
  for (const TCase &c : cases)
    ExpectPieces(c);
}

} // namespace
