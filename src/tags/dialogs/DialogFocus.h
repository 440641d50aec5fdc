#pragma once

class QDialog;

// How the builders and tag dialogs take the keyboard when they open.
namespace DialogFocus {

// Typing starts in the first field in Tab order (not a page tab, nor a
// button beside a field), unless the dialog's show handler already gave a
// field the focus.
void FocusFirstFieldUnlessChosen(QDialog *dialog);

// Enter on a button beside a field (a field's "参照", the link dialog's
// "現在のファイル") is still OK, as it is in the field: only Space presses
// that button. The buttons of the dialog's own row (Cancel) keep Enter.
void KeepEnterForTheDefaultButton(QDialog *dialog);

// Both, for a dialog shown the first time.
void PrepareFirstShow(QDialog *dialog);

}  // namespace DialogFocus
