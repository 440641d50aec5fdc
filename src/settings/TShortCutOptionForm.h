#pragma once

#include "settings/ShortCutOptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPainter;
class QPushButton;
class QRect;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// "ショートカットキーの設定": the commands of the main menu by category, and
// the key of the selected one. Every change goes to the menu item at once and
// is written to scut.dat, which the main window reads at start-up.
class TShortCutOptionForm : public QDialog {
  Q_OBJECT

 public:
  using TCommandInfo = ShortCutOptions::TCommandInfo;

  explicit TShortCutOptionForm(QMenuBar *mainMenu, QWidget *owner = nullptr);

  QListWidget *CommandCategory;
  QTreeWidget *CommandTree;
  QLabel *CurrentShortCut;
  QLabel *NewShortCut;
  QCheckBox *ShortcutShift;
  QCheckBox *ShortcutCtrl;
  QCheckBox *ShortcutAlt;
  QComboBox *ShortCutList;
  QToolButton *Refrect;
  QToolButton *Reset;
  QPushButton *Button2;

  bool Rebuilding = false;
  bool ShortCutControlsUpdating = false;

  void FormShow();
  void BuildCommandTree();
  void AddMenuCommands(const QMenu *menu);
  QTreeWidgetItem *AddCommandNode(QTreeWidgetItem *parent, QAction *item);
  void CommandCategoryClick();
  void CommandTreeChange();
  void EnableShortCutControls(bool enabled);
  void ShowCurrentShortCut();
  void ShowShortCutText(const QString &text);
  void ClearShortCutControls();
  void ShortcutShiftClick();
  void UpdateNewShortCut();
  QString ComposeShortCutText() const;
  void RefrectClick();
  void ResetClick();
  void Button2Click();
  void CommandTreeCustomDrawItem(QPainter &canvas, const QTreeWidgetItem *node, const QRect &row,
                                 bool selected) const;

  // The payload of a command node; null for a menu node or no node.
  TCommandInfo *CommandOf(const QTreeWidgetItem *node) const;
  TCommandInfo *SelectedCommand() const;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void ApplyShortCut(bool clearing);
  // False when the assignment is cancelled; `rebuild` is set when another
  // command lost its shortcut.
  bool ConfirmConflict(int value, bool &rebuild);
  bool Store(const QString &name, int value);
  void SelectCommand(const QString &name);
  void UncheckKeyControls();
  void BuildControls();

  QMenuBar *FMainMenu;
  bool FShown = false;
};
