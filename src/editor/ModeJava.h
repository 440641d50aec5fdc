#pragma once

#include "editor/ModeCpp.h"

// Java: the rules of C and C++ with Java's keywords.
class TModeJava : public TNotePadMode {
 public:
  TModeJava();
  std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) override;

 protected:
  void CreateReserveLists() override;
};

class TParserJava : public TParserCpp {
 public:
  using TParserCpp::TParserCpp;
};
