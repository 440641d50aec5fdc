/*
 * Checks how the editor's keys turn into actions, and how Tab moves through markup and style
 * rules. The key tables map a key, its modifiers and the selection to an action. The walking tests
 * start from text with the caret written as "|", send one or more Tabs and compare the text with
 * the new caret or the selection in brackets. A Tab that isn't used for walking comes back as
 * character 9, for the plain Tab handling to take.
 */
#include "mainwindow/commands/EditorKeyRouting.h"

#include "mainwindow/CommandsTestSupport.h"
#include "markup/HtmlMethod.h"

#include <vector>

using namespace EditorKeyRouting;
using namespace KlCommandsTest;

namespace {

// Keeps one markup object for a whole test, so that successive Tabs work with the same one, as
// well as with the selection the previous Tab left in the editor.
class EditorKeyRoutingTest : public CommandsTest {
 protected:
  // Presses Tab (with or without Shift) in a markup document and returns the
  // editor's text with its selection marked; `passed` tells whether the key
  // went on to the plain Tab handling.
  QString Tab(TTextEditor &editor, bool shift = false, bool *passed = nullptr,
              bool *candidates = nullptr) {
    // Starts false on each call, so a value reported through `candidates` comes from this Tab and
    // not from an earlier one.
    bool open = false;
    const QChar key = WalkTab(editor, Html, shift, true, open);
    if (passed)
      *passed = key == QChar(9);
    if (candidates)
      *candidates = open;
    return Marked(editor);
  }

