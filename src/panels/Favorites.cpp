/*
 * Keeps favourite folders as ini files ending in .dat, grouped by plain folders on disk, with
 * three dialogs to add, arrange and edit them. The manager's tree picks a group, which becomes
 * CurrentGroup; the list is filled from that folder, and handlers build paths from CurrentGroup
 * and a row's exact name. Widgets show a readable name while the exact one sits in item data, so
 * paths must come from the data. A change goes to disk first, and the widgets follow once it has
 * worked. FFilling marks updates made by code so they aren't taken for renames.
 */
#include "panels/Favorites.h"

#include "markup/HtmlMethod.h"
#include "panels/FileDialogs.h"
#include "panels/PanelsCommon.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/ShownLine.h"

#include <QDateTime>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using Role = TFavoritesHost::TIconRole;

namespace {

const QString Section = u"FAVORITE"_s;
// Stands in an entry's Path where a folder path would be. It is compared as literal text, so
// changing it would orphan entries already stored with it.
const QString MyComputer = u"My Computer"_s;
// Set on the manager's tree nodes: the full folder path in exact form, from which CurrentGroup is
// taken.
const int PathRole = Qt::UserRole;
const int GroupRole = Qt::UserRole + 1;
// The name as it is on disk; for an entry it lacks the ".dat", which path building has to add
// back.
const int OldNameRole = Qt::UserRole + 2;
// A group node of the register dialog shows its name readably and keeps its bytes here.
const int GroupNameRole = Qt::UserRole + 3;

// A row of the list shows its name readably; its exact name is kept aside.
QString RowName(const QTreeWidgetItem *row) { return row->data(0, OldNameRole).toString(); }

// The groups in a folder: its folders but hidden ones; a link to a folder is
// one, though not entered, as it could lead back up the tree.
std::vector<NativePath::TEntry> GroupFolders(const QString &folder) {
  NativePath::TListFilter filter;
  filter.Files = false;
  filter.Folders = true;
  filter.DotNames = false;
  return NativePath::List(folder, filter);
}

QString NameRefusal() {
  return PanelsCommon::ForbiddenCharactersMessage(u"お気に入りの名前に次の文字は使用できません。"_s);
}

bool AskReplace(QWidget *owner) {
  return MessageBox(owner, u"既に同じ名前のお気に入りが登録されています。上書きしますか？"_s,
                    u"KESTLINE"_s, MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

// The name an in-place edit of `oldName` meant: what the edit left keeps its
// own bytes. None when nothing changed or the name is refused (the user was
// told why, and the old name shows again).
std::optional<QString> AcceptedRename(QWidget *owner, const QString &edited, const QString &oldName,
                                      const QString &refusal, const std::function<void()> &keepOld) {
  // No value means the edited text can't be turned back into an exact name, so the rename stops
  // before anything on disk is touched.
  const std::optional<QString> meant = NativePath::FromEditedLine(edited, oldName);
  if (!meant) {
    PanelsCommon::Warn(owner, NativePath::ReplacementMarkRefusal());
    keepOld();
    return std::nullopt;
  }
  if (*meant == oldName)
    return std::nullopt;
  // A name edited down to nothing is refused with the same message as a forbidden character. The
  // old name goes along to the check, and an unchanged name has already returned above without
  // being checked.
  if (!THtmlMethod::IsValidFileName(*meant, oldName) || meant->isEmpty()) {
    PanelsCommon::Warn(owner, refusal);
    keepOld();
    return std::nullopt;
  }
  return meant;
}

void ReportWriteFailure(QWidget *owner, const QString &file) {
  PanelsCommon::Warn(owner, u"お気に入りの書き込みに失敗しました。\r\n"_s + NativePath::ShownInLine(file));
}

// "My Computer" counts as present without a look at the disk, as it is no path there.
bool ExistingFolder(const QString &path) {
  return path == MyComputer || NativePath::Stat(path).IsDir;
}

}  // namespace

// ---- entry files

namespace FavoriteFiles {

// Writes the keys in the given order and stops at the first failure; what was written before it is
// not undone here. "Version" goes to the SYSTEM section, other keys to FAVORITE, where
// FillDataList reads them.
bool WriteEntry(const QString &file, const std::vector<std::pair<QString, QString>> &keys) {
  TIniFile ini(file);
  for (const auto &[key, value] : keys) {
    const QString section = key == u"Version"_s ? u"SYSTEM"_s : Section;
    if (!ini.WriteString(section, key, value))
      return false;
  }
  return true;
}

QString Now() { return QDateTime::currentDateTime().toString(u"yyyy/MM/dd HH:mm:ss"_s); }

// Tries NewGroup, then NewGroup(1), NewGroup(2) and so on. With NewGroup and NewGroup(1) present,
// the second pass of the loop yields NewGroup(2), which is free and returned. The name is not
// reserved, so the caller still has to handle a failing creation.
QString FreeGroupName(const QString &folder) {
  QString name = u"NewGroup"_s;
  for (int i = 1; NativePath::Exists(folder + u'/' + name); ++i)
    name = u"NewGroup("_s + QString::number(i) + u')';
  return name;
}

QStringList Groups(const QString &folder) {
  QStringList groups;
  THtmlMethod::GetFolderList(groups, folder);
  groups.sort(Qt::CaseInsensitive);
  return groups;
}

QStringList Entries(const QString &folder) {
  QStringList files;
  THtmlMethod::GetFileList(files, folder, u"*.dat;"_s);
  // Sorted while the extension is still on, ignoring case.
  files.sort(Qt::CaseInsensitive);
  // Drops the four characters of ".dat"; callers append it again to reach the file.
  for (QString &file : files)
    file.chop(4);
  return files;
}

}  // namespace FavoriteFiles

// ---- register dialog

TRegFavoriteForm::TRegFavoriteForm(const QString &favoriteFolder, TFavoritesHost host, QWidget *owner)
    : QDialog(owner), FFavoriteFolder(favoriteFolder), FHost(std::move(host)) {
  setObjectName(u"RegFavoriteForm"_s);
  setWindowTitle(u"お気に入りの追加"_s);
  auto *layout = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  Name = new QLineEdit(this);
  Name->setObjectName(u"Name"_s);
  form->addRow(u"名前:"_s, Name);
  layout->addLayout(form);
  DirTree = new QTreeWidget(this);
  DirTree->setObjectName(u"DirTree"_s);
  DirTree->setHeaderHidden(true);
  DirTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(DirTree, 1);
  auto *buttons = new QHBoxLayout;
  CreateFolder = new QPushButton(u"新規グループ"_s, this);
  CreateFolder->setObjectName(u"CreateFolder"_s);
  // Stays off until a node is current; FormShow selects the root, which turns it on through
  // DirTreeChange.
  CreateFolder->setEnabled(false);
  Ok = new QPushButton(u"OK"_s, this);
  Ok->setObjectName(u"Ok"_s);
  Ok->setDefault(true);
  Button2 = new QPushButton(u"キャンセル"_s, this);
  Button2->setObjectName(u"Button2"_s);
  buttons->addWidget(CreateFolder);
  buttons->addStretch(1);
  buttons->addWidget(Ok);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
  resize(360, 360);
  connect(DirTree, &QTreeWidget::currentItemChanged, this, [this] { DirTreeChange(); });
  connect(CreateFolder, &QPushButton::clicked, this, [this] { CreateFolderClick(); });
  connect(Ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Filling waits until the dialog is shown because FolderPath is not a constructor argument; it has
// to be set between construction and showing.
void TRegFavoriteForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

void TRegFavoriteForm::AddNodes(QTreeWidgetItem *parent, const QString &folder) {
  for (const NativePath::TEntry &group : GroupFolders(folder)) {
    auto *node = new QTreeWidgetItem(parent);
    node->setText(0, NativePath::ShownInLine(group.Name));
    // GroupPath rebuilds the folder path from this; the readable text could differ from the name
    // on disk.
    node->setData(0, GroupNameRole, group.Name);
    if (FHost.Icon)
      node->setIcon(0, FHost.Icon(TFavoritesHost::iGroup));
    if (!group.Stat.IsSymLink)
      AddNodes(node, folder + u'/' + group.Name);
  }
}

// Walks up from the node and stops before the root, which has no parent. For root > A > B it
// prepends B, then A, and returns "A/B". The root or a null node gives an empty string, which
// callers read as the favourites folder itself.
QString TRegFavoriteForm::GroupPath(const QTreeWidgetItem *node) const {
  QStringList parts;
  for (const QTreeWidgetItem *item = node; item && item->parent(); item = item->parent()) {
    const QVariant name = item->data(0, GroupNameRole);
    // A node added by CreateFolderClick carries no exact name in its data, so its text is used.
    parts.prepend(name.isValid() ? name.toString() : item->text(0));
  }
  return parts.join(u'/');
}

void TRegFavoriteForm::FormShow() {
  PanelsCommon::PlaceBesideOwner(this);
  Name->setText(NativePath::ShownInLine(ProposedName()));
  DirTree->clear();
  auto *root = new QTreeWidgetItem(DirTree);
  root->setText(0, u"お気に入り"_s);
  if (FHost.Icon)
    root->setIcon(0, FHost.Icon(TFavoritesHost::iFavorites));
  AddNodes(root, FFavoriteFolder);
  DirTree->expandAll();
  // Makes the top folder the default place for the new entry, and enables the new-group button by
  // way of currentItemChanged.
  DirTree->setCurrentItem(root);
}

void TRegFavoriteForm::DirTreeChange() { CreateFolder->setEnabled(DirTree->currentItem() != nullptr); }

// Creates a group under the selected node. TCreateDirForm gets the parent folder in TargetPath and
// reports through Created; without that the tree stays as it was.
void TRegFavoriteForm::CreateFolderClick() {
  QTreeWidgetItem *node = DirTree->currentItem();
  if (!node)
    return;
  const QString group = GroupPath(node);
  TCreateDirForm form(this);
  form.TargetPath = group.isEmpty() ? FFavoriteFolder : FFavoriteFolder + u'/' + group;
  form.InfoText = u"新しいグループを作成します。"_s;
  form.DefaultName = u"NewGroup"_s;
  form.exec();
  if (!form.Created)
    return;
  auto *child = new QTreeWidgetItem(node);
  child->setText(0, form.ValueBox->text());
  if (FHost.Icon)
    child->setIcon(0, FHost.Icon(TFavoritesHost::iGroup));
  // The new group becomes current, so OK will put the favourite into it.
  DirTree->setCurrentItem(child);
}

// The last part of the path: "/home/data" gives "data". A path ending in a slash, such as "/",
// gives an empty name, which OkClick refuses until the user types one.
QString TRegFavoriteForm::ProposedName() const {
  return FolderPath == MyComputer ? MyComputer : QFileInfo(FolderPath).fileName();
}

void TRegFavoriteForm::OkClick() {
  // The proposed name, as far as it was left as shown, keeps the folder's own bytes.
  const std::optional<QString> meant = NativePath::FromEditedLine(Name->text(), ProposedName());
  if (!meant) {
    PanelsCommon::Warn(this, NativePath::ReplacementMarkRefusal());
    return;
  }
  const QString name = *meant;
  // ProposedName() goes in as the earlier name, matching the name that the edited line was
  // resolved against.
  if (!THtmlMethod::IsValidFileName(name, ProposedName())) {
    PanelsCommon::Warn(this, NameRefusal());
    return;
  }
  if (name.isEmpty()) {
    PanelsCommon::Warn(this, u"名前が入力されていません。"_s);
    Name->setFocus();
    return;
  }
  // With no current node GroupPath returns an empty string, and the entry lands in the top
  // favourites folder.
  const QString group = GroupPath(DirTree->currentItem());
  const QString folder = group.isEmpty() ? FFavoriteFolder : FFavoriteFolder + u'/' + group;
  const QString file = folder + u'/' + name + u".dat"_s;
  // Declining leaves the dialog open, so another name or group can be chosen.
  if (NativePath::Exists(file) && !AskReplace(this))
    return;
  // Replacing an existing favourite starts it afresh: its count goes back to 0 and its date
  // becomes the present time.
  if (!FavoriteFiles::WriteEntry(file, {{u"Version"_s, u"4.00"_s},
                                        {u"Path"_s, FolderPath},
                                        {u"Date"_s, FavoriteFiles::Now()},
                                        {u"Count"_s, u"0"_s}})) {
    ReportWriteFailure(this, file);
    return;
  }
  accept();
}

// ---- manager

namespace {

// Drops onto the list or the tree run the manager's moves.
class TDropFilter : public QObject {
 public:
  // Drags are taken from the source alone, while the target is the widget whose item under the
  // pointer is looked up. For drops onto the list both are the same widget. The filter has to sit
  // on the target's viewport, since itemAt() expects viewport coordinates.
  TDropFilter(QTreeWidget *source, QTreeWidget *target,
              std::function<void(QTreeWidgetItem *)> drop, QObject *parent)
      : QObject(parent), FSource(source), FTarget(target), FDrop(std::move(drop)) {}

 protected:
  // Returning true keeps the event from the view, whose own handling would rearrange rows without
  // moving any file. Other event types pass through untouched.
  bool eventFilter(QObject *, QEvent *event) override {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto *drag = static_cast<QDragMoveEvent *>(event);
      if (drag->source() == FSource)
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::Drop: {
      auto *drop = static_cast<QDropEvent *>(event);
      // A drag that ends as a move makes the source view remove the dragged rows by itself.
      // Reporting IgnoreAction prevents that, so a row goes only when the manager has seen its
      // file move.
      drop->setDropAction(Qt::IgnoreAction);
      drop->accept();
      // A drop from elsewhere is swallowed without effect. Over empty space itemAt() returns null,
      // and the handlers return on that.
      if (drop->source() == FSource)
        FDrop(FTarget->itemAt(drop->position().toPoint()));
      return true;
    }
    default: return false;
    }
  }

 private:
  // Both trees are borrowed; the manager dialog that is this filter's parent owns them as well.
  QTreeWidget *FSource;
  QTreeWidget *FTarget;
  std::function<void(QTreeWidgetItem *)> FDrop;
};

}  // namespace

TFavoriteEditorForm::TFavoriteEditorForm(const QString &favoriteFolder, const QString &currentFolder,
                                         TFavoritesHost host, QWidget *owner)
    : QDialog(owner), CurrentFolder(currentFolder), FFavoriteFolder(favoriteFolder), FHost(std::move(host)) {
  setObjectName(u"FavoriteEditorForm"_s);
  setWindowTitle(u"お気に入りの整理"_s);
  auto *layout = new QVBoxLayout(this);
  auto *toolBar = new QToolBar(this);
  toolBar->setObjectName(u"ToolBar"_s);
  toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  UpDir = toolBar->addAction(u"上へ"_s);
  UpDir->setObjectName(u"UpDir"_s);
  CreateMenu = new QMenu(this);
  CreateMenu->setObjectName(u"CreateMenu"_s);
  Create = toolBar->addAction(u"新規作成"_s);
  Create->setObjectName(u"Create"_s);
  Create->setMenu(CreateMenu);
  // Splits the button: its main part triggers CreateDataClick through the action, and the arrow
  // opens CreateMenu with both choices.
  if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(Create)))
    button->setPopupMode(QToolButton::MenuButtonPopup);
  Delete = toolBar->addAction(u"削除"_s);
  Delete->setObjectName(u"Delete"_s);
  Edit = toolBar->addAction(u"編集"_s);
  Edit->setObjectName(u"Edit"_s);
  Edit->setEnabled(false);
  Delete->setEnabled(false);
  layout->addWidget(toolBar);

  auto *splitter = new QSplitter(this);
  DirTree = new QTreeWidget(splitter);
  DirTree->setObjectName(u"DirTree"_s);
  DirTree->setHeaderHidden(true);
  DirTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DirTree->setAcceptDrops(true);
  DataList = new QTreeWidget(splitter);
  DataList->setObjectName(u"DataList"_s);
  DataList->setRootIsDecorated(false);
  DataList->setHeaderLabels({u"名称"_s, u"参照数"_s, u"登録先"_s, u"日付"_s});
  DataList->headerItem()->setTextAlignment(1, Qt::AlignRight);
  DataList->setColumnWidth(0, 120);
  DataList->setColumnWidth(2, 300);
  DataList->setColumnWidth(3, 115);
  DataList->header()->setSectionsClickable(false);
  // In-place editing starts only through editItem() calls, because a double click already means
  // opening a group or editing an entry.
  DataList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DataList->setDragEnabled(true);
  DataList->setAcceptDrops(true);
  DataList->setDragDropMode(QAbstractItemView::DragDrop);
  splitter->addWidget(DirTree);
  splitter->addWidget(DataList);
  splitter->setSizes({195, 636});
  layout->addWidget(splitter, 1);
  resize(831, 400);

  CreateMenu->addAction(u"グループ"_s, this, [this] { CreateGroupClick(); });
  CreateMenu->addAction(u"お気に入り"_s, this, [this] { CreateDataClick(); });
  DataListMenu = new QMenu(this);
  DataListMenu->setObjectName(u"DataListMenu"_s);
  QAction *editItem = DataListMenu->addAction(u"編集(&E)"_s, QKeySequence(u"Ctrl+E"_s), this, [this] { EditClick(); });
  editItem->setObjectName(u"EditMenu"_s);
  QAction *renameItem =
      DataListMenu->addAction(u"名前の変更(&R)"_s, QKeySequence(u"Ctrl+R"_s), this, [this] { RenameMenuClick(); });
  renameItem->setObjectName(u"RenameMenu"_s);
  QAction *deleteItem = DataListMenu->addAction(u"削除(&D)"_s, this, [this] { DeleteClick(); });
  deleteItem->setObjectName(u"DeleteMenu"_s);
  DataListMenu->addSeparator();
  DataListMenu->addAction(u"グループの作成(&G)"_s, QKeySequence(u"Ctrl+N"_s), this, [this] { CreateGroupClick(); });
  DataListMenu->addAction(u"フォルダーの登録(&D)"_s, this, [this] { CreateDataClick(); });
  // The shortcuts work only if the list itself holds the actions, and WidgetShortcut limits them
  // to the time the list has the focus.
  for (QAction *action : DataListMenu->actions()) {
    action->setShortcutContext(Qt::WidgetShortcut);
    DataList->addAction(action);
  }
  DirTreeMenu = new QMenu(this);
  DirTreeMenu->setObjectName(u"DirTreeMenu"_s);
  DirTreeMenu->addAction(u"グループの作成(&G)"_s, this, [this] { CreateGroupClick(); });
  // The root has no parent and is left out, as it stands for the favourites folder itself. Nodes
  // are created without the editable flag, which editItem() needs, so it is added here just before
  // editing.
  QAction *renameGroup = DirTreeMenu->addAction(u"名前の変更(&R)"_s, this, [this] {
    if (QTreeWidgetItem *node = DirTree->currentItem(); node && node->parent()) {
      FEditedOldName = node->text(0);
      node->setFlags(node->flags() | Qt::ItemIsEditable);
      DirTree->editItem(node, 0);
    }
  });
  renameGroup->setObjectName(u"RenameGroup"_s);
  QAction *deleteGroup = DirTreeMenu->addAction(u"削除(&D)"_s, this, [this] { DeleteGroupClick(); });
  deleteGroup->setObjectName(u"DeleteGroup"_s);

  DataList->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu follows the selected row, not the pointer position. A group row can be renamed and
  // deleted but not edited, as it has no count or path.
  connect(DataList, &QWidget::customContextMenuRequested, this, [this, editItem, renameItem, deleteItem](QPoint p) {
    QTreeWidgetItem *row = SelectedRow();
    editItem->setEnabled(row && !IsGroupRow(row));
    renameItem->setEnabled(row != nullptr);
    deleteItem->setEnabled(row != nullptr);
    DataListMenu->popup(DataList->viewport()->mapToGlobal(p));
  });
  DirTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DirTree, &QWidget::customContextMenuRequested, this, [this, renameGroup, deleteGroup](QPoint p) {
    QTreeWidgetItem *node = DirTree->currentItem();
    renameGroup->setEnabled(node && node->parent());
    deleteGroup->setEnabled(node && node->parent());
    DirTreeMenu->popup(DirTree->viewport()->mapToGlobal(p));
  });
  connect(UpDir, &QAction::triggered, this, [this] { UpDirClick(); });
  connect(Create, &QAction::triggered, this, [this] { CreateDataClick(); });
  connect(Delete, &QAction::triggered, this, [this] { DeleteClick(); });
  connect(Edit, &QAction::triggered, this, [this] { EditClick(); });
  // Moving the selection doesn't change CurrentGroup at once: it lags by 50 ms. Every pending call
  // reads the node current when it fires, so after quick steps the list ends up on the last one.
  connect(DirTree, &QTreeWidget::currentItemChanged, this, [this] {
    // Reported a moment later, so that walking the tree with the keys stays quick.
    QTimer::singleShot(50, this, [this] { DirTreeChange(); });
  });
  connect(DataList, &QTreeWidget::itemSelectionChanged, this, [this] { DataListChange(); });
  connect(DataList, &QTreeWidget::itemDoubleClicked, this, [this] { DataListDblClick(); });
  // itemChanged also fires for changes made by code, hence the FFilling test. Column 0 holds the
  // name; without the guard, filling the list would be taken for a series of renames.
  connect(DataList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *row, int column) {
    if (!FFilling && column == 0)
      DataListEdited(row, row->text(0));
  });
  // The same guard as for the list; the root is skipped, so its caption can't lead to a rename of
  // the favourites folder.
  connect(DirTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node, int column) {
    if (!FFilling && column == 0 && node->parent())
      DirTreeEdited(node, node->text(0));
  });
  // Drag and drop events of a scroll area arrive at its viewport, so the filters are installed
  // there. Both accept drags from the list alone; tree nodes can't be dragged.
  DataList->viewport()->installEventFilter(
      new TDropFilter(DataList, DataList, [this](QTreeWidgetItem *target) { DataListDragDrop(target); }, this));
  DirTree->viewport()->installEventFilter(
      new TDropFilter(DataList, DirTree, [this](QTreeWidgetItem *target) { DirTreeDragDrop(target); }, this));
}

