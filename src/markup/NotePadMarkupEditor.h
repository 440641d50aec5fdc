#pragma once

#include "markup/MarkupEditor.h"

class TNotePad;

// The markup library's view of the editing control: every tag tool hands the
// library its editor through this.
class TNotePadMarkupEditor : public TMarkupEditor {
 public:
  explicit TNotePadMarkupEditor(TNotePad &notePad) : FNotePad(notePad) {}

  QString Text() const override;
  // Read straight from the control's text store, without building the text.
  QString TextRange(int start, int length) const override;
  int TextLength() const override;
  // The text store's runs on either side of its gap, read in place.
  void ReadText(const std::function<void(const TTextPieces &)> &read) const override;
  std::optional<bool> ScriptOpenAt(int position) const override;
  int SelectionStart() const override;
  void SetSelectionStart(int value) override;
  int SelectionLength() const override;
  void SetSelectionLength(int value) override;
  QString SelectedText() const override;
  void SetSelectedText(const QString &text) override;
  void ScrollToCaret() override;
  void SetFocus() override;

 private:
  TNotePad &FNotePad;
};
