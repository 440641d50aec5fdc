#include "editor/text/StringBuffer.h"

#include "NarrowFrom.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtCore/qstringalgorithms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Whatever was written, the unit after the text reads U+0000, and pieces
// made by edits stay within their bound however much is written at once.
TEST(StringBuffer, WritingKeepsTheTerminatorAndBoundedPieces) {
  const int most = TStringBuffer::MaxPieceUnits;
  const struct {
    int Appended;
    int Times;
  } cases[] = {{0, 1}, {1, 1}, {5, 3}, {most, 1}, {most + 1, 1}, {3 * most + 7, 1}, {1000, 300}};
  for (const auto &c : cases) {
    TStringBuffer buffer;
    for (int i = 0; i < c.Times; ++i) buffer.Append(QString(c.Appended, QLatin1Char('x')));
    const int length = c.Appended * c.Times;
    EXPECT_EQ(buffer.StringLength(), length);
    EXPECT_EQ(buffer.Get(length), 0);
    EXPECT_EQ(buffer.Range(length, 0)[0], 0);
    buffer.ForEachPiece([&](const TStringBuffer::TPieceRun &piece) {
      EXPECT_LE(piece.To - piece.From, most) << c.Appended << " x " << c.Times;
    });
  }
}

TEST(StringBuffer, InsertRemoveAndClearMoveTheTail) {
  TStringBuffer buffer;
  buffer.Append(QStringLiteral("held"));
  buffer.Insert(2, QStringLiteral("XYZ"), 2);
  EXPECT_EQ(buffer.GetString(), QStringLiteral("heXYld"));
  buffer.Insert(buffer.StringLength(), QStringLiteral("!"), 1);
  EXPECT_EQ(buffer.GetString(), QStringLiteral("heXYld!"));
  EXPECT_EQ(buffer.Get(7), 0);
  buffer.Remove(1, 3);
  EXPECT_EQ(buffer.GetString(), QStringLiteral("hld!"));
  EXPECT_EQ(buffer.GetString(1, 2), QStringLiteral("ld"));
  EXPECT_EQ(buffer.Get(4), 0);

  buffer.Remove(0, buffer.StringLength());
  EXPECT_EQ(buffer.GetString(), QString());
  EXPECT_EQ(buffer.Get(0), 0);

  buffer.Append(u"ab", 2);
  buffer.Put(1, u'z');
  EXPECT_EQ(buffer.GetString(), QStringLiteral("az"));
  buffer.Clear();
  EXPECT_EQ(buffer.StringLength(), 0);
  buffer.ReadJoined([](QStringView text) { EXPECT_TRUE(text.isEmpty()); });
}

// Every way of reading the whole text gives the model.
void ExpectWholeReads(const TStringBuffer &buffer, const QString &model, int step) {
  ASSERT_EQ(buffer.GetString(), model) << step;
  QString runs;
  buffer.ReadInRuns(7, [&](QStringView run) {
    ASSERT_LE(run.size(), 7);
    runs += run;
  });
  ASSERT_EQ(runs, model) << step;
  buffer.ReadJoined([&](QStringView text) { ASSERT_EQ(text, model) << step; });
  for (const auto &[a, b] : {std::pair{u'<', u'@'}, std::pair{u'\xff', u'\u65e5'}, std::pair{u'\x80', u'\x100'}})
    ASSERT_EQ(buffer.HoldsAnyOf(a, b), model.contains(QChar(a)) || model.contains(QChar(b))) << step;
}

// Edits at random places, each checked against a plain string, with reads
// through every accessor in between. The
// text starts written into an empty store, or loaded and held narrow; a
// narrow store gets units at and above U+0100 half-way, which widen it.
TEST(StringBuffer, RandomEditsAndReadsAgreeWithAPlainString) {
  // A long loaded text is cut into many pieces by the edits.
  for (const int loadedLength : {0, 300, 3 * TStringBuffer::MaxPieceUnits + 17}) {
    const bool loaded = loadedLength > 0;
    SCOPED_TRACE(loaded ? "loaded narrow " + std::to_string(loadedLength) : "written");
    const TNarrowFrom narrowFrom(0);
    std::mt19937 random(loaded ? 11 : 7);
    TStringBuffer buffer;
    QString model;
    if (loaded) {
      for (int i = 0; i < loadedLength; ++i) model += QChar(char16_t(random() % 0x100));
      buffer.Adopt(QString(model), int(model.size()));
      EXPECT_TRUE(buffer.Narrow());
    }
    const auto pick = [&](int upTo) { return int(random() % unsigned(upTo + 1)); };
    // What TakeUntouched should report: the start and end no change touched
    // (loading counts as changing all).
    int head = loaded ? 0 : INT32_MAX;
    int tail = loaded ? 0 : INT32_MAX;
    const auto touch = [&](int from, int after) {
      head = std::min(head, from);
      tail = std::min(tail, after);
    };
    // Units a narrow store holds as they are, and from step 2000 on others.
    const auto someUnit = [&](int step) {
      const char16_t narrowUnits[] = {u'x', u'\n', u'\xe9', u'\xff', u'\x80'};
      const char16_t wideUnits[] = {u'\x100', u'\u65e5', u'\xd83d', u'\xde00'};
      if (step >= 2000 && random() % 3 == 0)
        return wideUnits[random() % 4];
      return narrowUnits[random() % 5];
    };
    TStringBuffer::TScratch scratch;
    for (int step = 0; step < 4000; ++step) {
      const int length = int(model.size());
      switch (random() % 11) {
        case 0:
        case 1: {
          const int at = pick(length);
          QString text = QString::number(step) + (step % 5 == 0 ? QStringLiteral("\n") : QString());
          text += QChar(someUnit(step));
          buffer.Insert(at, text, int(text.size()));
          model.insert(at, text);
          touch(at, length - at);
          break;
        }
        case 2: {
          const int at = pick(length);
          const int count = pick(std::min(length - at, 9));
          buffer.Remove(at, count);
          model.remove(at, count);
          touch(at, length - at - count);
          break;
        }
        case 3: {
          const int at = pick(length);
          const int count = pick(length - at);
          const char16_t *range = step % 2 ? buffer.Range(at, count) : buffer.Range(at, count, scratch);
          ASSERT_EQ(QStringView(range, count), QStringView(model).mid(at, count)) << step;
          ASSERT_EQ(range[count], at + count < length ? model[at + count].unicode() : 0) << step;
          ASSERT_EQ(buffer.View(at, count), QStringView(model).mid(at, count)) << step;
          break;
        }
        case 4: {
          // The pieces read in place, in order, make the text.
          QString pieces;
          int from = 0;
          buffer.ForEachPiece([&](const TStringBuffer::TPieceRun &piece) {
            ASSERT_EQ(piece.From, from) << step;
            ASSERT_LT(piece.From, piece.To) << step;
            for (int at = piece.From; at < piece.To; ++at)
              pieces += QChar(piece.Bytes ? char16_t(piece.Bytes[at]) : piece.Wide[at]);
            from = piece.To;
          });
          ASSERT_EQ(pieces, model) << step;
          break;
        }
        case 5:
          if (length > 0) {
            const int at = pick(length - 1);
            const char16_t unit = someUnit(step);
            buffer.Put(at, unit);
            model[at] = unit;
            const char16_t pair[] = {u'<', someUnit(step)};
            const int count = std::min(2, length - at);
            buffer.Overwrite(at, pair, count);
            model.replace(at, count, QString::fromUtf16(pair, count));
            touch(at, length - at - count);
          }
          break;
        case 6: {
          const TStringBuffer::TUntouched untouched = buffer.TakeUntouched();
          ASSERT_EQ(untouched.Head, std::min(head, length)) << step;
          ASSERT_EQ(untouched.Tail, std::min(tail, length)) << step;
          head = tail = INT32_MAX;
          break;
        }
        case 7: {
          const int at = pick(length);
          const int end = at + pick(length - at);
          const TStringBuffer::TReadRun run = buffer.ReadRun(at, end, scratch);
          ASSERT_LE(run.From, at) << step;
          ASSERT_GE(run.To, end) << step;
          ASSERT_EQ(QStringView(run.Text + run.From, run.To - run.From),
                    QStringView(model).mid(run.From, run.To - run.From)) << step;
          break;
        }
        case 8:
          if (step % 40 == 0)
            ExpectWholeReads(buffer, model, step);
          break;
        case 9: {
          // Base() reads the text's start in place up to ReadableEnd().
          const int end = buffer.ReadableEnd();
          ASSERT_LE(end, length) << step;
          if (end > 0) {
            ASSERT_EQ(QStringView(buffer.Base(), end), QStringView(model).left(end)) << step;
          }
          break;
        }
        default: {
          const int at = pick(length);
          const int count = pick(length - at);
          ASSERT_EQ(buffer.GetString(at, count), model.mid(at, count)) << step;
          ASSERT_EQ(buffer.Get(length), 0);
          if (length > 0) {
            ASSERT_EQ(buffer.Get(at == length ? at - 1 : at), model[at == length ? at - 1 : at].unicode());
          }
        }
      }
      ASSERT_EQ(buffer.StringLength(), model.size());
      if (!QtPrivate::isLatin1(model)) {
        ASSERT_FALSE(buffer.Narrow()) << step;
      }
      if (loaded && step < 2000) {
        ASSERT_TRUE(buffer.Narrow()) << step;
      }
    }
    ExpectWholeReads(buffer, model, -1);
    EXPECT_FALSE(buffer.Narrow()) << "units above U+00FF widen the store";
    EXPECT_EQ(buffer.Release().ToString(), model);
  }
}

