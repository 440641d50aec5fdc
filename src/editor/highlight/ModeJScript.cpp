/*
 * Adds regular-expression literals to the C rules by remembering what stood before a slash. The
 * characters "(", "+", "," and "=" become tkRegexLead tokens; ScanRow keeps the last kind that is
 * not a space in FPrevToken, and a slash after such a lead opens a literal.
 */
#include "editor/highlight/ModeJScript.h"

namespace {

constexpr std::u16string_view Keywords[] = {
    u"abstract",   u"boolean", u"break",     u"byte",       u"case",         u"catch",
    u"char",       u"class",   u"const",     u"continue",   u"debugger",     u"default",
    u"delete",     u"do",      u"double",    u"else",       u"enum",         u"export",
    u"extends",    u"false",   u"final",     u"finally",    u"float",        u"for",
    u"function",   u"goto",    u"if",        u"implements", u"import",       u"in",
    u"instanceof", u"int",     u"interface", u"long",       u"native",       u"new",
    u"null",       u"package", u"private",   u"protected",  u"public",       u"return",
    u"short",      u"static",  u"super",     u"switch",     u"synchronized", u"this",
    u"throw",      u"throws",  u"transient", u"true",       u"try",          u"typeof",
    u"var",        u"void",    u"volatile",  u"while",      u"with",
};

using TJScriptList = THashedList<WordTable<Keywords, 127, true>>;

}  // namespace

TModeJScript::TModeJScript() {
  CreateReserveLists();
}

void TModeJScript::CreateReserveLists() {
  MakeReserveLists<TJScriptList>();
}

void TParserJScript::NextToken(bool) {
  if (FToken != tkBlockCommentOpen) {
    const char16_t c = Cur();
    if (c == u'(' || c == u'+' || c == u',' || c == u'=') {
      ParseToken(tkRegexLead);
      return;
    }
    // In "x = /a/" the slash follows a lead, in "a / b" a word, so only the first opens a literal.
    if (c == u'/' && !Followed(u'/') && !Followed(u'*') && FPrevToken == tkRegexLead) {
      if (FParsePos + 1 < FTextLength && Ch(FParsePos + 1) != u'\n')
        StepOver();
      ParseToken(tkRegex);
      return;
    }
  }
  NextCToken(false);
}
