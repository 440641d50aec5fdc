/*
 * Checks how Escape and the held buttons decide a drag's fate, and what a text data object offers
 * before and after its text is set.
 */
#include "editor/view/DragDropClasses.h"

#include <gtest/gtest.h>

TEST(DragDropClasses, DragSourceDecisions) {
  // The left button alone continues the drag; with the right one held it cancels, even once the
  // left is up.
  struct {
    bool Escape;
    Qt::MouseButtons Buttons;
    TDDSource::TDragDecision Expected;
  } cases[] = {
      {false, Qt::LeftButton, TDDSource::ddContinue},
      {false, Qt::NoButton, TDDSource::ddDrop},
      {true, Qt::LeftButton, TDDSource::ddCancel},
      {false, Qt::LeftButton | Qt::RightButton, TDDSource::ddCancel},
      {false, Qt::RightButton, TDDSource::ddCancel},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TDDSource::QueryContinueDrag(c.Escape, c.Buttons), c.Expected);
}

TEST(DragDropClasses, DataObjectOffersItsTextAsPlainTextOnly) {
  TDDString data;
  data.SetText(QString::fromUtf16(u"日本\U0001F600"));
  EXPECT_EQ(data.formats(), QStringList{QStringLiteral("text/plain")});
  EXPECT_TRUE(data.hasText());
  EXPECT_FALSE(data.hasUrls());
  EXPECT_FALSE(data.hasFormat(QStringLiteral("text/uri-list")));
  EXPECT_EQ(data.text(), QString::fromUtf16(u"日本\U0001F600"));
  // UTF-8 takes three bytes for each ideograph and four for the surrogate pair, ten in all.
  EXPECT_EQ(data.data(QStringLiteral("text/plain")),
            QString::fromUtf16(u"日本\U0001F600").toUtf8());
}

TEST(DragDropClasses, EmptyTextIsStillOffered) {
  TDDString data;
  // No SetText comes first, so the format can't depend on it.
  EXPECT_TRUE(data.hasFormat(QStringLiteral("text/plain")));
  EXPECT_TRUE(data.text().isEmpty());
}
