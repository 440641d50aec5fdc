#pragma once

#include "css/ClassFinder.h"

#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

// The rules that name the element whose tag holds the caret: candidates end
// with its id or one of its classes (perhaps before a pseudo-class), subsets
// name it before further compounds.
class TStyleLoupe {
 public:
  TStyleLoupe(TCssToolsHost &host, TClassFinder &classFinder, QTreeWidget *tree);
  ~TStyleLoupe();
  TStyleLoupe(const TStyleLoupe &) = delete;
  TStyleLoupe &operator=(const TStyleLoupe &) = delete;

  QTreeWidget *Tree = nullptr;
  int TagStart = 0;
  int TagLength = 0;
  QString DocPath;
  std::vector<TSelectorNameItem> Rows;
  std::vector<QTreeWidgetItem *> CandidateNodes;
  // The tool-bar buttons whose state follows the selection; may be null.
  QAction *GoEditOfLoupe = nullptr;
  QAction *SelelctCssFromLoupe = nullptr;
  QAction *SelectTagFromLoupe = nullptr;

  // Editor colours: background and text of the tree.
  void ApplyEditorColors(const QColor &back, const QColor &fore);
  bool ExecuteAtCaret();
  std::vector<TSelectorNodeInfo *> GetNodesByMatch(int state) const;
  int IndexOfSelector(const QString &text) const;
  bool SelectTag();
  void JumpToDefinition(const TSelectorNodeInfo *info);
  void EditSelected();
  void EditDefinition(const TSelectorNodeInfo *info);
  void ShowIdleHint();
  void UpdateButtons();
  void ExpandAll();
  // 0 exact, 1 before a pseudo-class, 2 before further compounds, 3 no match.
  static int MatchSelector(const QString &selector, const QString &elementName, QChar mark,
                           const QStringList &names);
  void TreeMouseDown(Qt::MouseButton button, bool doubleClick, const QPoint &point);

 private:
  bool FillTreeAtCaret();
  QTreeWidgetItem *AddMessageNode(QTreeWidgetItem *parent, const QString &text, int image,
                                  bool first);
  void GatherSelectors();
  void ClassifySelectors(const QString &elementName, const QStringList &ids,
                         const QStringList &classes);
  TSelectorNodeInfo *SelectedInfo() const;

  TCssToolsHost &Host;
  TClassFinder &FClassFinder;
};
