// The page 特殊文字 of "Kestlineの設定": the special-character list, edited
// row by row and stored only by Apply or OK.
#include "settings/TEditSpecialwordForm.h"
#include "settings/TEnvironmentOptionForm.h"

#include "settings/OptionWidgets.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace EnvironmentOptions;

namespace {

// The row image of every special character in the window's small icons.
constexpr int SpecialwordImage = 63;

// The toolbar creates the action and owns it, so the pointers kept in the form must not be deleted
// separately.
QAction *ToolButton(QToolBar *bar, const char *name, const QString &caption, const QString &hint) {
  QAction *action = bar->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  action->setToolTip(hint);
  return action;
}

}  // namespace

// Builds the toolbar and an empty list; FillSpecialwords adds the rows later. The handlers work on
// the list alone, and SpecialwordEntries reads the result back out.
void TEnvironmentOptionForm::BuildSpecialwordPage() {
  QWidget *page = AddPage(PageSpecialword, u"機能"_s, u"特殊文字"_s, u"補助 - 特殊文字 "_s);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(OptionWidgets::Label(page, "", u"特殊文字を登録できます。登録すると、テキストの一括変換が可能になります。"_s));
  auto *panel = new QFrame(page);
  panel->setFrameShape(QFrame::StyledPanel);
  auto *panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->setSpacing(0);
  SpecialCharsToolBar = new QToolBar(panel);
  SpecialCharsToolBar->setObjectName(u"SpecialCharsToolBar"_s);
  SpecialCharsToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  AddWord = ToolButton(SpecialCharsToolBar, "AddWord", u"追加"_s, u"新しく特殊文字を登録"_s);
  DeleteWord = ToolButton(SpecialCharsToolBar, "DeleteWord", u"削除"_s, u"選択された特殊文字を削除"_s);
  SpecialCharsToolBar->addSeparator();
  ModifyWord = ToolButton(SpecialCharsToolBar, "ModifyWord", u"修正"_s, u"特殊文字の修正"_s);
  SpecialCharsToolBar->addSeparator();
  UpItem4 = ToolButton(SpecialCharsToolBar, "UpItem4", u"上"_s, u"項目を上に移動"_s);
  DownItem4 = ToolButton(SpecialCharsToolBar, "DownItem4", u"下"_s, u"項目を下に移動"_s);
  // Nothing is selected yet, so the actions that need a row start disabled. SpecialwordListChange
  // switches them from then on; 追加 needs no row and stays enabled.
  for (QAction *action : {DeleteWord, ModifyWord, UpItem4, DownItem4})
    action->setEnabled(false);
  panelLayout->addWidget(SpecialCharsToolBar);

  SpecialwordList = new QTreeWidget(panel);
  SpecialwordList->setObjectName(u"SpecialwordList"_s);
  SpecialwordList->setHeaderLabels({u"名称"_s, u"特殊文字"_s, u"表示"_s});
  // The list is flat: the rows are top-level items, and their index is the position that the move
  // buttons change.
  SpecialwordList->setRootIsDecorated(false);
  SpecialwordList->setItemsExpandable(false);
  SpecialwordList->setSelectionBehavior(QAbstractItemView::SelectRows);
  SpecialwordList->setSelectionMode(QAbstractItemView::SingleSelection);
  SpecialwordList->setFrameShape(QFrame::NoFrame);
  SpecialwordList->header()->setSectionsClickable(false);
  SpecialwordList->header()->setStretchLastSection(false);
  SpecialwordList->setColumnWidth(0, 218);
  SpecialwordList->setColumnWidth(1, 100);
  SpecialwordList->setColumnWidth(2, 60);
  panelLayout->addWidget(SpecialwordList, 1);
  layout->addWidget(panel, 1);

  connect(AddWord, &QAction::triggered, this, &TEnvironmentOptionForm::AddWordClick);
  connect(DeleteWord, &QAction::triggered, this, &TEnvironmentOptionForm::DeleteWordClick);
  connect(ModifyWord, &QAction::triggered, this, &TEnvironmentOptionForm::ModifyWordClick);
  connect(UpItem4, &QAction::triggered, this, &TEnvironmentOptionForm::UpItem4Click);
  connect(DownItem4, &QAction::triggered, this, &TEnvironmentOptionForm::DownItem4Click);
  // The signal's item and column are dropped, since ModifyWordClick looks up the current row
  // itself.
  connect(SpecialwordList, &QTreeWidget::itemDoubleClicked, this, &TEnvironmentOptionForm::ModifyWordClick);
  connect(SpecialwordList, &QTreeWidget::itemSelectionChanged, this,
          &TEnvironmentOptionForm::SpecialwordListChange);
  // Adding or removing rows can change what is possible without changing the selection. With row 2
  // of three selected, 下 is disabled; after a fourth row is added, 2 is less than 3 and it must be
  // enabled.
  connect(SpecialwordList->model(), &QAbstractItemModel::rowsInserted, this,
          &TEnvironmentOptionForm::SpecialwordListChange);
  connect(SpecialwordList->model(), &QAbstractItemModel::rowsRemoved, this,
          &TEnvironmentOptionForm::SpecialwordListChange);
}

