/*
 * Passes the markup library's editor calls on to the notepad control, which holds the text and the
 * selection, so nothing is cached here. Reads of a range or of the whole text go to the control's
 * string buffer instead of through Text(). The control is held by reference and must outlive this
 * object.
 */
#include "markup/NotePadMarkupEditor.h"

#include "editor/text/NotePadString.h"
#include "editor/view/NotePadView.h"

#include <algorithm>

QString TNotePadMarkupEditor::Text() const {
  return FNotePad.Text();
}

QString TNotePadMarkupEditor::TextRange(int start, int length) const {
  const TStringBuffer &buffer = FNotePad.NotePadString()->InternalSB();
  const int size = buffer.StringLength();
  // The start is clamped first so that size - start cannot be negative, as the upper bound of the
  // next clamp requires. With 10 characters, start 8 and length 5 read 2.
  start = std::clamp(start, 0, size);
  return buffer.GetString(start, std::clamp(length, 0, size - start));
}

void TNotePadMarkupEditor::ReadText(
    const std::function<void(const TTextPieces &)> &read) const {
  const TStringBuffer &buffer = FNotePad.NotePadString()->InternalSB();
  // The buffer's joined view goes out as the first run with an empty second one. The pieces are
  // built inside the callback, so a reader must not keep them.
  buffer.ReadJoined([&](QStringView text) { read(TTextPieces{text, QStringView()}); });
}

std::optional<bool> TNotePadMarkupEditor::ScriptOpenAt(int position) const {
  return FNotePad.ScriptOpenAt(position);
}

int TNotePadMarkupEditor::TextLength() const {
  return FNotePad.TextLength();
}

int TNotePadMarkupEditor::SelectionStart() const {
  return FNotePad.SelectionStart();
}

void TNotePadMarkupEditor::SetSelectionStart(int value) {
  FNotePad.SetSelectionStart(value);
}

int TNotePadMarkupEditor::SelectionLength() const {
  return FNotePad.SelectionLength();
}

void TNotePadMarkupEditor::SetSelectionLength(int value) {
  FNotePad.SetSelectionLength(value);
}

QString TNotePadMarkupEditor::SelectedText() const {
  return FNotePad.SelectedText();
}

void TNotePadMarkupEditor::SetSelectedText(const QString &text) {
  FNotePad.SetSelectedText(text);
}

void TNotePadMarkupEditor::ScrollToCaret() {
  FNotePad.ScrollToCaret();
}

void TNotePadMarkupEditor::SetFocus() {
  FNotePad.setFocus();
}
