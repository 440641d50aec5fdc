#pragma once

#include "editor/highlight/NotePadMode.h"

class TParserDelphi : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
};

// Delphi: "//", brace and "(*" comments, quoted strings, "$" numbers and
// character codes.
class TModeDelphi : public TNotePadModeOf<TParserDelphi> {
 public:
  TModeDelphi();

 protected:
  void CreateReserveLists() override;
};
