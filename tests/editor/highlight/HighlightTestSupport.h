#pragma once

#include "editor/highlight/NotePadMode.h"

#include <QString>

#include <initializer_list>
#include <vector>

class TNotePadString;

namespace KlHighlightTest {

// Kinds of every character of the text, as the painter gets them after the
// control brought all rows up to date; a line feed between rows reads 0.
std::vector<uint16_t> KindsOf(TNotePadString &Store, THighlightMode Mode);
// The same for a fresh store holding Text; WrapByte > 0 soft-wraps its rows.
std::vector<uint16_t> KindsOf(THighlightMode Mode, const QString &Text, int WrapByte = 0);

struct TPiece {
  const char16_t *Text;
  uint16_t Kind;
};
struct TCase {
  const char *Name;
  THighlightMode Mode;
  const char16_t *Text;
  std::initializer_list<TPiece> Pieces;
};
// Every piece is found in the text in order, from where the previous one
// ended, and each of its characters has the piece's kind. Characters between
// pieces are not checked.
void ExpectPieces(const TCase &Case, int WrapByte = 0);

}  // namespace KlHighlightTest
