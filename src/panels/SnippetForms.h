#pragma once

#include <QDialog>
#include <QIcon>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QToolBar;
class QTreeWidget;
class QWidget;
class TAppInfo;
class TNotePad;

// What the snippet editor asks of the main window.
struct TSnippetEditorHost {
  // The script engine's event of a pane (kind 0 show, 1 mouse down).
  std::function<void(QObject *sender, int kind, int x, int y, Qt::MouseButton button,
                     Qt::KeyboardModifiers shift)>
      FireEvent;
  std::function<void(TNotePad *editor)> SwapSelectionWithClipboard;
  std::function<void(TNotePad *editor)> InsertFileIntoEditor;
  std::function<void(TNotePad *editor)> SelectCaretLine;
  std::function<void(TNotePad *editor, Qt::KeyboardModifiers shift)> SmartSelectAtCaret;
  std::function<QIcon(int index)> StandardIcon;
};

// Edits one snippet: its text, name, group and first-insertion mark, with an
// output pane that shows what inserting it produces.
class TSnippetEditor : public QDialog {
  Q_OBJECT

 public:
  TSnippetEditor(TAppInfo &appInfo, TSnippetEditorHost host, QWidget *owner = nullptr);
  ~TSnippetEditor() override;

  Qt::KeyboardModifiers LastShift;
  QString FileName;
  bool IsNew = false;
  bool Saved = false;
  QString OpenedPath;

  QToolBar *SnippetToolBar;
  QComboBox *SnippetGroup;
  QLineEdit *SnippetName;
  QCheckBox *FirstInsertion;
  TNotePad *Memo;
  QWidget *OutputPanel;
  TNotePad *Output;
  QMenuBar *MainMenu;
  QMenu *EditMenu;

  void FormShow();
  void FillGroups();
  void SelectGroup(const QString &folder);
  void NewSnippet();
  void LoadSnippet(const QString &path);
  void SetFile(const QString &path);
  static QString NameOf(const QString &path);
  bool ValidateTarget(QString &target);
  bool SaveSnippet();
  bool AskSave();
  void SaveClick();
  void TestOutputClick();
  void ClearOutputClick();
  void EditMenuClick();
  void MemoModifiedChanged();
  // Tab in the snippet pane: true when it jumped over the tag at the caret.
  bool TagJump();

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void reject() override;

 private:
  void CollectGroups(const QString &folder);
  void ConnectPane(TNotePad *pane);
  void SetCaption(bool modified);
  QString ShownName() const;
  void WriteGeometry();

  TAppInfo &FAppInfo;
  TSnippetEditorHost FHost;
  bool FShown = false;
};

// Lets the user choose one of several first-insertion snippets.
class TConfirmSnippetForm : public QDialog {
  Q_OBJECT

 public:
  TConfirmSnippetForm(const QStringList &snippets, const QString &currentFolder,
                      QWidget *owner = nullptr);

  QString Selected;
  QTreeWidget *SnippetList;
  QCheckBox *IgnoreSnippet;

  void FormShow();
  void FillList();
  void OkClick();
  void Button2Click();
  void SnippetListDblClick();
  void FormClose();

 protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;

 private:
  QStringList FSnippets;
  QString FCurrentFolder;
};
