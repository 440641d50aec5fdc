#pragma once

#include "tags/dialogs/TagDialogPattern.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// FONT and BASEFONT with a preview of the face, size and colour.
class TTagFontForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagFontForm(QWidget *owner);

  // 0 builds FONT, 1 BASEFONT.
  int BaseFontMode = 0;

  QLabel *Preview = nullptr;
  QComboBox *Face = nullptr;
  QToolButton *SpeedButton1 = nullptr;
  QComboBox *Size = nullptr;
  QComboBox *Color = nullptr;

  QString BuildTagText() const override;
  void FormShow() override;
  void FaceChange();
  void SizeChange();
  void ColorChange();
  void SpeedButton1Click();
  // Preview size in points of a Size entry.
  static int PreviewPointSize(int entry);
};

// Headings H1 to H6: the start tag and its end tag.
class TTagHForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagHForm(QWidget *owner);

  QString EndTagText;

  QLabel *Preview = nullptr;
  QComboBox *Align = nullptr;
  QComboBox *Size = nullptr;

  QString BuildTagText() const override;
  QString BuildEndTagText() const;
  QString StyleElementName() const override;
  void FormShow() override;
  void Button1Click() override;
  void SizeChange();
  void AlignChange();
};

// HR with a drawn preview of the rule.
class TTagHRForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagHRForm(QWidget *owner);

  QLabel *PreviewImage = nullptr;
  QComboBox *Size = nullptr;
  QComboBox *Width = nullptr;
  QComboBox *Align = nullptr;
  QCheckBox *Noshade = nullptr;
  QComboBox *Color = nullptr;

  QString BuildTagText() const override;
  void FormShow() override;
  void SizeChange();
  void NoshadeClick();
  void DrawPreview();
  // The preview's line size: Width and Size read as integers, 360 and 2 when
  // they are not.
  QSize PreviewLineSize() const;
};

// RUBY: the whole element from the base text and the ruby text.
class TTagRubyForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagRubyForm(QWidget *owner);

  QLabel *PreviewImage = nullptr;
  QLineEdit *Rt = nullptr;
  QLineEdit *Rb = nullptr;

  QString BuildTagText() const override;
  void FormShow() override;
  // OK does nothing until both texts are filled in.
  void Button1Click() override;
  void RtChange();
  void DrawPreview();
};
