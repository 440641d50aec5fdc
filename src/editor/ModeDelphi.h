#pragma once

#include "editor/NotePadMode.h"

// Delphi: "//", brace and "(*" comments, quoted strings, "$" numbers and
// character codes.
class TModeDelphi : public TNotePadMode {
 public:
  TModeDelphi();
  std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) override;

 protected:
  void CreateReserveLists() override;
};

class TParserDelphi : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
  void ParseToken(TTokenKind AKind) override;
};
