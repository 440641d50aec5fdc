/*
 * Fills the word lists on construction and hands out parsers that scan tkAnk tokens with
 * ScanLetters, leaving the other kinds to the base class.
 */
#include "editor/ModeDefault.h"

TModeDefault::TModeDefault() {
  CreateReserveLists();
}

void TModeDefault::CreateReserveLists() {
  MakeReserveLists<TReserveList>();
}

std::unique_ptr<TNotePadParser> TModeDefault::NewParser(TNotePadString *ANotePadString) {
  return std::make_unique<TParserDefault>(ANotePadString, this);
}

void TParserDefault::ParseToken(TTokenKind AKind) {
  if (AKind == tkAnk) {
    FToken = AKind;
    ScanLetters();
    return;
  }
  TNotePadParser::ParseToken(AKind);
}
