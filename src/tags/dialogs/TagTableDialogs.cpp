/*
 * Builds the dialogs for the table, row and cell start tags and turns their fields into tag text.
 * The constructors create the widgets through the helpers inherited from TTagDialog, and
 * BuildTagText later reads those same widgets into a TTagBuilder in a fixed attribute order. The
 * cell dialog derives from the row dialog: it reuses the row's fields and BuildRowTag and adds
 * only the choice between TD and TH. FormShow resets the alignment lists on each show and, for a
 * cell, applies CellKind, so CellKind has to be set before that.
 */
#include "tags/dialogs/TagTableDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Entry 0 is the "unspecified" choice in both lists. The FormShow methods select it by its index,
// so it has to stay first.
const QStringList AlignEntries = {u"未指定"_s, u"left"_s, u"center"_s, u"right"_s};
const QStringList ValignEntries = {u"未指定"_s, u"top"_s, u"middle"_s, u"bottom"_s};

}  // namespace

TTagTableForm::TTagTableForm(QWidget *owner)
    : TTagDialog(owner, u"テーブルの作成 <table>"_s, u"TABLE"_s) {
  PageControl = new QTabWidget(this);
  auto *first = new QWidget(PageControl);
  first->setObjectName(u"FirstPage"_s);
  auto *firstLayout = new QVBoxLayout(first);
  QGridLayout *basic = NewGroup(first, firstLayout, u"基本設定"_s);
  // The fields made by hand below need the widget that carries the grid as their parent; `box` is
  // pointed at the next group further down.
  QWidget *box = basic->parentWidget();
  Bgcolor = NewColorCombo(basic, u"背景色(&C):"_s, u"Bgcolor"_s, u"SpeedButton2"_s);
  Background = NewEdit(box, u"Background"_s, u"BACKGROUND"_s);
  SpeedButton1 = NewFileButton(u"SpeedButton1"_s, Background, PictureFileFilter);
  AddRow(basic, u"背景画像(&P):"_s, Background, SpeedButton1);
  Align = NewList(box, u"Align"_s, AlignEntries);
  AddRow(basic, u"表示位置(&V):"_s, Align);
  QGridLayout *size = NewGroup(first, firstLayout, u"サイズ"_s);
  box = size->parentWidget();
  // Takes the member pointer by reference, so one call creates the field, stores it and adds its
  // row. The third argument of NewEdit is the name in capitals, "CELLSPACING" for "Cellspacing".
  // `box` is captured by reference too and must already point at the size group.
  const auto addSize = [&](QLineEdit *&edit, const QString &name, const QString &label) {
    edit = NewEdit(box, name, name.toUpper());
    AddRow(size, label, edit);
  };
  addSize(Vspace, u"Vspace"_s, u"縦余白(&V):"_s);
  addSize(Hspace, u"Hspace"_s, u"横余白(&H):"_s);
  addSize(Width, u"Width"_s, u"横幅(&W):"_s);
  addSize(Height, u"Height"_s, u"縦幅(&H):"_s);
  addSize(Cellspacing, u"Cellspacing"_s, u"セルの間隔(&S):"_s);
  addSize(Cellpadding, u"Cellpadding"_s, u"セルの余白(&M):"_s);
  addSize(Border, u"Border"_s, u"枠の太さ(&B):"_s);
  PageControl->addTab(first, u"基本設定"_s);

  auto *detail = new QWidget(PageControl);
  auto *detailLayout = new QVBoxLayout(detail);
  QGridLayout *style = NewGroup(detail, detailLayout, QString());
  AddStyleRow(style, u"Button3"_s);
  QGridLayout *colors = NewGroup(detail, detailLayout, u"枠のカラー設定"_s);
  Bordercolor = NewColorCombo(colors, u"枠色(&C):"_s, u"Bordercolor"_s, u"SpeedButton3"_s);
  Bordercolorlight =
      NewColorCombo(colors, u"明るい色(&L):"_s, u"Bordercolorlight"_s, u"SpeedButton4"_s);
  Bordercolordark =
      NewColorCombo(colors, u"暗い色(&D):"_s, u"Bordercolordark"_s, u"SpeedButton5"_s);
  PageControl->addTab(detail, u"詳細設定"_s);

  auto *content = new QVBoxLayout;
  content->addWidget(PageControl);
  FinishLayout(content);
}

