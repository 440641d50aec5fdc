/*
 * Lets the user compose a tool bar by moving entries between two list widgets that show the string
 * lists held in Entries. Button clicks, double clicks and drops change Entries first, and
 * ShowLists then refills both widgets from it. Row changes go the other way, from a widget into
 * Entries, unless FShowing says that a refill is under way. The list and delegate classes keep a
 * reference to the form, handing it their drops and the painting of their rows. ApplyClick stores
 * the shown tab's list and then has the bar rebuilt.
 */
#include "settings/TToolBarOptionForm.h"

#include "platform/MessageBox.h"
#include "settings/OptionIni.h"
#include "settings/OptionWidgets.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// AvailableListDrawItem relies on this height: a header's band is the row height less 21, so 22
// leaves 1, and the separator's stroke at top + 11 lies in the middle.
constexpr int EntryHeight = 22;
// Compared with the sum of the horizontal and vertical distance, so 3 pixels right and 2 down
// already start a drag.
constexpr int DragDistance = 5;
const QString EntryMimeType = u"application/x-kestline-toolbar-entry"_s;

// Each list draws its entries through the form; every entry is 22 pixels high.
class TEntryDelegate : public QStyledItemDelegate {
 public:
  // The list is the delegate's parent and deletes it; the form is only referenced and has to
  // outlive both.
  TEntryDelegate(const TToolBarOptionForm &form, QListWidget *list)
      : QStyledItemDelegate(list), FForm(form), FList(list) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    // The view paints its rows with one painter, so the pen that the form sets for this row must
    // not carry over to the next.
    painter->save();
    FForm.AvailableListDrawItem(*painter, FList, index.row(), option.rect,
                                option.state & QStyle::State_Selected);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    // The extra 28 pixels are the indent at which AvailableListDrawItem starts the text, to the
    // right of the icon.
    return {QStyledItemDelegate::sizeHint(option, index).width() + 28, EntryHeight};
  }

 private:
  const TToolBarOptionForm &FForm;
  QListWidget *FList;
};

// A list whose entries are dragged to the bar's list: a drag starts once the
// mouse has moved 5 pixels with the left button down; only the bar's list
// takes drops, marking the place with the form's DropIndex.
class TEntryList : public QListWidget {
 public:
  // Both lists accept drops here because CurrentList is not assigned until this constructor has
  // returned; the drag handlers ask IsTarget when an event arrives.
  TEntryList(TToolBarOptionForm &form, QWidget *parent) : QListWidget(parent), FForm(form) {
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
  }

 protected:
  void mousePressEvent(QMouseEvent *event) override {
    QListWidget::mousePressEvent(event);
    // A negative point means that no drag may start, so pressing another button also cancels a
    // pending one.
    FPressPoint = event->button() == Qt::LeftButton ? event->position().toPoint() : QPoint(-1, -1);
  }

  void mouseMoveEvent(QMouseEvent *event) override {
    if (!(event->buttons() & Qt::LeftButton) || FPressPoint.x() < 0 ||
        (event->position().toPoint() - FPressPoint).manhattanLength() < DragDistance)
      return;
    // The row is looked up at the press point, not at the mouse, which may have crossed into a
    // neighbouring row by now.
    const int row = indexAt(FPressPoint).row();
    // Cleared before exec, which runs its own event loop until the drop, so that one press starts
    // one drag at most.
    FPressPoint = QPoint(-1, -1);
    if (row < 0)
      return;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setData(EntryMimeType, QByteArray::number(row));
    drag->setMimeData(data);
    // The result is not used: dropEvent has the move done in Entries, and this list removes no row
    // by itself.
    drag->exec(Qt::MoveAction);
  }

  void dragEnterEvent(QDragEnterEvent *event) override {
    if (event->mimeData()->hasFormat(EntryMimeType) && IsTarget())
      event->acceptProposedAction();
    else
      event->ignore();
  }

  void dragMoveEvent(QDragMoveEvent *event) override {
    if (!event->mimeData()->hasFormat(EntryMimeType) || !IsTarget()) {
      event->ignore();
      return;
    }
    event->acceptProposedAction();
    // Below the last row indexAt gives row -1, so no insertion mark is shown there.
    SetDropIndex(indexAt(event->position().toPoint()).row());
  }

  void dragLeaveEvent(QDragLeaveEvent *event) override {
    QListWidget::dragLeaveEvent(event);
    SetDropIndex(-1);
  }

