#include "NarrowFrom.h"
#include "TextStoreRows.h"
#include "WideBeyondPrintableMeasurer.h"
#include "editor/view/FontMetrics.h"
#include "editor/text/NotePadString.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QtCore/qstringalgorithms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Every test measures with 8 pixels a unit and the same for every narrow
// code unit, so wrap widths are plain counts of code units.
class NotePadStringTest : public ::testing::Test {
 protected:
  void SetUp() override { SetMetricsMeasurer(std::make_unique<TFixedWidthMeasurer>(8), 8); }

  static void ExpectConsistent(TNotePadString &store) {
    int expected = 0;
    for (int i = 0; i < store.Count(); ++i) {
      const TLineData &row = store.RowAt(i);
      ASSERT_EQ(row.Start, expected) << "row " << i;
      ASSERT_FALSE(row.NeedWrap) << "row " << i;
      ASSERT_EQ(row.LineEnd == leNone, i == store.Count() - 1) << "row " << i;
      const int length = store.RowLength(i);
      ASSERT_GE(length, 0) << "row " << i;
      // A hard line end stands just before a line feed, a wrap before none.
      ASSERT_EQ(row.LineEnd == leLF, store.InternalSB().Get(row.Start + length) == u'\n')
          << "row " << i;
      expected = row.Start + store.GetLineLength(i);
    }
    ASSERT_EQ(expected, store.TextLength());
    for (int position : {store.SelStart(), store.SelEnd()}) {
      ASSERT_GE(position, 0);
      ASSERT_LE(position, store.TextLength());
    }
    const TNativePoint start = store.SelStartPos();
    ASSERT_EQ(store.RowAt(start.Y).Start + start.X, store.SelStart());
    const TNativePoint end = store.SelEndPos();
    ASSERT_EQ(store.RowAt(end.Y).Start + end.X, store.SelEnd());
  }

  // A text given as Latin-1 bytes loads as the same text given as UTF-16, held
  // narrow or, when short, widened; it then takes units of every kind.
  static void ExpectNarrowLoadMatches(TNotePadString &wide, const QString &text, int wrap) {
    for (const int32_t narrowFrom : {1, 1 << 20}) {
      const TNarrowFrom scoped(narrowFrom);
      TNotePadString narrow;
      narrow.SetWrapByte(wrap);
      narrow.SetText(QStringLiteral("old\ntext"));
      narrow.ExchangeText(THeldText::Narrowed(text.toLatin1()), std::nullopt);
      EXPECT_EQ(narrow.Text(), wide.Text()) << narrowFrom;
      EXPECT_EQ(Rows(narrow), Rows(wide)) << narrowFrom;
      EXPECT_EQ(narrow.LineEnds(), wide.LineEnds()) << narrowFrom;
      ExpectConsistent(narrow);
      narrow.SetSelStart(narrow.TextLength());
      narrow.SetSelEnd(narrow.TextLength());
      narrow.SetSelText(QStringLiteral("\u00e9\n\u5b57"));
      EXPECT_EQ(narrow.Text(), wide.Text() + QStringLiteral("\u00e9\n\u5b57")) << narrowFrom;
      ExpectConsistent(narrow);
    }
  }

  // A text loaded as Latin-1 bytes but for the whole lines from its first
  // unit beyond Latin-1 to its last, given apart as a window (the bytes
  // they stand for being any), loads as the same text given as UTF-16; it
  // then edits, and undoes, as that one does.
  static void ExpectWindowedLoadMatches(TNotePadString &wide, const QString &text, int wrap) {
    const auto isBreak = [&](qsizetype at) { return text[at] == u'\r' || text[at] == u'\n'; };
    const auto beyondLatin1 = [](QChar c) { return c.unicode() > 0xFF; };
    qsizetype from = std::find_if(text.begin(), text.end(), beyondLatin1) - text.begin();
    qsizetype to = text.size() - (std::find_if(text.rbegin(), text.rend(), beyondLatin1) - text.rbegin());
    while (from > 0 && !isBreak(from - 1)) --from;
    while (to < text.size() && !isBreak(to)) ++to;
    if (to + 1 < text.size() && text[to] == u'\r' && text[to + 1] == u'\n')
      ++to;
    to = std::min(to + 1, text.size());
    const QByteArray standIn(3 * int(to - from), '\xff');
    const QByteArray bytes = text.left(from).toLatin1() + standIn + text.mid(to).toLatin1();
    for (const int32_t narrowFrom : {1, 1 << 20}) {
      const TNarrowFrom scoped(narrowFrom);
      TNotePadString narrow;
      narrow.SetWrapByte(wrap);
      narrow.SetText(QStringLiteral("old\ntext"));
      narrow.ExchangeText(THeldText::Narrowed(bytes, text.mid(from, to - from), int32_t(from),
                                              int32_t(from + standIn.size())),
                          std::nullopt);
      EXPECT_EQ(narrow.Text(), wide.Text()) << narrowFrom;
      EXPECT_EQ(Rows(narrow), Rows(wide)) << narrowFrom;
      EXPECT_EQ(narrow.LineEnds(), wide.LineEnds()) << narrowFrom;
      ExpectConsistent(narrow);
      for (const bool atEnd : {false, true}) {
        const int32_t at = atEnd ? narrow.TextLength() : 0;
        narrow.SetSelStart(at);
        narrow.SetSelEnd(at);
        narrow.SetSelText(QStringLiteral("\u00e9\n\u5b57"));
        ExpectConsistent(narrow);
      }
      EXPECT_EQ(narrow.Text(), QStringLiteral("\u00e9\n\u5b57") + wide.Text() +
                                   QStringLiteral("\u00e9\n\u5b57")) << narrowFrom;
      narrow.Undo();
      narrow.Undo();
      EXPECT_EQ(narrow.Text(), wide.Text()) << narrowFrom;
      ExpectConsistent(narrow);
      // Loaded again and handed out whole before any edit, as a tab left.
      narrow.ExchangeText(THeldText::Narrowed(bytes, text.mid(from, to - from), int32_t(from),
                                              int32_t(from + standIn.size())),
                          std::nullopt);
      EXPECT_EQ(narrow.ExchangeText(THeldText(QStringLiteral("other")), std::nullopt).Wide(),
                wide.Text()) << narrowFrom;
    }
  }

  // A text loaded as Latin-1 bytes with its other units in windows put in
  // between them, the text cut every few units (never inside a CR LF) and
  // the parts beyond Latin-1 side by side joined, loads as the same text
  // given as UTF-16, and edits on.
  static void ExpectInterleavedLoadMatches(TNotePadString &wide, const QString &text, int wrap) {
    for (const int cut : {1, 5, 64}) {
      QByteArray bytes;
      std::vector<TStringBuffer::TWideWindow> windows;
      for (qsizetype at = 0; at < text.size();) {
        qsizetype end = std::min(text.size(), at + cut);
        if (end < text.size() && text[end - 1] == u'\r' && text[end] == u'\n')
          ++end;
        const QString part = text.mid(at, end - at);
        const auto here = static_cast<int32_t>(bytes.size());
        if (QtPrivate::isLatin1(part))
          bytes += part.toLatin1();
        else if (!windows.empty() && windows.back().From == here)
          windows.back().Units += part.toStdU16String();
        else
          windows.push_back({here, here, part.toStdU16String()});
        at = end;
      }
      for (const int32_t narrowFrom : {1, 1 << 20}) {
        SCOPED_TRACE("cut " + std::to_string(cut) + ", narrow from " + std::to_string(narrowFrom));
        const TNarrowFrom scoped(narrowFrom);
        TNotePadString narrow;
        narrow.SetWrapByte(wrap);
        narrow.SetText(QStringLiteral("old\ntext"));
        auto copied = windows;
        narrow.ExchangeText(THeldText::Narrowed(bytes, std::move(copied)), std::nullopt);
        EXPECT_EQ(narrow.Text(), wide.Text());
        EXPECT_EQ(Rows(narrow), Rows(wide));
        EXPECT_EQ(narrow.LineEnds(), wide.LineEnds());
        ExpectConsistent(narrow);
        narrow.SetSelStart(narrow.TextLength() / 2);
        narrow.SetSelEnd(narrow.TextLength() / 2);
        narrow.SetSelText(QStringLiteral("\u00e9\n\u5b57"));
        ExpectConsistent(narrow);
        narrow.Undo();
        EXPECT_EQ(narrow.Text(), wide.Text());
      }
    }
  }

  static std::vector<int> Marks(const TNotePadString &store) {
    std::vector<int> result;
    for (int i = 0; i < store.MarkCount(); ++i) result.push_back(store.GetMarks(i));
    return result;
  }

  static void Type(TNotePadString &store, const QString &text) {
    for (const QChar c : text) store.SetSelText(QString(c));
  }

  // Where every `key` in text starts, from the last back when upward.
  static std::vector<int32_t> MatchesOf(const QString &text, const QString &key, bool upward) {
    std::vector<int32_t> starts;
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + key.size()))
      starts.push_back(int32_t(at));
    if (upward)
      std::reverse(starts.begin(), starts.end());
    return starts;
  }

  static std::vector<int> LineStartsOf(const QString &text) {
    std::vector<int> starts = {0};
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1))
      starts.push_back(int(at + 1));
    return starts;
  }
};

}  // namespace

TEST_F(NotePadStringTest, StartsEmptyWithOneRow) {
  TNotePadString store;
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(store.TextLength(), 0);
  EXPECT_EQ(store.LineEnds(), lsCRLF);
  EXPECT_EQ(store.WrapByte(), 4000);
  EXPECT_EQ(store.TabCount(), 8);
  EXPECT_FALSE(store.Modified());
  EXPECT_FALSE(store.CanUndo());
  EXPECT_EQ(Rows(store), "0+0");
}

TEST_F(NotePadStringTest, WritingTextConvertsLineEndsAndTheLastBreakDecidesTheStyle) {
  struct Case {
    QString text;
    TLineEnds before;
    QString stored;
    TLineEnds after;
    std::string rows;
  };
  const std::vector<Case> cases = {
      {QStringLiteral("a\r\nb\rc"), lsCRLF, QStringLiteral("a\nb\nc"), lsCR, "0+1| 2+1| 4+1"},
      {QStringLiteral("a\rb\r\nc"), lsLF, QStringLiteral("a\nb\nc"), lsCRLF, "0+1| 2+1| 4+1"},
      {QStringLiteral("a\nb\r"), lsCR, QStringLiteral("a\nb\n"), lsCR, "0+1| 2+1| 4+0"},
      {QStringLiteral("a\r\nb\n"), lsCR, QStringLiteral("a\nb\n"), lsLF, "0+1| 2+1| 4+0"},
      {QStringLiteral("a\rb\nc\rd\ne"), lsCRLF, QStringLiteral("a\nb\nc\nd\ne"), lsLF,
       "0+1| 2+1| 4+1| 6+1| 8+1"},
      {QStringLiteral("0123456789\r\n\r\r\n0123456789ab\r"), lsLF,
       QStringLiteral("0123456789\n\n\n0123456789ab\n"), lsCR, "0+10| 11+0| 12+0| 13+12| 26+0"},
      {QStringLiteral("plain"), lsCR, QStringLiteral("plain"), lsCR, "0+5"},
      {QString(), lsLF, QString(), lsLF, "0+0"},
  };
  for (const Case &c : cases) {
    TNotePadString store;
    store.SetText(c.before == lsCR   ? QStringLiteral("\r")
                  : c.before == lsLF ? QStringLiteral("\n")
                                     : QStringLiteral("\r\n"));
    ASSERT_EQ(store.LineEnds(), c.before);
    store.SetText(c.text);
    EXPECT_EQ(store.Text(), c.stored) << c.text.toStdString();
    EXPECT_EQ(store.LineEnds(), c.after) << c.text.toStdString();
    EXPECT_EQ(Rows(store), c.rows) << c.text.toStdString();
    EXPECT_EQ(store.SelStart(), 0);
    EXPECT_EQ(store.SelEnd(), 0);
    EXPECT_TRUE(store.Modified());
    ExpectConsistent(store);
  }
}

TEST_F(NotePadStringTest, OneEditFiresTheEventsInOrder) {
  TNotePadString store;
  std::vector<std::string> events;
  store.OnChanging = [&](TNotePadString *) { events.push_back("changing"); };
  store.OnModified = [&](TNotePadString *) { events.push_back("modified"); };
  store.OnEdited = [&](TNotePadString *) { events.push_back("edited"); };
  store.OnSelectionChanged = [&](TNotePadString *) { events.push_back("selection"); };
  store.OnNeedParse = [&](TNotePadString *) { events.push_back("parse"); };
  store.OnChanged = [&](TNotePadString *sender) {
    EXPECT_TRUE(sender->ParseDone());
    events.push_back("changed");
  };
  store.SetSelText(QStringLiteral("ab"));
  EXPECT_EQ(events, (std::vector<std::string>{"changing", "modified", "edited", "selection",
                                              "parse", "changed"}));

  // A selection replaced: the deletion and the insertion each report; the
  // modified flag is already set.
  events.clear();
  store.SetSelStart(0);
  store.SetSelEnd(1);
  EXPECT_TRUE(events.empty());
  store.SetSelText(QStringLiteral("x"));
  EXPECT_EQ(events, (std::vector<std::string>{"changing", "edited", "selection", "edited",
                                              "selection", "parse", "changed"}));

  // A caller's bracket over several edits: one OnChanging, one OnChanged.
  events.clear();
  store.BeginUpdate();
  store.SetSelText(QStringLiteral("1"));
  store.SetSelText(QStringLiteral("2"));
  store.EndUpdate();
  EXPECT_EQ(std::count(events.begin(), events.end(), "changing"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "changed"), 1);
  EXPECT_EQ(events.back(), "changed");

  // Setting by row and column reports a moved position, and only that.
  events.clear();
  store.SetSelStartPos(NativePoint(1, 0));
  store.SetSelStartPos(NativePoint(1, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"selection"}));
}

