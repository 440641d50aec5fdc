#pragma once

#include "editor/highlight/ModePython.h"

class TParserRuby : public TParserPython {
 public:
  using TParserPython::TParserPython;
  void NextToken(bool AllowLink) override;
};

// Ruby: the rules of Python, where only "0x" opens a hexadecimal number.
class TModeRuby : public TNotePadModeOf<TParserRuby> {
 public:
  TModeRuby();

 protected:
  void CreateReserveLists() override;
};
