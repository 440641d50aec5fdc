/*
 * Checks how the editor measures characters and how it shares the clipboard. The width tests
 * install a measurer or a font into metrics that the whole process shares, then ask for widths by
 * code unit; two of them end with InitFontMetrics so that nothing of the font is left for the next
 * test. The clipboard tests put texts on the real application clipboard and read them back through
 * WhenClipboardRead, first where the answer comes at once, then where a helper holds the answers
 * back to fix their order.
 */
#include "common/CountedClipboardText.h"
#include "common/HeldClipboardReads.h"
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
#include <optional>
#include <vector>

TEST(FontMetrics, ControlCharacterNames) {
  struct Case {
    char16_t c;
    const char *name;
  };
  // The table walks the edges of the named ranges: 0x80 and 0x99 have no name and share "[XXX]",
  // 0xA0 still has one, and 0xA1 just after it gives empty brackets, as 0x3000 does.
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
  // The letter was measured as 7 above, so this also shows that a new measurer drops the widths
  // remembered from the old one: the 1 it reports is then raised to 2.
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
  // The name is measured as one string and rounded once. Five separately rounded characters could
  // add up to another width.
  EXPECT_EQ(CharWidth(0x1B),
            std::max(2, int(std::lround(metrics.horizontalAdvance(QStringLiteral("[ESC]"))))));
  // The unit goes back to 0, the state without a font, so no later test reads widths of this one.
  InitFontMetrics();
  EXPECT_EQ(UnitWidth(), 0);
}

TEST(FontMetrics, SurrogatePairAdvancesByOneGlyph) {
  QFont font = DefaultEditorFont();
  const QFontMetricsF metrics(font);
  SetMetricsFont(font, int(std::lround(metrics.horizontalAdvance(QStringLiteral("0")))));
  const QString pair = QString::fromUcs4(U"\U00020B9F");
  const int glyph = int(std::lround(metrics.horizontalAdvance(pair)));
  // The low half gets the minimum of 2 and the high half the rest, so a loop that adds widths by
  // code unit arrives at the glyph's width. A glyph of 13 is split into 11 and 2.
  EXPECT_EQ(CharWidth(pair[0].unicode()) + CharWidth(pair[1].unicode()), glyph);
  EXPECT_EQ(CharWidth(pair[1].unicode()), 2);
  InitFontMetrics();
}

TEST(FontMetrics, FontCharsetOfAMissingFaceIsTheDefaultSet) {
  EXPECT_EQ(FontCharset(QStringLiteral("No Such Face Anywhere 12345")), 1);
  // The face may or may not be installed where the test runs, so the default set is accepted as
  // well.
  const int installed = FontCharset(QStringLiteral("Noto Sans CJK JP"));
  EXPECT_TRUE(installed == 128 || installed == 1);
}

namespace {

// The clipboard's text as a paste gets it, where it is answered at once.
TClipboardText ReadNow() {
  // The optional tells an answer that never came from one with an empty text. The callback writes
  // into this local, so the helper suits only reads answered before WhenClipboardRead returns.
  std::optional<TClipboardText> read;
  WhenClipboardRead(qApp, [&](const TClipboardText &text) { read = text; });
  EXPECT_TRUE(read.has_value());
  return read.value_or(TClipboardText{});
}

}  // namespace

TEST(EditorClipboard, BoxMarkersComeAndGoWithTheCopy) {
  ASSERT_TRUE(SetClipboardText(QStringLiteral("before"), false));
  // An empty text is refused and leaves the earlier copy in place.
  EXPECT_FALSE(SetClipboardText(QString(), true));
  EXPECT_EQ(ReadNow().Text, QStringLiteral("before"));

  ASSERT_TRUE(SetClipboardText(QStringLiteral("ab\r\ncd\r\n"), true));
  EXPECT_TRUE(ReadNow().Box);
  EXPECT_EQ(ReadNow().Text, QStringLiteral("ab\r\ncd\r\n"));
  // The clipboard owns this object and replaces it at the next change, so it is used only before
  // the next copy.
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  for (const QString &format :
       {QStringLiteral("MSDEVColumnSelect"), QStringLiteral("TEditor Box Type")})
    EXPECT_TRUE(data->hasFormat(format)) << format.toStdString();

  ASSERT_TRUE(SetClipboardText(QStringLiteral("plain"), false));
  EXPECT_FALSE(ReadNow().Box);
  EXPECT_EQ(ReadNow().Text, QStringLiteral("plain"));

  // Text from elsewhere is read up to its first U+0000.
  auto foreign = std::make_unique<QMimeData>();
  foreign->setText(QStringLiteral("cut") + QChar(0) + QStringLiteral("off"));
  QGuiApplication::clipboard()->setMimeData(foreign.release());
  EXPECT_EQ(ReadNow().Text, QStringLiteral("cut"));
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(ReadNow().Text, QString());
}

