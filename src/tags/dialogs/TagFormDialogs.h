#pragma once

#include "tags/dialogs/TagDialogPattern.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;

// APPLET: class file and size; no style row.
class TTagAppletForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagAppletForm(QWidget *owner);
  QLineEdit *Code = nullptr;
  QToolButton *SpeedButton1 = nullptr;
  QLineEdit *Width = nullptr;
  QLineEdit *Height = nullptr;
  QString BuildTagText() const override;
  void FormShow() override;
};

// BUTTON: name, value and the always written TYPE.
class TTagButtonForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagButtonForm(QWidget *owner);
  QLineEdit *Name = nullptr;
  QLineEdit *Value = nullptr;
  QComboBox *Type = nullptr;
  QString BuildTagText() const override;
  void FormShow() override;
};

// FORM: action, method and encoding type.
class TTagFormForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagFormForm(QWidget *owner);
  QLineEdit *Action = nullptr;
  QToolButton *SpeedButton1 = nullptr;
  QComboBox *Method = nullptr;
  QComboBox *Mime = nullptr;
  QString BuildTagText() const override;
  void FormShow() override;
};

// TEXTAREA: name, rows and columns.
class TTagTextareaForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagTextareaForm(QWidget *owner);
  QLineEdit *Name = nullptr;
  QLineEdit *Rows = nullptr;
  QLineEdit *Cols = nullptr;
  QString BuildTagText() const override;
  void FormShow() override;
};

// FRAME: source, name, scrolling, margins and borders.
class TTagFrameForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagFrameForm(QWidget *owner);
  QTabWidget *PageControl = nullptr;
  QLineEdit *Name = nullptr;
  QCheckBox *FrameBorder = nullptr;
  QCheckBox *Noresize = nullptr;
  QLineEdit *Src = nullptr;
  QToolButton *SpeedButton2 = nullptr;
  QButtonGroup *Scrolling = nullptr;
  QComboBox *Marginwidth = nullptr;
  QComboBox *Marginheight = nullptr;
  QString BuildTagText() const override;
  void FormShow() override;
};

// FRAMESET: the split direction and its sizes; OK is `Ok`, enabled while the
// sizes are not empty once they have been typed into.
class TTagFramesetForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagFramesetForm(QWidget *owner);
  QButtonGroup *BreakType = nullptr;
  QLineEdit *ColsRows = nullptr;
  QCheckBox *NoFrame = nullptr;
  QPushButton *Ok = nullptr;
  QString BuildTagText() const override;
  void OkClick();
  void ColsRowsChange();
};

// IFRAME: source, name, size, margins, alignment, scrolling and border.
class TTagIframeForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagIframeForm(QWidget *owner);
  QLineEdit *Src = nullptr;
  QToolButton *SpeedButton1 = nullptr;
  QLineEdit *Name = nullptr;
  QLineEdit *Width = nullptr;
  QLineEdit *Height = nullptr;
  QLineEdit *Marginwidth = nullptr;
  QLineEdit *Marginheight = nullptr;
  QComboBox *Align = nullptr;
  QCheckBox *Frameborder = nullptr;
  QCheckBox *Scrolling = nullptr;
  QString BuildTagText() const override;
  void FormShow() override;
};
