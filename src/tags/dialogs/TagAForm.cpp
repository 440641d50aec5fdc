/*
 * Composes an A start tag from a link path, an optional anchor, a target, a style and a title.
 * Choosing a file fills Href with its path relative to the document and reads the file's NAME and
 * ID values into AnchorList; the full path is needed for the reading. Frame names for Target come
 * from the folder's index file on the first show, or from a file picked with SpeedButton5.
 * BuildTagText joins the parts on OK, and AnchorList's entry 0 stands for no anchor.
 */
#include "tags/dialogs/TagAForm.h"

#include "markup/MarkupEditor.h"
#include "platform/NativePath.h"
#include "tags/commands/TagEnvironment.h"
#include "tags/commands/TagPaths.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// SetTargetNames puts these ahead of the frame names and uses their count as the index of the
// first name.
const QStringList FixedTargets = {u"_top"_s, u"_blank"_s, u"_parent"_s};
const QString LinkFileFilter =
    u"関連ファイル(*.html;*.shtml;*.htm;*.shtm;*.css;*.cgi;*.pl;*.php;*.asp) (*.html *.shtml *.htm "
    "*.shtm *.css *.cgi *.pl *.php *.asp);;インターネットショートカットファイル(*.url) "
    "(*.url);;画像(*.bmp;*.gif;*.jpg;*.jpeg;*.png) (*.bmp *.gif *.jpg *.jpeg *.png);;全てのファイル(*.*) (*)"_s;

QStringList AnchorsOf(const QString &text) {
  // NAME values come before ID values, as in the file branch of LoadAnchors, and nothing here
  // removes repeats.
  return TagPaths::AttributeValues(text, u"NAME="_s) + TagPaths::AttributeValues(text, u"ID="_s);
}

}  // namespace

