/*
 * Runs the dialog that writes an IMG tag, with a thumbnail of the picture beside the attribute
 * fields. A picture comes from PresetPath when the dialog is shown, or from the file chooser
 * behind the browse button and the preview. Both routes set Src first and then call LoadPreview,
 * which draws the thumbnail and fills the size fields. BuildTagText reads the fields as they
 * stand, and the two check boxes are carried from one showing to the next through the settings
 * file.
 */
#include "tags/dialogs/TagImgForm.h"

#include "documents/TAnyPicture.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"
#include "tags/commands/TagEnvironment.h"
#include "tags/commands/TagPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// FormShow reads and FormClose writes under this same file and section; if they differed, the
// saved ticks would not come back.
const QString IniFile = u"Kestline.ini"_s;
const QString IniSection = u"IMG"_s;

}  // namespace

TTagImgForm::TTagImgForm(QWidget *owner) : TTagDialog(owner, u"画像 <img>"_s, u"IMG"_s) {
  PreviewPanel = new QFrame(this);
  PreviewPanel->setObjectName(u"PreviewPanel"_s);
  PreviewPanel->setFrameShape(QFrame::Box);
  PreviewPanel->setLineWidth(1);
  PreviewPanel->setAutoFillBackground(true);
  PreviewPanel->setBackgroundRole(QPalette::Dark);
  PreviewPanel->setFixedSize(240, 240);
  PreviewPanel->setCursor(Qt::PointingHandCursor);
  // The label is placed by hand and not by a layout, so LoadPreview can resize and centre it for
  // each picture. Its start position is (240 - 50) / 2 = 95.
  iImage = new QLabel(PreviewPanel);
  iImage->setObjectName(u"iImage"_s);
  iImage->setCursor(Qt::PointingHandCursor);
  iImage->setToolTip(u"クリックでファイル選択ダイアログを表示"_s);
  iImage->setFixedSize(50, 50);
  iImage->move(95, 95);
  // Both widgets are watched, so a click on the picture and one on the margin around it open the
  // same chooser.
  PreviewPanel->installEventFilter(this);
  iImage->installEventFilter(this);

  auto *side = new QWidget(this);
  auto *grid = new QGridLayout(side);
  Src = NewEdit(side, u"Src"_s, u"SRC"_s);
  Src->setPlaceholderText(u"画像ファイル（SRC)"_s);
  SpeedButton1 = new QToolButton(side);
  SpeedButton1->setObjectName(u"SpeedButton1"_s);
  SpeedButton1->setText(u"参照"_s);
  AddRow(grid, u"SRC:"_s, Src, SpeedButton1);
  Alt = NewEdit(side, u"Alt"_s, u"ALT"_s);
  Alt->setPlaceholderText(u"代替テキスト(ALT)"_s);
  ForceAlt = NewCheck(side, u"ForceAlt"_s, u"空挿入(&E)"_s,
                      u"代替テキストに何も入力しなくとも、属性値を空挿入します"_s);
  AddRow(grid, u"ALT:"_s, Alt, ForceAlt);
  UseSize = NewCheck(side, u"UseSize"_s, u"サイズの指定(&P)"_s);
  grid->addWidget(UseSize, grid->rowCount(), 0, 1, 3);
  Width = NewEdit(side, u"Width"_s, u"WIDTH"_s);
  Width->setPlaceholderText(u"横幅"_s);
  Height = NewEdit(side, u"Height"_s, u"HEIGHT"_s);
  Height->setPlaceholderText(u"高さ"_s);
  Width->setEnabled(false);
  Height->setEnabled(false);
  auto *sizeRow = new QHBoxLayout;
  sizeRow->addWidget(Width);
  sizeRow->addWidget(new QLabel(u"×"_s, side));
  sizeRow->addWidget(Height);
  grid->addLayout(sizeRow, grid->rowCount(), 1);
  Align = NewList(side, u"Align"_s,
                  {u"未指定"_s, u"top"_s, u"middle"_s, u"bottom"_s, u"texttop"_s, u"absmiddle"_s,
                   u"absbottom"_s, u"left"_s, u"right"_s});
  Align->setToolTip(u"ALIGN"_s);
  AddRow(grid, u"表示位置(&A):"_s, Align);
  QStringList borders;
  for (int i = 0; i <= 10; ++i) borders << QString::number(i);
  // The list must be editable: lineEdit() below returns null for a combo box that is not, and
  // BuildTagText takes typed widths beyond the offered 0 to 10.
  Border = NewList(side, u"Border"_s, borders, true);
  Border->setToolTip(u"BORDER"_s);
  Border->lineEdit()->setPlaceholderText(u"境界線の幅"_s);
  AddRow(grid, u"BORDER:"_s, Border);
  Vspace = NewEdit(side, u"Vspace"_s, u"VSPACE"_s);
  Vspace->setPlaceholderText(u"上下の余白"_s);
  AddRow(grid, u"VSPACE:"_s, Vspace);
  Hspace = NewEdit(side, u"Hspace"_s, u"HSPACE"_s);
  Hspace->setPlaceholderText(u"左右の余白"_s);
  AddRow(grid, u"HSPACE:"_s, Hspace);
  AddStyleRow(grid, u"Button3"_s);
  Style->setPlaceholderText(u"CSS"_s);

  auto *content = new QHBoxLayout;
  content->addWidget(PreviewPanel);
  content->addWidget(side);
  FinishLayout(content);
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  // toggled also fires when code changes the tick, so the size fields follow a restored setting as
  // well as a click.
  connect(UseSize, &QCheckBox::toggled, this, [this] { UseSizeClick(); });
}

