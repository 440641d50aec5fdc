#include "../common/TestSupport.h"
#include "checks/Search.h"
#include "checks/SearchForms.h"
#include "editor/view/NotePadView.h"
#include "platform/CaseMapping.h"
#include "platform/IniSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcutEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// An editor with a search on it whose confirmations answer from a script.
struct SearchFixture {
  explicit SearchFixture(const QString &text) : Search(nullptr, &Editor) {
    Editor.SetText(text);
    Editor.ClearUndo();
    Search.ProcessMessages = [] {};
    Search.ConfirmReplace = [this](bool replaceAllEnabled) {
      AllEnabled.push_back(replaceAllEnabled);
      if (Answers.empty())
        return int(caEnd);
      const int answer = Answers.front();
      Answers.pop_front();
      return answer;
    };
  }
  void SetCaret(int position) { Editor.Select(position, 0); }
  void Find(const QString &text, int direction = 0, bool matchCase = false, int startPos = 0) {
    TSearchOptions &options = Search.Options();
    options.SearchText = text;
    options.Direction = direction;
    options.MatchCase = matchCase;
    options.StartPos = startPos;
    options.ReplaceMode = false;
    Search.FindAndReplaceOnce();
  }
  // Sets the replace options as the replace dialog leaves them.
  void PrepareReplace(const QString &from, const QString &to, bool showResult = false) {
    TSearchOptions &options = Search.Options();
    options = TSearchOptions();
    options.SearchText = from;
    options.ReplaceText = to;
    options.ReplaceMode = true;
    options.ShowResult = showResult;
  }
  int Selected() const { return Editor.SelectionLength() > 0 ? Editor.SelectionStart() : -1; }

  TNotePad Editor;
  TSearch Search;
  std::deque<int> Answers;
  std::vector<bool> AllEnabled;
};

// Clicks a button of the first modal dialog that opens while `trigger` runs,
// after `prepare` has filled it.
void WithSearchForm(const std::function<void()> &trigger,
                    const std::function<void(TSearchForm &)> &prepare, const char *button) {
  const bool shown = KlTest::ActOnModal(trigger, [&](QWidget *dialog) {
    auto *form = dynamic_cast<TSearchForm *>(dialog);
    ASSERT_NE(form, nullptr);
    prepare(*form);
    form->findChild<QPushButton *>(QString::fromLatin1(button))->click();
  });
  EXPECT_TRUE(shown);
}

}  // namespace

TEST(Search, FindsByCaseDirectionAndStartWithoutWrapping) {
  struct Case {
    const char *Text;
    int Caret;
    const char *Key;
    int Direction;
    bool MatchCase;
    int StartPos;
    int Expected;  // selection start, -1 when nothing is found
  } cases[] = {
      {"abc ABC Abc", 1, "abc", 0, false, 0, 4},
      {"abc ABC Abc", 1, "abc", 0, true, 0, -1},
      {"Abc abc", 0, "abc", 0, true, 0, 4},
      {"xaby", 2, "ab", 0, false, 0, -1},  // a match around the caret
      {"xaby", 2, "ab", 1, false, 0, -1},
      {"a a a", 5, "a", 0, false, 0, -1},  // no wrap to the start
      {"a a a", 0, "a", 1, false, 0, -1},  // no wrap to the end
      {"a a a", 0, "a", 1, false, 1, 4},   // whole text upward: the last
      {"a a a", 5, "a", 0, false, 1, 0},   // whole text downward: the first
      {"abc", 0, "", 0, false, 0, -1},     // an empty text finds nothing
      {"ǆ x", 0, "Ǆ", 0, false, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " / " + c.Key);
    SearchFixture f(QString::fromUtf8(c.Text));
    f.SetCaret(c.Caret);
    f.Find(QString::fromUtf8(c.Key), c.Direction, c.MatchCase, c.StartPos);
    EXPECT_EQ(f.Selected(), c.Expected);
    if (c.Expected >= 0) {
      EXPECT_EQ(f.Editor.SelectionLength(), QString::fromUtf8(c.Key).size());
    }
  }
}

TEST(Search, RepeatsFindTheNextOccurrenceInEitherDirection) {
  SearchFixture f("ab ab ab");
  f.Find("ab");
  EXPECT_EQ(f.Selected(), 0);
  f.Search.FindNext();
  EXPECT_EQ(f.Selected(), 3);
  f.Search.FindToBottom();
  EXPECT_EQ(f.Selected(), 6);
  f.Search.FindToTop();
  EXPECT_EQ(f.Selected(), 3);
  f.Search.FindNext();  // the direction stays upward
  EXPECT_EQ(f.Selected(), 0);
  f.Search.FindNext();
  EXPECT_EQ(f.Selected(), -1);
  EXPECT_EQ(f.Editor.SelectionStart(), 0);

  SearchFixture empty("abc");
  empty.Search.FindNext();
  empty.Search.FindToTop();
  EXPECT_EQ(empty.Selected(), -1);
  EXPECT_FALSE(empty.Search.Options().Busy);
}

TEST(Search, QuickSearchReplacesTheStoredOptions) {
  SearchFixture f("one Two two");
  f.PrepareReplace("one", "1");
  f.Search.Options().MatchCase = true;
  f.Search.QuickSearch("two");
  EXPECT_EQ(f.Selected(), 4);
  EXPECT_EQ(f.Editor.SearchText(), "two");
  EXPECT_FALSE(f.Search.Options().ReplaceMode);
  f.Search.FindNext();
  EXPECT_EQ(f.Selected(), 8);
  EXPECT_EQ(f.Editor.Text(), "one Two two");
}

