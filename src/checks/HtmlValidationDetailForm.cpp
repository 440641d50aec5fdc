/*
 * Shows one HTML validation result in a frameless tool window and leads from its tags to their
 * place in the editor. ShowError keeps the result in FResult and rebuilds three trees from it: the
 * tags involved, the repair steps and the open tags. Tag nodes carry a slot number instead of the
 * tag itself. A click in any of the trees reaches one handler, which has TagOf turn the number
 * back into a tag of FResult and then selects that tag's text.
 */
#include "checks/HtmlValidationDetailForm.h"

#include "checks/WindowMove.h"
#include "editor/view/NotePadView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Which tag of the shown result a node stands for.
enum TTagSlot : int { tsEvaluated = 0, tsSubject = 1, tsRepair = 2, tsOpen = 3 };
// Node writes this role and TagOf reads it. tsOpen has to stay the highest slot, because the open
// tags count up from it: OpenTags[2] is stored as 5, and 5 - 3 gives index 2 again.
constexpr int TagSlotRole = Qt::UserRole + 1;

QWidget *TitleStrip(QWidget *parent, const char *name, const QString &caption) {
  auto *strip = new QWidget(parent);
  strip->setObjectName(QString::fromLatin1(name));
  strip->setAutoFillBackground(true);
  auto *layout = new QHBoxLayout(strip);
  layout->setContentsMargins(2, 2, 2, 2);
  auto *label = new QLabel(caption, strip);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  layout->addWidget(label, 1);
  return strip;
}

QTreeWidget *Tree(QWidget *parent, const char *name) {
  auto *tree = new QTreeWidget(parent);
  tree->setObjectName(QString::fromLatin1(name));
  tree->setHeaderHidden(true);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  QFont font(u"メイリオ"_s);
  // A font built from a family name alone takes the application's default size, so the tree's own
  // size is carried over.
  font.setPointSizeF(tree->font().pointSizeF());
  tree->setFont(font);
  return tree;
}

QString TagCaption(const TTagData &tag) {
  return tag.Text() + u" ("_s + QString::number(tag.Position) + u")"_s;
}

QTreeWidgetItem *Node(QTreeWidgetItem *parent, const QString &caption, int slot) {
  auto *node = new QTreeWidgetItem(parent, {caption});
  node->setData(0, TagSlotRole, slot);
  return node;
}

}  // namespace

THtmlValidationDetailForm::THtmlValidationDetailForm(QWidget *owner, TNotePad *editor)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FEditor(editor) {
  setObjectName(u"HtmlValidationDetailForm"_s);
  setWindowTitle(u"詳細情報"_s);
  resize(360, 420);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->setSpacing(0);

  Panel1 = TitleStrip(this, "Panel1", u"　エラー詳細"_s);
  SystemToolBar = new QToolBar(Panel1);
  SystemToolBar->setObjectName(u"SystemToolBar"_s);
  CloseButton = new QToolButton(SystemToolBar);
  CloseButton->setObjectName(u"CloseButton"_s);
  CloseButton->setToolTip(u"ブラウザを閉じる"_s);
  CloseButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  SystemToolBar->addWidget(CloseButton);
  Panel1->layout()->addWidget(SystemToolBar);
  // The strip's mouse events come to eventFilter, which lets the user drag the window by it.
  Panel1->installEventFilter(this);
  layout->addWidget(Panel1);
  MasterTreeView = Tree(this, "MasterTreeView");
  layout->addWidget(MasterTreeView, 2);
  Panel2 = TitleStrip(this, "Panel2", u"　修正ガイドライン"_s);
  layout->addWidget(Panel2);
  GuidelineTreeView = Tree(this, "GuidelineTreeView");
  GuidelineTreeView->setRootIsDecorated(false);
  GuidelineTreeView->setStyleSheet(u"QTreeWidget { background: rgb(232, 244, 255); }"_s);
  layout->addWidget(GuidelineTreeView, 2);
  Panel3 = TitleStrip(this, "Panel3", u"　評価タグの時点で閉じられていないタグ"_s);
  layout->addWidget(Panel3);
  HistoryTreeView = Tree(this, "HistoryTreeView");
  layout->addWidget(HistoryTreeView, 3);

  connect(CloseButton, &QToolButton::clicked, this, [this] { CloseButtonClick(); });
  for (QTreeWidget *tree : {MasterTreeView, GuidelineTreeView, HistoryTreeView})
    connect(tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *node) { MasterTreeViewMouseDown(node); });
}

