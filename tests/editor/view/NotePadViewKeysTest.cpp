/*
 * Drives a whole editor with synthesized keys, clicks and scroll codes and compares its text,
 * selection and scroll position with expected values. The plain key tests are tables, run mostly
 * with a new TNotePadFixture per case so that no state carries over. The clipboard tests create
 * THeldClipboardReads before the editor, let keys queue up behind a paste, and then call Answer to
 * release them. Positions are UTF-16 offsets in which a line end counts as one, and the caret is
 * the selection's start plus its signed length.
 */
#include "common/HeldClipboardReads.h"
#include "common/TestSupport.h"
#include "editor/NotePadTestSupport.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Anchor is the fixed end of the selection and Caret the moving one, so Caret may be the smaller.
// Equal values mean that nothing is selected.
struct TKeyCase {
  const char *Name;
  const char16_t *Text;
  int Anchor, Caret;  // before
  int Key;
  Qt::KeyboardModifiers Modifiers;
  int ExpectedAnchor, ExpectedCaret;
};

void RunKeyCases(const std::vector<TKeyCase> &cases) {
  for (const TKeyCase &c : cases) {
    TNotePadFixture pad(QString::fromUtf16(c.Text));
    pad.Caret(c.Anchor, c.Caret);
    pad.Key(c.Key, c.Modifiers);
    EXPECT_EQ(pad->SelectionStart(), c.ExpectedAnchor) << c.Name;
    // SelectionLength is negative when the caret lies before the anchor: Shift+Home from 6 to 4
    // gives start 6 and length -2, and the sum is the caret.
    EXPECT_EQ(pad->SelectionStart() + pad->SelectionLength(), c.ExpectedCaret) << c.Name;
  }
}

const Qt::KeyboardModifiers None = Qt::NoModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;

}  // namespace

TEST(NotePadViewKeys, CaretMovesAndSelections) {
  // In "abc\ndef" the second line starts at 4. Ctrl+Left and Ctrl+Right stop at both edges of a
  // blank: in "one two" the caret goes from 1 to 3, then to 4. Up and Down without Shift stay put
  // on the first or last row, while with Shift they extend to the text's start or end. Going down
  // from column 5 to the two-letter line lands on its end, 7 + 2 = 9.
  RunKeyCases({
      {"Home", u"abc\ndef", 6, 6, Qt::Key_Home, None, 4, 4},
      {"Shift+Home", u"abc\ndef", 6, 6, Qt::Key_Home, Shift, 6, 4},
      {"Home at the start collapses", u"abc\ndef", 6, 4, Qt::Key_Home, None, 4, 4},
      {"End", u"abc\ndef", 4, 4, Qt::Key_End, None, 7, 7},
      {"Ctrl+Home", u"abc\ndef", 6, 6, Qt::Key_Home, Ctrl, 0, 0},
      {"Ctrl+End", u"abc\ndef", 1, 1, Qt::Key_End, Ctrl, 7, 7},
      {"Left", u"abc", 2, 2, Qt::Key_Left, None, 1, 1},
      {"Left over the line end", u"abc\ndef", 4, 4, Qt::Key_Left, None, 3, 3},
      {"Shift+Left at the start does nothing", u"abc", 0, 0, Qt::Key_Left, Shift, 0, 0},
      {"Left at the start collapses", u"abc", 2, 0, Qt::Key_Left, None, 0, 0},
      {"Right", u"abc", 1, 1, Qt::Key_Right, None, 2, 2},
      {"Right over the line end", u"abc\ndef", 3, 3, Qt::Key_Right, None, 4, 4},
      {"Right at the end collapses", u"abc", 0, 3, Qt::Key_Right, None, 3, 3},
      {"Shift+Right extends", u"abc", 1, 1, Qt::Key_Right, Shift, 1, 2},
      {"Ctrl+Right to the word end", u"one two", 1, 1, Qt::Key_Right, Ctrl, 3, 3},
      {"Ctrl+Right at a word end", u"one two", 3, 3, Qt::Key_Right, Ctrl, 4, 4},
      {"Ctrl+Left to the word start", u"one two", 6, 6, Qt::Key_Left, Ctrl, 4, 4},
      {"Ctrl+Left at a word start", u"one two", 4, 4, Qt::Key_Left, Ctrl, 3, 3},
      {"Ctrl+Shift+Left", u"one two", 6, 6, Qt::Key_Left, Ctrl | Shift, 6, 4},
      {"Left steps over a surrogate pair", u"a𠮷b", 3, 3, Qt::Key_Left, None, 1, 1},
      {"Right steps over a surrogate pair", u"a𠮷b", 1, 1, Qt::Key_Right, None, 3, 3},
      {"Shift+Right selects the whole pair", u"𠮷", 0, 0, Qt::Key_Right, Shift, 0, 2},
      {"Up", u"abc\ndef", 6, 6, Qt::Key_Up, None, 2, 2},
      {"Shift+Up on the first row", u"abc\ndef", 2, 2, Qt::Key_Up, Shift, 2, 0},
      {"Up on the first row", u"abc\ndef", 2, 2, Qt::Key_Up, None, 2, 2},
      {"Down", u"abc\ndef", 1, 1, Qt::Key_Down, None, 5, 5},
      {"Down to a shorter line", u"abcdef\nab", 5, 5, Qt::Key_Down, None, 9, 9},
      {"Shift+Down on the last row", u"abc\ndef", 5, 5, Qt::Key_Down, Shift, 5, 7},
      {"PageDown on the last row", u"abc\ndef", 5, 5, Qt::Key_PageDown, None, 5, 5},
      {"Shift+PageUp on the first row", u"abc", 2, 2, Qt::Key_PageUp, Shift, 2, 0},
      {"Delete", u"abc", 1, 1, Qt::Key_Delete, None, 1, 1},
      {"Ctrl+NumPad5 selects all", u"abc", 1, 1, Qt::Key_5, Ctrl | Qt::KeypadModifier, 0, 3},
      {"Ctrl+Clear selects all", u"abc", 1, 1, Qt::Key_Clear, Ctrl, 0, 3},
  });
}

