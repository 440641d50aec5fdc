/*
 * Pins the kinds that the style sheet mode gives to at-rules, selectors, property names, strings
 * and comments, each from a short text handed to ExpectPieces.
 */
#include "HighlightTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace KlHighlightTest;

TEST(ModeCss, ColoursStyleSheets) {
  // At-rules match by prefix and exact case, so "@mediaxyz" is @media in 100 followed by a plain
  // xyz, and "@Media" is only a symbol and a word. Property names ignore case and are recognised
  // wherever they stand, hence left is 8 as a value too. A bracketed selector is one piece of 111,
  // with the quoted string inside it not coloured apart.
  const TCase cases[] = {
      {"at-rule", hmCss, u"@media screen", {{u"@media", 100}, {u" ", 10}, {u"screen", 11}}},
      {"at-rules are case-sensitive", hmCss, u"@Media", {{u"@", 1}, {u"Media", 11}}},
      {"at-rule needs nothing after it",
       hmCss,
       u"@mediaxyz @font-face",
       {{u"@media", 100}, {u"xyz", 11}, {u"@font-face", 100}}},
      {"attribute selector",
       hmCss,
       u"a[href='x'] {",
       {{u"a", 11}, {u"[href='x']", 111}, {u" ", 10}, {u"{", 1}}},
      {"selector bracket ends on its line", hmCss, u"a[x]\n{", {{u"[x]", 111}, {u"{", 1}}},
      {"property names ignore case",
       hmCss,
       u"COLOR: red; background-color: #fff",
       {{u"COLOR", 8}, {u":", 1}, {u"red", 11}, {u"background-color", 8}, {u"#", 1}, {u"fff", 11}}},
      {"vendor prefix is a symbol and a word",
       hmCss,
       u"-webkit-transform",
       {{u"-", 1}, {u"webkit-transform", 11}}},
      {"values that are property names", hmCss, u"float: left", {{u"float", 8}, {u"left", 8}}},
      {"numbers and units", hmCss, u"10px", {{u"10", 3}, {u"px", 11}}},
      {"escaped quote", hmCss, u"content: 'it\\'s'", {{u"'it\\'s'", 24}}},
      {"unterminated string ends at the line end",
       hmCss,
       u"'abc\ncolor",
       {{u"'abc", 24}, {u"color", 8}}},
      {"comment over lines",
       hmCss,
       u"/* one\ntwo */ color",
       {{u"/*", 33}, {u" one", 32}, {u"two */", 32}, {u"color", 8}}},
      {"no links", hmCss, u"http://a", {{u"http", 11}, {u":", 1}}},
  };
  for (const TCase &c : cases) ExpectPieces(c);
}

}  // namespace
