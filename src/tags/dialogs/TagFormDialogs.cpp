/*
 * Composes APPLET, BUTTON, FORM, TEXTAREA, FRAME, FRAMESET and IFRAME start tags from plain form
 * controls, without previews. Each constructor lays out its fields and ends with FinishLayout;
 * BuildTagText later reads the widgets directly, so they are the sole store of what was entered.
 * Where captions are not the attribute values, the index or radio id is looked up in a table
 * inside BuildTagText, so captions and table have to keep the same order. Empty fields mostly drop
 * their attribute, and AttrAlways marks the exceptions.
 */
#include "tags/dialogs/TagFormDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString ClassFileFilter = u"クラスファイル(*.class) (*.class)"_s;

// The end is included: 10 gives eleven entries, "0" to "10".
QStringList NumberEntries(int last) {
  QStringList entries;
  for (int i = 0; i <= last; ++i) entries << QString::number(i);
  return entries;
}

// Each button's id is its position in `entries`, which lets callers use checkedId() as a table
// index. Buttons fill the grid row by row: with two columns, entry 3 lands in row 1, column 1. The
// group is a child of `box` and is deleted with it. `entries` must not be empty, since button 0 is
// used below.
QButtonGroup *NewRadioGroup(QWidget *box, QGridLayout *grid, const QStringList &entries,
                            int columns) {
  auto *group = new QButtonGroup(box);
  for (int i = 0; i < entries.size(); ++i) {
    auto *radio = new QRadioButton(entries[i], box);
    group->addButton(radio, i);
    grid->addWidget(radio, i / columns, i % columns);
  }
  // With one button checked from the start in an exclusive group, checkedId() does not return -1.
  group->button(0)->setChecked(true);
  return group;
}

}  // namespace

TTagAppletForm::TTagAppletForm(QWidget *owner)
    : TTagDialog(owner, u"ジャバアプレット <applet>"_s, u"APPLET"_s) {
  auto *content = new QVBoxLayout;
  QGridLayout *grid = NewGroup(this, content, u"基本情報"_s);
  Code = NewEdit(grid->parentWidget(), u"Code"_s, u"CODE"_s);
  // The button writes the chosen path into Code, so the field has to be created first.
  SpeedButton1 = NewFileButton(u"SpeedButton1"_s, Code, ClassFileFilter);
  AddRow(grid, u"クラスファイル(&C):"_s, Code, SpeedButton1);
  Width = NewEdit(grid->parentWidget(), u"Width"_s, u"WIDTH"_s);
  AddRow(grid, u"横幅(&W):"_s, Width);
  Height = NewEdit(grid->parentWidget(), u"Height"_s, u"HEIGHT"_s);
  AddRow(grid, u"縦幅(&H):"_s, Height);
  // No style row is added in this dialog, and BuildTagText accordingly writes no style attribute.
  FinishLayout(content);
}

QString TTagAppletForm::BuildTagText() const {
  return TTagBuilder(u"APPLET"_s)
      .Attr(u"CODE"_s, Code->text())
      .Attr(u"WIDTH"_s, Width->text())
      .Attr(u"HEIGHT"_s, Height->text())
      .Close();
}

void TTagAppletForm::FormShow() {
  TTagDialog::FormShow();
  // Set after the base work, so that typing starts in the class file field whichever widget had
  // the focus before.
  Code->setFocus();
}

TTagButtonForm::TTagButtonForm(QWidget *owner)
    : TTagDialog(owner, u"カスタムボタン <button>"_s, u"BUTTON"_s) {
  auto *content = new QVBoxLayout;
  QGridLayout *grid = NewGroup(this, content, QString());
  QWidget *box = grid->parentWidget();
  Name = NewEdit(box, u"Name"_s, u"NAME"_s);
  AddRow(grid, u"名前(&N):"_s, Name);
  Value = NewEdit(box, u"Value"_s, u"VALUE"_s);
  AddRow(grid, u"送信値(&V):"_s, Value);
  // The captions are for display; the position selects the TYPE word in BuildTagText, so a new
  // entry needs its partner there at the same index.
  Type = NewList(box, u"Type"_s, {u"送信ボタン"_s, u"リセットボタン"_s, u"汎用ボタン"_s});
  Type->setToolTip(u"TYPE"_s);
  AddRow(grid, u"ボタンの種類(&T):"_s, Type);
  AddStyleRow(grid, u"Button3"_s);
  // rowCount() is the first row below those in use, and it grows with each label added. The notes
  // span the three columns so that their length does not widen the label column alone.
  grid->addWidget(new QLabel(u"※ボタンの中身を実際にデザインするには、"_s, box), grid->rowCount(),
                  0, 1, 3);
  grid->addWidget(new QLabel(u"<BUTTON></BUTTON> の間にタグを記述する必要があります。"_s, box),
                  grid->rowCount(), 0, 1, 3);
  FinishLayout(content);
}