// Whether a position falls between the two halves of a surrogate pair.
bool InsidePair(const QString &text, int position) {
  // The bounds are tested first, so both indexes are valid and the text's start and end are never
  // inside a pair. In "a😀b" only position 2 is.
  return position > 0 && position < text.size() && text[position - 1].isHighSurrogate() &&
         text[position].isLowSurrogate();
}

// Every caret key, from every place beside a pair (words of pairs, pairs
// beside words and blanks, pairs at a line's ends, a CR LF line end, a line
// above and below at the pair's column), leaves the anchor and the caret on
// a character boundary, where a typed character keeps each pair whole.
TEST(NotePadViewKeys, NoCaretKeyStopsInsideASurrogatePair) {
  const QString texts[] = {
      u"x𠮷😀y"_qs,
      u"ab 𠮷😀 cd😀\r\n😀𠮷\r\nabcd"_qs,
      u"aaaa\n𠮷😀𠮷\nbb"_qs,
  };
  const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,   Qt::Key_Down,
                      Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};
  const Qt::KeyboardModifiers modifiers[] = {None, Shift, Ctrl, Ctrl | Shift};
  for (const QString &text : texts) {
    TNotePadFixture pad(text);
    // Offsets are taken from the text as the editor holds it, not from the literal: CR LF is kept
    // there as a single line feed, which shifts every later position.
    const QString stored = pad->Text();
    ASSERT_FALSE(stored.contains(u'\r'));
    for (int start = 0; start <= stored.size(); ++start) {
      // The test is about moves from valid places, so a start between two halves is left out.
      if (InsidePair(stored, start))
        continue;
      for (const int key : keys)
        for (const Qt::KeyboardModifiers mods : modifiers) {
          // The pad is shared by all keys of a text, so the caret is put back before each
          // combination. This is enough because caret keys do not change the text.
          pad.Caret(start, start);
          // Twice: a move from a boundary, then one from where it stopped.
          for (int press = 0; press < 2; ++press) {
            pad.Key(key, mods);
            const int anchor = pad->SelectionStart();
            const int caret = anchor + pad->SelectionLength();
            EXPECT_FALSE(InsidePair(stored, anchor) || InsidePair(stored, caret))
                << stored.toStdString() << " from " << start << " key " << key << " mods "
                << mods.toInt() << " press " << press << ": " << anchor << "-" << caret;
          }
        }
    }
  }
}