TEST(Search, RepeatInReplaceModeAsksAndCountsEachAnswer) {
  struct Case {
    const char *Name;
    std::deque<int> Answers;
    int Direction;
    const char *Result;
    int Count;
    int UndoSteps;
    bool Reported;
  } cases[] = {
      {"replace all at the first of three", {caReplaceAll}, 0, "b b b", 3, 3, true},
      {"replace and next ends the repeat", {caReplaceAndNext}, 0, "b a a", 1, 1, false},
      {"high speed in a repeat replaces one by one", {caHighSpeedReplaceAll}, 0, "b b b", 3, 3,
       true},
      {"end", {caEnd}, 0, "a a a", 0, 0, false},
      {"upward replace all", {caReplaceAll}, 1, "b b b", 3, 3, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    KlTest::MessageBoxAnswers boxes(IDOK);
    SearchFixture f("a a a");
    f.SetCaret(c.Direction == 0 ? 0 : 5);
    f.PrepareReplace("a", "b", true);
    f.Search.Options().Direction = c.Direction;
    f.Answers = c.Answers;
    f.Search.FindNext();
    EXPECT_EQ(f.Editor.Text(), c.Result);
    EXPECT_EQ(f.Search.Options().Count, c.Count);
    ASSERT_EQ(boxes.Requests().size(), c.Reported ? 1u : 0u);
    if (c.Reported) {
      EXPECT_EQ(boxes.Requests()[0].Text, QString::number(c.Count) + " 個の置換を行いました。");
      EXPECT_EQ(boxes.Requests()[0].Caption, "KEST LINE");
    }
    for (int i = 0; i < c.UndoSteps; ++i)
      f.Editor.Undo();
    EXPECT_EQ(f.Editor.Text(), "a a a");
  }
}

TEST(Search, ReplaceDialogRunsUntilTheAnswersEndIt) {
  struct Case {
    const char *Name;
    const char *Text;
    const char *From;
    const char *To;
    std::deque<int> Answers;
    const char *Button;
    const char *Result;
    int UndoSteps;
    bool Reported;
    // The text after one undo, when it is checked: high-speed replace-all
    // makes the match asked about one step and the rest of the region another.
    const char *AfterOneUndo;
  } cases[] = {
      {"replace and next at every match", "a a a", "a", "b",
       {caReplaceAndNext, caReplaceAndNext, caReplaceAndNext}, "GoDown", "b b b", 3, false,
       nullptr},
      {"next candidate skips", "a a a", "a", "b", {caNextCandidate, caReplaceAndNext, caEnd},
       "GoDown", "a b a", 1, false, nullptr},
      {"high speed at the first of five", "a a a a a", "a", "b", {caHighSpeedReplaceAll},
       "GoDown", "b b b b b", 2, true, "b a a a a"},
      {"high speed upward at the last of five", "a a a a a", "a", "b", {caHighSpeedReplaceAll},
       "GoUp", "b b b b b", 2, true, "a a a a b"},
      {"a to aa doubles each a once and ends", "xa a", "a", "aa", {caHighSpeedReplaceAll},
       "GoDown", "xaa aa", 2, true, "xaa a"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    KlTest::TempDataFolder data;
    KlTest::MessageBoxAnswers boxes(IDOK);
    SearchFixture f(c.Text);
    f.SetCaret(std::string_view(c.Button) == "GoUp" ? int(QString(c.Text).size()) : 0);
    f.Answers = c.Answers;
    WithSearchForm([&] { f.Search.ShowReplaceDialog(QString(c.From), QString(c.To)); },
                   [](TSearchForm &form) { form.rShowResult->setChecked(true); }, c.Button);
    EXPECT_EQ(f.Editor.Text(), c.Result);
    EXPECT_EQ(boxes.Requests().size(), c.Reported ? 1u : 0u);
    EXPECT_FALSE(f.Search.Options().Busy);
    EXPECT_FALSE(f.Search.Options().Replacing);
    for (int i = 0; i < c.UndoSteps; ++i) {
      f.Editor.Undo();
      if (i == 0 && c.AfterOneUndo)
        EXPECT_EQ(f.Editor.Text(), c.AfterOneUndo);
    }
    EXPECT_EQ(f.Editor.Text(), c.Text);
    EXPECT_FALSE(f.Editor.CanUndo());
  }
}

namespace {

struct TReplaced {
  QString Text;
  int Count = 0;
};

// Replace-all as it was first written: for every match, the whole text from
// the caret (or up to it) is copied, folded and searched again.
TReplaced ReplaceAllOnWholeCopies(QString text, int caret, const QString &key,
                                  const QString &replacement, bool matchCase, int direction,
                                  bool wholeText) {
  const auto fold = [&](const QString &s) { return matchCase ? s : CaseMapping::UpperCase(s); };
  TReplaced result;
  for (bool whole = wholeText;; whole = false) {
    const int start = whole || direction == 1 ? 0 : caret;
    const QString region =
        whole ? text : direction == 0 ? text.mid(caret) : text.left(caret);
    const qsizetype found = direction == 0 ? fold(region).indexOf(fold(key))
                                           : fold(region).lastIndexOf(fold(key));
    if (found < 0)
      break;
    text.replace(start + int(found), int(key.size()), replacement);
    ++result.Count;
    caret = start + int(found) + (direction == 0 ? int(replacement.size()) : 0);
  }
  result.Text = text;
  return result;
}

QString Repeated(const QString &piece, int times) {
  QString text;
  for (int i = 0; i < times; ++i) text += piece + QString::number(i % 10);
  return text;
}

}  // namespace

// Texts far longer than the windows a search reads, with matches across
// every window's edge, in both directions, folded and not.
TEST(Search, ReplaceAllGivesWhatWholeCopiesGave) {
  const QString words = Repeated(u"the Cat saw THE dog; "_s, 1500);
  const QString period = Repeated(u"abcdefg"_s, 9000);
  const QString runOfA = QString(9999, u'a');
  const QString wide = Repeated(QString::fromUtf8("日本語のテキスト𐐨ǆ "), 3000);
  const QString longKey = QString(3000, u'k') + u"!"_s;
  const QString longKeyText = Repeated(longKey + u" x "_s + longKey.left(2000), 20);
  // Longer than the stretch a run reads ahead, densely matched and with two
  // lone matches that a stretch read from either end cuts.
  const QString longPeriod = Repeated(u"abcdefg"_s, 40000);
  const QString sparse = QString(262142, u'x') + u"KEY"_s + QString(1000, u'x') + u"KEY"_s +
                         QString(262142, u'x');
  // Letters whose full case mapping is longer than they are.
  const QString lengthening = Repeated(QString::fromUtf8("Straße İstanbul ﬁle ǅ i "), 2000);
  struct Case {
    const char *Name;
    QString Text;
    int Caret;
    QString Key;
    QString To;
    bool MatchCase;
    int Direction;
    bool WholeText;
  } cases[] = {
      {"common word down", words, 0, u"the"_s, u"a"_s, false, 0, false},
      {"common word, case kept", words, 0, u"the"_s, u"a"_s, true, 0, false},
      {"common word up from the end", words, int(words.size()), u"the"_s, u"ONE"_s, false, 1,
       false},
      {"from the middle down", words, 15001, u"dog"_s, u"hound"_s, false, 0, false},
      {"from the middle up", words, 15001, u"dog"_s, u""_s, false, 1, false},
      {"whole text from the middle, down", words, 15001, u"saw"_s, u"s"_s, false, 0, true},
      {"whole text from the middle, up", words, 15001, u"saw"_s, u"s"_s, false, 1, true},
      {"key across the period", period, 0, u"fg0ab"_s, u"-"_s, true, 0, false},
      {"key across the period, up", period, int(period.size()), u"g5abc"_s, u"--"_s, true, 1,
       false},
      {"overlapping runs down", runOfA, 0, u"aa"_s, u"b"_s, true, 0, false},
      {"overlapping runs up", runOfA, int(runOfA.size()), u"aa"_s, u"b"_s, true, 1, false},
      {"the replacement holds the key", runOfA, 0, u"a"_s, u"aa"_s, true, 0, false},
      {"the replacement holds the key, up", runOfA, int(runOfA.size()), u"a"_s, u"Aa"_s, false,
       1, false},
      {"wide units and pairs", wide, 0, QString::fromUtf8("ǅ"), QString::fromUtf8("字"), false, 0,
       false},
      {"a pair as the key", wide, 0, QString::fromUtf8("𐐨"), u"?"_s, false, 0, false},
      {"a key longer than the first window", longKeyText, 0, longKey, u"K"_s, true, 0, false},
      {"no match", words, 0, u"zebra"_s, u"x"_s, false, 0, false},
      {"mappings that lengthen, down", lengthening, 0, QString::fromUtf8("ßE"), u"ss"_s, false,
       0, false},
      {"mappings that lengthen, up", lengthening, int(lengthening.size()), u"I"_s, u"\u0131"_s,
       false, 1, false},
      {"past the read-ahead, down", longPeriod, 0, u"g1ab"_s, u"+"_s, true, 0, false},
      {"past the read-ahead, up", longPeriod, int(longPeriod.size()), u"G7A"_s, u"[G7A]"_s,
       false, 1, false},
      {"lone matches cut by the read-ahead, down", sparse, 0, u"key"_s, u"k"_s, false, 0, false},
      {"lone matches cut by the read-ahead, up", sparse, int(sparse.size()), u"KEY"_s, u""_s,
       true, 1, false},
  };
  KlTest::TempDataFolder data;
  for (const Case &c : cases)
    for (const bool dialog : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (dialog ? ", through the dialog" : ", step by step"));
      const TReplaced expected = ReplaceAllOnWholeCopies(c.Text, c.Caret, c.Key, c.To, c.MatchCase,
                                                         c.Direction, c.WholeText);
      SearchFixture f(c.Text);
      f.SetCaret(c.Caret);
      f.PrepareReplace(c.Key, c.To);
      TSearchOptions &options = f.Search.Options();
      options.MatchCase = c.MatchCase;
      options.Direction = c.Direction;
      options.StartPos = c.WholeText ? 1 : 0;
      f.Answers = {caReplaceAll};
      if (dialog) {
        // The dialog's run makes the replacements after the answer together.
        WithSearchForm([&] { f.Search.ShowReplaceDialog(c.Key, c.To); },
                       [&](TSearchForm &form) {
                         // An empty replacement leaves the last one used in the box.
                         form.rToWordList->setEditText(c.To);
                         form.rMatchCase->setChecked(c.MatchCase);
                         form.rStartPos.SetItemIndex(c.WholeText ? 1 : 0);
                       },
                       c.Direction == 0 ? "GoDown" : "GoUp");
      } else {
        // One step after another while replace-all is on.
        while (f.Search.FindAndReplaceOnce() && options.ReplaceAll) {
        }
      }
      EXPECT_EQ(options.Count, expected.Count);
      ASSERT_TRUE(f.Editor.Text() == expected.Text);
      for (int i = 0; i < expected.Count; ++i) f.Editor.Undo();
      EXPECT_TRUE(f.Editor.Text() == c.Text);
    }
}

// Random texts of letters whose case rules are unusual (ſ, ı, İ, the Kelvin
// sign, ß, the sigmas, full-width letters, lone halves of pairs), random keys,
// carets, directions and cases: a replace-all gives what whole copies gave,
// and undoing each replacement gives the text back.
TEST(Search, ReplaceAllGivesWhatWholeCopiesGaveOnRandomTexts) {
  const QStringList alphabet = {u"a"_s,
                                u"A"_s,
                                u"s"_s,
                                u"S"_s,
                                u"k"_s,
                                u"K"_s,
                                u"i"_s,
                                u"I"_s,
                                u" "_s,
                                u"\n"_s,
                                u"\u017F"_s,
                                u"\u0131"_s,
                                u"\u0130"_s,
                                u"\u212A"_s,
                                u"\u00DF"_s,
                                u"\u03A3"_s,
                                u"\u03C3"_s,
                                u"\u03C2"_s,
                                u"\uFF41"_s,
                                u"\uFF21"_s,
                                u"\u00E9"_s,
                                QString::fromUtf16(u"\U00010428"),
                                QString::fromUtf16(u"\U00010400")};
  KlTest::TempDataFolder data;
  for (const unsigned seed : {11u, 12u, 13u, 14u}) {
    std::mt19937 random(seed);
    const auto below = [&](qsizetype n) {
      return std::uniform_int_distribution<qsizetype>(0, n - 1)(random);
    };
    const auto randomText = [&](qsizetype letters) {
      QString text;
      for (qsizetype i = 0; i < letters; ++i) text.append(alphabet[below(alphabet.size())]);
      return text;
    };
    for (int round = 0; round < 150; ++round) {
      const QString text = randomText(below(60));
      // A key cut from the text, whole pairs only, or made up.
      QString key;
      if (round % 2 == 0 && !text.isEmpty()) {
        key = text.mid(below(text.size()), 1 + below(3));
        if (key.front().isLowSurrogate() || key.back().isHighSurrogate())
          key.clear();
      }
      if (key.isEmpty())
        key = randomText(1 + below(3));
      const QString to = randomText(below(3));
      // A caret stands before or after a pair, never inside it.
      int caret = int(below(text.size() + 1));
      if (caret < text.size() && text[caret].isLowSurrogate())
        --caret;
      const bool matchCase = below(2) == 0;
      const int direction = int(below(2));
      const bool wholeText = below(2) == 0;
      // A match that starts at the caret is replaced by an upward run from
      // there (as it was before the finder); whole copies leave it.
      const auto fold = [&](const QString &s) { return matchCase ? s : CaseMapping::UpperCase(s); };
      if (direction == 1 && !wholeText && fold(text).mid(caret).startsWith(fold(key)))
        continue;
      SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round);
      const TReplaced expected =
          ReplaceAllOnWholeCopies(text, caret, key, to, matchCase, direction, wholeText);
      SearchFixture f(text);
      f.SetCaret(caret);
      f.PrepareReplace(key, to);
      TSearchOptions &options = f.Search.Options();
      options.MatchCase = matchCase;
      options.Direction = direction;
      options.StartPos = wholeText ? 1 : 0;
      f.Answers = {caReplaceAll};
      // After the answer, step by step or a stretch ahead at a time.
      const bool ahead = round % 4 < 2;
      for (bool found = f.Search.FindAndReplaceOnce(); found && options.ReplaceAll;)
        found = ahead ? f.Search.ReplaceMatchesAhead() : f.Search.FindAndReplaceOnce();
      EXPECT_EQ(options.Count, expected.Count);
      const auto units = [](const QString &s) {
        std::string hex;
        for (const QChar c : s) hex += QString::number(c.unicode(), 16).toStdString() + ' ';
        return hex;
      };
      ASSERT_TRUE(f.Editor.Text() == expected.Text)
          << "text [" << units(text) << "] key [" << units(key) << "] to [" << units(to)
          << "] caret " << caret << " case " << matchCase << " up " << direction << " whole "
          << wholeText << "\ngot [" << units(f.Editor.Text()) << "]\nwant [" << units(expected.Text)
          << "]";
      for (int i = 0; i < expected.Count; ++i) f.Editor.Undo();
      ASSERT_TRUE(f.Editor.Text() == text);
      for (int i = 0; i < expected.Count; ++i) f.Editor.Redo();
      ASSERT_TRUE(f.Editor.Text() == expected.Text);
    }
  }
}

