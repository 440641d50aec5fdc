/*
 * Edits one AREA link and either builds its tag or leaves the controls for the image-map builder
 * to read, depending on Mode. Mode and PresetHref have to be set before the dialog is shown,
 * because FormShow uses them to enable controls and to split a stored link into file and anchor.
 * The anchor list follows the linked file: it is refilled at showing and after a file is chosen.
 * LinkText joins the two parts again for the tag and for the builder.
 */
#include "tags/dialogs/AreaDialog.h"

#include "platform/NativePath.h"
#include "tags/commands/TagEnvironment.h"
#include "tags/commands/TagPaths.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString NoAnchor = QStringLiteral("(指定しない)");
const QString NoCandidate = QStringLiteral("(候補なし)");
const QString AllFilesFilter = QStringLiteral("全て(*.*) (*)");

QToolButton *ReferenceButton(QWidget *parent, const QString &name) {
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(QStringLiteral("参照"));
  return button;
}

}  // namespace

TTagAreaForm::TTagAreaForm(QWidget *owner)
    : TTagDialog(owner, QStringLiteral("エリアの作成 <area>"), QStringLiteral("AREA")) {
  setObjectName(QStringLiteral("TagAreaForm"));
  auto *tabs = new QTabWidget(this);
  auto *page = new QWidget(tabs);
  tabs->addTab(page, QStringLiteral("基本情報"));
  auto *grid = new QGridLayout(page);
  Coords = NewEdit(page, QStringLiteral("Coords"), QString());
  Shape = NewList(page, QStringLiteral("Shape"), {"rect", "circle", "poly", "default"});
  Href = NewEdit(page, QStringLiteral("Href"), QString());
  SpeedButton1 = ReferenceButton(page, QStringLiteral("SpeedButton1"));
  AnchorList = NewList(page, QStringLiteral("AnchorList"), {NoCandidate});
  AnchorList->setToolTip(QStringLiteral("リンク先のジャンプ先アンカーを指定"));
  Alt = NewEdit(page, QStringLiteral("Alt"), QString());
  Target = NewList(page, QStringLiteral("Target"), {}, true);
  SpeedButton2 = ReferenceButton(page, QStringLiteral("SpeedButton2"));
  AddRow(grid, QStringLiteral("範囲(&C):"), Coords, new QLabel(QStringLiteral("※必須"), page));
  AddRow(grid, QStringLiteral("シェイプ(&S):"), Shape);
  AddRow(grid, QStringLiteral("リンク先(&H):"), Href, SpeedButton1);
  AddRow(grid, QStringLiteral("アンカー(&A):"), AnchorList);
  AddRow(grid, QStringLiteral("解説文(&A):"), Alt);
  AddRow(grid, QStringLiteral("フレーム(&T):"), Target, SpeedButton2);
  AddStyleRow(grid, QStringLiteral("Button3"));
  auto *content = new QVBoxLayout;
  content->addWidget(tabs);
  FinishLayout(content);
  connect(SpeedButton1, &QToolButton::clicked, this, &TTagAreaForm::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TTagAreaForm::SpeedButton2Click);
}

void TTagAreaForm::FillAnchorList(const QString &path) {
  const QStringList names = NativePath::Stat(path).IsFile
                                ? TagPaths::AttributeValuesInFile(path, QStringLiteral("NAME="))
                                : QStringList();
  AnchorList->clear();
  // Entry 0 is a placeholder in both cases, so LinkText can take an index above 0 as a real
  // anchor. A file with the NAME values top and end gives three entries; a file with none gives a
  // single entry in a disabled list.
  AnchorList->addItems(names.isEmpty() ? QStringList{NoCandidate} : QStringList{NoAnchor} + names);
  AnchorList->setCurrentIndex(0);
  AnchorList->setEnabled(!names.isEmpty());
}

