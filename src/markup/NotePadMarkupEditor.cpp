#include "markup/NotePadMarkupEditor.h"

#include "editor/NotePadView.h"

QString TNotePadMarkupEditor::Text() const {
  return FNotePad.Text();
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
