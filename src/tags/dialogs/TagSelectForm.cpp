/*
 * Builds a whole SELECT element, with its options edited in a list. The rows of that list are the
 * only store of the options: the option dialog's results are written into row texts, and
 * BuildSelectLines reads them back in row order. Dragging and the Up and Down buttons all reorder
 * through MoveOption, and OptionListChange keeps the buttons in step with the selected row. On OK,
 * Button1Click puts the finished lines into SelectLines.
 */
#include "tags/dialogs/TagSelectForm.h"

#include "tags/commands/TagEnvironment.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These columns are data as well as display: ocSelected holds "1" or "0", which BuildSelectLines
// and EditOptionClick read back.
enum TOptionColumn { ocValue = 0, ocCaption = 1, ocSelected = 2 };

// The option list: rows are dragged onto other rows of the same list only,
// and a drop moves the dragged row in front of the row under the mouse.
class TOptionListView : public QTreeWidget {
 public:
  TOptionListView(QWidget *parent, std::function<void(int, int)> move)
      : QTreeWidget(parent), FMove(std::move(move)) {
    setDragDropMode(QAbstractItemView::InternalMove);
    setDragEnabled(true);
    setAcceptDrops(true);
  }

 protected:
  void dragMoveEvent(QDragMoveEvent *event) override {
    if (event->source() == this)
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dropEvent(QDropEvent *event) override {
    // IgnoreAction tells the drag's source that nothing was moved. After a MoveAction the item
    // view would remove the dragged row itself, although FMove has already placed it.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    const QTreeWidgetItem *target = itemAt(event->position().toPoint());
    const QTreeWidgetItem *dragged = currentItem();
    // A drop on the empty area below the rows has no target and changes nothing; the Down button
    // is the way to the last place.
    if (!target || !dragged)
      return;
    // indexOfTopLevelItem takes a non-const pointer, hence the casts; neither item is changed by
    // the lookup.
    FMove(indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(dragged)),
          indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(target)));
  }

 private:
  std::function<void(int, int)> FMove;
};

QToolButton *NewToolButton(QToolBar *bar, const QString &name, const QString &caption,
                           bool enabled) {
  auto *button = new QToolButton(bar);
  button->setObjectName(name);
  button->setText(caption);
  button->setEnabled(enabled);
  bar->addWidget(button);
  return button;
}

}  // namespace

TTagOptionForm::TTagOptionForm(QWidget *owner)
    : TTagDialog(owner, u"メニュー項目 <option>"_s, u"OPTION"_s) {
  auto *content = new QVBoxLayout;
  QGridLayout *grid = NewGroup(this, content, u"基本情報"_s);
  QWidget *box = grid->parentWidget();
  Caption = NewEdit(box, u"Caption"_s, u"アイテムに表示する文字列"_s);
  AddRow(grid, u"表示文字列(&N):"_s, Caption);
  Value = NewEdit(box, u"Value"_s, u"VALUE"_s);
  AddRow(grid, u"送信値(&V):"_s, Value);
  Selected = NewCheck(box, u"Selected"_s, u"デフォルト項目(&C)"_s, u"CHECKED"_s);
  grid->addWidget(Selected, grid->rowCount(), 1);
  FinishLayout(content);
}

QString TTagOptionForm::BuildTagText() const {
  return TTagBuilder(u"OPTION"_s)
      .Attr(u"VALUE"_s, Value->text())
      .Flag(u"SELECTED"_s, Selected->isChecked())
      .Close();
}

void TTagOptionForm::FormShow() {
  TTagDialog::FormShow();
  Caption->setFocus();
}

void TTagOptionForm::Button1Click() {
  // The caption is text that follows the tag, not an attribute, so BuildTagText leaves it out and
  // it is handed over separately.
  OptionText = Caption->text();
  TTagDialog::Button1Click();
}

