/*
 * Collects the selectors of a document and of the style sheets it uses and shows them as trees.
 * SheetsOf names the sheets, ReadSheet turns each text into rows marked with their @media block,
 * and BuildTree or BuildDialogTree turns the rows into nodes that own their records. Rows read
 * also go into AllRows, which the search filters without reading a sheet again, so it must be
 * emptied before a new round of reading. Missing sheets and sheets without rules travel as
 * placeholder rows with negative positions and end as messages in the tree.
 */
#include "css/ClassFinder.h"

#include "css/ClassFinderTree.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupDocuments.h"
#include "markup/MarkupText.h"
#include "markup/TagData.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/UpdateBlock.h"
#include "tags/values/CommonClassDlg.h"

#include <QFileInfo>
#include <QHash>
#include <QLineEdit>

#include <algorithm>

namespace {

const QString IniName = QStringLiteral("Kestline.ini");
const QString Section = QStringLiteral("CLASSFINDER");
const QString NoExists = QStringLiteral("NO_EXISTS");
const QString NoSelectors = QStringLiteral("NO_SELECTORS");
// Positions in a text count from 1, so negative ones cannot meet a real row. ReadSheet knows the
// single row GetSelectorItems returns for a text without rules by -200, so the two must agree on
// that number.
constexpr int NoExistsPosition = -100;
constexpr int NoSelectorsPosition = -200;

bool IsFile(const QString &path) {
  return !path.isEmpty() && NativePath::Stat(path).IsFile;
}

TSelectorNameItem Placeholder(const QString &text, int position) {
  TSelectorNameItem row;
  row.Selector = text;
  row.Position = position;
  return row;
}

TSelectorNode *AddNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &caption,
                       const QIcon &icon, const TSelectorNodeInfo &info) {
  auto *node = new TSelectorNode;
  node->Info = info;
  node->setText(0, caption);
  node->setIcon(0, icon);
  node->setData(0, Qt::UserRole, info.Kind);
  if (parent)
    parent->addChild(node);
  else
    tree->addTopLevelItem(node);
  return node;
}

TSelectorNodeInfo Record(const QString &path, const QString &text, int kind, int image = 0) {
  TSelectorNodeInfo info;
  info.FilePath = path;
  info.Text = text;
  info.Kind = kind;
  info.ImageIndex = image;
  return info;
}

TSelectorNodeInfo Definition(const TSelectorNameItem &row, const QString &selector, int image) {
  TSelectorNodeInfo info = Record(row.FilePath, selector, 2, image);
  info.Position = row.Position;
  info.Line = row.Line;
  return info;
}

}  // namespace

bool IsPlaceholder(const TSelectorNameItem &row) {
  return row.Position == NoExistsPosition || row.Position == NoSelectorsPosition;
}

// A null item gives null as well. The pointer dies with its node, so it must not be kept across a
// rebuild of the tree.
TSelectorNodeInfo *NodeInfo(QTreeWidgetItem *item) {
  auto *node = dynamic_cast<TSelectorNode *>(item);
  return node ? &node->Info : nullptr;
}

std::vector<QString> TClassFinder::SheetsOf(const QString &documentPath) const {
  std::vector<QString> sheets;
  if (Host.HtmlMethod)
    Host.HtmlMethod->GetLinkedStyleSheets(documentPath, sheets, 0, false);
  sheets.insert(sheets.begin(), documentPath);
  return sheets;
}

// The path must be a file on disk even when its text then comes from an editor, so a document
// without a file name gives false and ends as a placeholder.
bool TClassFinder::ReadSheetText(const QString &path, QString &text) const {
  text.clear();
  if (!IsFile(path))
    return false;
  TMarkupDocuments &documents = Host.Documents ? *Host.Documents : DiskDocuments();
  bool modified = false;
  QString snapshot;
  // Unsaved text wins over the file: first the active editor, then another tab's snapshot, but
  // only if that tab is modified; otherwise the file is loaded.
  if (path == documents.ActiveFileName())
    text = documents.ActiveText();
  else if (documents.FindOtherTab(path, modified, snapshot) && modified)
    // Snapshots are written as UTF-8: reading them so needs no guess.
    DiskDocuments().LoadTextFile(snapshot, text);
  else
    documents.LoadTextFile(path, text);
  return true;
}

