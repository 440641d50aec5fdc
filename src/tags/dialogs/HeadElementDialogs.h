#pragma once

#include "tags/dialogs/TagDialogPattern.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

// The single tags of a document's HEAD. None has a style row; all but BASE
// refuse OK silently while a required field is empty.

class TTagBaseForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagBaseForm(QWidget *owner);
  QString BuildTagText() const override;

  QLineEdit *Href;
  QComboBox *Target;
};

class TTagLinkForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagLinkForm(QWidget *owner);
  QString BuildTagText() const override;
  void FormShow() override;
  void Button1Click() override;

  QComboBox *RelRev;
  QLineEdit *Href;
  QToolButton *SpeedButton1;
};

class TTagMetaForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagMetaForm(QWidget *owner);
  QString BuildTagText() const override;
  void Button1Click() override;

  QComboBox *Name;
  QLineEdit *Content;
};

class TTagMetaCharsetForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagMetaCharsetForm(QWidget *owner);
  QString BuildTagText() const override;
  void FormShow() override;
  void Button1Click() override;

  QComboBox *Charset;
};

class TTagMetaReloadForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagMetaReloadForm(QWidget *owner);
  QString BuildTagText() const override;
  void FormShow() override;
  void Button1Click() override;
  // 0 reloads the same file, 1 loads another.
  void StyleClick(int index);

  QGroupBox *StyleGroup;
  QButtonGroup *Style;
  QLineEdit *Href;
  QToolButton *SpeedButton1;
  QComboBox *WaitTime;
};

// The open-file filters of the LINK and refresh dialogs' reference buttons.
extern const QString HeadLinkFileFilter;
