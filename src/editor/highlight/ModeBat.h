#pragma once

#include "editor/highlight/NotePadMode.h"

class TParserBat : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
};

// Batch files: "REM" comments and double-quoted strings.
class TModeBat : public TNotePadModeOf<TParserBat> {
 public:
  TModeBat();

 protected:
  void CreateReserveLists() override;
};