// Replace-alls over texts with bookmarked lines, made a stretch ahead at a
// time and step by step: downward and upward, from the middle and over the
// whole text, matches whose spellings differ, replacements emptying,
// shortening and lengthening them, a match ending the text, runs of
// thousands; after the run and every undo and redo of its steps both
// editors hold the same text, bookmarks and selection, and a bookmark set
// between two runs is kept by the steps above it.
TEST(Search, ReplaceAllsOverBookmarkedLinesUndoAsStepByStep) {
  // Filler lines make the long texts longer than a run reads ahead at once.
  const QString lines[] = {u"the cat"_s,           u"THE"_s, QString(), u"saw tHe dog the"_s,
                           u"x"_s,                 u"the the"_s, QString(1000, u'y')};
  KlTest::TempDataFolder data;
  std::mt19937 random(95);
  const auto pick = [&](int below) { return int(random() % unsigned(below)); };
  for (int round = 0; round < 12; ++round) {
    QString text;
    const bool lengthy = round % 4 == 0;
    for (int n = lengthy ? 5000 : 40 + pick(300); n > 0; --n)
      text += lines[pick(lengthy ? 7 : 6)] + u'\n';
    if (round % 3 == 0)
      text += u"the"_s;
    const int direction = pick(2);
    const int caret = round % 2 ? int(text.size()) * direction : pick(int(text.size()));
    const bool wholeText = lengthy || pick(2) == 0;
    const QString to = QStringList{QString(), u"a"_s, u"THE"_s, u"an old"_s}[pick(4)];
    std::vector<int> marks;
    for (int k = pick(200); k > 0; --k) marks.push_back(pick(int(text.size()) + 1));
    SCOPED_TRACE(testing::Message() << "round " << round << " up " << direction << " whole "
                                    << wholeText << " to \"" << to.toStdString() << '"');
    SearchFixture ahead(text);
    SearchFixture stepwise(text);
    const auto editorMarks = [](const TNotePad &editor) {
      std::vector<int> held;
      for (int k = 0; k < editor.MarkCount(); ++k) held.push_back(editor.GetMarks(k));
      return held;
    };
    // The texts of long runs are compared every so many steps.
    const auto expectSame = [&](int step) {
      if (!lengthy || step % 64 == 0) {
        ASSERT_TRUE(ahead.Editor.Text() == stepwise.Editor.Text()) << "step " << step;
      }
      ASSERT_EQ(editorMarks(ahead.Editor), editorMarks(stepwise.Editor)) << "step " << step;
      ASSERT_EQ(ahead.Editor.SelectionStart(), stepwise.Editor.SelectionStart()) << "step " << step;
      ASSERT_EQ(ahead.Editor.SelectionLength(), stepwise.Editor.SelectionLength())
          << "step " << step;
    };
    const auto run = [&](const QString &key) {
      for (SearchFixture *f : {&ahead, &stepwise}) {
        f->SetCaret(caret);
        f->PrepareReplace(key, to);
        TSearchOptions &options = f->Search.Options();
        options.Direction = direction;
        options.StartPos = wholeText ? 1 : 0;
        f->Answers = {caReplaceAll};
        for (bool found = f->Search.FindAndReplaceOnce(); found && options.ReplaceAll;)
          found = f == &ahead ? f->Search.ReplaceMatchesAhead() : f->Search.FindAndReplaceOnce();
      }
      ASSERT_EQ(ahead.Search.Options().Count, stepwise.Search.Options().Count);
      ASSERT_NO_FATAL_FAILURE(expectSame(-1));
    };
    for (SearchFixture *f : {&ahead, &stepwise})
      for (const int mark : marks) f->Editor.AddMark(mark);
    ASSERT_NO_FATAL_FAILURE(run(u"the"_s));
    const int extra = pick(int(ahead.Editor.TextLength()) + 1);
    for (SearchFixture *f : {&ahead, &stepwise}) f->Editor.AddMark(extra);
    ASSERT_NO_FATAL_FAILURE(run(u"x"_s));
    ASSERT_NO_FATAL_FAILURE(expectSame(0));
    int steps = 0;
    while (ahead.Editor.CanUndo()) {
      ASSERT_TRUE(stepwise.Editor.CanUndo());
      ahead.Editor.Undo();
      stepwise.Editor.Undo();
      ASSERT_NO_FATAL_FAILURE(expectSame(++steps));
    }
    ASSERT_FALSE(stepwise.Editor.CanUndo());
    ASSERT_NO_FATAL_FAILURE(expectSame(0));
    ASSERT_TRUE(ahead.Editor.Text() == text);
    while (ahead.Editor.CanRedo()) {
      ASSERT_TRUE(stepwise.Editor.CanRedo());
      ahead.Editor.Redo();
      stepwise.Editor.Redo();
      ASSERT_NO_FATAL_FAILURE(expectSame(--steps));
    }
    ASSERT_FALSE(stepwise.Editor.CanRedo());
    ASSERT_NO_FATAL_FAILURE(expectSame(0));
  }
}

