// The class finder's controls on the class page: the selector tree with its
// badges, the rule preview below it, the mouse and the actions on a rule.
#include "css/ClassFinder.h"

#include "css/ClassFinderTree.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupEditor.h"
#include "markup/MarkupText.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString IniName = QStringLiteral("Kestline.ini");
const QString Section = QStringLiteral("CLASSFINDER");

// Reads from the settings on each call and keeps nothing, so callers such as ShowPreview and
// TreeMouseDown work with the current value every time they run.
int ReadSetting(const char *key, int defaultValue) {
  return Settings().ReadIniInteger(IniName, Section, QLatin1String(key), defaultValue);
}

QFont PaneFont() {
  QFont font(QStringLiteral("メイリオ"));
  font.setPointSize(8);
  return font;
}

// The characters from position (1-based) through the first "}" after it;
// empty when there is none.
QString RuleFrom(const QString &text, int position) {
  // The search starts at the 0-based index position - 1. A position below 1 would make it count
  // from the end of the text, which is why the next test discards that result.
  const qsizetype close = text.indexOf(u'}', position - 1);
  if (position < 1 || close < 0)
    return QString();
  // The length includes both ends. In ".a{x}.b{y}" with position 6, close is 9 and the length is 9
  // - 6 + 2 = 5, which gives ".b{y}".
  return text.mid(position - 1, close - position + 2);
}

}  // namespace

