// Shift+wheel value input: number stepping and value cycling.
#include "AssistTestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Selects the text between "[" and "]" and turns the wheel.
QString Wheel(TAssistFixture &f, const QString &marked, int delta, int turns = 1) {
  QString text = marked;
  const int start = static_cast<int>(text.indexOf(u'['));
  text.remove(start, 1);
  // Searched after "[" is gone, so both offsets already fit the bare text: "a{width:[12px]}" gives
  // 8 and 12, a selection of four characters.
  const int end = static_cast<int>(text.indexOf(u']'));
  text.remove(end, 1);
  f.Editor->SetText(text);
  f.Editor->SetSelectionStart(start);
  f.Editor->SetSelectionLength(end - start);
  // Each turn works on the selection the one before left, so the edit has to keep the new number
  // selected for the next step.
  for (int i = 0; i < turns; ++i) {
    bool handled = false;
    f.SmartEdit->MouseWheel(Qt::ShiftModifier, delta, handled);
    // A turn counts as handled even when the value cannot be stepped and the text stays.
    EXPECT_TRUE(handled);
  }
  QString result = f.Editor->Text();
  const int selStart = f.Editor->SelectionStart();
  // The later bracket goes in first; inserting "[" before it would shift the place for "]" by one.
  result.insert(selStart + f.Editor->SelectionLength(), u']');
  result.insert(selStart, u'[');
  return result;
}

TEST(SmartEditWheel, NumberStepping) {
  struct TCase {
    const char *Marked;
    // Only the sign counts in these rows: 120 takes 12px to 13px, just as 1 takes 5s to 6s.
    int Delta;
    int Turns;
    const char *Expected;
  };
  // The step depends on the unit: 0.1 for em and rem, 100 for ms, 1 for px, s, deg, kHz and bare
  // numbers. Three steps down from 0.3rem must give a plain 0, with no rounding remainder. Blanks
  // around the number stay but drop out of the selection. Units in the wrong case, a trailing ";"
  // or a doubled unit leave the text alone.
  const TCase cases[] = {
      {"a{width:[12px]}", 120, 1, "a{width:[13px]}"},
      {"a{width:[1px]}", -120, 2, "a{width:[-1px]}"},
      {"[1.5em]", -1, 1, "[1.4em]"},
      {"[0.3rem]", -1, 3, "[0rem]"},
      {"[1ex]", 1, 1, "[2.1ex]"},
      {"[100ms]", 1, 1, "[200ms]"},
      {"[5s]", 1, 1, "[6s]"},
      {"[45deg]", -1, 1, "[44deg]"},
      {"[5]", 1, 1, "[6]"},
      {"[0.5]", 1, 1, "[1.5]"},
      {"a [ 12px ] b", 1, 1, "a  [13px]  b"},
      {"[10kHz]", 1, 1, "[11kHz]"},
      {"[2rem]", 1, 1, "[2.1rem]"},
      {"[5PX]", 1, 1, "[5PX]"},
      {"[12px;]", 1, 1, "[12px;]"},
      {"[5pxem]", 1, 1, "[5pxem]"},
  };
  for (const TCase &c : cases) {
    TAssistFixture f;
    f.Make();
    EXPECT_EQ(Wheel(f, QString::fromUtf8(c.Marked), c.Delta, c.Turns), QString::fromUtf8(c.Expected))
        << c.Marked;
  }
}

// Under a locale with a decimal comma, 1.5em was no number and a step wrote
// 1,5em.
TEST(SmartEditWheel, DecimalPointWhateverTheLocale) {
  // Keeps the current default, which is process-wide and has to be put back for the tests that
  // follow. The check below is an EXPECT, so a failure still reaches that line.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TAssistFixture f;
  f.Make();
  EXPECT_EQ(Wheel(f, "[1.5em]", 1), "[1.6em]");
  QLocale::setDefault(previous);
}

TEST(SmartEditWheel, NothingSelectedOrSwitchedOff) {
  TAssistFixture f;
  f.Make();
  // A caret inside the number is not enough: without a selection the turn is taken but changes
  // nothing.
  f.SetText("a{width:1|2px}");
  bool handled = false;
  f.SmartEdit->MouseWheel(Qt::ShiftModifier, 1, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(f.Editor->Text(), "a{width:12px}");
  f.SmartEdit->UseWheelInput = false;
  EXPECT_EQ(Wheel(f, "[12px]", 1), "[12px]");
}

TEST(SmartEditWheel, CyclingValues) {
  TAssistFixture f;
  f.WriteFile("sedit_html.dat", "[P]\nalign,(left,center,right)\ntitle,(only)\n");
  // The first line is the header and is not read as a property.
  f.WriteFile("sedit_css.dat",
              "h\n"
              "display\t2\tblock|inline|%shorthand|none\t\t\t\t0\t\t\t\n"
              "color\t2\t%list_color\t\t\t\t0\t\t\t\n");
  f.Make();
  struct TCase {
    const char *Marked;
    int Delta;
    const char *Expected;
  };
  // Lists wrap at both ends. A value not in the list acts as the first one: "other" goes up to
  // center and down to right. Vendor prefixes cycle from the plain name through -moz-, -webkit-,
  // -o- and -ms-, but a property name in a style attribute stays.
  const TCase cases[] = {
      {"<p align=\"[left]\">", 1, "<p align=\"[center]\">"},
      {"<p align=\"[right]\">", 1, "<p align=\"[left]\">"},
      {"<p align=\"[left]\">", -1, "<p align=\"[right]\">"},
      {"<p align=\"[other]\">", 1, "<p align=\"[center]\">"},
      {"<p align=\"[other]\">", -1, "<p align=\"[right]\">"},
      {"<p title=\"[only]\">", 1, "<p title=\"[only]\">"},
      {"a{display:[block];}", 1, "a{display:[inline];}"},
      {"a{display:[none];}", 1, "a{display:[block];}"},
      {"a{[border-radius]:0;}", 1, "a{[-moz-border-radius]:0;}"},
      {"a{[border-radius]:0;}", -1, "a{[-ms-border-radius]:0;}"},
      {"a{[-webkit-border-radius]:0;}", 1, "a{[-o-border-radius]:0;}"},
      {"<p style=\"[color]:red\">", 1, "<p style=\"[color]:red\">"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(Wheel(f, QString::fromUtf8(c.Marked), c.Delta), QString::fromUtf8(c.Expected))
        << c.Marked;
  // The empty text of the colour-dialog row once erased the value.
  const QString down = Wheel(f, "a{color:[aliceblue];}", -1);
  // Together these two demand some text between the brackets, without fixing which colour it is.
  EXPECT_NE(down, "a{color:[];}");
  EXPECT_TRUE(down.startsWith("a{color:[") && down.size() > QString("a{color:[];}").size());
}

}  // namespace