TTagAForm::TTagAForm(QWidget *owner) : TTagDialog(owner, u"リンクの作成 <a>"_s, u"A"_s) {
  PageControl = new QTabWidget(this);
  auto *basic = new QWidget(PageControl);
  auto *grid = new QGridLayout(basic);
  Href = NewEdit(basic, u"Href"_s, u"HREF"_s);
  Href->setPlaceholderText(u"リンク先URL"_s);
  AddRow(grid, u"URL:"_s, Href);
  Button4 = new QPushButton(u"現在のファイル"_s, basic);
  Button4->setObjectName(u"Button4"_s);
  Button5 = new QPushButton(u"参照"_s, basic);
  Button5->setObjectName(u"Button5"_s);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(Button4);
  buttons->addWidget(Button5);
  buttons->addStretch();
  grid->addLayout(buttons, grid->rowCount(), 1);
  AnchorList = NewList(basic, u"AnchorList"_s, {});
  AnchorList->setToolTip(u"リンク先のジャンプ先アンカーを指定"_s);
  AddRow(grid, u"ページ内リンク:"_s, AnchorList);
  auto *targetBox = new QGroupBox(u"読込先ウインドウターゲット"_s, basic);
  auto *targetRow = new QHBoxLayout(targetBox);
  Target = NewList(targetBox, u"Target"_s, FixedTargets, true);
  Target->setToolTip(u"TARGET"_s);
  SpeedButton5 = new QPushButton(u"参照"_s, targetBox);
  SpeedButton5->setObjectName(u"SpeedButton5"_s);
  targetRow->addWidget(Target, 1);
  targetRow->addWidget(SpeedButton5);
  grid->addWidget(targetBox, grid->rowCount(), 0, 1, 3);
  AddStyleRow(grid, u"Button3"_s);
  PageControl->addTab(basic, u"基本設定"_s);

  auto *detail = new QWidget(PageControl);
  auto *detailGrid = new QGridLayout(detail);
  Title = NewEdit(detail, u"Title"_s, u"TITLE"_s);
  AddRow(detailGrid, u"タイトル(&T):"_s, Title);
  // The Title row is row 1, since Qt counts one row in an empty grid; it takes the spare height.
  detailGrid->setRowStretch(1, 1);
  PageControl->addTab(detail, u"詳細設定"_s);

  auto *content = new QVBoxLayout;
  content->addWidget(PageControl);
  FinishLayout(content);
  connect(Button4, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton5, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
}

QString TTagAForm::BuildTagText() const {
  QString href = Href->text();
  // Entry 0 is a placeholder, so Href goes out as typed unless a real anchor is chosen.
  if (AnchorList->currentIndex() > 0)
    href =
        TagPaths::MakeAnchorHref(TagEnv::ActiveFileName(), Href->text(), AnchorList->currentText());
  return TTagBuilder(u"A"_s)
      .AttrAlways(u"HREF"_s, href)
      .Attr(u"TARGET"_s, Target->currentText())
      .Style(StyleKind, StyleValue)
      .Attr(u"TITLE"_s, Title->text())
      .Close();
}

void TTagAForm::FormShow() {
  TTagDialog::FormShow();
  PageControl->setCurrentIndex(0);
  // An empty path lists the editor's anchors only if the active file name is empty too; otherwise
  // there are no candidates.
  LoadAnchors(QString());
  // A frameset page as the folder's index offers its frame names as targets.
  const auto &indexFile = TagDialogServices().IndexFileName;
  const QString name = indexFile ? indexFile() : QString();
  if (name.isEmpty())
    return;
  const QStringList frames =
      TagPaths::AttributeValuesInFile(QDir(TagEnv::CurrentFolder()).filePath(name), u"NAME="_s);
  if (!frames.isEmpty())
    SetTargetNames(frames, false);
}

void TTagAForm::LoadAnchors(const QString &path) {
  QStringList anchors;
  bool found = false;
  TMarkupEditor *editor = TagEnv::Editor();
  // The editor's text is read instead of the file, so anchors not yet saved are listed.
  if (path == TagEnv::ActiveFileName() && editor) {
    anchors = AnchorsOf(editor->Text());
    found = true;
  } else if (!path.isEmpty() && NativePath::Stat(path).IsFile) {
    anchors = TagPaths::AttributeValuesInFile(path, u"NAME="_s) +
              TagPaths::AttributeValuesInFile(path, u"ID="_s);
    found = true;
  }
  AnchorList->clear();
  if (found) {
    // Two anchors give three entries, the anchors being 1 and 2; with none, the placeholder stands
    // alone and the list is disabled.
    AnchorList->setEnabled(!anchors.isEmpty());
    AnchorList->addItem(u"(指定しない)"_s);
    AnchorList->addItems(anchors);
  } else {
    AnchorList->setEnabled(false);
    AnchorList->addItem(u"(候補なし)"_s);
  }
  AnchorList->setCurrentIndex(0);
}

void TTagAForm::SpeedButton1Click() {
  const QString active = TagEnv::ActiveFileName();
  Href->setText(TagPaths::RelativePath(TagEnv::DocumentFolder(), active));
  LoadAnchors(active);
}

void TTagAForm::SpeedButton2Click() {
  QString fullPath;
  const QString path = ChooseRelativeFile(this, LinkFileFilter, QString(), &fullPath);
  // A cancelled choice leaves fullPath empty, and then Href and the anchors keep their state.
  if (fullPath.isEmpty())
    return;
  Href->setText(path);
  LoadAnchors(fullPath);
}

void TTagAForm::SetTargetNames(const QStringList &names, bool selectFirstName) {
  // Clearing an editable combo also wipes its text, so what was typed is kept for putting back.
  const QString typed = Target->currentText();
  Target->clear();
  Target->addItems(FixedTargets + names);
  // With "menu" and "main" added the list has five entries, and index 3 selects "menu".
  if (selectFirstName && !names.isEmpty())
    Target->setCurrentIndex(int(FixedTargets.size()));
  else
    Target->setEditText(typed);
}

void TTagAForm::SpeedButton5Click() {
  QString fullPath;
  // The relative path is not needed, as only the frame names are read.
  ChooseRelativeFile(this, LinkFileFilter, QString(), &fullPath);
  if (fullPath.isEmpty())
    return;
  SetTargetNames(TagPaths::AttributeValuesInFile(fullPath, u"NAME="_s), true);
}
