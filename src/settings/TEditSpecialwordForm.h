#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "特殊文字の追加": one entry of the special-character list, for adding and
// for changing. The caller reads `Accepted` and the three boxes afterwards.
class TEditSpecialwordForm : public QDialog {
  Q_OBJECT

public:
  explicit TEditSpecialwordForm(QWidget *owner = nullptr);

  bool Accepted = false;
  QLineEdit *Name;
  QLineEdit *Code;
  QLineEdit *Character;
  QPushButton *Ok;
  QPushButton *Button2;

  void FormShow();
  void CodeChange();
  void OkClick();
  void Button2Click();

protected:
  void showEvent(QShowEvent *event) override;
};