bool TClassFinder::ReadSheet(std::vector<TSelectorNameItem> &rows, const QString &path) {
  QString text;
  if (!ReadSheetText(path, text)) {
    rows.push_back(Placeholder(NoExists, NoExistsPosition));
    AllRows.push_back(rows.back());
    return true;
  }
  std::vector<TMediaQueryItem> blocks;
  ReadMediaBlocks(blocks, text);
  std::vector<TSelectorNameItem> found;
  THtmlMethod::GetSelectorItems(text, found);
  // A sheet without rules adds its placeholder only to an empty array: the
  // loupe reads every sheet of a document into one.
  if (found.size() == 1 && found.front().Position == NoSelectorsPosition) {
    if (rows.empty()) {
      rows.push_back(found.front());
      AllRows.push_back(found.front());
    }
    return true;
  }
  // The block iterator only moves forward, so the rows must come in ascending position. A block
  // with Start 1 and Length 17 is passed once a row stands at 18 or later, while a row at 14 gets
  // its text.
  auto block = blocks.begin();
  for (TSelectorNameItem &row : found) {
    row.FilePath = path;
    while (block != blocks.end() && block->Start + block->Length <= row.Position) ++block;
    // Blocks do not overlap and come in text order, so the first one that
    // does not end before the row is the only one that may hold it.
    if (block != blocks.end() && block->Start < row.Position &&
        block->Start + block->Length > row.Position) {
      row.MediaText = block->Text;
      row.MediaStart = block->Start;
      row.MediaLength = block->Length;
    }
    rows.push_back(row);
    AllRows.push_back(row);
  }
  return true;
}

// Finds the blocks by counting braces. For "@media print{a{}}" the braces at 12, 14, 15 and 16
// take the depth through 1, 2, 1 and 0, giving Text "@media print", Start 1 and Length 17.
void TClassFinder::ReadMediaBlocks(std::vector<TMediaQueryItem> &blocks, const QString &text) {
  const QString lf = THtmlMethod::CrLfToLf(text);
  const QLatin1String keyword("@media");
  qsizetype from = 0;
  while (true) {
    const qsizetype at = lf.indexOf(keyword, from);
    if (at < 0)
      return;
    const qsizetype open = lf.indexOf(u'{', at);
    qsizetype close = lf.indexOf(u'}', at);
    // An unclosed block still counts: the end of the text stands in for its brace, and the loop
    // below stops after the last brace there is.
    if (close < 0)
      close = lf.size();
    // Without an opening brace, or with a closing one before it, this @media opens no block. Past
    // this test the first brace is an opening one, so the depth cannot go below zero.
    if (open < 0 || close <= open) {
      from = at + 1;
      continue;
    }
    TMediaQueryItem block;
    block.Text = lf.mid(at, open - at);
    block.Start = static_cast<int>(at) + 1;
    qsizetype cursor = at;
    int depth = 0;
    do {
      const qsizetype nextOpen = lf.indexOf(u'{', cursor);
      const qsizetype nextClose = lf.indexOf(u'}', cursor);
      if (nextOpen < 0 && nextClose < 0)
        break;
      const bool opens = nextClose < 0 || (nextOpen >= 0 && nextOpen < nextClose);
      depth += opens ? 1 : -1;
      cursor = (opens ? nextOpen : nextClose) + 1;
    } while (depth != 0);
    block.Length = static_cast<int>(cursor - at);
    blocks.push_back(block);
    // Going on after the block skips any @media nested in it, which keeps the blocks free of
    // overlap as ReadSheet needs.
    from = cursor;
  }
}

void TClassFinder::Refresh() {
  TUpdateBlock update(Tree);
  // While Busy is set OnSearchChange does nothing, so a change of the search text cannot start a
  // second build in the middle of this one.
  Busy = true;
  AllRows.clear();
  Tree->clear();
  const QString document = Host.Documents ? Host.Documents->ActiveFileName() : QString();
  for (const QString &path : SheetsOf(document)) {
    // Fresh rows for each sheet: BuildTree looks only at the first row to find a placeholder, and
    // ReadSheet adds the one for a sheet without rules only to an empty list.
    std::vector<TSelectorNameItem> rows;
    ReadSheet(rows, path);
    BuildTree(Tree, rows, path, false);
  }
  ShowPreview();
  CollapseToRoots();
  Busy = false;
  // A search still in the box filters the rows just read. ApplySearch calls back here only for an
  // empty text, which this test shuts out, so the two cannot loop.
  if (!SearchEdit->text().isEmpty())
    ApplySearch(SearchEdit->text());
}

