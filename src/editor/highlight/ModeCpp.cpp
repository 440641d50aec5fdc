/*
 * Scans C and C++ and serves as the base for related languages, which call NextCToken after their
 * own rules. Each helper returns true once it has dealt with a token, so the first rule that fits
 * ends the call.
 */
#include "editor/highlight/ModeCpp.h"

namespace {

constexpr std::u16string_view Keywords[] = {
    u"asm",    u"auto",     u"break",    u"case",   u"catch",    u"char",    u"class",
    u"const",  u"continue", u"default",  u"delete", u"do",       u"double",  u"else",
    u"enum",   u"extern",   u"float",    u"for",    u"friend",   u"goto",    u"if",
    u"inline", u"int",      u"long",     u"new",    u"operator", u"private", u"protected",
    u"public", u"register", u"return",   u"short",  u"signed",   u"sizeof",  u"static",
    u"struct", u"switch",   u"template", u"this",   u"throw",    u"try",     u"typedef",
    u"union",  u"unsigned", u"virtual",  u"void",   u"volatile", u"while",
};

using TCppList = THashedList<WordTable<Keywords, 101, true>>;

}  // namespace

TModeCpp::TModeCpp() {
  CreateReserveLists();
}

void TModeCpp::CreateReserveLists() {
  MakeReserveLists<TCppList>();
}

void TParserCpp::ParseToken(TTokenKind AKind) {
  // Escaped strings get the first chance at the kind; the base parser handles those the helper
  // declines.
  if (!ParseEscapedLineString(AKind))
    TNotePadParser::ParseToken(AKind);
}

void TParserCpp::NextCToken(bool Directives) {
  // Finishes an opened block comment before looking at characters, so a "#" or quote that begins
  // the comment body has no special meaning.
  if (ParseBlockCommentAfterOpen() || ParseQuoteOpen())
    return;
  if (Directives && Cur() == u'#') {
    ParseToken(tkPrefix);
    return;
  }
  if (!ParseSlashComment(true, true) && !ParseHexAfterZero(true))
    NextPlainToken();
}

void TParserCpp::NextToken(bool) {
  NextCToken(true);
}