TEST_F(NotePadStringTest, EditsThatDeleteNothingRecordNoStepAndFireNothing) {
  TNotePadString store;
  store.SetText(QStringLiteral("ab"));
  store.ClearUndo();
  int events = 0;
  store.OnChanging = [&](TNotePadString *) { ++events; };
  store.OnChanged = [&](TNotePadString *) { ++events; };
  store.SetSelStart(0);
  store.SetSelEnd(0);
  store.InputBackKey();
  store.SetSelStart(2);
  store.SetSelEnd(2);
  store.InputDelKey();
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(store.CanUndo());
  EXPECT_EQ(store.Text(), QStringLiteral("ab"));
}

TEST_F(NotePadStringTest, EachEditIsOneStepThatUndoAndRedoApply) {
  struct Case {
    const char *name;
    QString text;
    int selStart;
    int selEnd;
    std::function<void(TNotePadString &)> edit;
    QString after;
    int selAfter;
  };
  const std::vector<Case> cases = {
      {"type", QStringLiteral("abc"), 1, 1,
       [](TNotePadString &s) { s.SetSelText(QStringLiteral("X")); }, QStringLiteral("aXbc"), 2},
      {"replace backwards selection with CR LF", QStringLiteral("abcd"), 3, 1,
       [](TNotePadString &s) { s.SetSelText(QStringLiteral("1\r\n2")); }, QStringLiteral("a1\n2d"),
       4},
      {"replace without select", QStringLiteral("abcd"), 0, 0,
       [](TNotePadString &s) { s.ReplaseWithoutSelect(QStringLiteral("Z\r"), 1, 2); },
       QStringLiteral("aZ\nd"), 3},
      {"backspace", QStringLiteral("ab\ncd"), 3, 3, [](TNotePadString &s) { s.InputBackKey(); },
       QStringLiteral("abcd"), 2},
      {"delete joins lines", QStringLiteral("ab\ncd"), 2, 2,
       [](TNotePadString &s) { s.InputDelKey(); }, QStringLiteral("abcd"), 2},
      {"backspace over a selection", QStringLiteral("abcd"), 1, 3,
       [](TNotePadString &s) { s.InputBackKey(); }, QStringLiteral("ad"), 1},
      {"delete a whole surrogate pair", QString::fromUtf16(u"a\U0001F600b"), 1, 1,
       [](TNotePadString &s) { s.InputDelKey(); }, QStringLiteral("ab"), 1},
      {"backspace a whole surrogate pair", QString::fromUtf16(u"a\U0001F600b"), 3, 3,
       [](TNotePadString &s) { s.InputBackKey(); }, QStringLiteral("ab"), 1},
  };
  for (const Case &c : cases) {
    TNotePadString store;
    store.SetText(c.text);
    store.SetSelStart(c.selStart);
    store.SetSelEnd(c.selEnd);
    store.ClearUndo();
    store.ClearModified();
    c.edit(store);
    EXPECT_EQ(store.Text(), c.after) << c.name;
    EXPECT_EQ(store.SelStart(), c.selAfter) << c.name;
    EXPECT_EQ(store.SelEnd(), c.selAfter) << c.name;
    EXPECT_TRUE(store.Modified()) << c.name;
    ExpectConsistent(store);
    // The step restores the text and both ends of the selection.
    store.Undo();
    EXPECT_EQ(store.Text(), c.text) << c.name;
    EXPECT_FALSE(store.CanUndo()) << c.name;
    EXPECT_EQ(store.SelStart(), c.selStart) << c.name;
    EXPECT_EQ(store.SelEnd(), c.selEnd) << c.name;
    EXPECT_TRUE(store.Modified()) << "undoing does not clear the flag: " << c.name;
    store.Redo();
    EXPECT_EQ(store.Text(), c.after) << c.name;
    EXPECT_EQ(store.SelStart(), c.selAfter) << c.name;
    ExpectConsistent(store);
  }
}

TEST_F(NotePadStringTest, TypingIsNotMergedAndUndoOfTextRestoresStyleAndSelection) {
  TNotePadString store;
  store.SetText(QStringLiteral("one\r\ntwo"));
  store.SetSelStart(1);
  store.SetSelEnd(3);
  store.SetText(QStringLiteral("x\ry"));
  EXPECT_EQ(store.LineEnds(), lsCR);
  store.Undo();
  EXPECT_EQ(store.Text(), QStringLiteral("one\ntwo"));
  EXPECT_EQ(store.LineEnds(), lsCRLF);
  EXPECT_EQ(store.SelStart(), 1);
  EXPECT_EQ(store.SelEnd(), 3);
  store.Redo();
  EXPECT_EQ(store.Text(), QStringLiteral("x\ny"));
  EXPECT_EQ(store.LineEnds(), lsCR);
  EXPECT_EQ(store.SelStart(), 0);
  EXPECT_EQ(store.SelEnd(), 0);

  store.SetSelStart(3);
  store.SetSelEnd(3);
  Type(store, QStringLiteral("abc"));
  EXPECT_EQ(store.Text(), QStringLiteral("x\nyabc"));
  for (const char *expected : {"x\nyab", "x\nya", "x\ny"}) {
    store.Undo();
    EXPECT_EQ(store.Text(), QString::fromLatin1(expected));
  }
  store.Redo();
  EXPECT_EQ(store.Text(), QStringLiteral("x\nya"));
  // A new edit drops what could be redone.
  store.SetSelText(QStringLiteral("!"));
  EXPECT_FALSE(store.CanRedo());
}

TEST_F(NotePadStringTest, BookmarksStayOnLineStartsThroughEdits) {
  TNotePadString store;
  store.SetText(QStringLiteral("aa\nbb\ncc\n"));
  const auto marks = [&store] { return Marks(store); };
  store.AddMark(4);   // inside "bb": its start
  store.AddMark(3);   // the same line again
  store.AddMark(9);   // the very end: the last non-empty line
  store.AddMark(-3);  // clamped to the first line
  EXPECT_EQ(marks(), (std::vector<int>{0, 3, 6}));

  // Inserting before a line moves its bookmark with it.
  store.SetSelStart(0);
  store.SetSelEnd(0);
  store.SetSelText(QStringLiteral("x\n"));
  EXPECT_EQ(marks(), (std::vector<int>{2, 5, 8}));

  // Deleting all text of "bb" and its line end merges the line into its
  // neighbour; the duplicate bookmark goes.
  store.SetSelStart(5);
  store.SetSelEnd(8);
  store.SetSelText(QString());
  EXPECT_EQ(store.Text(), QStringLiteral("x\naa\ncc\n"));
  EXPECT_EQ(marks(), (std::vector<int>{2, 5}));
  store.Undo();
  EXPECT_EQ(marks(), (std::vector<int>{2, 5, 8}));
  store.Redo();
  EXPECT_EQ(marks(), (std::vector<int>{2, 5}));

  store.DeleteMark(7);
  store.DeleteMark(-1);
  EXPECT_EQ(store.MarkCount(), 2);
  store.DeleteMark(0);
  EXPECT_EQ(marks(), (std::vector<int>{5}));
  EXPECT_EQ(store.GetMarks(3), -1);
}

// The text with CR LF line ends is written from the pieces in place, of the
// store or of a frozen copy of it: narrow and wide pieces, breaks at piece
// edges, a lone CR, no break at the end; the copy keeps its text through
// later edits.
TEST_F(NotePadStringTest, TextWithCrLfFromPiecesAndFromAFrozenCopy) {
  const auto expected = [](QString text) { return text.replace(u"\n"_s, u"\r\n"_s); };
  struct TCase {
    const char *Name;
    QString Loaded;
    int32_t EditAt;
    QString Inserted;
  };
  const TCase cases[] = {
      {"empty", QString(), 0, QString()},
      {"no break at the end", u"a\nb"_s, 1, u"\n"_s},
      {"break inserted at a piece edge", u"ab\ncd\n"_s, 3, u"\n\n"_s},
      {"wide piece in a narrow text", u"one\ntwo\n"_s, 4, u"\u5b57\n\u00e9"_s},
      {"lone CR kept", u"x\ry\n"_s, 0, u"\r"_s},
  };
  for (const TCase &c : cases) {
    for (const int32_t narrowFrom : {1, 1 << 20}) {
      const TNarrowFrom scoped(narrowFrom);
      TNotePadString store;
      store.ExchangeText(THeldText::Narrowed(c.Loaded.toLatin1()), std::nullopt);
      store.SetSelStart(c.EditAt);
      store.SetSelEnd(c.EditAt);
      store.SetSelText(c.Inserted);
      const QString now = store.Text();
      EXPECT_EQ(store.GetTextCRLF(), expected(now)) << c.Name << " " << narrowFrom;
      const auto frozen = store.InternalSB().Freeze();
      store.SetSelStart(0);
      store.SetSelEnd(0);
      store.SetSelText(u"\u3042\n"_s);
      EXPECT_EQ(TNotePadString::GetTextCRLF(*frozen), expected(now)) << c.Name << " " << narrowFrom;
      EXPECT_EQ(store.GetTextCRLF(), expected(store.Text())) << c.Name << " " << narrowFrom;
    }
  }
}

TEST_F(NotePadStringTest, ReadingTheText) {
  TNotePadString store;
  store.SetWrapByte(20);
  store.SetText(QStringLiteral("\t indented line that is long enough\r\nb\r\n"));
  ASSERT_EQ(store.LineEnds(), lsCRLF);
  EXPECT_EQ(store.GetTextCRLF(), QStringLiteral("\t indented line that is long enough\r\nb\r\n"));
  EXPECT_EQ(store.GetTextCR(), QStringLiteral("\t indented line that is long enough\rb\r"));
  EXPECT_EQ(store.GetTextLF(), store.Text());
  EXPECT_EQ(store.TextIf(), store.GetTextCRLF());
  ASSERT_GT(store.Count(), 3);
  const int continuation = store.Count() - 3;
  ASSERT_EQ(store.RowAt(continuation - 1).LineEnd, leWrap);
  EXPECT_EQ(store.GetReturnedString().count(QStringLiteral("\r\n")), store.Count() - 1);

  int column = -1;
  EXPECT_EQ(store.GetLineString(2, continuation, column),
            QStringLiteral("\t indented line that is long enough"));
  EXPECT_EQ(column, store.RowAt(continuation).Start + 2);
  EXPECT_EQ(store.GetIndentString(1, 0), QStringLiteral("\t"));
  EXPECT_EQ(store.GetIndentString(9, continuation), QStringLiteral("\t "));

  // Logical line 1 is "b"; a logical line past the end gives the last row.
  EXPECT_EQ(store.LinesPosToWrapPos(1, 1), NativePoint(1, store.Count() - 2));
  EXPECT_EQ(store.LinesPosToWrapPos(0, 9), NativePoint(0, store.Count() - 1));
  const TNativePoint inWrapped = store.LinesPosToWrapPos(25, 0);
  EXPECT_EQ(store.RowAt(inWrapped.Y).Start + inWrapped.X, 25);
  EXPECT_EQ(store.LinesPosToWrapPos(999, 0),
            NativePoint(store.RowLength(continuation), continuation));

  store.SetSelStart(1);
  store.SetSelEnd(store.TextLength() - 1);
  EXPECT_EQ(store.SelTextIf(), QStringLiteral(" indented line that is long enough\r\nb"));
  EXPECT_EQ(store.SelLength(), store.TextLength() - 2);
}

TEST_F(NotePadStringTest, BlankWrappedFirstRowGivesNoIndent) {
  TNotePadString store;
  store.SetWrapByte(20);
  store.SetText(QString(30, QLatin1Char(' ')) + QStringLiteral("x"));
  ASSERT_EQ(store.RowAt(0).LineEnd, leWrap);
  EXPECT_EQ(store.GetIndentString(5, 1), QString());
}

TEST_F(NotePadStringTest, SelectedAreaOfLineSelections) {
  TNotePadString store;
  store.SetWrapByte(20);
  store.SetText(QStringLiteral("ab\ncdef\n") + QString(25, QLatin1Char('x')) +
                QStringLiteral("\nz"));
  // rows: "ab"|, "cdef"|, 20 x/, 5 x|, "z"
  store.SetSelStart(1);
  store.SetSelEnd(store.TextLength() - 1);
  struct Case {
    int row;
    TNativePoint area;
  };
  const Case cases[] = {{0, {1, 3}}, {1, {-1, 5}}, {2, {-1, 20}}, {3, {-1, 6}}, {4, {-1, 0}}};
  for (const Case &c : cases) EXPECT_EQ(store.GetSelectedArea(c.row), c.area) << c.row;
  store.SetSelStart(store.TextLength() - 1);
  EXPECT_EQ(store.GetSelectedArea(4), TNativePoint());
  EXPECT_EQ(store.GetSelectedArea(0), TNativePoint());
}

TEST_F(NotePadStringTest, BoxSelectionReadsAndDeletesColumns) {
  TNotePadString store;
  store.SetText(QStringLiteral("abcdef\nab\nあいうえ\nabcdef"));
  store.SetBoxMode(true);
  store.SetSelStartPos(NativePoint(1, 0));
  store.SetSelEndPos(NativePoint(3, 3));
  // Columns 8 … 24 pixels: "bc", "b" (a short row), "い" (the wide character
  // that covers pixel 8 … 24 starts at column 0: 0 … 16, so column 0 … 1).
  EXPECT_EQ(store.GetSelectedArea(1), NativePoint(1, 2));
  EXPECT_EQ(store.GetSelectedArea(2), NativePoint(0, 1));
  EXPECT_EQ(store.SelText(), QStringLiteral("bc\nb\nあ\nbc\n"));

  store.SetSelText(QString());
  EXPECT_EQ(store.Text(), QStringLiteral("adef\na\nいうえ\nadef"));
  EXPECT_EQ(store.SelStart(), 1);
  // Typing at the caret with box mode on inserts plainly, one step each.
  store.SetSelText(QStringLiteral("Z"));
  EXPECT_EQ(store.Text(), QStringLiteral("aZdef\na\nいうえ\nadef"));
  store.Undo();
  EXPECT_EQ(store.Text(), QStringLiteral("adef\na\nいうえ\nadef"));
  EXPECT_EQ(store.SelStart(), 1);
  store.Undo();
  EXPECT_EQ(store.Text(), QStringLiteral("abcdef\nab\nあいうえ\nabcdef"));
  EXPECT_EQ(store.SelStartPos(), NativePoint(1, 0));
  EXPECT_EQ(store.SelEndPos(), NativePoint(3, 3));

  // A box narrower than a character still takes that character.
  store.SetSelStartPos(NativePoint(1, 0));
  store.SetSelEndPos(NativePoint(1, 3));
  EXPECT_EQ(store.SelText(), QStringLiteral("\n\n\n\n"));
  store.SetSelEndPos(NativePoint(2, 3));
  EXPECT_EQ(store.GetSelectedArea(2), NativePoint(0, 1));
}

