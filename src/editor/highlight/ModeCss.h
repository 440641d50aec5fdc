#pragma once

#include "editor/highlight/NotePadMode.h"

class TParserCss : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
  void ParseToken(TTokenKind AKind) override;
};

// Style sheets: comments, strings, at-rules, attribute selectors and the
// known property names; words run over letters, digits, "_" and "-".
class TModeCss : public TNotePadModeOf<TParserCss> {
 public:
  TModeCss();

 protected:
  void CreateReserveLists() override;
};