// The new row has no owner until insertTopLevelItem gives it to the list. The columns are name,
// code and character, the order SpecialwordEntries relies on.
QTreeWidgetItem *TEnvironmentOptionForm::InsertSpecialwordRow(int index, const TSpecialwordEntry &entry) {
  auto *row = new QTreeWidgetItem({entry.Name, entry.Code, entry.Character});
  // SmallIcon may be unset, and calling it then would fail; the rows simply have no image.
  if (SmallIcon)
    row->setIcon(0, SmallIcon(SpecialwordImage));
  SpecialwordList->insertTopLevelItem(index, row);
  return row;
}

// Replaces the rows with the stored list, which discards edits that were not applied.
void TEnvironmentOptionForm::FillSpecialwords() {
  SpecialwordList->clear();
  // Before :: the compiler looks for namespaces and types only, so this Load does not belong to
  // the list widget of the same name.
  for (const TSpecialwordEntry &entry : SpecialwordList::Load())
    InsertSpecialwordRow(SpecialwordList->topLevelItemCount(), entry);
}

// Returns the entries from top to bottom, so moves made with 上 and 下 show up as the order of the
// result.
std::vector<TSpecialwordEntry> TEnvironmentOptionForm::SpecialwordEntries() const {
  std::vector<TSpecialwordEntry> entries;
  for (int i = 0; i < SpecialwordList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *row = SpecialwordList->topLevelItem(i);
    entries.push_back({row->text(0), row->text(1), row->text(2)});
  }
  return entries;
}

void TEnvironmentOptionForm::SpecialwordListChange() {
  QTreeWidgetItem *row = SpecialwordList->currentItem();
  // A row can be current without being selected, so both are checked.
  const bool selected = row && row->isSelected();
  const int index = selected ? SpecialwordList->indexOfTopLevelItem(row) : -1;
  DeleteWord->setEnabled(selected);
  ModifyWord->setEnabled(selected);
  UpItem4->setEnabled(selected && index > 0);
  // With three rows, index 0 can only go down, index 1 both ways and index 2 only up. A single row
  // can do neither.
  DownItem4->setEnabled(selected && index < SpecialwordList->topLevelItemCount() - 1);
}

void TEnvironmentOptionForm::AddWordClick() { EditSpecialword(nullptr); }

void TEnvironmentOptionForm::ModifyWordClick() {
  QTreeWidgetItem *row = SpecialwordList->currentItem();
  if (row && row->isSelected())
    EditSpecialword(row);
}

// Adds a row (row null) or changes `row` through the entry dialog.
void TEnvironmentOptionForm::EditSpecialword(QTreeWidgetItem *row) {
  TEditSpecialwordForm form(this);
  if (row) {
    form.Name->setText(row->text(0));
    form.Code->setText(row->text(1));
    form.Character->setText(row->text(2));
  }
  // Blocks until the dialog closes. The outcome is read from Accepted, and a cancelled edit leaves
  // the list untouched.
  form.exec();
  if (!form.Accepted)
    return;
  const TSpecialwordEntry entry{form.Name->text(), form.Code->text(), form.Character->text()};
  if (!row) {
    // New entries go to the end, whatever row is selected.
    InsertSpecialwordRow(SpecialwordList->topLevelItemCount(), entry);
    return;
  }
  // Changes the row in place, so it keeps its position and selection.
  row->setText(0, entry.Name);
  row->setText(1, entry.Code);
  row->setText(2, entry.Character);
}

void TEnvironmentOptionForm::DeleteWordClick() {
  QTreeWidgetItem *row = SpecialwordList->currentItem();
  // Deleting an item also takes it out of its tree, so no separate removal is needed.
  if (row && row->isSelected())
    delete row;
  SpecialwordListChange();
}

void TEnvironmentOptionForm::UpItem4Click() {
  QTreeWidgetItem *row = SpecialwordList->currentItem();
  const int index = row ? SpecialwordList->indexOfTopLevelItem(row) : -1;
  if (index <= 0)
    return;
  // takeTopLevelItem hands the row over without deleting it, so row stays valid for the selection
  // below.
  SpecialwordList->insertTopLevelItem(index - 1, SpecialwordList->takeTopLevelItem(index));
  // Taking the row out loses its selection. Restoring it lets the user press the button again to
  // move the same row further.
  SpecialwordList->setCurrentItem(row);
  SpecialwordListChange();
}

void TEnvironmentOptionForm::DownItem4Click() {
  QTreeWidgetItem *row = SpecialwordList->currentItem();
  const int index = row ? SpecialwordList->indexOfTopLevelItem(row) : -1;
  if (index < 0 || index >= SpecialwordList->topLevelItemCount() - 1)
    return;
  // Once the row is out, those below move up by one, so index + 1 lies just behind the former
  // neighbour: from A B C, taking A leaves B C, and inserting at 1 gives B A C.
  SpecialwordList->insertTopLevelItem(index + 1, SpecialwordList->takeTopLevelItem(index));
  SpecialwordList->setCurrentItem(row);
  SpecialwordListChange();
}