void THtmlValidationDetailForm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Placed on the first show that has a parent; later shows leave the window where the user
  // dragged it.
  if (!FPlaced && parentWidget()) {
    FPlaced = true;
    // Centres the window on the parent's frame. At 360 x 420 its own centre is (179, 209), so a
    // frame centred at (800, 500) puts the top left corner at (621, 291).
    move(parentWidget()->window()->frameGeometry().center() - rect().center());
  }
}

void THtmlValidationDetailForm::ClearTrees() {
  for (QTreeWidget *tree : {GuidelineTreeView, HistoryTreeView, MasterTreeView})
    tree->clear();
}

void THtmlValidationDetailForm::ShowError(const TValidationSensorObject &result) {
  // The slot numbers in the nodes index into FResult, so the result and the trees have to be
  // replaced together.
  FResult = result;
  ClearTrees();
  auto *evaluated = new QTreeWidgetItem(MasterTreeView, {u"評価タグ"_s});
  Node(evaluated, TagCaption(FResult.EvaluatedTag), tsEvaluated);
  auto *offending = new QTreeWidgetItem(MasterTreeView, {u"異常出現タグ"_s});
  Node(offending, TagCaption(FResult.SubjectTag), tsSubject);

  // An empty repair tag means there are no steps to offer, and a single row saying so is shown
  // instead. Otherwise the two steps read as one sentence: move the repair tag to before the
  // subject tag.
  if (!FResult.RepairTag.TextView().isEmpty()) {
    auto *steps = new QTreeWidgetItem(GuidelineTreeView, {u"修正手順"_s});
    Node(steps,
         u"この終了タグ"_s + FResult.RepairTag.Text() + u" ("_s +
             QString::number(FResult.RepairTag.Position) + u") を..."_s,
         tsRepair);
    Node(steps,
         u"この終了タグ"_s + FResult.SubjectTag.Text() + u" ("_s +
             QString::number(FResult.SubjectTag.Position) + u") より前に配置してください"_s,
         tsSubject);
    new QTreeWidgetItem(GuidelineTreeView, {u"エラーが消えるまで再検証を行ってください"_s});
  } else {
    new QTreeWidgetItem(GuidelineTreeView, {u"なし"_s});
  }

  auto *nearest = new QTreeWidgetItem(HistoryTreeView, {u"近い順"_s});
  // The heading promises the nearest tag first; that order is taken from OpenTags as it stands,
  // with no sorting here.
  for (int i = 0; i < int(FResult.OpenTags.size()); ++i)
    Node(nearest, TagCaption(FResult.OpenTags[i]), tsOpen + i);
  // GuidelineTreeView draws no expand arrows at its top level, so its steps are opened here.
  for (QTreeWidget *tree : {MasterTreeView, GuidelineTreeView, HistoryTreeView})
    tree->expandAll();
}

const TTagData *THtmlValidationDetailForm::TagOf(const QTreeWidgetItem *node) const {
  // Top-level rows are headings or plain messages and stand for no tag.
  if (!node || !node->parent())
    return nullptr;
  const QVariant slot = node->data(0, TagSlotRole);
  if (!slot.isValid())
    return nullptr;
  const int index = slot.toInt();
  switch (index) {
    case tsEvaluated: return &FResult.EvaluatedTag;
    case tsSubject: return &FResult.SubjectTag;
    case tsRepair: return &FResult.RepairTag;
    default: break;
  }
  const int open = index - tsOpen;
  // The pointer leads into FResult, so it must not be kept beyond the next ShowError.
  return open >= 0 && open < int(FResult.OpenTags.size()) ? &FResult.OpenTags[open] : nullptr;
}

void THtmlValidationDetailForm::MasterTreeViewMouseDown(QTreeWidgetItem *node) {
  const TTagData *tag = TagOf(node);
  // A tag without text still has a row showing its position, but a click on it does nothing.
  if (!tag || tag->TextView().isEmpty() || !FEditor)
    return;
  // A local copy, so the position stored in FResult stays unchanged for later clicks.
  int position = tag->Position;
  // LocateTag can veto the jump by returning false, which leaves the editor's selection alone.
  // When it is unset, the stored position is used directly.
  if (LocateTag && !LocateTag(position, tag->Length))
    return;
  FEditor->Select(position, tag->Length);
  FEditor->ScrollToCaret();
}

void THtmlValidationDetailForm::CloseButtonClick() { hide(); }

// The window has no caption: its title strip moves it.
bool THtmlValidationDetailForm::eventFilter(QObject *watched, QEvent *event) {
  // Returning true consumes the press that moved the window; other events take their normal
  // course.
  if (watched == Panel1 && MoveWindowOnPress(this, event))
    return true;
  return QWidget::eventFilter(watched, event);
}
