#include "markup/MarkupEditor.h"

#include <algorithm>

int TTextEditor::Clamp(int value) const {
  return std::clamp(value, 0, static_cast<int>(FText.size()));
}

void TTextEditor::SetText(const QString &text) {
  FText = text;
  FAnchor = FCaret = 0;
}

void TTextEditor::SetSelectionStart(int value) {
  FAnchor = FCaret = Clamp(value);
}

void TTextEditor::SetSelectionLength(int value) {
  FCaret = Clamp(FAnchor + value);
}

QString TTextEditor::SelectedText() const {
  const int low = std::min(FAnchor, FCaret);
  return FText.mid(low, std::abs(FCaret - FAnchor));
}

void TTextEditor::SetSelectedText(const QString &text) {
  const int low = std::min(FAnchor, FCaret);
  FText.replace(low, std::abs(FCaret - FAnchor), text);
  FAnchor = FCaret = low + static_cast<int>(text.size());
}