TEST_F(NotePadStringTest, BoxPasteAddsRowsAtTheEndAndFillsShortRowsAtTheirEnd) {
  TNotePadString store;
  store.SetText(QStringLiteral("abcd\nx\nabcd"));
  store.SetSelStartPos(NativePoint(2, 0));
  store.SetSelEndPos(NativePoint(2, 0));
  store.SetSelTextBox(QStringLiteral("12\r\n34\r\n56"));
  EXPECT_EQ(store.Text(), QStringLiteral("ab12cd\nx34\nab56cd"));
  store.Undo();
  EXPECT_EQ(store.Text(), QStringLiteral("abcd\nx\nabcd"));

  // Three lines pasted at the last row: two new rows at the end.
  store.SetSelStartPos(NativePoint(1, 2));
  store.SetSelEndPos(NativePoint(1, 2));
  store.SetSelTextBox(QStringLiteral("1\n\n3"));
  EXPECT_EQ(store.Text(), QStringLiteral("abcd\nx\na1bcd\n\n3"));
  EXPECT_EQ(store.Count(), 5);
  store.Undo();
  EXPECT_EQ(store.Text(), QStringLiteral("abcd\nx\nabcd"));
  store.Redo();
  EXPECT_EQ(store.Text(), QStringLiteral("abcd\nx\na1bcd\n\n3"));
}

// Box edits at both ends of the text, over short rows, tabs and wide
// characters; each is one step that undo takes back with the selection and
// the bookmarks, and redo repeats.
TEST_F(NotePadStringTest, BoxEditsAtTheEdgesOfTheText) {
  struct Case {
    const char *name;
    QString text;
    std::vector<int> marks;
    TNativePoint from;
    TNativePoint to;
    bool paste;  // else the box is deleted
    QString value;
    QString result;
    int caret;
    std::vector<int> marksAfter;
  };
  const Case cases[] = {
      {"paste at the very start",
       QStringLiteral("abc\ndef"),
       {0, 4},
       {0, 0},
       {0, 0},
       true,
       QStringLiteral("1\n2"),
       QStringLiteral("1abc\n2def"),
       6,
       {0, 5}},
      {"paste at the end adds rows",
       QStringLiteral("abc\nde"),
       {4},
       {2, 1},
       {2, 1},
       true,
       QStringLiteral("X\nY\nZ"),
       QStringLiteral("abc\ndeX\nY\nZ"),
       11,
       {4}},
      {"a short row takes its piece at its end",
       QStringLiteral("abcd\nx\nabcd"),
       {5, 7},
       {3, 0},
       {3, 0},
       true,
       QStringLiteral("1\n2\n3"),
       QStringLiteral("abc1d\nx2\nabc3d"),
       13,
       {6, 9}},
      {"an empty piece leaves its row alone",
       QStringLiteral("ab\ncd\nef"),
       {3, 6},
       {0, 0},
       {0, 0},
       true,
       QStringLiteral("1\n\n3"),
       QStringLiteral("1ab\ncd\n3ef"),
       8,
       {4, 7}},
      {"a tab is one wide cell",
       QStringLiteral("\tab\n12345678901"),
       {},
       {1, 0},
       {1, 0},
       true,
       QStringLiteral("X\nY"),
       QStringLiteral("\tXab\n12345678Y901"),
       14,
       {}},
      {"wide characters count two units",
       QStringLiteral("あいう\nabcdef"),
       {},
       {1, 0},
       {1, 0},
       true,
       QStringLiteral("X\nY"),
       QStringLiteral("あXいう\nabYcdef"),
       8,
       {}},
      {"paste over a box replaces its columns",
       QStringLiteral("abcd\nabcd\nabcd"),
       {5, 10},
       {1, 0},
       {3, 2},
       true,
       QStringLiteral("X\nY\nZ"),
       QStringLiteral("aXd\naYd\naZd"),
       10,
       {4, 8}},
      {"delete from the very start",
       QStringLiteral("ab\ncd\nef"),
       {0, 3, 6},
       {0, 0},
       {1, 2},
       false,
       {},
       QStringLiteral("b\nd\nf"),
       0,
       {0, 2, 4}},
      {"delete at the very end",
       QStringLiteral("ab\ncd\nef"),
       {3},
       {1, 1},
       {2, 2},
       false,
       {},
       QStringLiteral("ab\nc\ne"),
       4,
       {3}},
      {"a line emptied at the end of the text gives up its bookmark",
       QStringLiteral("ab\ncd\nef"),
       {3, 6},
       {0, 1},
       {2, 2},
       false,
       {},
       QStringLiteral("ab\n\n"),
       3,
       {3}},
      {"delete across a short row and a tab",
       QStringLiteral("abcdefghij\nab\nab\tcdef"),
       {11},
       {1, 0},
       {4, 2},
       false,
       {},
       QStringLiteral("aj\na\nadef"),
       1,
       {3}},
      {"delete across wide characters",
       QStringLiteral("abcdef\nあいうえ"),
       {},
       {1, 0},
       {2, 1},
       false,
       {},
       QStringLiteral("aef\nうえ"),
       1,
       {}},
  };
  for (const Case &c : cases) {
    TNotePadString store;
    store.SetText(c.text);
    for (int mark : c.marks) store.AddMark(mark);
    store.SetBoxMode(true);
    store.SetSelStartPos(c.from);
    store.SetSelEndPos(c.to);
    const int start = store.SelStart();
    const int end = store.SelEnd();
    if (c.paste)
      store.SetSelTextBox(c.value);
    else
      store.SetSelText(QString());
    EXPECT_EQ(store.Text(), c.result) << c.name;
    EXPECT_EQ(store.SelStart(), c.caret) << c.name;
    EXPECT_EQ(store.SelEnd(), c.caret) << c.name;
    EXPECT_EQ(Marks(store), c.marksAfter) << c.name;
    ExpectConsistent(store);
    store.Undo();
    EXPECT_EQ(store.Text(), c.text) << c.name;
    EXPECT_EQ(store.SelStart(), start) << c.name;
    EXPECT_EQ(store.SelEnd(), end) << c.name;
    EXPECT_EQ(Marks(store), c.marks) << c.name;
    store.Redo();
    EXPECT_EQ(store.Text(), c.result) << c.name;
    EXPECT_EQ(Marks(store), c.marksAfter) << c.name;
  }
}

// A box delete reports every row it cuts, with the caret where that cut was
// made; rows with nothing in the box report nothing.
TEST_F(NotePadStringTest, ABoxDeleteReportsEachRowItCuts) {
  TNotePadString store;
  store.SetText(QStringLiteral("abc\nx\nabc\nabc"));
  store.SetBoxMode(true);
  store.SetSelStartPos(NativePoint(1, 0));
  store.SetSelEndPos(NativePoint(3, 3));
  std::vector<std::string> events;
  const auto record = [&events](const char *name) {
    return [&events, name](TNotePadString *sender) {
      events.push_back(std::string(name) + " " + std::to_string(sender->SelStart()) + " " +
                       std::to_string(sender->ChangedEnd()));
    };
  };
  store.OnChanging = record("changing");
  store.OnEdited = record("edited");
  store.OnNeedParse = record("parse");
  store.OnChanged = record("changed");
  store.SetSelText(QString());
  EXPECT_EQ(store.Text(), QStringLiteral("a\nx\na\na"));
  EXPECT_EQ(events, (std::vector<std::string>{"changing 1 3", "edited 1 3", "edited 5 3",
                                              "edited 7 3", "parse 1 3", "changed 1 3"}));
}

TEST_F(NotePadStringTest, TabIndentOfSelectedLines) {
  struct Case {
    const char *name;
    QString text;
    int selStart;
    int selEnd;
    bool unindent;
    bool result;
    QString after;
  };
  const std::vector<Case> cases = {
      {"two lines, one empty", QStringLiteral("a\n\nb"), 0, 2, false, true,
       QStringLiteral("\ta\n\nb")},
      {"ending at column 0 keeps the next line out", QStringLiteral("a\nb\nc"), 1, 4, false, true,
       QStringLiteral("\ta\n\tb\nc")},
      {"unindent takes one tab, not spaces", QStringLiteral("\t\ta\n  b\n\tc"), 0, 10, true, true,
       QStringLiteral("\ta\n  b\nc")},
      {"nothing to unindent", QStringLiteral("a\nb"), 0, 3, true, true, QStringLiteral("a\nb")},
      {"part of one row", QStringLiteral("abc\nd"), 0, 2, false, false, QStringLiteral("abc\nd")},
      {"a whole row", QStringLiteral("abc\nd"), 3, 0, false, true, QStringLiteral("\tabc\nd")},
      {"empty selection", QStringLiteral("abc"), 1, 1, false, false, QStringLiteral("abc")},
  };
  for (const Case &c : cases) {
    TNotePadString store;
    store.SetText(c.text);
    store.SetSelStart(c.selStart);
    store.SetSelEnd(c.selEnd);
    store.ClearUndo();
    EXPECT_EQ(store.DoTabIndent(c.unindent), c.result) << c.name;
    EXPECT_EQ(store.Text(), c.after) << c.name;
    if (c.after != c.text) {
      EXPECT_EQ(store.SelEnd(), std::max(store.SelStart(), store.SelEnd())) << c.name;
      store.Undo();
      EXPECT_EQ(store.Text(), c.text) << c.name;
      EXPECT_FALSE(store.CanUndo()) << c.name;
    }
  }
  TNotePadString box;
  box.SetText(QStringLiteral("a\nb"));
  box.SetBoxMode(true);
  box.SetSelStart(0);
  box.SetSelEnd(3);
  EXPECT_FALSE(box.DoTabIndent(false));
}

// Many replacements made together leave the text, rows, bookmarks, caret
// and history that making them one edit at a time leaves, and each undo
// and redo step matches the one-by-one store's.
TEST_F(NotePadStringTest, ReplaceEachIsTheEditsOneByOne) {
  // Rows of 20 units at a wrap of 10: "b " at 19 runs over a wrap.
  const QString words = QStringLiteral("ab ").repeated(12);
  // Far more steps than the undo list links bookmark lists over; lines that
  // begin with a match, end with one, are one, and hold none.
  const QString manyMarked = u"ab x ab\nq ab\nab\n\nx ab y\n"_s.repeated(40);
  struct Case {
    const char *name;
    QString text;
    int wrap;
    std::vector<int32_t> starts;
    int length;
    QString replacement;
    std::vector<int> marks;
    int replaced;
  };
  const std::vector<Case> cases = {
      {"shorter, downward",
       QStringLiteral("the cat and the hat\nthe end"),
       4000,
       {0, 12, 20},
       3,
       QStringLiteral("a"),
       {0, 20},
       3},
      {"longer, upward",
       QStringLiteral("the cat and the hat\nthe end"),
       4000,
       {20, 12, 0},
       3,
       QStringLiteral("THOSE"),
       {0, 20},
       3},
      {"as long, several in a row",
       QStringLiteral("abab\nab\n"),
       4000,
       {0, 2, 5},
       2,
       QStringLiteral("\u5b57\u5b57"),
       {5},
       3},
      {"rows emptied, up to the last",
       QStringLiteral("ab\nab\nab\n"),
       4000,
       {3, 0},
       2,
       QString(),
       {3, 6},
       2},
      {"at the text's end, upward",
       QStringLiteral("ab\nab\nab"),
       4000,
       {6, 3, 0},
       2,
       QStringLiteral("c"),
       {3, 6},
       0},
      {"at the text's end, downward",
       QStringLiteral("ab\nab\nab"),
       4000,
       {0, 3, 6},
       2,
       QStringLiteral("c"),
       {3, 6},
       2},
      {"wrapped rows, one cut by a wrap",
       words,
       10,
       {1, 4, 7, 10, 13, 16, 19, 22},
       2,
       QStringLiteral("-"),
       {},
       8},
      {"wrapped rows, upward over one cut by a wrap",
       words,
       10,
       {31, 28, 25, 22, 19, 16},
       2,
       QStringLiteral("---"),
       {},
       6},
      {"the first cut by a wrap", words, 10, {19, 22}, 2, QStringLiteral("-"), {}, 2},
      {"a match longer than a row, cut twice",
       QStringLiteral("ab ").repeated(4) + QStringLiteral("x").repeated(45) + QStringLiteral(" ab"),
       20,
       {12},
       45,
       QStringLiteral("y"),
       {},
       1},
      {"whole lines, one grown past the wrap",
       QStringLiteral("ab ab\nab ab ab ab ab\nab"),
       11,
       {0, 3, 6, 9, 12, 15, 18},
       2,
       QStringLiteral("abcd"),
       {6},
       7},
      {"a wrapped line shrunk into one row, upward",
       QStringLiteral("ab\n") + QStringLiteral("abcd ").repeated(6) + QStringLiteral("\nab\n"),
       11,
       {28, 23, 18, 13, 8, 3},
       4,
       QStringLiteral("a"),
       {3},
       6},
      {"matches many rows apart",
       QStringLiteral("ab\n") + QStringLiteral("x\n").repeated(40) + QStringLiteral("ab\nab\n"),
       4000,
       {0, 83, 86},
       2,
       QStringLiteral("c"),
       {83},
       3},
      {"ignoring case, the spellings in turn, downward",
       QStringLiteral("abc ABC aBc Abc abC\nABc aBC abc\nAbC ab"),
       4000,
       {0, 4, 8, 12, 16, 20, 24, 28, 32},
       3,
       QStringLiteral("xy"),
       {0, 20, 32},
       9},
      {"ignoring case, the spellings in turn, upward",
       QStringLiteral("abc ABC aBc Abc abC\nABc aBC abc\nAbC ab"),
       4000,
       {32, 28, 24, 20, 16, 12, 8, 4, 0},
       3,
       QStringLiteral("WXYZ"),
       {20, 32},
       9},
      {"many, every line bookmarked, downward",
       manyMarked,
       4000,
       MatchesOf(manyMarked, u"ab"_s, false),
       2,
       QStringLiteral("a"),
       LineStartsOf(manyMarked),
       int(MatchesOf(manyMarked, u"ab"_s, false).size())},
      {"many, every line bookmarked, upward",
       manyMarked,
       4000,
       MatchesOf(manyMarked, u"ab"_s, true),
       2,
       QStringLiteral("ABC"),
       LineStartsOf(manyMarked),
       int(MatchesOf(manyMarked, u"ab"_s, false).size())},
      {"many, every line bookmarked, emptied",
       manyMarked,
       4000,
       MatchesOf(manyMarked, u"ab"_s, false),
       2,
       QString(),
       LineStartsOf(manyMarked),
       int(MatchesOf(manyMarked, u"ab"_s, false).size())},
      {"pairs around the matches, wrapped",
       QString::fromUtf8("\xF0\x90\x90\xA8" "ab\n").repeated(3) +
           QString::fromUtf8("\xF0\x90\x90\xA8" "ab ").repeated(6),
       8,
       {2, 7, 12, 17, 22, 27, 32, 37},
       2,
       QString::fromUtf8("\xF0\x90\x90\x80"),
       {0, 5, 10},
       8},
  };
  for (const int32_t narrowFrom : {1, 1 << 20}) {
    const TNarrowFrom scoped(narrowFrom);
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name) + (narrowFrom == 1 ? ", narrow" : ""));
      TNotePadString together;
      TNotePadString single;
      for (TNotePadString *store : {&together, &single}) {
        store->LoadText(QString(c.text));
        store->SetWrapByte(c.wrap);
        for (const int mark : c.marks) store->AddMark(mark);
        store->ClearUndo();
      }
      if (c.wrap == 10) {
        ASSERT_EQ(Rows(together).substr(0, 6), "0+20/ ");
      }
      ASSERT_EQ(together.ReplaceEach(c.starts, c.length, c.replacement), c.replaced);
      const int delta = int(c.replacement.size()) - c.length;
      const bool descending = c.starts.size() > 1 && c.starts[1] < c.starts[0];
      for (int k = 0; k < c.replaced; ++k) {
        const int at = c.starts[size_t(k)] + (descending ? 0 : k * delta);
        single.SetSelStart(at);
        single.SetSelEnd(at + c.length);
        single.SetSelText(c.replacement);
      }
      const auto expectSame = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(together.Text(), single.Text());
        EXPECT_EQ(Rows(together), Rows(single));
        EXPECT_EQ(Marks(together), Marks(single));
        EXPECT_EQ(together.SelStart(), single.SelStart());
        EXPECT_EQ(together.SelEnd(), single.SelEnd());
        EXPECT_EQ(together.UndoCount(), single.UndoCount());
        ExpectConsistent(together);
      };
      expectSame("after");
      if (c.replaced == 0) {
        EXPECT_FALSE(together.CanUndo());
      }
      for (int k = 0; k < c.replaced; ++k) {
        together.Undo();
        single.Undo();
        expectSame("undone");
      }
      EXPECT_EQ(together.Text(), c.text);
      for (int k = 0; k < c.replaced; ++k) {
        together.Redo();
        single.Redo();
        expectSame("redone");
      }
    }
  }
}

