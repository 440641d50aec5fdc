#pragma once

#include "editor/highlight/ModeCpp.h"

class TParserJScript : public TParserCpp {
 public:
  using TParserCpp::TParserCpp;
  void NextToken(bool AllowLink) override;
};

// JavaScript: C-like strings and comments, and regular-expression literals
// after an operator that cannot end an operand.
class TModeJScript : public TNotePadModeOf<TParserJScript> {
 public:
  TModeJScript();

 protected:
  void CreateReserveLists() override;
};
