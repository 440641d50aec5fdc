#include "editor/text/StringBuffer.h"

#include "NarrowFrom.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtCore/qstringalgorithms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

TEST(StringBuffer, GrowsByDoublingAndKeepsTheTerminator) {
  struct Case {
    int size;
    int appended;
    int capacity;
  };
  const Case cases[] = {{0, 0, 2}, {1, 0, 2}, {2, 1, 2},   {2, 2, 4},
                        {2, 5, 8}, {3, 5, 6}, {10, 40, 80}};
  for (const Case &c : cases) {
    TStringBuffer buffer(c.size);
    buffer.Append(QString(c.appended, QLatin1Char('x')));
    EXPECT_EQ(buffer.Capacity(), c.capacity) << c.size << "+" << c.appended;
    EXPECT_EQ(buffer.StringLength(), c.appended);
    EXPECT_EQ(buffer.Get(c.appended), 0);
  }
}

TEST(StringBuffer, InsertRemoveAndClearMoveTheTail) {
  TStringBuffer buffer(2);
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

  const int capacity = buffer.Capacity();
  buffer.Remove(0, buffer.StringLength());
  EXPECT_EQ(buffer.GetString(), QString());
  EXPECT_EQ(buffer.Get(0), 0);
  EXPECT_EQ(buffer.Capacity(), capacity);

  buffer.Append(u"ab", 2);
  buffer.Put(1, u'z');
  EXPECT_EQ(buffer.GetString(), QStringLiteral("az"));
  buffer.Clear();
  EXPECT_EQ(buffer.StringLength(), 0);
  buffer.ReadJoined([](QStringView text) { EXPECT_TRUE(text.isEmpty()); });
  EXPECT_EQ(buffer.Capacity(), capacity);
}

// Every way of reading the whole text gives the model.
void ExpectWholeReads(const TStringBuffer &buffer, const QString &model, int step) {
  ASSERT_EQ(buffer.GetString(), model) << step;
  buffer.ReadPieces([&](QStringView first, QStringView second) {
    ASSERT_EQ(first.toString().append(second), model) << step;
  });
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
// through every accessor in between (reads move the edit gap about). The
// text starts written into an empty store, or loaded and held narrow; a
// narrow store gets units at and above U+0100 half-way, which widen it.
TEST(StringBuffer, RandomEditsAndReadsAgreeWithAPlainString) {
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "loaded narrow" : "written");
    const TNarrowFrom narrowFrom(0);
    std::mt19937 random(loaded ? 11 : 7);
    TStringBuffer buffer(4);
    QString model;
    if (loaded) {
      for (int i = 0; i < 300; ++i) model += QChar(char16_t(random() % 0x100));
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
          const int end = pick(length);
          buffer.EnsureReadable(end);
          ASSERT_GE(buffer.ReadableEnd(), end);
          const QString readable =
              buffer.Narrow()
                  ? QString::fromLatin1(reinterpret_cast<const char *>(buffer.NarrowBase()), end)
                  : QStringView(buffer.Base(), end).toString();
          ASSERT_EQ(readable, model.left(end)) << step;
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
          // A span on one side of the gap is read where it lies; one the gap
          // lies inside moves it by no more than the span. A narrow store
          // never moves it.
          const int at = pick(length);
          const int end = at + pick(length - at);
          const int gap = buffer.ReadableEnd();
          const bool narrow = buffer.Narrow();
          const TStringBuffer::TReadRun run = buffer.ReadRun(at, end, scratch);
          ASSERT_LE(run.From, at) << step;
          ASSERT_GE(run.To, end) << step;
          ASSERT_EQ(QStringView(run.Text + run.From, run.To - run.From),
                    QStringView(model).mid(run.From, run.To - run.From)) << step;
          if (narrow || gap <= at || gap >= end)
            ASSERT_EQ(buffer.ReadableEnd(), gap) << step;
          else
            ASSERT_LE(std::abs(buffer.ReadableEnd() - gap), end - at) << step;
          break;
        }
        case 8:
          if (step % 40 == 0)
            ExpectWholeReads(buffer, model, step);
          break;
        case 9:
          buffer.PlaceGapToward(pick(length), pick(length));
          break;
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
    EXPECT_EQ(buffer.Release(), model);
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
    TStringBuffer buffer(2);
    buffer.Adopt(QString(text), int(text.size()));
    const std::string name = text.left(20).toStdString() + " of " + std::to_string(text.size());
    EXPECT_EQ(buffer.Narrow(), c.Narrow) << name;
    EXPECT_TRUE(buffer.GetString() == text) << name;
    buffer.Insert(2, u"\u00e0\n", 2);
    EXPECT_EQ(buffer.Narrow(), c.Narrow) << name;
    EXPECT_TRUE(buffer.GetString() == QString(text).insert(2, QString::fromUtf16(u"\u00e0\n"))) << name;
  }
}