TEST(NotePadViewKeys, WordMovesStepOverPairsWhole) {
  // A pair takes two positions, so one word move goes from 1 to 3, or from 2 to 0.
  RunKeyCases({
      {"Ctrl+Right from before a pair", u"x😀", 1, 1, Qt::Key_Right, Ctrl, 3, 3},
      {"Ctrl+Left from after a pair", u"😀x", 2, 2, Qt::Key_Left, Ctrl, 0, 0},
  });
}

// A script or a command that asks for a position inside a pair gets the
// character's start; a selection's end there takes the whole character.
TEST(NotePadViewKeys, SelectionCallsSnapToCharacterBoundaries) {
  // The offsets are "a" 0, 😀 1-2, "b" 3 and 𠮷 4-5, with the end at 6; positions 2 and 5 are thus
  // inside pairs.
  TNotePadFixture pad(u"a😀b𠮷"_qs);
  struct {
    const char *Name;
    std::function<void()> Call;
    int Anchor, Caret;
  } cases[] = {
      {"caret inside a pair", [&] { pad->Select(2, 0); }, 1, 1},
      {"selection ends inside pairs", [&] { pad->Select(2, 3); }, 1, 6},
      {"backward selection", [&] { pad->Select(5, -3); }, 6, 1},
      {"start inside a pair", [&] { pad->SetSelectionStart(5); }, 4, 4},
      {"length ending inside a pair",
       [&] {
         pad->SetSelectionStart(0);
         pad->SetSelectionLength(2);
       },
       0, 3},
  };
  for (const auto &c : cases) {
    // All the calls share one pad, so the selection left by the previous case has to be cleared.
    pad.Caret(0, 0);
    c.Call();
    EXPECT_EQ(pad->SelectionStart(), c.Anchor) << c.Name;
    EXPECT_EQ(pad->SelectionStart() + pad->SelectionLength(), c.Caret) << c.Name;
  }
}

TEST(NotePadViewKeys, EditingKeys) {
  struct {
    const char *Name;
    const char16_t *Text;
    int Anchor, Caret;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char16_t *Expected;
  } cases[] = {
      {"Backspace", u"abc", 2, 2, Qt::Key_Backspace, None, u"ac"},
      {"Backspace at the start", u"abc", 0, 0, Qt::Key_Backspace, None, u"abc"},
      {"Backspace removes a whole surrogate pair", u"a\U0001F600", 3, 3, Qt::Key_Backspace, None,
       u"a"},
      {"Backspace after 𠮷 keeps the text before it", u"x𠮷y", 3, 3, Qt::Key_Backspace, None, u"xy"},
      {"Delete removes a whole surrogate pair", u"\U0001F600b", 0, 0, Qt::Key_Delete, None, u"b"},
      {"Delete", u"abc", 0, 0, Qt::Key_Delete, None, u"bc"},
      {"Delete joins lines", u"ab\ncd", 2, 2, Qt::Key_Delete, None, u"abcd"},
      {"Ctrl+Delete deletes too", u"abc", 0, 0, Qt::Key_Delete, Ctrl, u"bc"},
      {"Shift+Delete cuts", u"abc", 0, 2, Qt::Key_Delete, Shift, u"c"},
      {"Tab", u"abc", 1, 1, Qt::Key_Tab, None, u"a\tbc"},
      {"Tab replaces a selection in one line", u"abc", 1, 2, Qt::Key_Tab, None, u"a\tc"},
      {"Tab indents selected lines", u"ab\n\ncd\nef", 0, 6, Qt::Key_Tab, None, u"\tab\n\n\tcd\nef"},
      {"Shift+Tab unindents", u"\tab\n\tcd", 0, 7, Qt::Key_Backtab, Shift, u"ab\ncd"},
      {"Enter keeps the indent", u"    abc", 7, 7, Qt::Key_Return, None, u"    abc\n    "},
      {"Shift+Enter does not", u"    abc", 7, 7, Qt::Key_Return, Shift, u"    abc\n"},
      {"Enter replaces the selection", u"  abcd", 3, 5, Qt::Key_Enter, None, u"  a\n  d"},
      {"Ctrl+letter types nothing", u"abc", 1, 1, Qt::Key_B, Ctrl, u"abc"},
  };
  for (const auto &c : cases) {
    TNotePadFixture pad(QString::fromUtf16(c.Text));
    pad.Caret(c.Anchor, c.Caret);
    pad.Key(c.Key, c.Modifiers);
    EXPECT_EQ(pad->Text(), QString::fromUtf16(c.Expected)) << c.Name;
  }
}

