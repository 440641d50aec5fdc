/*
 * Provides four dialogs that each write an INPUT tag, three of which serve several TYPE values
 * through InputMode. A constructor lays out the fields without looking at the mode; FormShow then
 * fits the title, and for buttons the fields, to it. BuildTagText reads the mode again to pick the
 * TYPE word. The mode therefore has to be set before the dialog is shown and left alone until the
 * tag is built.
 */
#include "tags/dialogs/TagInputDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A field that offers nothing in this mode: disabled, with a greyed label.
void SwitchOff(QWidget *field, QLabel *label) {
  field->setEnabled(false);
  if (label)
    label->setEnabled(false);
}

// Clamps the mode into the list, so an out-of-range value picks the nearest end: with four words,
// 7 gives the last and -1 the first. The list must not be empty, since std::clamp needs an upper
// bound no lower than its lower one.
QString TypeWord(const QStringList &words, int mode) {
  return words.value(std::clamp(mode, 0, int(words.size()) - 1));
}

}  // namespace

TTagInputButtonsForm::TTagInputButtonsForm(QWidget *owner)
    : TTagDialog(owner, u"ボタン"_s, u"INPUT"_s) {
  auto *content = new QVBoxLayout;
  QGridLayout *grid = NewGroup(this, content, u"基本情報"_s);
  QWidget *box = grid->parentWidget();
  Name = NewEdit(box, u"Name"_s, u"NAME"_s);
  // This row and the next are built by hand to keep their labels as members: FormShow greys
  // NameLabel for a reset button and rewords ValueCaption for a hidden field.
  NameLabel = new QLabel(u"名前(&N):"_s, box);
  NameLabel->setObjectName(u"NameLabel"_s);
  // The buddy makes the label's Alt+N shortcut move the focus to the field.
  NameLabel->setBuddy(Name);
  grid->addWidget(NameLabel, 0, 0);
  grid->addWidget(Name, 0, 1);
  Value = NewEdit(box, u"Value"_s, u"VALUE"_s);
  ValueCaption = new QLabel(u"ラベル(&L):"_s, box);
  ValueCaption->setObjectName(u"ValueCaption"_s);
  ValueCaption->setBuddy(Value);
  grid->addWidget(ValueCaption, 1, 0);
  grid->addWidget(Value, 1, 1);
  AddStyleRow(grid, u"GetStyle"_s);
  FinishLayout(content);
}

QString TTagInputButtonsForm::BuildTagText() const {
  // The order is the InputMode numbering and must match the captions in FormShow, or the title
  // would name another type than the one written.
  static const QStringList types = {u"submit"_s, u"reset"_s, u"button"_s, u"hidden"_s};
  // A reset button carries no name and a hidden field no style.
  return TTagBuilder(u"INPUT"_s)
      .AttrAlways(u"TYPE"_s, TypeWord(types, InputMode))
      .Attr(u"NAME"_s, InputMode == 1 ? QString() : Name->text())
      .Attr(u"VALUE"_s, Value->text())
      .Style(StyleKind, InputMode == 3 ? QString() : StyleValue)
      .Close();
}

void TTagInputButtonsForm::FormShow() {
  TTagDialog::FormShow();
  static const QStringList captions = {
      u"送信ボタン <INPUT TYPE=\"submit\">"_s, u"リセットボタン <INPUT TYPE=\"reset\">"_s,
      u"汎用ボタン <INPUT TYPE=\"button\">"_s, u"隠しフィールド <INPUT TYPE=\"hidden\">"_s};
  setWindowTitle(TypeWord(captions, InputMode));
  // Nothing here switches a field back on, so a form shown as reset or hidden cannot be shown
  // again for another mode.
  if (InputMode == 1) {
    SwitchOff(Name, NameLabel);
    // Name is disabled in this mode and cannot take the focus, so Value gets it.
    Value->setFocus();
    return;
  }
  if (InputMode == 3) {
    ValueCaption->setText(u"送信値(&V)"_s);
    SwitchOff(Style, StyleLabel);
    // SwitchOff handles one field and its label, so the other two style controls are disabled one
    // by one.
    StyleButton->setEnabled(false);
    StyleType->setEnabled(false);
  }
  Name->setFocus();
}

TTagInputCheckboxForm::TTagInputCheckboxForm(QWidget *owner)
    : TTagDialog(owner, u"チェックボックス"_s, u"INPUT"_s) {
  auto *content = new QVBoxLayout;
  QGridLayout *grid = NewGroup(this, content, u"基本情報"_s);
  QWidget *box = grid->parentWidget();
  Name = NewEdit(box, u"Name"_s, u"NAME"_s);
  AddRow(grid, u"名前(&N):"_s, Name);
  Value = NewEdit(box, u"Value"_s, u"VALUE"_s);
  AddRow(grid, u"送信値(&V):"_s, Value);
  Checked = NewCheck(box, u"Checked"_s, u"デフォルト項目(&C)"_s, u"CHECKED"_s);
  grid->addWidget(Checked, grid->rowCount(), 1);
  AddStyleRow(grid, u"GetStyle"_s);
  FinishLayout(content);
}

