/*
 * Shows the active document as a tree: its HTML nesting, CSS selectors, comments or function
 * lines, by mode. Build scans the text into FTokens or FSelectors; node records carry an index
 * into these lists, and FTokenNodes and FSelectorNodes lead back from an index to its node. The
 * children of an HTML node are made only when it is expanded, so an entry may be null, and it must
 * be cleared before its node is deleted. A press on a row selects its place in the editor, and a
 * caret move selects the row in turn.
 */
#include "checks/Outline.h"

#include "checks/CheckSettings.h"
#include "editor/view/NotePadView.h"
#include "markup/EmptyElements.h"
#include "markup/HtmlMethod.h"
#include "platform/CaseMapping.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A tree node that carries its record.
class TOutlineNode : public QTreeWidgetItem {
 public:
  explicit TOutlineNode(const TOutline::TNodeInfo &info) : Info(info) {}
  TOutline::TNodeInfo Info;
};

// Tokens of these kinds neither open nor close a level in the tree.
bool IsTextLike(const TTagData &token) {
  return token.Kind == ttText || token.Kind == ttScript || token.Kind == ttStyle;
}

QString Lower(const QString &text) { return CaseMapping::LowerCase(text); }

}  // namespace

// The settings are read before the first Build because OutlinePickText decides which text rows it
// makes. Build(1) starts with the HTML structure.
TOutline::TOutline(QWidget *panel, QLineEdit *filterBox, TNotePad *editor,
                   std::function<QString()> activeFileName, std::function<QIcon(int)> image)
    : FTree(new QTreeWidget(panel)),
      FFilterBox(filterBox),
      FEditor(editor),
      FActiveFileName(std::move(activeFileName)),
      FImage(std::move(image)) {
  FTree->setObjectName(u"OutlineTree"_s);
  FTree->setHeaderHidden(true);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setFrameShape(QFrame::NoFrame);
  FTree->setIndentation(12);
  QFont font(u"メイリオ"_s);
  font.setPointSize(8);
  FTree->setFont(font);
  if (!panel->layout())
    new QVBoxLayout(panel);
  panel->layout()->setContentsMargins(0, 0, 0, 0);
  panel->layout()->addWidget(FTree);
  // The tree is the context object of these connections, so they end when it is deleted and no
  // handler runs on a destroyed outline.
  QObject::connect(FTree, &QTreeWidget::itemExpanded, FTree,
                   [this](QTreeWidgetItem *node) { TreeExpanding(node); });
  QObject::connect(FTree, &QTreeWidget::itemPressed, FTree,
                   [this](QTreeWidgetItem *node) { TreeMouseDown(node); });
  if (FFilterBox)
    QObject::connect(FFilterBox, &QLineEdit::textChanged, FTree,
                     [this](const QString &text) { ApplyFilter(text); });
  LoadSettings();
  Build(1);
}

TOutline::~TOutline() {
  Clear();
  // The tree is a child of the panel, which would delete it too; the outline therefore has to be
  // destroyed before the panel.
  delete FTree;
}

void TOutline::LoadSettings() {
  OutlinePickText = CheckSettings::ReadBool(u"OUTLINE"_s, u"OutlinePickText"_s, false);
  OutlineAssociateWithEditor =
      CheckSettings::ReadBool(u"OUTLINE"_s, u"OutlineAssociateWithEditor"_s, true);
}

// Gives null for a null node as well as for one without a record, so callers need only one check.
const TOutline::TNodeInfo *TOutline::InfoOf(const QTreeWidgetItem *node) {
  const auto *outlineNode = dynamic_cast<const TOutlineNode *>(node);
  return outlineNode ? &outlineNode->Info : nullptr;
}

// The tree owns the nodes and the two node lists merely point to them, so they are emptied
// together with it.
void TOutline::Clear() {
  FTree->clear();
  FTokens.clear();
  FOpensNothing.clear();
  FSelectors.clear();
  FTokenNodes.clear();
  FSelectorNodes.clear();
}

QTreeWidgetItem *TOutline::AddNode(QTreeWidgetItem *parent, const QString &caption, int image,
                                   const TNodeInfo &info) {
  auto *node = new TOutlineNode(info);
  node->setText(0, caption);
  node->setToolTip(0, caption);
  // An image of -1 means a row without an icon.
  if (image >= 0 && FImage)
    node->setIcon(0, FImage(image));
  if (parent)
    parent->addChild(node);
  else
    FTree->addTopLevelItem(node);
  return node;
}

