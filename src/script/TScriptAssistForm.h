#pragma once

#include <QDialog>

#include <vector>

class QListWidget;
class QModelIndex;
class QStyleOptionViewItem;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKlsScript;
struct TKlsCallingLog;

// The debugging view of the script interpreter: reported errors, the calling
// log of the latest event, the variables, the included definition files and
// the menu icons. It lives while it is shown and frees itself on closing.
class TScriptAssistForm : public QDialog {
  Q_OBJECT

 public:
  TScriptAssistForm(TKlsScript &script, QWidget *owner);

  // Puts a reported error at the top of the error list and selects it.
  void AddError(bool warning, const QString &kind, const QString &message, const QString &object,
                const QString &line, const QString &time, bool takeFocus);
  void ShowCallingLog(const std::vector<TKlsCallingLog> &log);
  void ShowVariables(const QStringList &lines);
  void ShowIncludeFiles(const QStringList &files);

  QTabWidget *PageControl;
  QWidget *ErrorLogPage;
  QWidget *TabSheet2;
  QWidget *TabSheet1;
  QWidget *TabSheet3;
  QWidget *TabSheet4;
  QTreeWidget *ErrorLogList;
  QSplitter *Splitter;
  QWidget *DetailPanel;
  QPlainTextEdit *Memo;
  QToolButton *OpenPastLog;
  QTreeWidget *CallLog;
  QPlainTextEdit *VarList;
  QListWidget *IncludeList;
  QListWidget *IconList;

  void FormShow();
  void FormClose();
  void FormKeyDown(int key);
  void ErrorLogListChange();
  void OpenPastLogClick();
  void CallLogCustomDrawItem(QStyleOptionViewItem &option, const QModelIndex &index) const;
  // Index of a calling-log row among all rows of every group; -1 for a group.
  int CallLogRowIndex(const QModelIndex &index) const;

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  TKlsScript &FScript;
  bool FShown = false;
};