TEST(NotePadViewKeys, AutoIndentSetting) {
  struct {
    int AutoIndent;
    Qt::KeyboardModifiers Modifiers;
    bool Copies;
  } cases[] = {{1, None, true},  {1, Shift, false}, {0, None, false},
               {0, Shift, true}, {2, None, false},  {2, Shift, false}};
  for (const auto &c : cases) {
    TNotePadFixture pad(QString::fromUtf16(u"\t\u3000x"));
    TNotePadOptions options = pad->Options();
    options.AutoIndent = c.AutoIndent;
    pad->SetOptions(options);
    // Position 3 is the end of the line, after a tab, an ideographic space and "x". Both blanks
    // belong to the indent and have to be copied as they are.
    pad.Caret(3, 3);
    pad.Key(Qt::Key_Return, c.Modifiers);
    EXPECT_EQ(pad->Text(), QString::fromUtf16(c.Copies ? u"\t\u3000x\n\t\u3000" : u"\t\u3000x\n"))
        << c.AutoIndent << " " << int(c.Modifiers);
  }
}

TEST(NotePadViewKeys, VerticalMovesKeepTheWidestColumnWhenAsked) {
  for (bool keepCol : {true, false}) {
    TNotePadFixture pad(QStringLiteral("abcdef\nab\nabcdef"));
    TNotePadOptions options = pad->Options();
    options.KeepCol = keepCol;
    pad->SetOptions(options);
    // The lines start at 0, 7 and 10. The first Down is cut to column 2 on the short line; with
    // KeepCol the second returns to column 5 (10 + 5 = 15), without it column 2 remains (10 + 2 =
    // 12). The way back up gives 5 or 2 for the same reason.
    pad.Caret(5, 5);
    pad.Key(Qt::Key_Down);
    pad.Key(Qt::Key_Down);
    EXPECT_EQ(pad->SelectionStart(), keepCol ? 15 : 12) << keepCol;
    pad.Key(Qt::Key_Up);
    pad.Key(Qt::Key_Up);
    EXPECT_EQ(pad->SelectionStart(), keepCol ? 5 : 2) << keepCol;
  }
}

TEST(NotePadViewKeys, ShiftAltArrowsMakeABoxSelection) {
  TNotePadFixture pad(QStringLiteral("abcd\nefgh\nijkl"));
  pad.Caret(1, 1);
  pad.Key(Qt::Key_Down, Qt::ShiftModifier | Qt::AltModifier);
  pad.Key(Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier);
  pad.Key(Qt::Key_Right, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_TRUE(pad->BoxSelectMode());
  EXPECT_TRUE(pad->BoxSelected());
  // The box covers columns 1 to 3 of the first two rows, and each row's piece ends with a line
  // break, the last one included.
  EXPECT_EQ(pad->SelectedText(), QStringLiteral("bc\nfg\n"));
  // An arrow key without the modifiers leaves box mode.
  pad.Key(Qt::Key_Down);
  EXPECT_FALSE(pad->BoxSelectMode());
}

TEST(NotePadViewKeys, OwnersSeeKeysFirstAndCanCancelThem) {
  TNotePadFixture pad(QStringLiteral("abc"));
  // The handlers get the key by reference: a null character or a key of 0 cancels it, and another
  // value replaces it. So "x" vanishes, "u" is typed as "U", and the cancelled End leaves the
  // caret at 1.
  pad->OnKeyPress = [](TNotePad *, QChar &key) {
    if (key == QLatin1Char('x'))
      key = QChar();
    else if (key == QLatin1Char('u'))
      key = QLatin1Char('U');
  };
  pad->OnKeyDown = [](TNotePad *, int &key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_End)
      key = 0;
  };
  pad.Type(QStringLiteral("xu"));
  pad.Key(Qt::Key_End);
  EXPECT_EQ(pad->Text(), QStringLiteral("Uabc"));
  EXPECT_EQ(pad->SelectionStart(), 1);
}