// ShowOptionDialog starts as a plain modal exec() but can be replaced; a replacement only has to
// leave the form in the state that RunOptionDialog checks.
TTagSelectForm::TTagSelectForm(QWidget *owner)
    : TTagDialog(owner, u"コンボボックス <select><option>"_s, u"SELECT"_s),
      ShowOptionDialog([](TTagOptionForm &form) { form.exec(); }) {
  auto *content = new QVBoxLayout;
  auto *box = new QWidget(this);
  content->addWidget(box);
  auto *grid = new QGridLayout(box);
  Name = NewEdit(box, u"Name"_s, u"NAME"_s);
  Name->setPlaceholderText(u"NAME"_s);
  AddRow(grid, u"名前(&N):"_s, Name);
  Size = NewEdit(box, u"Size"_s, u"SIZE"_s);
  Size->setMaxLength(3);
  Size->setPlaceholderText(u"SIZE"_s);
  AddRow(grid, u"行数(&S):"_s, Size);
  Multiple = NewCheck(box, u"Multiple"_s, u"複数項目選択許可(&M)"_s, u"MULTIPLE"_s);
  grid->addWidget(Multiple, grid->rowCount(), 1);
  AddStyleRow(grid, u"GetStyle"_s);
  Style->setPlaceholderText(u"STYLE"_s);

  auto *bar = new QToolBar(this);
  NewOption = NewToolButton(bar, u"NewOption"_s, u"追加"_s, true);
  // Editing, deleting and moving need a selected row, so these buttons stay disabled until
  // OptionListChange finds one.
  EditOption = NewToolButton(bar, u"EditOption"_s, u"編集"_s, false);
  DeleteOption = NewToolButton(bar, u"DeleteOption"_s, u"削除"_s, false);
  Up = NewToolButton(bar, u"Up"_s, u"上移動"_s, false);
  Down = NewToolButton(bar, u"Down"_s, u"下移動"_s, false);
  content->addWidget(bar);

  OptionList = new TOptionListView(this, [this](int from, int to) { MoveOption(from, to); });
  OptionList->setObjectName(u"OptionList"_s);
  OptionList->setRootIsDecorated(false);
  OptionList->setSelectionBehavior(QAbstractItemView::SelectRows);
  OptionList->setHeaderLabels({u"送信値"_s, u"表示文字列"_s, u"選択"_s});
  OptionList->header()->setSectionsClickable(false);
  OptionList->setColumnWidth(ocValue, 150);
  OptionList->setColumnWidth(ocCaption, 300);
  OptionList->setColumnWidth(ocSelected, 100);
  OptionList->setMinimumSize(560, 180);
  content->addWidget(OptionList);
  FinishLayout(content);

  connect(OptionList, &QTreeWidget::itemSelectionChanged, this, [this] { OptionListChange(); });
  connect(OptionList, &QTreeWidget::itemDoubleClicked, this, [this] { EditOptionClick(); });
  connect(NewOption, &QToolButton::clicked, this, [this] { NewOptionClick(); });
  connect(EditOption, &QToolButton::clicked, this, [this] { EditOptionClick(); });
  connect(DeleteOption, &QToolButton::clicked, this, [this] { DeleteOptionClick(); });
  connect(Up, &QToolButton::clicked, this, [this] { UpClick(); });
  connect(Down, &QToolButton::clicked, this, [this] { DownClick(); });
}

QString TTagSelectForm::BuildTagText() const {
  return TTagBuilder(u"SELECT"_s)
      .Attr(u"NAME"_s, Name->text())
      .Attr(u"SIZE"_s, Size->text())
      .Flag(u"MULTIPLE"_s, Multiple->isChecked())
      .Style(StyleKind, StyleValue)
      .Close();
}

// Gives the opening tag, one line for each row and the closing tag, so three options make five
// lines and an empty list makes two.
QStringList TTagSelectForm::BuildSelectLines() const {
  QStringList lines;
  lines << TagEnv::FormatTag(BuildTagText());
  for (int row = 0; row < OptionList->topLevelItemCount(); ++row) {
    const QTreeWidgetItem *item = OptionList->topLevelItem(row);
    // Repeats the attributes of TTagOptionForm::BuildTagText from the row texts; a new option
    // attribute needs a change in both places and a column to hold it.
    const QString option = TTagBuilder(u"OPTION"_s)
                               .Attr(u"VALUE"_s, item->text(ocValue))
                               .Flag(u"SELECTED"_s, item->text(ocSelected) == u"1"_s)
                               .Close();
    lines << u' ' + TagEnv::FormatTag(option) + item->text(ocCaption);
  }
  lines << TagEnv::FormatTag(u"</SELECT>"_s);
  return lines;
}

void TTagSelectForm::FormShow() {
  TTagDialog::FormShow();
  Name->setFocus();
  // Mode 0 is the drop-down list; any other value is the list box. MULTIPLE or a SIZE above 1
  // would turn a drop-down into a list box, so both fields are disabled. BuildTagText does not
  // look at the mode and relies on them being left unset.
  if (SelectMode == 0) {
    setWindowTitle(u"コンボボックス <SELECT><OPTION>"_s);
    Size->setEnabled(false);
    Multiple->setEnabled(false);
  } else {
    setWindowTitle(u"リストボックス <SELECT><OPTION>"_s);
  }
}

