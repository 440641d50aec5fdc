/*
 * Fills the library tree with three branches (snippet files on disk, entries mirrored from the tag
 * menus, and user scripts) and runs or edits whatever is selected through callbacks in FHost.
 * Refresh rebuilds everything, and Search swaps the branches for a flat result list made from the
 * entries that Refresh collected in Nodes. Each tree item carries a raw pointer to a TNodeInfo
 * owned by FInfos, so items have to go before the infos do. The mouse handlers of the tree widget
 * feed DropOn and ExecuteSelected. The file functions at the top keep snippet texts as CR LF lines
 * and the first-insertion marks in an ini file beside them.
 */
#include "panels/Snippet.h"

#include "documents/TAppInfo.h"
#include "panels/FileDialogs.h"
#include "platform/DataFiles.h"
#include "platform/DataLines.h"
#include "platform/IniFile.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// ---- snippet files

namespace SnippetFiles {

// The slash belongs to the prefix, so a sibling folder with a longer name does not match: with
// folder "/s", "/s/g/a.snp" gives "g/a.snp", while "/s2/a.snp" comes back unchanged. The folder
// must be passed without a trailing slash, and the comparison is case-sensitive.
QString RelativePath(const QString &path, const QString &snippetFolder) {
  const QString prefix = snippetFolder + u'/';
  return path.startsWith(prefix) ? path.mid(prefix.size()) : path;
}

QString IniPath(const QString &snippetFolder) { return QDir(snippetFolder).filePath(u"snippet.ini"_s); }

// The relative path serves as the ini section name, so a snippet that was never marked has no
// section and reads as 0.
bool IsFirstInsertion(const QString &snippetFolder, const QString &relativePath) {
  return TIniFile(IniPath(snippetFolder)).ReadInteger(relativePath, u"FirstInsertion"_s, 0) != 0;
}

// Unmarking stores 0 and leaves the section in place, which is why FirstInsertionSnippets tests
// the value and not just the section's presence.
bool SetFirstInsertion(const QString &snippetFolder, const QString &relativePath, bool on) {
  return TIniFile(IniPath(snippetFolder)).WriteInteger(relativePath, u"FirstInsertion"_s, on ? 1 : 0);
}

QStringList FirstInsertionSnippets(const QString &snippetFolder) {
  const TIniFile ini(IniPath(snippetFolder));
  QStringList result;
  // Sections can outlive their files, so each one is checked on disk before its mark counts. The
  // result holds relative paths, not full ones.
  for (const QString &section : ini.ReadSections())
    if (NativePath::Stat(snippetFolder + u'/' + section).IsFile &&
        ini.ReadInteger(section, u"FirstInsertion"_s, 0) != 0)
      result << section;
  return result;
}

bool WriteSnippet(const QString &path, const QString &text, QString *why) {
  QString normal = text;
  // CR LF is replaced first; the other way round each pair would turn into two breaks. For example
  // "a\r\nb\r" becomes "a\nb\n", splits into "a", "b" and "", loses the empty last part and is
  // written as "a\r\nb\r\n". An empty text splits into one empty part, which is dropped, so no
  // bytes are written.
  normal.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
  QStringList lines = normal.split(u'\n');
  // A break at the very end only ends the last line.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  QByteArray bytes;
  for (const QString &line : lines)
    bytes += line.toUtf8() + "\r\n";
  // Refused before anything is touched on disk; `why` is left as the caller passed it.
  if (!DataFiles::MayWrite(path))
    return false;
  if (NativePath::ReplaceFile(path, bytes) == NativePath::TWriteOutcome::Replaced)
    return true;
  if (why)
    *why = NativePath::LastError();
  return false;
}

// A failed read yields an empty string. Otherwise the last line gets a break as well, even if the
// file had none, which matches the form WriteSnippet produces.
QString ReadSnippet(const QString &path) {
  QStringList lines;
  if (!DataLines::Read(path, lines, DataFiles::SnippetBounds))
    return QString();
  // Every line ends with CR LF again.
  QString result;
  for (const QString &line : lines)
    result += line + u"\r\n"_s;
  return result;
}

}  // namespace SnippetFiles