// A loaded text is held narrow only when it is long enough and all its
// units are below U+0100; edits with such units keep it narrow.
TEST(StringBuffer, OnlyLongLatin1TextsAreHeldNarrow) {
  const TNarrowFrom narrowFrom(8);
  // A unit above U+00FF at `at` in a text of `length` units of U+00E9.
  const auto oneAbove = [](int length, int at) {
    QString text(length, QChar(0xe9));
    text[at] = QChar(0x100);
    return text;
  };
  const int millions = 1 << 21;  // copied by several threads
  const struct {
    QString Text;
    bool Narrow;
  } cases[] = {{u"short"_qs, false},
               {u"0123456789"_qs, true},
               {u"caf\u00e9 \u00ff\u0080 text"_qs, true},
               {u"0123456789\u0100"_qs, false},
               {u"\u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3067\u3059"_qs, false},
               {QString(40, QChar(0xff)), true},
               {oneAbove(40, 17), false},
               {oneAbove(40, 33), false},
               {QString(millions + 5, QChar(0xe9)), true},
               {oneAbove(millions + 5, millions + 3), false},
               {oneAbove(millions + 5, millions / 2 + 70000), false}};
  for (const auto &c : cases) {
    const QString &text = c.Text;
    TStringBuffer buffer;
    buffer.Adopt(QString(text), int(text.size()));
    const std::string name = text.left(20).toStdString() + " of " + std::to_string(text.size());
    EXPECT_EQ(buffer.Narrow(), c.Narrow) << name;
    EXPECT_TRUE(buffer.GetString() == text) << name;
    buffer.Insert(2, u"\u00e0\n", 2);
    EXPECT_EQ(buffer.Narrow(), c.Narrow) << name;
    EXPECT_TRUE(buffer.GetString() == QString(text).insert(2, QString::fromUtf16(u"\u00e0\n"))) << name;
  }
}

// Pointers into text read in place stay valid while later reads go on: a
// reader may hold one while others read.
TEST(StringBuffer, ReadsNeverMoveTextThatIsAlreadyReadable) {
  TStringBuffer buffer;
  buffer.Append(QStringLiteral("0123456789abcdef"));
  buffer.Insert(4, QStringLiteral("XY"), 2);
  const char16_t *early = buffer.Range(0, 5);
  EXPECT_EQ(QStringView(early, 5), QStringLiteral("0123X"));
  buffer.Range(10, 6);
  TStringBuffer::TScratch scratch;
  buffer.ReadRun(0, buffer.StringLength(), scratch);
  EXPECT_EQ(QStringView(early, 5), QStringLiteral("0123X"));
  EXPECT_EQ(early, buffer.Base());
}

// A text taken over whole has no room to spare: the first insertion makes
// room wherever it goes, and the text handed back is the text held.
TEST(StringBuffer, AdoptedTextGrowsAndIsHandedBackWhole) {
  for (int at : {0, 3, 6}) {
    TStringBuffer buffer;
    buffer.Adopt(QStringLiteral("abcdef"), 6);
    buffer.Insert(at, QStringLiteral("XY"), 2);
    QString expected = QStringLiteral("abcdef");
    expected.insert(at, QStringLiteral("XY"));
    EXPECT_EQ(buffer.GetString(), expected) << at;
    EXPECT_EQ(buffer.Get(8), 0);
    buffer.Remove(0, 1);
    const QString handed = buffer.Release().ToString();
    EXPECT_EQ(handed, expected.mid(1)) << at;
    EXPECT_EQ(buffer.StringLength(), 0);
    buffer.Append(QStringLiteral("new"));
    EXPECT_EQ(buffer.GetString(), QStringLiteral("new"));
  }
}

// A long store is searched by several threads, a block at a time, in every
// piece: a unit is found wherever it stands, held narrow or wide.
TEST(StringBuffer, HoldsAnyOfInALongStoreFindsAUnitWhereverItStands) {
  constexpr int32_t Long = 3 * 1024 * 1024 + 5;
  const struct {
    const char *Name;
    int32_t Place;  // -1 for nowhere
    int32_t Cut;    // where a key cuts the loaded text
  } cases[] = {
      {"nowhere", -1, Long / 3},
      {"the first unit", 0, Long},
      {"the last unit", Long - 1, Long},
      {"in a later piece before the cut", Long / 2 + 1, Long - 10},
      {"after the cut", Long - 3, Long / 4},
      {"at a block's edge after the cut", Long / 4 + 64 * 1024, Long / 4},
  };
  for (const bool narrow : {true, false}) {
    for (const auto &c : cases) {
      QString text(Long, narrow ? u'\xe9' : u'\u65e5');
      if (c.Place >= 0)
        text[c.Place] = u'@';
      TStringBuffer buffer;
      buffer.Adopt(std::move(text), Long);
      ASSERT_EQ(buffer.Narrow(), narrow) << c.Name;
      buffer.Insert(c.Cut, u"x", 1);
      EXPECT_EQ(buffer.HoldsAnyOf(u'<', u'@'), c.Place >= 0) << c.Name << " " << narrow;
    }
  }
}

namespace {

// One edit of a store and of its model.
struct TEdit {
  enum { Insert, Remove, Overwrite, FarInsert } Kind;
  int At;  // from the first wide key's place; FarInsert: from the text's start
  int Count = 0;
  QString Text = {};
};

void Apply(const TEdit &edit, int anchor, TStringBuffer &buffer, QString &model) {
  const int at = edit.Kind == TEdit::FarInsert ? edit.At : anchor + edit.At;
  const auto units = reinterpret_cast<const char16_t *>(edit.Text.constData());
  switch (edit.Kind) {
    case TEdit::Insert:
    case TEdit::FarInsert:
      buffer.Insert(at, edit.Text, int(edit.Text.size()));
      model.insert(at, edit.Text);
      break;
    case TEdit::Remove:
      buffer.Remove(at, edit.Count);
      model.remove(at, edit.Count);
      break;
    case TEdit::Overwrite:
      buffer.Overwrite(at, units, int(edit.Text.size()));
      model.replace(at, edit.Text.size(), edit.Text);
      break;
  }
}

}  // namespace

// The units held two bytes each.
int64_t WideUnits(const TStringBuffer &buffer) {
  int64_t wide = 0;
  buffer.ForEachPiece([&](const TStringBuffer::TPieceRun &piece) {
    if (piece.Wide)
      wide += piece.To - piece.From;
  });
  return wide;
}

// A key beyond Latin-1 in a long narrow text widens only the piece it lands
// in; the edits that follow, inside that piece, across either of its edges
// or far from it, give the text of a plain string, read in every way, and
// the rest of the text stays narrow.
TEST(StringBuffer, AWideKeyInANarrowTextWidensOnlyItsPiece) {
  const TNarrowFrom narrowFrom(1024);
  const int length = 600 * 1024;
  QString text;
  for (int n = 0; text.size() < length; ++n) text += u"line "_qs + QString::number(n) + u"\n"_qs;
  const int anchor = int(text.size()) / 2 + 3;
  const QString wide = u"\u65e5\u672c"_qs;
  const struct {
    const char *Name;
    std::vector<TEdit> Edits;
  } cases[] = {
      {"keys after the wide one", {{TEdit::Insert, 2, 0, u"ab"_qs}, {TEdit::Insert, 4, 0, u"\xe9\n"_qs}}},
      {"a backspace over the unit before it",
       {{TEdit::Remove, -1, 1}, {TEdit::Remove, -2, 1}, {TEdit::Insert, -2, 0, u"x"_qs}}},
      {"a removal across both its edges", {{TEdit::Remove, -5, 10}}},
      {"an overwrite across its end", {{TEdit::Overwrite, 1, 0, u"\u00c0\u0100\u0101z"_qs}}},
      {"keys a little way off on either side",
       {{TEdit::Insert, -3000, 0, u"<"_qs}, {TEdit::Insert, 9000, 0, u">"_qs},
        {TEdit::Overwrite, -100, 0, u"\u3042"_qs}}},
      {"a removal of everything after it", {{TEdit::Remove, 2, length - anchor - 2}}},
      {"a key far off", {{TEdit::Insert, 1, 0, u"q"_qs}, {TEdit::FarInsert, 10, 0, u"z"_qs}}},
      {"a wide key far off", {{TEdit::FarInsert, 0, 0, u"\u3042"_qs}}},
  };
  // The wide units are typed, or come with the text loaded, standing in for
  // bytes of another length.
  for (const bool loaded : {false, true})
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name + std::string(loaded ? ", loaded" : ", typed"));
    TStringBuffer buffer;
    QString model = text;
    if (loaded) {
      const QByteArray bytes = text.left(anchor).toLatin1() + "\xe6\x97\xa5\xe6\x9c\xac" +
                               text.mid(anchor).toLatin1();
      buffer.AdoptNarrow(QByteArray(bytes), anchor, anchor + 6, std::u16string(u"\u65e5\u672c"));
      model.insert(anchor, wide);
      ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, 0));
    } else {
      buffer.Adopt(QString(text), int(text.size()));
      ASSERT_TRUE(buffer.Narrow());
      Apply({TEdit::Insert, 0, 0, wide}, anchor, buffer, model);
    }
    EXPECT_FALSE(buffer.Narrow());
    for (const TEdit &edit : c.Edits) Apply(edit, anchor, buffer, model);
    ASSERT_EQ(buffer.StringLength(), model.size());
    EXPECT_LE(WideUnits(buffer), 2 * TStringBuffer::MaxPieceUnits);
    ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, 0));
    for (const int at : {0, anchor - 2, anchor, anchor + 1, int(model.size()) - 1})
      ASSERT_EQ(buffer.Get(at), model[at].unicode()) << at;
    ASSERT_EQ(buffer.Get(int(model.size())), 0);
    const int around = std::min(20, int(model.size()) - (anchor - 7));
    ASSERT_EQ(buffer.GetString(anchor - 7, around), model.mid(anchor - 7, around));
    TStringBuffer::TScratch scratch;
    const TStringBuffer::TReadRun run = buffer.ReadRun(anchor - 4, anchor + 4, scratch);
    ASSERT_EQ(QStringView(run.Text + run.From, run.To - run.From),
              QStringView(model).mid(run.From, run.To - run.From));
    Apply({TEdit::Insert, 0, 0, u"!"_qs}, anchor, buffer, model);
    EXPECT_TRUE(buffer.Release().ToString() == model);
  }
}