void TTagSelectForm::Button1Click() {
  // Holds the whole element, while BuildTagText yields only the opening SELECT tag.
  SelectLines = BuildSelectLines();
  TTagDialog::Button1Click();
}

void TTagSelectForm::AddOptionRow(const QString &value, const QString &caption, bool selected) {
  // Constructing the item with the list as parent appends it as the last row and gives the list
  // ownership.
  auto *item = new QTreeWidgetItem(OptionList);
  item->setText(ocValue, value);
  item->setText(ocCaption, caption);
  item->setText(ocSelected, selected ? u"1"_s : u"0"_s);
  // Rows take drops between them only, never as children.
  item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
}

void TTagSelectForm::OptionListChange() {
  const QTreeWidgetItem *item = OptionList->currentItem();
  // A row can be current without being selected, so both are checked. With three rows, row 0
  // enables only Down of the two move buttons, and row 2 only Up, since 2 < 3 - 1 is false.
  const bool selected = item && item->isSelected();
  const int row =
      selected ? OptionList->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item)) : -1;
  EditOption->setEnabled(selected);
  DeleteOption->setEnabled(selected);
  Up->setEnabled(selected && row > 0);
  Down->setEnabled(selected && row < OptionList->topLevelItemCount() - 1);
}

bool TTagSelectForm::RunOptionDialog(TTagOptionForm &form) {
  ShowOptionDialog(form);
  // The form's tag text tells OK from cancel: empty means the dialog was left without a result.
  return !form.TagText.isEmpty();
}

void TTagSelectForm::NewOptionClick() {
  TTagOptionForm form(this);
  if (RunOptionDialog(form))
    AddOptionRow(form.Value->text(), form.Caption->text(), form.Selected->isChecked());
}

void TTagSelectForm::EditOptionClick() {
  QTreeWidgetItem *item = OptionList->currentItem();
  // A double click arrives here too, without passing the button's enabled state, so the selection
  // is checked again.
  if (!item || !item->isSelected())
    return;
  TTagOptionForm form(this);
  form.Value->setText(item->text(ocValue));
  form.Caption->setText(item->text(ocCaption));
  form.Selected->setChecked(item->text(ocSelected).toInt() != 0);
  if (!RunOptionDialog(form))
    return;
  // The row is written only after OK, so a cancelled edit leaves it as it was.
  item->setText(ocValue, form.Value->text());
  item->setText(ocCaption, form.Caption->text());
  item->setText(ocSelected, form.Selected->isChecked() ? u"1"_s : u"0"_s);
}

void TTagSelectForm::DeleteOptionClick() {
  QTreeWidgetItem *item = OptionList->currentItem();
  // Deleting a tree item also takes it out of its list.
  if (item && item->isSelected())
    delete item;
  // The move buttons depend on the row number and count as well as on the selection, so they are
  // worked out again after the removal.
  OptionListChange();
}

// Puts the row in front of the target row, with both numbers counted before the move; a target
// equal to the count means the end. With rows A B C D, moving 0 to 2 takes A out and inserts it at
// 1, giving B A C D. Moving a row to the one just below it leaves the order unchanged.
void TTagSelectForm::MoveOption(int from, int target) {
  const int count = OptionList->topLevelItemCount();
  if (from < 0 || from >= count || target < 0 || target > count || from == target)
    return;
  QTreeWidgetItem *item = OptionList->takeTopLevelItem(from);
  // Taking the row out shifts every row below it up by one.
  OptionList->insertTopLevelItem(target > from ? target - 1 : target, item);
  // Taking the row out loses its selection; restoring it lets repeated Up or Down clicks carry the
  // same row along.
  OptionList->setCurrentItem(item);
  item->setSelected(true);
  OptionListChange();
}

void TTagSelectForm::UpClick() {
  // Without a current item the index is -1, which the test below rejects.
  const int row = OptionList->indexOfTopLevelItem(OptionList->currentItem());
  if (row > 0)
    MoveOption(row, row - 1);
}

void TTagSelectForm::DownClick() {
  const int row = OptionList->indexOfTopLevelItem(OptionList->currentItem());
  if (row >= 0 && row < OptionList->topLevelItemCount() - 1)
    MoveOption(row, row + 2);
}