QString TTagInputCheckboxForm::BuildTagText() const {
  // Mode 0 writes checkbox and mode 1 radio; FormShow lists its titles in the same order.
  return TTagBuilder(u"INPUT"_s)
      .AttrAlways(u"TYPE"_s, TypeWord({u"checkbox"_s, u"radio"_s}, InputMode))
      .Attr(u"NAME"_s, Name->text())
      .Attr(u"VALUE"_s, Value->text())
      .Flag(u"CHECKED"_s, Checked->isChecked())
      .Style(StyleKind, StyleValue)
      .Close();
}

void TTagInputCheckboxForm::FormShow() {
  TTagDialog::FormShow();
  setWindowTitle(TypeWord(
      {u"チェックボックス <INPUT TYPE=\"checkbox\">"_s, u"ラジオボタン <INPUT TYPE=\"radio\">"_s},
      InputMode));
  Name->setFocus();
}

TTagInputImageForm::TTagInputImageForm(QWidget *owner)
    : TTagDialog(owner, u"画像ボタン <INPUT TYPE=\"image\">"_s, u"INPUT"_s) {
  auto *content = new QVBoxLayout;
  auto *note = new QLabel(u"このボタンは送信ボタンになります。"_s, this);
  content->addWidget(note);
  QGridLayout *grid = NewGroup(this, content, QString());
  QWidget *box = grid->parentWidget();
  Name = NewEdit(box, u"Name"_s, u"NAME"_s);
  AddRow(grid, u"名前(&N):"_s, Name);
  Src = NewEdit(box, u"Src"_s, u"SRC"_s);
  // The button is given its target field and file filter here, so this class connects no click
  // handler of its own.
  SpeedButton1 = NewFileButton(u"SpeedButton1"_s, Src, PictureFileFilter);
  AddRow(grid, u"画像ファイル(&F):"_s, Src, SpeedButton1);
  // The first entry is a caption meaning "not specified" and must stay at index 0, which FormShow
  // selects on each showing.
  Align = NewList(box, u"Align"_s,
                  {u"（未指定）"_s, u"top"_s, u"middle"_s, u"bottom"_s, u"left"_s, u"right"_s});
  Align->setToolTip(u"ALIGN"_s);
  AddRow(grid, u"表示位置(&P):"_s, Align);
  Alt = NewEdit(box, u"Alt"_s, u"ALT"_s);
  AddRow(grid, u"代替テキスト(&A):"_s, Alt);
  AddStyleRow(grid, u"Button3"_s);
  FinishLayout(content);
}

QString TTagInputImageForm::BuildTagText() const {
  // TYPE is fixed, as this dialog has no InputMode.
  return TTagBuilder(u"INPUT"_s)
      .AttrAlways(u"TYPE"_s, u"image"_s)
      .Attr(u"NAME"_s, Name->text())
      .Attr(u"SRC"_s, Src->text())
      .Attr(u"ALT"_s, Alt->text())
      .Attr(u"ALIGN"_s, ChosenEntry(Align))
      .Style(StyleKind, StyleValue)
      .Close();
}

void TTagInputImageForm::FormShow() {
  TTagDialog::FormShow();
  Align->setCurrentIndex(0);
}

TTagInputTextForm::TTagInputTextForm(QWidget *owner)
    : TTagDialog(owner, u"単行入力フィールド"_s, u"INPUT"_s) {
  auto *content = new QVBoxLayout;
  QGridLayout *grid = NewGroup(this, content, u"基本情報"_s);
  QWidget *box = grid->parentWidget();
  Name = NewEdit(box, u"Name"_s, u"NAME"_s);
  AddRow(grid, u"名前(&N):"_s, Name);
  Value = NewEdit(box, u"Value"_s, u"VALUE"_s);
  AddRow(grid, u"デフォルト文字(&L):"_s, Value);
  Size = NewEdit(box, u"Size"_s, u"SIZE"_s);
  // Limits the characters typed into this field, so 9999 is the largest number that fits.
  Size->setMaxLength(4);
  AddRow(grid, u"入力欄の幅(&S):"_s, Size, new QLabel(u"※文字数"_s, box));
  Maxlength = NewEdit(box, u"Maxlength"_s, u"MAXLENGTH"_s);
  // Two limits meet here: setMaxLength bounds what is typed into the dialog, while the typed
  // number becomes the MAXLENGTH of the field being written.
  Maxlength->setMaxLength(4);
  AddRow(grid, u"最大文字数(&M):"_s, Maxlength, new QLabel(u"※文字数"_s, box));
  AddStyleRow(grid, u"GetStyle"_s);
  FinishLayout(content);
}

QString TTagInputTextForm::BuildTagText() const {
  return TTagBuilder(u"INPUT"_s)
      .AttrAlways(u"TYPE"_s, TypeWord({u"text"_s, u"password"_s}, InputMode))
      .Attr(u"NAME"_s, Name->text())
      .Attr(u"VALUE"_s, Value->text())
      .Attr(u"SIZE"_s, Size->text())
      .Attr(u"MAXLENGTH"_s, Maxlength->text())
      .Style(StyleKind, StyleValue)
      .Close();
}

void TTagInputTextForm::FormShow() {
  TTagDialog::FormShow();
  // Replaces the constructor's title, which was set before the mode was known.
  setWindowTitle(TypeWord({u"単行入力フィールド <INPUT>"_s, u"パスワード入力フィールド <INPUT>"_s},
                          InputMode));
  Name->setFocus();
}