TFavoriteEditorForm::~TFavoriteEditorForm() = default;

void TFavoriteEditorForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

// Starts at the top group with the stored window size, or the present size where none is stored.
// The list is filled directly, as the selection at the end reaches DirTreeChange only after its
// delay.
void TFavoriteEditorForm::FormShow() {
  CurrentGroup = FFavoriteFolder;
  const QString section = u"FAVORITEEDITOR"_s;
  resize(Settings().ReadIniInteger(u"Kestline.ini"_s, section, u"Width"_s, width()),
         Settings().ReadIniInteger(u"Kestline.ini"_s, section, u"Height"_s, height()));
  if (auto *splitter = qobject_cast<QSplitter *>(DirTree->parentWidget())) {
    // The tree gets at least 60 and the list at least 100. A width of 831 with a stored 195 gives
    // 195 and 636; a width of 150 with a stored 20 gives 60 and 100, which the splitter then fits
    // to the space it has.
    const int tree = std::max(60, Settings().ReadIniInteger(u"Kestline.ini"_s, section, u"LeftPanel"_s, 195));
    splitter->setSizes({tree, std::max(100, width() - tree)});
  }
  LoadGroupTree();
  LoadDataList();
  DirTree->expandAll();
  DirTree->setCurrentItem(DirTree->topLevelItem(0));
}