// Edits and reads where pieces meet: a loaded narrow text, a wide piece of
// edits in it and the loaded text after; every span read over an edge, in
// place or gathered, gives the plain string's units and the one after.
TEST(StringBuffer, EditsAndReadsAcrossPieceEdges) {
  const TNarrowFrom narrowFrom(1024);
  const int most = TStringBuffer::MaxPieceUnits;
  QString text;
  for (int n = 0; text.size() < 3 * most; ++n) text += u"row "_qs + QString::number(n) + u"\n"_qs;
  const int edge = most + 11;  // where the wide key cuts the loaded text
  const struct {
    const char *Name;
    std::vector<TEdit> Edits;
  } cases[] = {
      {"a removal from the narrow text into the wide piece", {{TEdit::Remove, -20, 21}}},
      {"a removal from the wide piece into the narrow text", {{TEdit::Remove, 1, 30}}},
      {"a removal over the whole wide piece", {{TEdit::Remove, -3, 9}}},
      {"a Latin-1 key just before the wide piece", {{TEdit::Insert, 0, 0, u"\xe9"_qs}}},
      {"a Japanese key in the narrow text next to the wide piece",
       {{TEdit::Insert, 2, 0, u"\u3042"_qs}, {TEdit::Insert, -1, 0, u"\u3044"_qs}}},
      {"an overwrite over both edges", {{TEdit::Overwrite, -2, 0, u"ab\u3046cd\u3048"_qs}}},
      {"a paste longer than a piece", {{TEdit::Insert, 1, 0, QString(2 * most + 5, u'\u30a2')}}},
      {"a removal of many pieces", {{TEdit::Insert, 1, 0, QString(2 * most + 5, u'\u30a2')},
                                    {TEdit::Remove, -most, 3 * most}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TStringBuffer buffer;
    buffer.Adopt(QString(text), int(text.size()));
    QString model = text;
    Apply({TEdit::Insert, 0, 0, u"\u65e5"_qs}, edge, buffer, model);
    for (const TEdit &edit : c.Edits) Apply(edit, edge, buffer, model);
    ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, 0));
    int pieceEdges = 0;
    TStringBuffer::TScratch scratch;
    buffer.ForEachPiece([&](const TStringBuffer::TPieceRun &piece) {
      for (const int from : {piece.From - 3, piece.To - 2}) {
        const int at = std::clamp(from, 0, int(model.size()));
        const int count = std::min(5, int(model.size()) - at);
        const char16_t *range = buffer.Range(at, count, scratch);
        ASSERT_EQ(QStringView(range, count), QStringView(model).mid(at, count)) << at;
        ASSERT_EQ(range[count], at + count < model.size() ? model[at + count].unicode() : 0) << at;
        const TStringBuffer::TReadRun run = buffer.ReadRun(at, at + count, scratch);
        ASSERT_EQ(QStringView(run.Text + run.From, run.To - run.From),
                  QStringView(model).mid(run.From, run.To - run.From)) << at;
      }
      ++pieceEdges;
    });
    EXPECT_GE(pieceEdges, 2);
    EXPECT_LE(WideUnits(buffer), 3 * most) << "only pieces with wide units are wide";
  }
}

// A long text with a line beyond Latin-1 every so often, loaded with a
// window over all of them or decoded whole, holds only the stretches with
// such units wide; a mostly wide text is held wide.
TEST(StringBuffer, ALoadedTextHoldsItsLatin1StretchesNarrow) {
  const TNarrowFrom narrowFrom(1024);
  const QByteArray line = QByteArray(63, 'x') + '\n';
  const QString japanese = u"\u65e5\u672c\u8a9e\u306e\u884c\n"_qs;
  // A Japanese line every `every` bytes, in 2 MB.
  const auto sample = [&](int every, QByteArray &bytes, QString &model) {
    while (bytes.size() < 2 * 1024 * 1024) {
      const bool wide = bytes.size() % every < line.size();
      bytes += wide ? japanese.toUtf8() : line;
      model += wide ? japanese : QString::fromLatin1(line);
    }
  };
  const struct {
    const char *Name;
    int Every;
    bool Window;
    int64_t MostWide;
  } cases[] = {{"a window", 1 << 18, true, 2 * 8 * 64 * 1024},
               {"decoded whole", 1 << 18, false, 2 * 8 * 64 * 1024},
               {"decoded whole, a line every 64 KB", 64 * 1024, false, 256 * 1024},
               // A Japanese word every few lines, as in a log or a data file:
               // only the short stretches around the words are held wide.
               {"decoded whole, a line every 4 KB", 4 * 1024, false, 2 * 512 * 64},
               {"a window, a line every 4 KB", 4 * 1024, true, 2 * 512 * 64},
               {"decoded whole, mostly wide", 64, false, 1 << 30}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    QByteArray bytes;
    QString model;
    sample(c.Every, bytes, model);
    TStringBuffer buffer;
    if (c.Window) {
      const int gapStart = int(bytes.indexOf(japanese.toUtf8()));
      const int gapEnd = int(bytes.size()) - 5 * int(line.size());
      const QString window = model.mid(gapStart, model.size() - (bytes.size() - gapEnd) - gapStart);
      buffer.AdoptNarrow(QByteArray(bytes), gapStart, gapEnd, window.toStdU16String());
    } else {
      buffer.Adopt(QString(model), int(model.size()));
    }
    ASSERT_TRUE(buffer.GetString() == model);
    EXPECT_LE(WideUnits(buffer), c.MostWide);
    if (c.MostWide > model.size()) {
      EXPECT_EQ(WideUnits(buffer), model.size());
    }
    EXPECT_FALSE(buffer.Narrow());
    for (const int at : {5, int(model.size()) / 2, int(model.size())}) {
      buffer.Insert(at, u"\u3042\xe9", 2);
      model.insert(at, u"\u3042\xe9"_qs);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, 0));
  }
}

// A store given another text (cleared, loaded again or destroyed) after a
// wide key holds that text.
TEST(StringBuffer, AStoreGivenAnotherTextHoldsThatText) {
  const QString text = QString(1 << 21, u'a') + u"\n"_qs;
  const QString wide = u"\u65e5"_qs;
  for (const int way : {0, 1, 2}) {
    SCOPED_TRACE(way);
    auto buffer = std::make_unique<TStringBuffer>();
    buffer->Adopt(QString(text), int(text.size()));
    buffer->Insert(5, wide, 1);
    ASSERT_FALSE(buffer->Narrow());
    if (way == 0) {
      buffer->Clear();
      EXPECT_EQ(buffer->StringLength(), 0);
      buffer->Append(u"new"_qs);
      EXPECT_EQ(buffer->GetString(), u"new"_qs);
    } else if (way == 1) {
      buffer->AdoptNarrow(QByteArray(3 << 20, 'b'), 3 << 20);
      EXPECT_TRUE(buffer->Narrow());
      EXPECT_EQ(buffer->GetString(7, 3), u"bbb"_qs);
    }
    buffer.reset();
  }
}