QString TTagButtonForm::BuildTagText() const {
  static const QStringList types = {u"submit"_s, u"reset"_s, u"button"_s};
  // TYPE is written even for the first entry, since this list has no "未指定". Index 1 gives "reset";
  // an index of -1 is raised to 0 and gives "submit".
  return TTagBuilder(u"BUTTON"_s)
      .Attr(u"NAME"_s, Name->text())
      .Attr(u"VALUE"_s, Value->text())
      .AttrAlways(u"TYPE"_s, types.value(std::max(0, Type->currentIndex())))
      .Style(StyleKind, StyleValue)
      .Close();
}

void TTagButtonForm::FormShow() {
  TTagDialog::FormShow();
  // Each show starts again from the submit type, while the name and value fields are not reset
  // here.
  Type->setCurrentIndex(0);
}

TTagFormForm::TTagFormForm(QWidget *owner)
    : TTagDialog(owner, u"フォーム領域の宣言 <form>"_s, u"FORM"_s) {
  auto *content = new QVBoxLayout;
  QGridLayout *grid = NewGroup(this, content, u"基本設定"_s);
  QWidget *box = grid->parentWidget();
  Action = NewEdit(box, u"Action"_s, u"ACTION"_s);
  SpeedButton1 = NewFileButton(u"SpeedButton1"_s, Action, RelatedFileFilter);
  AddRow(grid, u"アクション(&A):"_s, Action, SpeedButton1);
  // The first entry stands for no choice and leaves METHOD out; the others are written as shown,
  // so their text must remain a valid method name.
  Method = NewList(box, u"Method"_s, {u"未指定"_s, u"get"_s, u"post"_s});
  Method->setToolTip(u"METHOD"_s);
  AddRow(grid, u"送信形式(&M):"_s, Method);
  // Editable, so other types can be typed. The first entry is already a real value, which is why
  // BuildTagText takes the current text here and does not pass it through ChosenEntry.
  Mime = NewList(
      box, u"Mime"_s,
      {u"application/x-www-form-urlencoded"_s, u"multipart/form-data"_s, u"text/plain"_s}, true);
  Mime->setToolTip(u"ENCTYPE"_s);
  AddRow(grid, u"MIMEタイプ(&T):"_s, Mime);
  // The second argument is the object name given to the style button, which is not the same in
  // every dialog of this group.
  AddStyleRow(grid, u"GetStyle"_s);
  FinishLayout(content);
}

// The encoding type goes into ENCTYPE, the attribute browsers read.
QString TTagFormForm::BuildTagText() const {
  // Clearing the MIME field leaves ENCTYPE out, as Attr drops empty values.
  return TTagBuilder(u"FORM"_s)
      .Attr(u"ACTION"_s, Action->text())
      .Attr(u"METHOD"_s, ChosenEntry(Method))
      .Attr(u"ENCTYPE"_s, Mime->currentText())
      .Style(StyleKind, StyleValue)
      .Close();
}

void TTagFormForm::FormShow() {
  TTagDialog::FormShow();
  // Just the method goes back to "未指定" on show; the action and MIME texts are not touched here.
  Method->setCurrentIndex(0);
}

