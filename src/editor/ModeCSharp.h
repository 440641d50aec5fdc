#pragma once

#include "editor/ModeCpp.h"

// C#: the rules of C and C++ plus verbatim strings.
class TModeCSharp : public TNotePadMode {
 public:
  TModeCSharp();
  std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) override;

 protected:
  void CreateReserveLists() override;
};

class TParserCSharp : public TParserCpp {
 public:
  using TParserCpp::TParserCpp;
  void NextToken(bool AllowLink) override;
};
