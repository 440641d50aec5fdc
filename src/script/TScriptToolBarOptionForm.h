#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TKlsScript;

// The list of the user's scripts with their header data: install a script
// file, create or edit one in the script editor, delete one, change the order.
// The order is written to user.lst when the window closes.
class TScriptToolBarOptionForm : public QDialog {
  Q_OBJECT

 public:
  TScriptToolBarOptionForm(QWidget *owner, TKlsScript *script, const QString &scriptsFolder);

  QToolBar *ToolBar;
  QTreeWidget *ScriptList;
  QAction *InstallScript;
  QAction *NewScript;
  QAction *EditScript;
  QAction *DeleteScript;
  QAction *Up;
  QAction *Down;

  // The open dialog; tests replace it. Empty: cancelled.
  std::function<QString(const QString &folder)> OpenDialog;
  // Runs the script editor on a path (empty: a new script); true when it
  // saved on closing. Tests replace it.
  std::function<bool(const QString &path)> RunScriptEditor;

  void LoadUserScriptList();
  void FormShow();
  void FormClose();
  void ScriptListChange();
  void ScriptListDragDrop(int targetRow, int movedRow);
  void NewScriptClick();
  void EditScriptClick();
  void DeleteScriptClick();
  void UpClick();
  void DownClick();
  void InstallScriptClick();
  QStringList ListedNames() const;

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void MoveRow(int from, int to);
  int SelectedRow() const;
  QString PathOf(const QString &name) const;

  TKlsScript *FScript;
  QString FScriptsFolder;
  bool FShown = false;
  bool FClosed = false;
  // While the window runs a dialog of its own it does not close on deactivation.
  int FOwnDialogs = 0;
};
