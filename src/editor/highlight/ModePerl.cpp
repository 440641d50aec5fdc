/*
 * Colours Perl in two states that FParseDataString tells apart: empty means code, otherwise the
 * text is a here-document body that follows markup rules until its terminator. Constructs of
 * several parts are chained through FToken, each call to NextToken choosing the part that must
 * follow the last one. Documentation blocks are carried from row to row by the resume kind tkPod,
 * which ParseToken hands to ResumePod.
 */
#include "editor/highlight/ModePerl.h"

#include <array>

namespace {

constexpr std::u16string_view Keywords[] = {
    u"cmp",     u"do",     u"else", u"elsif",  u"eq",    u"for", u"foreach",
    u"ge",      u"gt",     u"if",   u"le",     u"lt",    u"ne",  u"package",
    u"require", u"return", u"sub",  u"unless", u"until", u"use", u"while",
};

using TPerlList = THashedList<WordTable<Keywords, 43, true>>;

// Documentation commands, in the order they are tested.
constexpr std::array<std::u16string_view, 10> PodCommands = {
    u"begin", u"head1", u"head2", u"back", u"item", u"over", u"cut", u"pod", u"for", u"end",
};

}  // namespace

TModePerl::TModePerl() {
  CreateReserveLists();
}

void TModePerl::CreateReserveLists() {
  MakeReserveLists<TPerlList>();
}

void TParserPerl::ParseToken(TTokenKind AKind) {
  FToken = AKind;
  switch (AKind) {
    case tkString1:
      // FElement is non-zero only inside a tag or script section of a here-document body; there
      // quotes have no escapes and may span lines, unlike in code.
      FElement != 0 ? ScanToQuote1() : ScanEscQuote1Line();
      break;
    case tkString2:
      FElement != 0 ? ScanToQuote2() : ScanEscQuote2Line();
      break;
    case tkHereOpen:
      ScanHereOpen2();
      break;
    case tkHereName:
      ScanHereName(false);
      break;
    case tkHereEnd:
      ScanHereEnd(0);
      break;
    case tkPod:
      ResumePod();
      break;
    default:
      if (!ParseEscapedLineString(AKind))
        TNotePadParser::ParseToken(AKind);
      break;
  }
}

int32_t TParserPerl::PodCommandLength() const {
  if (Cur() != u'=')
    return 0;
  for (std::u16string_view word : PodCommands) {
    const int32_t end = FParsePos + 1 + static_cast<int32_t>(word.size());
    // The word must end here, so "=format" is not taken for "=for"; "=item 1" gives 4.
    if (TextAt(FParsePos + 1, word) && (end >= FTextLength || CharClass(Ch(end)) != tkAnk))
      return static_cast<int32_t>(word.size());
  }
  return 0;
}

// A row inside a documentation block, or a command row: "=cut" ends the block
// as a token of its own; any other row is documentation to its end.
void TParserPerl::ResumePod() {
  // Other commands also have three letters, such as "pod" and "end", so the word itself is
  // compared too. No resume kind is set here, which is what ends the block.
  if (PodCommandLength() == 3 && TextAt(FParsePos + 1, u"cut")) {
    FToken = tkPodCut;
    FParsePos += 4;
    return;
  }
  ScanToRowEnd();
}

void TParserPerl::NextToken(bool) {
  if (!FParseDataString.isEmpty()) {
    NextHereBodyToken();
    return;
  }
  switch (FToken) {
    case tkHereOpen:
      ParseToken(tkHereName);
      return;
    // "s/a/b/" takes three calls: tkSubstOpen, then tkSubstPattern, then tkRegex. "m/a/" skips the
    // middle one.
    case tkMatchOpen:
    case tkSubstPattern:
      ParseToken(tkRegex);
      return;
    case tkSubstOpen:
      ParseToken(tkSubstPattern);
      return;
    default:
      break;
  }
  // A command counts only at the start of a row; elsewhere "=" is an operator.
  if (FParsePos == FRowStart && PodCommandLength() > 0) {
    ParseToken(tkPod);
    return;
  }
  NextCodeToken();
}

// Here-document bodies are coloured as markup.
void TParserPerl::NextHereBodyToken() {
  if (AtHereEnd(0)) {
    // Leaves FParsePos on the last character of the name, where ScanHereEnd expects it.
    FParsePos += static_cast<int32_t>(FParseDataString.size()) - 1;
    ParseToken(tkHereEnd);
    return;
  }
  if (FToken == tkHtmlCommentOpen) {
    ParseToken(tkHtmlComment);
    return;
  }
  const char16_t c = Cur();
  if (FElement == 1) {
    NextMarkupTagToken();
  } else if (FElement == 2) {
    if (c == u'?' && Followed(u'>')) {
      StepOver();
      ParseToken(tkPhpClose);
    } else if (!ParseSpanningQuoteOpen()) {
      ParseToken(tkTagInner);
    }
  } else if (c == u'<') {
    NextMarkupOpen(false);
  } else if (!ParseLink()) {
    if (CharClass(c) == tkAnk)
      ParseToken(tkText);
    else
      NextPlainToken();
  }
}

void TParserPerl::NextCodeToken() {
  const char16_t c = Cur();
  // Zero stands for the end of the text, so the tests below need no bounds check.
  const char16_t next = FParsePos + 1 < FTextLength ? Ch(FParsePos + 1) : u'\0';
  const bool wordFollows = next != u'\0' && CharClass(next) == tkAnk;
  if (ParseQuoteOpen())
    return;
  switch (c) {
    case u'#':
      ParseToken(tkLineComment);
      return;
    case u'$':
      // ScanWord takes its first character untested, so "$#list" becomes one word and its "#"
      // opens no comment.
      if (wordFollows || next == u'#') {
        StepOver();
        ParseToken(tkAnk);
        return;
      }
      break;
    case u'%':
    case u'&':
    case u'*':
    case u'@':
      // Without a word behind it the sign is an operator, as in "a % 3".
      if (wordFollows) {
        StepOver();
        ParseToken(tkAnk);
        return;
      }
      break;
    case u'(':
    case u'+':
    case u',':
    case u'=':
    // "~" is a lead so that the slash in "=~ /a/" opens a regular expression.
    case u'~':
      ParseToken(tkRegexLead);
      return;
    case u'/':
      if (FPrevToken == tkRegexLead) {
        if (next != u'\0' && next != u'\n')
          StepOver();
        ParseToken(tkRegex);
        return;
      }
      break;
    case u'0':
      if (ParseHexAfterZero(true))
        return;
      break;
    case u'<':
      if (next == u'<') {
        StepOver();
        ParseToken(tkHereOpen);
        return;
      }
      break;
    case u'm':
    case u's':
      if (next == u'/') {
        StepOver();
        ParseToken(c == u'm' ? tkMatchOpen : tkSubstOpen);
        return;
      }
      break;
    default:
      break;
  }
  NextPlainToken();
}
