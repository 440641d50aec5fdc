#include "common/CountedClipboardText.h"
#include "editor/view/EditorClipboard.h"
#include "editor/view/FontMetrics.h"

#include <QByteArray>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

TEST(FontMetrics, ControlCharacterNames) {
  struct Case {
    char16_t c;
    const char *name;
  };
  const Case cases[] = {{0x00, "[NUL]"}, {0x02, "[STH]"},  {0x09, "[HT]"},  {0x1B, "[ESC]"},
                        {0x20, "[SP]"},  {0x80, "[XXX]"},  {0x85, "[NEL]"}, {0x99, "[XXX]"},
                        {0x9F, "[APC]"}, {0xA0, "[NBSP]"}, {0x3000, "[]"},  {0xA1, "[]"}};
  for (const Case &c : cases)
    EXPECT_EQ(ControlCharName(c.c), QString::fromLatin1(c.name)) << int(c.c);
}

TEST(FontMetrics, WidthsComeFromTheMeasurerOnceAndAreAtLeastTwo) {
  SetMetricsMeasurer(std::make_unique<TFixedWidthMeasurer>(7), 7);
  EXPECT_EQ(UnitWidth(), 7);
  EXPECT_EQ(CharWidth(u'a'), 7);
  EXPECT_EQ(CharWidth(0x3042), 14);
  // Control characters measure as their bracketed names; the no-break space
  // as itself.
  EXPECT_EQ(CharWidth(0x1B), 5 * 7);
  EXPECT_EQ(CharWidth(0xA0), 7);
  SetMetricsMeasurer(std::make_unique<TFixedWidthMeasurer>(1), 1);
  EXPECT_EQ(CharWidth(u'a'), 2);
}

TEST(FontMetrics, RealFontWidthsMatchQFontMetrics) {
  QFont font = DefaultEditorFont();
  EXPECT_EQ(font.family(), QStringLiteral("ＭＳ ゴシック"));
  EXPECT_EQ(font.pointSize(), 10);
  const QFontMetricsF metrics(font);
  const int unit = int(std::lround(metrics.horizontalAdvance(QStringLiteral("0"))));
  SetMetricsFont(font, unit);
  EXPECT_EQ(UnitWidth(), unit);
  EXPECT_EQ(CharWidth(u'W'),
            std::max(2, int(std::lround(metrics.horizontalAdvance(QStringLiteral("W"))))));
  EXPECT_EQ(CharWidth(0x1B),
            std::max(2, int(std::lround(metrics.horizontalAdvance(QStringLiteral("[ESC]"))))));
  InitFontMetrics();
  EXPECT_EQ(UnitWidth(), 0);
}

TEST(FontMetrics, SurrogatePairAdvancesByOneGlyph) {
  QFont font = DefaultEditorFont();
  const QFontMetricsF metrics(font);
  SetMetricsFont(font, int(std::lround(metrics.horizontalAdvance(QStringLiteral("0")))));
  const QString pair = QString::fromUcs4(U"\U00020B9F");
  const int glyph = int(std::lround(metrics.horizontalAdvance(pair)));
  EXPECT_EQ(CharWidth(pair[0].unicode()) + CharWidth(pair[1].unicode()), glyph);
  EXPECT_EQ(CharWidth(pair[1].unicode()), 2);
  InitFontMetrics();
}

TEST(FontMetrics, FontCharsetOfAMissingFaceIsTheDefaultSet) {
  EXPECT_EQ(FontCharset(QStringLiteral("No Such Face Anywhere 12345")), 1);
  const int installed = FontCharset(QStringLiteral("Noto Sans CJK JP"));
  EXPECT_TRUE(installed == 128 || installed == 1);
}