// ---- the tree

namespace {

// The library's tree: double clicks run, presses arm a drag of snippets and
// groups, drops move them into a group.
class TLibraryTree : public QTreeWidget {
 public:
  TLibraryTree(TSnippet &owner, QWidget *parent) : QTreeWidget(parent), FOwner(owner) {
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
  }

 protected:
  // A right press on an entry only makes it current, so that a context menu acts on the entry
  // under the pointer. Other presses go to the base class first, which sets the current item that
  // dropEvent later takes as the dragged one. A press on empty space gives kind 0 and arms
  // nothing.
  void mousePressEvent(QMouseEvent *event) override {
    QTreeWidgetItem *node = itemAt(event->position().toPoint());
    if (event->button() == Qt::RightButton && node) {
      setCurrentItem(node);
      return;
    }
    QTreeWidget::mousePressEvent(event);
    const int kind = node ? TSnippet::InfoOf(node)->Kind : 0;
    FOwner.DragArmed = event->button() == Qt::LeftButton &&
                       (kind == TSnippet::nkSnippet || kind == TSnippet::nkGroup);
  }
  // The base handler is not called, so a double click does not fold or unfold a branch.
  void mouseDoubleClickEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
      FOwner.ExecuteSelected();
  }
  // The base class starts drags from mouse moves, so moves reach it only while a snippet or group
  // is armed. The button test also disarms when the release never arrived here, as happens when a
  // drag has consumed it.
  void mouseMoveEvent(QMouseEvent *event) override {
    if (!(event->buttons() & Qt::LeftButton))
      FOwner.DragArmed = false;
    if (FOwner.DragArmed)
      QTreeWidget::mouseMoveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    FOwner.DragArmed = false;
    QTreeWidget::mouseReleaseEvent(event);
  }
  // Only drags that began in this tree are accepted, and only over the snippet root or a group.
  // Search results contain neither, so nothing can be dropped there.
  void dragMoveEvent(QDragMoveEvent *event) override {
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    const int kind = target ? TSnippet::InfoOf(target)->Kind : 0;
    if (event->source() == this && (kind == TSnippet::nkSnippetRoot || kind == TSnippet::nkGroup))
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dropEvent(QDropEvent *event) override {
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // With the ignore action the view does not remove the dragged row by itself when the drag
    // ends. DropOn removes it, and only after the file has really been moved.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    FOwner.DropOn(currentItem(), target);
  }

 private:
  TSnippet &FOwner;
};

// Expansion only takes effect on items that already sit in a tree, so this runs after the branch
// has been filled.
void ExpandAll(QTreeWidgetItem *node) {
  node->setExpanded(true);
  for (int i = 0; i < node->childCount(); ++i)
    ExpandAll(node->child(i));
}

}  // namespace

// Sets up an empty tree and leaves Loaded false; nothing is listed until Refresh runs. Both the
// panel and the search box may be null.
TSnippet::TSnippet(TAppInfo &appInfo, QWidget *parentPanel, QLineEdit *searchEdit, TSnippetHost host)
    : FAppInfo(appInfo), FHost(std::move(host)) {
  SearchEdit = searchEdit;
  Tree = new TLibraryTree(*this, parentPanel);
  Tree->setObjectName(u"LibraryTree"_s);
  Tree->setFont(QFont(u"メイリオ"_s, 9));
  Tree->setHeaderHidden(true);
  Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tree->setRootIsDecorated(false);
  Tree->setIndentation(12);
  Tree->setFrameShape(QFrame::NoFrame);
  if (parentPanel) {
    if (!parentPanel->layout()) {
      auto *layout = new QVBoxLayout(parentPanel);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    parentPanel->layout()->addWidget(Tree);
  }
  if (SearchEdit) {
    SearchEdit->setPlaceholderText(u"ライブラリーを検索"_s);
    connect(SearchEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
      // Text changes that arrive while the tree is being rebuilt are ignored, so a search cannot
      // start in the middle of a Refresh.
      if (!Busy)
        Search(text);
    });
  }
}