// A carriage return pasted into the replacement box starts a new line, as
// a typed one does, in the dialog's run after the answer as in a single
// step: the text never holds a bare CR.
TEST(Search, ReplaceAllWithACarriageReturnBreaksTheLine) {
  const QString text = u"a-b-c\nd-e"_s;
  KlTest::TempDataFolder data;
  for (const QString &to : {u"\r"_s, u"<\r>"_s}) {
    SCOPED_TRACE(to.toStdString());
    QString lines = to;
    lines.replace(u'\r', u'\n');
    const TReplaced expected = ReplaceAllOnWholeCopies(text, 0, u"-"_s, lines, true, 0, false);
    SearchFixture f(text);
    f.SetCaret(0);
    f.PrepareReplace(u"-"_s, to);
    f.Answers = {caReplaceAll};
    WithSearchForm([&] { f.Search.ShowReplaceDialog(u"-"_s, to); },
                   [&](TSearchForm &form) { form.rToWordList->setEditText(to); }, "GoDown");
    EXPECT_EQ(f.Search.Options().Count, expected.Count);
    EXPECT_TRUE(f.Editor.Text() == expected.Text) << f.Editor.Text().toStdString();
    for (int i = 0; i < expected.Count; ++i) f.Editor.Undo();
    EXPECT_TRUE(f.Editor.Text() == text);
  }
}

