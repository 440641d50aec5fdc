#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QWidget;
class TKlsScript;
class TNotePad;

// How a definition file was stored, so that a save writes it back alike.
enum TKlsFileEncoding : int { keUtf8 = 0, keUtf8Bom = 1, keUtf16LE = 2, keUtf16BE = 3 };

// Reads a definition file's text and how it was stored; false when it cannot
// be read.
bool ReadScriptText(const QString &path, QString &text, TKlsFileEncoding &encoding);
// Writes the text with CR LF line ends in that encoding (UTF-8 for files
// the program made); false when it cannot be written.
bool WriteScriptText(const QString &path, const QString &text, TKlsFileEncoding encoding);

// The window in which the user writes one definition file of his scripts
// folder: a new-file template, save, save as, edit commands, a modified mark
// and a read-only tree of the language's objects, events and methods.
class TScriptEditorForm : public QDialog {
  Q_OBJECT

 public:
  TScriptEditorForm(QWidget *owner, TKlsScript *script, const QString &scriptsFolder);

  QString FileName;
  bool IsNewFile = false;
  bool SavedOnClose = false;
  bool ModifiedMarkShown = false;

  TNotePad *Memo;
  QToolBar *ToolBar1;
  QWidget *ObjectPanel;
  QTreeWidget *TreeView1;
  QTabWidget *PageControl;
  QMenu *PopupMenu;

  // Save dialog; tests replace it. Empty: cancelled.
  std::function<QString(const QString &folder, const QString &name)> SaveDialog;

  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void NewClick();
  // True when the text was written.
  bool SaveClick();
  bool SaveRenameClick();
  void UndoClick();
  void RedoClick();
  void CutClick();
  void CopyClick();
  void PasteClick();
  void DeleteClick();
  void AllSelectClick();
  void PopupMenuPopup();
  void MemoModifiedChanged();
  static QString NewFileTemplate();

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildMenus();
  void FillTree();
  bool WriteTo(const QString &path);
  enum TSaveAnswer { saCancelled, saDiscarded, saSaved };
  // Asks whether to save a modified text; a save that did not happen counts
  // as cancelled.
  TSaveAnswer AskToSave();
  QString ShownName() const;
  void SetCaption(bool marked);

  TKlsScript *FScript;
  QString FScriptsFolder;
  TKlsFileEncoding FEncoding = keUtf8;
  bool FShown = false;
  bool FClosing = false;
  QAction *FUndo = nullptr;
  QAction *FRedo = nullptr;
  QAction *FCut = nullptr;
  QAction *FCopy = nullptr;
  QAction *FPaste = nullptr;
  QAction *FDelete = nullptr;
};