TSnippet::~TSnippet() {
  // Tree goes first because its items point into FInfos and the widget holds a reference to this
  // object. This object must be destroyed before the parent panel, which would otherwise delete
  // Tree as its child.
  delete Tree;
  Nodes.clear();
  FInfos.clear();
}

// Never returns null: a missing node or one without an info yields a shared blank record of kind
// 0, which equals none of the nk values. Callers can test Kind directly but must not write to the
// result unless they know the node has its own info.
TSnippet::TNodeInfo *TSnippet::InfoOf(const QTreeWidgetItem *node) {
  static TNodeInfo none;
  if (!node)
    return &none;
  auto *info = reinterpret_cast<TNodeInfo *>(node->data(0, Qt::UserRole).value<quintptr>());
  return info ? info : &none;
}

// Each info is allocated separately, so its address stays valid while FInfos grows. It lives until
// Clear or the destructor, even if its tree item is deleted earlier.
TSnippet::TNodeInfo *TSnippet::NewInfo(int kind) {
  FInfos.push_back(std::make_unique<TNodeInfo>());
  TNodeInfo *info = FInfos.back().get();
  info->Kind = kind;
  return info;
}

// The item shows `text` in its displayable form, while the info keeps the real path and name for
// file access. `first` puts the node ahead of its siblings and has no effect at top level.
QTreeWidgetItem *TSnippet::AddNode(QTreeWidgetItem *parent, TNodeInfo *info, const QString &text,
                                   int image, bool first) {
  auto *node = new QTreeWidgetItem;
  node->setText(0, NativePath::ShownInLine(text));
  node->setToolTip(0, NativePath::TipText(NativePath::ShownInLine(text)));
  node->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(info)));
  if (FHost.MiniIcon)
    node->setIcon(0, FHost.MiniIcon(image));
  if (!parent)
    Tree->addTopLevelItem(node);
  else if (first)
    parent->insertChild(0, node);
  else
    parent->addChild(node);
  return node;
}

void TSnippet::Clear() {
  // The items are removed before the infos they point to. Nodes owns nothing and is emptied along
  // with them.
  Tree->clear();
  SnippetRoot = nullptr;
  Nodes.clear();
  FInfos.clear();
}

// Every QTreeWidgetItem and TNodeInfo pointer obtained earlier is invalid afterwards. Callers that
// still need values from an info have to copy them first, as DropOn does.
void TSnippet::Refresh() {
  Busy = true;
  Tree->setUpdatesEnabled(false);
  Clear();
  TNodeInfo *root = NewInfo(nkSnippetRoot);
  root->Path = FAppInfo.SnippetFolder;
  SnippetRoot = AddNode(nullptr, root, u"スニペット"_s, 16, false);
  ScanFolder(SnippetRoot, FAppInfo.SnippetFolder);
  ExpandAll(SnippetRoot);
  QTreeWidgetItem *html = AddNode(nullptr, NewInfo(nkHtmlRoot), u"HTML"_s, 17, false);
  // This list fixes the order of the groups in the branch; a menu the host does not find is
  // skipped.
  for (const char *menu : {"Hp_Style", "Hp_Html401", "Hp_Scripting", "Hp_Metadata", "Hp_Section",
                           "Hp_Grouping", "Hp_List", "Hp_Text", "Hp_Forms", "Hp_Table", "Hp_Object"})
    if (QMenu *source = FHost.FindMenu ? FHost.FindMenu(QString::fromLatin1(menu)) : nullptr)
      AddMenuGroup(html, source);
  html->setExpanded(true);
  QTreeWidgetItem *scripts = AddNode(nullptr, NewInfo(nkScriptRoot), u"スクリプト"_s, 18, false);
  AddScripts(scripts);
  scripts->setExpanded(true);
  Tree->setUpdatesEnabled(true);
  Busy = false;
  Loaded = true;
}