// Adds one node without touching the disk. FFilling is off on return whatever it was before, so a
// caller that needs the guard has to set it after this call.
QTreeWidgetItem *TFavoriteEditorForm::AddGroupNode(QTreeWidgetItem *parent, const QString &name,
                                                   const QString &path) {
  FFilling = true;
  auto *node = new QTreeWidgetItem(parent);
  node->setText(0, NativePath::ShownInLine(name));
  node->setData(0, PathRole, path);
  if (FHost.Icon)
    node->setIcon(0, FHost.Icon(TFavoritesHost::iGroup));
  FFilling = false;
  return node;
}

// Clearing deletes all nodes, so node pointers held by a caller are dead afterwards, and the
// caller has to select a node again.
void TFavoriteEditorForm::LoadGroupTree() {
  FFilling = true;
  DirTree->setUpdatesEnabled(false);
  DirTree->clear();
  auto *root = new QTreeWidgetItem(DirTree);
  root->setText(0, u"お気に入り"_s);
  root->setData(0, PathRole, FFavoriteFolder);
  if (FHost.Icon)
    root->setIcon(0, FHost.Icon(TFavoritesHost::iFavorites));
  // Released here because AddGroupNode sets and clears the flag for its own node.
  FFilling = false;
  AddGroupNodes(root, FFavoriteFolder);
  DirTree->setUpdatesEnabled(true);
}