void TClassFinder::BuildTree(QTreeWidget *tree, const std::vector<TSelectorNameItem> &rows,
                             const QString &pathOrText, bool search) {
  if (search) {
    BuildSearchResult(tree, pathOrText);
    return;
  }
  const QString &path = pathOrText;
  const QString caption =
      path.isEmpty() ? QStringLiteral("NewFile") : NativePath::ShownInLine(QFileInfo(path).fileName());
  QTreeWidgetItem *file = AddNode(tree, nullptr, caption, Host.MiniIcon(10), Record(path, {}, 3));
  // 0 is the flat view and 1, the default, the smart one; with any other number a sheet with rules
  // gets a node without children.
  const int viewMode = Settings().ReadIniInteger(IniName, Section, QStringLiteral("ViewMode"), 1);
  try {
    if (rows.empty())
      AddNode(tree, file, QStringLiteral("Not Found"), Host.MiniIcon(5),
              Record(QStringLiteral("NO EXISTS"), QStringLiteral("NO EXISTS"), 3));
    else if (rows.front().Position == NoExistsPosition)
      AddNode(tree, file, QStringLiteral("File Not Found"), Host.MiniIcon(76),
              Record(QStringLiteral("NO EXISTS"), QStringLiteral("NO EXISTS"), 3, 76));
    else if (rows.front().Position == NoSelectorsPosition)
      AddNode(tree, file, QStringLiteral("CSS Not Found"), Host.MiniIcon(5),
              Record(QStringLiteral("NOT FOUND"), QStringLiteral("NOT FOUND"), 3, 5));
    else if (viewMode == 0)
      BuildFlatView(file, rows);
    else if (viewMode == 1)
      BuildLevel(file, SplitSmartRows(rows));
  } catch (const std::exception &) {
    MessageBox(Host.Owner,
               QStringLiteral("クラスファインダの構築中に致命的なエラーを検出しました。\r\n"
                              "症状が繰り返される場合は、対象となるファイルを添付し、作者までメール"
                              "でご連絡ください。"),
               QStringLiteral("KEST LINE"), MB_ICONWARNING);
  }
}

void TClassFinder::BuildFlatView(QTreeWidgetItem *fileNode,
                                 const std::vector<TSelectorNameItem> &rows) {
  QTreeWidget *tree = fileNode->treeWidget();
  QTreeWidgetItem *group = nullptr;
  int groupStart = 0;
  for (const TSelectorNameItem &row : rows) {
    if (row.MediaStart == 0) {
      AddNode(tree, fileNode, row.Selector, Host.MiniIcon(40), Definition(row, row.Selector, 40));
      continue;
    }
    // Rows of one block come one after another, so a change of MediaStart is enough to open a new
    // group. Comparing starts rather than texts keeps two blocks with the same condition apart.
    if (!group || row.MediaStart != groupStart) {
      TSelectorNodeInfo info =
          Record(QStringLiteral("NOT FOUND"), QStringLiteral("NOT FOUND"), 1, 63);
      info.Line = row.Line;
      group = AddNode(tree, fileNode, row.MediaText, Host.MiniIcon(63), info);
      groupStart = row.MediaStart;
    }
    AddNode(tree, group, row.Selector, Host.MiniIcon(63), Definition(row, row.Selector, 40));
  }
}

std::vector<TSelectorNameItem> TClassFinder::SplitSmartRows(
    const std::vector<TSelectorNameItem> &rows) {
  std::vector<TSelectorNameItem> split;
  for (const TSelectorNameItem &row : rows) {
    if (IsPlaceholder(row))
      continue;
    for (const QString &piece : row.Selector.split(u',')) {
      const QString part = KlText::Trim(piece);
      if (part.isEmpty())
        continue;
      TSelectorNameItem item = row;
      item.Group = row.Selector;
      item.Selector = part;
      item.Position = row.Position + static_cast<int>(row.Selector.indexOf(part));
      THtmlMethod::MarkSelectorCombinators(part, item.Normalized, item.Remainder);
      split.push_back(std::move(item));
    }
  }
  // A text sorts before the longer ones that begin with it, so "div" comes ahead of "div p", and
  // BuildLevel can look for children among later rows only.
  std::sort(split.begin(), split.end(), [](const TSelectorNameItem &a, const TSelectorNameItem &b) {
    return a.Normalized < b.Normalized;
  });
  return split;
}

