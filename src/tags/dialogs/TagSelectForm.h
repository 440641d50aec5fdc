#pragma once

#include "tags/dialogs/TagDialogPattern.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// One OPTION: its start tag and its display text.
class TTagOptionForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagOptionForm(QWidget *owner);

  QString OptionText;

  QLineEdit *Caption = nullptr;
  QLineEdit *Value = nullptr;
  QCheckBox *Selected = nullptr;

  QString BuildTagText() const override;
  void FormShow() override;
  void Button1Click() override;
};

// A SELECT element with its OPTION lines from an editable, reorderable list.
// The result is SelectLines, already in the configured tag case.
class TTagSelectForm : public TTagDialog {
  Q_OBJECT

 public:
  explicit TTagSelectForm(QWidget *owner);

  QStringList SelectLines;
  // 0 builds a drop-down combo box, 1 a list box.
  int SelectMode = 0;
  // Shows an OPTION dialog for adding or editing a row; tests replace it.
  std::function<void(TTagOptionForm &)> ShowOptionDialog;

  QLineEdit *Name = nullptr;
  QLineEdit *Size = nullptr;
  QCheckBox *Multiple = nullptr;
  QTreeWidget *OptionList = nullptr;
  QToolButton *NewOption = nullptr;
  QToolButton *EditOption = nullptr;
  QToolButton *DeleteOption = nullptr;
  QToolButton *Up = nullptr;
  QToolButton *Down = nullptr;

  QString BuildTagText() const override;
  // The SELECT start tag, one line per row, the end tag, each formatted.
  QStringList BuildSelectLines() const;
  void FormShow() override;
  void Button1Click() override;
  void AddOptionRow(const QString &value, const QString &caption, bool selected);
  void OptionListChange();
  void NewOptionClick();
  void EditOptionClick();
  void DeleteOptionClick();
  void UpClick();
  void DownClick();
  // Moves the row at `from` so that it stands immediately before the row that
  // is at `target` now, and selects it.
  void MoveOption(int from, int target);

 private:
  bool RunOptionDialog(TTagOptionForm &form);
};
