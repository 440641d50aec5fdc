/*
 * Lets the user pick a command from a tree of the main menu's commands and give it a new shortcut
 * or take its shortcut away. Choosing a category rebuilds the tree, choosing a command loads its
 * key into the check boxes and key list, and changing those only updates the preview in
 * NewShortCut. ApplyShortCut does the real work: it settles conflicts, stores the key, then
 * updates the menu action and the tree node. Two flags keep changes made by code from being taken
 * for the user's: Rebuilding for the tree and ShortCutControlsUpdating for the key controls.
 */
#include "settings/TShortCutOptionForm.h"

#include "platform/MessageBox.h"
#include "platform/ShortcutCode.h"
#include "settings/OptionIni.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ShortCutOptions;

namespace {

const QString NoKeyPanel = QStringLiteral("(なし)");
constexpr int RowHeight = 20;
constexpr int TreeIndent = 23;

// A command node owns its command's payload, which goes with the node.
class TCommandNode : public QTreeWidgetItem {
 public:
  // UserType is the mark by which CommandOf recognises this class before it casts, so no other
  // kind of node in the tree may use that type.
  TCommandNode(QTreeWidgetItem *parent, const ShortCutOptions::TCommandInfo &info)
      : QTreeWidgetItem(parent, UserType), Info(info) {}
  ShortCutOptions::TCommandInfo Info;
};

// The using-declaration makes itemFromIndex public here, so that the delegate can get from a model
// index to its node.
class TCommandTreeWidget : public QTreeWidget {
 public:
  using QTreeWidget::itemFromIndex;
  using QTreeWidget::QTreeWidget;
};

// The rows are drawn by the form, over the whole width of the tree.
class TCommandTreeDelegate : public QStyledItemDelegate {
 public:
  TCommandTreeDelegate(const TShortCutOptionForm &form, TCommandTreeWidget *tree)
      : QStyledItemDelegate(tree), FForm(form), FTree(tree) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    QRect row = option.rect;
    // The item's own rectangle is widened to the whole viewport. QRect's right edge is inclusive,
    // hence the minus one: a viewport 420 wide gives 0 to 419.
    row.setLeft(0);
    row.setRight(FTree->viewport()->width() - 1);
    // The form changes the font, the pen and the antialiasing hint; saving and restoring keeps
    // them from leaking into the next row.
    painter->save();
    FForm.CommandTreeCustomDrawItem(*painter, FTree->itemFromIndex(index), row,
                                    option.state & QStyle::State_Selected);
    painter->restore();
  }
  // The height is the same for every row, which setUniformRowHeights on the tree depends on.
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), RowHeight};
  }

 private:
  const TShortCutOptionForm &FForm;
  TCommandTreeWidget *FTree;
};

// The label is made without a parent; it gets the form as its parent, and so an owner, when the
// layout holding it is installed there.
QLabel *ShortCutPanel() {
  auto *panel = new QLabel(NoKeyPanel);
  panel->setAlignment(Qt::AlignCenter);
  panel->setMinimumHeight(24);
  panel->setStyleSheet(QStringLiteral("QLabel { background: #808080; color: white; }"));
  return panel;
}

// The expand mark of a menu row: pointing down when open, right when closed.
void DrawExpandMark(QPainter &canvas, QPoint centre, bool expanded) {
  QPainterPath mark;
  if (expanded) {
    mark.moveTo(centre.x() - 4, centre.y() - 2);
    mark.lineTo(centre.x() + 4, centre.y() - 2);
    mark.lineTo(centre.x(), centre.y() + 3);
  } else {
    mark.moveTo(centre.x() - 2, centre.y() - 4);
    mark.lineTo(centre.x() + 3, centre.y());
    mark.lineTo(centre.x() - 2, centre.y() + 4);
  }
  mark.closeSubpath();
  canvas.setRenderHint(QPainter::Antialiasing);
  canvas.fillPath(mark, Qt::white);
}

}  // namespace

TShortCutOptionForm::TShortCutOptionForm(QMenuBar *mainMenu, QWidget *owner)
    : QDialog(owner), FMainMenu(mainMenu) {
  setWindowTitle(QStringLiteral("ショートカットキーの設定"));
  BuildControls();
}

