/*
 * Declares the UWSC mode, which holds the word lists and makes parsers, and the parser, whose two
 * overrides choose a token and scan it.
 */
#pragma once

#include "editor/NotePadMode.h"

// UWSC scripts: "//" comments, double-quoted strings, "$" numbers.
class TModeUwsc : public TNotePadMode {
 public:
  TModeUwsc();
  std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) override;

 protected:
  void CreateReserveLists() override;
};

class TParserUwsc : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
  void ParseToken(TTokenKind AKind) override;
};
