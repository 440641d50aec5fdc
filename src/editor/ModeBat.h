/*
 * Declares the mode that hands out a parser for each string, and the parser, which overrides both
 * the choice and the scanning of tokens.
 */
#pragma once

#include "editor/NotePadMode.h"

// Batch files: "REM" comments and double-quoted strings.
class TModeBat : public TNotePadMode {
 public:
  TModeBat();
  std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) override;

 protected:
  void CreateReserveLists() override;
};

class TParserBat : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
  void ParseToken(TTokenKind AKind) override;
};