// Without a path to an existing file, or with a mode outside 0 to 5, the tree stays empty and
// FMode keeps its value, so a later Refresh tries the former mode again. Modes 2 and 3 are
// accepted but add no rows.
void TOutline::Build(int mode) {
  FFiltered = false;
  FTree->setUpdatesEnabled(false);
  Clear();
  const QString path = FActiveFileName ? FActiveFileName() : QString();
  Origin.Forget();
  if (!path.isEmpty() && NativePath::Stat(path).IsFile && mode >= 0 && mode <= 5) {
    FMode = mode;
    // One copy of the text serves both the scan and Origin, so the recorded positions belong to
    // exactly the text from which later edits are followed.
    const QString text = FEditor->Text();
    Origin.Take(text);
    switch (mode) {
      case 0: BuildFunctions(text, path); break;
      case 1: BuildHtmlStructure(text); break;
      case 4: BuildCssSelectors(text); break;
      case 5: BuildComments(text); break;
      default: break;
    }
  }
  // Keeps the node lists as long as the lists they mirror; FindNodeAt and ApplyFilter index them
  // without a check.
  FTokenNodes.resize(FTokens.size(), nullptr);
  FSelectorNodes.resize(FSelectors.size(), nullptr);
  FTree->setUpdatesEnabled(true);
}

void TOutline::Refresh() { Build(FMode); }

// Text made up of whitespace alone gets no row even when OutlinePickText is on.
bool TOutline::IsListedText(const TTagData &token) const {
  return OutlinePickText && !THtmlMethod::TrimLeadingWhitespace(token.Text()).isEmpty();
}

int TOutline::GetTagImage(const TTagData &token, int fallback) const {
  if (token.Kind == ttText)
    return 68;
  static const QStringList marked = {u"a"_s,  u"script"_s, u"ul"_s, u"ol"_s, u"dl"_s, u"li"_s,
                                     u"dt"_s, u"dd"_s,     u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s,
                                     u"h5"_s, u"h6"_s,     u"h7"_s, u"img"_s};
  // The name is lowered first, so LI is marked like li. An end tag's name begins with a slash and
  // thus takes the fallback.
  return marked.contains(Lower(token.Name())) ? 58 : fallback;
}

// `index` must be the token's place in FTokens after filtering: TreeExpanding starts reading the
// children right behind it, and DropReferences clears the entry at it.
TOutline::TNodeInfo TOutline::TokenRecord(int index, const QString &text, int category) const {
  const TTagData &token = FTokens[size_t(index)];
  TNodeInfo record;
  record.Name = token.Name();
  record.Text = text;
  record.Kind = 2;
  record.Category = category;
  record.Position = token.Position;
  record.Length = token.Length;
  record.Index = index;
  return record;
}

TOutline::TNodeInfo TOutline::SelectorRecord(int index) const {
  const TSelectorNameItem &row = FSelectors[size_t(index)];
  TNodeInfo record;
  record.Name = row.Selector;
  record.Text = row.Selector;
  record.Kind = 2;
  record.Category = 4;
  // Selector rows count positions from 1, records from 0 like the tokens, so 1 becomes 0. A
  // negative position stays negative, and TreeMouseDown then ignores the row.
  record.Position = row.Position >= 0 ? row.Position - 1 : row.Position;
  record.Length = int(row.Selector.size());
  record.Index = index;
  return record;
}

void TOutline::BuildHtmlStructure(const QString &text) {
  THtmlMethod::ScanTags(text, FTokens, true);
  THtmlMethod::FilterTagList(FTokens, true, false, false, false);
  FTokenNodes.assign(FTokens.size(), nullptr);
  // The structure check's reading of which tags open nothing: the tree nests
  // as the check pairs.
  FOpensNothing.assign(FTokens.size(), false);
  TEmptyElements emptyElements(text);
  // The flags are worked out after the filtering, so that they share their indices with FTokens.
  for (size_t i = 0; i < FTokens.size(); ++i)
    FOpensNothing[i] =
        FTokens[i].Kind == ttTag && emptyElements.OpensNothing(FTokens[i].TextView());
  AddTagNodes(nullptr, 0);
}