TEST(EditorClipboard, BoxMarkersComeAndGoWithTheCopy) {
  ASSERT_TRUE(SetClipboardText(QStringLiteral("before"), false));
  EXPECT_FALSE(SetClipboardText(QString(), true));
  EXPECT_EQ(GetClipboardText(), QStringLiteral("before"));

  ASSERT_TRUE(SetClipboardText(QStringLiteral("ab\r\ncd\r\n"), true));
  EXPECT_TRUE(ClipboardHasBox());
  EXPECT_EQ(GetClipboardText(), QStringLiteral("ab\r\ncd\r\n"));
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  for (const QString &format :
       {QStringLiteral("MSDEVColumnSelect"), QStringLiteral("TEditor Box Type")})
    EXPECT_TRUE(data->hasFormat(format)) << format.toStdString();

  ASSERT_TRUE(SetClipboardText(QStringLiteral("plain"), false));
  EXPECT_FALSE(ClipboardHasBox());
  EXPECT_EQ(GetClipboardText(), QStringLiteral("plain"));

  // Text from elsewhere is read up to its first U+0000.
  auto foreign = std::make_unique<QMimeData>();
  foreign->setText(QStringLiteral("cut") + QChar(0) + QStringLiteral("off"));
  QGuiApplication::clipboard()->setMimeData(foreign.release());
  EXPECT_EQ(GetClipboardText(), QStringLiteral("cut"));
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(GetClipboardText(), QString());
}

TEST(EditorClipboard, TheTextIsReadOnceForEachChangeOfTheClipboard) {
  WatchClipboardChanges();
  int reads = 0;
  auto offered = std::make_unique<TCountedText>(reads, QStringLiteral("one"));
  QGuiApplication::clipboard()->setMimeData(offered.release());
  // The reader of the change, then pastes and the edit menu.
  EXPECT_EQ(FetchClipboardText(), QStringLiteral("one"));
  EXPECT_EQ(GetClipboardText(), QStringLiteral("one"));
  EXPECT_EQ(GetClipboardText(), QStringLiteral("one"));
  EXPECT_EQ(reads, 1);
  // A reader of a change is handed the clipboard as it is now.
  EXPECT_EQ(FetchClipboardText(), QStringLiteral("one"));
  EXPECT_EQ(reads, 2);

  int readsOfTwo = 0;
  auto changed = std::make_unique<TCountedText>(readsOfTwo, QStringLiteral("two"));
  QGuiApplication::clipboard()->setMimeData(changed.release());
  EXPECT_EQ(GetClipboardText(), QStringLiteral("two"));
  EXPECT_EQ(GetClipboardText(), QStringLiteral("two"));
  EXPECT_EQ(readsOfTwo, 1);
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(GetClipboardText(), QString());
}

namespace {

// Counts the questions about its formats too: each one is a round trip to
// the display server when another program holds the clipboard.
class TAskedText : public TCountedText {
 public:
  TAskedText(int &fetches, int &asked, const QString &text)
      : TCountedText(fetches, text), FAsked(asked) {}
  QStringList formats() const override {
    ++FAsked;
    return TCountedText::formats();
  }
  bool hasFormat(const QString &mimeType) const override {
    ++FAsked;
    return TCountedText::hasFormat(mimeType);
  }

 private:
  int &FAsked;
};

}  // namespace

TEST(EditorClipboard, APasteAsksTheClipboardNothingOnceItsChangeWasRead) {
  WatchClipboardChanges();
  int reads = 0;
  int asked = 0;
  auto box = std::make_unique<TAskedText>(reads, asked, QStringLiteral("ab\ncd\n"));
  box->setData(BoxFormats().front(), QByteArray("x"));
  QGuiApplication::clipboard()->setMimeData(box.release());
  EXPECT_EQ(FetchClipboardText(), QStringLiteral("ab\ncd\n"));
  const int askedByTheChange = asked;
  for (int paste = 0; paste < 3; ++paste) {
    EXPECT_TRUE(ClipboardOffersText());
    EXPECT_TRUE(ClipboardHasBox());
    EXPECT_EQ(GetClipboardText(), QStringLiteral("ab\ncd\n"));
  }
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(asked, askedByTheChange);

  // Unread, the clipboard is asked whether it offers text, not for the text.
  int plainReads = 0;
  int plainAsked = 0;
  QGuiApplication::clipboard()->setMimeData(
      std::make_unique<TAskedText>(plainReads, plainAsked, QStringLiteral("plain")).release());
  EXPECT_TRUE(ClipboardOffersText());
  EXPECT_EQ(plainReads, 0);
  EXPECT_FALSE(ClipboardHasBox());
  EXPECT_EQ(plainReads, 1);

  // A text that a paste cuts to nothing at its NUL offers no paste.
  auto nul = std::make_unique<QMimeData>();
  nul->setText(QChar(0) + QStringLiteral("after"));
  QGuiApplication::clipboard()->setMimeData(nul.release());
  FetchClipboardText();
  EXPECT_FALSE(ClipboardOffersText());
  QGuiApplication::clipboard()->clear();
}
