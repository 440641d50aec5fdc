#pragma once

#include "css/CssToolsHost.h"
#include "markup/SelectorNameItem.h"

#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTreeWidget;
class QWidget;
class TClassFinderTree;
struct TTagData;

// One @media block of a sheet text; positions count from 1, a line break once.
struct TMediaQueryItem {
  QString Text;
  int Start = 0;
  int Length = 0;
};

// The record behind every node of the class finder's, the class chooser's and
// the style loupe's trees.
struct TSelectorNodeInfo {
  QString FilePath;
  QString Text;
  QString Extra;
  int ImageIndex = 0;
  // 0 not set, 1 group, 2 definition, 3 file, placeholder or message, 4 the
  // tag the loupe examined.
  int Kind = 0;
  // The loupe's candidates: 0 exact, 1 with a pseudo-class, 2 subset; 3 none.
  int MatchState = 3;
  int Position = 0;
  int Reserved = 0;
  int Line = 0;
  bool ReservedFlag1 = false;
  bool ReservedFlag2 = false;
};

// A tree node that owns its record, so that clearing a tree frees them all.
class TSelectorNode : public QTreeWidgetItem {
 public:
  TSelectorNodeInfo Info;
};

// The record of a node, null for a node without one.
TSelectorNodeInfo *NodeInfo(QTreeWidgetItem *item);

// Whether a row stands for a missing sheet or a sheet without rules.
bool IsPlaceholder(const TSelectorNameItem &row);

// Every selector of the active document and of the style sheets it uses, in a
// tree on the class page: a flat view by sheet and @media block, a smart view
// that splits selector lists and nests selectors by their leading compounds,
// a text search and the search by the names of the elements at the caret.
class TClassFinder {
 public:
  TClassFinder(TCssToolsHost &host, QWidget *parent, QLineEdit *searchEdit, QMenu *menu);
  ~TClassFinder();
  TClassFinder(const TClassFinder &) = delete;
  TClassFinder &operator=(const TClassFinder &) = delete;

  bool Busy = false;
  QLineEdit *SearchEdit = nullptr;
  int EditBadgeWidth = 40;
  int BadgeMargin = 5;
  int EditBadgeOffset = 45;
  TClassFinderTree *Tree = nullptr;
  QStringList LadderIds;
  QStringList LadderClasses;
  QFrame *PreviewPanel = nullptr;
  QFrame *PreviewInner = nullptr;
  QSplitter *PreviewSplitter = nullptr;
  QFrame *PreviewLine = nullptr;
  QLabel *PreviewCaption = nullptr;
  QPlainTextEdit *PreviewMemo = nullptr;
  std::vector<TSelectorNameItem> AllRows;

  // Reading. ReadSheet appends the rows of one sheet (or its placeholder) to
  // rows and to AllRows; it never fails.
  bool ReadSheet(std::vector<TSelectorNameItem> &rows, const QString &path);
  static void ReadMediaBlocks(std::vector<TMediaQueryItem> &blocks, const QString &text);
  // The document first, then the sheets it links and imports.
  std::vector<QString> SheetsOf(const QString &documentPath) const;
  // The text of a sheet as the tools see it: the active editor, a modified
  // tab's snapshot or the file on disk; false when there is no such file.
  bool ReadSheetText(const QString &path, QString &text) const;

  // The tree.
  void Refresh();
  void BuildTree(QTreeWidget *tree, const std::vector<TSelectorNameItem> &rows,
                 const QString &pathOrText, bool search);
  void ApplySearch(const QString &text);
  void OnSearchChange();
  void TakeLadderNames(const std::vector<TTagData> &chain);
  void ClearTree();
  bool ContainsLadderName(const QString &selector) const;

  // The class and id chooser's tree.
  void FillClassDialogTree(QTreeWidget *tree, const QString &htmlPath, const QString &ignored,
                           int kind, const QString &tagName);
  static bool IsSelectorOfKind(const QString &part, const QString &tagName, int kind);
  static void ExtractSelectorPart(const QString &selector, const QString &tagName, int kind,
                                  QString &result);

  // The smart view's rows: split at commas, normalised and sorted.
  static std::vector<TSelectorNameItem> SplitSmartRows(const std::vector<TSelectorNameItem> &rows);
  static QString FirstCompound(const QString &text);

  // View and actions.
  void ShowPreview();
  bool GetRuleText(const TSelectorNodeInfo *info, bool wholeRule, QString &result) const;
  void JumpToSelected();
  // Both take the record by value: opening its sheet rebuilds the tree and
  // frees the node's record.
  void JumpTo(TSelectorNodeInfo info);
  bool CanEdit() const { return bool(Host.OpenSelectorEditor); }
  void EditSelected();
  void EditRule(TSelectorNodeInfo info, const QString &callerTag);
  void CopyName();
  void CopyBody();
  void CopySelector();
  bool IsDefinitionSelected() const;
  void ExpandAll(QTreeWidget *tree = nullptr);
  void CollapseToRoots(QTreeWidget *tree = nullptr);
  void InvalidateTree();
  TSelectorNodeInfo *SelectedInfo() const;

  // Mouse on the tree, in its viewport's coordinates.
  void TreeMouseDown(Qt::MouseButton button, bool doubleClick, const QPoint &point);
  void TreeMouseMove(const QPoint &point);
  // F5 refreshes and Ctrl+E edits while the tree has the focus.
  bool TreeKey(const QKeyCombination &key, bool probe);
  bool IsInEditBadge(QTreeWidgetItem *item, const QPoint &point) const;

  TCssToolsHost &Host;

 private:
  void BuildFlatView(QTreeWidgetItem *fileNode, const std::vector<TSelectorNameItem> &rows);
  void BuildLevel(QTreeWidgetItem *parent, std::vector<TSelectorNameItem> rows);
  void BuildSearchResult(QTreeWidget *tree, const QString &text);
  void BuildDialogTree(QTreeWidget *tree, const std::vector<TSelectorNameItem> &rows,
                       const QString &path, int kind, const QString &tagName);
  void CopyRule(bool wholeRule);
};