TEST(NotePadViewKeys, ClipboardKeys) {
  TNotePadFixture pad(QStringLiteral("abc"));
  pad.Caret(0, 2);
  pad.Key(Qt::Key_Insert, Ctrl);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ab"));
  pad.Caret(3, 3);
  pad.Key(Qt::Key_Insert, Shift);
  EXPECT_EQ(pad->Text(), QStringLiteral("abcab"));
  // Both modifiers together neither copy nor paste, so the text stays as the paste above left it.
  pad.Key(Qt::Key_Insert, Ctrl | Shift);  // any further modifier: nothing
  EXPECT_EQ(pad->Text(), QStringLiteral("abcab"));
}

// While a paste waits for another program to send the clipboard's text, the
// keys typed after it wait behind it, a second paste takes its turn, and the
// text is asked for once.
TEST(NotePadViewKeys, KeysTypedAfterAPasteLandAfterItsText) {
  THeldClipboardReads reads;
  QApplication::clipboard()->setText(QStringLiteral("[copied]"));
  TNotePadFixture pad(QStringLiteral("ab"));
  pad.Caret(1, 1);
  pad.Key(Qt::Key_V, Ctrl);
  pad.Type(QStringLiteral("xy"));
  pad.Key(Qt::Key_Insert, Shift);
  // The move has to wait in the queue as well. It runs after the second paste and steps back over
  // its "]", which is why "z" ends up inside the bracket.
  pad.Key(Qt::Key_Left);
  pad.Type(QStringLiteral("z"));
  EXPECT_EQ(pad->Text(), QStringLiteral("ab"));
  EXPECT_EQ(reads.Asked(), 1);
  reads.Answer({true, QStringLiteral("[copied]"), {}});
  EXPECT_EQ(pad->Text(), QStringLiteral("a[copied]xy[copiedz]b"));
  // One answer served both pastes, so the count has not grown.
  EXPECT_EQ(reads.Asked(), 1);
  // With the queue empty, typing takes effect at once again, right after "z".
  pad.Type(QStringLiteral("w"));
  EXPECT_EQ(pad->Text(), QStringLiteral("a[copied]xy[copiedzw]b"));

  // A box comes in as a box.
  QApplication::clipboard()->setText(QStringLiteral("box"));
  pad->SetText(QStringLiteral("12\n34\n"));
  pad.Caret(0, 0);
  pad.Key(Qt::Key_V, Ctrl);
  // The third field carries the clipboard formats, and BoxFormats makes the text a box: its rows
  // "A" and "B" go in at column 0 of two successive lines rather than as two new lines. What is
  // inserted is the answer's text, not the "box" put on the clipboard.
  reads.Answer({true, QStringLiteral("A\r\nB\r\n"), BoxFormats()});
  EXPECT_EQ(pad->Text(), QStringLiteral("A12\nB34\n"));
}

// A click anywhere, or a shortcut, may change the document or the place the
// waiting paste and keys are meant for: they land first, where they were
// typed, once the holder has answered the read under way.
TEST(NotePadViewKeys, AClickOrAShortcutLetsTheWaitingPasteAndKeysLandFirst) {
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::Shortcut}) {
    SCOPED_TRACE(int(type));
    THeldClipboardReads reads;
    QApplication::clipboard()->setText(QStringLiteral("[copied]"));
    TNotePadFixture pad(QStringLiteral("ab"));
    pad.Caret(1, 1);
    pad.Key(Qt::Key_V, Ctrl);
    pad.Type(QStringLiteral("xy"));
    ASSERT_EQ(pad->Text(), QStringLiteral("ab"));
    // The holder answers while the click waits for it.
    QTimer::singleShot(0, [&] { reads.Answer({true, QStringLiteral("[copied]"), {}}); });
    // The target is a separate widget with no tie to the pad, so the queue has to be released by
    // events sent to other widgets too.
    QWidget elsewhere;
    if (type == QEvent::MouseButtonPress) {
      QMouseEvent click(type, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&elsewhere, &click);
    } else {
      QShortcutEvent shortcut(QKeySequence(QStringLiteral("Ctrl+N")), 1);
      QApplication::sendEvent(&elsewhere, &shortcut);
    }
    // Checked straight after sendEvent, with no further event processing: the paste and the keys
    // must be in the text by the time the click or shortcut has been delivered.
    EXPECT_EQ(pad->Text(), QStringLiteral("a[copied]xyb"));
    EXPECT_EQ(reads.Asked(), 1);
  }
}