// A turn of the window's events repaints and may run background work, far
// more than a replacement costs: a run of thousands lets them run a few
// times, not once a replacement, and the caret display waits for its end.
TEST(Search, ReplaceAllLetsTheWindowRunAFewTimesNotOnceAMatch) {
  const int matches = 5000;
  SearchFixture f(u"a "_s.repeated(matches));
  int turns = 0;
  bool replacingMeanwhile = true;
  f.Search.ProcessMessages = [&] {
    ++turns;
    replacingMeanwhile = replacingMeanwhile && f.Search.Options().Replacing;
  };
  f.PrepareReplace(u"a"_s, u"b"_s);
  f.Answers = {caReplaceAll};
  f.Search.FindNext();
  EXPECT_EQ(f.Search.Options().Count, matches);
  EXPECT_TRUE(f.Editor.Text() == u"b "_s.repeated(matches));
  EXPECT_GE(turns, 1);
  EXPECT_LT(turns, matches / 10);
  EXPECT_TRUE(replacingMeanwhile);
  EXPECT_FALSE(f.Search.Options().Replacing);
}

// The matches on screen at the question are replaced in the run's first
// stretch: the window shows them as soon as that stretch is done, before
// the rest of a long text, not a turn's interval later.
TEST(Search, ReplaceAllShowsItsFirstStretchBeforeReplacingTheRest) {
  // Matches far apart in 4 M units, sixteen stretches of a run: a stretch is
  // replaced in far less than a turn's interval.
  const int matches = 4000;
  SearchFixture f((u"a"_s + QString(998, u' ') + u"\n"_s).repeated(matches));
  std::vector<int> countsSeen;
  f.Search.ProcessMessages = [&] { countsSeen.push_back(f.Search.Options().Count); };
  f.PrepareReplace(u"a"_s, u"b"_s);
  f.Answers = {caReplaceAll};
  f.Search.FindNext();
  ASSERT_EQ(f.Search.Options().Count, matches);
  const auto firstAfterAnswer =
      std::find_if(countsSeen.begin(), countsSeen.end(), [](int count) { return count > 1; });
  ASSERT_NE(firstAfterAnswer, countsSeen.end());
  EXPECT_LE(*firstAfterAnswer, 1 + matches / 8);
}

// Events run inside a run can put another text in the editor (another tab,
// a reload): the run stops there, counting what it did, whether the text came
// between its steps or while its question waited.
TEST(Search, ARunStopsWhenTheEditorGetsAnotherTextWhileEventsRun) {
  const QString other = u"a text of another tab"_s;
  {
    SCOPED_TRACE("between the steps of a repeat");
    SearchFixture f("a a a");
    f.Search.ProcessMessages = [&] { f.Editor.LoadFromString(other); };
    f.PrepareReplace(u"a"_s, u"b"_s);
    f.Answers = {caReplaceAll};
    KlTest::MessageBoxAnswers boxes(IDOK);
    f.Search.FindNext();
    EXPECT_EQ(f.Editor.Text(), other);
    EXPECT_EQ(f.Search.Options().Count, 0);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_TRUE(boxes.Requests()[0].Text.contains(u"中断までに 0 個の置換"_s));
  }
  {
    SCOPED_TRACE("while the dialog's run asks");
    KlTest::TempDataFolder data;
    SearchFixture f("a a a");
    f.Search.ConfirmReplace = [&, asked = 0](bool) mutable {
      if (++asked == 2)
        f.Editor.LoadFromString(other);
      return int(caReplaceAndNext);
    };
    KlTest::MessageBoxAnswers boxes(IDOK);
    WithSearchForm([&] { f.Search.ShowReplaceDialog(u"a"_s, u"b"_s); },
                   [](TSearchForm &) {}, "GoDown");
    EXPECT_EQ(f.Editor.Text(), other);
    EXPECT_EQ(f.Search.Options().Count, 1);
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_TRUE(boxes.Requests()[0].Text.contains(u"中断までに 1 個の置換"_s));
    EXPECT_FALSE(f.Search.Options().Busy);
  }
}

namespace {

// 300 numbered lines with "key" on lines 120, 200 and 280 (from 0).
QString LinesWithKeys() {
  QString text;
  for (int line = 0; line < 300; ++line)
    text += (line == 120 || line == 200 || line == 280 ? u"key "_s : u"line "_s) +
            QString::number(line) + u'\n';
  return text;
}

int LineOf(const TNotePad &editor, int position) {
  return int(editor.Text().left(position).count(u'\n'));
}

// Where the selection stood in the view when a question was asked.
struct TAskedView {
  int Line = -1;
  int First = -1;
  int Last = -1;
  bool FollowedMeanwhile = false;
};

}  // namespace

