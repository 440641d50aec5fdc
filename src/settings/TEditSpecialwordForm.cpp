/*
 * Asks for one special character in a small dialog and hands it back through its own members. Each
 * edit in a box passes through CodeChange, which decides whether OK can be pressed. OkClick then
 * checks the fields before it sets Accepted and closes, while cancelling closes without touching
 * that flag.
 */
#include "settings/TEditSpecialwordForm.h"

#include "platform/MessageBox.h"
#include "settings/SpecialwordList.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TEditSpecialwordForm::TEditSpecialwordForm(QWidget *owner) : QDialog(owner) {
  setObjectName(u"EditSpecialwordForm"_s);
  setWindowTitle(u"特殊文字の追加"_s);
  auto *layout = new QVBoxLayout(this);
  auto *group = new QGroupBox(u"設定"_s, this);
  auto *form = new QFormLayout(group);
  const auto box = [group](const char *name, const QString &hint) {
    auto *edit = new QLineEdit(group);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(hint);
    edit->setMinimumWidth(220);
    return edit;
  };
  Name = box("Name", QString());
  Code = box("Code", u"表示文字を特殊文字変換にかけた時に表示される参照コード"_s);
  Character = box("Character", u"文字参照コードを通常文字変換にかけた時に変換される文字"_s);
  form->addRow(u"キーワードの名称(&N):"_s, Name);
  form->addRow(u"文字参照コード(&C):"_s, Code);
  form->addRow(u"表示文字(&A):"_s, Character);
  layout->addWidget(group);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  Ok = new QPushButton(u"OK"_s, this);
  Ok->setObjectName(u"Ok"_s);
  Ok->setDefault(true);
  // The boxes start empty, so OK starts disabled. textChanged also fires for setText, so a caller
  // that fills in name and code enables it.
  Ok->setEnabled(false);
  Button2 = new QPushButton(u"キャンセル"_s, this);
  Button2->setObjectName(u"Button2"_s);
  buttons->addWidget(Ok);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);

  for (QLineEdit *edit : {Name, Code, Character})
    connect(edit, &QLineEdit::textChanged, this, &TEditSpecialwordForm::CodeChange);
  connect(Ok, &QPushButton::clicked, this, &TEditSpecialwordForm::OkClick);
  connect(Button2, &QPushButton::clicked, this, &TEditSpecialwordForm::Button2Click);
}

void TEditSpecialwordForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

void TEditSpecialwordForm::FormShow() {
  // Places the dialog 50 pixels right of and below the owner's window frame. Without an owner the
  // position is left as it is.
  if (const QWidget *reference = parentWidget())
    move(reference->window()->frameGeometry().topLeft() + QPoint(50, 50));
}

void TEditSpecialwordForm::CodeChange() { Ok->setEnabled(!Code->text().isEmpty() && !Name->text().isEmpty()); }

void TEditSpecialwordForm::OkClick() {
  if (Code->text().isEmpty() || Name->text().isEmpty())
    return;
  // The list is stored comma-separated without quoting: a comma would split
  // the entry into other fields when it is read back.
  for (QLineEdit *edit : {Name, Code, Character}) {
    if (!SpecialwordList::HoldsSeparator(edit->text()))
      continue;
    // The first field with a comma gets the focus after the message. The dialog stays open and
    // Accepted stays false.
    MessageBox(this, u"「,」（カンマ）は使用できません。\r\n特殊文字の一覧は「,」で区切って保存されるため、名称・参照コード・表示文字のいずれにも入力できません。"_s,
               u"KEST LINE"_s, MB_OK | MB_ICONWARNING);
    edit->setFocus();
    return;
  }
  Accepted = true;
  accept();
}

void TEditSpecialwordForm::Button2Click() { reject(); }