// A holder that never answers: the click waits for the read's own limit,
// the user is told, and the keys still land before the click.
TEST(NotePadViewKeys, AClickBehindAPasteNobodyAnswersSaysSoAndLetsTheKeysLandFirst) {
  THeldClipboardReads reads;
  KlTest::MessageBoxAnswers boxes(IDOK);
  QApplication::clipboard()->setText(QStringLiteral("never sent"));
  TNotePadFixture pad(QStringLiteral("ab"));
  pad.Caret(2, 2);
  pad.Key(Qt::Key_V, Ctrl);
  pad.Type(QStringLiteral("cd"));
  // A false first field reports a failed read. The paste then inserts nothing, but "cd" is still
  // typed and one message is shown.
  QTimer::singleShot(0, [&] { reads.Answer({false, {}, {}}); });
  QWidget elsewhere;
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&elsewhere, &click);
  EXPECT_EQ(pad->Text(), QStringLiteral("abcd"));
  EXPECT_EQ(boxes.Requests().size(), 1u);
}

// A holder that never sends the text is named, and the keys held behind the
// paste still land; an editor gone meanwhile is left alone.
TEST(NotePadViewKeys, APasteNobodyAnswersSaysSoAndLetsTheKeysThrough) {
  THeldClipboardReads reads;
  KlTest::MessageBoxAnswers boxes(IDOK);
  QApplication::clipboard()->setText(QStringLiteral("never sent"));
  TNotePadFixture pad(QStringLiteral("ab"));
  pad.Caret(2, 2);
  pad.Key(Qt::Key_V, Ctrl);
  pad.Type(QStringLiteral("cd"));
  reads.Answer({false, {}, {}});
  EXPECT_EQ(pad->Text(), QStringLiteral("abcd"));
  ASSERT_EQ(boxes.Requests().size(), 1u);
  EXPECT_TRUE(boxes.Requests()[0].Text.contains(QStringLiteral("応答しません")));

  // The failed read must not block later ones: this paste starts a new read, and "e" waits behind
  // it.
  pad.Key(Qt::Key_V, Ctrl);
  pad.Type(QStringLiteral("e"));
  // Destroys the editor while its read is still pending. The late answer must neither reach the
  // deleted object nor raise a second message.
  pad.Pad.reset();
  reads.Answer({true, QStringLiteral("late"), {}});
  EXPECT_EQ(boxes.Requests().size(), 1u);
}