void TFavoriteEditorForm::AddGroupNodes(QTreeWidgetItem *node, const QString &folder) {
  for (const NativePath::TEntry &group : GroupFolders(folder)) {
    const QString path = folder + u'/' + group.Name;
    QTreeWidgetItem *child = AddGroupNode(node, group.Name, path);
    if (!group.Stat.IsSymLink)
      AddGroupNodes(child, path);
  }
}

// Rebuilds the rows from the files in CurrentGroup. The old rows are deleted, so no row pointer
// may be used after this call.
void TFavoriteEditorForm::LoadDataList() {
  DataList->setUpdatesEnabled(false);
  FFilling = true;
  DataList->clear();
  FillDataList();
  FFilling = false;
  DataList->setUpdatesEnabled(true);
  // The new list has no selection yet, so this switches Delete and Edit off.
  DataListChange();
}

// False for null too, so a negated test has to check for a missing row first.
bool TFavoriteEditorForm::IsGroupRow(const QTreeWidgetItem *row) {
  return row && row->data(0, GroupRole).toBool();
}

void TFavoriteEditorForm::SetEntryRow(QTreeWidgetItem *row, const QString &name, const QString &count,
                                      const QString &path, const QString &date, bool saved) {
  // The earlier state is restored at the end rather than cleared, because FillDataList calls this
  // for row after row while LoadDataList holds the guard.
  const bool filling = FFilling;
  FFilling = true;
  row->setText(0, NativePath::ShownInLine(name));
  row->setData(0, OldNameRole, name);
  row->setData(0, GroupRole, false);
  row->setText(1, count);
  row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  // EditClick copies columns 1 and 2 back into the editor, so they must carry the full stored
  // values, not a shortened or readable form.
  row->setText(2, path);
  row->setText(3, date);
  row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
  if (FHost.Icon) {
    // A missing folder wins over the other cases. Otherwise an entry read from disk (saved is
    // false) gets the favourite icon, and one just written by the editor gets the folder icon, or
    // the computer icon for "My Computer".
    Role role = !ExistingFolder(path) ? TFavoritesHost::iMissingFolder
                : saved              ? (path == MyComputer ? TFavoritesHost::iComputer : TFavoritesHost::iFolder)
                                     : TFavoritesHost::iFavorite;
    row->setIcon(0, FHost.Icon(role));
  }
  FFilling = filling;
}

