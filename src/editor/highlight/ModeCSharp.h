#pragma once

#include "editor/highlight/ModeCpp.h"

class TParserCSharp : public TParserCpp {
 public:
  using TParserCpp::TParserCpp;
  void NextToken(bool AllowLink) override;
};

// C#: the rules of C and C++ plus verbatim strings.
class TModeCSharp : public TNotePadModeOf<TParserCSharp> {
 public:
  TModeCSharp();

 protected:
  void CreateReserveLists() override;
};
