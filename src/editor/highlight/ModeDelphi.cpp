/*
 * Scans Delphi source by switching on the current character, with one word list for keywords. Most
 * rules finish their token in a single call, but a "(*" comment is split into an opening token and
 * a body, linked through FToken. Characters that fit no rule fall out of the switch to the plain
 * token rules.
 */
#include "editor/highlight/ModeDelphi.h"

namespace {

constexpr std::u16string_view Keywords[] = {
    u"absolute",
    u"abstract",
    u"and",
    u"array",
    u"as",
    u"asm",
    u"assembler",
    u"automated",
    u"begin",
    u"case",
    u"cdecl",
    u"class",
    u"const",
    u"constructor",
    u"contains",
    u"default",
    u"destructor",
    u"dispid",
    u"dispinterface",
    u"div",
    u"do",
    u"downto",
    u"dynamic",
    u"else",
    u"end",
    u"except",
    u"export",
    u"exports",
    u"external",
    u"far",
    u"file",
    u"finalization",
    u"finally",
    u"for",
    u"forward",
    u"function",
    u"goto",
    u"if",
    u"implementation",
    u"in",
    u"inherited",
    u"initialization",
    u"inline",
    u"interface",
    u"is",
    u"label",
    u"library",
    u"message",
    u"mod",
    u"near",
    u"nil",
    u"nodefault",
    u"not",
    u"object",
    u"of",
    u"or",
    u"out",
    u"overload",
    u"override",
    u"packed",
    u"pascal",
    u"private",
    u"procedure",
    u"program",
    u"property",
    u"protected",
    u"public",
    u"published",
    u"raise",
    u"readonly",
    u"record",
    u"register",
    u"repeat",
    u"requires",
    u"resident",
    u"resourcestring",
    u"safecall",
    u"set",
    u"shl",
    u"shr",
    u"stdcall",
    u"stored",
    u"string",
    u"then",
    u"threadvar",
    u"to",
    u"try",
    u"type",
    u"unit",
    u"until",
    u"uses",
    u"var",
    u"virtual",
    u"while",
    u"with",
    u"writeonly",
    u"xor",
};

using TDelphiList = THashedList<WordTable<Keywords, 197, false>>;

}  // namespace

TModeDelphi::TModeDelphi() {
  CreateReserveLists();
}

void TModeDelphi::CreateReserveLists() {
  MakeReserveLists<TDelphiList>();
}

void TParserDelphi::NextToken(bool) {
  // Must come before the switch: after "(*" the next character belongs to the comment, even if it
  // is a quote, "{" or "$".
  if (FToken == tkParenCommentOpen) {
    ParseToken(tkParenComment);
    return;
  }
  switch (Cur()) {
    case u'#':
      // Tells the two character code forms apart: "#$0D" steps to the "$" and is parsed as
      // hexadecimal, while "#13" is parsed as decimal.
      if (Followed(u'$')) {
        StepOver();
        ParseToken(tkHexCharCode);
      } else {
        ParseToken(tkCharCode);
      }
      return;
    case u'$':
      ParseToken(tkHexNumber);
      return;
    case u'\'':
      OpenString(tkString1);
      return;
    case u'(':
      // A "(" without the star is ordinary punctuation and leaves the switch.
      if (Followed(u'*')) {
        StepOver();
        ParseToken(tkParenCommentOpen);
        return;
      }
      break;
    case u'/':
      if (ParseSlashComment(true, false))
        return;
      break;
    case u'{':
      // The one-character opener is parsed together with its comment, so no opening token is
      // needed as for "(*".
      ParseToken(tkBraceComment);
      return;
    default:
      break;
  }
  NextPlainToken();
}