namespace {

enum class TShape { Written, LoadedWide, LoadedNarrow, LoadedSparse, Windowed, Interleaved };

// Lines of about `units` code units with a word beyond Latin-1 on every
// third, loaded as a log comes from the loader: its Latin-1 units as bytes,
// each word a window put in between them, some words a unit apart.
QString LoadInterleaved(int units, TStringBuffer &buffer) {
  QString model;
  QByteArray bytes;
  std::vector<TStringBuffer::TWideWindow> windows;
  const auto putIn = [&](const QString &word) {
    const auto at = int32_t(bytes.size());
    windows.push_back({at, at, word.toStdU16String()});
    model += word;
  };
  // The first word's place in the wide storage ends where the bytes after
  // it start in theirs: the two stay apart all the same.
  bytes += "ab";
  model += u"ab"_qs;
  putIn(u"\u65e5\u672c"_qs);
  for (int n = 0; model.size() < units; ++n) {
    const QByteArray line = "line " + QByteArray::number(n) + " ";
    bytes += line;
    model += QString::fromLatin1(line);
    if (n % 3 == 0)
      putIn(n % 2 ? u"\u65e5\u672c"_qs : u"\U0001F600"_qs);
    if (n % 9 == 0) {
      bytes += 'x';
      model += u'x';
      putIn(u"\u8a9e"_qs);
    }
    bytes += "\r\n";
    model += u"\r\n"_qs;
  }
  buffer.AdoptNarrow(std::move(bytes), std::move(windows));
  return model;
}

// A text of about `units` code units in the given shape, loaded into
// `buffer` the way the loader hands it over; returns the text.
QString LoadShape(TShape shape, int units, TStringBuffer &buffer) {
  if (shape == TShape::Interleaved)
    return LoadInterleaved(units, buffer);
  const QString ascii = u"const x = 1;\r\n"_qs;
  const QString japanese = u"\u65e5\u672c\u8a9e\U0001F600\xe9\n"_qs;
  QString model;
  QByteArray bytes;
  while (model.size() < units) {
    const bool wide = shape == TShape::LoadedWide ||
                      (shape != TShape::LoadedNarrow && model.size() % (60 * 1024) < ascii.size());
    const QString &line = wide ? japanese : ascii;
    model += line;
    bytes += line.toUtf8();
  }
  switch (shape) {
    case TShape::Written:
      buffer.Append(model);
      break;
    case TShape::LoadedNarrow:
      buffer.AdoptNarrow(QByteArray(bytes), int(bytes.size()));
      break;
    case TShape::Windowed: {
      // The window runs from the first wide line to a little before the end.
      const int gapStart = int(bytes.indexOf(japanese.toUtf8()));
      const int gapEnd = int(bytes.size()) - 7 * int(ascii.size());
      const QString window = model.mid(gapStart, model.size() - (bytes.size() - gapEnd) - gapStart);
      buffer.AdoptNarrow(QByteArray(bytes), gapStart, gapEnd, window.toStdU16String());
      break;
    }
    default:
      buffer.Adopt(QString(model), int(model.size()));
  }
  return model;
}

// Where each piece of the store starts.
std::vector<int> PieceStarts(const TStringBuffer &buffer) {
  std::vector<int> starts;
  buffer.ForEachPiece([&](const TStringBuffer::TPieceRun &piece) { starts.push_back(piece.From); });
  return starts;
}

QString FrozenText(const TStringBuffer::TFrozen &frozen) {
  QString text;
  frozen.ForEachPiece([&](const TStringBuffer::TPieceRun &run) {
    for (int32_t at = run.From; at < run.To; ++at)
      text.append(QChar(run.Bytes ? char16_t(run.Bytes[at]) : run.Wide[at]));
  });
  return text;
}

// A store made from the frozen copy reads its text whole, unit by unit and
// in runs across its pieces, and an edit of it leaves the copy as it was.
void ExpectReadAsAStore(const TStringBuffer::TFrozen &frozen, const QString &model) {
  TStringBuffer thawed(frozen);
  ASSERT_EQ(thawed.StringLength(), model.size());
  ASSERT_EQ(thawed.GetString(), model);
  TStringBuffer::TScratch scratch;
  const auto length = int32_t(model.size());
  for (int32_t at = 0; at < length; at += 97) {
    ASSERT_EQ(thawed.Get(at), model[at].unicode()) << at;
    const int32_t end = std::min(length, at + 300);
    const TStringBuffer::TReadRun run = thawed.ReadRun(at, end, scratch);
    ASSERT_TRUE(run.From <= at && run.To >= end) << at;
    ASSERT_EQ(QStringView(run.Text + at, end - at), QStringView(model).mid(at, end - at)) << at;
  }
  if (length > 0) {
    thawed.Put(length / 2, u'#');
    thawed.Insert(0, u"head"_qs, 4);
    EXPECT_EQ(FrozenText(frozen), model);
  }
}

}  // namespace

// Edits of every size on texts of every loaded shape, checked against a
// plain string: keys exactly at piece edges, surrogate pairs and CR LF
// written a half on each side of an edge, pastes longer than a piece,
// removals and overwrites over many pieces, replace runs read meanwhile by
// a frozen copy, and the text handed over and taken back as a tab switch
// does.
TEST(StringBuffer, EditsOfEverySizeOnEveryLoadedShapeAgreeWithAPlainString) {
  const int most = TStringBuffer::MaxPieceUnits;
  const TNarrowFrom narrowFrom(1024);
  const struct {
    const char *Name;
    TShape Shape;
  } shapes[] = {{"written", TShape::Written},
                {"loaded wide", TShape::LoadedWide},
                {"loaded narrow", TShape::LoadedNarrow},
                {"loaded with sparse wide lines", TShape::LoadedSparse},
                {"loaded with a window", TShape::Windowed},
                {"loaded with a word put in on every third line", TShape::Interleaved}};
  const char16_t units[] = {u'a', u'\r', u'\n', u'\xe9', u'\xff', u'\u3042', u'\xd83d', u'\xde00', u'\xfeff'};
  for (const auto &shape : shapes)
    for (const unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(shape.Name) + " seed " + std::to_string(seed));
      std::mt19937 random(seed);
      const auto pick = [&](int upTo) { return int(random() % unsigned(upTo + 1)); };
      auto buffer = std::make_unique<TStringBuffer>();
      QString model = LoadShape(shape.Shape, 3 * most + 1000, *buffer);
      ASSERT_TRUE(buffer->GetString() == model);
      // Units from Latin-1 only, or from all of `units`.
      const auto someText = [&](int count) {
        const int kinds = random() % 2 ? 5 : 9;
        QString text(count, Qt::Uninitialized);
        for (int i = 0; i < count; ++i) text[i] = QChar(units[random() % kinds]);
        return text;
      };
      // A piece edge, or somewhere near one.
      const auto nearEdge = [&] {
        const std::vector<int> starts = PieceStarts(*buffer);
        const int edge = starts[random() % starts.size()] + pick(2) - 1;
        return std::clamp(edge, 0, int(model.size()));
      };
      TStringBuffer::TScratch scratch;
      for (int step = 0; step < 600; ++step) {
        const int length = int(model.size());
        const int kind = int(random() % 9);
        if (kind <= 2) {
          // A key or a short text at an edge; a pair's halves or a CR and LF
          // alone, so that the next key at the edge may finish them.
          const int at = kind == 0 ? pick(length) : nearEdge();
          const QString text = kind == 2 ? QString(QChar(units[1 + random() % 2 * 5 + random() % 2 * 1]))
                                         : someText(1 + pick(3));
          buffer->Insert(at, text, int(text.size()));
          model.insert(at, text);
        } else if (kind == 3) {
          const int at = pick(length);
          const QString text = someText(1 + pick(random() % 4 ? 300 : 2 * most + 9));
          buffer->Insert(at, text, int(text.size()));
          model.insert(at, text);
        } else if (kind == 4) {
          const int at = random() % 2 ? nearEdge() : pick(length);
          const int count = pick(std::min(length - at, random() % 3 ? 4 : 2 * most));
          buffer->Remove(at, count);
          model.remove(at, count);
        } else if (kind == 5) {
          const int at = random() % 2 ? nearEdge() : pick(length);
          const int count = pick(std::min(length - at, random() % 3 ? 5 : most + 20));
          const QString text = someText(count);
          buffer->Overwrite(at, reinterpret_cast<const char16_t *>(text.constData()), count);
          model.replace(at, count, text);
        } else if (kind == 6) {
          // Reads across the edges.
          for (const int start : PieceStarts(*buffer)) {
            const int at = std::max(0, start - 2);
            const int count = std::min(4, length - at);
            const char16_t *range = buffer->Range(at, count, scratch);
            ASSERT_EQ(QStringView(range, count), QStringView(model).mid(at, count)) << step;
            ASSERT_EQ(range[count], at + count < length ? model[at + count].unicode() : 0) << step;
            const TStringBuffer::TReadRun run = buffer->ReadRun(at, at + count, scratch);
            ASSERT_EQ(QStringView(run.Text + run.From, run.To - run.From),
                      QStringView(model).mid(run.From, run.To - run.From)) << step;
            ASSERT_EQ(buffer->Get(at), at < length ? model[at].unicode() : 0) << step;
          }
        } else if (kind == 8 && step % 2 == 0) {
          // A replace run: matches at piece edges and anywhere, side by
          // side or far apart, at the text's start and end, replaced by
          // something longer, shorter or nothing, narrow or wide.
          const int keyLength = 1 + pick(5);
          std::vector<int32_t> starts;
          for (int at = random() % 2 ? 0 : pick(std::min(length, 40));
               at + keyLength <= length && starts.size() < 200;
               at += keyLength + (random() % 3 ? pick(3) : pick(most / 4))) {
            const int edge = random() % 2 ? nearEdge() : at;
            at = edge >= at && edge + keyLength <= length ? edge : at;
            starts.push_back(at);
          }
          if (starts.empty())
            continue;
          const QString with = someText(pick(random() % 2 ? 2 : 9));
          const std::shared_ptr<const TStringBuffer::TFrozen> frozen =
              step % 4 == 0 ? buffer->Freeze() : nullptr;
          const QString before = model;
          buffer->ReplaceEach(starts, keyLength,
                              reinterpret_cast<const char16_t *>(with.constData()),
                              int32_t(with.size()));
          for (auto at = starts.rbegin(); at != starts.rend(); ++at)
            model.replace(*at, keyLength, with);
          if (frozen) {
            ASSERT_TRUE(FrozenText(*frozen) == before) << step;
          }
        } else if (kind == 7 && step % 50 == 7) {
          // Away to another tab and back.
          const QString held = buffer->Release().ToString();
          ASSERT_TRUE(held == model) << step;
          buffer = std::make_unique<TStringBuffer>();
          buffer->Adopt(QString(held), int(held.size()));
        } else if (length > 5 * most) {
          buffer->Remove(most, length - 3 * most);
          model.remove(most, length - 3 * most);
        }
        ASSERT_EQ(buffer->StringLength(), model.size()) << step;
        if (step % 20 == 0) {
          ASSERT_TRUE(buffer->GetString() == model) << step;
        }
      }
      ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(*buffer, model, -1));
      EXPECT_TRUE(buffer->Release().ToString() == model);
    }
}

