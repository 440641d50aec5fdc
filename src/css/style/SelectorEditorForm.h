#pragma once

#include "css/ClassFinder.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolButton;
class TAppInfo;
class THtmlMethod;
class TMarkupEditor;
class TNotePad;
class TStyleInspector;

// How an edited rule reached its document.
enum TRuleWriteBack : int {
  rwApplied,   // written into the main editor or the tab's snapshot
  rwNotOpen,   // the document is in no tab: the edit is dropped
  rwStale,     // the rule's text moved or changed meanwhile: nothing written
  rwFailed,    // the snapshot could not be written
};

// Writes the new text of a rule into the document at `path`: into the main
// editor (one undoable edit) when it is the active tab, else into the tab's
// snapshot. Only while the text at `ruleStart` (1-based, LF line ends) still
// is `ruleText`, so that an edit made meanwhile is never overwritten.
TRuleWriteBack WriteRuleBack(TAppInfo &appInfo, TNotePad &mainEditor, const QString &path,
                             const QString &ruleText, int ruleStart, int ruleLength,
                             const QString &newRule);

// The inline editor for one CSS rule: a small window over the main window
// holding the rule's text, with a style inspector beside it. Leaving it
// writes a changed rule back into its document.
class TSelectorEditorForm : public QWidget {
  Q_OBJECT

 public:
  struct THost {
    TAppInfo *AppInfo = nullptr;
    TNotePad *MainEditor = nullptr;
    THtmlMethod *HtmlMethod = nullptr;
    QString InspectorFolder;
    // Refreshes the tool that opened the editor ("ClassFinder", "StyleLoupe").
    std::function<void(const QString &callerTag)> RefreshOpener;
    // Repaints the file bar after a tab changed.
    std::function<void()> RepaintFileBar;
  };

  TSelectorEditorForm(QWidget *owner, THost host);
  ~TSelectorEditorForm() override;

  std::unique_ptr<TStyleInspector> Inspector;
  bool ApplyOnClose = false;
  bool Closing = false;
  QString CallerTag;
  QString SheetText;
  TSelectorNodeInfo NodeInfo;
  QString RuleText;
  int RuleStart = 0;
  int RuleLength = 0;

  QLabel *TitlePanel;
  QToolButton *ShowStyleInspector;
  QToolButton *ToolButton3;
  TNotePad *Memo;
  QSplitter *InspectorSplitter;
  QWidget *InspectorPanel;
  QLineEdit *StyleInspectoSearchBox;
  QMenu *PopupMenu;

  void LoadRule(const QString &text);
  void FormShow();
  void FormCloseQuery();
  void FormClose();
  void CloseButtonClick();
  void ShowStyleInspectorClick();
  void PopupMenuPopup();

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void changeEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  THost FHost;
  std::unique_ptr<TMarkupEditor> FMarkupEditor;
  bool FShown = false;
  bool FClosed = false;
  QAction *FUndo = nullptr;
  QAction *FRedo = nullptr;
  QAction *FCut = nullptr;
  QAction *FCopy = nullptr;
  QAction *FPaste = nullptr;
};