  void dropEvent(QDropEvent *event) override {
    // The source is null for a drag from another application. The row number in the data has a
    // meaning only together with the list it came from.
    const auto *source = qobject_cast<const QListWidget *>(event->source());
    if (!IsTarget() || !source || !event->mimeData()->hasFormat(EntryMimeType)) {
      event->ignore();
      return;
    }
    const int row = event->mimeData()->data(EntryMimeType).toInt();
    const int before = indexAt(event->position().toPoint()).row();
    event->acceptProposedAction();
    FForm.AvailableListDragDrop(source, row, before);
  }

 private:
  bool IsTarget() const { return this == FForm.CurrentList; }

  void SetDropIndex(int index) {
    // Move events come in quick succession, so the list is repainted only when the mark changes.
    // The whole viewport is updated because the old mark must vanish as the new one appears.
    if (FForm.DropIndex == index)
      return;
    FForm.DropIndex = index;
    viewport()->update();
  }

  TToolBarOptionForm &FForm;
  QPoint FPressPoint{-1, -1};
};

QToolButton *MoveButton(QWidget *parent, const char *name, const QString &caption,
                        const QString &hint) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setToolTip(hint);
  button->setMinimumWidth(56);
  return button;
}

}  // namespace

// Entries are not loaded here but at the first show, which lets the caller set InitialTab,
// ImageList and RebuildToolBar after construction.
TToolBarOptionForm::TToolBarOptionForm(TToolBarListSource source, QWidget *owner)
    : QDialog(owner), Entries(std::move(source)) {
  setObjectName(u"ToolBarOptionForm"_s);
  setWindowTitle(u"ツールバーの設定"_s);
  BuildControls();
}

QListWidget *TToolBarOptionForm::EntryList(const char *name) {
  auto *list = new TEntryList(*this, this);
  list->setObjectName(QString::fromLatin1(name));
  list->setItemDelegate(new TEntryDelegate(*this, list));
  list->setUniformItemSizes(true);
  list->setMinimumSize(260, 320);
  return list;
}

void TToolBarOptionForm::BuildControls() {
  auto *layout = new QVBoxLayout(this);
  TabControl = new QTabBar(this);
  TabControl->setObjectName(u"TabControl"_s);
  TabControl->addTab(u"標準ツールバー"_s);
  TabControl->addTab(u"HTMLツールバー"_s);
  layout->addWidget(TabControl);

  AvailableList = EntryList("AvailableList");
  CurrentList = EntryList("CurrentList");
  auto *lists = new QGridLayout;
  auto *availableLabel = new QLabel(u"利用できるボタン(&C):"_s, this);
  availableLabel->setBuddy(AvailableList);
  auto *currentLabel = new QLabel(u"現在のツールバー(&C):"_s, this);
  currentLabel->setBuddy(CurrentList);
  LeftToRight = MoveButton(this, "LeftToRight", u">>"_s, u"ボタンを追加"_s);
  RightToLeft = MoveButton(this, "RightToLeft", u"<<"_s, u"ボタンを削除"_s);
  SetSep = MoveButton(this, "SetSep", u"区切り"_s, u"セパレータを追加"_s);
  LeftToRight->setEnabled(false);
  RightToLeft->setEnabled(false);
  auto *buttons = new QVBoxLayout;
  buttons->addStretch();
  for (QToolButton *button : {LeftToRight, RightToLeft, SetSep}) buttons->addWidget(button);
  buttons->addStretch();
  lists->addWidget(availableLabel, 0, 0);
  lists->addWidget(currentLabel, 0, 2);
  lists->addWidget(AvailableList, 1, 0);
  lists->addLayout(buttons, 1, 1);
  lists->addWidget(CurrentList, 1, 2);
  layout->addLayout(lists);

  // Has to run before the connections below, which use Button1, Button2 and Apply.
  QHBoxLayout *row = OptionWidgets::OkCancelApplyRow(this, "Button2", Button1, Button2, Apply);
  SetDefault = new QPushButton(u"デフォルト"_s, this);
  SetDefault->setObjectName(u"SetDefault"_s);
  row->insertWidget(0, SetDefault);
  layout->addLayout(row);

  // Connected after the tabs were added, since adding the first tab already emits currentChanged
  // and would load the entries too early.
  connect(TabControl, &QTabBar::currentChanged, this, &TToolBarOptionForm::TabControlChange);
  connect(LeftToRight, &QToolButton::clicked, this, &TToolBarOptionForm::LeftToRightClick);
  connect(RightToLeft, &QToolButton::clicked, this, &TToolBarOptionForm::RightToLeftClick);
  connect(SetSep, &QToolButton::clicked, this, &TToolBarOptionForm::SetSepClick);
  connect(AvailableList, &QListWidget::currentRowChanged, this,
          &TToolBarOptionForm::AvailableListClick);
  connect(CurrentList, &QListWidget::currentRowChanged, this,
          &TToolBarOptionForm::CurrentListClick);
  connect(AvailableList, &QListWidget::itemDoubleClicked, this,
          &TToolBarOptionForm::AvailableListDblClick);
  connect(CurrentList, &QListWidget::itemDoubleClicked, this,
          &TToolBarOptionForm::CurrentListDblClick);
  connect(Apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
  connect(Button1, &QPushButton::clicked, this, &TToolBarOptionForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TToolBarOptionForm::Button2Click);
  connect(SetDefault, &QPushButton::clicked, this, &TToolBarOptionForm::SetDefaultClick);
}

void TToolBarOptionForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Showing the dialog again after hiding it keeps the working copy instead of loading it anew.
  if (!FShown)
    FormShow();
}

