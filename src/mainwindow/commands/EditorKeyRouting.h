#pragma once

#include <QChar>
#include <QString>
#include <Qt>

class THtmlMethod;
class TMarkupEditor;

// The main editor's own keys, decided without a window: what a key-down does
// after the input-assistance popups have seen it, and where the Tab key walks
// inside a tag or a style rule.
namespace EditorKeyRouting {

enum class TKeyDownAction {
  None,
  ContextMenuEvent,  // the script language's right-button press
  ClearSelection,
  MarkNextTab,
  MarkPreviousTab,
  RepaintStatusBar,
  Paste,
  CutSelection,  // the key is swallowed
};

// The action of a key that reached the main form's own handling.
TKeyDownAction KeyDownAction(int key, Qt::KeyboardModifiers shift, bool hasSelection);

enum class TKeyUpAction { None, RepaintStatusBar, ActivateMarkedTab };

TKeyUpAction KeyUpAction(int key);

// Runs the Tab key through the tag and then the style rule around the caret.
// Returns the key afterwards: 0 when swallowed, Tab when it goes on to the
// plain Tab handling. openCssCandidates is set when the property candidates
// should open at the key-up. Reads [SMARTEDIT] JumpTag and OptimizedTagSelect.
QChar WalkTab(TMarkupEditor &editor, THtmlMethod &html, bool shift, bool markupContext,
              bool &openCssCandidates);

}  // namespace EditorKeyRouting
