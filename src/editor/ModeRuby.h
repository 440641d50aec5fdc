#pragma once

#include "editor/ModePython.h"

// Ruby: the rules of Python, where only "0x" opens a hexadecimal number.
class TModeRuby : public TNotePadMode {
 public:
  TModeRuby();
  std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) override;

 protected:
  void CreateReserveLists() override;
};

class TParserRuby : public TParserPython {
 public:
  using TParserPython::TParserPython;
  void NextToken(bool AllowLink) override;
};
