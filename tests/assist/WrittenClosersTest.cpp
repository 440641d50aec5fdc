/*
 * Checks what a store of written closers still knows after the text around them changes. Tests
 * fill it with Remember, and those about edits report each one to SpanChanged as a position with a
 * removed and an inserted length. NextFrom and At then read the result back, by document, kind and
 * position together.
 */
#include "assist/WrittenClosers.h"

#include <gtest/gtest.h>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

// "<span >…" with its written end tag "</span>" at 10, its start tag at 2.
TWrittenCloser EndTagInA() {
  // The seven characters of "</span>" fill 10 to 16, so 17 is the first position past the tag.
  return {u"a"_s, TCloserKind::EndTag, 10, u"</span>"_s, 2, u"span"_s};
}

}  // namespace

TEST(WrittenClosers, MoveWithEditsBeforeThemAndAreForgottenByEditsIntoThem) {
  struct TCase {
    const char *Name;
    int Position, Removed, Inserted;
    int Closer;  // where the end tag stands after the edit, -1 forgotten
    int Open;
  };
  // Deleting 2 characters at 8 takes 8 and 9 and leaves the tag whole, now at 8; the same deletion
  // at 9 takes its "<" and forgets it. A replacement shifts by the difference: 2 characters
  // replaced by 5 at 4 give 10 - 2 + 5 = 13.
  const TCase cases[] = {
      {"insert before", 5, 0, 3, 13, 2},
      {"insert right before it", 10, 0, 3, 13, 2},
      {"insert inside", 12, 0, 1, -1, 0},
      {"insert right after it", 17, 0, 4, 10, 2},
      {"insert before its start tag", 2, 0, 3, 13, 5},
      {"delete before", 5, 3, 0, 7, 2},
      {"delete up to it", 8, 2, 0, 8, 2},
      {"delete across its start", 9, 2, 0, -1, 0},
      {"delete its last character", 16, 1, 0, -1, 0},
      {"delete after it", 17, 3, 0, 10, 2},
      {"delete its start tag's <", 2, 1, 0, -1, 0},
      {"replace before", 4, 2, 5, 13, 2},
      {"a new whole text", 0, INT_MAX, 0, -1, 0},
  };
  for (const TCase &c : cases) {
    TWrittenClosers closers;
    closers.Remember(EndTagInA());
    closers.SpanChanged(u"a"_s, c.Position, c.Removed, c.Inserted);
    // The search starts at 0, so a wrongly shifted closer is still found and fails on its Position
    // instead of looking forgotten.
    const TWrittenCloser *found = closers.NextFrom(u"a"_s, TCloserKind::EndTag, 0);
    if (c.Closer < 0) {
      EXPECT_EQ(found, nullptr) << c.Name;
      continue;
    }
    ASSERT_NE(found, nullptr) << c.Name;
    EXPECT_EQ(found->Position, c.Closer) << c.Name;
    EXPECT_EQ(found->OpenPosition, c.Open) << c.Name;
  }
}

// Another document's edits, its whole text replaced included, neither move
// nor forget them.
TEST(WrittenClosers, StayAsTheyAreThroughAnotherDocumentsEdits) {
  struct TCase {
    const char *Name;
    int Position, Removed, Inserted;
  };
  const TCase cases[] = {
      {"insert before", 5, 0, 3},
      {"delete across it", 8, 6, 0},
      {"a new whole text", 0, INT_MAX, 0},
  };
  for (const TCase &c : cases) {
    TWrittenClosers closers;
    closers.Remember(EndTagInA());
    closers.SpanChanged(u"b"_s, c.Position, c.Removed, c.Inserted);
    // At takes the exact position, so a result here already shows that the tag did not move.
    const TWrittenCloser *found = closers.At(u"a"_s, TCloserKind::EndTag, 10);
    ASSERT_NE(found, nullptr) << c.Name;
    EXPECT_EQ(found->OpenPosition, 2) << c.Name;
  }
}

TEST(WrittenClosers, BelongToTheirDocumentAndKind) {
  TWrittenClosers closers;
  closers.Remember(EndTagInA());
  closers.Remember({u"a"_s, TCloserKind::CssBlock, 30, u"}"_s, 20, QString()});
  EXPECT_NE(closers.At(u"a"_s, TCloserKind::EndTag, 10), nullptr);
  EXPECT_EQ(closers.At(u"b"_s, TCloserKind::EndTag, 10), nullptr);
  EXPECT_EQ(closers.At(u"a"_s, TCloserKind::TagClose, 10), nullptr);
  EXPECT_EQ(closers.At(u"a"_s, TCloserKind::EndTag, 9), nullptr);
  const TWrittenCloser *block = closers.NextFrom(u"a"_s, TCloserKind::CssBlock, 11);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->Position, 30);
  EXPECT_EQ(closers.NextFrom(u"a"_s, TCloserKind::CssBlock, 31), nullptr);
  closers.Forget(block);
  EXPECT_EQ(closers.Count(), 1);
}

TEST(WrittenClosers, KeepOnlyTheNewestBeyondTheirBound) {
  TWrittenClosers closers;
  for (int i = 0; i < TWrittenClosers::MaxKept + 5; ++i)
    closers.Remember({u"a"_s, TCloserKind::CssBlock, i * 10, u"}"_s, i * 10 - 1, QString()});
  EXPECT_EQ(closers.Count(), TWrittenClosers::MaxKept);
  // Closers were remembered in rising positions, so the five dropped are those at 0 to 40 and the
  // first one left stands at 50.
  EXPECT_EQ(closers.NextFrom(u"a"_s, TCloserKind::CssBlock, 0)->Position, 50);
}
