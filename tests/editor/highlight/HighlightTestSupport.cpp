/*
 * Runs a mode's parser over a whole store and gathers one kind for each character, so that tests
 * can compare kinds by text offset. The row states are brought up to date first, then the rows are
 * coloured one by one.
 */
#include "HighlightTestSupport.h"

#include "editor/text/NotePadString.h"
#include "editor/highlight/TokenBuffers.h"

#include <gtest/gtest.h>

namespace KlHighlightTest {

std::vector<uint16_t> KindsOf(TNotePadString &Store, THighlightMode Mode) {
  std::vector<uint16_t> kinds(Store.TextLength(), 0);
  auto parser = NotePadMode(Mode).NewParser(&Store);
  parser->ParseRange(0, Store.Count() - 1);
  for (int32_t row = 0; row < Store.Count(); ++row) {
    parser->ParseLineColor(row);
    // TokenBuffer is shared by all rows, so a row's kinds are copied out before the next row is
    // coloured. The line feeds are not copied and keep their initial 0.
    std::copy(TokenBuffer.begin(), TokenBuffer.begin() + Store.RowLength(row),
              kinds.begin() + Store.RowAt(row).Start);
  }
  return kinds;
}

std::vector<uint16_t> KindsOf(THighlightMode Mode, const QString &Text, int WrapByte) {
  TNotePadString store;
  store.SetText(Text);
  if (WrapByte > 0)
    store.SetWrapByte(WrapByte);
  return KindsOf(store, Mode);
}

void ExpectPieces(const TCase &Case, int WrapByte) {
  SCOPED_TRACE(Case.Name);
  const QString text = QString::fromUtf16(Case.Text);
  const std::vector<uint16_t> kinds = KindsOf(Case.Mode, text, WrapByte);
  qsizetype from = 0;
  for (const TPiece &piece : Case.Pieces) {
    const QString pieceText = QString::fromUtf16(piece.Text);
    const qsizetype at = text.indexOf(pieceText, from);
    ASSERT_GE(at, 0) << "piece not found: " << pieceText.toStdString();
    for (qsizetype i = at; i < at + pieceText.size(); ++i)
      EXPECT_EQ(kinds[i], piece.Kind)
          << "piece \"" << pieceText.toStdString() << "\" at offset " << i << " (character '"
          << QString(text[i]).toStdString() << "')";
    // Searching on from here lets a repeated piece match its next occurrence.
    from = at + pieceText.size();
  }
}

}  // namespace KlHighlightTest
