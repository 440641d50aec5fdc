/*
 * Ties a parser to its word lists: TNotePadModeOf receives TParserUwsc, and the mode supplies the
 * lists through CreateReserveLists.
 */
#pragma once

#include "editor/highlight/NotePadMode.h"

class TParserUwsc : public TNotePadParser {
 public:
  using TNotePadParser::TNotePadParser;
  void NextToken(bool AllowLink) override;
};

// UWSC scripts: "//" comments, double-quoted strings, "$" numbers.
class TModeUwsc : public TNotePadModeOf<TParserUwsc> {
 public:
  TModeUwsc();

 protected:
  void CreateReserveLists() override;
};