// A replace-all edits the text at thousands of places in a row, downward or
// upward, with replacements as long as the found text (written over it) or
// not: the store stays in few pieces, and the loaded text it took over is
// neither copied nor written, whoever else holds it.
TEST(StringBuffer, ManyEditsInARowLeaveFewPiecesAndTheLoadedTextUntouched) {
  const TNarrowFrom narrowFrom(1024);
  QString text;
  QString wideText;
  while (text.size() < 400 * 1024) {
    text += u"<p class=\"x\">text</p>\n"_qs;
    wideText += u"<p class=\"\u65e5\">\u30c6\u30ad\u30b9\u30c8</p>\n"_qs;
  }
  const struct {
    const char *Name;
    bool Narrow;
    bool Upward;
    QString Replacement;
  } cases[] = {{"narrow, downward, longer", true, false, u"klasse"_qs},
               {"narrow, upward, longer", true, true, u"klasse"_qs},
               {"narrow, downward, as long", true, false, u"klas\xdf"_qs},
               {"wide, upward, as long", false, true, u"\u30af\u30e9\u30b9\u540d\u524d"_qs},
               {"wide, downward, shorter", false, false, u"c"_qs}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString loaded = c.Narrow ? text : wideText;
    const QByteArray bytes = loaded.toUtf8();
    TStringBuffer buffer;
    if (c.Narrow)
      buffer.AdoptNarrow(QByteArray(bytes), int(loaded.size()));
    else
      buffer.Adopt(QString(loaded), int(loaded.size()));
    ASSERT_EQ(buffer.Narrow(), c.Narrow);
    if (!c.Narrow) {
      ASSERT_EQ(buffer.Base(), reinterpret_cast<const char16_t *>(loaded.constData()));
    }
    QString model = loaded;
    std::vector<int> hits;
    for (qsizetype at = model.indexOf(u"class"_qs); at >= 0; at = model.indexOf(u"class"_qs, at + 1))
      hits.push_back(int(at));
    if (c.Upward)
      std::reverse(hits.begin(), hits.end());
    const int grows = int(c.Replacement.size()) - 5;
    for (size_t n = 0; n < hits.size(); ++n) {
      const int at = hits[n] + (c.Upward ? 0 : int(n) * grows);
      const auto *units = reinterpret_cast<const char16_t *>(c.Replacement.constData());
      if (grows == 0) {
        buffer.Overwrite(at, units, 5);
      } else {
        buffer.Remove(at, 5);
        buffer.Insert(at, units, int(c.Replacement.size()));
      }
      model.replace(at, 5, c.Replacement);
    }
    EXPECT_GT(hits.size(), 15000u);
    EXPECT_LT(buffer.PieceCount(), 200) << "pieces left by " << hits.size() << " edits";
    ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, 0));
    EXPECT_TRUE(loaded == (c.Narrow ? text : wideText));
    EXPECT_TRUE(bytes == loaded.toUtf8());
  }
}

// Edits far enough apart that the store joins few of them leave hundreds
// of pieces, and each edit lands anywhere among them: before, on or after
// the one made last, upward, downward or by jumps. Every unit, every piece's start and the whole text stay those of
// a plain string, for keys, removals across pieces and overwrites alike.
TEST(StringBuffer, EditsHoppingAmongHundredsOfPiecesKeepEveryStart) {
  const TNarrowFrom narrowFrom(1024);
  QString loaded;
  while (loaded.size() < 1200 * 1024) loaded += u"line of text\n"_qs;
  const struct {
    const char *Name;
    int Stride;  // how far each edit lands from the last, in units; 0: anywhere
  } runs[] = {{"upward", -4501}, {"downward", 4603}, {"anywhere", 0}};
  for (const bool narrow : {true, false})
    for (const auto &run : runs) {
      SCOPED_TRACE(std::string(run.Name) + (narrow ? ", narrow" : ", wide"));
      std::mt19937 random(7);
      TStringBuffer buffer;
      QString model = loaded;
      if (narrow)
        buffer.AdoptNarrow(loaded.toLatin1(), int(loaded.size()));
      else
        buffer.Adopt(QString(loaded), int(loaded.size()));
      int at = run.Stride < 0 ? int(model.size()) - 10 : 10;
      for (int step = 0; step < 1500; ++step) {
        const int length = int(model.size());
        at = run.Stride == 0 ? int(random() % unsigned(length)) : (at + run.Stride + length) % length;
        const int kind = step % 5;
        if (kind == 3) {
          const int count = std::min(length - at, int(random() % 300));
          buffer.Remove(at, count);
          model.remove(at, count);
        } else if (kind == 4) {
          const int count = std::min(length - at, 3);
          const QString text = step % 10 == 4 ? u"\u3042\u3044\u3046"_qs.left(count) : u"XYZ"_qs.left(count);
          buffer.Overwrite(at, reinterpret_cast<const char16_t *>(text.constData()), count);
          model.replace(at, count, text);
        } else {
          const QString text = kind == 2 ? u"\u65e5"_qs : u"k"_qs;
          buffer.Insert(at, text, int(text.size()));
          model.insert(at, text);
        }
        ASSERT_EQ(buffer.StringLength(), model.size()) << step;
        const int probe = int(random() % unsigned(model.size()));
        ASSERT_EQ(buffer.Get(probe), model[probe].unicode()) << step << " at " << probe;
        ASSERT_EQ(buffer.Get(at), at < model.size() ? model[at].unicode() : 0) << step;
      }
      if (run.Stride != 0)
        EXPECT_GT(buffer.PieceCount(), 100);
      int next = 0;
      buffer.ForEachPiece([&](const TStringBuffer::TPieceRun &piece) {
        EXPECT_EQ(piece.From, next);
        for (int p = piece.From; p < piece.To; p += 37)
          EXPECT_EQ(piece.Bytes ? char16_t(piece.Bytes[p]) : piece.Wide[p], model[p].unicode()) << p;
        next = piece.To;
      });
      EXPECT_EQ(next, model.size());
      ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, -1));
    }
}