// Adds the nodes of one level, from `start` up to the end tag that closes it. SkipChildren jumps
// over the contents of each start tag and returns the index of its end tag, which the loop then
// steps past. For <ul> <li> </li> </ul> <p>, the node for <ul> at 0 makes it return 3, and the
// level goes on with <p> at 4.
int TOutline::AddTagNodes(QTreeWidgetItem *parent, int start) {
  const int count = int(FTokens.size());
  for (int i = start; i < count; ++i) {
    const TTagData &token = FTokens[i];
    if (IsTextLike(token)) {
      if (IsListedText(token)) {
        const QString trimmed = THtmlMethod::TrimLeadingWhitespace(token.Text());
        FTokenNodes[i] = AddNode(parent, trimmed, 68, TokenRecord(i, trimmed, 1));
      }
      continue;
    }
    // Inner end tags were skipped with their start tags, so one met here closes this level.
    if (token.NameView().startsWith(u'/'))
      return i;
    if (FOpensNothing[i]) {
      FTokenNodes[i] =
          AddNode(parent, token.Text(), GetTagImage(token, 58), TokenRecord(i, token.Text(), 1));
      continue;
    }
    QTreeWidgetItem *node =
        AddNode(parent, token.Text(), GetTagImage(token, 68), TokenRecord(i, token.Text(), 1));
    FTokenNodes[i] = node;
    if (i + 1 < count)
      i = SkipChildren(node, i + 1);
  }
  return count - 1;
}

// Finds where a node ends and gives it one empty placeholder child when it
// has contents, so that it shows its expand button; the children themselves
// are made when it is expanded. The depth ignores names: an end tag closes
// whatever start tag is open.
int TOutline::SkipChildren(QTreeWidgetItem *node, int start) {
  const int count = int(FTokens.size());
  bool placeholder = false;
  // One placeholder is enough for the expand button. Its Kind 5 keeps it out of the node lists and
  // makes a press on it do nothing; TreeExpanding deletes it when the real children are made.
  const auto addPlaceholder = [&] {
    if (placeholder)
      return;
    placeholder = true;
    TNodeInfo record;
    record.Kind = 5;
    record.Category = 1;
    AddNode(node, QString(), -1, record);
  };
  int depth = 0;
  for (int i = start; i < count; ++i) {
    const TTagData &token = FTokens[i];
    if (IsTextLike(token)) {
      if (IsListedText(token))
        addPlaceholder();
    } else if (token.NameView().startsWith(u'/')) {
      // At depth 0 no inner tag is open, so this end tag belongs to the node itself.
      if (depth == 0)
        return i;
      --depth;
    } else if (FOpensNothing[i]) {
      addPlaceholder();
    } else {
      // Deeper tags need no placeholder of their own: the depth-0 tag around them has already
      // added it.
      if (depth == 0)
        addPlaceholder();
      if (i + 1 < count)
        ++depth;
    }
  }
  return count - 1;
}

// Clears the list entries of a node and of everything below it, so that FindNodeAt cannot return a
// deleted node.
void TOutline::DropReferences(QTreeWidgetItem *node) {
  for (int i = 0; i < node->childCount(); ++i)
    DropReferences(node->child(i));
  const TNodeInfo *info = InfoOf(node);
  if (!info || info->Kind != 2)
    return;
  // Category 4 records index FSelectors, the others FTokens. The entry is cleared only if it still
  // points to this very node, as a newer node may have taken its place.
  std::vector<QTreeWidgetItem *> &nodes = info->Category == 4 ? FSelectorNodes : FTokenNodes;
  if (info->Index >= 0 && info->Index < int(nodes.size()) && nodes[info->Index] == node)
    nodes[info->Index] = nullptr;
}

void TOutline::DeleteChildren(QTreeWidgetItem *node) {
  for (int i = 0; i < node->childCount(); ++i)
    DropReferences(node->child(i));
  // The references must be dropped before this, while the records can still be read.
  qDeleteAll(node->takeChildren());
}