// Lists groups first, then entries, each part sorted by name. The group rows are set up without a
// guard of their own, so FFilling must already be on, as LoadDataList sees to.
void TFavoriteEditorForm::FillDataList() {
  for (const QString &group : FavoriteFiles::Groups(CurrentGroup)) {
    auto *row = new QTreeWidgetItem(DataList);
    row->setText(0, NativePath::ShownInLine(group));
    row->setData(0, OldNameRole, group);
    row->setData(0, GroupRole, true);
    row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    if (FHost.Icon)
      row->setIcon(0, FHost.Icon(TFavoritesHost::iGroup));
  }
  for (const QString &name : FavoriteFiles::Entries(CurrentGroup)) {
    const TIniFile entry(CurrentGroup + u'/' + name + u".dat"_s);
    auto *row = new QTreeWidgetItem(DataList);
    // A file without these keys still gets a row, with a count of 0 and empty path and date.
    SetEntryRow(row, name, QString::number(entry.ReadInteger(Section, u"Count"_s, 0)),
                entry.ReadString(Section, u"Path"_s, QString()), entry.ReadString(Section, u"Date"_s, QString()),
                false);
  }
}

QTreeWidgetItem *TFavoriteEditorForm::SelectedRow() const {
  const QList<QTreeWidgetItem *> rows = DataList->selectedItems();
  return rows.isEmpty() ? nullptr : rows.first();
}

// Runs from the timer, by which time the tree may have been cleared; it then has no current node
// and nothing happens.
void TFavoriteEditorForm::DirTreeChange() {
  QTreeWidgetItem *node = DirTree->currentItem();
  if (!node)
    return;
  CurrentGroup = node->data(0, PathRole).toString();
  LoadDataList();
  UpDir->setEnabled(node->parent() != nullptr);
}

void TFavoriteEditorForm::UpDirClick() {
  if (QTreeWidgetItem *node = DirTree->currentItem(); node && node->parent())
    DirTree->setCurrentItem(node->parent());
}

