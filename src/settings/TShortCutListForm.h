#pragma once

#include <QDialog>

class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "ショートカットキーの一覧": fixed operation hints, then every shortcut the
// main menu carries now. It only reads the menu.
class TShortCutListForm : public QDialog {
  Q_OBJECT

 public:
  explicit TShortCutListForm(QMenuBar *mainMenu, QWidget *owner = nullptr);

  // Rows grouped under a header row each: the hints (group 20) first, then
  // the shortcuts (group 10).
  QTreeWidget *ShortcutList;
  QPushButton *Button1;

  void FormShow();
  void AddHint(const QString &command, const QString &keys);
  void AddMenuShortCuts(const QMenu *menu);

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QTreeWidgetItem *AddGroup(const QString &header, int groupId);

  QMenuBar *FMainMenu;
  QTreeWidgetItem *FHints = nullptr;
  QTreeWidgetItem *FShortCuts = nullptr;
  bool FShown = false;
};