// Loaded texts whose units beyond Latin-1 stand right at the edges of the
// stretches a text is looked at in (a surrogate pair split across an edge,
// a wide unit as a stretch's last or first unit, at the text's very start
// and end), then edited by jumps back and forth among their many pieces,
// down to an empty text and up again. After every edit the store reads as
// the plain string it stands for, through every kind of read.
TEST(StringBuffer, EditsJumpingBothWaysOverStretchEdgesAgreeWithAPlainString) {
  const TNarrowFrom narrowFrom(1024);
  constexpr int Edge = 4 * 1024;
  QString loaded(24 * Edge + 5, QChar(u'a'));
  for (int i = 0; i < loaded.size(); i += 61) loaded[i] = QChar(u'\n');
  loaded[0] = QChar(u'\u3042');
  loaded[Edge - 1] = QChar(u'\xd83d');
  loaded[Edge] = QChar(u'\xde00');
  loaded[3 * Edge - 1] = QChar(u'\u65e5');
  loaded[5 * Edge] = QChar(u'\x100');
  loaded[8 * Edge - 1] = QChar(u'\xff');
  loaded[loaded.size() - 1] = QChar(u'\u3093');
  const struct {
    const char *Name;
    bool Window;
  } shapes[] = {{"decoded whole", false}, {"with a wide window", true}};
  for (const auto &shape : shapes) {
    SCOPED_TRACE(shape.Name);
    TStringBuffer buffer;
    QString model = loaded;
    if (shape.Window) {
      // Units before 2 * Edge and from 10 * Edge on as bytes, the rest a window.
      QByteArray bytes(loaded.size() + 16, 'a');
      for (int i = 0; i < loaded.size(); ++i) bytes[i] = char(loaded[i].unicode() < 0x100 ? loaded[i].unicode() : '?');
      const int gapStart = 2 * Edge, gapEnd = 10 * Edge + 16;
      QByteArray units = bytes.left(gapStart) + QByteArray(gapEnd - gapStart, ' ') + bytes.mid(10 * Edge, loaded.size() - 10 * Edge);
      model = QString::fromLatin1(bytes.left(gapStart)) + loaded.mid(gapStart, 8 * Edge) +
              QString::fromLatin1(bytes.mid(10 * Edge, loaded.size() - 10 * Edge));
      const QString window = loaded.mid(gapStart, 8 * Edge);
      buffer.AdoptNarrow(std::move(units), gapStart, gapEnd, window.toStdU16String());
    } else {
      buffer.Adopt(QString(loaded), int(loaded.size()));
    }
    ASSERT_TRUE(buffer.Narrow() == false || QtPrivate::isLatin1(model));
    ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, -1));
    std::mt19937 random(5);
    const auto pick = [&](int upTo) { return int(random() % unsigned(upTo + 1)); };
    const QString texts[] = {u"k"_qs, u"\u65e5\n"_qs, u"\xd83d\xde00"_qs, QString(300, QChar(u'z')), u"\xe9"_qs};
    TStringBuffer::TScratch scratch;
    for (int step = 0; step < 3000; ++step) {
      const int length = int(model.size());
      // Far back, far on, at the very start or end, or close by.
      int at = 0;
      switch (step % 6) {
        case 0: at = pick(length / 8); break;
        case 1: at = length - pick(length / 8); break;
        case 2: at = 0; break;
        case 3: at = length; break;
        default: at = pick(length);
      }
      const int kind = int(random() % 7);
      if (step == 1500) {
        buffer.Remove(0, length);
        model.clear();
      } else if (kind <= 2 || length == 0) {
        const QString &text = texts[random() % 5];
        buffer.Insert(at, text, int(text.size()));
        model.insert(at, text);
      } else if (kind <= 4) {
        const int count = pick(std::min(length - at, kind == 3 ? 20 : 3 * Edge));
        buffer.Remove(at, count);
        model.remove(at, count);
      } else {
        const int count = std::min(length - at, 2);
        const QString &text = kind == 5 ? texts[2] : u"<>"_qs;
        buffer.Overwrite(at, reinterpret_cast<const char16_t *>(text.constData()), count);
        model.replace(at, count, text.left(count));
      }
      ASSERT_EQ(buffer.StringLength(), model.size()) << step;
      const int size = int(model.size());
      const int from = pick(size);
      const int count = pick(std::min(size - from, 2 * Edge + 3));
      ASSERT_EQ(buffer.GetString(from, count), model.mid(from, count)) << step;
      ASSERT_EQ(QStringView(buffer.Range(from, count, scratch), count), QStringView(model).mid(from, count)) << step;
      const TStringBuffer::TReadRun run = buffer.ReadRun(from, from + count, scratch);
      ASSERT_EQ(QStringView(run.Text + run.From, run.To - run.From), QStringView(model).mid(run.From, run.To - run.From))
          << step;
      for (const int probe : {0, size - 1, at - 1, at, Edge - 1, Edge, pick(size)})
        if (probe >= 0 && probe < size) {
          ASSERT_EQ(buffer.Get(probe), model[probe].unicode()) << step << " at " << probe;
        }
      if (step % 50 == 0) {
        int next = 0;
        buffer.ForEachPiece([&](const TStringBuffer::TPieceRun &piece) {
          ASSERT_EQ(piece.From, next) << step;
          next = piece.To;
        });
        ASSERT_EQ(next, size) << step;
        ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, step));
      }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, -1));
    EXPECT_EQ(buffer.Release().ToString(), model);
    EXPECT_EQ(buffer.StringLength(), 0);
  }
}

// A key of any length typed into a long narrow text is held narrow exactly
// when every unit is below U+0100, wherever the one unit that is not stands
// among the units checked sixteen at a time and the units after them; the
// units read back are those typed either way.
TEST(StringBuffer, TypedUnitsAreHeldNarrowOnlyWhenAllAreBelow256) {
  const TNarrowFrom narrowFrom(1024);
  const QString text = QString(4096, u'a');
  for (const int length : {1, 15, 16, 17, 31, 32, 33, 47}) {
    for (int wideAt = -1; wideAt < length; ++wideAt) {
      for (const char16_t wide : {char16_t(0x0100), char16_t(0xFF00), char16_t(0xD83D)}) {
        SCOPED_TRACE(std::to_string(length) + " units, wide at " + std::to_string(wideAt));
        QString typed;
        for (int i = 0; i < length; ++i) typed += QChar(char16_t(0xF0 + i % 16));
        if (wideAt >= 0)
          typed[wideAt] = QChar(wide);
        TStringBuffer buffer;
        buffer.Adopt(QString(text), int(text.size()));
        buffer.Insert(2000, typed, int(typed.size()));
        QString model = text;
        model.insert(2000, typed);
        ASSERT_EQ(buffer.GetString(), model);
        EXPECT_EQ(WideUnits(buffer) > 0, wideAt >= 0);
      }
    }
  }
}

// A loaded text cut into thousands of pieces (a wide unit every few dozen
// units) edited where its pieces are held apart: a removal across many of
// them, a long paste in the middle, the first half taken out, everything
// taken out and put back. After each the store reads as the plain string,
// every piece starting where the one before it ends.
TEST(StringBuffer, EditsOfATextInThousandsOfPiecesAgreeWithAPlainString) {
  const TNarrowFrom narrowFrom(1024);
  QString loaded;
  for (int line = 0; loaded.size() < 600 * 1024; ++line)
    loaded += (line % 10 == 0 ? u"\u63a5 row "_qs : u"row "_qs) + QString::number(line) +
              u" served\n"_qs;
  QString pasted;
  while (pasted.size() < 200 * 1024) pasted += u"pasted \u7d9a line\n"_qs;
  TStringBuffer buffer;
  buffer.Adopt(QString(loaded), int(loaded.size()));
  ASSERT_GT(buffer.PieceCount(), 4000);
  QString model = loaded;
  const auto remove = [&](int at, int count) {
    buffer.Remove(at, count);
    model.remove(at, count);
  };
  const auto insert = [&](int at, const QString &text) {
    buffer.Insert(at, text, int(text.size()));
    model.insert(at, text);
  };
  const std::vector<std::function<void()>> edits = {
      [&] { remove(1001, 150 * 1024); },
      [&] { insert(int(model.size()) / 2, pasted); },
      [&] { insert(int(model.size()) / 2 + 7, u"k"_qs); },
      [&] { remove(0, int(model.size()) / 2); },
      [&] { remove(int(model.size()) - 5000, 5000); },
      [&] { remove(0, int(model.size())); },
      [&] { insert(0, loaded); },
      [&] { insert(int(model.size()), pasted); },
  };
  for (size_t step = 0; step < edits.size(); ++step) {
    edits[step]();
    ASSERT_EQ(buffer.StringLength(), model.size()) << step;
    int next = 0;
    buffer.ForEachPiece([&](const TStringBuffer::TPieceRun &piece) {
      ASSERT_EQ(piece.From, next) << step;
      next = piece.To;
    });
    ASSERT_EQ(next, model.size()) << step;
    for (int at = 0; at < model.size(); at += 4093)
      ASSERT_EQ(buffer.Get(at), model[at].unicode()) << step << " at " << at;
    ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, int(step)));
  }
}

// Long inserts that each bring many pieces (a log with a wide word every few
// lines, into a narrow store), put in among thousands of pieces at its start,
// middle and end, beside short ones and removals across many pieces, read
// back as a plain string holds the same edits.
TEST(StringBuffer, InsertsOfManyPiecesAmongThousandsAgreeWithAPlainString) {
  const TNarrowFrom narrowFrom(1024);
  const auto log = [](int lines, int first) {
    QString text;
    for (int n = first; n < first + lines; ++n)
      text += (QString::number(n) + (n % 10 == 0 ? u" served \u63a5\u7d9a"_qs : u" served"_qs))
                  .leftJustified(120, u'.') +
              u'\n';
    return text;
  };
  TStringBuffer buffer;
  QString model = log(5000, 0);
  buffer.Adopt(QString(model), int(model.size()));
  ASSERT_GE(buffer.PieceCount(), 1000);
  struct TEdit {
    double At;  // where, as a share of the text's length
    int Lines;  // lines put in; none: the text's tenth from there taken out
  };
  const TEdit edits[] = {{0.5, 400}, {0.5, 3}, {0.0, 900}, {1.0, 700},  {0.3, 0},
                         {0.31, 2},  {0.7, 0}, {0.5, 1},   {0.2, 2000}, {0.0, 0}};
  for (size_t step = 0; step < std::size(edits); ++step) {
    const int length = int(model.size());
    const int at = int(edits[step].At * length);
    if (edits[step].Lines > 0) {
      const QString text = log(edits[step].Lines, int(step) * 10000);
      buffer.Insert(at, text, int(text.size()));
      model.insert(at, text);
    } else {
      const int count = std::min(length / 10, length - at);
      buffer.Remove(at, count);
      model.remove(at, count);
    }
    ASSERT_EQ(buffer.StringLength(), model.size()) << step;
    for (int probe = 0; probe < model.size(); probe += 997)
      ASSERT_EQ(buffer.Get(probe), model[probe].unicode()) << step << " at " << probe;
    ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, int(step)));
  }
}

