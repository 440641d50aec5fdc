/*
 * Treats text as plain words: ParseToken scans them with ScanLetters and leaves other kinds to the
 * base.
 */
#include "editor/highlight/ModeDefault.h"

TModeDefault::TModeDefault() {
  CreateReserveLists();
}

void TModeDefault::CreateReserveLists() {
  MakeReserveLists<TReserveList>();
}

void TParserDefault::ParseToken(TTokenKind AKind) {
  if (AKind == tkAnk) {
    FToken = AKind;
    ScanLetters();
    return;
  }
  TNotePadParser::ParseToken(AKind);
}
