/*
 * Adds verbatim strings to the C family scanner. Such a string takes two calls of NextToken: the
 * first produces the opening token for the at sign and quote, the second sees that token in FToken
 * and parses the body. Everything else goes through NextCToken, with directive lines switched on.
 */
#include "editor/highlight/ModeCSharp.h"

namespace {

constexpr std::u16string_view Keywords[] = {
    u"abstract",  u"as",        u"base",      u"bool",     u"break",      u"byte",      u"case",
    u"catch",     u"char",      u"checked",   u"class",    u"const",      u"continue",  u"decimal",
    u"default",   u"delegate",  u"do",        u"double",   u"else",       u"enum",      u"event",
    u"explicit",  u"extern",    u"false",     u"finally",  u"fixed",      u"float",     u"for",
    u"foreach",   u"get",       u"goto",      u"if",       u"implicit",   u"in",        u"int",
    u"interface", u"internal",  u"is",        u"lock",     u"long",       u"namespace", u"new",
    u"null",      u"object",    u"operator",  u"out",      u"override",   u"params",    u"partial",
    u"private",   u"protected", u"public",    u"readonly", u"ref",        u"return",    u"sbyte",
    u"sealed",    u"set",       u"short",     u"sizeof",   u"stackalloc", u"static",    u"string",
    u"struct",    u"switch",    u"this",      u"throw",    u"true",       u"try",       u"typeof",
    u"uint",      u"ulong",     u"unchecked", u"unsafe",   u"ushort",     u"using",     u"value",
    u"virtual",   u"void",      u"volatile",  u"where",    u"while",      u"yield",
};

using TCSharpList = THashedList<WordTable<Keywords, 167, true>>;

}  // namespace

TModeCSharp::TModeCSharp() {
  CreateReserveLists();
}

void TModeCSharp::CreateReserveLists() {
  MakeReserveLists<TCSharpList>();
}

void TParserCSharp::NextToken(bool) {
  // FToken still holds the previous token here. This test comes first so that nothing in the
  // string body is taken for a comment, directive or new string.
  if (FToken == tkVerbatimOpen) {
    ParseToken(tkVerbatimString);
    return;
  }
  // After a block comment opener the comment body is next, and NextCToken must get it even if it
  // begins with an at sign and a quote.
  if (FToken != tkBlockCommentOpen && Cur() == u'@' && Followed(u'"')) {
    StepOver();
    ParseToken(tkVerbatimOpen);
    return;
  }
  NextCToken(true);
}