// Typing after a replace-all undone halfway drops the steps left to redo,
// and the steps below it still undo to the text and bookmarks from before
// the run; after ClearUndo nothing is left to undo or redo, and a later edit
// undoes as ever.
TEST_F(NotePadStringTest, TypingAfterAReplaceAllUndoneHalfwayDropsTheStepsToRedo) {
  const QString text = u"ab\nAB x\naB\nab\n"_s.repeated(3);
  TNotePadString store;
  store.LoadText(QString(text));
  for (const int mark : {3, 8, 22}) store.AddMark(mark);
  store.ClearUndo();
  const std::vector<int> marks = Marks(store);
  std::vector<int32_t> starts;
  for (qsizetype at = text.indexOf(u"ab"_s, 0, Qt::CaseInsensitive); at >= 0;
       at = text.indexOf(u"ab"_s, at + 2, Qt::CaseInsensitive))
    starts.push_back(int32_t(at));
  const int steps = int(starts.size());
  ASSERT_EQ(store.ReplaceEach(starts, 2, u"xyz"_s), steps);
  const QString replaced = store.Text();
  for (int k = 0; k < steps / 2; ++k) store.Undo();
  EXPECT_TRUE(store.CanRedo());
  store.SetSelStart(0);
  store.SetSelEnd(0);
  Type(store, u"q"_s);
  EXPECT_FALSE(store.CanRedo());
  EXPECT_EQ(store.UndoCount(), steps - steps / 2 + 1);
  while (store.CanUndo()) store.Undo();
  EXPECT_EQ(store.Text(), text);
  EXPECT_EQ(Marks(store), marks);
  for (int k = 0; k < steps - steps / 2; ++k) store.Redo();
  EXPECT_FALSE(store.Text().startsWith(u'q'));
  store.ClearUndo();
  EXPECT_FALSE(store.CanUndo());
  EXPECT_FALSE(store.CanRedo());
  const QString kept = store.Text();
  Type(store, u"z"_s);
  store.Undo();
  EXPECT_EQ(store.Text(), kept);
  EXPECT_FALSE(store.CanUndo());
  ExpectConsistent(store);
  EXPECT_NE(kept, replaced);
}

// Two replace-alls over bookmarked lines, far longer than the undo list
// links bookmark lists over, with a bookmark added between them and typing
// after both were undone halfway: every step undone and redone gives the
// text, bookmarks and selection that making each replacement an edit of its
// own gives, down to the text and bookmarks loaded.
TEST_F(NotePadStringTest, ReplaceAllsWithABookmarkAddedBetweenUndoAsTheEditsOneByOne) {
  const QString text = u"ab x ab\nq ab\nab\n\nx ab y\n"_s.repeated(30);
  const std::vector<int> lines = LineStartsOf(text);
  TNotePadString together;
  TNotePadString single;
  for (TNotePadString *store : {&together, &single}) {
    store->LoadText(QString(text));
    for (size_t line = 0; line < lines.size(); line += 3) store->AddMark(lines[line]);
    store->ClearUndo();
  }
  const std::vector<int> marks = Marks(together);
  const auto expectSame = [&](const std::string &when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(together.Text(), single.Text());
    ASSERT_EQ(Marks(together), Marks(single));
    ASSERT_EQ(together.SelStart(), single.SelStart());
    ASSERT_EQ(together.SelEnd(), single.SelEnd());
    ASSERT_EQ(together.UndoCount(), single.UndoCount());
    ASSERT_EQ(together.CanRedo(), single.CanRedo());
  };
  const auto replaceAll = [&](const QString &key, const QString &with, bool upward) {
    const std::vector<int32_t> starts = MatchesOf(together.Text(), key, upward);
    ASSERT_EQ(together.ReplaceEach(starts, int32_t(key.size()), with), int(starts.size()));
    const int delta = int(with.size() - key.size());
    for (size_t k = 0; k < starts.size(); ++k) {
      const int at = starts[k] + (upward ? 0 : int(k) * delta);
      single.SetSelStart(at);
      single.SetSelEnd(at + int(key.size()));
      single.SetSelText(with);
    }
    ASSERT_NO_FATAL_FAILURE(expectSame("replaced " + key.toStdString()));
  };
  const auto undoRedo = [&](bool undo, int steps, const char *what) {
    for (int k = 0; k < steps; ++k) {
      if (undo) {
        together.Undo();
        single.Undo();
      } else {
        together.Redo();
        single.Redo();
      }
      ASSERT_NO_FATAL_FAILURE(expectSame(what + std::to_string(k)));
    }
  };
  ASSERT_NO_FATAL_FAILURE(replaceAll(u"ab"_s, u"xyz"_s, false));
  const int firstRun = together.UndoCount();
  const int unmarkedLine = LineStartsOf(together.Text())[61];
  for (TNotePadString *store : {&together, &single}) store->AddMark(unmarkedLine);
  ASSERT_NO_FATAL_FAILURE(replaceAll(u"xyz"_s, u"w"_s, true));
  const int bothRuns = together.UndoCount();
  ASSERT_GT(firstRun, 100);
  ASSERT_NO_FATAL_FAILURE(undoRedo(true, bothRuns - firstRun / 2, "undone "));
  ASSERT_NO_FATAL_FAILURE(undoRedo(false, 40, "redone "));
  ASSERT_NO_FATAL_FAILURE(undoRedo(true, 40, "undone again "));
  for (TNotePadString *store : {&together, &single}) {
    store->SetSelStart(30);
    store->SetSelEnd(30);
    Type(*store, u"q"_s);
  }
  ASSERT_NO_FATAL_FAILURE(expectSame("typed"));
  EXPECT_FALSE(together.CanRedo());
  const int steps = together.UndoCount();
  ASSERT_NO_FATAL_FAILURE(undoRedo(true, steps, "undone to the start "));
  EXPECT_EQ(together.Text(), text);
  EXPECT_EQ(Marks(together), marks);
  ASSERT_NO_FATAL_FAILURE(undoRedo(false, steps, "redone to the end "));
}

// Replace-alls over many bookmarked lines against the same replacements made
// as an edit each, through random moves: case-ignoring runs whose removed
// texts differ, upward and downward, replacements emptying, shortening,
// keeping and lengthening the matches; bookmarks set and cleared between runs
// and between undos; runs undone partway then redone, typed over or run
// again; line-end style changed; undo history past a chunk of records. After
// every single undo and redo both stores hold the same text, bookmarks,
// selection and line-end style.
TEST_F(NotePadStringTest, ReplaceAllsOverBookmarksUndoAsTheEditsOneByOneThroughRandomMoves) {
  const QString lines[] = {u"ab x ab"_s, u"AB"_s, QString(), u"q aB y"_s, u"ab"_s, u"x"_s};
  const QString keys[] = {u"ab"_s, u"a"_s, u"b "_s};
  const QString replacements[] = {QString(), u"Z"_s, u"ab"_s, u"aBab"_s, u"xy"_s};
  for (const unsigned seed : {5u, 64u, 4096u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto pick = [&](size_t below) { return int(random() % below); };
    QString text;
    for (int n = 0; n < 600; ++n) text += lines[pick(6)] + u'\n';
    TNotePadString together;
    TNotePadString single;
    const auto both = [&](const std::function<void(TNotePadString &)> &change) {
      change(together);
      change(single);
    };
    both([&](TNotePadString &store) {
      store.LoadText(QString(text));
      const std::vector<int> starts = LineStartsOf(text);
      for (size_t line = 0; line < starts.size(); line += 4) store.AddMark(starts[line]);
      store.ClearUndo();
    });
    int move = 0;
    const auto expectSame = [&] {
      ASSERT_EQ(together.Text(), single.Text()) << "move " << move;
      ASSERT_EQ(Marks(together), Marks(single)) << "move " << move;
      ASSERT_EQ(together.SelStart(), single.SelStart()) << "move " << move;
      ASSERT_EQ(together.SelEnd(), single.SelEnd()) << "move " << move;
      ASSERT_EQ(together.LineEnds(), single.LineEnds()) << "move " << move;
      ASSERT_EQ(together.UndoCount(), single.UndoCount()) << "move " << move;
      ASSERT_EQ(together.CanRedo(), single.CanRedo()) << "move " << move;
    };
    for (; move < 600; ++move) {
      const int kind = pick(100);
      const int length = together.TextLength();
      if (kind < 25) {
        const QString &key = keys[pick(3)];
        const QString &with = replacements[length > 20000 ? pick(2) : length < 2000 ? 2 + pick(3) : pick(5)];
        const QString current = together.Text();
        std::vector<int32_t> starts;
        for (qsizetype at = current.indexOf(key, 0, Qt::CaseInsensitive); at >= 0;
             at = current.indexOf(key, at + key.size(), Qt::CaseInsensitive))
          starts.push_back(int32_t(at));
        if (starts.empty())
          continue;
        const bool upward = pick(2) == 0;
        if (upward)
          std::reverse(starts.begin(), starts.end());
        const int replaced = together.ReplaceEach(starts, int32_t(key.size()), with);
        const int delta = int(with.size() - key.size());
        for (int k = 0; k < replaced; ++k) {
          const int at = starts[size_t(k)] + (upward ? 0 : k * delta);
          single.SetSelStart(at);
          single.SetSelEnd(at + int(key.size()));
          single.SetSelText(with);
        }
      } else if (kind < 45) {
        const int mark = pick(size_t(length) + 1);
        const int index = pick(size_t(std::max(1, together.MarkCount())));
        const bool add = pick(3) != 0;
        both([&](TNotePadString &store) {
          if (add)
            store.AddMark(mark);
          else
            store.DeleteMark(index);
        });
      } else if (kind < 85) {
        const bool undo = kind < 65;
        for (int k = pick(700); k > 0 && (undo ? together.CanUndo() : together.CanRedo()); --k) {
          both([&](TNotePadString &store) { undo ? store.Undo() : store.Redo(); });
          ASSERT_NO_FATAL_FAILURE(expectSame()) << (undo ? "undone" : "redone");
          if (pick(40) == 0) {
            const int mark = pick(size_t(together.TextLength()) + 1);
            both([&](TNotePadString &store) { store.AddMark(mark); });
          }
        }
      } else if (kind < 95) {
        const int at = pick(size_t(length) + 1);
        both([&](TNotePadString &store) {
          store.SetSelStart(at);
          store.SetSelEnd(at);
          Type(store, u"ab"_s);
        });
      } else if (kind < 96) {
        QString current = together.Text();
        if (pick(2))
          current.replace(u'\n', u"\r\n"_s);
        both([&](TNotePadString &store) { store.SetText(current); });
      } else if (pick(4) == 0) {
        both([](TNotePadString &store) { store.ClearUndo(); });
      }
      ASSERT_NO_FATAL_FAILURE(expectSame());
    }
    const int steps = together.UndoCount();
    while (together.CanUndo()) {
      both([](TNotePadString &store) { store.Undo(); });
      ASSERT_NO_FATAL_FAILURE(expectSame()) << "undoing all";
    }
    for (int k = 0; k < steps; ++k) {
      both([](TNotePadString &store) { store.Redo(); });
      ASSERT_NO_FATAL_FAILURE(expectSame()) << "redoing all";
    }
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(together));
  }
}

