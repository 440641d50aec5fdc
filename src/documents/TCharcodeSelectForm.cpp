/*
 * Lets the user choose a text encoding from a fixed list while seeing the file decoded with it.
 * One static table supplies both the captions and the codes, so the handlers need only a list
 * index. Showing the form and changing the selection both lead to Preview, which loads the text
 * through the file control. FilePath has to be set before the form is shown, and the outcome is
 * left in Accepted and SelectedCode.
 */
#include "documents/TCharcodeSelectForm.h"

#include "documents/TFileControl.h"
#include "platform/NativePath.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace {

// Row order is the combo box order, and ItemCode looks codes up by that same index, so the list
// must not be sorted or filtered on its own. The first row, S-JIS, is the initial selection.
const std::array<std::pair<const char16_t *, int>, 13> &CharCodeItems() {
  static const std::array<std::pair<const char16_t *, int>, 13> items = {{
      {u"S-JIS", fcANSI},
      {u"EUC-JP", fcEUC},
      {u"UTF-8", fcUTF8U},
      {u"UTF-8 BOM", fcUTF8W},
      {u"JIS", fcJIS},
      {u"UTF-7", fcUTF7},
      {u"UTF-16", fcUNICODE},
      {u"UTF-16 BE", fcBIGEND},
      {u"ASCII", fcASCII},
      {u"キリル言語", fc1251},
      {u"繁体字中国語", fcBIG5},
      {u"簡体字中国語", fcGB2312},
      {u"韓国語(EUC-KR)", fcEUCKR},
  }};
  return items;
}

}  // namespace

TCharcodeSelectForm::TCharcodeSelectForm(TFileControl &fileControl, QWidget *owner)
    : QDialog(owner), FFileControl(fileControl) {
  setWindowTitle(u"文字コード選択"_qs);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  Label1 = new QLabel(u"文字コードを判別できなかったか、あるいは、文字コードの不一致を検出しました。"_qs, this);
  Label2 = new QLabel(u"プレビューを確認しながら、文字コードを選択してください。"_qs, this);
  Image1 = new QLabel(this);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  CharCodeList = new QComboBox(this);
  for (const auto &[caption, code] : CharCodeItems())
    CharCodeList->addItem(QString::fromUtf16(caption), code);
  CharCodeList->setCurrentIndex(0);
  Label3 = new QLabel(u"選択できる文字コード(&C)"_qs, this);
  Label3->setBuddy(CharCodeList);
  Label4 = new QLabel(u"プレビュー文字コード:"_qs, this);
  PreviewCharCodeLabel = new QLabel(this);
  Memo = new QPlainTextEdit(this);
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Button1 = new QPushButton(u"決定"_qs, this);
  Button2 = new QPushButton(u"キャンセル"_qs, this);
  Button1->setDefault(true);

  auto *messages = new QVBoxLayout;
  messages->addWidget(Label1);
  messages->addWidget(Label2);
  auto *top = new QHBoxLayout;
  top->addWidget(Image1, 0, Qt::AlignTop);
  top->addLayout(messages, 1);
  auto *choice = new QHBoxLayout;
  choice->addWidget(Label3);
  choice->addWidget(CharCodeList, 1);
  auto *previewHeader = new QHBoxLayout;
  previewHeader->addWidget(Label4);
  previewHeader->addWidget(PreviewCharCodeLabel, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(choice);
  layout->addLayout(previewHeader);
  layout->addWidget(Memo, 1);
  layout->addLayout(buttons);
  resize(560, 420);
  setFixedSize(size());

  // Connected after the list is filled, because adding the first item already changes the current
  // index and would run Preview before FilePath is set.
  connect(CharCodeList, &QComboBox::currentIndexChanged, this, [this] { CharCodeListChange(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// Index 2 gives fcUTF8U; an index outside the table, such as the -1 of a combo box without a
// selection, gives fcNONE.
int TCharcodeSelectForm::ItemCode(int index) {
  const auto &items = CharCodeItems();
  return index >= 0 && index < int(items.size()) ? items[size_t(index)].second : fcNONE;
}

void TCharcodeSelectForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

void TCharcodeSelectForm::FormShow() {
  CharCodeList->setFocus();
  Preview();
}

void TCharcodeSelectForm::CharCodeListChange() { Preview(); }

// A missing file or a failed load returns early, so the text, the label and SelectedCode stay as
// the last successful preview left them.
void TCharcodeSelectForm::Preview() {
  if (!NativePath::Exists(FilePath))
    return;
  const int code = ItemCode(CharCodeList->currentIndex());
  QString text;
  TFileLoadResult result;
  if (!FFileControl.Load(FilePath, text, result, true, code))
    return;
  Memo->setPlainText(text);
  SelectedCode = result.Code;
  PreviewCharCodeLabel->setText(CharCodeList->currentText());
}

// The decision is the current list entry, which replaces the code the last preview stored.
void TCharcodeSelectForm::Button1Click() {
  SelectedCode = ItemCode(CharCodeList->currentIndex());
  Accepted = true;
  accept();
}

// Accepted stays false here while SelectedCode may still hold a previewed code, so SelectedCode
// alone does not show that a choice was made.
void TCharcodeSelectForm::Button2Click() { reject(); }