// A long text put into a long narrow text (a replace-all's stretch) is held
// wide only in its stretches with a unit beyond Latin-1, wherever those
// stand: a log with a Japanese word on every tenth line, a pair of
// surrogates across a stretch's edge, a wide stretch longer than a wide
// piece. It reads back as put, and so it does after edits across its
// pieces' edges.
TEST(StringBuffer, ALongInsertIsHeldWideOnlyWhereItsUnitsAre) {
  const TNarrowFrom narrowFrom(1024);
  const QString text = QString(8192, u'a');
  QString log;
  for (int n = 0; log.size() < 300 * 1024; ++n)
    log += (QString::number(n) + (n % 10 == 0 ? u" request \u63a5\u7d9a"_qs : u" request"_qs))
               .leftJustified(199, u'.') +
           u'\n';
  const QString pairAcrossAnEdge = QString(63, u'b') + u"\U0001F600"_qs + QString(3000, u'c');
  const QString longWide = QString(3000, u'd') + QString(9000, u'\u3042') + QString(3000, u'e');
  const struct {
    const char *Name;
    QString Inserted;
    int64_t MostWide;
  } cases[] = {
      {"a log with a wide word on every tenth line", log, log.size() / 8},
      // Short texts join their neighbours at the edges: only their reads count (-1).
      {"a pair of surrogates across a stretch's edge", pairAcrossAnEdge, -1},
      {"a wide stretch longer than a wide piece", longWide, -1},
      {"wide from its first unit", u"\u3042"_qs + QString(5000, u'f'), -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    TStringBuffer buffer;
    buffer.Adopt(QString(text), int(text.size()));
    ASSERT_TRUE(buffer.Narrow());
    QString model = text;
    buffer.Insert(4000, c.Inserted, int(c.Inserted.size()));
    model.insert(4000, c.Inserted);
    ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, 0));
    if (c.MostWide >= 0)
      EXPECT_LE(WideUnits(buffer), c.MostWide);
    for (const int at : {4000 + 60, 4000 + 64, 4000 + int(c.Inserted.size()) / 2}) {
      buffer.Remove(at, 10);
      model.remove(at, 10);
      buffer.Insert(at, u"\u00e9x"_qs, 2);
      model.insert(at, u"\u00e9x"_qs);
      ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, at));
    }
  }
}

namespace {

// Where each piece's units lie, read in place.
std::vector<const void *> PieceUnits(const std::function<void(const std::function<void(const TStringBuffer::TPieceRun &)> &)> &each) {
  std::vector<const void *> places;
  each([&](const TStringBuffer::TPieceRun &run) {
    places.push_back(run.Bytes ? static_cast<const void *>(run.Bytes + run.From) : run.Wide + run.From);
  });
  return places;
}

}  // namespace

// A frozen copy of a store that edits have cut into pieces of their own (as
// a replace-all leaves a text) shares those pieces instead of copying them,
// and keeps its text through every kind of edit that follows: keys into a
// shared piece, a cut inside one, a wide unit widening a narrow one,
// overwrites, removals and joins, while another thread reads it.
TEST(StringBuffer, AFrozenCopySharesThePiecesAndKeepsItsTextThroughEdits) {
  const TNarrowFrom narrowFrom(1024);
  QString loaded;
  for (int line = 0; loaded.size() < 400 * 1024; ++line)
    loaded += u"row "_qs + QString::number(line) + (line % 50 == 0 ? u" \u63a5\n"_qs : u" served\n"_qs);
  TStringBuffer buffer;
  buffer.Adopt(QString(loaded), int(loaded.size()));
  // Every "served" replaced, from the end so that positions hold.
  std::vector<qsizetype> found;
  for (qsizetype at = loaded.indexOf(u"served"_qs); at >= 0; at = loaded.indexOf(u"served"_qs, at + 1))
    found.push_back(at);
  for (auto at = found.rbegin(); at != found.rend(); ++at) {
    buffer.Remove(int32_t(*at), 6);
    buffer.Insert(int32_t(*at), u"SERVED_"_qs, 7);
  }
  QString model = QString(loaded).replace(u"served"_qs, u"SERVED_"_qs);
  const std::shared_ptr<const TStringBuffer::TFrozen> frozen = buffer.Freeze();
  ASSERT_EQ(FrozenText(*frozen), model);
  EXPECT_EQ(PieceUnits([&](const auto &read) { frozen->ForEachPiece(read); }),
            PieceUnits([&](const auto &read) { buffer.ForEachPiece(read); }));

  const QString frozenModel = model;
  std::atomic<bool> editing = true;
  std::atomic<int> mismatches = 0;
  std::thread reader([&] {
    do
      mismatches += FrozenText(*frozen) != frozenModel;
    while (editing);
  });
  const auto insert = [&](qsizetype at, const QString &text) {
    buffer.Insert(int32_t(at), text, int32_t(text.size()));
    model.insert(at, text);
  };
  const auto remove = [&](qsizetype at, qsizetype count) {
    buffer.Remove(int32_t(at), int32_t(count));
    model.remove(at, count);
  };
  const auto overwrite = [&](qsizetype at, const QString &text) {
    buffer.Overwrite(int32_t(at), reinterpret_cast<const char16_t *>(text.constData()), int32_t(text.size()));
    model.replace(at, text.size(), text);
  };
  const qsizetype middle = model.size() / 2;
  const std::vector<std::function<void()>> edits = {
      [&] { insert(middle, u"k"_qs); },
      [&] { insert(middle + 1, u"\u3042"_qs); },
      [&] { overwrite(17, u"XY"_qs); },
      [&] { overwrite(middle - 3, u"\u3044"_qs); },
      [&] { remove(middle - 100, 200); },
      [&] { remove(1000, 70 * 1024); },
      [&] { insert(model.size(), u"end\n"_qs); },
      [&] { remove(0, model.size() / 3); },
  };
  for (size_t step = 0; step < edits.size(); ++step) {
    edits[step]();
    ASSERT_EQ(buffer.GetString(), model) << step;
    ASSERT_EQ(FrozenText(*frozen), frozenModel) << step;
  }
  editing = false;
  reader.join();
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(FrozenText(*buffer.Freeze()), model);
  // No frozen copy holds the pieces any more: an edit takes them back.
  insert(model.size() / 2, u"after"_qs);
  remove(3, 5);
  EXPECT_EQ(buffer.GetString(), model);
}

// A text held in thousands of pieces: frozen copies share the list of
// pieces with the store, and each keeps its text through a replace run over
// the whole list and through edits that cut, join, split and drop its parts;
// a store made from a copy reads the copy's text.
TEST(StringBuffer, FrozenCopiesOfATextInManyPiecesKeepTheirTextThroughReplaceRuns) {
  const TNarrowFrom narrowFrom(1);
  TStringBuffer buffer;
  QString model = u"word and word, "_qs.repeated(4000);
  buffer.Adopt(QString(model), int32_t(model.size()));
  const auto replaceEach = [&](const QString &key, const QString &with, int every) {
    std::vector<int32_t> starts;
    int seen = 0;
    for (qsizetype at = model.indexOf(key); at >= 0; at = model.indexOf(key, at + key.size()))
      if (seen++ % every == 0)
        starts.push_back(int32_t(at));
    buffer.ReplaceEach(starts, int32_t(key.size()), reinterpret_cast<const char16_t *>(with.constData()),
                       int32_t(with.size()));
    for (auto at = starts.rbegin(); at != starts.rend(); ++at) model.replace(*at, key.size(), with);
  };
  // Wide words among narrow ones: a piece for each change of kind.
  replaceEach(u"and"_qs, u"\u3042\u3044"_qs, 3);
  ASSERT_GT(buffer.PieceCount(), 2000);
  std::vector<std::pair<std::shared_ptr<const TStringBuffer::TFrozen>, QString>> copies;
  const std::vector<std::function<void()>> edits = {
      [&] { replaceEach(u"word"_qs, u"WORDS"_qs, 1); },
      [&] { replaceEach(u"\u3042"_qs, u"a"_qs, 2); },
      [&] {
        const qsizetype middle = model.size() / 2;
        buffer.Insert(int32_t(middle), u"\u3046"_qs, 1);
        model.insert(middle, u'\u3046');
      },
      [&] { buffer.Remove(100, int32_t(model.size() / 3)); model.remove(100, model.size() / 3); },
      [&] { buffer.Put(int32_t(model.size() - 2), u'!'); model[model.size() - 2] = u'!'; },
      [&] { replaceEach(u", "_qs, QString(), 1); },
  };
  for (const auto &edit : edits) {
    copies.emplace_back(buffer.Freeze(), model);
    edit();
    ASSERT_EQ(buffer.GetString(), model);
  }
  for (size_t k = 0; k < copies.size(); ++k) {
    EXPECT_EQ(FrozenText(*copies[k].first), copies[k].second) << k;
    ExpectReadAsAStore(*copies[k].first, copies[k].second);
  }
  copies.clear();
  replaceEach(u"WORDS"_qs, u"w"_qs, 1);
  EXPECT_EQ(buffer.GetString(), model);
  EXPECT_EQ(FrozenText(*buffer.Freeze()), model);
}