namespace {

// What undo and redo give back besides the selection.
struct TState {
  QString Text;
  std::vector<int> Marks;
  TLineEnds LineEnds = lsCRLF;
  bool operator==(const TState &) const = default;
  friend void PrintTo(const TState &state, std::ostream *out) {
    *out << state.Text.size() << " units, line ends " << int(state.LineEnds) << ", marks";
    for (const int mark : state.Marks) *out << ' ' << mark;
  }
};
}  // namespace

// Random edits, bookmarks set and cleared between them, replace-alls over
// marked lines (upward and downward, with shorter and longer replacements),
// text set with another line-end style, and undos and redos in runs: every
// undo back to where an edit began gives the text, bookmarks and line-end
// style from just before it, and every redo up to where one ended those from
// just after it; undo all gives the loaded text back and redo all the last.
TEST_F(NotePadStringTest, UndoAndRedoGiveBackEveryStateThroughRandomEdits) {

  for (const unsigned seed : {3u, 95u, 2026u}) {
    std::mt19937 random(seed);
    const auto pick = [&](uint32_t below) { return int32_t(random() % below); };
    TNotePadString store;
    store.SetWrapByte(pick(2) ? 0 : 24);
    const QString loaded = u"<p>ab</p>\n<a href=\"AB\">aB Ab</a>\n\n<li>ab ab</li>\n"_s.repeated(30);
    store.LoadText(QString(loaded));
    store.ClearUndo();
    const auto state = [&] { return TState{store.Text(), Marks(store), store.LineEnds()}; };
    // The state just before the step above a count, and just after the step
    // at a count, where an edit began or ended there.
    std::map<int, TState> before;
    std::map<int, TState> after;
    before[0] = after[0] = state();
    const auto edit = [&](const std::function<void()> &change) {
      const int count = store.UndoCount();
      const TState old = state();
      change();
      if (store.UndoCount() == count)
        return;
      before.erase(before.upper_bound(count), before.end());
      after.erase(after.upper_bound(count), after.end());
      before[count] = old;
      after[store.UndoCount()] = before[store.UndoCount()] = state();
    };
    const QString pieces[] = {u"ab"_s, u"\n"_s, u"x"_s, u"AB\n<b>"_s, u"\u5b57\u00e9"_s, QString()};
    for (int move = 0; move < 4000; ++move) {
      const int kind = pick(100);
      const int length = store.TextLength();
      if (kind < 30) {
        edit([&] {
          const int from = pick(uint32_t(length + 1));
          store.SetSelStart(from);
          store.SetSelEnd(std::min(length, from + pick(6)));
          store.SetSelText(pieces[pick(6)]);
        });
      } else if (kind < 45) {
        // A bookmark set or cleared: no step.
        if (pick(2) && store.MarkCount() > 0)
          store.DeleteMark(pick(uint32_t(store.MarkCount())));
        else
          store.AddMark(pick(uint32_t(length + 1)));
        if (!store.CanRedo())
          before[store.UndoCount()] = state();
      } else if (kind < 55) {
        edit([&] {
          const QString text = store.Text();
          std::vector<int32_t> starts;
          for (qsizetype at = text.indexOf(u"ab"_s, 0, Qt::CaseInsensitive); at >= 0;
               at = text.indexOf(u"ab"_s, at + 2, Qt::CaseInsensitive))
            starts.push_back(int32_t(at));
          if (pick(2))
            std::reverse(starts.begin(), starts.end());
          const QString replacements[] = {u"z"_s, u"ab"_s, u"<em>xy</em>"_s, QString()};
          store.ReplaceEach(starts, 2, replacements[pick(4)]);
        });
      } else if (kind < 57) {
        edit([&] {
          QString text = store.Text();
          if (pick(2))
            text.replace(u'\n', u"\r\n"_s);
          store.SetText(text);
        });
      } else if (kind < 75) {
        for (int k = pick(200); k > 0 && store.CanUndo(); --k) {
          store.Undo();
          const auto known = before.find(store.UndoCount());
          if (known != before.end())
            ASSERT_EQ(state(), known->second) << "seed " << seed << " move " << move;
        }
      } else if (kind < 99) {
        for (int k = pick(200); k > 0 && store.CanRedo(); --k) {
          store.Redo();
          const auto known = after.find(store.UndoCount());
          if (known != after.end())
            ASSERT_EQ(state(), known->second) << "seed " << seed << " move " << move;
        }
      } else {
        store.ClearUndo();
        before.clear();
        after.clear();
        before[0] = after[0] = state();
      }
      ASSERT_NO_FATAL_FAILURE(ExpectConsistent(store)) << "seed " << seed << " move " << move;
    }
    while (store.CanRedo()) store.Redo();
    const int steps = store.UndoCount();
    while (store.CanUndo()) store.Undo();
    EXPECT_EQ(state(), before[0]) << "seed " << seed;
    for (int k = 0; k < steps; ++k) store.Redo();
    if (after.count(steps))
      EXPECT_EQ(state(), after[steps]) << "seed " << seed;
    ExpectConsistent(store);
  }
}

// The same check on many drawn texts: tabs, wide units and pairs, empty
// lines, matches side by side and dozens of rows apart, replacements longer
// and shorter than the match, rows wrapped at every width or only bounded;
// the rows left are also those a fresh layout of the text makes.
TEST_F(NotePadStringTest, ReplaceEachOnDrawnTextsIsTheEditsOneByOne) {
  const QStringList pieces = {u"a"_s, u"b"_s, u"ab"_s, u" "_s, u"\t"_s, u"\n"_s, u"\u5b57"_s,
                              u"\u00e9"_s, u"\U00010428"_s, u"ab ab "_s,
                              u"x\n"_s.repeated(24)};
  const QStringList keys = {u"a"_s, u"ab"_s, u"b\ta"_s, u"ab "_s, u"\u5b57"_s, u" "_s};
  const QString replacementUnits = u"xy\t \u5b57ab"_s;
  const int wraps[] = {4, 5, 7, 10, 13, 20, 4000};
  std::mt19937 random(83);
  const auto pick = [&](int below) { return int(random() % unsigned(below)); };
  for (int round = 0; round < 1500; ++round) {
    const TNarrowFrom scoped(round % 2 ? 1 : 1 << 20);
    QString text;
    for (int n = round % 25 == 0 ? pick(600) : pick(60); n > 0; --n)
      text += pieces[pick(int(pieces.size()))];
    const QString key = keys[pick(int(keys.size()))];
    QString replacement;
    for (int n = pick(14); n > 0; --n) replacement += replacementUnits[pick(7)];
    std::vector<int32_t> starts;
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + key.size()))
      starts.push_back(int32_t(at));
    if (starts.empty())
      continue;
    const bool downward = random() % 2 == 0;
    if (!downward)
      std::reverse(starts.begin(), starts.end());
    const int wrap = wraps[pick(7)];
    const bool bounded = round % 3 == 0;
    const std::vector<int> marks = {pick(int(text.size()) + 1), pick(int(text.size()) + 1)};
    SCOPED_TRACE("round " + std::to_string(round));
    TNotePadString together;
    TNotePadString single;
    for (TNotePadString *store : {&together, &single}) {
      store->LoadText(QString(text));
      store->SetRowsOnlyBoundWidth(bounded);
      store->SetWrapByte(wrap);
      for (const int mark : marks) store->AddMark(mark);
      store->ClearUndo();
    }
    const int replaced = together.ReplaceEach(starts, int(key.size()), replacement);
    const int delta = int(replacement.size() - key.size());
    for (int k = 0; k < replaced; ++k) {
      const int at = starts[size_t(k)] + (downward ? k * delta : 0);
      single.SetSelStart(at);
      single.SetSelEnd(at + int(key.size()));
      single.SetSelText(replacement);
    }
    const auto expectSame = [&] {
      ASSERT_EQ(together.Text(), single.Text());
      ASSERT_EQ(Rows(together), Rows(single));
      ASSERT_EQ(Marks(together), Marks(single));
      ASSERT_EQ(together.SelStart(), single.SelStart());
      ASSERT_EQ(together.SelEnd(), single.SelEnd());
      ASSERT_NO_FATAL_FAILURE(ExpectConsistent(together));
      if (!bounded) {
        TNotePadString fresh;
        fresh.LoadText(together.Text());
        fresh.SetWrapByte(wrap);
        ASSERT_EQ(Rows(together), Rows(fresh));
      }
    };
    ASSERT_NO_FATAL_FAILURE(expectSame());
    for (int k = 0; k < replaced; ++k) {
      together.Undo();
      single.Undo();
      ASSERT_NO_FATAL_FAILURE(expectSame());
    }
    ASSERT_EQ(together.Text(), text);
    for (int k = 0; k < replaced; ++k) {
      together.Redo();
      single.Redo();
      ASSERT_NO_FATAL_FAILURE(expectSame());
    }
  }
}

// A replace-all over a long loaded text leaves a few pieces, and as few
// upward as downward; undone and redone whole it gives back each text.
TEST_F(NotePadStringTest, ReplaceEachOverALongTextLeavesFewPieces) {
  const TNarrowFrom scoped(1);
  const QString text = QStringLiteral("<p class=\"a\">text</p>\n").repeated(20000);
  std::vector<int32_t> starts;
  for (qsizetype at = text.indexOf(u"class"); at >= 0; at = text.indexOf(u"class", at + 5))
    starts.push_back(int32_t(at));
  for (const bool upward : {false, true}) {
    SCOPED_TRACE(upward ? "upward" : "downward");
    TNotePadString store;
    store.LoadText(QString(text));
    std::vector<int32_t> run = starts;
    if (upward)
      std::reverse(run.begin(), run.end());
    // A run's stretches, as a search hands them over.
    for (size_t from = 0; from < run.size(); from += 4096) {
      const std::vector<int32_t> stretch(
          run.begin() + ptrdiff_t(from),
          run.begin() + ptrdiff_t(std::min(run.size(), from + 4096)));
      std::vector<int32_t> shifted = stretch;
      if (!upward)
        for (int32_t &at : shifted) at += int32_t(from) * 2;
      ASSERT_EQ(store.ReplaceEach(shifted, 5, QStringLiteral("CLASS__")), int(stretch.size()));
    }
    QString expected = text;
    expected.replace(QStringLiteral("class"), QStringLiteral("CLASS__"));
    EXPECT_TRUE(store.Text() == expected);
    EXPECT_TRUE(store.InternalSB().Narrow());
    EXPECT_LT(store.InternalSB().PieceCount(), 40);
    EXPECT_EQ(store.UndoCount(), int(starts.size()));
    ExpectConsistent(store);
    // Undone to the start and redone to the end, across the pieces the run
    // left and those each step makes, in the other direction than the run.
    while (store.CanUndo()) store.Undo();
    EXPECT_TRUE(store.Text() == text);
    while (store.CanRedo()) store.Redo();
    EXPECT_TRUE(store.Text() == expected);
    ExpectConsistent(store);
  }
}

// A replace-all over a long log with a Japanese word on every tenth line and
// the key in either case: the text comes out replaced, a key typed far off
// lands where it was typed, every step undoes to the case it replaced, and
// the lines without the word stay one byte a unit.
TEST_F(NotePadStringTest, ReplaceEachOverALogWithWideWordsKeepsItsTextAndItsSteps) {
  const TNarrowFrom scoped(1);
  QString text;
  for (int n = 0; n < 3000; ++n) {
    const QString line = QString::number(n) + (n % 3 ? u" request served"_s : u" request SERVED"_s) +
                         (n % 10 == 0 ? u" \u63a5\u7d9a"_s : QString());
    text += line.leftJustified(199, u'.') + u'\n';
  }
  std::vector<int32_t> starts;
  for (qsizetype at = text.indexOf(u"served", 0, Qt::CaseInsensitive); at >= 0;
       at = text.indexOf(u"served", at + 6, Qt::CaseInsensitive))
    starts.push_back(int32_t(at));
  QString expected = text;
  expected.replace(u"served"_s, u"kervedx"_s, Qt::CaseInsensitive);
  const auto wideUnits = [](const TNotePadString &store) {
    int64_t wide = 0;
    store.InternalSB().ForEachPiece([&](const TStringBuffer::TPieceRun &piece) {
      if (piece.Wide)
        wide += piece.To - piece.From;
    });
    return wide;
  };
  for (const bool upward : {false, true}) {
    SCOPED_TRACE(upward ? "upward" : "downward");
    TNotePadString store;
    store.LoadText(QString(text));
    std::vector<int32_t> run = starts;
    if (upward)
      std::reverse(run.begin(), run.end());
    // The stretches a search hands over, each after the ones before it.
    constexpr size_t Stretch = 1000;
    for (size_t from = 0; from < run.size(); from += Stretch) {
      std::vector<int32_t> stretch(run.begin() + ptrdiff_t(from),
                                   run.begin() + ptrdiff_t(std::min(run.size(), from + Stretch)));
      if (!upward)
        for (int32_t &at : stretch) at += int32_t(from);
      ASSERT_EQ(store.ReplaceEach(stretch, 6, u"kervedx"_s), int(stretch.size()));
    }
    ASSERT_TRUE(store.Text() == expected);
    EXPECT_LT(wideUnits(store), expected.size() / 8);
    ExpectConsistent(store);
    store.SetSelStart(upward ? int(expected.size()) - 3 : 5);
    store.SetSelEnd(store.SelStart());
    store.SetSelText(u"#"_s);
    QString typed = expected;
    typed.insert(upward ? expected.size() - 3 : 5, u'#');
    ASSERT_TRUE(store.Text() == typed);
    store.Undo();
    ASSERT_TRUE(store.Text() == expected);
    // Undone part of the way, the matches undone hold their own case again:
    // downward the last ones, upward the first ones.
    const size_t undoneSteps = starts.size() / 2 + 7;
    QString partly = text;
    for (size_t index = starts.size(); index-- > 0;)
      if (upward ? index >= undoneSteps : index < starts.size() - undoneSteps)
        partly.replace(starts[index], 6, u"kervedx"_s);
    for (size_t k = 0; k < undoneSteps; ++k) store.Undo();
    ASSERT_TRUE(store.Text() == partly);
    for (size_t k = undoneSteps; k < starts.size(); ++k) store.Undo();
    ASSERT_TRUE(store.Text() == text);
    // Redone whole, the key comes back too.
    while (store.CanRedo()) store.Redo();
    ASSERT_TRUE(store.Text() == typed);
    ExpectConsistent(store);
  }
}