void TShortCutOptionForm::BuildControls() {
  CommandCategory = new QListWidget(this);
  CommandCategory->setObjectName(QStringLiteral("CommandCategory"));
  for (const TCategory &category : Categories()) {
    auto *entry = new QListWidgetItem(category.Caption, CommandCategory);
    entry->setSizeHint(QSize(0, 18));
  }
  CommandCategory->setFixedWidth(140);

  auto *tree = new TCommandTreeWidget(this);
  CommandTree = tree;
  CommandTree->setObjectName(QStringLiteral("CommandTree"));
  CommandTree->setHeaderHidden(true);
  CommandTree->setColumnCount(1);
  CommandTree->setRootIsDecorated(false);
  CommandTree->setIndentation(0);  // the rows are indented as they are drawn
  CommandTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  CommandTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CommandTree->setMouseTracking(true);
  CommandTree->setUniformRowHeights(true);
  CommandTree->setItemDelegate(new TCommandTreeDelegate(*this, tree));
  CommandTree->setMinimumSize(420, 320);

  CurrentShortCut = ShortCutPanel();
  CurrentShortCut->setObjectName(QStringLiteral("CurrentShortCut"));
  NewShortCut = ShortCutPanel();
  NewShortCut->setObjectName(QStringLiteral("NewShortCut"));
  ShortcutShift = new QCheckBox(QStringLiteral("Shift"), this);
  ShortcutCtrl = new QCheckBox(QStringLiteral("Ctrl"), this);
  ShortcutAlt = new QCheckBox(QStringLiteral("Alt"), this);
  ShortCutList = new QComboBox(this);
  ShortCutList->addItems(KeyListEntries());
  ShortCutList->setMaxVisibleItems(15);
  // Without this, styles that open the list over the box show every entry.
  ShortCutList->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  Refrect = new QToolButton(this);
  Refrect->setText(QStringLiteral("反映"));
  Reset = new QToolButton(this);
  Reset->setText(QStringLiteral("解除"));
  Button2 = new QPushButton(QStringLiteral("閉じる(&C)"), this);

  auto *keys = new QGridLayout;
  keys->addWidget(new QLabel(QStringLiteral("現在のキー"), this), 0, 0);
  keys->addWidget(CurrentShortCut, 0, 1, 1, 5);
  keys->addWidget(new QLabel(QStringLiteral("新しいキー"), this), 1, 0);
  keys->addWidget(NewShortCut, 1, 1, 1, 5);
  keys->addWidget(ShortcutShift, 2, 1);
  keys->addWidget(ShortcutCtrl, 2, 2);
  keys->addWidget(ShortcutAlt, 2, 3);
  keys->addWidget(ShortCutList, 2, 4);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(Refrect);
  buttons->addWidget(Reset);
  keys->addLayout(buttons, 2, 5);

  auto *right = new QVBoxLayout;
  right->addWidget(CommandTree, 1);
  right->addLayout(keys);
  auto *top = new QHBoxLayout;
  top->addWidget(CommandCategory);
  top->addLayout(right, 1);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(Button2);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(bottom);

  // The signals are connected last, so that filling the lists above cannot run these handlers on a
  // half-built form.
  connect(CommandCategory, &QListWidget::currentRowChanged, this,
          [this] { CommandCategoryClick(); });
  connect(CommandTree, &QTreeWidget::currentItemChanged, this, [this] { CommandTreeChange(); });
  for (QCheckBox *box : {ShortcutShift, ShortcutCtrl, ShortcutAlt})
    connect(box, &QCheckBox::toggled, this, [this] { ShortcutShiftClick(); });
  connect(ShortCutList, &QComboBox::currentIndexChanged, this, [this] { ShortcutShiftClick(); });
  connect(Refrect, &QToolButton::clicked, this, [this] { RefrectClick(); });
  connect(Reset, &QToolButton::clicked, this, [this] { ResetClick(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TShortCutOptionForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (FShown)
    return;
  FShown = true;
  FormShow();
}

void TShortCutOptionForm::FormShow() {
  if (parentWidget())
    move(parentWidget()->frameGeometry().topLeft() + QPoint(50, 50));
  // Without the block, selecting the row could run CommandCategoryClick and build the tree a
  // second time, besides the direct call below.
  CommandCategory->blockSignals(true);
  CommandCategory->setCurrentRow(0);
  CommandCategory->blockSignals(false);
  BuildCommandTree();
  EnableShortCutControls(false);
  // The first top-level row is a menu and not a command, so selecting it leaves the key controls
  // disabled until the user picks a command.
  if (CommandTree->topLevelItemCount() > 0)
    CommandTree->setCurrentItem(CommandTree->topLevelItem(0));
}

void TShortCutOptionForm::BuildCommandTree() {
  // Clearing the tree changes its current item while the nodes are being deleted. The flag makes
  // CommandTreeChange ignore that, so callers must bring the key controls up to date themselves
  // afterwards.
  Rebuilding = true;
  CommandTree->setUpdatesEnabled(false);
  CommandTree->clear();
  // With no category selected the row is -1, which is taken as the first category.
  const int category = qMax(0, CommandCategory->currentRow());
  if (category < int(Categories().size()) && FMainMenu)
    for (const QString &name : Categories()[category].Menus)
      if (const auto *menu = FMainMenu->findChild<QMenu *>(name))
        AddMenuCommands(menu);
  CommandTree->setUpdatesEnabled(true);
  CommandTree->expandAll();
  if (CommandTree->topLevelItemCount() > 0)
    CommandTree->scrollToItem(CommandTree->topLevelItem(0), QAbstractItemView::PositionAtTop);
  Rebuilding = false;
}

// The menu's own action supplies the header row, and the commands that MenuCommands returns become
// its children.
void TShortCutOptionForm::AddMenuCommands(const QMenu *menu) {
  QTreeWidgetItem *menuNode = AddCommandNode(nullptr, menu->menuAction());
  for (QAction *item : MenuCommands(menu)) AddCommandNode(menuNode, item);
}

QTreeWidgetItem *TShortCutOptionForm::AddCommandNode(QTreeWidgetItem *parent, QAction *item) {
  const TCommandInfo info = CommandInfoOf(item, false);
  QTreeWidgetItem *node = nullptr;
  // Only a node with a parent becomes a TCommandNode. A menu row gets the default type, so
  // CommandOf returns null for it and it can never be given a shortcut.
  if (parent) {
    node = new TCommandNode(parent, info);
  } else {
    node = new QTreeWidgetItem(CommandTree);
  }
  node->setText(0, info.Caption);
  node->setIcon(0, item->icon());
  return node;
}

void TShortCutOptionForm::CommandCategoryClick() {
  BuildCommandTree();
  // The tree's own change signal was ignored during the rebuild, so the controls are matched to
  // the new selection here.
  CommandTreeChange();
}

TShortCutOptionForm::TCommandInfo *TShortCutOptionForm::CommandOf(
    const QTreeWidgetItem *node) const {
  if (!node || node->type() != QTreeWidgetItem::UserType)
    return nullptr;
  // The pointer leads into the node itself, so writing through it changes what the tree draws. It
  // is valid only until the next BuildCommandTree, which deletes the nodes.
  return &static_cast<TCommandNode *>(const_cast<QTreeWidgetItem *>(node))->Info;
}

TShortCutOptionForm::TCommandInfo *TShortCutOptionForm::SelectedCommand() const {
  return CommandOf(CommandTree->currentItem());
}

void TShortCutOptionForm::CommandTreeChange() {
  if (Rebuilding)
    return;
  if (SelectedCommand()) {
    EnableShortCutControls(true);
    ShowCurrentShortCut();
  } else {
    EnableShortCutControls(false);
  }
}

void TShortCutOptionForm::EnableShortCutControls(bool enabled) {
  // This has to come before the flag is set: ClearShortCutControls sets the flag back to false
  // when it ends.
  if (!enabled)
    ClearShortCutControls();
  ShortCutControlsUpdating = true;
  for (QWidget *control : std::initializer_list<QWidget *>{
           ShortCutList, ShortcutShift, ShortcutCtrl, ShortcutAlt, Refrect, Reset})
    control->setEnabled(enabled);
  ShortCutControlsUpdating = false;
}

void TShortCutOptionForm::ShowCurrentShortCut() {
  const TCommandInfo *command = SelectedCommand();
  // A value of 0 means the command has no shortcut.
  if (!command || command->ShortCut == 0) {
    ClearShortCutControls();
    return;
  }
  const QString text = ShortCutToText(command->ShortCut);
  CurrentShortCut->setText(text.isEmpty() ? NoKeyPanel : text);
  ShowShortCutText(text);
}

void TShortCutOptionForm::ShowShortCutText(const QString &text) {
  // Each setChecked and setCurrentIndex below would otherwise run UpdateNewShortCut with only part
  // of the combination in place.
  ShortCutControlsUpdating = true;
  UncheckKeyControls();
  // Split at "+" but keep a "+" key: "Ctrl++" is Ctrl with the plus key.
  QStringList parts = text.split(u'+');
  for (int i = 0; i + 1 < parts.size(); ++i)
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) {
      // "Ctrl++" splits into "Ctrl", "" and "". At i = 1 both this part and the next are empty, so
      // they merge into one "+", leaving "Ctrl" and "+". A lone "+" splits into two empty parts
      // and merges the same way.
      parts[i] = QStringLiteral("+");
      parts.removeAt(i + 1);
    }
  for (const QString &part : parts) {
    if (part.isEmpty())
      continue;
    // Whatever is not one of the three modifier names is taken as the key, and the low byte of its
    // code is looked up in the key list.
    if (part == QLatin1String("Shift"))
      ShortcutShift->setChecked(true);
    else if (part == QLatin1String("Ctrl"))
      ShortcutCtrl->setChecked(true);
    else if (part == QLatin1String("Alt"))
      ShortcutAlt->setChecked(true);
    else
      ShortCutList->setCurrentIndex(KeyListIndexOf(TextToShortCut(part) & 0xFF));
  }
  NewShortCut->setText(text.isEmpty() ? NoKeyPanel : text);
  ShortCutControlsUpdating = false;
}

void TShortCutOptionForm::ClearShortCutControls() {
  ShortCutControlsUpdating = true;
  UncheckKeyControls();
  CurrentShortCut->setText(NoKeyPanel);
  NewShortCut->setText(NoKeyPanel);
  ShortCutControlsUpdating = false;
}

// Leaves both panels and the flag alone. Callers must set ShortCutControlsUpdating first, or every
// change here would rewrite the preview.
void TShortCutOptionForm::UncheckKeyControls() {
  for (QCheckBox *box : {ShortcutShift, ShortcutCtrl, ShortcutAlt}) box->setChecked(false);
  ShortCutList->setCurrentIndex(0);
}

// The three check boxes and the key list all report here; changes made by code are filtered out by
// the flag.
void TShortCutOptionForm::ShortcutShiftClick() {
  if (!ShortCutControlsUpdating)
    UpdateNewShortCut();
}

// Only the preview changes here; nothing is stored or given to the menu before ApplyShortCut.
void TShortCutOptionForm::UpdateNewShortCut() {
  const QString text = ComposeShortCutText();
  NewShortCut->setText(text.isEmpty() ? NoKeyPanel : text);
}

QString TShortCutOptionForm::ComposeShortCutText() const {
  return ShortCutOptions::ComposeShortCutText(ShortcutShift->isChecked(), ShortcutCtrl->isChecked(),
                                              ShortcutAlt->isChecked(),
                                              ShortCutList->currentIndex());
}

void TShortCutOptionForm::RefrectClick() {
  ApplyShortCut(false);
}

void TShortCutOptionForm::ResetClick() {
  ApplyShortCut(true);
}

void TShortCutOptionForm::Button2Click() {
  close();
}

// Works in a fixed order: ask about a conflict, store, change the menu action, change the node.
// Refusing the question or failing to free the key ends it before the selected command is touched.
void TShortCutOptionForm::ApplyShortCut(bool clearing) {
  TCommandInfo *command = SelectedCommand();
  if (!command)
    return;
  // Modifiers without a key make no shortcut: the command is left without
  // one, and no other command is asked about.
  const int value = clearing
                        ? 0
                        : ComposedShortCut(ShortcutShift->isChecked(), ShortcutCtrl->isChecked(),
                                           ShortcutAlt->isChecked(), ShortCutList->currentIndex());
  bool rebuild = false;
  // Removing a key cannot collide with another command, so the question is asked only for a real
  // new key.
  if (!clearing && value != 0 && !ConfirmConflict(value, rebuild))
    return;
  // The key is stored first, so that the menu never shows a key the next
  // start would not give it.
  const QString name = command->Name;
  if (Store(name, value)) {
    command->Item->setShortcut(ShortcutCode::ToKeySequence(value));
    // The node holds its own copy of the command's data, which the tree and the key panel read, so
    // changing the action alone would leave the old key on show.
    command->ShortCut = value;
    ShowCurrentShortCut();
  }
  // This runs even if the store above failed, because ConfirmConflict has by then taken the key
  // from its former holder. The rebuild deletes the node that command points into, so the
  // selection is found again through the copied name.
  if (rebuild) {
    BuildCommandTree();
    SelectCommand(name);
  } else {
    // The nodes are unchanged, so a repaint is enough: the delegate reads the key anew each time
    // it draws a row.
    CommandTree->viewport()->update();
  }
}

// Returns true when the key may be assigned. If A holds Ctrl+K and the user wants it for B, a yes
// stores 0 for A, empties A's action and sets rebuild; the caller then stores Ctrl+K for B. A no
// changes nothing.
bool TShortCutOptionForm::ConfirmConflict(int value, bool &rebuild) {
  if (ComposeShortCutText().isEmpty() || !FMainMenu)
    return true;
  // The search starts from all the actions of the menu bar, so a holder outside the category on
  // show can be found too.
  const std::optional<TCommandInfo> holder = FindShortCut(FMainMenu->actions(), value);
  if (!holder)
    return true;
  const QString question =
      ShortCutToText(value) + QStringLiteral(" の組み合わせは、\r\nコマンド '") + holder->Caption +
      QStringLiteral("' に既に割り当てられています。\r\n\r\n既存の設定を解除しますか？");
  if (MessageBox(this, question, QStringLiteral("KEST LINE"), MB_YESNO | MB_ICONINFORMATION) !=
      IDYES)
    return false;
  // The removal is stored before the menu is touched, so a failed write leaves the holder's key
  // working and cancels the assignment.
  if (!Store(holder->Name, 0))
    return false;
  holder->Item->setShortcut(QKeySequence());
  // The holder may have a node in the tree with a copy of its old key, which only a rebuild
  // refreshes.
  rebuild = true;
  return true;
}

// Both a new key and the removal of a holder's key go through here, with 0 standing for no key.
bool TShortCutOptionForm::Store(const QString &name, int value) {
  return OptionIni::StoreOrReport(this, [&] { StoreShortCut(name, value); });
}

// Meant for use after a rebuild. Setting the current item triggers CommandTreeChange, which
// enables the controls and shows the key; if no command has the name, the selection stays as it
// is.
void TShortCutOptionForm::SelectCommand(const QString &name) {
  for (int i = 0; i < CommandTree->topLevelItemCount(); ++i) {
    QTreeWidgetItem *menuNode = CommandTree->topLevelItem(i);
    for (int j = 0; j < menuNode->childCount(); ++j)
      if (const TCommandInfo *command = CommandOf(menuNode->child(j));
          command && command->Name == name) {
        CommandTree->setCurrentItem(menuNode->child(j));
        return;
      }
  }
}

void TShortCutOptionForm::CommandTreeCustomDrawItem(QPainter &canvas, const QTreeWidgetItem *node,
                                                    const QRect &row, bool selected) const {
  if (!node)
    return;
  QFont font = canvas.font();
  font.setPointSize(9);
  canvas.setFont(font);
  const bool menuNode = node->parent() == nullptr;
  // The tree's own indentation is 0, so the levels are made here: with row.left() at 0, menu text
  // starts at 23 and command text at 46.
  const int textLeft = row.left() + TreeIndent * (menuNode ? 1 : 2);
  if (menuNode) {
    canvas.fillRect(row, QColor(0xA0, 0xA0, 0xA4));
    canvas.setPen(Qt::white);
    canvas.drawText(QRect(textLeft, row.top(), row.right() - textLeft, row.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, node->text(0));
    // For a menu row the centre of the mark falls at 23 - 15 + 4 = 12, to the left of the text.
    DrawExpandMark(canvas, QPoint(textLeft - 15 + 4, row.center().y()), node->isExpanded());
    canvas.setPen(palette().color(QPalette::Dark));
    canvas.drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    // Menu rows end here without looking at selected, so a selected one is drawn no differently.
    return;
  }
  const QPalette::ColorRole back = selected ? QPalette::Highlight : QPalette::Base;
  const QPalette::ColorRole text = selected ? QPalette::HighlightedText : QPalette::Text;
  canvas.fillRect(row, palette().color(back));
  canvas.setPen(palette().color(text));
  // With RowHeight at 20 the two terms cancel and the caption starts at 46; a different row height
  // would shift it by the difference.
  const int captionLeft = textLeft - 20 + RowHeight;
  canvas.drawText(QRect(captionLeft, row.top(), row.right() - captionLeft, row.height()),
                  Qt::AlignLeft | Qt::AlignVCenter, node->text(0));
  const TCommandInfo *command = CommandOf(node);
  const QString keys =
      command && command->ShortCut ? ShortCutToText(command->ShortCut) : NoKeyPanel;
  // The key is drawn in the same row rectangle as the caption, aligned right and ending 10 pixels
  // before the edge.
  canvas.drawText(QRect(row.left(), row.top(), row.width() - 10, row.height()),
                  Qt::AlignRight | Qt::AlignVCenter, keys);
}
