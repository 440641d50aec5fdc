/*
 * Holds the inputs that the caller sets, the DlgResult it reads afterwards, and the widgets;
 * FormShow prepares the list, and the other methods answer its signals and the buttons.
 */
#pragma once

#include "tags/dialogs/FormDialog.h"

#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

// "カラーネームの取得": one of the 139 CSS colour names, with its code.
class TCommonClrNameDlgForm : public TFormDialog {
  Q_OBJECT

 public:
  explicit TCommonClrNameDlgForm(QWidget *owner);

  QString DlgExplanation;
  QString DlgTitle;
  QString DlgValue;
  QString DlgResult;

  QListWidget *ValueBox;
  QPushButton *Button1;
  QPushButton *Button2;
  QLabel *Code;

  void FormShow() override;
  void ValueBoxChange();
  void Button1Click();
  void Button2Click();
};