TEST_F(NotePadStringTest, DragMoveMovesTheSelectionInOneStep) {
  struct Case {
    int selStart;
    int selEnd;
    TNativePoint target;
    QString after;
    int newStart;
    int newEnd;
  };
  // "0123456789"
  const Case cases[] = {
      {6, 8, {1, 0}, QStringLiteral("0671234589"), 3, 1},
      {1, 3, {7, 0}, QStringLiteral("0345612789"), 5, 7},
      {3, 1, {10, 0}, QStringLiteral("0345678912"), 8, 10},
      {2, 5, {3, 0}, QStringLiteral("0123456789"), 2, 5},
      {2, 5, {5, 0}, QStringLiteral("0123456789"), 2, 5},
  };
  for (const Case &c : cases) {
    TNotePadString store;
    store.SetText(QStringLiteral("0123456789"));
    store.SetSelStart(c.selStart);
    store.SetSelEnd(c.selEnd);
    store.ClearUndo();
    store.DragMove(c.target);
    EXPECT_EQ(store.Text(), c.after) << c.selStart << ">" << c.target.X;
    EXPECT_EQ(store.SelStart(), c.newStart) << c.selStart << ">" << c.target.X;
    EXPECT_EQ(store.SelEnd(), c.newEnd) << c.selStart << ">" << c.target.X;
    if (c.after != store.Text() || store.CanUndo()) {
      store.Undo();
      EXPECT_EQ(store.Text(), QStringLiteral("0123456789"));
      EXPECT_FALSE(store.CanUndo());
    }
  }
}

TEST_F(NotePadStringTest, ClearAllEmptiesEverythingWithoutAStep) {
  TNotePadString store;
  store.SetText(QStringLiteral("abc\ndef"));
  store.AddMark(4);
  bool modifiedFired = false;
  store.OnModified = [&](TNotePadString *) { modifiedFired = true; };
  store.ClearAll();
  EXPECT_EQ(store.Text(), QString());
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(store.MarkCount(), 0);
  EXPECT_FALSE(store.CanUndo());
  EXPECT_FALSE(store.Modified());
  EXPECT_FALSE(modifiedFired);
}

TEST_F(NotePadStringTest, OutOfRangeArgumentsAreClampedOrIgnored) {
  TNotePadString store;
  store.SetText(QStringLiteral("ab\ncd"));
  store.SetSelStart(-5);
  EXPECT_EQ(store.SelStart(), 0);
  store.SetSelEnd(99);
  EXPECT_EQ(store.SelEnd(), 5);
  store.SetSelStartPos(NativePoint(-3, 7));
  EXPECT_EQ(store.SelStartPos(), NativePoint(0, 1));
  EXPECT_EQ(store.RowAt(-1).Start, store.RowAt(0).Start);
  EXPECT_EQ(store.RowAt(9).Start, store.RowAt(1).Start);
  EXPECT_EQ(store.RowLength(-1), 2);
  EXPECT_EQ(store.RowLength(9), 2);
  TLineData bogus;
  bogus.Start = 1000;
  store.SetItems(2, bogus);
  store.SetItems(-1, bogus);
  EXPECT_EQ(Rows(store), "0+2| 3+2");
  store.ReplaseWithoutSelect(QStringLiteral("X"), 4, 99);
  EXPECT_EQ(store.Text(), QStringLiteral("ab\ncX"));
  store.SetBoxMode(true);
  store.DragMove(NativePoint(0, 0));
  EXPECT_EQ(store.Text(), QStringLiteral("ab\ncX"));
}

// Loading a text whole leaves the store exactly as writing it does (less the
// undo step), whatever its line ends, and fires the same events: with rows
// wider than the wrap width and without.
TEST_F(NotePadStringTest, LoadingATextWholeMatchesWritingIt) {
  QString manyLines;
  for (int i = 0; i < 300; ++i)
    manyLines += QString(i % 45, QLatin1Char('a' + i % 26)) +
                 (i % 3 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
  // Lines of every length ending in CR LF, LF or CR, with a wide character
  // before the break of every seventh.
  QString wideEvery7thLine;
  for (int i = 0; i < 200; ++i)
    wideEvery7thLine += QString(i % 45, QLatin1Char('a' + i % 26)) + (i % 7 ? QString() : QStringLiteral("字")) +
                        (i % 5 == 4 ? QStringLiteral("\r") : i % 3 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
  const QStringList texts = {
      QString(),
      QStringLiteral("no break at all"),
      QStringLiteral("a\nb\n"),
      QStringLiteral("a\r\nb\r\nc"),
      QStringLiteral("a\rb\r\n\r\n"),
      QStringLiteral("\n\n\r"),
      QStringLiteral("ＡＢ\r\nあいう\tx\n") + QString(300, QLatin1Char('w')),
      QStringLiteral("x\r"),
      QStringLiteral("a\r\nb\nc"),
      QStringLiteral("1234567\n12345678\r\n123456789\r123456789012345\n1234567890123456\r\r"),
      QStringLiteral("\t\tindented\ttext\t").repeated(6) + QStringLiteral("\n\tx"),
      QString::fromUtf16(u"\u0001\u001f\u007f\u0085\u00a0\u200b\u3000\U00020B9F\r\n\u0008x"),
      QString(19, QLatin1Char('x')) + QStringLiteral("。\n") + QString(20, QLatin1Char('y')) +
          QStringLiteral("\r\n") + QString(21, QLatin1Char('z')),
      QStringLiteral("ひらがなとカタカナ、漢字の行。").repeated(5),
      manyLines,
      wideEvery7thLine,
  };
  // What the text becomes, worked out apart from the store's own conversion.
  const auto converted = [](QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
  };
  const auto lastBreak = [](const QString &text, TLineEnds none) {
    const qsizetype at =
        std::max(text.lastIndexOf(QLatin1Char('\r')), text.lastIndexOf(QLatin1Char('\n')));
    if (at < 0)
      return none;
    if (text[at] == QLatin1Char('\r'))
      return lsCR;
    return at > 0 && text[at - 1] == QLatin1Char('\r') ? lsCRLF : lsLF;
  };
  for (const int wrap : {20, 4000}) {
    for (const QString &text : texts) {
      SCOPED_TRACE(text.left(20).toStdString() + " at " + std::to_string(wrap));
      TNotePadString written;
      TNotePadString loaded;
      std::vector<std::string> events[2];
      for (int i = 0; i < 2; ++i) {
        TNotePadString &store = i == 0 ? written : loaded;
        store.SetWrapByte(wrap);
        store.SetText(QStringLiteral("old\ntext"));
        store.SetSelStart(5);
        store.AddMark(4);
        store.OnChanging = [&events, i](TNotePadString *) { events[i].push_back("changing"); };
        store.OnChanged = [&events, i](TNotePadString *s) {
          events[i].push_back("changed " + std::to_string(s->ChangedStart()) + "-" +
                              std::to_string(s->ChangedEnd()) + " " +
                              std::to_string(s->CountBeforeChanged()));
        };
        store.OnModified = [&events, i](TNotePadString *) { events[i].push_back("modified"); };
        store.OnNeedParse = [&events, i](TNotePadString *) { events[i].push_back("parse"); };
      }
      written.SetText(text);
      loaded.LoadText(QString(text));
      EXPECT_EQ(loaded.Text(), converted(text));
      EXPECT_EQ(loaded.LineEnds(), lastBreak(text, lsLF));  // "old\ntext" was LF
      EXPECT_EQ(loaded.Text(), written.Text());
      EXPECT_EQ(Rows(loaded), Rows(written));
      EXPECT_EQ(loaded.LineEnds(), written.LineEnds());
      EXPECT_EQ(loaded.SelStart(), written.SelStart());
      EXPECT_EQ(loaded.SelEnd(), written.SelEnd());
      EXPECT_EQ(Marks(loaded), Marks(written));
      EXPECT_EQ(loaded.Modified(), written.Modified());
      EXPECT_EQ(events[1], events[0]);
      ExpectConsistent(loaded);
      if (QtPrivate::isLatin1(text))
        ExpectNarrowLoadMatches(loaded, text, wrap);
      else
        ExpectWindowedLoadMatches(loaded, text, wrap);
      ExpectInterleavedLoadMatches(loaded, text, wrap);
      // And it edits on as usual.
      loaded.SetSelStart(loaded.TextLength());
      loaded.SetSelText(QStringLiteral("!\n"));
      EXPECT_TRUE(loaded.Text().endsWith(QStringLiteral("!\n")));
      ExpectConsistent(loaded);
    }
  }
}

// Measures as the fixed-width measurer and counts the calls made off the
// main thread: the width cache is filled there only.
class ThreadCheckingMeasurer : public TTextMeasurer {
 public:
  explicit ThreadCheckingMeasurer(int &offMain) : FFixed(8), FOffMain(offMain) {}
  int TextWidth(QStringView text) const override {
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
      ++FOffMain;
    return FFixed.TextWidth(text);
  }

 private:
  TFixedWidthMeasurer FFixed;
  int &FOffMain;
};

// A long paste of log lines into the middle of a long log held in many
// pieces (a Japanese word on every tenth line), with LF and with CR LF line
// ends: the text reads as the log with the paste in its place, written out
// with its own line ends unit for unit; undo gives back the log exactly and
// redo the pasted text.
TEST_F(NotePadStringTest, ALongPasteIntoALogInManyPiecesIsExactAndUndoesExactly) {
  const TNarrowFrom scoped(1024);
  const auto log = [](int lines, const QString &ending) {
    QString text;
    for (int n = 0; n < lines; ++n) {
      const QString line = QString::number(n) + u" 2026-12-16T21:00:00 worker-"_s +
                           QString::number(n % 17) + u" request served"_s +
                           (n % 10 == 0 ? u" \u63a5\u7d9a"_s : QString());
      text += line + QString(199 - line.size(), u'.') + ending;
    }
    return text;
  };
  for (const QString &ending : {u"\n"_s, u"\r\n"_s}) {
    SCOPED_TRACE(ending.size() == 1 ? "LF" : "CR LF");
    const QString loaded = log(3000, ending);
    const QString pasted = log(700, ending);
    TNotePadString store;
    store.LoadText(QString(loaded));
    ASSERT_GT(store.InternalSB().PieceCount(), 500);
    // A block per piece would make every paste move the list of blocks.
    EXPECT_LE(store.RowBlockCount(), store.Count() / (TLineList::MaxBlockRows / 2) + 1);
    const auto withLF = [](QString text) { return text.replace(u"\r\n"_s, u"\n"_s); };
    const QString before = withLF(loaded);
    const int middle = int(before.indexOf(u'\n', before.size() / 2)) + 1;
    store.SetSelStart(middle);
    store.SetSelEnd(middle);
    store.SetSelText(pasted);
    const QString after = before.left(middle) + withLF(pasted) + before.mid(middle);
    const auto written = [&] {
      return ending.size() == 1 ? store.GetTextLF() : store.GetTextCRLF();
    };
    ASSERT_EQ(store.Text(), after);
    EXPECT_EQ(written(), QString(after).replace(u"\n"_s, ending));
    EXPECT_EQ(store.SelEnd(), middle + withLF(pasted).size());
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(store));
    store.Undo();
    ASSERT_EQ(store.Text(), before);
    EXPECT_EQ(written(), loaded);
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(store));
    store.Redo();
    ASSERT_EQ(store.Text(), after);
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(store));
  }
}

// Measures as the fixed-width measurer and counts its calls.
class CountingMeasurer : public TTextMeasurer {
 public:
  explicit CountingMeasurer(int &calls) : FFixed(8), FCalls(calls) {}
  int TextWidth(QStringView text) const override {
    ++FCalls;
    return FFixed.TextWidth(text);
  }

 private:
  TFixedWidthMeasurer FFixed;
  int &FCalls;
};

// A paste long enough to be laid out on threads, with wrapping on, needs
// every ASCII width in the cache. Once the thread has turned to its events
// after the measuring changed, they are there: the paste of plain log lines
// into a log measures nothing on its way to the screen.
TEST_F(NotePadStringTest, ALongPasteAfterTheMeasuringSettledMeasuresNothing) {
  int calls = 0;
  SetMetricsMeasurer(std::make_unique<CountingMeasurer>(calls), 8);
  QCoreApplication::sendPostedEvents();
  const auto log = [](int lines) {
    QString text;
    for (int n = 0; n < lines; ++n) {
      const QString line = QString::number(n) + u" 2026-12-16T21:00:00 worker-"_s +
                           QString::number(n % 17) + u" request served"_s;
      text += line + QString(199 - line.size(), u'.') + u'\n';
    }
    return text;
  };
  TNotePadString store;
  store.SetWrapByte(120);
  store.LoadText(log(2000));
  const QString pasted = log(TNotePadString::SharedLayoutFrom / 200 + 100);
  const int before = calls;
  store.SetSelStart(100 * 200);
  store.SetSelEnd(100 * 200);
  store.SetSelText(pasted);
  EXPECT_EQ(calls, before);
  EXPECT_EQ(store.TextLength(), 2000 * 200 + pasted.size());
}

