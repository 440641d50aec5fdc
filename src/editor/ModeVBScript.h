#pragma once

#include "editor/NotePadMode.h"

// VBScript: quote and "REM" comments, double-quoted strings, "&H" numbers,
// "#" lines.
class TModeVBScript : public TNotePadMode {
 public:
  TModeVBScript();
  std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) override;

 protected:
  void CreateReserveLists() override;
};

class TParserVBScript : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
  void ParseToken(TTokenKind AKind) override;
};