QString TClassFinder::FirstCompound(const QString &text) {
  const qsizetype blank = text.indexOf(u' ');
  return KlText::Trim(blank < 0 ? QStringView(text) : QStringView(text).left(blank));
}

// With the remainders "div", "div p" and "div ul li", the first row takes the other two, which go
// one level down as "p" and "ul li". There "ul li" finds no later row beginning with "ul" and
// stays one node. The recursion ends because a group's own row is left out, so each level has
// fewer rows.
void TClassFinder::BuildLevel(QTreeWidgetItem *parent, std::vector<TSelectorNameItem> rows) {
  // A row takes every later row whose remainder begins with its first
  // compound and a blank. Those rows are the ones whose text before the first
  // blank is that compound: indexing them by it keeps the grouping linear
  // where comparing every row with every later one made it quadratic.
  QHash<QString, std::vector<size_t>> byCompound;
  for (size_t i = 0; i < rows.size(); ++i) {
    const qsizetype blank = rows[i].Remainder.indexOf(u' ');
    if (blank > 0)
      byCompound[rows[i].Remainder.left(blank)].push_back(i);
  }
  std::vector<bool> taken(rows.size(), false);
  QTreeWidget *tree = parent->treeWidget();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (taken[i])
      continue;
    const QString prefix = FirstCompound(rows[i].Remainder);
    std::vector<TSelectorNameItem> children;
    if (auto later = byCompound.find(prefix); later != byCompound.end()) {
      for (size_t j : *later)
        if (j > i && !taken[j]) {
          // The row is moved out below, so the mark also keeps the outer loop from using what is
          // left of it.
          taken[j] = true;
          rows[j].Remainder = KlText::Trim(QStringView(rows[j].Remainder).mid(prefix.size()));
          children.push_back(std::move(rows[j]));
        }
      byCompound.erase(later);
    }
    const TSelectorNameItem &row = rows[i];
    if (children.empty()) {
      // The tail of Normalized, as long as the remainder, leaves out the compounds that the groups
      // above already show; the record keeps the selector in full.
      AddNode(tree, parent, row.Normalized.right(row.Remainder.size()), Host.MiniIcon(40),
              Definition(row, row.Selector, 0));
      continue;
    }
    // The group shows the folder picture: 12 in the shared table is a missing folder.
    QTreeWidgetItem *group = AddNode(tree, parent, prefix, Host.MiniIcon(15), Record({}, {}, 1));
    BuildLevel(group, std::move(children));
    // The group node has no file or position of its own, so the row it grew from gets a node
    // inside it.
    AddNode(tree, group, QStringLiteral("[self]"), Host.MiniIcon(40),
            Definition(row, row.Selector, 0));
  }
}

void TClassFinder::ApplySearch(const QString &text) {
  TUpdateBlock update(Tree);
  Tree->clear();
  if (text.isEmpty()) {
    Refresh();
    return;
  }
  BuildTree(Tree, AllRows, text, true);
  ShowPreview();
  CollapseToRoots();
}

void TClassFinder::BuildSearchResult(QTreeWidget *tree, const QString &text) {
  const bool caretLink = text == QLatin1String("/*CPA*/");
  QTreeWidgetItem *root =
      AddNode(tree, nullptr,
              caretLink ? QStringLiteral("キャレット位置情報連携..") : QStringLiteral("検索結果.."),
              Host.MiniIcon(5), Record({}, {}, 1));
  bool any = false;
  for (const TSelectorNameItem &row : AllRows) {
    if (IsPlaceholder(row))
      continue;
    if (caretLink ? !ContainsLadderName(row.Selector) : !row.Selector.contains(text))
      continue;
    AddNode(tree, root, row.Selector, Host.MiniIcon(40), Definition(row, row.Selector, 40));
    any = true;
  }
  if (!any)
    AddNode(tree, root, QStringLiteral("Not Found"), Host.MiniIcon(76),
            Record(QStringLiteral("NO EXISTS"), QStringLiteral("NO EXISTS"), 3, 76));
}

void TClassFinder::OnSearchChange() {
  if (!Busy)
    ApplySearch(SearchEdit->text());
}

