/*
 * Builds dialogs that each compose one tag for a document's HEAD. A constructor lays out the
 * fields and ends with FinishLayout, the first show runs FormShow for the starting state, and OK
 * reaches Button1Click. Where a dialog overrides that, it checks its required fields and passes on
 * to TTagDialog::Button1Click, which stores the result of BuildTagText in TagText and closes.
 * Until then the values live in the widgets alone, and returning early from Button1Click keeps the
 * dialog open.
 */
#include "tags/dialogs/HeadElementDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// ";;" separates the entries and is what the default file chooser splits on, so it can't occur
// inside one.
const QString HeadLinkFileFilter = QStringLiteral(
    "関連ファイル(*.html;*.shtml;*.htm;*.shtm;*.css;*.cgi;*.pl;*.php;*.asp) (*.html *.shtml *.htm "
    "*.shtm *.css *.cgi *.pl *.php *.asp);;"
    "インターネットショートカットファイル(*.url) (*.url);;"
    "画像(*.bmp;*.gif;*.jpg;*.jpeg;*.png) (*.bmp *.gif *.jpg *.jpeg *.png);;"
    "全てのファイル(*.*) (*)");

namespace {

// An editable combo box whose text is the value; empty until typed or chosen.
QComboBox *FreeTextCombo(QWidget *owner, const QString &name, const QString &hint,
                         const QStringList &items) {
  // addItems selects the first entry of an empty combo, so the index and the text are reset
  // afterwards; NoInsert keeps typed text from joining the list when Enter is pressed.
  auto *combo = new QComboBox(owner);
  combo->setObjectName(name);
  combo->setToolTip(hint);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(items);
  combo->setCurrentIndex(-1);
  combo->setEditText(QString());
  return combo;
}

}  // namespace

TTagBaseForm::TTagBaseForm(QWidget *owner)
    : TTagDialog(owner, QStringLiteral("基準URL <base>"), QStringLiteral("BASE")) {
  setObjectName(QStringLiteral("TagBaseForm"));
  auto *grid = new QGridLayout;
  Href = NewEdit(this, QStringLiteral("Href"), QStringLiteral("HREF"));
  Href->setText(QStringLiteral("http://"));
  Target = FreeTextCombo(this, QStringLiteral("Target"), QStringLiteral("TARGET"),
                         {"_blank", "_self", "_parent", "_top"});
  AddRow(grid, QStringLiteral("基準URL(&C):"), Href);
  AddRow(grid, QStringLiteral("ターゲット(&N):"), Target);
  FinishLayout(grid);
}

QString TTagBaseForm::BuildTagText() const {
  // Attr drops empty values, so an untouched Target leaves TARGET out.
  return TTagBuilder(QStringLiteral("BASE"))
      .Attr(QStringLiteral("HREF"), Href->text())
      .Attr(QStringLiteral("TARGET"), Target->currentText())
      .Close();
}

TTagLinkForm::TTagLinkForm(QWidget *owner)
    : TTagDialog(owner, QStringLiteral("関係定義 <link>"), QStringLiteral("LINK")) {
  setObjectName(QStringLiteral("TagLinkForm"));
  auto *grid = new QGridLayout;
  RelRev = NewList(this, QStringLiteral("RelRev"),
                   {"alternate", "author", "help", "icon", "license", "manifest", "next",
                    "pingback", "prefetch", "preload", "prev", "search", "stylesheet"});
  Href = NewEdit(this, QStringLiteral("Href"), QStringLiteral("HREF"));
  SpeedButton1 = NewFileButton(QStringLiteral("SpeedButton1"), Href, HeadLinkFileFilter);
  AddRow(grid, QStringLiteral("関係の内容(&C):"), RelRev);
  AddRow(grid, QStringLiteral("ファイルパス(&P):"), Href, SpeedButton1);
  FinishLayout(grid);
}

void TTagLinkForm::FormShow() {
  TTagDialog::FormShow();
  // Runs after the base has placed the dialog, and replaces a relation chosen before the first
  // show with "alternate".
  RelRev->setCurrentIndex(0);
}

QString TTagLinkForm::BuildTagText() const {
  return TTagBuilder(QStringLiteral("LINK"))
      .AttrAlways(QStringLiteral("REL"), RelRev->currentText())
      .AttrAlways(QStringLiteral("HREF"), Href->text())
      .Close();
}

void TTagLinkForm::Button1Click() {
  // Only the path needs a check, as the relation list can't be typed into and starts on an entry.
  if (!Href->text().isEmpty())
    TTagDialog::Button1Click();
}

TTagMetaForm::TTagMetaForm(QWidget *owner)
    : TTagDialog(owner, QStringLiteral("メタ情報 <meta>"), QStringLiteral("META")) {
  setObjectName(QStringLiteral("TagMetaForm"));
  auto *grid = new QGridLayout;
  Name = FreeTextCombo(this, QStringLiteral("Name"), QStringLiteral("NAME"),
                       {"author", "description", "keywords", "generator"});
  Content = NewEdit(this, QStringLiteral("Content"), QStringLiteral("CONTENT"));
  AddRow(grid, QStringLiteral("種類(&N):"), Name);
  AddRow(grid, QStringLiteral("内容(&C):"), Content);
  FinishLayout(grid);
}