// Keys as X11 delivers them, with the text it attaches to each.
TEST(NotePadViewKeys, OnlyPlainAndShiftedKeysTypeText) {
  const Qt::KeyboardModifiers Alt = Qt::AltModifier;
  const Qt::KeyboardModifiers Super = Qt::MetaModifier;
  struct {
    const char *Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char16_t *KeyText;
    const char16_t *Expected;
  } cases[] = {
      {"Delete deletes, its text is not typed", Qt::Key_Delete, None, u"\x7f", u"ac"},
      {"Shift+Delete cuts without typing", Qt::Key_Delete, Shift, u"\x7f", u"ac"},
      {"Ctrl+Backspace code", Qt::Key_Backspace, Ctrl, u"\x7f", u"bc"},
      {"Escape", Qt::Key_Escape, None, u"\x1b", u"abc"},
      {"Ctrl+letter control code", Qt::Key_G, Ctrl, u"\x07", u"abc"},
      {"Alt+letter", Qt::Key_F, Alt, u"f", u"abc"},
      {"Super+letter", Qt::Key_F, Super, u"f", u"abc"},
      {"Ctrl+Alt+letter", Qt::Key_F, Ctrl | Alt, u"f", u"abc"},
      {"Alt+surrogate pair", 0, Alt, u"\U00020B9F", u"abc"},
      {"plain letter", Qt::Key_F, None, u"f", u"afbc"},
      {"Shift+letter", Qt::Key_F, Shift, u"F", u"aFbc"},
      {"AltGr types", Qt::Key_E, Qt::GroupSwitchModifier, u"\u20ac", u"a\u20acbc"},
  };
  // Each event carries its text explicitly, because the editor has to decide from the key and
  // modifiers whether that text is typed. Control codes such as 0x7f and text sent with Ctrl, Alt
  // or Super must not get in, while Shift and the AltGr group switch let it through.
  for (const auto &c : cases) {
    TNotePadFixture pad(QStringLiteral("abc"));
    // Shift+Delete needs something to cut, so only that case selects "b"; the others start with a
    // bare caret at 1.
    pad.Caret(1, c.Modifiers == Shift && c.Key == Qt::Key_Delete ? 2 : 1);
    QKeyEvent press(QEvent::KeyPress, c.Key, c.Modifiers, QString::fromUtf16(c.KeyText));
    QApplication::sendEvent(pad.Pad.get(), &press);
    EXPECT_EQ(pad->Text(), QString::fromUtf16(c.Expected)) << c.Name;
  }
}

TEST(NotePadViewKeys, JapaneseAndSurrogatePairsAreTyped) {
  TNotePadFixture pad;
  pad.Type(QString::fromUtf16(u"日本"));
  pad->InputKeyChar(QChar(0x3000));
  EXPECT_EQ(pad->Text(), QString::fromUtf16(u"日本\u3000"));
  // Both halves come in one event with no key code, so the editor has to take the event's whole
  // text. The length counts code units: 3 + 2 = 5.
  QKeyEvent pair(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf16(u"\U00020B9F"));
  QApplication::sendEvent(pad.Pad.get(), &pair);
  EXPECT_EQ(pad->TextLength(), 5);
  EXPECT_EQ(pad->Text().right(2), QString::fromUtf16(u"\U00020B9F"));
  // Undo must take out both halves together, or a lone surrogate would be left behind.
  pad->Undo();
  EXPECT_EQ(pad->TextLength(), 3);  // one step for the pair
}

TEST(NotePadViewKeys, VerticalScrollCodes) {
  TNotePadFixture pad(NumberedLines(100));
  const int rows = pad->VisibleLineCount();
  // The last allowed top line leaves some empty space under the text: with 20 visible rows it is
  // 83. Every larger target is cut to it.
  const int bottom = 100 - rows + 3;
  struct {
    int StartTop, Code, TrackPos, ExpectedTop;
  } cases[] = {
      {10, SB_LINEUP, 0, 9},
      {10, SB_LINEDOWN, 0, 11},
      {20, SB_PAGEUP, 0, 20 - (rows - 2)},
      {20, SB_PAGEDOWN, 0, 20 + rows - 2},
      {10, SB_THUMBTRACK, 42, 42},
      {10, SB_THUMBPOSITION, 500, bottom},
      {10, SB_TOP, 0, 0},
      {10, SB_BOTTOM, 0, bottom},
      {10, SB_WHEELUP, 0, 6},
      {10, SB_WHEELDOWN, 0, 14},
      {bottom - 2, SB_WHEELDOWN, 0, bottom},
      {2, SB_WHEELUP, 0, 0},
      {10, 99, 0, 10},
  };
  for (const auto &c : cases) {
    // Scrolls to the start line through the same entry point; the assertion stops the test if that
    // did not work, since the expected values build on it.
    pad->WMVScroll(SB_THUMBPOSITION, c.StartTop);
    ASSERT_EQ(pad->FirstVisibleLine(), c.StartTop);
    const int caretBefore = pad->SelectionStart();
    pad->WMVScroll(c.Code, c.TrackPos);
    EXPECT_EQ(pad->FirstVisibleLine(), c.ExpectedTop) << c.Code;
    // Scrolling moves only the view and must leave the caret where it was.
    EXPECT_EQ(pad->SelectionStart(), caretBefore);
  }
  struct {
    QAbstractSlider::SliderAction Action;
    int ExpectedTop;
  } barCases[] = {{QAbstractSlider::SliderToMaximum, bottom},
                  {QAbstractSlider::SliderSingleStepSub, bottom - 1},
                  {QAbstractSlider::SliderPageStepSub, bottom - 1 - (rows - 2)},
                  {QAbstractSlider::SliderToMinimum, 0}};
  // These cases form a chain in which each starts where the one before ended, so their order
  // matters. The view and the bar's value must agree after every action.
  for (const auto &c : barCases) {
    pad->verticalScrollBar()->triggerAction(c.Action);
    EXPECT_EQ(pad->FirstVisibleLine(), c.ExpectedTop) << int(c.Action);
    EXPECT_EQ(pad->verticalScrollBar()->value(), c.ExpectedTop);
  }
  TNotePadOptions options = pad->Options();
  options.WheelScrollLineCount = 7;
  pad->SetOptions(options);
  pad->WMVScroll(SB_THUMBPOSITION, 10);
  pad->WMVScroll(SB_WHEELDOWN);
  EXPECT_EQ(pad->FirstVisibleLine(), 17);
}