// Frozen copies taken one after another between edits share a piece's units
// with the store and with each other: an edit of a piece that several hold
// leaves each copy its own text, whether the piece is narrow or wide, cut,
// joined or written over; a store made from a copy reads that text.
TEST(StringBuffer, FrozenCopiesTakenBetweenEditsEachKeepTheirText) {
  for (const int32_t narrowFrom : {1, 1 << 20}) {
    SCOPED_TRACE(narrowFrom);
    const TNarrowFrom scoped(narrowFrom);
    TStringBuffer buffer;
    QString model = u"first line\nsecond line\n"_qs.repeated(40);
    buffer.Adopt(QString(model), int32_t(model.size()));
    std::vector<std::pair<std::shared_ptr<const TStringBuffer::TFrozen>, QString>> copies;
    const std::vector<std::function<void()>> edits = {
        [&] { buffer.Insert(5, u"!"_qs, 1); model.insert(5, u'!'); },
        [&] { buffer.Insert(9, u"xyz"_qs, 3); model.insert(9, u"xyz"_qs); },
        [&] { buffer.Put(7, u'\u3042'); model[7] = QChar(u'\u3042'); },
        [&] { buffer.Remove(3, 400); model.remove(3, 400); },
        [&] { buffer.Insert(model.size(), u"end"_qs, 3); model.append(u"end"_qs); },
        [&] { buffer.Put(0, u'F'); model[0] = u'F'; },
    };
    for (const auto &edit : edits) {
      copies.emplace_back(buffer.Freeze(), model);
      edit();
      ASSERT_EQ(buffer.GetString(), model);
    }
    for (size_t k = 0; k < copies.size(); ++k) {
      EXPECT_EQ(FrozenText(*copies[k].first), copies[k].second) << k;
      ExpectReadAsAStore(*copies[k].first, copies[k].second);
    }
  }
}

// Random edits of every kind on texts of every loaded shape, many of them
// cut into thousands of pieces, with frozen copies taken at random moments
// and kept for a while: each copy reads the text of its moment, checked
// while the store goes on being edited, while another thread reads it,
// after the store has taken the pieces back and after the store is gone.
TEST(StringBuffer, FrozenCopiesTakenAtRandomKeepTheirTextThroughRandomEdits) {
  const TNarrowFrom narrowFrom(1024);
  const TShape shapes[] = {TShape::Written,      TShape::LoadedWide, TShape::LoadedNarrow,
                           TShape::LoadedSparse, TShape::Windowed,   TShape::Interleaved};
  const char16_t units[] = {u'a', u'b', u'\n', u'\xe9', u'\u3042', u'\xd83d', u'\xde00'};
  using TCopy = std::pair<std::shared_ptr<const TStringBuffer::TFrozen>, QString>;
  for (const TShape shape : shapes)
    for (const unsigned seed : {11u, 12u}) {
      SCOPED_TRACE(int(shape) * 100 + int(seed));
      std::mt19937 random(seed + 31 * unsigned(shape));
      const auto pick = [&](int upTo) { return int(random() % unsigned(upTo + 1)); };
      auto buffer = std::make_unique<TStringBuffer>();
      QString model = LoadShape(shape, 150 * 1024, *buffer);
      int mostPieces = 0;
      const auto someText = [&](int count) {
        const int kinds = random() % 2 ? 4 : 7;
        QString text(count, Qt::Uninitialized);
        for (int i = 0; i < count; ++i) text[i] = QChar(units[random() % kinds]);
        return text;
      };
      // Every n-th match of a short key, walked downward or upward: the
      // store is cut into a piece or more a match.
      const auto replaceAll = [&](int every, bool upward) {
        const int keyLength = 1 + pick(2);
        const QString key = model.mid(pick(int(model.size()) - keyLength), keyLength);
        std::vector<int32_t> starts;
        int seen = 0;
        for (qsizetype at = model.indexOf(key); at >= 0; at = model.indexOf(key, at + keyLength))
          if (seen++ % every == 0)
            starts.push_back(int32_t(at));
        if (starts.empty())
          return;
        // A wide word among narrow text cuts it into a piece a match.
        const QString with = random() % 3 ? u"\u3042"_qs + someText(pick(2)) : someText(pick(4));
        const auto apply = [&](std::span<const int32_t> batch) {
          buffer->ReplaceEach(batch, keyLength, reinterpret_cast<const char16_t *>(with.constData()),
                              int32_t(with.size()));
        };
        // In batches as the dialog runs them; an upward run goes from the
        // end so that the batches before keep their places.
        const size_t batch = 1 + size_t(pick(600));
        if (upward) {
          for (size_t end = starts.size(); end > 0;) {
            const size_t first = end > batch ? end - batch : 0;
            apply(std::span<const int32_t>(starts).subspan(first, end - first));
            end = first;
          }
        } else {
          int32_t shift = 0;
          for (size_t first = 0; first < starts.size(); first += batch) {
            std::vector<int32_t> moved;
            for (size_t k = first; k < std::min(starts.size(), first + batch); ++k)
              moved.push_back(starts[k] + shift);
            apply(moved);
            shift += int32_t(moved.size()) * (int32_t(with.size()) - keyLength);
          }
        }
        for (auto at = starts.rbegin(); at != starts.rend(); ++at) model.replace(*at, keyLength, with);
      };
      std::vector<TCopy> copies;
      std::vector<TCopy> oldCopies;
      for (int step = 0; step < 250; ++step) {
        const int length = int(model.size());
        const int kind = int(random() % 10);
        mostPieces = std::max(mostPieces, buffer->PieceCount());
        if (kind <= 2) {
          const int at = pick(length);
          const QString text = someText(1 + pick(random() % 8 ? 5 : 3000));
          buffer->Insert(at, text, int(text.size()));
          model.insert(at, text);
        } else if (kind <= 4) {
          const int at = pick(length);
          const int count = pick(std::min(length - at, random() % 4 ? 6 : 40000));
          buffer->Remove(at, count);
          model.remove(at, count);
        } else if (kind == 5) {
          const int at = pick(length);
          const int count = pick(std::min(length - at, 300));
          const QString text = someText(count);
          buffer->Overwrite(at, reinterpret_cast<const char16_t *>(text.constData()), count);
          model.replace(at, count, text);
        } else if (kind == 6 && step % 3 == 0) {
          replaceAll(1 + pick(3), random() % 2);
        } else if (kind == 7) {
          // Undo of a paste, then its redo: the same units out and back in.
          const int at = pick(length);
          const QString text = someText(1 + pick(200));
          buffer->Insert(at, text, int(text.size()));
          buffer->Remove(at, int(text.size()));
          if (random() % 2)
            buffer->Insert(at, text, int(text.size())), model.insert(at, text);
        } else if (kind == 8 && length > 300 * 1024) {
          const int at = pick(length / 2);
          buffer->Remove(at, length / 3);
          model.remove(at, length / 3);
        }
        if (random() % 4 == 0)
          copies.emplace_back(buffer->Freeze(), model);
        if (copies.size() > 6) {
          oldCopies.push_back(std::move(copies.front()));
          copies.erase(copies.begin());
        }
        ASSERT_EQ(buffer->StringLength(), model.size()) << step;
        if (step % 25 == 0) {
          ASSERT_TRUE(buffer->GetString() == model) << step;
          for (size_t k = 0; k < copies.size(); ++k)
            ASSERT_TRUE(FrozenText(*copies[k].first) == copies[k].second) << step << " copy " << k;
        }
        if (step % 100 == 50) {
          // Copies let go of: the store takes back the chunks they shared.
          for (const TCopy &copy : oldCopies) ASSERT_TRUE(FrozenText(*copy.first) == copy.second) << step;
          oldCopies.clear();
        }
      }
      // Read on another thread while the store is edited and then dropped.
      std::atomic<int> mismatches = 0;
      std::thread reader([&, held = copies] {
        for (int round = 0; round < 3; ++round)
          for (const TCopy &copy : held) mismatches += FrozenText(*copy.first) != copy.second;
      });
      for (int k = 0; k < 50; ++k) {
        const int at = pick(int(model.size()));
        buffer->Insert(at, u"\u3042z"_qs, 2);
        model.insert(at, u"\u3042z"_qs);
      }
      ASSERT_TRUE(buffer->GetString() == model);
      // Several chunks of the list were shared and taken back (a text held
      // narrow is cut a piece a wide replacement).
      if (shape == TShape::LoadedNarrow || shape == TShape::Windowed || shape == TShape::Interleaved) {
        EXPECT_GT(mostPieces, 1000);
      }
      buffer.reset();
      reader.join();
      EXPECT_EQ(mismatches, 0);
      for (const TCopy &copy : copies) EXPECT_TRUE(FrozenText(*copy.first) == copy.second);
      for (const TCopy &copy : oldCopies) EXPECT_TRUE(FrozenText(*copy.first) == copy.second);
    }
}