// Pointers into text already readable stay valid while later reads move the
// gap further on: a reader may hold one while others read.
TEST(StringBuffer, ReadsNeverMoveTextThatIsAlreadyReadable) {
  TStringBuffer buffer(8);
  buffer.Append(QStringLiteral("0123456789abcdef"));
  buffer.Insert(4, QStringLiteral("XY"), 2);  // the gap now follows "XY"
  const char16_t *early = buffer.Range(0, 5);
  EXPECT_EQ(QStringView(early, 5), QStringLiteral("0123X"));
  buffer.Range(10, 6);
  buffer.EnsureReadable(buffer.StringLength());
  EXPECT_EQ(QStringView(early, 5), QStringLiteral("0123X"));
  EXPECT_EQ(early, buffer.Base());
}

// A text taken over whole has no room to spare: the first insertion makes
// room wherever it goes, and the text handed back is the text held.
TEST(StringBuffer, AdoptedTextGrowsAndIsHandedBackWhole) {
  for (int at : {0, 3, 6}) {
    TStringBuffer buffer(2);
    buffer.Adopt(QStringLiteral("abcdef"), 6);
    buffer.Insert(at, QStringLiteral("XY"), 2);
    QString expected = QStringLiteral("abcdef");
    expected.insert(at, QStringLiteral("XY"));
    EXPECT_EQ(buffer.GetString(), expected) << at;
    EXPECT_EQ(buffer.Get(8), 0);
    buffer.Remove(0, 1);
    const QString handed = buffer.Release();
    EXPECT_EQ(handed, expected.mid(1)) << at;
    EXPECT_EQ(buffer.StringLength(), 0);
    buffer.Append(QStringLiteral("new"));
    EXPECT_EQ(buffer.GetString(), QStringLiteral("new"));
  }
}

// The gap brought to a place by steps: each step moves it no further than
// asked (toward the place, never past it), and the text reads the same
// throughout; an edit after any step lands where it is made.
TEST(StringBuffer, AGapPlacedByStepsMovesNoFurtherThanAskedEachStep) {
  const QString text = QStringLiteral("0123456789").repeated(10);
  TStringBuffer buffer(2);
  buffer.Adopt(QString(text), int(text.size()));  // no gap yet: the first step makes one
  const struct {
    int Target;
    int Most;
    int Gap;
    bool Arrived;
  } steps[] = {{0, 30, 70, false},  {0, 30, 40, false},  {0, 30, 10, false},
               {0, 30, 0, true},    {100, 1000, 100, true}, {55, 45, 55, true},
               {-5, 10, 45, false}, {200, INT32_MAX, 100, true}, {100, 0, 100, true}};
  for (const auto &s : steps) {
    EXPECT_EQ(buffer.PlaceGapToward(s.Target, s.Most), s.Arrived) << s.Target << " by " << s.Most;
    EXPECT_EQ(buffer.ReadableEnd(), s.Gap) << s.Target << " by " << s.Most;
    ASSERT_EQ(buffer.GetString(), text);
    EXPECT_EQ(buffer.Get(int(text.size())), 0);
  }
  buffer.PlaceGapToward(0, 50);
  buffer.Insert(7, QStringLiteral("XY"), 2);
  EXPECT_EQ(buffer.GetString(), QString(text).insert(7, QStringLiteral("XY")));
}

