#pragma once

#include "editor/highlight/NotePadMode.h"

class TParserVBScript : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
};

// VBScript: quote and "REM" comments, double-quoted strings, "&H" numbers,
// "#" lines.
class TModeVBScript : public TNotePadModeOf<TParserVBScript> {
 public:
  TModeVBScript();

 protected:
  void CreateReserveLists() override;
};
