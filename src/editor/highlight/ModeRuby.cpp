/*
 * Colours Ruby by reusing the Python parser, string scanning included, with a different keyword
 * list. A change to the Python rules therefore reaches Ruby too.
 */
#include "editor/highlight/ModeRuby.h"

namespace {

constexpr std::u16string_view Keywords[] = {
    u"alias",   u"and",    u"begin", u"BEGIN",  u"break", u"case",  u"class",  u"def",
    u"defined", u"do",     u"else",  u"elsif",  u"end",   u"END",   u"ensure", u"false",
    u"for",     u"if",     u"in",    u"module", u"next",  u"nil",   u"not",    u"or",
    u"redo",    u"rescue", u"retry", u"return", u"self",  u"super", u"then",   u"true",
    u"undef",   u"unless", u"until", u"when",   u"while", u"yield",
};

using TRubyList = THashedList<WordTable<Keywords, 79, true>>;

}  // namespace

TModeRuby::TModeRuby() {
  CreateReserveLists();
}

void TModeRuby::CreateReserveLists() {
  MakeReserveLists<TRubyList>();
}

void TParserRuby::NextToken(bool) {
  // False leaves "0X1F" outside the hexadecimal rule, while "0x1F" is one number.
  NextScriptToken(false);
}
