#pragma once

#include "editor/highlight/ModeCpp.h"

class TParserJava : public TParserCpp {
 public:
  using TParserCpp::TParserCpp;
};

// Java: the rules of C and C++ with Java's keywords.
class TModeJava : public TNotePadModeOf<TParserJava> {
 public:
  TModeJava();

 protected:
  void CreateReserveLists() override;
};