TTagTextareaForm::TTagTextareaForm(QWidget *owner)
    : TTagDialog(owner, u"複数行入力フィールド <textarea>"_s, u"TEXTAREA"_s) {
  auto *content = new QVBoxLayout;
  QGridLayout *grid = NewGroup(this, content, u"基本情報"_s);
  QWidget *box = grid->parentWidget();
  Name = NewEdit(box, u"Name"_s, u"NAME"_s);
  AddRow(grid, u"名前(&N):"_s, Name);
  Rows = NewEdit(box, u"Rows"_s, u"ROWS"_s);
  AddRow(grid, u"入力欄の行数(&R):"_s, Rows, new QLabel(u"※文字数"_s, box));
  Cols = NewEdit(box, u"Cols"_s, u"COLS"_s);
  // Limits the number of characters, not their kind: the text reaches COLS as typed, without a
  // check for digits.
  Cols->setMaxLength(4);
  AddRow(grid, u"入力欄の桁数(&C):"_s, Cols, new QLabel(u"※文字数"_s, box));
  AddStyleRow(grid, u"GetStyle"_s);
  FinishLayout(content);
}

QString TTagTextareaForm::BuildTagText() const {
  return TTagBuilder(u"TEXTAREA"_s)
      .Attr(u"NAME"_s, Name->text())
      .Attr(u"ROWS"_s, Rows->text())
      .Attr(u"COLS"_s, Cols->text())
      .Style(StyleKind, StyleValue)
      .Close();
}

void TTagTextareaForm::FormShow() {
  TTagDialog::FormShow();
  // The name field takes the focus once the base has finished its own preparation for showing.
  Name->setFocus();
}

TTagFrameForm::TTagFrameForm(QWidget *owner)
    : TTagDialog(owner, u"表示ファイルの設定 <frame>"_s, u"FRAME"_s) {
  PageControl = new QTabWidget(this);
  auto *basic = new QWidget(PageControl);
  auto *basicLayout = new QVBoxLayout(basic);
  QGridLayout *info = NewGroup(basic, basicLayout, u"フレームの情報"_s);
  Name = NewEdit(info->parentWidget(), u"Name"_s, u"NAME"_s);
  AddRow(info, u"フレーム名(&N):"_s, Name);
  // The check box is worded in the negative: ticked means no border, which BuildTagText writes as
  // FRAMEBORDER 0. Unticked writes no such attribute and leaves the choice to the browser.
  FrameBorder = NewCheck(info->parentWidget(), u"FrameBorder"_s, u"枠を表示しない(&N)"_s);
  Noresize = NewCheck(info->parentWidget(), u"Noresize"_s, u"サイズ変更不可(&R)"_s);
  info->addWidget(FrameBorder, info->rowCount(), 1);
  info->addWidget(Noresize, info->rowCount(), 1);
  QGridLayout *file = NewGroup(basic, basicLayout, u"表示ファイル"_s);
  Src = NewEdit(file->parentWidget(), u"Src"_s, u"SRC"_s);
  SpeedButton2 = NewFileButton(u"SpeedButton2"_s, Src, RelatedFileFilter);
  SpeedButton2->setToolTip(u"ファイル取得"_s);
  // Placed directly at row 0 because the group title already serves as the label; AddRow would
  // want a label of its own.
  file->addWidget(Src, 0, 0);
  file->addWidget(SpeedButton2, 0, 1);
  PageControl->addTab(basic, u"基本設定"_s);

  auto *detail = new QWidget(PageControl);
  auto *detailLayout = new QVBoxLayout(detail);
  QGridLayout *scroll = NewGroup(detail, detailLayout, u"スクロール制御"_s);
  // The order must match the `scrolling` table in BuildTagText, which is indexed by the id of the
  // checked button.
  Scrolling = NewRadioGroup(scroll->parentWidget(), scroll,
                            {u"指定なし"_s, u"必要に応じて表示（標準）"_s, u"スクロールバー表示"_s,
                             u"スクロールバー非表示"_s},
                            2);
  QGridLayout *style = NewGroup(detail, detailLayout, u"スタイルシート"_s);
  // The style row can go into any grid, so here it sits on the second tab in a group of its own.
  AddStyleRow(style, u"Button3"_s);
  QGridLayout *margins = NewGroup(detail, detailLayout, u"余白設定"_s);
  // Offers 0 to 10, but other values can be typed, and the text is written as it stands.
  Marginwidth = NewList(margins->parentWidget(), u"Marginwidth"_s, NumberEntries(10), true);
  Marginwidth->setToolTip(u"MARGNWIDTH"_s);
  AddRow(margins, u"左右(&L):"_s, Marginwidth);
  Marginheight = NewList(margins->parentWidget(), u"Marginheight"_s, NumberEntries(10), true);
  Marginheight->setToolTip(u"MARGINHEIGHT"_s);
  AddRow(margins, u"上下(&T):"_s, Marginheight);
  PageControl->addTab(detail, u"詳細設定"_s);

  auto *content = new QVBoxLayout;
  content->addWidget(PageControl);
  FinishLayout(content);
}