  THtmlMethod Html;
};

// Modifiers must match exactly: Shift+Delete cuts, but with Ctrl added it does nothing, and
// without a selection there is nothing to cut. Qt usually reports Shift+Tab as Key_Backtab, so
// both key codes with Shift have to mark the previous tab. Escape acts only while something is
// selected.
TEST(EditorKeyRouting, KeyDownActions) {
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
  const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
  struct TCase {
    int Key;
    Qt::KeyboardModifiers Shift;
    bool Selection;
    TKeyDownAction Action;
  } cases[] = {
      {Qt::Key_Menu, none, false, TKeyDownAction::ContextMenuEvent},
      {Qt::Key_Escape, none, true, TKeyDownAction::ClearSelection},
      {Qt::Key_Escape, none, false, TKeyDownAction::None},
      {Qt::Key_Tab, ctrlAlt, false, TKeyDownAction::MarkNextTab},
      {Qt::Key_Backtab, ctrlAlt | shift, false, TKeyDownAction::MarkPreviousTab},
      {Qt::Key_Tab, ctrlAlt | shift, false, TKeyDownAction::MarkPreviousTab},
      {Qt::Key_Tab, Qt::ControlModifier, false, TKeyDownAction::None},
      {Qt::Key_CapsLock, shift, false, TKeyDownAction::RepaintStatusBar},
      {Qt::Key_CapsLock, none, false, TKeyDownAction::None},
      {Qt::Key_Insert, shift, false, TKeyDownAction::Paste},
      {Qt::Key_Insert, none, false, TKeyDownAction::None},
      {Qt::Key_Delete, shift, true, TKeyDownAction::CutSelection},
      {Qt::Key_Delete, shift, false, TKeyDownAction::None},
      {Qt::Key_Delete, shift | Qt::ControlModifier, true, TKeyDownAction::None},
      {Qt::Key_A, shift, true, TKeyDownAction::None},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(KeyDownAction(c.Key, c.Shift, c.Selection), c.Action) << c.Key << " " << c.Shift;
}

// Ctrl and Alt are both tested because either may be let go first.
TEST(EditorKeyRouting, KeyUpActions) {
  EXPECT_EQ(KeyUpAction(Qt::Key_NumLock), TKeyUpAction::RepaintStatusBar);
  EXPECT_EQ(KeyUpAction(Qt::Key_Tab), TKeyUpAction::None);
  EXPECT_EQ(KeyUpAction(Qt::Key_Backtab), TKeyUpAction::None);
  // Releasing Ctrl or Alt after Ctrl+Alt+Tab activates the marked tab.
  EXPECT_EQ(KeyUpAction(Qt::Key_Alt), TKeyUpAction::ActivateMarkedTab);
  EXPECT_EQ(KeyUpAction(Qt::Key_Control), TKeyUpAction::ActivateMarkedTab);
}

TEST_F(EditorKeyRoutingTest, TabWalksThroughTheAttributesOfATag) {
  TTextEditor editor = EditorAt(R"(x <a| href="x.html" title="t">y)");
  // The steps run on one editor, each from the selection the step before left, so their order
  // matters. A quoted attribute takes two Tabs, first the whole of it and then the value inside
  // the quotes; after the last value the caret leaves the tag.
  const std::vector<const char *> steps = {
      R"(x <a [href="x.html"] title="t">y)",
      R"(x <a href="[x.html]" title="t">y)",
      R"(x <a href="x.html" [title="t"]>y)",
      R"(x <a href="x.html" title="[t]">y)",
      R"(x <a href="x.html" title="t">|y)",
  };
  for (const char *expected : steps) {
    // Preset to the opposite of what is expected, so that the result has to come from the call.
    bool passed = true;
    EXPECT_EQ(Tab(editor, false, &passed), QString::fromUtf8(expected));
    EXPECT_FALSE(passed);
  }
}

// With JumpTag on, Shift+Tab leaves the tag from anywhere in it; with it off the key is passed on
// and the caret stays. A DOCTYPE is left as a whole even without Shift, while comments and plain
// text don't take the key.
TEST_F(EditorKeyRoutingTest, TabInTagsDeclarationsAndComments) {
  struct TCase {
    const char *Before;
    bool Shift;
    int JumpTag;
    const char *After;
    bool Passed;
  } cases[] = {
      // Right before ">" the caret steps behind the tag.
      {R"(<img src="a.png"|>b)", false, 1, R"(<img src="a.png">|b)", false},
      // An unquoted attribute is selected up to the next blank.
      {"<td| width=5 id=\"a\">", false, 1, "<td [width=5] id=\"a\">", false},
      {"<input| disabled id=\"a\">", false, 1, "<input [disabled] id=\"a\">", false},
      {R"(<p cl|ass="a">x)", true, 1, R"(<p class="a">|x)", false},
      {R"(<p cl|ass="a">x)", true, 0, R"(<p cl|ass="a">x)", true},
      {"<!DOCTYPE h|tml>\n<html>", false, 1, "<!DOCTYPE html>|\n<html>", false},
      {"<!-- a |b -->", false, 1, "<!-- a |b -->", true},
      {"plain |text", false, 1, "plain |text", true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Before);
    // Written before each case, since the setting would otherwise carry over from the one before.
    WriteSetting("SMARTEDIT", "JumpTag", c.JumpTag);
    TTextEditor editor = EditorAt(QString::fromUtf8(c.Before));
    bool passed = false;
    EXPECT_EQ(Tab(editor, c.Shift, &passed), QString::fromUtf8(c.After));
    EXPECT_EQ(passed, c.Passed);
  }
}

// The setting governs both kinds of walking, so a tag and a style rule are tried.
TEST_F(EditorKeyRoutingTest, OptimizedTagSelectOffPassesTheKey) {
  WriteSetting("SMARTEDIT", "OptimizedTagSelect", 0);
  for (const char *text : {R"(<a| href="x">)", "p {\n  co|lor: red;\n}"}) {
    TTextEditor editor = EditorAt(QString::fromUtf8(text));
    bool passed = false;
    EXPECT_EQ(Tab(editor, false, &passed), QString::fromUtf8(text));
    EXPECT_TRUE(passed);
  }
}

TEST_F(EditorKeyRoutingTest, TabWalksThroughARuleAndWrapsAround) {
  TTextEditor editor = EditorAt("p {\n  co|lor: red;\n  margin: 0;\n}");
  // Each declaration takes two stops: the property with its colon, then the value with its leading
  // blank and its semicolon. From the last value the walk returns to the first property instead of
  // leaving the rule.
  const std::vector<const char *> steps = {
      "p {\n  [color:] red;\n  margin: 0;\n}",
      "p {\n  color:[ red;]\n  margin: 0;\n}",
      "p {\n  color: red;\n  [margin:] 0;\n}",
      "p {\n  color: red;\n  margin:[ 0;]\n}",
      "p {\n  [color:] red;\n  margin: 0;\n}",
  };
  for (const char *expected : steps) {
    bool passed = true;
    EXPECT_EQ(Tab(editor, false, &passed), QString::fromUtf8(expected));
    EXPECT_FALSE(passed);
  }
}

TEST_F(EditorKeyRoutingTest, TabAfterTheIndentOfADeclarationLineIndents) {
  // Directly behind the indent or behind a semicolon, Tab must remain usable for indenting, so the
  // walk lets the key through. The text is unchanged here because inserting the tab is left to the
  // plain handling.
  for (const char *text : {"p {\n  |color: red;\n}", "p {\n\t|color: red;\n}",
                           "p { color: red;|margin: 0 }"}) {
    TTextEditor editor = EditorAt(QString::fromUtf8(text));
    bool passed = false;
    EXPECT_EQ(Tab(editor, false, &passed), QString::fromUtf8(text));
    EXPECT_TRUE(passed) << text;
  }
}

TEST_F(EditorKeyRoutingTest, ShiftTabInARuleJumpsBehindTheLastValue) {
  // In a rule on one line the caret goes behind the last semicolon, and the candidate list is
  // asked for so that the next property can be chosen.
  TTextEditor oneLine = EditorAt("p { co|lor: red; }");
  bool candidates = false;
  bool passed = true;
  EXPECT_EQ(Tab(oneLine, true, &passed, &candidates), "p { color: red;| }");
  EXPECT_FALSE(passed);
  EXPECT_TRUE(candidates);

  // On several lines a new declaration line with the rule's indent follows.
  WriteSetting("STYLESHEET", "IndentType", 1);
  // The new line takes the two blanks that indent the existing declaration, and the caret waits
  // behind them.
  TTextEditor lines = EditorAt("p {\n  co|lor: red;\n}");
  EXPECT_EQ(Tab(lines, true, &passed, &candidates), "p {\n  color: red;\n  |\n}");
  EXPECT_TRUE(candidates);

  // With the jump off, the key is used up without any effect. Inside a tag the same setting passes
  // it on instead.
  WriteSetting("SMARTEDIT", "JumpTag", 0);
  TTextEditor off = EditorAt("p { co|lor: red; }");
  EXPECT_EQ(Tab(off, true, &passed, &candidates), "p { co|lor: red; }");
  EXPECT_FALSE(passed);
  EXPECT_FALSE(candidates);
}

TEST_F(EditorKeyRoutingTest, OutsideMarkupTheTabGoesOn) {
  TTextEditor editor = EditorAt(R"(<a| href="x">)");
  // Calls WalkTab directly, because the helper above always claims a markup document. The flag
  // starts as true to show that WalkTab clears it even when it returns the key at once.
  bool open = true;
  EXPECT_EQ(WalkTab(editor, Html, false, false, open), QChar(9));
  EXPECT_FALSE(open);
  EXPECT_EQ(Marked(editor), R"(<a| href="x">)");
}

}  // namespace
