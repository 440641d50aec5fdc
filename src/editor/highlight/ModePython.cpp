/*
 * Colours Python with a small rule set that Ruby shares through NextScriptToken: quotes first,
 * then "#" comments, hexadecimal numbers and plain tokens. AllowLink is ignored, so these rules
 * look for no links.
 */
#include "editor/highlight/ModePython.h"

namespace {

constexpr std::u16string_view Keywords[] = {
    u"access", u"and",  u"break",  u"class", u"continue", u"def",    u"del",
    u"elif",   u"else", u"except", u"exec",  u"finally",  u"for",    u"from",
    u"global", u"if",   u"import", u"in",    u"is",       u"lambda", u"not",
    u"or",     u"pass", u"print",  u"raise", u"return",   u"try",    u"while",
};

using TPythonList = THashedList<WordTable<Keywords, 59, true>>;

}  // namespace

TModePython::TModePython() {
  CreateReserveLists();
}

void TModePython::CreateReserveLists() {
  MakeReserveLists<TPythonList>();
}

void TParserPython::ParseToken(TTokenKind AKind) {
  // The four string kinds are handled by the helper, resumed ones included; it returns false for
  // the others, which go to the base class.
  if (!ParseEscapedLineString(AKind))
    TNotePadParser::ParseToken(AKind);
}

void TParserPython::NextScriptToken(bool UpperHexPrefix) {
  if (ParseQuoteOpen())
    return;
  if (Cur() == u'#') {
    ParseToken(tkLineComment);
    return;
  }
  if (!ParseHexAfterZero(UpperHexPrefix))
    NextPlainToken();
}

void TParserPython::NextToken(bool) {
  NextScriptToken(true);
}