bool TClassFinder::ContainsLadderName(const QString &selector) const {
  for (const QString &id : LadderIds)
    if (selector.contains(u'#' + id))
      return true;
  for (const QString &name : LadderClasses)
    if (selector.contains(u'.' + name))
      return true;
  return false;
}

// Joining the values with blanks and splitting once breaks up attributes with several names: "btn
// big" and "nav" become btn, big and nav. Empty parts are skipped, so a chain without names leaves
// both lists empty.
void TClassFinder::TakeLadderNames(const std::vector<TTagData> &chain) {
  QString ids;
  QString classes;
  for (const TTagData &tag : chain) {
    if (!tag.IdValue().isEmpty())
      ids += tag.IdValue() + u' ';
    if (!tag.ClassValue().isEmpty())
      classes += tag.ClassValue() + u' ';
  }
  LadderIds = KlText::Trim(ids).split(u' ', Qt::SkipEmptyParts);
  LadderClasses = KlText::Trim(classes).split(u' ', Qt::SkipEmptyParts);
  InvalidateTree();
}

void TClassFinder::ClearTree() {
  Tree->clear();
}

void TClassFinder::FillClassDialogTree(QTreeWidget *tree, const QString &htmlPath, const QString &,
                                       int kind, const QString &tagName) {
  TUpdateBlock update(tree);
  tree->clear();
  if (!IsFile(htmlPath))
    return;
  AllRows.clear();
  for (const QString &path : SheetsOf(htmlPath)) {
    std::vector<TSelectorNameItem> rows;
    ReadSheet(rows, path);
    BuildDialogTree(tree, rows, path, kind, tagName);
  }
  tree->collapseAll();
  for (int i = 0; i < tree->topLevelItemCount(); ++i) tree->topLevelItem(i)->setExpanded(true);
  tree->scrollToTop();
}

void TClassFinder::BuildDialogTree(QTreeWidget *tree, const std::vector<TSelectorNameItem> &rows,
                                   const QString &path, int kind, const QString &tagName) {
  const QString caption = path.isEmpty() ? QStringLiteral("Unsaved File")
                                         : NativePath::ShownInLine(QFileInfo(path).fileName());
  QTreeWidgetItem *file = AddNode(tree, nullptr, caption, Host.MiniIcon(10), Record(path, {}, 3));
  if (rows.empty()) {
    AddNode(tree, file, QStringLiteral("Not Found"), Host.MiniIcon(5), Record({}, {}, 0));
    return;
  }
  if (rows.front().Position == NoExistsPosition) {
    AddNode(tree, file, QStringLiteral("No File"), Host.MiniIcon(76), Record({}, {}, 0));
    return;
  }
  if (rows.front().Position == NoSelectorsPosition) {
    AddNode(tree, file, QStringLiteral("Not Found"), Host.MiniIcon(5),
            Record(QStringLiteral("NOT FOUND"), QStringLiteral("NOT FOUND"), 3, 5));
    return;
  }
  for (const TSelectorNameItem &row : rows)
    for (const QString &piece : row.Selector.split(u',')) {
      const QString part = KlText::Trim(piece);
      if (part.isEmpty() || !IsSelectorOfKind(part, tagName, kind))
        continue;
      TSelectorNameItem item = row;
      item.Position = row.Position + static_cast<int>(row.Selector.indexOf(part));
      AddNode(tree, file, part, Host.MiniIcon(40), Definition(item, part, 40));
    }
}

// Kind 0 asks for an id, 1 for a class and 2 takes anything; other numbers match nothing. One
// fitting compound is enough, wherever it stands in the part.
bool TClassFinder::IsSelectorOfKind(const QString &part, const QString &tagName, int kind) {
  if (kind == 2)
    return true;
  if (kind != 0 && kind != 1)
    return false;
  const QChar mark = kind == 0 ? u'#' : u'.';
  const QStringList compounds = part.split(u' ', Qt::SkipEmptyParts);
  return std::any_of(compounds.rbegin(), compounds.rend(), [&](const QString &compound) {
    return ClassDlg::IsCompoundOfKind(compound, tagName, mark);
  });
}

// The result keeps its old value when nothing is taken, so the caller can set a default
// beforehand.
void TClassFinder::ExtractSelectorPart(const QString &selector, const QString &tagName, int kind,
                                       QString &result) {
  const QString taken = ClassDlg::ExtractSelectorPart(selector, tagName, kind);
  if (!taken.isEmpty())
    result = taken;
}