void TFavoriteEditorForm::DataListChange() {
  QTreeWidgetItem *row = SelectedRow();
  Delete->setEnabled(row != nullptr);
  Edit->setEnabled(row && !IsGroupRow(row));
}

// Searches the children of the current tree node, so it relies on the tree and the list showing
// the same group. Nodes carry the readable name as text, hence the conversion of the row's name
// before comparing. Null when no child matches.
QTreeWidgetItem *TFavoriteEditorForm::NodeOfGroupRow(const QTreeWidgetItem *row) const {
  QTreeWidgetItem *node = DirTree->currentItem();
  if (!node || !row)
    return nullptr;
  for (int i = 0; i < node->childCount(); ++i)
    if (node->child(i)->text(0) == NativePath::ShownInLine(RowName(row)))
      return node->child(i);
  return nullptr;
}

void TFavoriteEditorForm::DataListDblClick() {
  QTreeWidgetItem *row = SelectedRow();
  if (!row)
    return;
  if (!IsGroupRow(row)) {
    EditClick();
    return;
  }
  QTreeWidgetItem *node = NodeOfGroupRow(row);
  // Entering B from ".../A" gives ".../A/B" at once. Selecting the node leads DirTreeChange to set
  // the same folder and refill the list 50 ms later.
  CurrentGroup += u'/' + RowName(row);
  if (node) {
    DirTree->setCurrentItem(node);
    node->setExpanded(true);
  }
}

// The folder is created under a free name first, and only then is the row opened for editing.
// Cancelling the edit therefore keeps the group as NewGroup, while a new name goes through
// DataListEdited as an ordinary rename.
void TFavoriteEditorForm::CreateGroupClick() {
  const QString name = FavoriteFiles::FreeGroupName(CurrentGroup);
  const QString path = CurrentGroup + u'/' + name;
  if (!NativePath::MakeFolder(path)) {
    PanelsCommon::Warn(this, u"グループの作成に失敗しました。\r\n"_s + NativePath::ShownInLine(path));
    return;
  }
  if (QTreeWidgetItem *node = DirTree->currentItem())
    AddGroupNode(node, name, path);
  // Set after AddGroupNode, which leaves the flag off.
  FFilling = true;
  auto *row = new QTreeWidgetItem;
  row->setText(0, NativePath::ShownInLine(name));
  row->setData(0, OldNameRole, name);
  row->setData(0, GroupRole, true);
  row->setFlags(row->flags() | Qt::ItemIsEditable);
  if (FHost.Icon)
    row->setIcon(0, FHost.Icon(TFavoritesHost::iGroup));
  DataList->insertTopLevelItem(0, row);
  // The guard has to be off before editing begins, or the name the user types would be ignored.
  FFilling = false;
  DataList->setCurrentItem(row);
  DataList->editItem(row, 0);
}

// OldName stays empty, which tells the form that this is a new entry. The form writes the file and
// adds the row itself.
void TFavoriteEditorForm::CreateDataClick() {
  TFavoriteEditForm form(*this, FHost);
  form.GroupFolder = CurrentGroup;
  form.Count->setText(u"0"_s);
  form.exec();
}

// The name box gets the readable form and OldName the exact one; the form needs both to work out
// what an edit meant. The guard matters for the shortcut and the double click, which don't depend
// on the Edit button's state.
void TFavoriteEditorForm::EditClick() {
  QTreeWidgetItem *row = SelectedRow();
  if (!row || IsGroupRow(row))
    return;
  TFavoriteEditForm form(*this, FHost);
  form.GroupFolder = CurrentGroup;
  form.Name->setText(NativePath::ShownInLine(RowName(row)));
  form.Count->setText(row->text(1));
  form.Path->setText(row->text(2));
  form.OldName = RowName(row);
  form.exec();
}

void TFavoriteEditorForm::RenameMenuClick() {
  if (QTreeWidgetItem *row = SelectedRow())
    DataList->editItem(row, 0);
}

// By now the row's text is already the edited one, so the old name comes from the item data. The
// file or folder is renamed next, and on a failure keepOld puts the old text back under FFilling,
// so that this doesn't count as another edit.
void TFavoriteEditorForm::DataListEdited(QTreeWidgetItem *row, const QString &newName) {
  const QString oldName = row->data(0, OldNameRole).toString();
  const auto keepOld = [this, row, &oldName] {
    FFilling = true;
    row->setText(0, NativePath::ShownInLine(oldName));
    FFilling = false;
  };
  const std::optional<QString> meant = AcceptedRename(this, newName, oldName, NameRefusal(), keepOld);
  if (!meant)
    return;
  if (IsGroupRow(row)) {
    const QString to = CurrentGroup + u'/' + *meant;
    // The existence check comes first, so a group already there is reported instead of being
    // passed to Rename as the target.
    if (NativePath::Exists(to) || !NativePath::Rename(CurrentGroup + u'/' + oldName, to)) {
      PanelsCommon::Warn(this, u"名前の変更に失敗しました。\r\n既に同名のお気に入り／グループが存在するか、ロックされている可能性があります。"_s);
      keepOld();
      return;
    }
    // Nodes below the renamed group hold full paths: after A becomes B, a child's ".../A/C" no
    // longer exists. Rebuilding the tree renews them, and the manager returns to the top group.
    LoadGroupTree();
    DirTree->expandAll();
    DirTree->setCurrentItem(DirTree->topLevelItem(0));
    // Set directly because the selection change above takes effect only after the delay, and
    // LoadDataList reads it now. That call deletes the row, hence the return without touching it.
    CurrentGroup = FFavoriteFolder;
    LoadDataList();
    return;
  }
  const QString to = CurrentGroup + u'/' + *meant + u".dat"_s;
  if (NativePath::Exists(to) || !NativePath::Rename(CurrentGroup + u'/' + oldName + u".dat"_s, to)) {
    PanelsCommon::Warn(this, u"名前の変更に失敗しました。\r\n何度やってもこのメッセージが表示される場合は、いったん削除した後新しいお気に入りから作り直してください。"_s);
    keepOld();
    return;
  }
  // Setting data emits itemChanged as well, and FFilling is off here, so DataListEdited is entered
  // again. It then compares the text with the new name, not with one that is gone from the disk.
  row->setData(0, OldNameRole, *meant);
  FFilling = true;
  row->setText(0, NativePath::ShownInLine(*meant));
  FFilling = false;
}