QString TTagFrameForm::BuildTagText() const {
  // The empty first value makes Attr leave SCROLLING out for "指定なし"; id 2, the visible scroll bar,
  // gives "yes".
  static const QStringList scrolling = {QString(), u"auto"_s, u"yes"_s, u"no"_s};
  return TTagBuilder(u"FRAME"_s)
      .Attr(u"SRC"_s, Src->text())
      .Attr(u"NAME"_s, Name->text())
      .Attr(u"SCROLLING"_s, scrolling.value(Scrolling->checkedId()))
      .Attr(u"MARGINWIDTH"_s, Marginwidth->currentText())
      .Attr(u"MARGINHEIGHT"_s, Marginheight->currentText())
      .Attr(u"FRAMEBORDER"_s, FrameBorder->isChecked() ? u"0"_s : QString())
      .Flag(u"NORESIZE"_s, Noresize->isChecked())
      .Style(StyleKind, StyleValue)
      .Close();
}

void TTagFrameForm::FormShow() {
  TTagDialog::FormShow();
  // Returns to the basic tab on each show, whichever tab was open last.
  PageControl->setCurrentIndex(0);
}

TTagFramesetForm::TTagFramesetForm(QWidget *owner)
    : TTagDialog(owner, u"フレームの宣言 <frameset>"_s, u"FRAMESET"_s) {
  // Ok is a second pointer to the base's Button1, not another button. Enabling, disabling or
  // renaming it therefore acts on the dialog's ordinary OK button.
  Ok = Button1;
  Ok->setObjectName(u"Ok"_s);
  auto *content = new QVBoxLayout;
  QGridLayout *direction = NewGroup(this, content, u"分割方向"_s);
  direction->parentWidget()->setToolTip(u"COLS/ROWS"_s);
  // Id 0 selects COLS and id 1 selects ROWS in BuildTagText, so these two captions must not change
  // places.
  BreakType = NewRadioGroup(direction->parentWidget(), direction, {u"横(&C)"_s, u"縦(&R)"_s}, 2);
  QGridLayout *count = NewGroup(this, content, u"分割数"_s);
  ColsRows = NewEdit(count->parentWidget(), u"ColsRows"_s, u"COLS/ROWS"_s);
  count->addWidget(ColsRows, 0, 0);
  connect(ColsRows, &QLineEdit::textChanged, this, [this] { ColsRowsChange(); });
  NoFrame = NewCheck(this, u"NoFrame"_s, u"フレームを非表示(&V)"_s);
  NoFrame->setToolTip(u"FRAMEBORDER=\"0\" FRAMESPACING=\"0\" BORDER=\"0\""_s);
  content->addWidget(NoFrame);
  FinishLayout(content);
}

QString TTagFramesetForm::BuildTagText() const {
  // One tick writes three attributes with the value 0; without it all three are empty and are left
  // out.
  const bool noFrame = NoFrame->isChecked();
  // The direction picks the attribute's name and the text field its value: the second button with
  // "100,*" gives ROWS set to "100,*".
  return TTagBuilder(u"FRAMESET"_s)
      .AttrAlways(BreakType->checkedId() == 1 ? u"ROWS"_s : u"COLS"_s, ColsRows->text())
      .Attr(u"FRAMEBORDER"_s, noFrame ? u"0"_s : QString())
      .Attr(u"FRAMESPACING"_s, noFrame ? u"0"_s : QString())
      .Attr(u"BORDER"_s, noFrame ? u"0"_s : QString())
      .Close();
}