// Each question is asked with its match selected and on screen: the first
// match, the one after "replace and next", and the one a repeat finds after
// a run ended by "replace all". While the question waits, the view follows
// the editor at once: a scroll asked meanwhile is shown.
TEST(Search, EachQuestionShowsItsMatchInView) {
  KlTest::TempDataFolder data;
  SearchFixture f(LinesWithKeys());
  f.Editor.resize(600, 200);
  f.Editor.show();
  std::vector<TAskedView> asked;
  std::deque<int> answers = {caReplaceAndNext, caReplaceAll, caReplaceAndNext};
  f.Search.ConfirmReplace = [&](bool) {
    TAskedView view;
    const int start = f.Editor.SelectionStart();
    const int length = f.Editor.SelectionLength();
    view.Line = f.Editor.SelectedText() == u"key"_s ? LineOf(f.Editor, start) : -1;
    view.First = f.Editor.FirstVisibleLine();
    view.Last = view.First + f.Editor.VisibleLineCount() - 1;
    f.Editor.Select(0, 0);
    f.Editor.ScrollToCaret();
    view.FollowedMeanwhile = f.Editor.FirstVisibleLine() == 0;
    f.Editor.Select(start, length);
    f.Editor.ScrollToCaret();
    asked.push_back(view);
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  };
  KlTest::MessageBoxAnswers boxes(IDOK);
  f.SetCaret(int(f.Editor.Text().indexOf(u"line 150"_s)));
  WithSearchForm([&] { f.Search.ShowReplaceDialog(u"key"_s, u"KEY"_s); },
                 [](TSearchForm &) {}, "GoDown");
  f.SetCaret(0);
  f.Search.FindNext();
  ASSERT_EQ(asked.size(), 3u);
  const int lines[] = {200, 280, 120};
  for (size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(asked[i].Line, lines[i]);
    EXPECT_LE(asked[i].First, asked[i].Line);
    EXPECT_GE(asked[i].Last, asked[i].Line);
    EXPECT_TRUE(asked[i].FollowedMeanwhile);
  }
  EXPECT_EQ(f.Editor.Text().count(u"KEY"_s), 3);
}

namespace {

// Whether the selection lies wholly inside the rows and columns the editor
// shows whole (its visible counts include a row and a column cut by the
// edge).
bool WholeSelectionInView(TNotePad &editor) {
  TNotePadString &store = *editor.NotePadString();
  const TNativePoint anchor = store.SelStartPos();
  const TNativePoint caret = store.SelEndPos();
  const int top = editor.FirstVisibleLine();
  const int bottom = top + editor.VisibleLineCount() - 2;
  const int left = editor.FirstVisiblePix();
  const int right = left + (editor.VisibleByteCount() - 1) * editor.FontWidth();
  for (const TNativePoint &end : {anchor, caret}) {
    const int x = store.GetCaretX(end.X, end.Y);
    if (end.Y < top || end.Y > bottom || x < left || x > right)
      return false;
  }
  return true;
}

}  // namespace