// A long store is searched by several threads, a block at a time, on both
// sides of the gap: a unit is found wherever it stands, held narrow or wide.
TEST(StringBuffer, HoldsAnyOfInALongStoreFindsAUnitWhereverItStands) {
  constexpr int32_t Long = 3 * 1024 * 1024 + 5;
  const struct {
    const char *Name;
    int32_t Place;  // -1 for nowhere
    int32_t Gap;    // where the gap is moved to
  } cases[] = {
      {"nowhere", -1, Long / 3},
      {"the first unit", 0, Long},
      {"the last unit", Long - 1, Long},
      {"in a later piece before the gap", Long / 2 + 1, Long - 10},
      {"after the gap", Long - 3, Long / 4},
      {"at a block's edge after the gap", Long / 4 + 64 * 1024, Long / 4},
  };
  for (const bool narrow : {true, false}) {
    for (const auto &c : cases) {
      QString text(Long, narrow ? u'\xe9' : u'\u65e5');
      if (c.Place >= 0)
        text[c.Place] = u'@';
      TStringBuffer buffer(2);
      buffer.Adopt(std::move(text), Long);
      ASSERT_EQ(buffer.Narrow(), narrow) << c.Name;
      buffer.PlaceGapAt(c.Gap);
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

// A key beyond Latin-1 in a long narrow store starts its widening and lands
// at once in a wide window; the edits that follow, inside the window, across
// either of its edges or far from it, give the text of a plain string, read
// in every way, while it widens and once it is wide.
TEST(StringBuffer, AWideningStoreTakesEditsAroundItsWindow) {
  const TNarrowFrom narrowFrom(1024);
  const int length = 600 * 1024;  // farther than an edit may reach from the window
  QString text;
  for (int n = 0; text.size() < length; ++n) text += u"line "_qs + QString::number(n) + u"\n"_qs;
  const int anchor = int(text.size()) / 2 + 3;
  const QString wide = u"\u65e5\u672c"_qs;
  const struct {
    const char *Name;
    std::vector<TEdit> Edits;
    bool StillWidening;
  } cases[] = {
      {"keys after the wide one", {{TEdit::Insert, 2, 0, u"ab"_qs}, {TEdit::Insert, 4, 0, u"\xe9\n"_qs}},
       true},
      {"a backspace over the unit before the window",
       {{TEdit::Remove, -1, 1}, {TEdit::Remove, -2, 1}, {TEdit::Insert, -2, 0, u"x"_qs}}, true},
      {"a removal across both edges", {{TEdit::Remove, -5, 10}}, true},
      {"an overwrite across the window's end", {{TEdit::Overwrite, 1, 0, u"\u00c0\u0100\u0101z"_qs}},
       true},
      {"keys a little way off on either side",
       {{TEdit::Insert, -3000, 0, u"<"_qs}, {TEdit::Insert, 9000, 0, u">"_qs},
        {TEdit::Overwrite, -100, 0, u"\u3042"_qs}},
       true},
      {"a removal of everything behind the window", {{TEdit::Remove, 2, length - anchor - 2}},
       false},
      {"a key far off", {{TEdit::Insert, 1, 0, u"q"_qs}, {TEdit::FarInsert, 10, 0, u"z"_qs}}, false},
      {"a wide key far off", {{TEdit::FarInsert, 0, 0, u"\u3042"_qs}}, false},
  };
  // The window is typed, or comes with the text loaded, standing in for
  // bytes of another length; a loaded one starts widening at the first edit.
  for (const bool loaded : {false, true})
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name + std::string(loaded ? ", loaded" : ", typed"));
    TStringBuffer buffer(2);
    QString model = text;
    if (loaded) {
      const QByteArray bytes = text.left(anchor).toLatin1() + "\xe6\x97\xa5\xe6\x9c\xac" +
                               text.mid(anchor).toLatin1();
      buffer.AdoptNarrow(QByteArray(bytes), anchor, anchor + 6, std::u16string(u"\u65e5\u672c"));
      model.insert(anchor, wide);
      EXPECT_TRUE(buffer.HoldsWindow());
      EXPECT_FALSE(buffer.Widening());
      ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, 0));
      ASSERT_TRUE(buffer.HoldsWindow());
    } else {
      buffer.Adopt(QString(text), int(text.size()));
      ASSERT_TRUE(buffer.Narrow());
      Apply({TEdit::Insert, 0, 0, wide}, anchor, buffer, model);
      EXPECT_TRUE(buffer.Widening());
    }
    EXPECT_FALSE(buffer.Narrow());
    for (const TEdit &edit : c.Edits) Apply(edit, anchor, buffer, model);
    EXPECT_EQ(buffer.Widening(), c.StillWidening);
    ASSERT_EQ(buffer.StringLength(), model.size());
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
    // The worker's own word ends the widening on the event loop.
    // A loaded machine can keep the worker from its word for a while: wait
    // on the clock, not on a count of empty turns of the loop.
    QElapsedTimer waited;
    waited.start();
    while (buffer.Widening() && waited.elapsed() < 60000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(2);
    }
    EXPECT_FALSE(buffer.Widening());
    EXPECT_FALSE(buffer.Narrow());
    ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, model, 1));
    Apply({TEdit::Insert, 0, 0, u"!"_qs}, anchor, buffer, model);
    EXPECT_TRUE(buffer.Release() == model);
  }
}

