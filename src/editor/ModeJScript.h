#pragma once

#include "editor/ModeCpp.h"

// JavaScript: C-like strings and comments, and regular-expression literals
// after an operator that cannot end an operand.
class TModeJScript : public TNotePadMode {
 public:
  TModeJScript();
  std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) override;

 protected:
  void CreateReserveLists() override;
};

class TParserJScript : public TParserCpp {
 public:
  using TParserCpp::TParserCpp;
  void NextToken(bool AllowLink) override;
};