// Reads the first-insertion mark from the ini file for each snippet. It only creates the info: the
// caller sets Index and enters it in Nodes if a search should find it. The caption drops the last
// extension only, so "a.b.snp" shows as "a.b".
TSnippet::TNodeInfo *TSnippet::SnippetInfo(const QString &path) {
  TNodeInfo *info = NewInfo(nkSnippet);
  info->Path = path;
  info->Name = QFileInfo(path).fileName();
  info->Caption = QFileInfo(path).completeBaseName();
  info->FirstInsertion = SnippetFiles::IsFirstInsertion(
      FAppInfo.SnippetFolder, SnippetFiles::RelativePath(path, FAppInfo.SnippetFolder));
  return info;
}

// Groups are inserted at the front and snippets appended, so groups stand above the snippets of
// their folder and in reverse listing order: g1, g2 appear as g2, g1. Files that do not match
// *.snp, such as snippet.ini, are left out.
void TSnippet::ScanFolder(QTreeWidgetItem *parent, const QString &folder) {
  NativePath::TListFilter filter;
  filter.Folders = true;
  // A link to a folder could lead back up the tree.
  filter.FolderLinks = false;
  for (const NativePath::TEntry &entry : NativePath::List(folder, filter)) {
    const QString path = folder + u'/' + entry.Name;
    if (entry.Stat.IsDir) {
      TNodeInfo *info = NewInfo(nkGroup);
      info->IsItem = false;
      info->Path = path;
      info->Name = entry.Name;
      info->Caption = entry.Name;
      info->Index = int(Nodes.size());
      Nodes.push_back(info);
      ScanFolder(AddNode(parent, info, info->Caption, 16, true), info->Path);
    } else if (NativePath::MatchesWildcard(entry.Name, u"*.snp"_s)) {
      TNodeInfo *info = SnippetInfo(path);
      info->Index = int(Nodes.size());
      Nodes.push_back(info);
      AddNode(parent, info, info->Caption, SnippetImage(*info), false);
    }
  }
}

// Cuts from "(&" to the end, so "編集(&E)" becomes "編集". A caption with a plain "&" inside is
// returned as it is.
QString TSnippet::StripAccelerator(const QString &caption) {
  const qsizetype at = caption.indexOf(u"(&"_s);
  return at < 0 ? caption : caption.left(at);
}

// Copies the menu's entries as they are now; later changes show up only after another Refresh. The
// action's object name is kept as Name, because ExecuteSelected hands it to RunMenuItem.
void TSnippet::AddMenuGroup(QTreeWidgetItem *parent, QMenu *menu) {
  TNodeInfo *group = NewInfo(nkHtmlGroup);
  group->Name = StripAccelerator(menu->title());
  group->Caption = group->Name;
  QTreeWidgetItem *node = AddNode(parent, group, group->Name, 17, false);
  for (QAction *item : menu->actions()) {
    const QString name = item->objectName();
    // One of these named separators ends the mirrored part; whatever follows it in the menu is not
    // listed.
    if (name == u"BrowserSepBottom"_s || name == u"TemplateSep"_s || name == u"FavoriteSep"_s)
      break;
    // Submenus, separators and unnamed actions cannot be run by name. An action without a Tag
    // property reads as 0 and so passes the test.
    if (item->isSeparator() || item->menu() || item->property("Tag").toInt() < 0 ||
        item->text() == u"-"_s || name.isEmpty())
      continue;
    TNodeInfo *info = NewInfo(nkHtmlItem);
    info->Name = name;
    info->Caption = StripAccelerator(item->text());
    info->Index = int(Nodes.size());
    Nodes.push_back(info);
    AddNode(node, info, info->Caption, 21, false);
  }
  node->setExpanded(false);
}

void TSnippet::AddScripts(QTreeWidgetItem *parent) {
  const QStringList scripts = FHost.ScriptList ? FHost.ScriptList() : QStringList();
  // Walks the list backwards: scripts a, b appear as b, a.
  for (auto it = scripts.rbegin(); it != scripts.rend(); ++it) {
    TNodeInfo *info = NewInfo(nkScript);
    info->Path = QDir(FAppInfo.ScriptsFolder).filePath(*it);
    info->Name = *it;
    info->Caption = FHost.ScriptCaption ? FHost.ScriptCaption(info->Path) : QString();
    info->Index = int(Nodes.size());
    Nodes.push_back(info);
    AddNode(parent, info, info->Caption, 22, false);
  }
}

