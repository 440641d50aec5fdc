/*
 * Finds the tag around the caret, reads the style sheets of the active document and lists the
 * rules that name the tag's id or classes in a tree. ExecuteAtCaret empties the tree and has
 * FillTreeAtCaret store the tag's place, collect the rules in Rows and sort them into two groups
 * of nodes. Clicks reach TreeMouseDown through an event filter, and a node's Kind decides what
 * follows: 2 is a rule to edit, 3 a message, 4 the searched tag. CandidateNodes points at nodes
 * that the tree owns, so it is emptied before the tree is cleared.
 */
#include "css/StyleLoupe.h"

#include "css/ClassFinderTree.h"
#include "css/SelectorMatch.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupDocuments.h"
#include "markup/MarkupEditor.h"
#include "markup/MarkupText.h"
#include "platform/NativePath.h"
#include "platform/UpdateBlock.h"
#include "platform/WaitCursor.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Presses and double clicks on the loupe's tree go to the loupe.
class TLoupeMouseFilter : public QObject {
 public:
  TLoupeMouseFilter(QObject *parent, TStyleLoupe &loupe) : QObject(parent), FLoupe(loupe) {}
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
      return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    FLoupe.TreeMouseDown(mouse->button(), event->type() == QEvent::MouseButtonDblClick,
                         mouse->position().toPoint());
    // Swallowing the event keeps the tree's own press handling from running, so selecting the row
    // is left to TreeMouseDown. Releases and moves still go to the tree.
    return true;
  }

 private:
  TStyleLoupe &FLoupe;
};

}  // namespace

TStyleLoupe::TStyleLoupe(TCssToolsHost &host, TClassFinder &classFinder, QTreeWidget *tree)
    : Tree(tree), Host(host), FClassFinder(classFinder) {
  Tree->setHeaderHidden(true);
  Tree->setRootIsDecorated(false);
  Tree->setItemsExpandable(false);
  Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tree->setFrameShape(QFrame::NoFrame);
  Tree->setContextMenuPolicy(Qt::NoContextMenu);
  // Mouse events arrive at the viewport, not at the tree widget, and their positions are then
  // already in the coordinates that itemAt expects.
  Tree->viewport()->installEventFilter(new TLoupeMouseFilter(Tree, *this));
  Tree->setItemDelegate(
      new TSelectorRowDelegate(Tree, [this](QPainter &painter, const QStyleOptionViewItem &option,
                                            const QModelIndex &index, QColor &text) {
        const TSelectorNodeInfo *info = NodeInfo(Tree->itemFromIndex(index));
        // Message nodes keep their text in FilePath, so without this test they would get a badge
        // too.
        if (!info || (info->Kind != 2 && info->Kind != 4))
          return;
        const QString path = info->Kind == 2 ? info->FilePath : DocPath;
        const QString name = NativePath::ShownInLine(QFileInfo(path).fileName());
        if (name.isEmpty())
          return;
        const bool selected = option.state & QStyle::State_Selected;
        const QColor back = selected ? option.palette.color(QPalette::Highlight)
                                     : option.palette.color(QPalette::Base);
        QFont arial(QStringLiteral("Arial"));
        arial.setPointSizeF(Tree->font().pointSizeF());
        const int width = QFontMetrics(arial).horizontalAdvance(name) + 10;
        const QRect row = option.rect.adjusted(0, 1, 0, -1);
        // QRect::right is the last pixel inside, hence the + 1. In a row from 0 to 199 a 60-pixel
        // badge starts at 199 + 1 - 10 - 60 = 130 and ends 10 pixels before the edge.
        DrawBadge(painter, QRectF(row.right() + 1 - 10 - width, row.top(), width, row.height()),
                  back, back, text, name, Tree->font().pointSizeF());
      }));
  QObject::connect(Tree, &QTreeWidget::itemSelectionChanged, Tree, [this] { UpdateButtons(); });
  UpdateButtons();
}

TStyleLoupe::~TStyleLoupe() {
  CandidateNodes.clear();
  Tree->clear();
}

