#pragma once

#include "checks/HtmlValidationSensor.h"

#include <QWidget>

class QLabel;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TNotePad;

// Explains a crossing of end tags as three trees: the two tags involved, the
// repair steps and the tags still open. A click on a tag node selects the
// tag in the editor.
class THtmlValidationDetailForm : public QWidget {
 public:
  THtmlValidationDetailForm(QWidget *owner, TNotePad *editor);

  QWidget *Panel1;
  QToolBar *SystemToolBar;
  QToolButton *CloseButton;
  QTreeWidget *MasterTreeView;
  QWidget *Panel2;
  QTreeWidget *GuidelineTreeView;
  QWidget *Panel3;
  QTreeWidget *HistoryTreeView;

  void ClearTrees();
  void ShowError(const TValidationSensorObject &result);
  void MasterTreeViewMouseDown(QTreeWidgetItem *node);
  void CloseButtonClick();
  const TValidationSensorObject &Shown() const { return FResult; }
  // Brings a tag's place in the checked text to where it stands in the
  // editor now, making its document active; false when it is gone.
  std::function<bool(int &position, int length)> LocateTag;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  const TTagData *TagOf(const QTreeWidgetItem *node) const;
  TNotePad *FEditor;
  TValidationSensorObject FResult;
  bool FPlaced = false;
};