TEST(EditorClipboard, TheTextIsReadOnceForEachChangeOfTheClipboard) {
  // The watch has to be on before the first offer, since one read can serve many pastes only if a
  // change is noticed.
  WatchClipboardChanges();
  int reads = 0;
  auto offered = std::make_unique<TCountedText>(reads, QStringLiteral("one"));
  QGuiApplication::clipboard()->setMimeData(offered.release());
  // The history's reader of the change, then pastes and the edit menu.
  for (int paste = 0; paste < 3; ++paste) EXPECT_EQ(ReadNow().Text, QStringLiteral("one"));
  EXPECT_TRUE(ClipboardOffersText());
  EXPECT_EQ(reads, 1);

  // A second counter keeps reads of the new text apart from late reads of the old one.
  int readsOfTwo = 0;
  auto changed = std::make_unique<TCountedText>(readsOfTwo, QStringLiteral("two"));
  QGuiApplication::clipboard()->setMimeData(changed.release());
  EXPECT_EQ(ReadNow().Text, QStringLiteral("two"));
  EXPECT_EQ(ReadNow().Text, QStringLiteral("two"));
  EXPECT_EQ(readsOfTwo, 1);
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(ReadNow().Text, QString());
  // A text that a paste cuts to nothing at its NUL offers no paste.
  auto nul = std::make_unique<QMimeData>();
  nul->setText(QChar(0) + QStringLiteral("after"));
  QGuiApplication::clipboard()->setMimeData(nul.release());
  EXPECT_FALSE(ClipboardOffersText());
  QGuiApplication::clipboard()->clear();
}

// Where another program holds the clipboard: whoever asks first starts the
// one read, everyone waiting is answered by it, an answer for a change that
// has passed is dropped, and asking whether to offer a paste never waits. Our
// own copy is at hand without a read.
TEST(EditorClipboard, OneReadPerChangeAnswersEveryoneWaiting) {
  THeldClipboardReads reads;
  QGuiApplication::clipboard()->setText(QStringLiteral("old"));
  std::vector<QString> got;
  const auto take = [&](const TClipboardText &read) { got.push_back(read.Text); };
  // Nothing is known of the text yet, so the answer is a hopeful yes. The question also starts the
  // read that the next request joins.
  EXPECT_TRUE(ClipboardOffersText());
  WhenClipboardRead(qApp, take);
  EXPECT_TRUE(got.empty());
  QGuiApplication::clipboard()->setText(QStringLiteral("new"));
  // Someone is still waiting, so the change starts a read of its own beside the outdated one. The
  // helper's first answer goes to the older read, and nobody is told of it.
  EXPECT_EQ(reads.Waiting(), 2);
  reads.Answer({true, QStringLiteral("old"), {}});
  EXPECT_TRUE(got.empty());
  WhenClipboardRead(qApp, take);
  EXPECT_EQ(reads.Waiting(), 1);
  reads.Answer({true, QStringLiteral("new") + QChar(0) + QStringLiteral("tail"), {}});
  // Both requests, the one made before the change and the one made after it, get the same text,
  // cut at its NUL.
  EXPECT_EQ(got, std::vector<QString>({QStringLiteral("new"), QStringLiteral("new")}));
  EXPECT_TRUE(ClipboardOffersText());

  // Unanswered, the question about a paste does not ask again for the same
  // change; a paste does.
  QGuiApplication::clipboard()->setText(QStringLiteral("hung"));
  EXPECT_TRUE(ClipboardOffersText());
  reads.Answer({false, {}, {}});
  EXPECT_TRUE(ClipboardOffersText());
  EXPECT_EQ(reads.Waiting(), 0);
  // The failed read is not kept as an answer for a paste, which starts a new one. When that fails
  // too, the waiting callback still runs, with an empty text.
  WhenClipboardRead(qApp, take);
  EXPECT_EQ(reads.Waiting(), 1);
  reads.Answer({false, {}, {}});
  EXPECT_EQ(got.back(), QString());

  const int asked = reads.Asked();
  ASSERT_TRUE(SetClipboardText(QStringLiteral("ours"), true));
  EXPECT_EQ(ReadNow().Text, QStringLiteral("ours"));
  EXPECT_TRUE(ReadNow().Box);
  // The count of reads is the same before and after, although the text and its box mark were both
  // fetched.
  EXPECT_EQ(reads.Asked(), asked);
}