// The question shows the whole match, not only the caret at its end: after
// a long line took the view sideways, the next match near a line's start
// had its first letters behind the left edge, and a match over several rows
// its first rows above the top.
TEST(Search, EachQuestionShowsItsWholeMatch) {
  KlTest::TempDataFolder data;
  const QString far = u"x"_s.repeated(300);
  const QString lines = LinesWithKeys();
  struct {
    const char *Name;
    QString Text;
    QString Key;
    int Caret;  // -1: the text's end
    int Direction;
    int WrapCount;  // 0: no wrap
    int Questions;
  } cases[] = {
      {"upward along a long line", u"ab key "_s + far + u" key "_s + far, u"key"_s, -1, 1, 0, 2},
      {"downward onto the next line's start", far + u" key\nab key\n"_s, u"key"_s, 0, 0, 0, 2},
      {"upward over several lines", lines, u"key 120\nline 121\nline 122\nline 123"_s, -1, 1,
       0, 1},
      {"upward over wrapped rows", u"x"_s.repeated(2000) + u"Q"_s.repeated(100) + far,
       u"Q"_s.repeated(100), -1, 1, 20, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    SearchFixture f(c.Text);
    f.Editor.resize(400, 200);
    f.Editor.show();
    if (c.WrapCount > 0) {
      f.Editor.SetWordWrapCount(c.WrapCount);
      f.Editor.SetWordWrap(wwCount);
    }
    f.Editor.viewport()->grab();  // the first paint applies the wrap
    std::vector<bool> inView;
    f.Search.ConfirmReplace = [&](bool) {
      inView.push_back(f.Editor.SelectedText() == c.Key && WholeSelectionInView(f.Editor));
      return int(caNextCandidate);
    };
    f.SetCaret(c.Caret < 0 ? int(c.Text.size()) : c.Caret);
    f.Editor.ScrollToCaret();
    f.PrepareReplace(c.Key, u"k"_s);
    f.Search.Options().Direction = c.Direction;
    for (int i = 0; i < c.Questions; ++i) f.Search.FindNext();
    EXPECT_EQ(inView, std::vector<bool>(size_t(c.Questions), true));
  }
}

// A save pressed while a replace run lets the window's events run is done
// once the run is over, on the text it leaves, and once however often it
// was pressed; another command's shortcut is dropped with the rest of the
// input.
TEST(Search, ASaveAskedDuringARunIsDoneAfterIt) {
  SearchFixture f(u"a "_s.repeated(50));
  f.Search.ProcessMessages = nullptr;
  QAction save;
  QAction other;
  QStringList savedTexts;
  bool savedDuringTheRun = false;
  int otherRuns = 0;
  QObject::connect(&save, &QAction::triggered, [&] {
    savedTexts << f.Editor.Text();
    savedDuringTheRun = savedDuringTheRun || f.Search.Options().Busy;
  });
  QObject::connect(&other, &QAction::triggered, [&] { ++otherRuns; });
  f.Search.CommandAfterRun = [&](const QObject *command) { return command == &save; };
  for (QAction *action : {&save, &other, &save})
    QCoreApplication::postEvent(action, new QShortcutEvent(QKeySequence(u"Ctrl+S"_s), 0));
  f.PrepareReplace(u"a"_s, u"b"_s);
  f.Answers = {caReplaceAll};
  f.Search.FindNext();
  EXPECT_EQ(savedTexts, QStringList{u"b "_s.repeated(50)});
  EXPECT_FALSE(savedDuringTheRun);
  EXPECT_EQ(otherRuns, 0);
}

// A run stopped because the editor got another text (a file handed over in
// a new tab, a reload) leaves the save pressed during it undone and says so:
// done, it would save whatever text the editor now holds.
TEST(Search, ASaveAskedDuringARunStoppedElsewhereIsNotDone) {
  SearchFixture f(u"a "_s.repeated(50));
  f.Search.ProcessMessages = nullptr;
  QAction save;
  int saves = 0;
  QObject::connect(&save, &QAction::triggered, [&] { ++saves; });
  f.Search.CommandAfterRun = [&](const QObject *command) { return command == &save; };
  QCoreApplication::postEvent(&save, new QShortcutEvent(QKeySequence(u"Ctrl+S"_s), 0));
  QMetaObject::invokeMethod(
      &f.Editor, [&] { f.Editor.LoadFromString(u"another tab"_s); }, Qt::QueuedConnection);
  f.PrepareReplace(u"a"_s, u"b"_s);
  f.Answers = {caReplaceAll};
  KlTest::MessageBoxAnswers boxes(IDOK);
  f.Search.FindNext();
  EXPECT_EQ(saves, 0);
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_TRUE(boxes.Requests()[0].Text.contains(u"保存は行っていません"_s));
  // Nor is it done at the end of a later run.
  f.Editor.LoadFromString(u"a a"_s);
  f.PrepareReplace(u"a"_s, u"b"_s);
  f.Answers = {caReplaceAll};
  f.Search.FindNext();
  EXPECT_EQ(saves, 0);
}

TEST(Search, ReplaceAllIsOfferedOnlyUntilChosen) {
  SearchFixture f("a a a");
  f.PrepareReplace("a", "b");
  f.Answers = {caReplaceAll};
  f.Search.FindNext();
  EXPECT_EQ(f.AllEnabled, std::vector<bool>{true});
}

// "Replace all" answers its own run: the next repeat asks again before it
// replaces anything.
TEST(Search, ARepeatAfterReplaceAllAsksAgain) {
  SearchFixture f("a a");
  f.PrepareReplace("a", "b");
  f.Answers = {caReplaceAll};
  f.Search.FindNext();
  ASSERT_EQ(f.Editor.Text(), "b b");
  f.Editor.SetText("a a");
  f.SetCaret(0);
  f.Search.FindNext();  // answered with end
  EXPECT_EQ(f.Editor.Text(), "a a");
  EXPECT_EQ(f.AllEnabled.size(), 2u);
}

TEST(Search, UpwardNextCandidateLeavesTheCaretOnTheSkippedMatch) {
  SearchFixture f("a a a");
  f.SetCaret(5);
  f.PrepareReplace("a", "b");
  f.Search.Options().Direction = 1;
  f.Answers = {caNextCandidate};
  f.Search.FindNext();
  EXPECT_EQ(f.Selected(), 4);
  f.PrepareReplace("a", "b");
  f.Search.Options().Direction = 1;
  f.Answers = {caReplaceAndNext};
  f.Search.FindNext();
  EXPECT_EQ(f.Editor.Text(), "a b a");
  EXPECT_EQ(f.Editor.SelectionStart(), 2);
  f.Search.Options().ReplaceMode = false;
  f.Search.FindNext();
  EXPECT_EQ(f.Selected(), 0);
}

TEST(Search, HighSpeedPassWithEmptyTextsEnds) {
  SearchFixture f("abc");
  f.PrepareReplace("", "");
  f.Search.Options().HighSpeed = true;
  f.Search.ReplaceAllFast();
  EXPECT_EQ(f.Editor.Text(), "abc");
  EXPECT_EQ(f.Search.Options().Count, 0);
}

TEST(Search, EscapesStandForLineFeedAndTab) {
  struct Case {
    const char *Plain;
    const char *Escaped;
  } cases[] = {
      {"a\nb", "a\\nb"}, {"a\tb", "a\\tb"}, {"a\r\nb", "a\r\\nb"}, {"\\\n", "\\\\n"}, {"", ""}};
  for (const Case &c : cases) {
    EXPECT_EQ(TSearch::EncodeSearchEscapes(c.Plain), c.Escaped);
    EXPECT_EQ(TSearch::DecodeSearchEscapes(c.Escaped), c.Plain);
  }
}

TEST(SearchForm, EscapesAreDecodedOnlyWhenChecked) {
  for (const bool escapes : {true, false}) {
    KlTest::TempDataFolder data;
    SearchFixture f("x a\tb a\\tb");
    WithSearchForm([&] { f.Search.ShowSearchDialog(QString("a\\tb")); },
                   [&](TSearchForm &form) {
                     form.sSearchWordList->setEditText("a\\tb");
                     form.sEscapeSequence->setChecked(escapes);
                   },
                   "GoDown");
    EXPECT_EQ(f.Selected(), escapes ? 2 : 6);
  }
}

TEST(SearchForm, SelectedWordIsFoundFirstDownwardAndTheOneBeforeUpward) {
  KlTest::TempDataFolder data;
  SearchFixture f("ab ab ab");
  f.Editor.Select(3, 2);
  WithSearchForm([&] { f.Search.ShowSearchDialog(); }, [](TSearchForm &) {}, "GoDown");
  EXPECT_EQ(f.Selected(), 3);
  WithSearchForm([&] { f.Search.ShowSearchDialog(); }, [](TSearchForm &) {}, "GoUp");
  EXPECT_EQ(f.Selected(), 0);
}

TEST(SearchForm, StoresItsTextsOptionsAndListsOnItsButtons) {
  KlTest::TempDataFolder data;
  SearchFixture f("");
  for (int i = 0; i < 31; ++i)
    WithSearchForm([&] { f.Search.ShowSearchDialog(QString("w%1").arg(i)); },
                   [](TSearchForm &) {}, "GoDown");
  WithSearchForm([&] { f.Search.ShowSearchDialog(QString("w20")); },
                 [](TSearchForm &form) {
                   form.sMatchCase->setChecked(true);
                   form.sStartPos.SetItemIndex(1);
                 },
                 "CloseDialog");
  QStringList words;
  Settings().ReadIniList("Kestline.ini", "SearchWordList", words);
  ASSERT_EQ(words.size(), 30);
  EXPECT_EQ(words.front(), "w20");
  EXPECT_EQ(words.count("w20"), 1);
  EXPECT_FALSE(words.contains("w0"));
  EXPECT_EQ(Settings().ReadIniString("Kestline.ini", "SearchDialog", "From", ""), "w20");
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "SearchDialog", "MatchCase", 0), 1);
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "SearchDialog", "Pos", 0), 1);

  // Without a selection or a word at the caret the last text comes back,
  // with the options; Escape stores nothing.
  bool sawLast = false;
  const bool shown = KlTest::ActOnModal([&] { f.Search.ShowSearchDialog(); }, [&](QWidget *dialog) {
    auto *form = static_cast<TSearchForm *>(dialog);
    sawLast = form->sSearchWordList->currentText() == "w20" && form->sMatchCase->isChecked();
    form->sSearchWordList->setEditText("other");
    form->reject();
  });
  EXPECT_TRUE(shown);
  EXPECT_TRUE(sawLast);
  EXPECT_EQ(Settings().ReadIniString("Kestline.ini", "SearchDialog", "From", ""), "w20");

  // Cancelling the replace dialog stores too and leaves replace mode on; its
  // result switch comes back on.
  WithSearchForm([&] { f.Search.ShowReplaceDialog(QString("a"), QString("b")); },
                 [](TSearchForm &form) { form.rShowResult->setChecked(true); }, "CloseDialog");
  EXPECT_TRUE(f.Search.Options().ReplaceMode);
  EXPECT_EQ(f.Search.Options().ReplaceText, "b");
  bool resultOn = false;
  KlTest::ActOnModal([&] { f.Search.ShowReplaceDialog(); }, [&](QWidget *dialog) {
    auto *form = static_cast<TSearchForm *>(dialog);
    resultOn = form->rShowResult->isChecked() && form->rToWordList->currentText() == "b";
    form->reject();
  });
  EXPECT_TRUE(resultOn);
}

