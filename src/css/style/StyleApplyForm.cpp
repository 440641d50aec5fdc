/*
 * Runs a modal dialog that asks whether CSS should reach a tag through a class, an ID or an inline
 * style. OpenStyleApplyDialog sets TagName before it runs the dialog, because FormShow needs the
 * tag to fill the class and ID lists. The radio buttons pass through EnableOnly, so just the field
 * of the chosen kind takes input. OK and discard put their answer in ResultValue and ResultKind
 * and set Confirmed, which decides whether the caller's variables are written.
 */
#include "css/style/StyleApplyForm.h"

#include "css/colors/ColorServices.h"
#include "css/style/BuildStyleSheetForm.h"
#include "markup/HtmlMethod.h"
#include "tags/commands/TagEnvironment.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TStyleApplyForm::TStyleApplyForm(QWidget *owner) : TFormDialog(owner) {
  setObjectName(u"StyleApplyForm"_s);
  setWindowTitle(u"CSSの適用方法"_s);
  auto *root = new QVBoxLayout(this);
  auto *head = new QHBoxLayout;
  auto *image = new QLabel(this);
  image->setObjectName(u"Image1"_s);
  image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  Label1 = new QLabel(u"CSSを適用する方法選択してください。"_s, this);
  Label1->setObjectName(u"Label1"_s);
  head->addWidget(image);
  head->addWidget(Label1, 1);
  root->addLayout(head);
  auto *grid = new QGridLayout;
  TypeClass = new QRadioButton(u"&CLASS"_s, this);
  TypeClass->setObjectName(u"TypeClass"_s);
  TypeClass->setToolTip(u"クラス属性を使用"_s);
  TypeId = new QRadioButton(u"&ID"_s, this);
  TypeId->setObjectName(u"TypeId"_s);
  TypeId->setToolTip(u"ID属性を使用"_s);
  TypeStyle = new QRadioButton(u"&STYLE"_s, this);
  TypeStyle->setObjectName(u"TypeStyle"_s);
  TypeStyle->setToolTip(u"スタイル属性を使用"_s);
  Class = new QComboBox(this);
  Class->setObjectName(u"Class"_s);
  // Editable, so a name that the document does not define yet can be typed as well as picked.
  Class->setEditable(true);
  Class->setFixedWidth(250);
  Id = new QComboBox(this);
  Id->setObjectName(u"Id"_s);
  Id->setEditable(true);
  Id->setFixedWidth(250);
  Style = new QLineEdit(this);
  Style->setObjectName(u"Style"_s);
  Style->setMinimumWidth(351);
  GetStyle = new QToolButton(this);
  GetStyle->setObjectName(u"GetStyle"_s);
  GetStyle->setText(u"作成"_s);
  grid->addWidget(TypeClass, 0, 0);
  grid->addWidget(Class, 0, 1, Qt::AlignLeft);
  grid->addWidget(TypeId, 1, 0);
  grid->addWidget(Id, 1, 1, Qt::AlignLeft);
  grid->addWidget(TypeStyle, 2, 0);
  grid->addWidget(Style, 2, 1);
  grid->addWidget(GetStyle, 2, 2);
  root->addLayout(grid);
  auto *buttons = new QHBoxLayout;
  Button3 = new QPushButton(u"破棄"_s, this);
  Button3->setObjectName(u"Button3"_s);
  Button3->setToolTip(u"現在設定されているスタイルを削除"_s);
  buttons->addWidget(Button3);
  buttons->addStretch();
  Button1 = new QPushButton(u"OK"_s, this);
  Button1->setObjectName(u"Button1"_s);
  Button1->setDefault(true);
  Button2 = new QPushButton(u"キャンセル"_s, this);
  Button2->setObjectName(u"Button2"_s);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  root->addLayout(buttons);
  // The radio buttons share one parent and are therefore exclusive: one is checked from here on,
  // which lets Button1Click treat "neither CLASS nor ID" as STYLE.
  TypeClass->setChecked(true);
  connect(TypeClass, &QRadioButton::clicked, this, [this] { TypeClassClick(); });
  connect(TypeId, &QRadioButton::clicked, this, [this] { TypeIdClick(); });
  connect(TypeStyle, &QRadioButton::clicked, this, [this] { TypeStyleClick(); });
  connect(GetStyle, &QToolButton::clicked, this, [this] { GetStyleClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

// Cuts after the first mark: with '.', "p.note" gives "note" and ".a.b" gives "a.b". Without a
// mark indexOf gives -1, so mid(0) keeps the whole selector.
QStringList TStyleApplyForm::BareNames(const std::vector<QString> &selectors, QChar mark) {
  QStringList names;
  for (const QString &selector : selectors) names << selector.mid(selector.indexOf(mark) + 1);
  return names;
}

void TStyleApplyForm::FormShow() {
  ColorEnv::PlaceDialog(this, parentWidget());
  TypeClass->setChecked(true);
  // setChecked does not emit clicked, so the field that belongs to the button has to be enabled
  // here by hand.
  EnableOnly(Class);
  const QString path = TagEnv::ActiveFileName();
  std::vector<QString> classes;
  std::vector<QString> ids;
  TagEnv::HtmlMethod().GetClassNames(path, classes, TagName);
  TagEnv::HtmlMethod().GetIdNames(path, ids, TagName);
  // Both lists are emptied before they are filled, so showing the form again does not double the
  // names.
  Class->clear();
  Class->addItems(BareNames(classes, u'.'));
  // The first name is preselected; an empty list gets index -1, which means no selection.
  Class->setCurrentIndex(Class->count() > 0 ? 0 : -1);
  Id->clear();
  Id->addItems(BareNames(ids, u'#'));
  Id->setCurrentIndex(Id->count() > 0 ? 0 : -1);
  Class->setFocus();
}

// Enables the given field and disables the other two by comparing pointers; the casts give the
// list one common element type. The builder button follows the Style field, as its result goes
// there. Focus comes last because a disabled widget cannot take it.
void TStyleApplyForm::EnableOnly(QWidget *field) {
  for (QWidget *each : {static_cast<QWidget *>(Class), static_cast<QWidget *>(Id),
                        static_cast<QWidget *>(Style)})
    each->setEnabled(each == field);
  GetStyle->setEnabled(field == Style);
  field->setFocus();
}

void TStyleApplyForm::TypeClassClick() {
  EnableOnly(Class);
}

void TStyleApplyForm::TypeIdClick() {
  EnableOnly(Id);
}

void TStyleApplyForm::TypeStyleClick() {
  EnableOnly(Style);
}

void TStyleApplyForm::GetStyleClick() {
  // The builder starts from an empty text, not from what Style holds. Style is replaced only when
  // the builder reports success, so cancelling keeps what was typed.
  QString text;
  if (OpenBuildStyleSheetDialog(this, text))
    Style->setText(text);
}

// Takes the text of the checked kind as it stands, neither trimmed nor tested for being empty, and
// ignores what the other two fields hold.
void TStyleApplyForm::Button1Click() {
  Confirmed = true;
  if (TypeClass->isChecked()) {
    ResultValue = Class->currentText();
    ResultKind = u"CLASS"_s;
  } else if (TypeId->isChecked()) {
    ResultValue = Id->currentText();
    ResultKind = u"ID"_s;
  } else {
    ResultValue = Style->text();
    ResultKind = u"STYLE"_s;
  }
  accept();
}

// Confirmed stays false, so OpenStyleApplyDialog returns false and leaves the caller's value and
// kind as they were.
void TStyleApplyForm::Button2Click() {
  reject();
}

// Discarding counts as a confirmed answer: the caller gets true with an empty value of kind STYLE,
// which is how it differs from a cancel.
void TStyleApplyForm::Button3Click() {
  Confirmed = true;
  ResultValue.clear();
  ResultKind = u"STYLE"_s;
  accept();
}

bool OpenStyleApplyDialog(QWidget *owner, QString &value, QString &kind, const QString &tagName) {
  TStyleApplyForm form(owner);
  form.TagName = tagName;
  form.exec();
  // Confirmed decides here, not the return value of exec, so closing the window without a choice
  // counts as a cancel too.
  if (!form.Confirmed)
    return false;
  value = form.ResultValue;
  kind = form.ResultKind;
  return true;
}