// A text loaded with a window starts widening at once, not at its first
// edit: keys by the window go into it meanwhile, and a key far from the
// window (at the start, in the middle) that comes once the workers are done
// takes the wide copy over, waiting for no widening, and lands in it.
TEST(StringBuffer, ALoadedWindowWidensBeforeAnyFarKey) {
  const TNarrowFrom narrowFrom(1024);
  QByteArray bytes;
  for (int n = 0; bytes.size() < 1200 * 1024; ++n) bytes += "line " + QByteArray::number(n) + "\n";
  const int anchor = int(bytes.size()) - 5000;
  QString model = QString::fromLatin1(bytes);
  model.insert(anchor, u"\u65e5\u672c"_qs);
  bytes.insert(anchor, "\xe6\x97\xa5\xe6\x9c\xac");
  for (const int far : {0, anchor / 2}) {
    SCOPED_TRACE(far);
    TStringBuffer buffer(2);
    QString expected = model;
    buffer.AdoptNarrow(QByteArray(bytes), anchor, anchor + 6, std::u16string(u"\u65e5\u672c"));
    buffer.WidenLoadedWindow();
    ASSERT_TRUE(buffer.Widening());
    Apply({TEdit::Insert, 2, 0, u"ab"_qs}, anchor, buffer, expected);
    QElapsedTimer waited;
    waited.start();
    while (!buffer.WideningReady() && waited.elapsed() < 60000) QThread::msleep(2);
    ASSERT_TRUE(buffer.WideningReady());
    Apply({TEdit::FarInsert, far, 0, u"x"_qs}, anchor, buffer, expected);
    EXPECT_FALSE(buffer.Widening());
    EXPECT_FALSE(buffer.Narrow());
    ASSERT_NO_FATAL_FAILURE(ExpectWholeReads(buffer, expected, 0));
    EXPECT_TRUE(buffer.Release() == expected);
  }
}

// A store let go of while it widens (cleared, given another text or
// destroyed) drops its window and waits for nothing it no longer needs.
TEST(StringBuffer, AWideningStoreGivenAnotherTextHoldsThatText) {
  const QString text = QString(1 << 21, u'a') + u"\n"_qs;
  const QString wide = u"\u65e5"_qs;
  for (const int way : {0, 1, 2}) {
    SCOPED_TRACE(way);
    auto buffer = std::make_unique<TStringBuffer>(2);
    buffer->Adopt(QString(text), int(text.size()));
    buffer->Insert(5, wide, 1);
    ASSERT_TRUE(buffer->Widening());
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
    if (way < 2) {
      EXPECT_FALSE(buffer->Widening());
    }
    buffer.reset();
    QCoreApplication::processEvents();
  }
}