// The old name is cut from the stored path, as the node's text already shows the edit. Renaming
// ".../A/B" to C keeps the parent part and gives ".../A/C".
void TFavoriteEditorForm::DirTreeEdited(QTreeWidgetItem *node, const QString &newName) {
  const QString oldPath = node->data(0, PathRole).toString();
  const QString oldName = QFileInfo(oldPath).fileName();
  const auto keepOld = [this, node, &oldName] {
    FFilling = true;
    node->setText(0, NativePath::ShownInLine(oldName));
    FFilling = false;
  };
  const std::optional<QString> meant = AcceptedRename(
      this, newName, oldName, PanelsCommon::ForbiddenCharactersMessage(u"グループ名に次の文字は使用できません。"_s), keepOld);
  if (!meant)
    return;
  const QString newPath = QFileInfo(oldPath).path() + u'/' + *meant;
  if (NativePath::Exists(newPath) || !NativePath::Rename(oldPath, newPath)) {
    PanelsCommon::Warn(this, u"名前の変更に失敗しました。\r\n既に同名のグループが存在するか、ロックされている可能性があります。"_s);
    keepOld();
    return;
  }
  node->setData(0, PathRole, newPath);
  FFilling = true;
  node->setText(0, NativePath::ShownInLine(*meant));
  FFilling = false;
}

// Does nothing if the host supplies no MoveToTrash. The call's outcome is judged by looking at the
// disk: while the item is still there, its row and node stay.
void TFavoriteEditorForm::DeleteClick() {
  QTreeWidgetItem *row = SelectedRow();
  if (!row || !FHost.MoveToTrash)
    return;
  const QString path = CurrentGroup + u'/' + RowName(row);
  if (IsGroupRow(row)) {
    // Null when the tree has no matching node; deleting null below is harmless.
    QTreeWidgetItem *node = NodeOfGroupRow(row);
    FHost.MoveToTrash(path);
    if (!NativePath::Exists(path))
      delete node;
  } else {
    FHost.MoveToTrash(path + u".dat"_s);
  }
  if (!NativePath::Exists(path + u".dat"_s) && !NativePath::Exists(path))
    delete row;
}

void TFavoriteEditorForm::DeleteGroupClick() {
  QTreeWidgetItem *node = DirTree->currentItem();
  if (!node || !node->parent() || !FHost.MoveToTrash)
    return;
  const QString path = node->data(0, PathRole).toString();
  FHost.MoveToTrash(path);
  if (!NativePath::Exists(path)) {
    // Taken before the delete, since the node can't be asked for its parent afterwards. Selecting
    // the parent also makes the list load that group.
    QTreeWidgetItem *parent = node->parent();
    delete node;
    DirTree->setCurrentItem(parent);
  }
}

// Moves an entry into a group row of the same list: x dropped on B goes from CurrentGroup/x.dat to
// CurrentGroup/B/x.dat. Groups are turned away here with a hint to use the tree. The tree needs no
// update, as entries have no nodes.
void TFavoriteEditorForm::DataListDragDrop(QTreeWidgetItem *target) {
  QTreeWidgetItem *row = SelectedRow();
  if (!row || !target || target == row || !FHost.MoveFile)
    return;
  if (IsGroupRow(row)) {
    PanelsCommon::Warn(this, u"グループを移動する時はグループツリーにドロップしてください。"_s);
    return;
  }
  if (!IsGroupRow(target))
    return;
  const QString source = CurrentGroup + u'/' + RowName(row) + u".dat"_s;
  FHost.MoveFile(source, CurrentGroup + u'/' + RowName(target) + u'/' + RowName(row) + u".dat"_s);
  // A source that still exists means the move failed or was not carried out, so the row has to
  // stay.
  if (NativePath::Exists(source)) {
    PanelsCommon::Warn(this, u"ファイル／グループの移動に失敗しました。"_s);
    return;
  }
  delete row;
}

void TFavoriteEditorForm::DirTreeDragDrop(QTreeWidgetItem *target) {
  QTreeWidgetItem *row = SelectedRow();
  if (!row || !target || !FHost.MoveFile)
    return;
  const QString targetFolder = target->data(0, PathRole).toString();
  // A drop on the group already shown would move the item onto itself.
  if (targetFolder == CurrentGroup)
    return;
  const bool group = IsGroupRow(row);
  // A group is a folder and its name is the whole file name; an entry needs ".dat" added on both
  // sides of the move.
  const QString suffix = group ? QString() : u".dat"_s;
  const QString source = CurrentGroup + u'/' + RowName(row) + suffix;
  FHost.MoveFile(source, targetFolder + u'/' + RowName(row) + suffix);
  if (NativePath::Exists(source)) {
    PanelsCommon::Warn(this, u"ファイル／グループの移動に失敗しました。"_s);
    return;
  }
  if (group) {
    // The old node is found through the row's name, and the new node takes its name from the row
    // too, so the row must be deleted last.
    delete NodeOfGroupRow(row);
    AddGroupNode(target, RowName(row), targetFolder + u'/' + RowName(row));
  }
  delete row;
}

void TFavoriteEditorForm::FormClose() {
  const QString section = u"FAVORITEEDITOR"_s;
  // A failure to store the window size is ignored, so that it can't keep the dialog from closing.
  try {
    Settings().WriteIniInteger(u"Kestline.ini"_s, section, u"Width"_s, width());
    Settings().WriteIniInteger(u"Kestline.ini"_s, section, u"Height"_s, height());
    Settings().WriteIniInteger(u"Kestline.ini"_s, section, u"LeftPanel"_s, DirTree->width());
  } catch (const TIniError &) {
  }
  // A DirTreeChange still waiting on its timer now finds no current node and returns.
  DirTree->clear();
}

