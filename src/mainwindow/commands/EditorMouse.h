#pragma once

#include <QString>

class THtmlMethod;
class TMarkupEditor;

// What a file dropped from the file selector turns into at the caret, decided
// over the editor interface.
namespace EditorMouse {

struct TDroppedFile {
  QString FullPath;
  bool IsPicture = false;
};

// Inserts markup for the file at the caret: an attribute of the tag around
// the caret, a url() value in the style rule around it, or a whole tag
// elsewhere. relativePath is the file's path relative to the document; when
// it is empty (the relative path was refused) nothing is inserted. Returns
// whether the text changed. Reads [STYLESHEET] InsertQuoteInUrlFunc.
bool InsertDroppedFile(TMarkupEditor &editor, THtmlMethod &html, const TDroppedFile &file,
                       const QString &relativePath);

// The vertical scroll request of one wheel event without Shift: the editor's
// scroll-up or scroll-down code, or 0 for a delta of 0.
int WheelScrollCode(int delta);

}  // namespace EditorMouse
