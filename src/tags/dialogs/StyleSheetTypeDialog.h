#pragma once

#include "tags/dialogs/FormDialog.h"

#include <QStringList>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TMarkupEditor;

namespace StyleRule {

// The pseudo-classes and pseudo-elements offered after the selector name.
const QStringList &PseudoNames();
// The rule for kind 0 (selector), 1 (selector with a pseudo entry) or 2
// (declarations alone); `block` lays the declarations out between braces.
QString RuleText(int kind, const QString &name, const QString &pseudo, const QString &declarations,
                 const std::function<QString(const QString &)> &block);

}  // namespace StyleRule

// The first step of building a style rule: its kind and selector name. OK
// asks the style-sheet builder for the declarations and writes the rule over
// the editor's selection.
class TStyleSheetTypeForm : public TFormDialog {
  Q_OBJECT

 public:
  explicit TStyleSheetTypeForm(QWidget *owner, TMarkupEditor *editor = nullptr);

  QRadioButton *Type01;
  QRadioButton *Type02;
  QRadioButton *Type03;
  QLineEdit *ClassName;
  QComboBox *GiziName;
  QPushButton *Button1;
  QPushButton *Button2;

  int Kind() const;
  void FormShow() override;
  void Type01Click();
  void Type02Click();
  void Type03Click();
  void GiziNameChange();
  void Button1Click();
  void Button2Click();

 private:
  TMarkupEditor *FEditor;
};
