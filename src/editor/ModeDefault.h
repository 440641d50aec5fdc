#pragma once

#include "editor/NotePadMode.h"

// Plain text: no keywords; words are letters and "_"; URLs are links.
class TModeDefault : public TNotePadMode {
 public:
  TModeDefault();
  std::unique_ptr<TNotePadParser> NewParser(TNotePadString *ANotePadString) override;

 protected:
  void CreateReserveLists() override;
};

class TParserDefault : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void ParseToken(TTokenKind AKind) override;
};