void TToolBarOptionForm::FormShow() {
  FShown = true;
  const int tab = InitialTab == 1 ? 1 : 0;
  {
    // The signal is blocked because it would come for tab 1 but not for tab 0, which is current
    // already. The direct call below loads the entries exactly once in both cases.
    const QSignalBlocker blocker(TabControl);
    TabControl->setCurrentIndex(tab);
  }
  TabControlChange(tab);
}

void TToolBarOptionForm::TabControlChange(int tab) {
  Entries.Load(tab);
  ShowLists();
}

// The lists show the working copy, with its selections and the buttons' states.
void TToolBarOptionForm::ShowLists() {
  // Clearing a list and setting its row emit currentRowChanged; with the flag set, the click
  // handlers don't take these passing rows for the user's choice.
  FShowing = true;
  const auto fill = [](QListWidget *list, const QStringList &entries, int selected) {
    list->clear();
    list->addItems(entries);
    list->setCurrentRow(selected);
    if (selected >= 0)
      list->scrollToItem(list->item(selected));
  };
  fill(AvailableList, Entries.Available, Entries.AvailableIndex);
  fill(CurrentList, Entries.Current, Entries.CurrentIndex);
  // The buttons are set here because the handlers that otherwise do it return early during a
  // refill.
  LeftToRight->setEnabled(Entries.CanAdd());
  RightToLeft->setEnabled(Entries.CanRemove());
  FShowing = false;
}

void TToolBarOptionForm::LeftToRightClick() {
  Entries.Add();
  ShowLists();
}

void TToolBarOptionForm::RightToLeftClick() {
  Entries.Remove();
  ShowLists();
}

void TToolBarOptionForm::SetSepClick() {
  Entries.InsertSeparator();
  ShowLists();
  CurrentList->setFocus();
}

void TToolBarOptionForm::AvailableListClick() {
  if (FShowing)
    return;
  // Only the index and the button are updated; calling ShowLists here would clear the list in the
  // middle of its own signal.
  Entries.SelectAvailable(AvailableList->currentRow());
  LeftToRight->setEnabled(Entries.CanAdd());
}

void TToolBarOptionForm::CurrentListClick() {
  if (FShowing)
    return;
  Entries.SelectCurrent(CurrentList->currentRow());
  RightToLeft->setEnabled(Entries.CanRemove());
}

void TToolBarOptionForm::AvailableListDblClick() {
  // Headers can be double-clicked too, and CanAdd turns them away.
  if (Entries.CanAdd())
    LeftToRightClick();
}

void TToolBarOptionForm::CurrentListDblClick() {
  if (Entries.CanRemove())
    RightToLeftClick();
}

// The index counts rows of the source list, so the source decides between adding an entry and
// reordering the bar.
void TToolBarOptionForm::AvailableListDragDrop(const QListWidget *source, int index, int before) {
  if (source == AvailableList)
    Entries.DropAvailable(index, before);
  else if (source == CurrentList)
    Entries.MoveCurrent(index, before);
  // Reset before the lists are shown, or the insertion line would stay after the drop.
  DropIndex = -1;
  ShowLists();
}

