/*
 * Scans style sheets, with property names in one word list and vendor prefixes in the other.
 * NextToken picks a rule by the current character, and a case that does not apply breaks out to
 * the plain token rules. ParseToken replaces the word rule, so that a name such as "font-size"
 * stays whole and can match the property list.
 */
#include "editor/highlight/ModeCss.h"

#include "editor/highlight/generated/GeneratedWordLists.h"

#include <array>

namespace {

constexpr std::u16string_view VendorPrefixes[] = {u"-moz-", u"-webkit-", u"-o-", u"-ms-"};

// Sized about twice the generated property list, as every table is.
const THashTable &Hash1() {
  // Built on the first call and kept. The size is computed from the list, so it follows when the
  // list is generated anew.
  static const THashTable table(CssPropertyNames(),
                                static_cast<int32_t>(CssPropertyNames().size() * 2 + 1), false);
  return table;
}
using TCssList = THashedList<Hash1>;
using TCss2List = THashedList<WordTable<VendorPrefixes, 16, false>>;

constexpr std::array<std::u16string_view, 8> AtKeywords = {
    u"@charset", u"@media",     u"@import",    u"@namespace",
    u"@page",    u"@font-face", u"@keyframes", u"@counter-style",
};

}  // namespace

TModeCss::TModeCss() {
  CreateReserveLists();
}

void TModeCss::CreateReserveLists() {
  MakeReserveLists<TCssList, TCss2List>();
}

void TParserCss::ParseToken(TTokenKind AKind) {
  if (AKind == tkAnk) {
    FToken = AKind;
    ScanHyphenWord();
    return;
  }
  if (!ParseEscapedLineString(AKind))
    TNotePadParser::ParseToken(AKind);
}

void TParserCss::NextToken(bool) {
  if (ParseBlockCommentAfterOpen() || ParseQuoteOpen())
    return;
  switch (Cur()) {
    case u'/':
      // The flags allow block comments but not "//", which does not start a comment in CSS.
      if (ParseSlashComment(false, true))
        return;
      break;
    case u'@':
      for (std::u16string_view keyword : AtKeywords) {
        if (TextAt(FParsePos, keyword)) {
          // Stops on the keyword's last character: "@page" has 5, so the position moves by 4.
          FParsePos += static_cast<int32_t>(keyword.size()) - 1;
          ParseToken(tkAtKeyword);
          return;
        }
      }
      break;
    case u'[':
      // A "[" that is the last character of the text has no selector after it and becomes a plain
      // token.
      if (FParsePos + 1 < FTextLength) {
        ParseToken(tkAttrSelector);
        return;
      }
      break;
    default:
      break;
  }
  NextPlainToken();
}
