#pragma once

#include "editor/highlight/NotePadMode.h"

class TParserCpp : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
  void ParseToken(TTokenKind AKind) override;

 protected:
  // The rules of the C family; Directives: a "#" line is one kind-52 token.
  void NextCToken(bool Directives);
};

// C and C++: line and block comments, escaped strings, hexadecimal numbers
// and directive lines.
class TModeCpp : public TNotePadModeOf<TParserCpp> {
 public:
  TModeCpp();

 protected:
  void CreateReserveLists() override;
};