// Matches captions without regard to case, using only what the last Refresh put in Nodes; before
// the first Refresh there are no hits. Emptying the text rescans the folder and brings the full
// tree back.
void TSnippet::Search(const QString &text) {
  if (text.isEmpty()) {
    Refresh();
    return;
  }
  Busy = true;
  Tree->setUpdatesEnabled(false);
  // The infos stay: they serve the results.
  while (Tree->topLevelItemCount() > 0)
    delete Tree->takeTopLevelItem(0);
  // The root item has just been deleted. The null pointer also tells CreateSnippet that the full
  // tree is not on display, so it adds no node.
  SnippetRoot = nullptr;
  TNodeInfo *rootInfo = NewInfo(nkSearchRoot);
  QTreeWidgetItem *root = AddNode(nullptr, rootInfo, QString(), 15, false);
  const QString wanted = text.toLower();
  int count = 0;
  for (TNodeInfo *info : Nodes) {
    if (info->Kind != nkScript && info->Kind != nkHtmlItem && info->Kind != nkSnippet)
      continue;
    if (!info->Caption.toLower().contains(wanted))
      continue;
    const int image = info->Kind == nkScript ? 22 : info->Kind == nkHtmlItem ? 21 : SnippetImage(*info);
    AddNode(root, info, info->Caption, image, false);
    ++count;
  }
  // The hit count is known only now, so the root was added with an empty text. Searching "ul" with
  // three hits shows "検索結果:ul...(3)".
  rootInfo->Caption = u"検索結果:"_s + text + u"...("_s + QString::number(count) + u')';
  root->setText(0, rootInfo->Caption);
  root->setExpanded(true);
  Tree->setUpdatesEnabled(true);
  Busy = false;
}

// An item can stay current after its selection is cleared; such an item counts as nothing
// selected.
QTreeWidgetItem *TSnippet::SelectedNode() const {
  QTreeWidgetItem *node = Tree->currentItem();
  return node && node->isSelected() ? node : nullptr;
}

int TSnippet::GetSelectedKind() const {
  const QTreeWidgetItem *node = SelectedNode();
  return node ? InfoOf(node)->Kind : 0;
}

bool TSnippet::IsSnippetNodeSelected() const {
  const int kind = GetSelectedKind();
  return kind == nkSnippetRoot || kind == nkGroup || kind == nkSnippet;
}

void TSnippet::ExecuteSelected() {
  const QTreeWidgetItem *node = SelectedNode();
  if (!node)
    return;
  // Copied, because a callback could lead to a Refresh, which frees the info.
  const TNodeInfo info = *InfoOf(node);
  switch (info.Kind) {
  case nkSnippet:
    if (FHost.InsertSnippet)
      FHost.InsertSnippet(info.Path);
    break;
  case nkHtmlItem:
    if (FHost.RunMenuItem)
      FHost.RunMenuItem(info.Name);
    break;
  case nkScript:
    if (FHost.RunScript)
      FHost.RunScript(info.Path);
    break;
  default: break;
  }
}

void TSnippet::CreateSnippet() {
  QTreeWidgetItem *selected = SelectedNode();
  const TNodeInfo *info = selected ? InfoOf(selected) : nullptr;
  QString start = FAppInfo.SnippetFolder;
  if (info && info->Kind == nkGroup)
    start = info->Path;
  else if (info && !info->Path.isEmpty())
    start = QFileInfo(info->Path).path();
  const QString saved = FHost.EditSnippet ? FHost.EditSnippet(true, start) : QString();
  if (saved.isEmpty() || !Loaded || !SnippetRoot)
    return;
  TNodeInfo *made = SnippetInfo(saved);
  made->Index = int(Nodes.size());
  Nodes.push_back(made);
  // The node goes into the selected group, beside the selected snippet, or else under the snippet
  // root.
  QTreeWidgetItem *parent = SnippetRoot;
  if (info && info->Kind == nkGroup)
    parent = selected;
  else if (info && info->Kind == nkSnippet && selected->parent())
    parent = selected->parent();
  AddNode(parent, made, made->Caption, SnippetImage(*made), false);
  parent->setExpanded(true);
}

