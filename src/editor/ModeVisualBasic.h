#pragma once

#include "editor/ModeVBScript.h"

// Visual Basic: the rules of VBScript with its own two keyword lists.
class TModeVisualBasic : public TNotePadMode {
 public:
  TModeVisualBasic();
  std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) override;

 protected:
  void CreateReserveLists() override;
};

class TParserVisualBasic : public TParserVBScript {
 public:
  using TParserVBScript::TParserVBScript;
};
