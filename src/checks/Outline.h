#pragma once

#include "checks/ResultOrigin.h"
#include "markup/SelectorNameItem.h"
#include "markup/TagData.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <vector>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TNotePad;

// The outline of the active document on the side panel: its tag structure,
// the selectors of its style rules, its comments or its script functions,
// one view at a time. A click on a node selects its text in the document the
// view was built from; the filter box turns the tree into a flat list of the
// matching items.
class TOutline {
 public:
  // The record of every node.
  struct TNodeInfo {
    QString FilePath;
    QString Name;
    QString Text;
    // 0 a root, 2 an item, 5 the placeholder child; 6 when not set.
    int Kind = 6;
    // 0 function, 1 HTML, 4 selector, 5 comment; 7 when not set.
    int Category = 7;
    int Index = 0;
    int Position = 0;
    int Length = 0;
  };

  TOutline(QWidget *panel, QLineEdit *filterBox, TNotePad *editor,
           std::function<QString()> activeFileName, std::function<QIcon(int)> image);
  ~TOutline();
  TOutline(const TOutline &) = delete;
  TOutline &operator=(const TOutline &) = delete;

  void LoadSettings();
  void Build(int mode);
  void Refresh();
  int GetMode() const { return FMode; }
  bool GetAssociateWithEditor() const { return OutlineAssociateWithEditor; }
  QTreeWidgetItem *FindNodeAt(const QString &text, int start, int length) const;
  void SelectNodeAtCaret(const QString &text, int start, int length);
  void ApplyFilter(const QString &text);
  void ExpandAll();

  // The node's record; null for a node without one.
  static const TNodeInfo *InfoOf(const QTreeWidgetItem *node);
  QTreeWidget *Tree() const { return FTree; }
  const TTagList &Tokens() const { return FTokens; }

  bool OutlinePickText = false;
  bool OutlineAssociateWithEditor = true;
  // The document the view was built from: a node acts on it alone.
  TResultOrigin Origin;

 private:
  void Clear();
  void BuildHtmlStructure(const QString &text);
  int AddTagNodes(QTreeWidgetItem *parent, int start);
  int SkipChildren(QTreeWidgetItem *node, int start);
  void BuildCssSelectors(const QString &text);
  void BuildComments(const QString &text);
  void BuildFunctions(const QString &text, const QString &path);
  int GetTagImage(const TTagData &token, int fallback) const;
  void TreeExpanding(QTreeWidgetItem *node);
  void TreeMouseDown(QTreeWidgetItem *node);
  // Deletes a node's children and drops the references tokens and selector
  // rows hold to them, deeper expanded levels included.
  void DeleteChildren(QTreeWidgetItem *node);
  void DropReferences(QTreeWidgetItem *node);
  QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &caption, int image,
                           const TNodeInfo &info);
  bool IsListedText(const TTagData &token) const;
  // The record of an item node for a token (with its shown text) or a selector row.
  TNodeInfo TokenRecord(int index, const QString &text, int category) const;
  TNodeInfo SelectorRecord(int index) const;

  QTreeWidget *FTree;
  QLineEdit *FFilterBox;
  TNotePad *FEditor;
  std::function<QString()> FActiveFileName;
  std::function<QIcon(int)> FImage;
  TTagList FTokens;
  // Per token of the HTML structure: a tag that opens no element.
  std::vector<bool> FOpensNothing;
  std::vector<TSelectorNameItem> FSelectors;
  // The node made for each token and selector row; null while none.
  std::vector<QTreeWidgetItem *> FTokenNodes;
  std::vector<QTreeWidgetItem *> FSelectorNodes;
  int FMode = 1;
  bool FFiltered = false;
};
