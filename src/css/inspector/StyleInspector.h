#pragma once

#include "css/inspector/InspectorRule.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPlainTextEdit;
class QSplitter;
class QTableWidget;
class QToolButton;
class QWidget;
class THtmlMethod;
class TMarkupEditor;

// The style inspector: the rule around an editor's caret as a grid of the
// properties of the loaded definitions; a changed value is written straight
// back into the rule.
class TStyleInspector : public QObject {
  Q_OBJECT

 public:
  TStyleInspector(QWidget *owner, QLineEdit *searchBox, TMarkupEditor &editor,
                  THtmlMethod &htmlMethod, QWidget *container, const QString &inspectorFolder);
  ~TStyleInspector() override;

  bool DescriptionVisible = true;
  std::vector<TSheet> Sheets;
  QTableWidget *Grid;
  QFrame *DescriptionPanel;
  QLabel *DescriptionCaption;
  QPlainTextEdit *DescriptionMemo;
  QLineEdit *SearchBox;
  QToolButton *DropDownButton;
  QListWidget *DropDownList;
  QFrame *DropDownPanel;
  QMenu *PopupMenu;
  QAction *ImportantItem;
  QAction *ClearSelectedItem;
  QAction *ClearAllItem;
  QAction *ReformatItem;
  bool Unavailable = false;
  bool Writing = false;
  int SavedLeftPanelTab = 0;

  // Whether the editor shows a style sheet (else only <style> elements hold
  // rules).
  std::function<bool()> IsStyleSheet;
  // The title of the loaded definitions (" " + name, or the failure).
  std::function<void(const QString &)> ShowTitle;
  // The main window's page: to the front on entering a rule, back on leaving.
  std::function<void()> AutoActivate;
  std::function<void()> AutoRestore;
  // The value dialogs by kind ("%str" …): the entered text, empty when
  // cancelled. Tests replace it.
  std::function<QString(const QString &kind, const QString &value)> RunValueDialog;
  std::function<QStringList()> ListFonts;
  // The editor's undo history: its depth, and taking it back to a depth and
  // forgetting the steps after it.
  std::function<int()> UndoMark;
  std::function<void(int)> RollBackTo;

  // Loads the definitions named by the settings and reads the rule.
  void Start() { LoadInspectorFile(QStringLiteral("0")); }
  void LoadInspectorFile(const QString &name);
  void ReloadDefinitions(const QString &name);
  void RefreshFromEditor();
  void SetRowValue(const QString &name, const QString &value);
  // False when the caret is in no rule any more, or while writing.
  bool WriteRuleBack(const QString &name, const QString &value);
  TSheet *FindSheet(const QString &name);
  void FilterRows(const QString &text);
  void FillAllRows();
  void SearchBoxChange();
  void ClearValues();
  void ToggleImportant();
  void ClearSelectedProperty();
  void ClearAllProperties();
  void Reformat();
  void ShowDescription(const TSheet *sheet);
  void SetDescriptionVisible(bool visible);
  void OpenDropDown();
  void DropDownListClick();
  void EditCurrentCell();
  QString EditValueByKind(const QString &kind, const QString &value);
  void FitValueColumn();
  void PlaceDropDownButton();
  void PlaceDropDownPanel();
  void PopupMenuPopup();
  // The name of a grid row, empty for none.
  QString RowName(int row) const;
  int CurrentRow() const;
  bool InRule() const { return FInRule; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildControls(QWidget *container);
  void AddGridRow(const TSheet &sheet);
  void ShowRowValue(int row, const TSheet *sheet);
  void GridSetEditText(int row, const QString &text);
  void GridRevertEdit(int row, const QString &start);
  void GridCellChanged(int row, int column);
  void GridCurrentChanged(int row);
  QString DefaultValueDialog(const QString &kind, const QString &value);

  TMarkupEditor &FEditor;
  THtmlMethod &FHtmlMethod;
  QWidget *FOwner;
  QString FInspectorFolder;
  bool FInRule = false;
  // The editor's undo depth when the open value cell began; -1 when unknown.
  int FEditUndoMark = -1;
  bool FFilling = false;
  bool FValuesShown = false;  // a value cell may show a value since the last clearing
};