void TStyleLoupe::ApplyEditorColors(const QColor &back, const QColor &fore) {
  QPalette palette = Tree->palette();
  palette.setColor(QPalette::Base, back);
  palette.setColor(QPalette::Window, back);
  palette.setColor(QPalette::Text, fore);
  palette.setColor(QPalette::WindowText, fore);
  Tree->setPalette(palette);
  if (Tree->parentWidget())
    Tree->setFont(Tree->parentWidget()->font());
  // A change of colours therefore also drops the last search result and its stored tag.
  ShowIdleHint();
}

void TStyleLoupe::ShowIdleHint() {
  CandidateNodes.clear();
  {
    TUpdateBlock update(Tree);
    Tree->clear();
    TagStart = 0;
    TagLength = 0;
    DocPath.clear();
    AddMessageNode(nullptr, QStringLiteral("実行ボタンでCSSの定義先を検索開始..."), 47, true);
  }
  UpdateButtons();
}

// The new node belongs to parent, or to the tree if parent is null. With first it goes above its
// siblings, so a row that is made last can stand at the top.
QTreeWidgetItem *TStyleLoupe::AddMessageNode(QTreeWidgetItem *parent, const QString &text,
                                             int image, bool first) {
  auto *node = new TSelectorNode;
  node->Info.FilePath = text;
  node->Info.Text = text;
  node->Info.Kind = 3;
  node->Info.ImageIndex = image;
  node->setText(0, text);
  if (Host.MiniIcon)
    node->setIcon(0, Host.MiniIcon(image));
  if (parent)
    first ? parent->insertChild(0, node) : parent->addChild(node);
  else
    first ? Tree->insertTopLevelItem(0, node) : Tree->addTopLevelItem(node);
  return node;
}

bool TStyleLoupe::ExecuteAtCaret() {
  CandidateNodes.clear();
  bool found = false;
  {
    TUpdateBlock update(Tree);
    Tree->clear();
    found = FillTreeAtCaret();
  }
  UpdateButtons();
  return found;
}

// TagStart is one-based, as the - 1 before TextRange shows. The result says whether the caret is
// inside a pair of angle brackets, so a closing tag or a comment returns true although no rules
// are listed for it.
bool TStyleLoupe::FillTreeAtCaret() {
  int start = 0;
  int length = 0;
  const bool found =
      Host.Editor && THtmlMethod::FindEnclosingPair(*Host.Editor, start, length,
                                                    QStringLiteral("<"), QStringLiteral(">"));
  if (!found) {
    TagStart = 0;
    TagLength = 0;
    DocPath.clear();
    AddMessageNode(nullptr, QStringLiteral("タグの中で実行して下さい"), 8, false);
  } else {
    TagStart = start;
    TagLength = length;
    DocPath = Host.Documents ? Host.Documents->ActiveFileName() : QString();
    const QString tag = Host.Editor->TextRange(start - 1, length);
    const QStringList ids = THtmlMethod::GetTagTextAttribute(tag, QStringLiteral("id="))
                                .split(u' ', Qt::SkipEmptyParts);
    const QStringList classes = THtmlMethod::GetTagTextAttribute(tag, QStringLiteral("class="))
                                    .split(u' ', Qt::SkipEmptyParts);
    if (tag.startsWith(QLatin1String("</")) || tag.startsWith(QLatin1String("<!--")) ||
        tag.contains(QLatin1String("-->"))) {
      AddMessageNode(nullptr, QStringLiteral("見つかりませんでした"), 8, false);
    } else {
      // The element name runs from behind the opening bracket to the first space, or to the
      // closing bracket in a tag without one. In a tag that starts with div and a space, end is 4
      // and mid(1, 3) gives div.
      qsizetype end = tag.indexOf(u' ');
      if (end < 0)
        end = tag.indexOf(u'>');
      GatherSelectors();
      ClassifySelectors(tag.mid(1, end - 1), ids, classes);
    }
    // Added last but inserted first, so the tag heads the tree. Kind 4 replaces the message kind,
    // which makes a double click select the tag.
    NodeInfo(AddMessageNode(nullptr, tag, 62, true))->Kind = 4;
  }
  ExpandAll();
  return found;
}

