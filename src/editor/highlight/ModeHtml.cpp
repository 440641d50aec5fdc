/*
 * Colours documents that mix markup with PHP script, choosing the rules for each token by
 * FElement. Markup text sends "<" to the tag rules, a script section goes to NextScriptToken, and
 * "?>" closes it. A here-document opened in script sets FElement to 0, so its body is coloured as
 * markup, while FParseDataString keeps the terminator that leads back to script. NextToken picks
 * the kind and steps past the start; ParseToken scans the rest and also resumes a token cut by the
 * row's end.
 */
#include "editor/highlight/ModeHtml.h"

#include "editor/highlight/generated/GeneratedWordLists.h"

namespace {

constexpr std::u16string_view ScriptKeywords[] = {
    u"abstract",     u"and",
    u"array",        u"as",
    u"break",        u"case",
    u"catch",        u"cfunction",
    u"class",        u"clone",
    u"const",        u"continue",
    u"declare",      u"default",
    u"die",          u"do",
    u"echo",         u"else",
    u"elseif",       u"empty",
    u"enddeclare",   u"endfor",
    u"endforeach",   u"endif",
    u"endswitch",    u"endwhile",
    u"eval",         u"exception",
    u"exit",         u"extends",
    u"final",        u"for",
    u"foreach",      u"function",
    u"global",       u"if",
    u"implements",   u"include",
    u"include_once", u"interface",
    u"isset",        u"list",
    u"new",          u"old_function",
    u"or",           u"php_user_filter",
    u"print",        u"private",
    u"protected",    u"public",
    u"require",      u"require_once",
    u"return",       u"static",
    u"switch",       u"throw",
    u"try",          u"unset",
    u"use",          u"var",
    u"while",        u"xor",
    u"__CLASS__",    u"__FILE__",
    u"__FUNCTION__", u"__LINE__",
    u"__METHOD__",
};

const THashTable &Hash2() {
  static const THashTable table(PhpFunctionNames(), 2161, true);
  return table;
}
const THashTable &Hash3() {
  static const THashTable table(PhpPredefinedNames(), 479, true);
  return table;
}

using THtmlList = THashedList<WordTable<ScriptKeywords, 137, true>>;
using THtml2List = THashedList<Hash2>;
using THtml3List = THashedList<Hash3>;

}  // namespace

TModeHtml::TModeHtml() {
  // A virtual call in a constructor reaches this class's own override, so a class derived from
  // this one has to fill its lists itself.
  CreateReserveLists();
}

void TModeHtml::CreateReserveLists() {
  MakeReserveLists<THtmlList, THtml2List, THtml3List>();
}

void TParserHtml::ParseToken(TTokenKind AKind) {
  FToken = AKind;
  switch (AKind) {
    case tkString1:
      // Only in script does a backslash escape the quote; in a tag the next quote ends the string.
      FElement == 2 ? ScanEscQuote1() : ScanToQuote1();
      break;
    case tkString2:
      FElement == 2 ? ScanEscQuote2() : ScanToQuote2();
      break;
    case tkString1Escaped:
      // The escaped kind only records where the row was cut; the characters are painted as a plain
      // string.
      FToken = tkString1;
      ScanEscQuote1(true);
      break;
    case tkString2Escaped:
      FToken = tkString2;
      ScanEscQuote2(true);
      break;
    case tkHereOpen:
      ScanHereOpen3();
      break;
    case tkHereName:
      ScanHereName(true);
      break;
    case tkHereEnd:
      ScanHereEnd(2);
      break;
    default:
      TNotePadParser::ParseToken(AKind);
      break;
  }
}

void TParserHtml::NextToken(bool AllowLink) {
  // Tested before the element rules, because the body itself is in markup state. With "EOT;" at
  // 100, FParsePos moves to 102, and ScanHereEnd takes the "T" and finds the whole name behind it.
  if (!FParseDataString.isEmpty() && AtHereEnd(1) &&
      Ch(FParsePos + static_cast<int32_t>(FParseDataString.size())) == u';') {
    FParsePos += static_cast<int32_t>(FParseDataString.size()) - 1;
    ParseToken(tkHereEnd);
    return;
  }
  if (FToken == tkHtmlCommentOpen) {
    ParseToken(tkHtmlComment);
    return;
  }
  if (FElement == 1) {
    NextMarkupTagToken();
    return;
  }
  if (FElement == 2) {
    NextScriptToken(AllowLink);
    return;
  }
  if (Cur() == u'<') {
    NextMarkupOpen(true);
    return;
  }
  if (ParseLink())
    return;
  // ScanRow looks up only tkAnk words, so a keyword such as "class" in running text stays plain.
  if (CharClass(Cur()) == tkAnk) {
    ParseToken(tkText);
    return;
  }
  if (!FParseDataString.isEmpty() && ParseVariable())
    return;
  NextPlainToken();
}

bool TParserHtml::ParseVariable() {
  if (Cur() != u'$' || FParsePos + 1 >= FTextLength || CharClass(Ch(FParsePos + 1)) != tkAnk)
    return false;
  // The token still starts at "$", so the look-up sees "$if" and not the keyword "if".
  StepOver();
  ParseToken(tkAnk);
  return true;
}

void TParserHtml::NextScriptToken(bool AllowLink) {
  if (ParseBlockCommentAfterOpen())
    return;
  if (FToken == tkHereOpen) {
    ParseToken(tkHereName);
    return;
  }
  if (ParseSpanningQuoteOpen())
    return;
  switch (Cur()) {
    case u'#':
      ParseToken(tkLineComment);
      return;
    case u'$':
      if (ParseVariable())
        return;
      break;
    case u'/':
      if (ParseSlashComment(true, true))
        return;
      break;
    case u'<':
      if (TextAt(FParsePos, u"<<<")) {
        StepOver(2);
        ParseToken(tkHereOpen);
        return;
      }
      break;
    case u'?':
      if (Followed(u'>')) {
        StepOver();
        ParseToken(tkPhpClose);
        return;
      }
      break;
    default:
      break;
  }
  TNotePadParser::NextToken(AllowLink);
}
