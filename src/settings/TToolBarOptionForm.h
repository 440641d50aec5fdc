#pragma once

#include "settings/ToolBarOptions.h"

#include <QDialog>
#include <QIcon>

#include <functional>

class QListWidget;
class QPainter;
class QPushButton;
class QRect;
class QTabBar;
class QToolButton;

// "ツールバーの設定": composes the two custom tool bars from the main menu's
// items. One tab per bar shows the items that can still be added and the
// bar's entries; Apply (and OK) stores the shown tab's list and rebuilds that
// bar. Switching tabs drops what was not applied.
class TToolBarOptionForm : public QDialog {
  Q_OBJECT

 public:
  explicit TToolBarOptionForm(TToolBarListSource source, QWidget *owner = nullptr);

  // During a drag over the bar's list: the entry a drop would go before, -1 none.
  int DropIndex = -1;
  // The tool bars' images; entries that name no item show image 0.
  std::function<QIcon(int index)> ImageList;
  // 0 the main custom bar, 1 the HTML bar.
  int InitialTab = 0;
  // Rebuilds the tab's bar from its stored list.
  std::function<void(int tab)> RebuildToolBar;

  TToolBarEntries Entries;

  QTabBar *TabControl;
  QListWidget *AvailableList;
  QListWidget *CurrentList;
  QToolButton *LeftToRight;
  QToolButton *RightToLeft;
  QToolButton *SetSep;
  QPushButton *SetDefault;
  QPushButton *Button1;
  QPushButton *Button2;
  QPushButton *Apply;

  void FormShow();
  void TabControlChange(int tab);
  void LeftToRightClick();
  void RightToLeftClick();
  void SetSepClick();
  void AvailableListClick();
  void CurrentListClick();
  void AvailableListDblClick();
  void CurrentListDblClick();
  // A drop on the bar's list of an entry dragged from `source`.
  void AvailableListDragDrop(const QListWidget *source, int index, int before);
  void AvailableListDrawItem(QPainter &canvas, const QListWidget *list, int index,
                             const QRect &rect, bool selected) const;
  // False when the settings file could not be written (the user was told).
  bool ApplyClick();
  void Button1Click();
  void Button2Click();
  void SetDefaultClick();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void ShowLists();
  void BuildControls();
  QListWidget *EntryList(const char *name);

  bool FShown = false;
  bool FShowing = false;
};