// Accepting, rejecting and closing the window all pass through done(), so the size is stored in
// each case, while the widgets still have their layout.
void TFavoriteEditorForm::done(int result) {
  FormClose();
  QDialog::done(result);
}

// ---- entry editor

TFavoriteEditForm::TFavoriteEditForm(TFavoriteEditorForm &manager, TFavoritesHost host)
    : QDialog(&manager), FManager(manager), FHost(std::move(host)) {
  setObjectName(u"FavoriteEditForm"_s);
  setWindowTitle(u"編集"_s);
  auto *layout = new QVBoxLayout(this);
  Exp = new QLabel(this);
  Exp->setObjectName(u"Exp"_s);
  layout->addWidget(Exp);
  auto *form = new QFormLayout;
  Name = new QLineEdit(this);
  Name->setObjectName(u"Name"_s);
  auto *pathRow = new QHBoxLayout;
  Path = new QLineEdit(this);
  Path->setObjectName(u"Path"_s);
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(u"SpeedButton1"_s);
  SpeedButton1->setText(u"参照"_s);
  pathRow->addWidget(Path, 1);
  pathRow->addWidget(SpeedButton1);
  Count = new QLineEdit(this);
  Count->setObjectName(u"Count"_s);
  // Allows up to five digits, so 99999 is the highest count. An empty box is accepted too and is
  // written as empty text.
  Count->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,5}"_s), Count));
  form->addRow(u"名前:"_s, Name);
  form->addRow(u"登録先:"_s, pathRow);
  form->addRow(u"参照数:"_s, Count);
  layout->addLayout(form);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Button1 = new QPushButton(u"OK"_s, this);
  Button1->setObjectName(u"Button1"_s);
  Button1->setDefault(true);
  Button2 = new QPushButton(u"キャンセル"_s, this);
  Button2->setObjectName(u"Button2"_s);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
  resize(420, 160);
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFavoriteEditForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  FormShow();
}

// An empty OldName means a new entry, here and in Button1Click, so the caller must set it before
// showing the form.
void TFavoriteEditForm::FormShow() {
  Exp->setText(OldName.isEmpty() ? u"新しいお気に入りフォルダーの登録"_s : u"お気に入りフォルダーの編集"_s);
}

void TFavoriteEditForm::SpeedButton1Click() {
  if (!FHost.BrowseForFolder)
    return;
  // Browsing starts at the folder the manager was opened with, not at the path in the box. An
  // empty answer leaves that path as it was.
  const QString folder = FHost.BrowseForFolder(this, FManager.CurrentFolder);
  if (!folder.isEmpty())
    Path->setText(folder);
}

// Writes the entry, then brings the manager's list into line. There are four cases: a new entry,
// one kept under its name, one renamed to a free name, and one that takes the place of another. A
// refused name or a failed write leaves the dialog open with the input intact.
void TFavoriteEditForm::Button1Click() {
  // What the edit left of the name keeps its own bytes.
  const std::optional<QString> meant = NativePath::FromEditedLine(Name->text(), OldName);
  if (!meant) {
    PanelsCommon::Warn(this, NativePath::ReplacementMarkRefusal());
    return;
  }
  const QString name = *meant;
  if (!THtmlMethod::IsValidFileName(name, OldName)) {
    PanelsCommon::Warn(this, NameRefusal());
    return;
  }
  // An empty name would make the file ".dat", hidden and nameless.
  if (name.isEmpty()) {
    PanelsCommon::Warn(this, u"名前が入力されていません。"_s);
    Name->setFocus();
    return;
  }
  const QString file = GroupFolder + u'/' + name + u".dat"_s;
  const QString oldFile = OldName.isEmpty() ? QString() : GroupFolder + u'/' + OldName + u".dat"_s;
  // Editing A and keeping the name makes both paths equal, so no question is asked. Changing A to
  // B asks only if B.dat exists, and a new entry B asks under the same condition.
  const bool sameFile = !oldFile.isEmpty() && file == oldFile;
  const bool replaces = !sameFile && NativePath::Exists(file);
  if (replaces && !AskReplace(this))
    return;
  // Taken once, so that the file and the row show the same time.
  const QString date = FavoriteFiles::Now();
  // The new file is written before the old one is removed, so a failed write can't lose the entry.
  if (!FavoriteFiles::WriteEntry(file, {{u"Path"_s, Path->text()},
                                        {u"Count"_s, Count->text()},
                                        {u"Date"_s, date},
                                        {u"Version"_s, u"4.00"_s}})) {
    ReportWriteFailure(this, file);
    return;
  }
  // Two rows may be affected here, that of the replaced entry and that of the renamed one, so the
  // list is read again from disk.
  if (replaces) {
    // The replaced entry's row is shown once, with its new values.
    if (!oldFile.isEmpty() && !NativePath::RemoveFile(oldFile))
      PanelsCommon::Warn(this, u"データファイルの更新に失敗しました。"_s);
    FManager.LoadDataList();
  } else if (OldName.isEmpty()) {
    // The row goes to the end of the list; the next load sorts it in by name.
    auto *row = new QTreeWidgetItem(FManager.DataList);
    FManager.SetEntryRow(row, name, Count->text(), Path->text(), date, true);
  } else {
    QTreeWidgetItem *row = FManager.DataList->currentItem();
    // If the old file can't be removed, both files now exist. The row is left as it was, still
    // standing for the old file, and the dialog closes after the warning.
    if (!sameFile && !NativePath::RemoveFile(oldFile)) {
      PanelsCommon::Warn(this, u"データファイルの更新に失敗しました。"_s);
      accept();
      return;
    }
    if (row)
      FManager.SetEntryRow(row, name, Count->text(), Path->text(), date, true);
  }
  accept();
}
