/*
 * Pins the kinds of the Perl mode in two groups: code on single lines, and blocks whose state is
 * carried from row to row. ExpectPieces parses the whole text before it looks at a piece, so the
 * later rows show whether a block was opened and closed in the right place.
 */
#include "HighlightTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace KlHighlightTest;

TEST(ModePerl, ColoursCode) {
  // A slash starts a match after an operator and divides after a variable. In "s/a\/b/c/g" the
  // escaped slash does not end the pattern: "s/" is 65, the pattern with its closing slash 66, the
  // replacement 62 and the trailing g a plain word.
  const TCase cases[] = {
      {"assignment",
       hmPerl,
       u"my $x = 'a';",
       {{u"my", 11}, {u"$x", 11}, {u"=", 61}, {u"'a'", 24}, {u";", 1}}},
      {"match after an operator",
       hmPerl,
       u"if ($s =~ /ab+c/)",
       {{u"if", 8}, {u"(", 61}, {u"$s", 11}, {u"=", 61}, {u"~", 61}, {u"/ab+c/", 62}, {u")", 1}}},
      {"division", hmPerl, u"$a / $b", {{u"$a", 11}, {u"/", 1}, {u"$b", 11}}},
      {"substitution",
       hmPerl,
       u"s/a\\/b/c/g",
       {{u"s/", 65}, {u"a\\/b/", 66}, {u"c/", 62}, {u"g", 11}}},
      {"match operator", hmPerl, u"m/x/ ", {{u"m/", 64}, {u"x/", 62}}},
      {"sigils",
       hmPerl,
       u"@list %h &f *g $#a $#",
       {{u"@list", 11}, {u"%h", 11}, {u"&f", 11}, {u"*g", 11}, {u"$#a", 11}, {u"$#", 11}}},
      {"hex and comment", hmPerl, u"0x1F # note", {{u"0x1F", 23}, {u"# note", 7}}},
      {"string with escape ends at line end",
       hmPerl,
       u"\"a\\\"b\nc",
       {{u"\"a\\\"b", 25}, {u"c", 11}}},
      {"keywords are exact", hmPerl, u"unless Unless", {{u"unless", 8}, {u"Unless", 11}}},
  };
  for (const TCase &c : cases) ExpectPieces(c);
}

TEST(ModePerl, ColoursHereDocumentsAsMarkupAndDocumentationBlocks) {
  // The body of a here-document starts on the row after its name and is coloured as markup until a
  // row holds the name, which gets 60. "=cut" closes a documentation block even with a digit
  // behind it: in "=cut2 x" the 2 is already read as a number.
  const TCase cases[] = {
      {"here-document",
       hmPerl,
       u"print <<EOT;\n<p class='x'>Hi</p>\nEOT\n$y",
       {{u"<<", 55},
        {u"EOT", 59},
        {u";", 1},
        {u"<", 41},
        {u"p class=", 43},
        {u"'x'", 24},
        {u">", 42},
        {u"Hi", 44},
        {u"</", 41},
        {u"p", 43},
        {u">", 42},
        {u"EOT", 60},
        {u"$y", 11}}},
      {"here-document comment and link",
       hmPerl,
       u"<<\"E\";\n<!-- a\nb --> http://x\nE\n",
       {{u"\"E\"", 59},
        {u"<!--", 39},
        {u" a", 38},
        {u"b -->", 38},
        {u"http://", 22},
        {u"x", 21},
        {u"E", 60}}},
      {"documentation block",
       hmPerl,
       u"=head1 NAME\ntext\n=cut\nmy $x;",
       {{u"=head1 NAME", 71}, {u"text", 71}, {u"=cut", 72}, {u"my", 11}, {u"$x", 11}}},
      {"not a command", hmPerl, u"=itemize", {{u"=", 61}, {u"itemize", 11}}},
      {"command followed by a digit",
       hmPerl,
       u"=pod\n=cut2 x\n$a",
       {{u"=pod", 71}, {u"=cut", 72}, {u"2", 3}, {u"$a", 11}}},
      {"=cut outside a block", hmPerl, u"=cut\n$a", {{u"=cut", 72}, {u"$a", 11}}},
  };
  for (const TCase &c : cases) ExpectPieces(c);
}

}  // namespace