TClassFinder::TClassFinder(TCssToolsHost &host, QWidget *parent, QLineEdit *searchEdit, QMenu *menu)
    : SearchEdit(searchEdit), Host(host) {
  auto *layout = parent->layout() ? qobject_cast<QVBoxLayout *>(parent->layout()) : nullptr;
  if (!layout) {
    layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  // Badge sizes are fixed here from the parent's DPI. At 96 DPI the width is 40 and the margin 5,
  // so EditBadgeOffset, the distance from the row's right edge to the badge's left edge, is 45. At
  // 120 DPI they are 50, 6 (6.25 cut down) and 56.
  const qreal scale = parent->logicalDpiX() / 96.0;
  EditBadgeWidth = int(40 * scale);
  BadgeMargin = int(5 * scale);
  EditBadgeOffset = BadgeMargin + EditBadgeWidth;

  PreviewSplitter = new QSplitter(Qt::Vertical, parent);
  PreviewSplitter->setObjectName(QStringLiteral("ClassFinderPreviewSplitter"));
  PreviewSplitter->setChildrenCollapsible(false);
  PreviewSplitter->setOpaqueResize(true);
  PreviewSplitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: white; }"));
  layout->addWidget(PreviewSplitter);

  // Created before PreviewPanel, so the tree is pane 0 of the splitter and the preview pane 1. The
  // stretch factor and the sizes set further down depend on that order.
  Tree = new TClassFinderTree(PreviewSplitter);
  Tree->setObjectName(QStringLiteral("ClassFinder"));
  Tree->setHeaderHidden(true);
  Tree->setFrameShape(QFrame::NoFrame);
  Tree->setIndentation(12);
  Tree->setRootIsDecorated(false);
  Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tree->setFont(PaneFont());
  Tree->setContextMenuPolicy(Qt::CustomContextMenu);
  // The last argument is a reference to the caption's colour: what the callback leaves in it is
  // the colour the delegate receives for the caption. Rows without node info leave it unchanged.
  Tree->setItemDelegate(
      new TSelectorRowDelegate(Tree, [this](QPainter &painter, const QStyleOptionViewItem &option,
                                            const QModelIndex &index, QColor &text) {
        QTreeWidgetItem *item = Tree->itemFromIndex(index);
        const TSelectorNodeInfo *info = NodeInfo(item);
        if (!info)
          return;
        const bool selected = option.state & QStyle::State_Selected;
        const QColor back = selected ? option.palette.color(QPalette::Highlight)
                                     : option.palette.color(QPalette::Base);
        if (info->Kind == 1 && !selected)
          text = option.palette.color(QPalette::WindowText);
        // Badges belong to definitions only, the same Kind that IsDefinitionSelected tests for.
        if (info->Kind != 2)
          return;
        const QRect row = option.rect.adjusted(0, 1, 0, -1);
        const double points = Tree->font().pointSizeF();
        // QRect::right() is the last pixel inside the row, so 1 is added to get the true edge.
        // IsInEditBadge repeats this horizontal formula; change both together or clicks will miss
        // the drawn badge.
        const QRectF edit(row.right() + 1 - EditBadgeOffset, row.top(), EditBadgeWidth,
                          row.height());
        // Without the inline editor there is nothing to open: no badge.
        if (CanEdit())
          DrawBadge(painter, edit, back, back, text, QStringLiteral("EDIT"), points);
        QFont arial(QStringLiteral("Arial"));
        arial.setPointSizeF(points);
        const QString number = QString::number(info->Line);
        const int width = QFontMetrics(arial).horizontalAdvance(number) + 6;
        // The line number badge ends one margin to the left of the EDIT badge, 50 pixels from the
        // row's edge at 96 DPI. It stays there when no EDIT badge is drawn, and grows to the left
        // with its digits.
        const double right = row.right() + 1 - EditBadgeWidth - 2 * BadgeMargin;
        DrawBadge(painter, QRectF(right - width, row.top(), width, row.height()), QColor(),
                  QColor(128, 128, 128), option.palette.color(QPalette::Button), number, points);
        // Set last because the EDIT badge above is drawn with the incoming colour. A ladder name
        // turns the caption green even on a selected row.
        text = ContainsLadderName(info->Text) ? QColor(0, 128, 0)
               : selected                     ? text
                                              : option.palette.color(QPalette::WindowText);
      }));
  Tree->OnMouseDown = [this](Qt::MouseButton button, bool doubleClick, const QPoint &point) {
    TreeMouseDown(button, doubleClick, point);
  };
  Tree->OnMouseMove = [this](const QPoint &point) { TreeMouseMove(point); };
  Tree->OnKey = [this](const QKeyCombination &key, bool probe) { return TreeKey(key, probe); };
  Tree->OnMouseLeave = [this] { Tree->viewport()->unsetCursor(); };
  // A change of selection is what refreshes the preview, so the mouse code only has to select a
  // row and never calls ShowPreview itself.
  QObject::connect(Tree, &QTreeWidget::itemSelectionChanged, Tree, [this] { ShowPreview(); });
  QObject::connect(Tree, &QTreeWidget::itemCollapsed, Tree, [this] { InvalidateTree(); });
  // The requested point is in viewport coordinates, hence the mapping through the viewport.
  // TreeMouseDown has by then made the row under a right press current, so the menu's actions
  // apply to that row.
  if (menu)
    QObject::connect(
        Tree, &QWidget::customContextMenuRequested, Tree,
        [this, menu](const QPoint &point) { menu->popup(Tree->viewport()->mapToGlobal(point)); });

  PreviewPanel = new QFrame(PreviewSplitter);
  PreviewPanel->setObjectName(QStringLiteral("ClassFinderPreviewPanel"));
  PreviewPanel->setFrameShape(QFrame::NoFrame);
  auto *panelLayout = new QVBoxLayout(PreviewPanel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  PreviewInner = new QFrame(PreviewPanel);
  PreviewInner->setFrameShape(QFrame::NoFrame);
  panelLayout->addWidget(PreviewInner);
  auto *inner = new QVBoxLayout(PreviewInner);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(0);
  PreviewLine = new QFrame(PreviewInner);
  PreviewLine->setFixedHeight(1);
  PreviewLine->setStyleSheet(QStringLiteral("background: palette(mid);"));
  PreviewLine->hide();
  inner->addWidget(PreviewLine);
  PreviewCaption = new QLabel(PreviewInner);
  PreviewCaption->setObjectName(QStringLiteral("ClassFinderPreviewCaption"));
  PreviewCaption->setFixedHeight(int(22 * scale));
  PreviewCaption->setAutoFillBackground(true);
  PreviewCaption->setBackgroundRole(QPalette::Button);
  PreviewCaption->setFont(PaneFont());
  inner->addWidget(PreviewCaption);
  PreviewMemo = new QPlainTextEdit(PreviewInner);
  PreviewMemo->setObjectName(QStringLiteral("ClassFinderPreviewMemo"));
  PreviewMemo->setFrameShape(QFrame::NoFrame);
  PreviewMemo->setReadOnly(true);
  PreviewMemo->setFont(PaneFont());
  inner->addWidget(PreviewMemo, 1);
  // Extra height goes to the tree when the splitter grows; the preview keeps its own share.
  PreviewSplitter->setStretchFactor(0, 1);
  PreviewSplitter->setSizes({400, int(150 * scale)});
  // Handle 1 is the one between the two panes; Qt keeps handle 0 hidden.
  PreviewSplitter->handle(1)->setMinimumHeight(3);
  PreviewPanel->setMinimumHeight(20);

  // Tree is the context object, so the connection ends with it. The search field comes from
  // outside and may outlive this object without calling into it.
  QObject::connect(SearchEdit, &QLineEdit::textChanged, Tree, [this] { OnSearchChange(); });
  // Fills in the placeholder caption and text. It needs the caption and the memo, so it can't run
  // before both exist.
  ShowPreview();
}

// The order matters: ClearTree still needs the tree, and the preview's height and visibility must
// be read while its widgets exist. Deleting the splitter then destroys the tree and the preview
// panel, which are its children.
TClassFinder::~TClassFinder() {
  ClearTree();
  WriteWhileClosing([this] {
    Settings().WriteIniInteger(IniName, Section, QStringLiteral("PreviewHeight"),
                               PreviewInner->height());
    Settings().WriteIniInteger(IniName, Section, QStringLiteral("PreviewPanel"),
                               PreviewInner->isVisible() ? 1 : 0);
  });
  delete PreviewSplitter;
}

// A row can stay current after clearSelection, as when the empty area below the rows is clicked.
// Testing isSelected too makes that count as no selection, so the preview and the actions don't
// use the old row.
TSelectorNodeInfo *TClassFinder::SelectedInfo() const {
  return NodeInfo(Tree->currentItem() && Tree->currentItem()->isSelected() ? Tree->currentItem()
                                                                           : nullptr);
}

bool TClassFinder::IsDefinitionSelected() const {
  const TSelectorNodeInfo *info = SelectedInfo();
  return info && info->Kind == 2;
}

// Shows one of three things: the declarations of the selected definition, a request to refresh
// when its sheet can't be read, or a placeholder when no definition is selected.
void TClassFinder::ShowPreview() {
  const TSelectorNodeInfo *info = SelectedInfo();
  QString text;
  if (info && info->Kind == 2) {
    PreviewCaption->setText(u' ' + info->Text);
    QString body;
    if (GetRuleText(info, false, body)) {
      // Each line is trimmed and empty ones are dropped, so the preview loses the sheet's
      // indentation and blank lines. An empty rule gives an empty preview, not the error text.
      for (const QString &line : body.split(u'\n')) {
        const QString kept = KlText::Trim(line);
        if (!kept.isEmpty())
          text += kept + QStringLiteral("\r\n");
      }
    } else {
      text = QStringLiteral(
          " セレクターを取得できませんでした。\r\nクラスファインダーを最新の情報に更新してください"
          "。");
    }
  } else {
    PreviewCaption->setText(QStringLiteral(" セレクターのプレビュー"));
    text = QStringLiteral("定義内容をここで確認できます");
  }
  PreviewMemo->setPlainText(text);
  const bool wrap = ReadSetting("PreviewWrap", 0) == 1;
  PreviewMemo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  PreviewMemo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// False means there is no node or its sheet can't be read. True does not promise text: result is
// empty when no rule is found at Position or when the body is empty, so a caller that needs text
// must test for that.
bool TClassFinder::GetRuleText(const TSelectorNodeInfo *info, bool wholeRule,
                               QString &result) const {
  result.clear();
  QString text;
  if (!info || !ReadSheetText(info->FilePath, text))
    return false;
  // The line breaks are converted first because Position counts a break as one character; with CR
  // LF pairs left in, it would point too early, by one character for each line above the rule.
  const QString rule = RuleFrom(THtmlMethod::CrLfToLf(text), info->Position);
  if (wholeRule) {
    result = rule;
    return true;
  }
  // The body lies strictly between the braces: for ".a{x}" open is 2 and close is 4, so one
  // character from index 3 is taken, "x".
  const qsizetype open = rule.indexOf(u'{');
  const qsizetype close = rule.lastIndexOf(u'}');
  if (open >= 0 && close > open)
    result = rule.mid(open + 1, close - open - 1);
  return true;
}

// Takes the row's caption from the tree and reads no sheet, so unlike CopyRule it works even when
// the file is gone.
void TClassFinder::CopyName() {
  if (QTreeWidgetItem *item = Tree->currentItem(); item && SelectedInfo())
    QApplication::clipboard()->setText(item->text(0));
}

void TClassFinder::CopyRule(bool wholeRule) {
  QString text;
  const TSelectorNodeInfo *info = SelectedInfo();
  if (!info)
    return;
  if (!GetRuleText(info, wholeRule, text)) {
    MessageBox(
        Host.Owner,
        QStringLiteral("コピーに失敗しました。クラスファインダを最新の情報に更新してください。"),
        QStringLiteral("KEST LINE"), MB_ICONWARNING);
    return;
  }
  QApplication::clipboard()->setText(text);
}

void TClassFinder::CopyBody() {
  CopyRule(false);
}

// Copies the whole rule, from the selector through the closing brace, not just the selector;
// CopyBody gives what stands between the braces.
void TClassFinder::CopySelector() {
  CopyRule(true);
}

void TClassFinder::JumpToSelected() {
  if (const TSelectorNodeInfo *info = SelectedInfo())
    JumpTo(*info);
}

// The node is passed by value, so its path, position and text stay valid even if opening a file
// rebuilds the tree.
void TClassFinder::JumpTo(TSelectorNodeInfo info) {
  const QString active = Host.Documents ? Host.Documents->ActiveFileName() : QString();
  // The file has to be the active one before the selection is set, since Host.Editor is addressed
  // without naming a file. A file that no longer exists ends the jump with the editor untouched.
  if (info.FilePath != active) {
    if (!NativePath::Stat(info.FilePath).IsFile || !Host.OpenFile)
      return;
    Host.OpenFile(info.FilePath, 2, false);
  }
  if (!Host.Editor || info.Position < 1)
    return;
  // Position is 1-based and the editor's selection start 0-based, so position 1 selects from 0.
  // The selection is as long as the node's text, and a position below 1 has been turned away
  // above.
  Host.Editor->SetSelectionStart(info.Position - 1);
  Host.Editor->SetSelectionLength(static_cast<int>(info.Text.size()));
  Host.Editor->SetFocus();
  Host.Editor->ScrollToCaret();
}

void TClassFinder::EditSelected() {
  if (const TSelectorNodeInfo *info = SelectedInfo())
    EditRule(*info, QStringLiteral("ClassFinder"));
}

// Makes sure the sheet has a tab, reads its text, finds the rule and hands both to the selector
// editor. The node is a copy here too, because OpenFile may run before its last use.
void TClassFinder::EditRule(TSelectorNodeInfo info, const QString &callerTag) {
  TWaitCursor cursor;
  if (!Host.OpenSelectorEditor || !NativePath::Stat(info.FilePath).IsFile)
    return;
  bool modified = false;
  QString snapshot;
  const bool open =
      Host.Documents && (info.FilePath == Host.Documents->ActiveFileName() ||
                         Host.Documents->FindOtherTab(info.FilePath, modified, snapshot));
  // The editor writes the rule back into a tab: the sheet must have one.
  if (!open && Host.OpenFile)
    Host.OpenFile(info.FilePath, 4, false);
  QString text;
  if (!ReadSheetText(info.FilePath, text))
    return;
  // The position and the length passed on below are measured in this converted text, so this same
  // text must be handed over, not the one that was read.
  const QString sheet = THtmlMethod::CrLfToLf(text);
  const QString rule = RuleFrom(sheet, info.Position);
  // Without the rule's text an editor would write an empty sheet back.
  if (sheet.isEmpty() || rule.isEmpty())
    return;
  Host.OpenSelectorEditor(callerTag, sheet, info, info.Position, static_cast<int>(rule.size()));
}

// A null tree means the finder's own; passing another one lets the same action serve a different
// tree.
void TClassFinder::ExpandAll(QTreeWidget *tree) {
  QTreeWidget *target = tree ? tree : Tree;
  target->expandAll();
  target->scrollToTop();
}

void TClassFinder::CollapseToRoots(QTreeWidget *tree) {
  QTreeWidget *target = tree ? tree : Tree;
  target->collapseAll();
  // collapseAll closes the top level as well, so the roots are opened again and their direct
  // children stay in view.
  for (int i = 0; i < target->topLevelItemCount(); ++i) target->topLevelItem(i)->setExpanded(true);
  target->scrollToTop();
}

void TClassFinder::InvalidateTree() {
  // The rows are painted on the viewport, so that is the widget to update.
  Tree->viewport()->update();
}

bool TClassFinder::IsInEditBadge(QTreeWidgetItem *item, const QPoint &point) const {
  const TSelectorNodeInfo *info = NodeInfo(item);
  if (!info || info->Kind != 2 || !CanEdit())
    return false;
  const QRect row = Tree->visualItemRect(item);
  // With a row 200 pixels wide from x = 0 at 96 DPI, right() is 199 and left is 155. Both bounds
  // are exclusive, so x from 156 to 194 counts as a hit.
  const int left = row.right() + 1 - EditBadgeOffset;
  return point.x() > left && point.x() < left + EditBadgeWidth && point.y() > row.top() &&
         point.y() < row.bottom() + 1;
}

// Selects first and acts afterwards. A right press only selects, and a left press on empty space
// clears the selection, which resets the preview.
void TClassFinder::TreeMouseDown(Qt::MouseButton button, bool doubleClick, const QPoint &point) {
  QTreeWidgetItem *item = Tree->itemAt(point);
  if (button == Qt::RightButton) {
    if (item)
      Tree->setCurrentItem(item);
    return;
  }
  if (button != Qt::LeftButton)
    return;
  if (item) {
    Tree->setCurrentItem(item);
    // A press on a group row also opens or closes it: the tree has no
    // expand buttons.
    if (!doubleClick && item->childCount() > 0)
      item->setExpanded(!item->isExpanded());
  } else {
    Tree->clearSelection();
  }
  const TSelectorNodeInfo *info = NodeInfo(item);
  if (!info)
    return;
  // With the setting at 1, the default, a double click jumps to the definition and a single press
  // just selects it. With another value a single press jumps and a double click adds nothing.
  const bool jumpOnDouble = ReadSetting("WClickJump", 1) == 1;
  if (doubleClick) {
    if (jumpOnDouble && info->Kind == 2)
      JumpTo(*info);
    return;
  }
  if (info->Kind != 2)
    return;
  // The badge is tested before the jump, so a press on EDIT never also jumps. EditSelected finds
  // the right row because it was made current above.
  if (IsInEditBadge(item, point))
    EditSelected();
  else if (!jumpOnDouble)
    JumpTo(*info);
}

// Uses the same hit test as the press, so the hand cursor appears exactly where a press would open
// the editor.
void TClassFinder::TreeMouseMove(const QPoint &point) {
  if (IsInEditBadge(Tree->itemAt(point), point))
    Tree->viewport()->setCursor(Qt::PointingHandCursor);
  else
    Tree->viewport()->unsetCursor();
}

// With probe set, the answer is the same but nothing is run, so the tree can ask whether a key is
// taken before it is pressed for real.
bool TClassFinder::TreeKey(const QKeyCombination &key, bool probe) {
  if (key == QKeyCombination(Qt::Key_F5)) {
    if (!probe)
      Refresh();
    return true;
  }
  // Without an editor to open, Ctrl+E is reported as not handled. With one, it counts as handled
  // even when no row is selected, and EditSelected then does nothing.
  if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_E) && CanEdit()) {
    if (!probe)
      EditSelected();
    return true;
  }
  return false;
}
