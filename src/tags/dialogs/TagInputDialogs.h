/*
 * Declares the dialogs for the INPUT types, each a TTagDialog that overrides BuildTagText to
 * compose the tag and FormShow to prepare the fields.
 */
#pragma once

#include "tags/dialogs/TagDialogPattern.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// INPUT submit (InputMode 0), reset (1), button (2) and hidden (3).
class TTagInputButtonsForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagInputButtonsForm(QWidget *owner);
  // Set after construction and before showing; FormShow and BuildTagText both read it, and values
  // outside 0 to 3 are clamped when the type word is picked.
  int InputMode = 0;
  QLabel *NameLabel = nullptr;
  QLineEdit *Name = nullptr;
  // Kept as a member because its text changes for a hidden field, whose value is sent but not
  // displayed.
  QLabel *ValueCaption = nullptr;
  QLineEdit *Value = nullptr;
  QString BuildTagText() const override;
  void FormShow() override;
};

// INPUT checkbox (InputMode 0) and radio (1).
class TTagInputCheckboxForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagInputCheckboxForm(QWidget *owner);
  int InputMode = 0;
  QLineEdit *Name = nullptr;
  QLineEdit *Value = nullptr;
  QCheckBox *Checked = nullptr;
  QString BuildTagText() const override;
  void FormShow() override;
};

// INPUT image: a picture that submits the form.
class TTagInputImageForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagInputImageForm(QWidget *owner);
  QLineEdit *Name = nullptr;
  QLineEdit *Src = nullptr;
  QToolButton *SpeedButton1 = nullptr;
  QComboBox *Align = nullptr;
  QLineEdit *Alt = nullptr;
  QString BuildTagText() const override;
  void FormShow() override;
};

// INPUT text (InputMode 0) and password (1).
class TTagInputTextForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagInputTextForm(QWidget *owner);
  // Changes only the TYPE word and the window title; the fields are the same for both modes.
  int InputMode = 0;
  QLineEdit *Name = nullptr;
  QLineEdit *Value = nullptr;
  QLineEdit *Size = nullptr;
  QLineEdit *Maxlength = nullptr;
  QString BuildTagText() const override;
  void FormShow() override;
};