// StyleKind and StyleValue are inherited state, not widgets of this form; everything else is read
// from the fields at the moment of the call.
QString TTagTableForm::BuildTagText() const {
  return TTagBuilder(u"TABLE"_s)
      .Attr(u"BGCOLOR"_s, ChosenEntry(Bgcolor))
      .Attr(u"BACKGROUND"_s, Background->text())
      .Attr(u"ALIGN"_s, ChosenEntry(Align))
      .Attr(u"BORDERCOLOR"_s, ChosenEntry(Bordercolor))
      .Attr(u"VSPACE"_s, Vspace->text())
      .Attr(u"HSPACE"_s, Hspace->text())
      .Attr(u"WIDTH"_s, Width->text())
      .Attr(u"HEIGHT"_s, Height->text())
      .Attr(u"CELLSPACING"_s, Cellspacing->text())
      .Attr(u"CELLPADDING"_s, Cellpadding->text())
      .Attr(u"BORDER"_s, Border->text())
      .Attr(u"BORDERCOLORLIGHT"_s, ChosenEntry(Bordercolorlight))
      .Attr(u"BORDERCOLORDARK"_s, ChosenEntry(Bordercolordark))
      .Style(StyleKind, StyleValue)
      .Close();
}

// The base part runs first. Only the page and the alignment are put back here, so a form shown
// again does not keep those two from the last time.
void TTagTableForm::FormShow() {
  TTagDialog::FormShow();
  PageControl->setCurrentIndex(0);
  Align->setCurrentIndex(0);
}

TTagTrForm::TTagTrForm(QWidget *owner) : TTagTrForm(owner, u"行の定義 <tr>"_s, u"TR"_s) {}

// Caption and element are parameters so that TTagTdForm can build the same fields under its own
// title.
TTagTrForm::TTagTrForm(QWidget *owner, const QString &caption, const QString &element)
    : TTagDialog(owner, caption, element) {
  auto *content = new QVBoxLayout;
  QGridLayout *style = NewGroup(this, content, QString());
  AddStyleRow(style, u"Button3"_s);
  QGridLayout *basic = NewGroup(this, content, u"基本設定"_s);
  QWidget *box = basic->parentWidget();
  Align = NewList(box, u"Align"_s, AlignEntries);
  AddRow(basic, u"水平方向の位置(&V):"_s, Align);
  Valign = NewList(box, u"Valign"_s, ValignEntries);
  AddRow(basic, u"垂直方向の位置(&V):"_s, Valign);
  Bgcolor = NewColorCombo(basic, u"背景色(&C):"_s, u"Bgcolor"_s, u"SpeedButton2"_s);
  Background = NewEdit(box, u"Background"_s, u"BACKGROUND"_s);
  SpeedButton1 = NewFileButton(u"SpeedButton1"_s, Background, PictureFileFilter);
  AddRow(basic, u"背景画像(&P):"_s, Background, SpeedButton1);
  FinishLayout(content);
}

// The element name is passed in because a cell writes exactly these attributes under TD or TH.
QString TTagTrForm::BuildRowTag(const QString &element) const {
  return TTagBuilder(element)
      .Attr(u"BACKGROUND"_s, Background->text())
      .Attr(u"BGCOLOR"_s, ChosenEntry(Bgcolor))
      .Attr(u"ALIGN"_s, ChosenEntry(Align))
      .Attr(u"VALIGN"_s, ChosenEntry(Valign))
      .Style(StyleKind, StyleValue)
      .Close();
}

QString TTagTrForm::BuildTagText() const {
  return BuildRowTag(u"TR"_s);
}

void TTagTrForm::FormShow() {
  TTagDialog::FormShow();
  Align->setCurrentIndex(0);
  Valign->setCurrentIndex(0);
}

TTagTdForm::TTagTdForm(QWidget *owner) : TTagTrForm(owner, u"セルの定義 <th> / <td>"_s, u"TD"_s) {
  auto *group = new QGroupBox(u"セルスタイル"_s, this);
  group->setObjectName(u"CellStyle"_s);
  auto *row = new QHBoxLayout(group);
  CellStyle = new QButtonGroup(group);
  // The button ids, 0 for TD and 1 for TH, are the same numbers as CellKind; CellName and FormShow
  // both depend on that.
  for (int i = 0; i < 2; ++i) {
    auto *radio = new QRadioButton(i == 0 ? u"TD"_s : u"TH"_s, group);
    CellStyle->addButton(radio, i);
    row->addWidget(radio);
  }
  CellStyle->button(0)->setChecked(true);
  // The base constructor has already laid out the row fields, so the group is inserted at index 0
  // to stand above them. If the dialog's layout is no QVBoxLayout, the group is not added to it.
  if (auto *main = qobject_cast<QVBoxLayout *>(layout()))
    main->insertWidget(0, group);
}

// With no button checked checkedId() is -1, which gives TD as well.
QString TTagTdForm::CellName() const {
  return CellStyle->checkedId() == 1 ? u"TH"_s : u"TD"_s;
}

QString TTagTdForm::BuildTagText() const {
  return BuildRowTag(CellName());
}

// CellKind overrides whatever was checked before, on each show; a value other than 1 selects TD.
void TTagTdForm::FormShow() {
  TTagTrForm::FormShow();
  CellStyle->button(CellKind == 1 ? 1 : 0)->setChecked(true);
}