// Each expansion makes the children anew from the tokens, so deeper nodes that were open come back
// collapsed with a placeholder. Search results are left alone, since they form a flat list and not
// the nesting.
void TOutline::TreeExpanding(QTreeWidgetItem *node) {
  const TNodeInfo *info = InfoOf(node);
  if (FMode != 1 || FFiltered || !info || info->Kind != 2)
    return;
  FTree->setUpdatesEnabled(false);
  DeleteChildren(node);
  // The token behind the start tag is the first of its contents; AddTagNodes stops at the matching
  // end tag.
  AddTagNodes(node, info->Index + 1);
  FTree->setUpdatesEnabled(true);
}

void TOutline::TreeMouseDown(QTreeWidgetItem *node) {
  if (!node)
    return;
  FTree->setCurrentItem(node);
  const TNodeInfo *info = InfoOf(node);
  // A press with another button only makes the row current. No button at all passes, as it may be
  // released before this runs.
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) &&
      QGuiApplication::mouseButtons() != Qt::NoButton)
    return;
  // Headings (Kind 0) and placeholders (Kind 5) stand for no place in the document.
  if (!info || info->Position < 0 || info->Kind == 0 || info->Kind == 5)
    return;
  // Follow works on this copy, so the record keeps the position from the build and the next press
  // starts from that again.
  int position = info->Position;
  const int length = info->Length;
  // The node's document is made active first, and its place there is
  // followed through the edits since the build.
  if (!Origin.Activate() || !Origin.Follow(FEditor->Text(), position, length)) {
    MessageBox(FTree->window(), ChangedResultText, u"KEST LINE"_s, MB_OK | MB_ICONINFORMATION);
    return;
  }
  FEditor->Select(position, length);
  FEditor->ScrollToCaret();
}

void TOutline::BuildCssSelectors(const QString &text) {
  THtmlMethod::GetSelectorItems(text, FSelectors);
  // The list gets its full length first, because the loop stores each node by index.
  FSelectorNodes.assign(FSelectors.size(), nullptr);
  for (int i = 0; i < int(FSelectors.size()); ++i)
    FSelectorNodes[i] = AddNode(nullptr, FSelectors[i].Selector, 91, SelectorRecord(i));
}

void TOutline::BuildComments(const QString &text) {
  THtmlMethod::ScanTags(text, FTokens, true);
  THtmlMethod::FilterTagList(FTokens, false, true, true, true);
  // Other kinds must go before the nodes are made: removing tokens later would shift the indices
  // held in the records.
  FTokens.erase(std::remove_if(FTokens.begin(), FTokens.end(),
                               [](const TTagData &token) { return token.Kind != ttComment; }),
                FTokens.end());
  FTokenNodes.assign(FTokens.size(), nullptr);
  for (int i = 0; i < int(FTokens.size()); ++i) {
    const TTagData &token = FTokens[i];
    // Cuts the 4 characters of the opening mark and the 3 of the closing one. For `<!-- abc -->`,
    // 12 long, it takes 5 from offset 4, which leaves ` abc `; only the record's text is trimmed.
    const QString caption = token.TextView().mid(4, token.Length - 7).toString();
    FTokenNodes[i] =
        AddNode(nullptr, caption, GetTagImage(token, 58), TokenRecord(i, caption.trimmed(), 5));
  }
}

// Lists lines on which "function" comes before the first opening bracket and that before the first
// closing one. Neither FTokens nor FSelectors is filled, so this mode has no rows for FindNodeAt
// or the filter to find.
void TOutline::BuildFunctions(const QString &text, const QString &path) {
  TNodeInfo root;
  root.Kind = 0;
  AddNode(nullptr, QFileInfo(path).fileName(), -1, root);
  for (const QString &line : text.split(u'\n')) {
    const qsizetype function = Lower(line).indexOf(u"function"_s);
    const qsizetype open = line.indexOf(u'(');
    const qsizetype close = line.indexOf(u')');
    if (function < 0 || open < 0 || close < 0 || !(function < open && open < close))
      continue;
    // Skips the 8 letters and one separator. In `function add(a, b) {` the name runs from 9 to the
    // closing bracket at 17, giving `add(a, b)`.
    const qsizetype from = function + 9;
    // A bracket right behind the word, as in `x = function(a)`, means there is no name to list.
    if (open == from - 1)
      continue;
    const qsizetype closing = line.indexOf(u')', from);
    const QString name = line.mid(from, closing < 0 ? -1 : closing - from + 1).trimmed();
    if (name.isEmpty())
      continue;
    TNodeInfo record;
    record.FilePath = path;
    record.Name = name;
    record.Text = line;
    record.Kind = 2;
    record.Category = 0;
    AddNode(nullptr, name, 2, record);
  }
}

