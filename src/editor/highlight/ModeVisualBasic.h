#pragma once

#include "editor/highlight/ModeVBScript.h"

class TParserVisualBasic : public TParserVBScript {
 public:
  using TParserVBScript::TParserVBScript;
};

// Visual Basic: the rules of VBScript with its own two keyword lists.
class TModeVisualBasic : public TNotePadModeOf<TParserVisualBasic> {
 public:
  TModeVisualBasic();

 protected:
  void CreateReserveLists() override;
};
