#pragma once

#include "tags/dialogs/FormDialog.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// "CSSの適用方法": a CLASS or ID defined for the tag, or a STYLE text.
class TStyleApplyForm : public TFormDialog {
  Q_OBJECT

 public:
  explicit TStyleApplyForm(QWidget *owner);

  QString TagName;
  QString ResultValue;
  QString ResultKind;
  bool Confirmed = false;

  QLabel *Label1;
  QRadioButton *TypeClass;
  QRadioButton *TypeId;
  QRadioButton *TypeStyle;
  QComboBox *Class;
  QComboBox *Id;
  QLineEdit *Style;
  QToolButton *GetStyle;
  QPushButton *Button1;
  QPushButton *Button2;
  QPushButton *Button3;

  void FormShow() override;
  void TypeClassClick();
  void TypeIdClick();
  void TypeStyleClick();
  void GetStyleClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();

  // The class or ID selectors of the document for a tag, without what comes
  // up to and including their first mark.
  static QStringList BareNames(const std::vector<QString> &selectors, QChar mark);

 private:
  void EnableOnly(QWidget *field);
};

// The style picker of the tag commands: true when the user confirmed, with
// the value and its kind ("CLASS", "ID" or "STYLE").
bool OpenStyleApplyDialog(QWidget *owner, QString &value, QString &kind, const QString &tagName);
