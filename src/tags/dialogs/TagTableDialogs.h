#pragma once

#include "tags/dialogs/TagDialogPattern.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;

// TABLE with its sizes, background and border colours.
class TTagTableForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagTableForm(QWidget *owner);
  QTabWidget *PageControl = nullptr;
  QComboBox *Bgcolor = nullptr;
  QLineEdit *Background = nullptr;
  QToolButton *SpeedButton1 = nullptr;
  QComboBox *Align = nullptr;
  QLineEdit *Vspace = nullptr;
  QLineEdit *Hspace = nullptr;
  QLineEdit *Width = nullptr;
  QLineEdit *Height = nullptr;
  QLineEdit *Cellspacing = nullptr;
  QLineEdit *Cellpadding = nullptr;
  QLineEdit *Border = nullptr;
  QComboBox *Bordercolor = nullptr;
  QComboBox *Bordercolorlight = nullptr;
  QComboBox *Bordercolordark = nullptr;
  QString BuildTagText() const override;
  void FormShow() override;
};

// TR, and the base of the cell dialog: alignment, background colour and
// picture.
class TTagTrForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagTrForm(QWidget *owner);
  QComboBox *Align = nullptr;
  QComboBox *Valign = nullptr;
  QComboBox *Bgcolor = nullptr;
  QLineEdit *Background = nullptr;
  QToolButton *SpeedButton1 = nullptr;
  QString BuildTagText() const override;
  void FormShow() override;

 protected:
  TTagTrForm(QWidget *owner, const QString &caption, const QString &element);
  QString BuildRowTag(const QString &element) const;
};

// TD or TH, chosen by CellStyle (preset from CellKind).
class TTagTdForm : public TTagTrForm {
  Q_OBJECT

 public:
  explicit TTagTdForm(QWidget *owner);
  // 0 TD, 1 TH; set before showing.
  int CellKind = 0;
  QButtonGroup *CellStyle = nullptr;
  // "TD" or "TH", as chosen in CellStyle.
  QString CellName() const;
  QString BuildTagText() const override;
  QString StyleElementName() const override { return CellName(); }
  void FormShow() override;
};
