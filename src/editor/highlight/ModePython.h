#pragma once

#include "editor/highlight/NotePadMode.h"

class TParserPython : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
  void ParseToken(TTokenKind AKind) override;

 protected:
  // UpperHexPrefix: "0X" opens a hexadecimal number as "0x" does.
  void NextScriptToken(bool UpperHexPrefix);
};

// Python: "#" comments, escaped strings, hexadecimal numbers "0x" and "0X".
class TModePython : public TNotePadModeOf<TParserPython> {
 public:
  TModePython();

 protected:
  void CreateReserveLists() override;
};
