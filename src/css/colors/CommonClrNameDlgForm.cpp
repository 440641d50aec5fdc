/*
 * Lets the user pick a colour name from a list and shows its hex code beside it. The caller sets
 * DlgTitle and DlgValue before the dialog is shown, FormShow fills the list and selects the
 * matching name, and OK leaves the chosen name in DlgResult.
 */
#include "css/colors/CommonClrNameDlgForm.h"

#include "css/colors/FavoriteColor.h"
#include "markup/HtmlMethod.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

TCommonClrNameDlgForm::TCommonClrNameDlgForm(QWidget *owner) : TFormDialog(owner) {
  setObjectName(u"CommonClrNameDlgForm"_s);
  setWindowTitle(u"カラーネームの取得"_s);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  resize(405, 387);
  auto *layout = new QGridLayout(this);
  ValueBox = new QListWidget(this);
  ValueBox->setObjectName(u"ValueBox"_s);
  Button1 = new QPushButton(u"OK"_s, this);
  Button1->setObjectName(u"Button1"_s);
  Button1->setDefault(true);
  Button2 = new QPushButton(u"キャンセル"_s, this);
  Button2->setObjectName(u"Button2"_s);
  Code = new QLabel(u"#FFFFFF"_s, this);
  Code->setObjectName(u"Code"_s);
  layout->addWidget(ValueBox, 0, 0, 5, 1);
  layout->addWidget(Button1, 0, 1);
  layout->addWidget(Button2, 1, 1);
  layout->addWidget(new QLabel(u"16進数値:"_s, this), 2, 1);
  layout->addWidget(Code, 3, 1);
  layout->setRowStretch(4, 1);
  layout->setColumnStretch(0, 1);
  connect(ValueBox, &QListWidget::currentRowChanged, this, [this] { ValueBoxChange(); });
  connect(ValueBox, &QListWidget::itemDoubleClicked, this, [this] { Button1Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TCommonClrNameDlgForm::FormShow() {
  if (!DlgTitle.isEmpty())
    setWindowTitle(DlgTitle);
  TFavoriteColor::FillColorNameList(ValueBox);
  ValueBox->setFocus();
  // The comparison ignores case; without a match this loop selects no row.
  for (int row = 0; row < ValueBox->count(); ++row)
    if (ValueBox->item(row)->text().compare(DlgValue, Qt::CaseInsensitive) == 0)
      ValueBox->setCurrentRow(row);
  // Called directly because the list's signal stays silent when the current row has not changed.
  ValueBoxChange();
}

void TCommonClrNameDlgForm::ValueBoxChange() {
  if (QListWidgetItem *item = ValueBox->currentItem())
    Code->setText(THtmlMethod::ColorNameToHex(item->text()));
}

// With no current row DlgResult keeps the value it had, and the dialog is still accepted.
void TCommonClrNameDlgForm::Button1Click() {
  if (QListWidgetItem *item = ValueBox->currentItem())
    DlgResult = item->text();
  accept();
}

// Empties DlgResult so that this button hands back no name.
void TCommonClrNameDlgForm::Button2Click() {
  DlgResult.clear();
  reject();
}