void TSnippet::EditSelectedSnippet() {
  QTreeWidgetItem *selected = SelectedNode();
  if (!selected || InfoOf(selected)->Kind != nkSnippet || !FHost.EditSnippet)
    return;
  TNodeInfo *info = InfoOf(selected);
  const QString saved = FHost.EditSnippet(false, info->Path);
  if (saved.isEmpty())
    return;
  info->Path = saved;
  info->Name = QFileInfo(saved).fileName();
  info->Caption = QFileInfo(saved).completeBaseName();
  info->FirstInsertion = SnippetFiles::IsFirstInsertion(
      FAppInfo.SnippetFolder, SnippetFiles::RelativePath(saved, FAppInfo.SnippetFolder));
  if (FHost.MiniIcon)
    selected->setIcon(0, FHost.MiniIcon(SnippetImage(*info)));
}

// The folder for the new group is the selected group, the folder of the selected snippet, or the
// snippet folder. The info is not entered in Nodes, which costs nothing because Search skips
// groups.
void TSnippet::CreateGroup() {
  QTreeWidgetItem *selected = SelectedNode();
  const TNodeInfo *info = selected ? InfoOf(selected) : nullptr;
  QString folder = FAppInfo.SnippetFolder;
  QTreeWidgetItem *parent = SnippetRoot;
  if (info && info->Kind == nkGroup) {
    folder = info->Path;
    parent = selected;
  } else if (info && info->Kind == nkSnippet) {
    folder = QFileInfo(info->Path).path();
    parent = selected->parent();
  }
  TCreateDirForm form(FHost.DialogOwner);
  form.InfoText = u"作成するグループの名前を入力して下さい。"_s;
  form.TargetPath = folder;
  form.DefaultName = u"新しいグループ"_s;
  form.exec();
  if (!form.Created || !parent)
    return;
  const QString name = form.ValueBox->text();
  TNodeInfo *group = NewInfo(nkGroup);
  group->IsItem = false;
  group->Path = QDir(folder).filePath(name);
  group->Name = name;
  group->Caption = name;
  AddNode(parent, group, name, 16, true);
  parent->setExpanded(true);
}

void TSnippet::DeleteSelected() {
  QTreeWidgetItem *selected = SelectedNode();
  if (!selected || !IsSnippetNodeSelected() || !FHost.MoveToTrash)
    return;
  const QString path = InfoOf(selected)->Path;
  if (!FHost.MoveToTrash(path))
    return;
  // The item is removed only once the path is really gone from disk, whatever the callback
  // reported. SnippetRoot is reset before its item is deleted so that it never dangles.
  if (!NativePath::Exists(path)) {
    if (selected == SnippetRoot)
      SnippetRoot = nullptr;
    delete selected;
  }
}

// Does nothing when the entry already lies in the target folder. The source info is copied because
// a Refresh below would free it.
void TSnippet::DropOn(QTreeWidgetItem *dragged, QTreeWidgetItem *target) {
  if (!dragged || !target || !FHost.MoveFile)
    return;
  const TNodeInfo source = *InfoOf(dragged);
  const QString folder = InfoOf(target)->Path;
  if (QFileInfo(source.Path).path() == folder)
    return;
  const QString moved = QDir(folder).filePath(QFileInfo(source.Path).fileName());
  if (!FHost.MoveFile(source.Path, moved))
    return;
  // Moving a group changes the path of everything beneath it, so the tree is read again instead of
  // patching each info.
  if (source.Kind == nkGroup) {
    Refresh();
    return;
  }
  TNodeInfo *info = NewInfo(source.Kind);
  *info = source;
  info->Path = moved;
  info->Index = -1;
  QTreeWidgetItem *node = AddNode(target, info, info->Caption, SnippetImage(*info), false);
  delete dragged;
  Tree->setCurrentItem(node);
}

// Appends to `list` without clearing it; the entries are paths relative to the snippet folder.
void TSnippet::GetFirstInsertionSnippets(QStringList &list) const {
  list << SnippetFiles::FirstInsertionSnippets(FAppInfo.SnippetFolder);
}