TEST(SearchForm, SearchButtonsWaitForAText) {
  KlTest::TempDataFolder data;
  SearchFixture f("abc");
  bool disabledWhenEmpty = false;
  bool enabledWithText = false;
  KlTest::ActOnModal([&] { f.Search.ShowSearchDialog(QString()); }, [&](QWidget *dialog) {
    auto *form = static_cast<TSearchForm *>(dialog);
    form->sSearchWordList->setEditText("");
    disabledWhenEmpty = !form->GoDown->isEnabled() && !form->GoUp->isEnabled();
    form->sSearchWordList->setEditText("b");
    enabledWithText = form->GoDown->isEnabled() && form->GoUp->isEnabled();
    form->reject();
  });
  EXPECT_TRUE(disabledWhenEmpty);
  EXPECT_TRUE(enabledWithText);
}

TEST(ConfirmReplaceForm, AnswersByButtonAndKeepsItsPlace) {
  KlTest::TempDataFolder data;
  struct Case {
    const char *Button;
    int Answer;
  } cases[] = {{"Button1", caReplaceAndNext}, {"Button2", caNextCandidate},
               {"Button4", caEnd},           {"AllReplaceButton", caReplaceAll},
               {"HispeedAllReplaceButton", caHighSpeedReplaceAll}, {nullptr, caNextCandidate}};
  for (const Case &c : cases) {
    TConfirmReplaceForm form(nullptr);
    KlTest::ActOnModal([&] { form.exec(); }, [&](QWidget *dialog) {
      if (c.Button)
        dialog->findChild<QPushButton *>(c.Button)->click();
      else
        static_cast<QDialog *>(dialog)->reject();  // Escape
    });
    EXPECT_EQ(form.Answer, c.Answer) << (c.Button ? c.Button : "Escape");
  }
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "ReplaceConfirmDialog", "Left", -1), 100);
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "ReplaceConfirmDialog", "Top", -1), 100);
}

// A user who answers by the access key starts the run as soon as the key
// comes, not after the button has been shown pressed for a while; a letter
// two buttons share answers nothing.
TEST(ConfirmReplaceForm, AnAccessKeyAnswersAtOnce) {
  KlTest::TempDataFolder data;
  struct Case {
    const char *Button;
    const char16_t *Key;
    bool Ambiguous;
    int Answer;
  } cases[] = {{"Button1", u"Alt+Y", false, caReplaceAndNext},
               {"Button4", u"Alt+C", false, caEnd},
               {"AllReplaceButton", u"Alt+A", false, caReplaceAll},
               {"HispeedAllReplaceButton", u"Alt+W", false, caHighSpeedReplaceAll},
               {"AllReplaceButton", u"Alt+A", true, caNextCandidate}};
  for (const Case &c : cases) {
    TConfirmReplaceForm form(nullptr);
    form.Answer = caNextCandidate;
    QShortcutEvent key(QKeySequence(QString::fromUtf16(c.Key)), 0, c.Ambiguous);
    QCoreApplication::sendEvent(form.findChild<QPushButton *>(c.Button), &key);
    EXPECT_EQ(form.Answer, c.Answer) << c.Button << (c.Ambiguous ? " (ambiguous)" : "");
  }
}

TEST(LineJumpForm, ClampsTheLineNumber) {
  struct Case {
    const char *Typed;
    int Line;
  } cases[] = {{"3", 3}, {"0", 1}, {"-1", 1}, {"999", 5}, {"abc", 1}, {"", 1}, {" 2 ", 2}};
  for (const Case &c : cases)
    EXPECT_EQ(TLineJumpForm::TargetLine(c.Typed, 5), c.Line) << c.Typed;
}

TEST(LineJumpForm, PutsTheCaretAtTheLineStartAndKeepsRepeatedNumbers) {
  KlTest::TempDataFolder data;
  TNotePad editor;
  editor.SetText("one\ntwo\nthree\nfour");
  for (const char *typed : {"3", "999", "3"}) {
    TLineJumpForm form(nullptr, &editor);
    QString information;
    KlTest::ActOnModal([&] { form.exec(); }, [&](QWidget *) {
      information = form.Information->text();
      form.LineNum->setEditText(typed);
      form.Button1->click();
    });
    EXPECT_EQ(information, "現在のドキュメントは 4行です。");
  }
  EXPECT_EQ(editor.SelectionStart(), 8);
  EXPECT_EQ(editor.SelectionLength(), 0);
  TLineJumpForm form(nullptr, &editor);
  KlTest::ActOnModal([&] { form.exec(); }, [&](QWidget *) {
    form.LineNum->setEditText("999");
    form.Button1->click();
  });
  EXPECT_EQ(editor.SelectionStart(), 14);  // the start of "four", not its end
  QStringList log;
  Settings().ReadIniList("Kestline.ini", "LineJumpLog", log);
  EXPECT_EQ(log, QStringList({"999", "3", "999", "3"}));
}
