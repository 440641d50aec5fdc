/*
 * Supplies the keyword list for Java and nothing else: TParserJava adds no rule of its own, so a
 * change to the scanning in TParserCpp changes Java colouring as well.
 */
#include "editor/highlight/ModeJava.h"

namespace {

// "true", "false" and "null" are not listed, so this list leaves them plain words.
constexpr std::u16string_view Keywords[] = {
    u"abstract",   u"boolean", u"break",      u"byte",         u"case",      u"catch",  u"char",
    u"class",      u"const",   u"continue",   u"default",      u"do",        u"double", u"else",
    u"extends",    u"final",   u"finally",    u"float",        u"for",       u"goto",   u"if",
    u"implements", u"import",  u"instanceof", u"int",          u"interface", u"long",   u"native",
    u"new",        u"package", u"private",    u"protected",    u"public",    u"return", u"short",
    u"static",     u"super",   u"switch",     u"synchronized", u"this",      u"throw",  u"throws",
    u"transient",  u"try",     u"void",       u"volatile",     u"while",
};

using TJavaList = THashedList<WordTable<Keywords, 97, true>>;

}  // namespace

TModeJava::TModeJava() {
  CreateReserveLists();
}

void TModeJava::CreateReserveLists() {
  MakeReserveLists<TJavaList>();
}