QString TTagMetaForm::BuildTagText() const {
  // AttrAlways would write NAME or CONTENT even when empty; Button1Click keeps that from happening
  // on OK.
  return TTagBuilder(QStringLiteral("META"))
      .AttrAlways(QStringLiteral("NAME"), Name->currentText())
      .AttrAlways(QStringLiteral("CONTENT"), Content->text())
      .Close();
}

void TTagMetaForm::Button1Click() {
  if (!Name->currentText().isEmpty() && !Content->text().isEmpty())
    TTagDialog::Button1Click();
}

TTagMetaCharsetForm::TTagMetaCharsetForm(QWidget *owner)
    : TTagDialog(owner, QStringLiteral("文字コード <meta>"), QStringLiteral("META")) {
  setObjectName(QStringLiteral("TagMetaCharsetForm"));
  auto *grid = new QGridLayout;
  Charset = FreeTextCombo(this, QStringLiteral("Charset"), QStringLiteral("CONTENT"),
                          {"Shift_JIS", "iso-2022-jp", "EUC-JP", "UTF-8"});
  grid->addWidget(Charset, 0, 0);
  FinishLayout(grid);
}

void TTagMetaCharsetForm::FormShow() {
  TTagDialog::FormShow();
  // FreeTextCombo leaves the box blank; choosing entry 0 also fills its text, so OK works at once
  // with Shift_JIS.
  Charset->setCurrentIndex(0);
}

QString TTagMetaCharsetForm::BuildTagText() const {
  // Choosing UTF-8 gives CONTENT the value text/html;charset=UTF-8.
  return TTagBuilder(QStringLiteral("META"))
      .AttrAlways(QStringLiteral("HTTP-EQUIV"), QStringLiteral("Content-Type"))
      .AttrAlways(QStringLiteral("CONTENT"), QStringLiteral("text/html;charset=") + Charset->currentText())
      .Close();
}

void TTagMetaCharsetForm::Button1Click() {
  if (!Charset->currentText().isEmpty())
    TTagDialog::Button1Click();
}

TTagMetaReloadForm::TTagMetaReloadForm(QWidget *owner)
    : TTagDialog(owner, QStringLiteral("自動再読込"), QStringLiteral("META")) {
  setObjectName(QStringLiteral("TagMetaReloadForm"));
  StyleGroup = new QGroupBox(QStringLiteral("読込タイプ"), this);
  StyleGroup->setObjectName(QStringLiteral("Style"));
  // The ids 0 and 1 given below are the numbers that StyleClick and BuildTagText compare with.
  Style = new QButtonGroup(this);
  auto *kinds = new QVBoxLayout(StyleGroup);
  const QString captions[] = {QStringLiteral("同じファイルを再読込(&S)"),
                              QStringLiteral("別のファイルを読込(&O)")};
  for (int i = 0; i < 2; ++i) {
    auto *button = new QRadioButton(captions[i], StyleGroup);
    Style->addButton(button, i);
    kinds->addWidget(button);
  }
  Style->button(0)->setChecked(true);
  auto *settings = new QGroupBox(QStringLiteral("設定"), this);
  auto *grid = new QGridLayout(settings);
  grid->addWidget(StyleGroup, 0, 0, 1, 3);
  Href = NewEdit(settings, QStringLiteral("Href"), QStringLiteral("読込むファイルパス"));
  SpeedButton1 = NewFileButton(QStringLiteral("SpeedButton1"), Href, HeadLinkFileFilter);
  WaitTime = FreeTextCombo(settings, QStringLiteral("WaitTime"),
                           QStringLiteral("再読込を実行するまでに待機する秒数"), {});
  // The list has no entries, so this text is the starting value; blank, it would make Button1Click
  // refuse OK.
  WaitTime->setEditText(QStringLiteral("5"));
  AddRow(grid, QStringLiteral("ファイルパス(&P):"), Href, SpeedButton1);
  AddRow(grid, QStringLiteral("読込待機秒数(&S):"), WaitTime);
  auto *content = new QVBoxLayout;
  content->addWidget(settings);
  FinishLayout(content);
  connect(Style, &QButtonGroup::idClicked, this, &TTagMetaReloadForm::StyleClick);
}

void TTagMetaReloadForm::FormShow() {
  TTagDialog::FormShow();
  // setChecked in the constructor emits no idClicked, so StyleClick hasn't run and the state for
  // kind 0 is set here.
  Href->setEnabled(false);
  SpeedButton1->setEnabled(false);
}

void TTagMetaReloadForm::StyleClick(int index) {
  const bool other = index == 1;
  // Enabling comes before setFocus, because a disabled field can't take the focus.
  Href->setEnabled(other);
  SpeedButton1->setEnabled(other);
  if (other)
    Href->setFocus();
  else
    WaitTime->setFocus();
}

QString TTagMetaReloadForm::BuildTagText() const {
  // A wait of 5 gives "5" for kind 0 and, with next.html as the path, "5;URL=next.html" for kind
  // 1. A path left over from kind 1 stays in its field but is not written for kind 0.
  QString content = WaitTime->currentText();
  if (Style->checkedId() == 1)
    content += QStringLiteral(";URL=") + Href->text();
  return TTagBuilder(QStringLiteral("META"))
      .AttrAlways(QStringLiteral("HTTP-EQUIV"), QStringLiteral("refresh"))
      .AttrAlways(QStringLiteral("CONTENT"), content)
      .Close();
}

void TTagMetaReloadForm::Button1Click() {
  if (!WaitTime->currentText().isEmpty())
    TTagDialog::Button1Click();
}