void TTagAreaForm::FormShow() {
  TTagDialog::FormShow();
  // The kind is used twice, in the caption below and in BuildTagText, so it gets a value before
  // either needs it.
  if (StyleKind.isEmpty())
    StyleKind = QStringLiteral("STYLE");
  StyleType->setText(StyleKind + QStringLiteral("属性で設定されています。"));
  Style->setText(StyleValue);
  Accepted = false;
  Coords->setEnabled(Mode == 0);
  Shape->setEnabled(Mode == 0);
  // Only the stand-alone dialog goes back to rect; in the other modes the shape the caller
  // selected stays, locked against editing.
  if (Mode == 0)
    Shape->setCurrentIndex(0);
  if (Mode != 2) {
    FillAnchorList(QString());
  } else {
    // The link page.html#top is split into page.html for the field and top for the list. A bare
    // "#" leaves both parts empty, and LinkText turns that into "#" again.
    const qsizetype hash = PresetHref.lastIndexOf(u'#');
    Href->setText(hash >= 0 ? PresetHref.left(hash) : PresetHref);
    // The stored link is relative to the document, but reading the anchors needs the file's full
    // path. An empty link is kept away from AbsolutePath, which would resolve it to the folder
    // itself.
    FillAnchorList(Href->text().isEmpty()
                       ? QString()
                       : TagPaths::AbsolutePath(Href->text(), TagEnv::DocumentFolder()));
    if (AnchorList->isEnabled() && hash >= 0) {
      const int found = AnchorList->findText(PresetHref.mid(hash + 1));
      // findText gives -1 for a name that is not in the list; that case ends on the placeholder as
      // well.
      AnchorList->setCurrentIndex(found > 0 ? found : 0);
    }
  }
  Href->setFocus();
}

// An empty field gives "#" whatever the anchor list shows, so the result is never empty. With
// page.html in the field and top selected it gives page.html#top; with the placeholder selected,
// page.html alone.
QString TTagAreaForm::LinkText() const {
  if (Href->text().isEmpty())
    return QStringLiteral("#");
  if (AnchorList->currentIndex() > 0)
    return Href->text() + u'#' + AnchorList->currentText();
  return Href->text();
}

QString TTagAreaForm::BuildTagText() const {
  return TTagBuilder(QStringLiteral("AREA"))
      .AttrAlways(QStringLiteral("HREF"), LinkText())
      .AttrAlways(QStringLiteral("SHAPE"), Shape->currentText())
      .AttrAlways(QStringLiteral("COORDS"), Coords->text())
      .Attr(QStringLiteral("ALT"), Alt->text())
      .Attr(QStringLiteral("TARGET"), Target->currentText())
      .Style(StyleKind, StyleValue)
      .Close();
}

void TTagAreaForm::Button1Click() {
  // The builder reads the controls itself, so these modes close without building a tag and without
  // checking the coordinates. In Mode 0 an empty coordinate field makes the button do nothing and
  // the dialog stays open.
  if (Mode != 0) {
    Accepted = true;
    accept();
    return;
  }
  if (!Coords->text().isEmpty())
    TTagDialog::Button1Click();
}

void TTagAreaForm::Button2Click() {
  Accepted = false;
  TTagDialog::Button2Click();
}

void TTagAreaForm::SpeedButton1Click() {
  QString chosen;
  // Two forms of the same file are needed: the returned text goes into the link field, and the
  // chosen path is opened to read its anchors.
  const QString path = ChooseRelativeFile(this, AllFilesFilter, QString(), &chosen);
  if (chosen.isEmpty())
    return;
  Href->setText(path);
  FillAnchorList(chosen);
}

void TTagAreaForm::SpeedButton2Click() {
  QString chosen;
  ChooseRelativeFile(this, AllFilesFilter, QString(), &chosen);
  if (chosen.isEmpty())
    return;
  const QStringList names = TagPaths::AttributeValuesInFile(chosen, QStringLiteral("NAME="));
  // A file without NAME values leaves the present target list and its entry as they were.
  if (names.isEmpty())
    return;
  Target->clear();
  Target->addItems(names);
  Target->setCurrentIndex(0);
}