TEST(NotePadViewKeys, HorizontalScrollCodesMoveByColumns) {
  TNotePadFixture pad(QString(300, QLatin1Char('0')));
  const int fw = pad->FontWidth();
  pad->WMHScroll(SB_LINERIGHT);
  EXPECT_EQ(pad->FirstVisiblePix(), fw);
  pad->WMHScroll(SB_PAGERIGHT);
  // A page is three columns less than the visible width and adds to the column already scrolled:
  // with 80 visible columns the view ends at 1 + 77 = 78. The 300 characters leave room for this.
  EXPECT_EQ(pad->FirstVisiblePix(), (1 + pad->VisibleByteCount() - 3) * fw);
  pad->WMHScroll(SB_LEFT);
  EXPECT_EQ(pad->FirstVisiblePix(), 0);
  pad->WMHScroll(SB_LINELEFT);
  EXPECT_EQ(pad->FirstVisiblePix(), 0);
}

TEST(NotePadViewKeys, AcceleratedRepeatRunsHeldKeysFromItsTimer) {
  TNotePadFixture pad(NumberedLines(300));
  // The switch is static and so not tied to this pad; it is turned off again below for the last
  // check.
  TNotePad::SetKeyRepeatAcceled(true);
  const auto press = [&](bool autoRepeat) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(pad.Pad.get(), &down);
  };
  // The line of the selection's end, which goes up by one for each Down that is really carried
  // out.
  const auto record = [&] { return pad->NotePadString()->SelEndPos().Y; };
  press(false);
  EXPECT_EQ(record(), 1);
  press(true);  // the first auto-repeat runs and starts the timer
  EXPECT_EQ(record(), 2);
  // The timer is looked up by its object name under the application object, so renaming or moving
  // it breaks this test.
  auto *timer = QCoreApplication::instance()->findChild<QTimer *>(QStringLiteral("KeyRepeatTimer"));
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 20);
  press(true);  // ignored while the timer is pending
  EXPECT_EQ(record(), 2);
  const auto ticks = [&](int count) {
    for (int i = 0; i < count; ++i)
      QMetaObject::invokeMethod(timer, "timeout");  // each tick sends the key again
  };
  ticks(9);  // the counter goes up by two per tick
  EXPECT_EQ(record(), 11);
  EXPECT_EQ(timer->interval(), 20);
  // The tenth tick is the one that halves the interval from 20 to 10. It moves the caret as well,
  // so the 20 ticks after it lead from 12 to 32.
  ticks(1);
  EXPECT_EQ(timer->interval(), 10);
  ticks(20);
  EXPECT_EQ(record(), 32);
  EXPECT_EQ(timer->interval(), 1);
  // Releasing the key has to stop the timer, or the caret would keep moving with no key held.
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(pad.Pad.get(), &up);
  EXPECT_FALSE(timer->isActive());
  TNotePad::SetKeyRepeatAcceled(false);
  press(true);
  press(true);
  EXPECT_EQ(record(), 34);  // without acceleration every auto-repeat runs
}