void TToolBarOptionForm::AvailableListDrawItem(QPainter &canvas, const QListWidget *list, int index,
                                               const QRect &rect, bool selected) const {
  const QListWidgetItem *row = list->item(index);
  if (!row)
    return;
  const QString entry = row->text();
  const QPalette &palette = this->palette();
  const QColor grey(0x80, 0x80, 0x80);
  const QRect textRect = rect.adjusted(28, 0, 0, 0);
  const auto iconBox = [&] {
    canvas.fillRect(QRect(rect.left() + 2, rect.top() + 1, 20, rect.height() - 2),
                    palette.color(QPalette::Button));
    canvas.setPen(grey);
    // An outline one pixel wide covers one pixel more than its height, so height - 3 frames the
    // area filled with height - 2: 20 pixels in a row of 22.
    canvas.drawRect(QRect(rect.left() + 2, rect.top() + 1, 20, rect.height() - 3));
  };
  if (ToolBarOptions::IsHeader(entry)) {
    canvas.fillRect(rect, palette.color(QPalette::Base));
    const QRect band(rect.left(), rect.top() + 10, rect.width() - 1, rect.height() - 21);
    canvas.fillRect(band, palette.color(QPalette::Button));
    canvas.setPen(selected ? palette.color(QPalette::Highlight) : grey);
    canvas.drawRect(band);
    const QString caption = entry.mid(1);
    QRect captionRect = canvas.fontMetrics().boundingRect(caption);
    captionRect.moveTopLeft(QPoint(rect.left() + 20, rect.top()));
    captionRect.setHeight(rect.height());
    // The cleared area starts at 20 and the caption at 24, so 8 extra pixels leave a gap of 4 on
    // either side where the band is interrupted.
    captionRect.setWidth(captionRect.width() + 8);
    canvas.fillRect(captionRect, palette.color(QPalette::Base));
    canvas.setPen(palette.color(QPalette::WindowText));
    canvas.drawText(rect.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
  } else {
    canvas.fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    if (selected)
      iconBox();
    QString text;
    if (ToolBarOptions::IsSeparator(entry)) {
      canvas.setPen(QPen(grey, 2));
      canvas.drawLine(rect.left() + 6, rect.top() + 11, rect.left() + 18, rect.top() + 11);
      text = u"区切り"_s;
      canvas.setPen(selected ? palette.color(QPalette::HighlightedText) : grey);
    } else {
      const TToolBarListSource &source = Entries.Source();
      // An entry is looked up by name each time it is drawn. One that names no item is still
      // listed, with a substitute caption, so the user can remove it.
      const QAction *item = source.FindMenuItem ? source.FindMenuItem(entry) : nullptr;
      QIcon icon = item ? item->icon() : (ImageList ? ImageList(0) : QIcon());
      text = item ? item->text() : u"不明"_s;
      if (!icon.isNull())
        icon.paint(&canvas, QRect(rect.left() + 4, rect.top() + 3, 16, 16));
      canvas.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    }
    canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
  }
  if (list == CurrentList && DropIndex != -1) {
    // Two rows share the insertion line: with DropIndex 3, row 3 draws it at its top and row 2 at
    // its bottom. For DropIndex 0 only row 0 draws it.
    const int y = index == DropIndex ? rect.top() : index == DropIndex - 1 ? rect.bottom() : -1;
    if (y >= 0) {
      canvas.setPen(Qt::black);
      canvas.drawLine(rect.left() + 2, y, rect.right() - 2, y);
    }
  }
}

bool TToolBarOptionForm::ApplyClick() {
  const int tab = Entries.Tab;
  // On failure the bar is not rebuilt, and the false result makes Button1Click keep the dialog
  // open with the edits intact.
  if (!OptionIni::StoreOrReport(this, [&] { ToolBarOptions::Store(tab, Entries.Current); }))
    return false;
  if (RebuildToolBar)
    RebuildToolBar(tab);
  return true;
}

void TToolBarOptionForm::Button1Click() {
  if (ApplyClick())
    accept();
}

void TToolBarOptionForm::Button2Click() {
  // Drops the working copy only; what Apply has stored before stays in force.
  reject();
}

void TToolBarOptionForm::SetDefaultClick() {
  const QString question = TabControl->tabText(Entries.Tab) +
                           u"を初期設定に戻すと現在の設定は失われます。よろしいですか？"_s;
  if (MessageBox(this, question, u"KEST LINE"_s, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The bar's list has to come first, because the available list leaves out whatever the bar
  // holds. Apply or OK is still needed to store the result through ApplyClick.
  Entries.LoadCurrentList(true);
  Entries.LoadAvailableList();
  ShowLists();
}