// Goes through the virtual Button1Click, so the tag is stored and the dialog closed in the same
// way as in the other dialogs.
void TTagFramesetForm::OkClick() {
  Button1Click();
}

// Emptying the field disables OK and typing into it enables OK again; the text itself is not
// checked for valid sizes.
void TTagFramesetForm::ColsRowsChange() {
  Ok->setEnabled(!ColsRows->text().isEmpty());
}

TTagIframeForm::TTagIframeForm(QWidget *owner)
    : TTagDialog(owner, u"インラインフレーム <iframe>"_s, u"IFRAME"_s) {
  auto *content = new QVBoxLayout;
  QGridLayout *grid = NewGroup(this, content, u"基本設定"_s);
  QWidget *box = grid->parentWidget();
  Src = NewEdit(box, u"Src"_s, u"SRC"_s);
  SpeedButton1 = NewFileButton(u"SpeedButton1"_s, Src, RelatedFileFilter);
  AddRow(grid, u"表示ファイル(&F):"_s, Src, SpeedButton1);
  Name = NewEdit(box, u"Name"_s, u"NAME"_s);
  AddRow(grid, u"フレーム名(&N):"_s, Name);
  Width = NewEdit(box, u"Width"_s, u"WIDTH"_s);
  AddRow(grid, u"横幅(&W):"_s, Width);
  Height = NewEdit(box, u"Height"_s, u"HEIGHT"_s);
  AddRow(grid, u"縦幅(&H):"_s, Height);
  Marginwidth = NewEdit(box, u"Marginwidth"_s, u"MARGINWIDTH"_s);
  AddRow(grid, u"左右余白(&T):"_s, Marginwidth);
  Marginheight = NewEdit(box, u"Marginheight"_s, u"MARGINHEIGHT"_s);
  AddRow(grid, u"上下余白(&Y):"_s, Marginheight);
  // A list of its own, as an inline frame takes vertical positions too. The first entry must stay
  // "未指定" for ChosenEntry to leave ALIGN out.
  Align = NewList(box, u"Align"_s,
                  {u"未指定"_s, u"left"_s, u"right"_s, u"top"_s, u"middle"_s, u"bottom"_s});
  Align->setToolTip(u"ALIGN"_s);
  AddRow(grid, u"表示位置(&A):"_s, Align);
  // Worded in the positive, the reverse of the FRAME dialog: here a tick means that the border is
  // shown.
  Frameborder = NewCheck(box, u"Frameborder"_s, u"枠の表示(&V)"_s);
  Scrolling = NewCheck(box, u"Scrolling"_s, u"スクロールバーの表示(&S)"_s);
  grid->addWidget(Frameborder, grid->rowCount(), 1);
  grid->addWidget(Scrolling, grid->rowCount(), 1);
  AddStyleRow(grid, u"Button3"_s);
  FinishLayout(content);
}

QString TTagIframeForm::BuildTagText() const {
  // SCROLLING and FRAMEBORDER are written in both states. Browsers draw a border when FRAMEBORDER
  // is missing, so an unticked box has to say "0" outright; likewise an unticked scroll bar box
  // writes "no".
  return TTagBuilder(u"IFRAME"_s)
      .Attr(u"SRC"_s, Src->text())
      .Attr(u"NAME"_s, Name->text())
      .Attr(u"WIDTH"_s, Width->text())
      .Attr(u"HEIGHT"_s, Height->text())
      .Attr(u"MARGINWIDTH"_s, Marginwidth->text())
      .Attr(u"MARGINHEIGHT"_s, Marginheight->text())
      .Attr(u"ALIGN"_s, ChosenEntry(Align))
      .AttrAlways(u"SCROLLING"_s, Scrolling->isChecked() ? u"yes"_s : u"no"_s)
      .AttrAlways(u"FRAMEBORDER"_s, Frameborder->isChecked() ? u"1"_s : u"0"_s)
      .Style(StyleKind, StyleValue)
      .Close();
}

void TTagIframeForm::FormShow() {
  TTagDialog::FormShow();
  // The alignment alone is reset here; the text fields and check boxes are left as they are.
  Align->setCurrentIndex(0);
}