QString TTagImgForm::BuildTagText() const {
  TTagBuilder tag(u"IMG"_s);
  tag.Attr(u"SRC"_s, Src->text());
  if (ForceAlt->isChecked())
    tag.AttrAlways(u"ALT"_s, Alt->text());
  else
    tag.Attr(u"ALT"_s, Alt->text());
  // LoadPreview fills the size fields whether or not the box is ticked. For a 640 by 480 picture
  // with the box clear, the dialog shows both numbers and the tag gets neither.
  if (UseSize->isChecked())
    tag.Attr(u"WIDTH"_s, Width->text()).Attr(u"HEIGHT"_s, Height->text());
  // The first Align entry is a caption meaning "not specified", not an HTML value, so Align is
  // read through ChosenEntry while Border is read as plain text.
  return tag.Attr(u"ALIGN"_s, ChosenEntry(Align))
      .Attr(u"BORDER"_s, Border->currentText())
      .Attr(u"VSPACE"_s, Vspace->text())
      .Attr(u"HSPACE"_s, Hspace->text())
      .Style(StyleKind, StyleValue)
      .Close();
}

void TTagImgForm::FormShow() {
  TTagDialog::FormShow();
  UseSize->setChecked(Settings().ReadIniInteger(IniFile, IniSection, u"Size"_s, 0) != 0);
  ForceAlt->setChecked(Settings().ReadIniInteger(IniFile, IniSection, u"ForceAlt"_s, 0) != 0);
  // setChecked emits toggled only when the tick changes, so this call covers a stored value equal
  // to the current one.
  UseSizeClick();
  Align->setCurrentIndex(0);
  if (!PresetPath.isEmpty() && NativePath::Stat(PresetPath).IsFile) {
    // Src has to be filled before LoadPreview runs, because that method treats an empty Src as no
    // picture.
    Src->setText(TagPaths::RelativePath(TagEnv::DocumentFolder(), PresetPath));
    LoadPreview(PresetPath);
  }
}

void TTagImgForm::FormClose() {
  Settings().WriteIniInteger(IniFile, IniSection, u"Size"_s, UseSize->isChecked() ? 1 : 0);
  Settings().WriteIniInteger(IniFile, IniSection, u"ForceAlt"_s, ForceAlt->isChecked() ? 1 : 0);
}

// QDialog ends both accept() and reject() in done(), so the ticks are saved on cancel as well as
// on OK.
void TTagImgForm::done(int result) {
  FormClose();
  TTagDialog::done(result);
}

bool TTagImgForm::eventFilter(QObject *watched, QEvent *event) {
  if ((watched == PreviewPanel || watched == iImage) &&
      event->type() == QEvent::MouseButtonRelease) {
    SpeedButton1Click();
    return true;
  }
  return TTagDialog::eventFilter(watched, event);
}

void TTagImgForm::UseSizeClick() {
  Width->setEnabled(UseSize->isChecked());
  Height->setEnabled(UseSize->isChecked());
}

void TTagImgForm::SpeedButton1Click() {
  QString fullPath;
  const QString path = ChooseRelativeFile(this, PictureFileFilter, Src->text(), &fullPath);
  // An empty full path means nothing was chosen; the old source and preview then stay.
  if (fullPath.isEmpty())
    return;
  Src->setText(path);
  LoadPreview(fullPath);
}

// Without a picture the size fields are emptied rather than set to "0", so
// that a ticked "サイズの指定" does not write a zero-sized image.
void TTagImgForm::LoadPreview(const QString &path) {
  if (Src->text().isEmpty() || !NativePath::Stat(path).IsFile) {
    iImage->clear();
    iImage->setFixedSize(50, 50);
    iImage->move((PreviewPanel->width() - 50) / 2, (PreviewPanel->height() - 50) / 2);
    Width->clear();
    Height->clear();
    return;
  }
  iImage->hide();
  ThumbnailInfo info;
  // Two pixels less than the panel leaves room for its one-pixel frame on each side: 240 gives a
  // box of 238.
  info.Box.Right = PreviewPanel->width() - 2;
  info.Box.Bottom = PreviewPanel->height() - 2;
  QImage thumbnail;
  // A picture the loader cannot read shows the loader's failure mark.
  const bool loaded = TAnyPicture().LoadThumbnail(path, thumbnail, info);
  iImage->setFixedSize(thumbnail.size());
  iImage->setPixmap(QPixmap::fromImage(thumbnail));
  // Centres the thumbnail: one of 238 by 178 in the 240 by 240 panel lands at 1, 31.
  iImage->move((PreviewPanel->width() - thumbnail.width()) / 2,
               (PreviewPanel->height() - thumbnail.height()) / 2);
  iImage->show();
  // The sizes come from info and not from the thumbnail, which is scaled down or may be only the
  // failure mark.
  if (loaded) {
    Width->setText(QString::number(info.Width));
    Height->setText(QString::number(info.Height));
  } else {
    Width->clear();
    Height->clear();
  }
}
