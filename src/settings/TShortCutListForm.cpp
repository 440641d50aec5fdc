/*
 * Fills a two-column list once, at the first show, with fixed operation hints followed by the
 * shortcuts found in the main menu. FormShow makes each group header before its rows, because
 * AddHint and AddMenuShortCuts hang their rows under FHints and FShortCuts. The menu is only read,
 * so keys changed later do not appear in a form that has already been filled.
 */
#include "settings/TShortCutListForm.h"

#include "settings/ShortCutOptions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int GroupIdRole = Qt::UserRole;

}  // namespace

TShortCutListForm::TShortCutListForm(QMenuBar *mainMenu, QWidget *owner)
    : QDialog(owner), FMainMenu(mainMenu) {
  setWindowTitle(QStringLiteral("ショートカットキーの一覧"));
  ShortcutList = new QTreeWidget(this);
  ShortcutList->setObjectName(QStringLiteral("ShortcutList"));
  ShortcutList->setColumnCount(2);
  ShortcutList->setHeaderLabels(
      {QStringLiteral("コマンド名称"), QStringLiteral("操作キーまたは手順")});
  ShortcutList->header()->setSectionsClickable(false);
  ShortcutList->setColumnWidth(0, 300);
  ShortcutList->setColumnWidth(1, 220);
  ShortcutList->setRootIsDecorated(false);
  ShortcutList->setIndentation(0);
  // This stops the user from folding a group; expandAll in FormShow still works, as it is called
  // from code.
  ShortcutList->setItemsExpandable(false);
  ShortcutList->setSelectionBehavior(QAbstractItemView::SelectRows);
  ShortcutList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ShortcutList->setMinimumSize(560, 420);
  Button1 = new QPushButton(QStringLiteral("閉じる"), this);
  connect(Button1, &QPushButton::clicked, this, &QDialog::close);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(ShortcutList, 1);
  layout->addLayout(buttons);
}

void TShortCutListForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (FShown)
    return;
  FShown = true;
  FormShow();
}

QTreeWidgetItem *TShortCutListForm::AddGroup(const QString &header, int groupId) {
  auto *group = new QTreeWidgetItem(ShortcutList, {header});
  group->setData(0, GroupIdRole, groupId);
  group->setFirstColumnSpanned(true);
  // Enabled without selectable: the header is drawn normally but cannot be picked like a row.
  group->setFlags(Qt::ItemIsEnabled);
  QFont font = group->font(0);
  font.setBold(true);
  group->setFont(0, font);
  group->setExpanded(true);
  return group;
}

void TShortCutListForm::FormShow() {
  if (parentWidget())
    move(parentWidget()->frameGeometry().topLeft() + QPoint(50, 50));
  // Clearing deletes the old headers, so FHints and FShortCuts are invalid until the AddGroup
  // calls below set them again.
  ShortcutList->clear();
  FHints = AddGroup(QStringLiteral("操作ヒント"), 20);
  AddHint(QStringLiteral("ファイルタブを閉じる"),
          QStringLiteral("タブをマウスの中ボタンでクリック"));
  AddHint(QStringLiteral("ホイールインプット"),
          QStringLiteral("ユニット付数値を選択して Shift+ホイール"));
  AddHint(QStringLiteral("編集領域の矩形選択"), QStringLiteral("Altキーを押しながら範囲選択"));
  AddHint(QStringLiteral("選択範囲の解除"), QStringLiteral("テキスト選択状態で Esc"));
  FShortCuts = AddGroup(QStringLiteral("設定済ショートカットキー"), 10);
  // Menus are looked up by object name; a name the menu bar does not have is passed over, and
  // without a menu bar the group stays empty.
  if (FMainMenu)
    for (const QString &name : ShortCutOptions::ListedMenus())
      if (const auto *menu = FMainMenu->findChild<QMenu *>(name))
        AddMenuShortCuts(menu);
  ShortcutList->expandAll();
}

void TShortCutListForm::AddHint(const QString &command, const QString &keys) {
  new QTreeWidgetItem(FHints, {command, keys});
}

void TShortCutListForm::AddMenuShortCuts(const QMenu *menu) {
  std::vector<std::pair<QString, QString>> rows;
  ShortCutOptions::AddMenuShortCutRows(menu, rows);
  for (const auto &[caption, keys] : rows) new QTreeWidgetItem(FShortCuts, {caption, keys});
}