void TStyleLoupe::GatherSelectors() {
  Rows.clear();
  const QString document = Host.Documents ? Host.Documents->ActiveFileName() : QString();
  for (const QString &path : FClassFinder.SheetsOf(document)) FClassFinder.ReadSheet(Rows, path);
}

// Tests a row once against the ids and once against the classes, so a rule that matches both gets
// two nodes. States 0 and 1 go to the candidates, 2 to the subsets, and 3 is dropped.
void TStyleLoupe::ClassifySelectors(const QString &elementName, const QStringList &ids,
                                    const QStringList &classes) {
  const bool anySelector = std::any_of(Rows.begin(), Rows.end(), [](const TSelectorNameItem &row) {
    return !IsPlaceholder(row);
  });
  if (!anySelector) {
    AddMessageNode(nullptr, QStringLiteral("セレクターが見つかりません"), 8, false);
    return;
  }
  QTreeWidgetItem *candidates = AddMessageNode(nullptr, QStringLiteral("候補"), 47, false);
  QTreeWidgetItem *subsets = AddMessageNode(nullptr, QStringLiteral("サブセット"), 47, false);
  for (QTreeWidgetItem *group : {candidates, subsets}) *NodeInfo(group) = TSelectorNodeInfo();
  for (const TSelectorNameItem &row : Rows) {
    if (IsPlaceholder(row))
      continue;
    for (const auto &[mark, names] : {std::pair<QChar, const QStringList &>(u'#', ids),
                                      std::pair<QChar, const QStringList &>(u'.', classes)}) {
      const int state = MatchSelector(row.Selector, elementName, mark, names);
      if (state == 3)
        continue;
      auto *node = new TSelectorNode;
      node->Info.FilePath = row.FilePath;
      node->Info.Text = row.Selector;
      node->Info.Position = row.Position;
      node->Info.Line = row.Line;
      node->Info.Kind = 2;
      node->Info.MatchState = state;
      node->Info.ImageIndex = 42;
      node->setText(0, row.Selector);
      // The rule picture: 54 in the shared table is a history clip.
      if (Host.MiniIcon)
        node->setIcon(0, Host.MiniIcon(40));
      (state == 2 ? subsets : candidates)->addChild(node);
      CandidateNodes.push_back(node);
    }
  }
  for (QTreeWidgetItem *group : {candidates, subsets})
    if (group->childCount() == 0)
      AddMessageNode(group, QStringLiteral("一致なし"), 8, false);
}

// A 0 or 1 for one name returns at once; a 2 is remembered, because a later name may still do
// better. For two classes, the results 2 and 1 give 1, while 2 and 3 give 2. An empty list gives
// 3.
int TStyleLoupe::MatchSelector(const QString &selector, const QString &elementName, QChar mark,
                               const QStringList &names) {
  const QString framed = SelectorMatch::Framed(selector);
  bool subset = false;
  for (const QString &name : names) {
    const int match = SelectorMatch::TNeedles(elementName, mark + name).Match(framed);
    if (match < 2)
      return match;
    subset = subset || match == 2;
  }
  return subset ? 2 : 3;
}

// The pointers lead into nodes that the tree owns and are valid until the next search or idle hint
// clears it. State 3 finds nothing, as such rows get no node.
std::vector<TSelectorNodeInfo *> TStyleLoupe::GetNodesByMatch(int state) const {
  std::vector<TSelectorNodeInfo *> result;
  for (QTreeWidgetItem *node : CandidateNodes)
    if (TSelectorNodeInfo *info = NodeInfo(node); info && info->MatchState == state)
      result.push_back(info);
  return result;
}

// Case-sensitive, and the first hit wins when several sheets hold the same selector. The index
// counts in CandidateNodes, which follows the order of Rows and not that of the groups.
int TStyleLoupe::IndexOfSelector(const QString &text) const {
  for (size_t i = 0; i < CandidateNodes.size(); ++i)
    if (NodeInfo(CandidateNodes[i])->Text == text)
      return static_cast<int>(i);
  return -1;
}

