#pragma once

#include "tags/dialogs/TagDialogPattern.h"

#include <array>

class QCheckBox;
class QRadioButton;
class TMarkupEditor;

// The document type kinds in the order of the dialog's radio buttons.
enum TDoctypeChoice : int {
  dcNone, dcHtml5, dcHtml40Mobile, dcHtml401Strict, dcHtml401Transitional, dcHtml401Frameset,
  dcCHtml10, dcXhtml10Strict, dcXhtml10Transitional, dcXhtml10Frameset, dcXhtml11, dcXhtmlBasic,
  dcIsoIec, dcCount
};

namespace Doctype {

// The kind that a selected declaration names; dcNone when it names none.
TDoctypeChoice Recognize(const QString &selection);
// The declaration of a kind, with the DTD's system identifier when asked, on
// a second line when asked as well; empty for dcNone.
QString Build(TDoctypeChoice choice, bool withDtd, bool withReturn);

}  // namespace Doctype

// Switches the document type declaration: recognises the selected one and
// writes the chosen one into TagText. "記述なし" leaves TagText empty and sets
// RemoveDeclaration, so that the opener takes the old declaration out.
class TTagDoctypeForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagDoctypeForm(QWidget *owner);

  bool RemoveDeclaration = false;
  // The editor whose selection is recognised; the main editor when unset.
  TMarkupEditor *SourceEditor = nullptr;

  std::array<QRadioButton *, dcCount> Types{};
  QRadioButton *TypeNone = nullptr;
  QCheckBox *WithDtd = nullptr;
  QCheckBox *WithReturn = nullptr;

  TDoctypeChoice Choice() const;
  QString BuildTagText() const override;
  void FormShow() override;
  void Button1Click() override;
  void FormClose();

 protected:
  void done(int result) override;
};
