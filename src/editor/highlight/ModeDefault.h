#pragma once

#include "editor/highlight/NotePadMode.h"

class TParserDefault : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void ParseToken(TTokenKind AKind) override;
};

// Plain text: no keywords; words are letters and "_"; URLs are links.
class TModeDefault : public TNotePadModeOf<TParserDefault> {
 public:
  TModeDefault();

 protected:
  void CreateReserveLists() override;
};