TSelectorNodeInfo *TStyleLoupe::SelectedInfo() const {
  QTreeWidgetItem *item = Tree->currentItem();
  return item && item->isSelected() ? NodeInfo(item) : nullptr;
}

// Works with the place stored by the last search. With no document path, or a path that is no
// file, it returns false and leaves the selection alone.
bool TStyleLoupe::SelectTag() {
  if (DocPath.isEmpty() || !NativePath::Stat(DocPath).IsFile || !Host.Editor)
    return false;
  if (Host.Documents && DocPath != Host.Documents->ActiveFileName() && Host.OpenFile)
    Host.OpenFile(DocPath, 2, false);
  Host.Editor->SetSelectionStart(TagStart - 1);
  Host.Editor->SetSelectionLength(TagLength);
  Host.Editor->ScrollToCaret();
  return true;
}

// Opens the rule's sheet if it is not the active document, then selects from the selector through
// the closing brace. The editor's text is read after OpenFile, since Position counts in the
// sheet's text.
void TStyleLoupe::JumpToDefinition(const TSelectorNodeInfo *info) {
  TWaitCursor cursor;
  if (!info || !NativePath::Stat(info->FilePath).IsFile || !Host.Editor)
    return;
  if (Host.Documents && info->FilePath != Host.Documents->ActiveFileName()) {
    if (!Host.OpenFile)
      return;
    const bool related = Host.IsRelatedFile && Host.IsRelatedFile(info->FilePath);
    if (related && Host.LockRelatedFiles)
      Host.LockRelatedFiles();
    Host.OpenFile(info->FilePath, 2, related);
  }
  const QString text = Host.Editor->Text();
  const qsizetype close = text.indexOf(u'}', info->Position - 1);
  if (info->Position < 1 || close < 0)
    return;
  Host.Editor->SetSelectionStart(info->Position - 1);
  // Position is one-based and close zero-based, and both ends count: with Position 11 and the
  // brace at 30, the selection starts at 10 and is 30 - 11 + 2 = 21 characters long.
  Host.Editor->SetSelectionLength(static_cast<int>(close - info->Position + 2));
  Host.Editor->ScrollToCaret();
}

void TStyleLoupe::EditSelected() {
  if (const TSelectorNodeInfo *info = SelectedInfo(); info && info->Kind == 2)
    EditDefinition(info);
}

void TStyleLoupe::EditDefinition(const TSelectorNodeInfo *info) {
  if (info)
    FClassFinder.EditRule(*info, QStringLiteral("StyleLoupe"));
}

// Runs on selection changes and again after a refill, since a refill also changes TagStart and
// TagLength. Editing needs a selected rule and a finder that can edit.
void TStyleLoupe::UpdateButtons() {
  const TSelectorNodeInfo *info = SelectedInfo();
  const bool definition = info && info->Kind == 2;
  const bool tag = info && info->Kind == 4;
  const bool anyTag = TagStart != 0 || TagLength != 0;
  if (GoEditOfLoupe)
    GoEditOfLoupe->setEnabled(definition && FClassFinder.CanEdit());
  if (SelelctCssFromLoupe)
    SelelctCssFromLoupe->setEnabled(definition);
  if (SelectTagFromLoupe)
    SelectTagFromLoupe->setEnabled(definition || tag || (!definition && !tag && anyTag));
}

// The user cannot open branches, because setItemsExpandable is off, so the code has to open them.
void TStyleLoupe::ExpandAll() {
  Tree->expandAll();
  Tree->scrollToTop();
}

// A press of the left or the right button moves the selection, since the filter keeps the event
// from the tree. Acting on a row needs a left double click; message rows then do nothing.
void TStyleLoupe::TreeMouseDown(Qt::MouseButton button, bool doubleClick, const QPoint &point) {
  QTreeWidgetItem *item = Tree->itemAt(point);
  if (item)
    Tree->setCurrentItem(item);
  if (button != Qt::LeftButton || !doubleClick || !item)
    return;
  const TSelectorNodeInfo *info = NodeInfo(item);
  if (info && info->Kind == 4)
    SelectTag();
  else if (info && info->Kind == 2)
    EditDefinition(info);
}