// Searches the lists from the last Build without scanning the document again, ignoring case. An
// empty text returns to the normal tree through Refresh, which also resets FFiltered.
void TOutline::ApplyFilter(const QString &text) {
  if (text.isEmpty()) {
    Refresh();
    return;
  }
  FFiltered = true;
  FTree->setUpdatesEnabled(false);
  FTree->clear();
  // Clearing the tree deleted the nodes but the tokens and selectors stay, so the old pointers are
  // reset here and only matches get new ones.
  std::fill(FTokenNodes.begin(), FTokenNodes.end(), nullptr);
  std::fill(FSelectorNodes.begin(), FSelectorNodes.end(), nullptr);
  const QString caption = u"検索結果:"_s + text + u"..."_s;
  TNodeInfo rootInfo;
  rootInfo.Kind = 0;
  rootInfo.Category = 1;
  rootInfo.Name = caption;
  QTreeWidgetItem *root = AddNode(nullptr, caption, 5, rootInfo);
  const QString key = Lower(text);
  int count = 0;
  if (FMode == 4) {
    for (int i = 0; i < int(FSelectors.size()); ++i) {
      const TSelectorNameItem &row = FSelectors[i];
      if (!Lower(row.Selector).contains(key))
        continue;
      FSelectorNodes[i] = AddNode(root, row.Selector, 19, SelectorRecord(i));
      ++count;
    }
  } else if (FMode != 0) {
    for (int i = 0; i < int(FTokens.size()); ++i) {
      const TTagData &token = FTokens[i];
      const QString tokenText = token.Text();
      // The whole token list is searched, so a start tag and its end tag can both match and each
      // gets a row.
      if (!Lower(tokenText).contains(key))
        continue;
      FTokenNodes[i] =
          AddNode(root, tokenText, GetTagImage(token, 68), TokenRecord(i, tokenText, 1));
      ++count;
    }
  }
  // The root had to exist before its rows, but the count is known only now. The three dots are cut
  // and put back with it: `li...` becomes `li...(4)`.
  root->setText(0, caption.chopped(3) + u"...("_s + QString::number(count) + u")"_s);
  ExpandAll();
  FTree->scrollToTop();
  FTree->setUpdatesEnabled(true);
}

void TOutline::ExpandAll() { FTree->expandAll(); }

// `start` counts from 1, as the selector positions do, and both start and length must match. The
// result is also null for a token whose node has not been made yet, such as one under a node that
// was never expanded.
QTreeWidgetItem *TOutline::FindNodeAt(const QString &, int start, int length) const {
  if (FMode == 4) {
    for (size_t i = 0; i < FSelectors.size(); ++i)
      if (FSelectors[i].Position == start && FSelectors[i].Selector.size() == length)
        return FSelectorNodes[i];
    return nullptr;
  }
  if (FMode == 0)
    return nullptr;
  // Tokens come in document order: the caret moves look them up by position.
  auto token = std::lower_bound(FTokens.begin(), FTokens.end(), start - 1,
                                [](const TTagData &item, int position) { return item.Position < position; });
  // Token positions count from 0, so a start of 11 meets the token at 10. Tokens sharing that
  // position are tried in turn until the length fits.
  for (; token != FTokens.end() && token->Position + 1 == start; ++token)
    if (token->Length == length)
      return FTokenNodes[size_t(token - FTokens.begin())];
  return nullptr;
}

void TOutline::SelectNodeAtCaret(const QString &text, int start, int length) {
  // The caret of another page has nothing to do with this view's nodes.
  if (!Origin.IsActive())
    return;
  // Without a match the current row stays. Selecting a row here does not move the editor, because
  // the jump hangs on a press and not on the change of the current row.
  if (QTreeWidgetItem *node = FindNodeAt(text, start, length)) {
    FTree->setCurrentItem(node);
    FTree->scrollToItem(node);
  }
}
