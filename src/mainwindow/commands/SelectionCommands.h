#pragma once

#include <QString>

class THtmlMethod;
class TMarkupEditor;

// The select menu's commands on the markup at the caret and the text tools
// that work on the selection, over the editor interface.
namespace SelectionCommands {

// The selection begins with "<" and its last ">" is its last character.
bool IsWholeTag(const QString &selected);

// Select the tag at the caret, or the next one when a whole tag is selected.
void SelectTag(TMarkupEditor &editor);
// Select the element at the caret, or the next one when a whole tag is selected.
void SelectTagRange(TMarkupEditor &editor);
// Select the innermost element still open at the caret.
void SelectParentTag(TMarkupEditor &editor);
// Remove the start and end tag of the element at the caret, keeping its content.
void DeleteTag(TMarkupEditor &editor);
// The same for the innermost element still open at the caret.
void DeleteParentTag(TMarkupEditor &editor);
// Select the text between the ">" and "<" around the caret, without the
// blanks and line feeds at either end.
void SelectTextBetweenElements(TMarkupEditor &editor);
// Put the caret on the partner of the start or end tag at the caret.
void MoveToMatchingTag(TMarkupEditor &editor);

// Every line of the text followed by the tag and a line feed.
QString AddBrEachEndLine(const QString &text, const QString &tag);

// The conversions of the selection menu's sub-menu. Case (pattern A) keeps
// the length; the special characters (B) replace the selection in one step;
// width and kana (C) delete the selection and insert the result as a second
// edit. Each leaves the result selected; an empty selection is left alone.
enum class TConversion { Upper, Lower, Special, Normal, HalfWidth, FullWidth, Katakana, Hiragana };
void ConvertSelection(TMarkupEditor &editor, TConversion conversion);

// The character-count message: UTF-16 code units and code-page-932 bytes.
QString WordCountMessage(const QString &selected);

// What the select menu enables when it opens.
struct TSelectMenuState {
  bool SelectionTools = false;  // case, width and tag tools on the selection
  bool CloseNearTag = false;
  bool TagItems = false;  // select, remove and select-whole of the tag
};
TSelectMenuState SelectMenuState(TMarkupEditor &editor);

}  // namespace SelectionCommands