// Texts long enough to be laid out by several threads at once get the same
// rows as written into the store, whatever line falls at a piece's edge;
// the rows then take edits and undo as any others.
TEST_F(NotePadStringTest, ALongTextLoadedInPiecesHasTheRowsOfTheTextWritten) {
  const int32_t size = TNotePadString::SharedLayoutFrom + 4096;
  const auto lines = [&](const QString &ending, bool finalBreak) {
    QString text;
    for (int i = 0; text.size() < size; ++i)
      text += QString(i % 97, QLatin1Char('a' + i % 26)) + (i % 5 ? QStringLiteral(" ") : QString()) +
              QString(i % 11 * 9, QLatin1Char('w')) + ending;
    if (!finalBreak)
      text.chop(ending.size());
    return text;
  };
  QString wide;
  while (wide.size() < size)
    wide += QStringLiteral("漢字とかなの行、\t句読点。ｶﾅ\U00020B9F") + QString(wide.size() % 37, u'語') +
            QStringLiteral("\n");
  const QString pieceLong = QStringLiteral("head\n") + QString(size / 2, QLatin1Char('x')) +
                            QStringLiteral("\n") + lines(QStringLiteral("\n"), false).left(size / 2);
  // Units below U+0100 beyond ASCII, never measured before: the text is held
  // one byte a unit.
  QString latin1;
  for (int i = 0; latin1.size() < size; ++i)
    latin1 += QStringLiteral("caf\u00e9\t\u00ff\u0085 na\u00efve ") + QString(i % 90, QChar(0xa0 + i % 96)) +
              QStringLiteral("\n");
  // Few units a line, all of them narrow but the tabs, which reach past the
  // margin of a narrow wrap.
  QString tabs;
  for (int i = 0; tabs.size() < size; ++i)
    tabs += QString(i % 4, QLatin1Char('\t')) + QString(i % 3, QLatin1Char('t')) + QStringLiteral("\t\n");
  // Few units a line, ASCII but for control units drawn by their names,
  // which reach past the margin of a narrow wrap.
  QString controls;
  for (int i = 0; controls.size() < size; ++i)
    controls += QString(i % 5, QChar(1 + i % 8)) + QStringLiteral("ab") + QString(i % 2, QChar(0x1b)) +
                QStringLiteral("\n");
  struct Case {
    const char *name;
    QString text;
  };
  const Case cases[] = {
      {"empty", QString()},
      {"LF lines, some wrapped, a final break", lines(QStringLiteral("\n"), true)},
      {"CR LF lines", lines(QStringLiteral("\r\n"), true)},
      {"no final line end", lines(QStringLiteral("\n"), false)},
      {"a line longer than a piece", pieceLong},
      {"one line, no break at all", QString(size, QLatin1Char('y'))},
      {"wide and never measured code units", wide},
      {"Latin-1 units beyond ASCII", latin1},
      {"short lines of tabs", tabs},
      {"short lines of control units", controls},
  };
  for (const Case &c : cases) {
    for (const int wrap : {20, 80, 4000}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(wrap);
      int offMain = 0;
      SetMetricsMeasurer(std::make_unique<ThreadCheckingMeasurer>(offMain), 8);
      TNotePadString written;
      TNotePadString loaded;
      for (TNotePadString *store : {&written, &loaded}) store->SetWrapByte(wrap);
      // Loaded first, so that the text's code units meet an empty width cache.
      loaded.LoadText(QString(c.text));
      EXPECT_EQ(offMain, 0);
      EXPECT_EQ(loaded.InternalSB().Narrow(),
                QtPrivate::isLatin1(c.text) && loaded.TextLength() >= TStringBuffer::NarrowFrom());
      written.SetText(c.text);
      ASSERT_EQ(loaded.Text(), written.Text());
      EXPECT_EQ(loaded.LineEnds(), written.LineEnds());
      ASSERT_EQ(Rows(loaded), Rows(written));
      ExpectConsistent(loaded);
      const QString original = loaded.Text();
      const std::string originalRows = Rows(loaded);
      // Edits in the middle and at the end, each rewrapping rows, then undone.
      for (TNotePadString *store : {&written, &loaded}) {
        store->SetSelStart(store->TextLength() / 2);
        store->SetSelText(QStringLiteral("inserted\n") + QString(200, QLatin1Char('i')));
        store->SetSelStart(store->TextLength());
        store->SetSelText(QStringLiteral("\nend\u00e9"));
        // A unit above U+00FF widens a narrow store.
        store->SetSelStart(store->TextLength() / 4);
        store->SetSelText(QStringLiteral("\u65e5\n"));
        store->SetSelStart(3);
        store->SetSelEnd(store->TextLength() / 3);
        store->SetSelText(QString());
      }
      EXPECT_EQ(Rows(loaded), Rows(written));
      ExpectConsistent(loaded);
      while (loaded.CanUndo()) loaded.Undo();
      EXPECT_EQ(loaded.Text(), original);
      EXPECT_EQ(Rows(loaded), originalRows);
    }
  }
}

// A long text held one byte a unit, of lines that fill a row with printable
// ASCII, but for one byte of another kind: among the first eight bytes, in
// the middle, or among the last few of the last piece laid out, that byte
// takes its line past the margin, as it does in the same line written.
TEST_F(NotePadStringTest, AnyByteBeyondPrintableAsciiInALongNarrowTextIsFound) {
  const int32_t size = TNotePadString::SharedLayoutFrom + 4096;
  QString lines;
  while (lines.size() < size) lines += QString(20, QLatin1Char('a')) + QStringLiteral("\n");
  lines += QString(20, QLatin1Char('a'));
  const int lineCount = int(lines.count(QLatin1Char('\n'))) + 1;
  const int length = int(lines.size());
  const int middle = int(lines.indexOf(QLatin1Char('\n'), length / 2)) + 6;
  for (const char16_t unit : {u'\x00', u'\x01', u'\t', u'\x1f', u'\x7f', u'\x80', u'\xe9', u'\xff'}) {
    for (const int at : {0, 3, 7, middle, length - 1}) {
      SCOPED_TRACE(testing::Message() << "byte " << std::hex << int(unit) << std::dec << " at " << at);
      SetMetricsMeasurer(std::make_unique<WideBeyondPrintableMeasurer>(), 8);
      QString text = lines;
      text[at] = QChar(unit);
      TNotePadString loaded;
      loaded.SetWrapByte(20);
      loaded.LoadText(QString(text));
      ASSERT_TRUE(loaded.InternalSB().Narrow());
      // The rows of the line holding the byte, written alone.
      const int lineStart = int(text.lastIndexOf(QLatin1Char('\n'), at)) + 1;
      TNotePadString line;
      line.SetWrapByte(20);
      line.SetText(text.mid(lineStart, 20));
      EXPECT_EQ(loaded.Count(), lineCount + line.Count() - 1);
      const int row = loaded.RowOfPosition(lineStart);
      for (int i = 0; i < line.Count(); ++i)
        EXPECT_EQ(loaded.RowLength(row + i), line.RowLength(i)) << "row " << i << " of the line";
    }
  }
}

// Rows shared from the store, as the highlighter's worker takes them, are
// read and written on another thread while the store is edited every way:
// the shared rows keep reading as they were taken, their starts still
// waiting for a shift among them; the store's rows come out as a fresh
// layout of its text lays them out, and the states the other thread writes
// reach none of them.
TEST_F(NotePadStringTest, RowsSharedWithAnotherThreadKeepTheirRecordsThroughEveryEdit) {
  QStringList lines;
  for (int i = 0; i < 15000; ++i) lines << QString(i % 53, u'x') + QString::number(i);
  const QString text = lines.join(u'\n');
  constexpr int Wrap = 40;
  const uint32_t StoreState = TRowState{1, 0, 0, false, 0}.Key();
  const uint32_t OtherStoreState = TRowState{2, 0, 0, false, 0}.Key();
  const uint32_t WorkerState = TRowState{3, 0, 0, false, 0}.Key();
  using TRecord = std::tuple<int32_t, int, bool, uint32_t>;
  const auto storeRecords = [](TNotePadString &store, int32_t from) {
    std::vector<TRecord> records;
    for (int32_t i = from; i < store.Count(); ++i) {
      const TLineData &row = store.RowAt(i);
      records.emplace_back(row.Start, int(row.LineEnd), bool(row.NeedWrap), uint32_t(row.StateKey));
    }
    return records;
  };
  const auto sharedRecord = [](const TNotePadString::TSharedRows &shared, int32_t i) {
    const TLineData row = std::as_const(*shared.Rows).Row(i);
    const int32_t start =
        i + shared.First >= shared.ShiftFrom ? row.Start + shared.ShiftDelta : row.Start;
    return TRecord(start, int(row.LineEnd), bool(row.NeedWrap), uint32_t(row.StateKey));
  };
  const auto place = [](TNotePadString &store, int32_t from, int32_t to) {
    store.SetSelStart(from);
    store.SetSelEnd(to);
  };
  const int32_t middle = int32_t(text.size() / 2);
  const QString manyLines = QStringLiteral("pasted line\n").repeated(3 * TLineList::MaxBlockRows);
  const auto replaceAll = [](TNotePadString &store) {
    const QString now = store.Text();
    std::vector<int32_t> matches;
    for (qsizetype at = now.indexOf(u"99"); at >= 0; at = now.indexOf(u"99", at + 2))
      matches.push_back(int32_t(at));
    store.ReplaceEach(matches, 2, u"Z"_s);
  };
  struct TEdit {
    const char *Name;
    std::function<void(TNotePadString &)> Apply;
  };
  const std::vector<TEdit> edits = {
      {"a key above the shared rows",
       [&](TNotePadString &s) {
         place(s, 3, 3);
         s.SetSelText(u"k"_s);
       }},
      {"a key among them",
       [&](TNotePadString &s) {
         place(s, middle, middle);
         s.SetSelText(u"k"_s);
       }},
      {"a line break among them",
       [&](TNotePadString &s) {
         place(s, middle, middle);
         s.SetSelText(u"\n"_s);
       }},
      {"a paste of a few lines",
       [&](TNotePadString &s) {
         place(s, middle, middle);
         s.SetSelText(u"a\nb\nc\n"_s);
       }},
      {"a paste longer than a block",
       [&](TNotePadString &s) {
         place(s, middle, middle);
         s.SetSelText(manyLines);
       }},
      {"rows taken out across blocks",
       [&](TNotePadString &s) {
         place(s, middle / 3, middle + middle / 2);
         s.SetSelText({});
       }},
      {"a replace-all", replaceAll},
      {"the states set anew",
       [&](TNotePadString &s) {
         for (int32_t i = 0; i < s.Count(); ++i) s.SetStateKey(i, OtherStoreState);
       }},
      {"a wider wrap", [&](TNotePadString &s) { s.SetWrapByte(4 * Wrap); }},
      {"a paste undone",
       [&](TNotePadString &s) {
         place(s, middle, middle);
         s.SetSelText(manyLines);
         s.Undo();
       }},
      {"a text set anew", [&](TNotePadString &s) { s.SetText(u"short\ntext"_s); }},
      {"cleared", [&](TNotePadString &s) { s.ClearAll(); }},
  };
  for (const TEdit &edit : edits) {
    SCOPED_TRACE(edit.Name);
    TNotePadString store;
    store.SetWrapByte(Wrap);
    store.SetText(text);
    for (int32_t i = 0; i < store.Count(); ++i) store.SetStateKey(i, StoreState);
    // A key near the top leaves the starts below it waiting for their shift.
    place(store, 2, 2);
    store.SetSelText(u"k"_s);
    TNotePadString::TSharedRows shared = store.ShareRows(store.Count() / 3);
    ASSERT_NE(shared.ShiftDelta, 0);
    ASSERT_LT(shared.First, store.Count() / 3);
    const std::vector<TRecord> taken = storeRecords(store, shared.First);
    ASSERT_EQ(shared.Rows->Count(), int32_t(taken.size()));
    int wrongInWorker = 0;
    std::thread worker([&] {
      for (int32_t i = 0; i < shared.Rows->Count(); ++i) {
        wrongInWorker += sharedRecord(shared, i) != taken[size_t(i)];
        shared.Rows->SetStateKey(i, WorkerState);
      }
    });
    edit.Apply(store);
    worker.join();
    EXPECT_EQ(wrongInWorker, 0);
    for (int32_t i = 0; i < shared.Rows->Count(); ++i) {
      auto [start, lineEnd, needWrap, state] = taken[size_t(i)];
      ASSERT_EQ(sharedRecord(shared, i), TRecord(start, lineEnd, needWrap, WorkerState))
          << "row " << i;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(store));
    TNotePadString fresh;
    fresh.SetWrapByte(store.WrapByte());
    fresh.SetText(store.Text());
    EXPECT_EQ(Rows(store), Rows(fresh));
    for (int32_t i = 0; i < store.Count(); ++i)
      ASSERT_NE(store.RowAt(i).StateKey, WorkerState) << "row " << i;
  }
}

// A row longer than a record's start reaches from its block's base, with
// rows before and after it: keys and pastes at both of its ends, a line
// broken inside it, its end taken out with rows after it, all undone, keep
// the text and its rows as a fresh load lays them out. The text is held
// narrow, a byte a unit; a unit takes 2 pixels against a unit width far
// wider, so that the widest wrap holds such a row.
TEST_F(NotePadStringTest, ARowLongerThanARecordReachesKeepsItsRowsThroughEditsAtBothEnds) {
  SetMetricsMeasurer(std::make_unique<TFixedWidthMeasurer>(2), 1 << 14);
  const int32_t longLength = TPackedRow::OffsetLimit + 5;
  QByteArray bytes = "head\n";
  bytes += QByteArray(longLength, '-');
  for (int i = 0; i < 300; ++i) bytes += "\nline " + QByteArray::number(i);
  const auto load = [](TNotePadString &store, const QByteArray &text) {
    store.SetWrapByte(4000);
    store.ExchangeText(THeldText::Narrowed(text), std::nullopt);
  };
  TNotePadString store;
  load(store, bytes);
  ASSERT_EQ(store.RowLength(1), longLength);
  const auto longRow = [&] {
    int32_t row = 0;
    while (row + 1 < store.Count() && store.RowLength(row) < TPackedRow::OffsetLimit) ++row;
    return row;
  };
  QString expected = QString::fromLatin1(bytes);
  const auto typeAt = [&](int32_t at, const QString &text, int32_t removed = 0) {
    store.SetSelStart(at);
    store.SetSelEnd(at + removed);
    store.SetSelText(text);
    expected.replace(at, removed, text);
  };
  const auto longStart = [&] { return store.RowAt(longRow()).Start; };
  const auto longEnd = [&] { return longStart() + store.RowLength(longRow()); };
  const QString pasted = u"pasted\n"_s.repeated(TLineList::MaxBlockRows + 10);
  struct TEdit {
    const char *Name;
    std::function<void()> Apply;
  };
  const std::vector<TEdit> edits = {
      {"a key above the long row", [&] { typeAt(2, u"k"_s); }},
      {"a key at its start", [&] { typeAt(longStart(), u"s"_s); }},
      {"a key at its end", [&] { typeAt(longEnd(), u"e"_s); }},
      {"a line broken near its start", [&] { typeAt(longStart() + 3, u"\n"_s); }},
      {"lines pasted at its end", [&] { typeAt(longEnd(), pasted); }},
      {"a key at the text's end", [&] { typeAt(store.TextLength(), u"z"_s); }},
      {"its end taken out with rows after it", [&] { typeAt(longEnd() - 2, {}, 60); }},
      {"a line broken near its end", [&] { typeAt(longEnd() - 2, u"\n"_s); }},
      {"lines pasted above it", [&] { typeAt(1, pasted); }},
  };
  for (const TEdit &edit : edits) {
    SCOPED_TRACE(edit.Name);
    edit.Apply();
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(store));
    ASSERT_GE(store.RowLength(longRow()), TPackedRow::OffsetLimit);
  }
  ASSERT_TRUE(store.Text() == expected);
  TNotePadString fresh;
  load(fresh, expected.toLatin1());
  EXPECT_EQ(Rows(store), Rows(fresh));
  while (store.CanUndo()) store.Undo();
  ASSERT_TRUE(store.Text() == QString::fromLatin1(bytes));
  ASSERT_NO_FATAL_FAILURE(ExpectConsistent(store));
  load(fresh, bytes);
  EXPECT_EQ(Rows(store), Rows(fresh));
}

