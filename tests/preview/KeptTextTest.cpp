#include "preview/KeptText.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

QString LargeText(const QString &line) {
  QString text;
  while (text.size() < TKeptText::NarrowFromUnits)
    text += line;
  return text;
}

}  // namespace

TEST(KeptText, ALargeTextIsKeptInLessRoomAndComesBackWhole) {
  struct Case {
    const char *What;
    QString Text;
    qsizetype MostBytesPerUnit;  // in tenths: a wide text holds 20
  };
  const Case cases[] = {
      {"markup", LargeText(QStringLiteral("<div class=\"card\"><a href=\"p.html\">link</a></div>\r\n")), 10},
      {"Japanese and markup", LargeText(QStringLiteral("<p>これは段落の説明です。text <b>太字</b></p>\r\n")), 19},
      {"pairs of surrogates", LargeText(QStringLiteral("絵文字 \U0001F600 ok\r\n")), 19},
      // Every unit counts, the mark at the start and a NUL among them.
      {"a byte order mark first", QChar(0xFEFF) + LargeText(QStringLiteral("<p>a\0b\ufeff</p>\r")), 12},
  };
  for (const Case &c : cases) {
    const TKeptText kept(c.Text);
    EXPECT_EQ(kept.Text(), c.Text) << c.What;
    EXPECT_LE(kept.HeldBytes() * 10, c.Text.size() * c.MostBytesPerUnit) << c.What;
  }
}

TEST(KeptText, WhatUtf8CannotCarryAndSmallTextsStayAsHanded) {
  QString lone = LargeText(QStringLiteral("<p>x</p>\n"));
  lone[7] = QChar(0xD800);  // a surrogate with no partner
  const QString small = QStringLiteral("<p>小さな文書</p>");
  for (const QString &text : {lone, small}) {
    const TKeptText kept(text);
    EXPECT_EQ(kept.Text(), text);
    // Shared with what was handed, not copied.
    EXPECT_EQ(kept.Text().constData(), text.constData());
  }
}

TEST(KeptText, EmptyAndNullStayApart) {
  EXPECT_TRUE(TKeptText().Text().isNull());
  // An empty text empties the page's body: it is a text all the same.
  const TKeptText empty{QStringLiteral("")};
  EXPECT_TRUE(empty.Text().isEmpty());
  EXPECT_FALSE(empty.Text().isNull());
}
