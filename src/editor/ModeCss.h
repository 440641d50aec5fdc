#pragma once

#include "editor/NotePadMode.h"

// Style sheets: comments, strings, at-rules, attribute selectors and the
// known property names; words run over letters, digits, "_" and "-".
class TModeCss : public TNotePadMode {
 public:
  TModeCss();
  std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) override;

 protected:
  void CreateReserveLists() override;
};

class TParserCss : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
  void ParseToken(TTokenKind AKind) override;
};