// Reading the store's rows while a worker holds them copies none of their
// blocks: the line index walked a block at a time between the parse's
// slices, and carets placed by position, both on the window's thread, would
// otherwise copy every block they read, a block being as long as a piece of
// a loaded text. A block still shared is copied by the worker's first write
// into it, and only then.
TEST_F(NotePadStringTest, ReadingRowsSharedWithAWorkerCopiesNoneOfTheirBlocks) {
  QStringList lines;
  for (int i = 0; i < 3 * TLineList::MaxBlockRows + 100; ++i) lines << QString::number(i);
  TNotePadString store;
  store.SetText(lines.join(u'\n'));
  // A key at the top leaves the starts below it waiting for their shift.
  store.SetSelStart(1);
  store.SetSelEnd(1);
  store.SetSelText(QStringLiteral("k"));
  TNotePadString::TSharedRows shared = store.ShareRows(0);
  ASSERT_GT(shared.Rows->BlockCount(), 1);
  store.ExtendLineIndex(store.Count());
  for (const int32_t at : {store.TextLength(), store.TextLength() / 2, 5}) {
    store.SetSelStart(at);
    store.SetSelEnd(at);
  }
  // The view reads its rows as they read now, the waiting shift included,
  // and a stale index reads the nearest row.
  int32_t start = 0;
  ASSERT_EQ(store.Count(), lines.size());
  for (int32_t row = 0; row < store.Count(); ++row) {
    const TLineData read = store.RowAt(row);
    ASSERT_EQ(read.Start, start) << row;
    ASSERT_EQ(read.LineEnd, row + 1 < store.Count() ? leLF : leNone) << row;
    start += static_cast<int32_t>(lines[row].size()) + 1 + (row == 0 ? 1 : 0);
  }
  EXPECT_EQ(store.RowAt(store.Count() + 5).Start, store.RowAt(store.Count() - 1).Start);
  EXPECT_EQ(store.RowAt(-1).Start, 0);
  // The worker's first write into each block.
  for (int32_t row = 0; row < shared.Rows->Count(); ++row) {
    if (shared.Rows->FirstRowOfBlock(row) != row)
      continue;
    EXPECT_FALSE(shared.Rows->HoldsBlockAlone(row))
        << "the block of row " << row << " was copied by a read";
    shared.Rows->SetStateKey(row, 0);
    EXPECT_TRUE(shared.Rows->HoldsBlockAlone(row))
        << "the block of row " << row << " was written shared";
  }
}

// Exchanging texts hands back the text held before, edited or not, in its
// own storage when it was not edited; the new text's breaks count as the
// style given; only changes of the text advance the edit count.
TEST_F(NotePadStringTest, ExchangingTextsHandsBackTheTextHeldBefore) {
  struct Case {
    const char *name;
    QString before;
    bool edit;
    QString after;
    TLineEnds lineEnds;  // the style after the exchange, given lsCRLF
  };
  const Case cases[] = {
      {"unedited, LF breaks", QStringLiteral("a\nb\n"), false, QStringLiteral("x\ny"), lsCRLF},
      {"edited in the middle", QStringLiteral("one\ntwo\nthree"), true, QStringLiteral("z\n"), lsCRLF},
      {"no break keeps the style", QStringLiteral("p\rq"), true, QStringLiteral("plain"), lsCR},
      {"empty", QString(), true, QString(), lsLF},
      {"wrapped rows, no break", QString(300, QLatin1Char('w')), false, QStringLiteral("x\ny"), lsCRLF},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TNotePadString store;
    store.SetWrapByte(40);
    store.LoadText(QStringLiteral("\n"));
    QString before = c.before;
    before.detach();
    const QChar *storage = before.constData();
    store.LoadText(std::move(before));
    QString expected = store.Text();
    const uint64_t loaded = store.EditCount();
    store.SetSelStart(1);
    store.SetSelEnd(2);
    store.AddMark(2);
    (void)store.SelText();
    EXPECT_EQ(store.EditCount(), loaded);  // reading, selecting, marking change no text
    if (c.edit) {
      store.SetSelEnd(1);
      store.SetSelText(QStringLiteral("inserted\n") + QString(300, QLatin1Char('w')));
      expected = store.Text();
      EXPECT_GT(store.EditCount(), loaded);
    }
    const uint64_t edits = store.EditCount();
    const std::string rows = Rows(store);
    // A text held narrow leaves as its bytes, never widened.
    const bool narrow = store.InternalSB().Narrow();
    THeldText handed = store.ExchangeText(THeldText(QString(c.after)), lsCRLF);
    EXPECT_EQ(handed.Wide(), expected);
    EXPECT_EQ(handed.Narrow.isNull(), !narrow);
    if (!c.edit && !narrow) {
      EXPECT_EQ(handed.Text.constData(), storage);
    }
    EXPECT_EQ(store.Text(), c.after);
    EXPECT_EQ(store.LineEnds(), c.lineEnds);
    EXPECT_EQ(store.SelStart(), 0);
    EXPECT_EQ(store.MarkCount(), 0);
    EXPECT_GT(store.EditCount(), edits);
    ExpectConsistent(store);

    // Handed back, the text comes with its rows; under another wrap width
    // it is laid out anew.
    store.ExchangeText(std::move(handed), lsCR);
    EXPECT_EQ(store.Text(), expected);
    EXPECT_EQ(Rows(store), rows);
    EXPECT_EQ(store.LineEnds(), expected.contains(QLatin1Char('\n')) ? lsCR : c.lineEnds);
    ExpectConsistent(store);
    handed = store.ExchangeText(THeldText(QString(c.after)), std::nullopt);
    store.SetWrapByte(20);
    store.ExchangeText(std::move(handed), std::nullopt);
    TNotePadString fresh;
    fresh.SetWrapByte(20);
    fresh.LoadText(QString(expected));
    EXPECT_EQ(Rows(store), Rows(fresh));
    ExpectConsistent(store);
  }
}

// Line ends of long pasted texts, around the length from which the first CR
// is searched by several threads: CR LF, lone CR and LF, the last unit a CR,
// a CR LF split by that length, breaks only past the part searched alone.
// The units are those of a plain replacement, and the style that of the
// last break.
TEST(ConvertToLF, LongTextsAroundTheSharedSearchGiveThePlainReplacement) {
  constexpr qsizetype Shared = 8 * 1024 * 1024;
  constexpr qsizetype Alone = 256 * 1024;
  const struct {
    const char *Name;
    qsizetype Length;
    std::vector<std::pair<qsizetype, const char16_t *>> Breaks;
    TLineEnds LineEnds;
  } cases[] = {
      {"a CR last, one short of sharing", Shared - 1, {{Shared - 2, u"\r"}}, lsCR},
      {"a CR last, shared", Shared, {{Shared - 1, u"\r"}}, lsCR},
      {"a CR LF across the length shared from", Shared + 1, {{Shared - 1, u"\r\n"}}, lsCRLF},
      {"a CR LF just past the part searched alone", Shared + 5, {{Alone, u"\r\n"}}, lsCRLF},
      {"mixed, an LF last",
       Shared + 9,
       {{10, u"\r\n"}, {Alone - 1, u"\r"}, {Shared / 2, u"\r\n"}, {Shared + 2, u"\n"}},
       lsLF},
      {"mixed, a lone CR last",
       Shared + 9,
       {{10, u"\n"}, {Shared - 1, u"\r\n"}, {Shared + 7, u"\r"}},
       lsCR},
  };
  for (const auto &c : cases) {
    QString text(c.Length, u'a');
    for (const auto &[at, ends] : c.Breaks)
      text.replace(at, qsizetype(std::char_traits<char16_t>::length(ends)),
                   QString::fromUtf16(ends));
    QString expected = text;
    expected.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    TLineEnds lineEnds = lsCRLF;
    const QString converted = ConvertToLF(text, lineEnds);
    EXPECT_TRUE(converted == expected) << c.Name;
    EXPECT_EQ(lineEnds, c.LineEnds) << c.Name;
  }
}

static qsizetype LongestLine(const QByteArray &text) {
  qsizetype longest = 0;
  for (qsizetype start = 0; start <= text.size();) {
    qsizetype feed = text.indexOf('\n', start);
    if (feed < 0)
      feed = text.size();
    longest = std::max(longest, feed - start);
    start = feed + 1;
  }
  return longest;
}

// Rows many times longer than a record's start reaches, in a text held narrow,
// through random keys, removals and pastes (of more units than a record
// reaches, with and without line feeds) anywhere, each undone and redone:
// the text reads as a plain copy edited alike, and its rows stay one per line
// (the wrap lies past the longest line) or, wrapped, as a fresh load lays
// them out.
TEST_F(NotePadStringTest, LongRowsKeepTextAndRowsThroughRandomEditsAgainstAPlainCopy) {
  constexpr int32_t Reach = TPackedRow::OffsetLimit;
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "wrapped" : "one row a line");
    if (wrapped)
      SetMetricsMeasurer(std::make_unique<TFixedWidthMeasurer>(8), 8);
    else
      SetMetricsMeasurer(std::make_unique<TFixedWidthMeasurer>(1), 1 << 14);
    std::mt19937 random(wrapped ? 61 : 16);
    const auto pick = [&](int64_t n) { return int32_t(random() % uint64_t(n)); };
    const auto lines = [&](int32_t count, int32_t longEvery) {
      QByteArray text;
      for (int32_t i = 0; i < count; ++i) {
        const int32_t length =
            pick(longEvery) == 0 ? Reach / 2 + pick(Reach + Reach / 2) : pick(60);
        text += QByteArray(length, char('a' + i % 26));
        if (i + 1 < count)
          text += '\n';
      }
      return text;
    };
    QByteArray model = lines(24, 12);
    const auto load = [&](TNotePadString &store, const QByteArray &text) {
      store.SetWrapByte(wrapped ? 3000 : 4000);
      store.ExchangeText(THeldText::Narrowed(text), std::nullopt);
    };
    TNotePadString store;
    load(store, model);
    int32_t longestRow = 0;
    const auto check = [&] {
      ASSERT_EQ(store.TextLength(), model.size());
      ASSERT_TRUE(store.Text() == QString::fromLatin1(model));
      if (wrapped)
        return;
      int32_t start = 0;
      for (int32_t i = 0; i < store.Count(); ++i) {
        const qsizetype feed = model.indexOf('\n', start);
        const int32_t end = feed < 0 ? int32_t(model.size()) : int32_t(feed);
        const TLineData row = store.RowAt(i);
        ASSERT_EQ(row.Start, start) << "row " << i;
        ASSERT_EQ(store.RowLength(i), end - start) << "row " << i;
        ASSERT_EQ(row.LineEnd, feed < 0 ? leNone : leLF) << "row " << i;
        longestRow = std::max(longestRow, end - start);
        start = end + 1;
      }
      ASSERT_EQ(store.Count(), model.count('\n') + 1);
    };
    ASSERT_NO_FATAL_FAILURE(check());
    for (int round = 0; round < 24; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      QByteArray before = model;
      const int32_t at = pick(model.size() + 1);
      int32_t removed = 0;
      QByteArray put;
      switch (pick(5)) {
        case 0:
          put = QByteArray(1, char('A' + pick(26)));
          break;
        case 1:
          put = "\n";
          break;
        case 2:
          removed = std::min<int32_t>(int32_t(model.size()) - at,
                                      pick(4) == 0 ? pick(Reach + 99) : pick(200));
          break;
        case 3:
          put = lines(1 + pick(4), 2);
          break;
        default:
          removed = std::min<int32_t>(int32_t(model.size()) - at, pick(Reach));
          put = lines(1 + pick(3), 2);
      }
      if (model.size() - removed + put.size() > 40'000'000)
        continue;
      // Unwrapped, every line stays within the widest wrap.
      QByteArray edited = before;
      edited.replace(at, removed, put);
      if (!wrapped && LongestLine(edited) > 30'000'000)
        continue;
      store.SetSelStart(at);
      store.SetSelEnd(at + removed);
      store.SetSelText(QString::fromLatin1(put));
      model = std::move(edited);
      ASSERT_NO_FATAL_FAILURE(check());
      if (pick(3) == 0) {
        store.Undo();
        std::swap(model, before);
        ASSERT_NO_FATAL_FAILURE(check());
        std::swap(model, before);
        store.Redo();
        ASSERT_NO_FATAL_FAILURE(check());
      }
    }
    TNotePadString fresh;
    load(fresh, model);
    EXPECT_EQ(Rows(store), Rows(fresh));
    if (!wrapped)
      EXPECT_GT(longestRow, Reach);
  }
}
