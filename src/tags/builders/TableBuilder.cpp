/*
 * Builds the markup of an empty table and runs the popup grid that picks its size. Mouse events of
 * the grid's viewport arrive through the event filter: a move sets the current cell, refits the
 * grid and rewrites the size label, and a press inserts the table or just closes the window. The
 * grid's current cell is the only record of the chosen size: the delegate paints from it and the
 * insertion reads it.
 */
#include "tags/builders/TableBuilder.h"

#include "markup/HtmlMethod.h"
#include "markup/MarkupEditor.h"
#include "tags/commands/TagEnvironment.h"

#include <QCursor>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace TableBuilder {

// Rows 2 and cells 3 give two TR pairs with three TD pairs each; zero rows give a bare TABLE pair.
QString TableText(int rows, int cells) {
  const QString tr = TagEnv::FormatTag(QStringLiteral("<TR>"));
  const QString trEnd = TagEnv::FormatTag(QStringLiteral("</TR>"));
  const QString cell = TagEnv::FormatTag(QStringLiteral("<TD>")) +
                       TagEnv::FormatTag(QStringLiteral("</TD>"));
  QString text = TagEnv::FormatTag(QStringLiteral("<TABLE>"));
  for (int row = 0; row < rows; ++row)
    text += tr + cell.repeated(cells) + trEnd;
  text += TagEnv::FormatTag(QStringLiteral("</TABLE>"));
  return THtmlMethod::FormatHtml(text);
}

}  // namespace TableBuilder

namespace {

// FitToGrid reckons with 26 per cell, so a change here needs one there.
constexpr int CellSize = 25;
const QColor Highlight(176, 206, 213);

// Cells up to the current one are highlighted; cell texts are never drawn.
class TTableCellDelegate : public QStyledItemDelegate {
 public:
  explicit TTableCellDelegate(QTableWidget *grid) : QStyledItemDelegate(grid), FGrid(grid) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    const bool inside = index.column() <= FGrid->currentColumn() && index.row() <= FGrid->currentRow();
    painter->fillRect(option.rect, inside ? Highlight : QColor(Qt::white));
  }

 private:
  QTableWidget *FGrid;
};

}  // namespace

TBuildTableForm::TBuildTableForm(QWidget *owner, TMarkupEditor *editor)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), FEditor(editor) {
  setObjectName(QStringLiteral("BuildTableForm"));
  // The form must be created with new. Qt defers the deletion to the event loop, so a handler that
  // calls close() can still return through this object.
  setAttribute(Qt::WA_DeleteOnClose);
  TablePanel = new QFrame(this);
  TablePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  TableGrid = new QTableWidget(4, 4, TablePanel);
  TableGrid->horizontalHeader()->hide();
  TableGrid->verticalHeader()->hide();
  TableGrid->horizontalHeader()->setDefaultSectionSize(CellSize);
  TableGrid->verticalHeader()->setDefaultSectionSize(CellSize);
  TableGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TableGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TableGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TableGrid->setSelectionMode(QAbstractItemView::NoSelection);
  TableGrid->setFocusPolicy(Qt::NoFocus);
  TableGrid->setItemDelegate(new TTableCellDelegate(TableGrid));
  // Without tracking, Qt reports moves only while a button is held.
  TableGrid->viewport()->setMouseTracking(true);
  TableGrid->viewport()->installEventFilter(this);
  auto *panelLayout = new QVBoxLayout(TablePanel);
  panelLayout->setContentsMargins(1, 1, 1, 1);
  panelLayout->addWidget(TableGrid);
  SizePanel = new QLabel(QStringLiteral("20 x 20"), this);
  SizePanel->setFixedHeight(20);
  SizePanel->setAlignment(Qt::AlignCenter);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(TablePanel, 1);
  layout->addWidget(SizePanel);
  TableGrid->setCurrentCell(0, 0);
}

// Qt reports -1 when there is no current cell; 0 keeps the size at 1 x 1 or more.
int TBuildTableForm::Col() const {
  return qMax(0, TableGrid->currentColumn());
}

int TBuildTableForm::Row() const {
  return qMax(0, TableGrid->currentRow());
}

// FShown keeps a repeated show event from moving the popup and resetting the cell.
void TBuildTableForm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (!FShown) {
    FShown = true;
    FormShow();
  }
}

void TBuildTableForm::FitToGrid() {
  resize(TableGrid->columnCount() * 26 + 20, TableGrid->rowCount() * 26 + 42);
}

void TBuildTableForm::FormShow() {
  move(QCursor::pos() - QPoint(5, 5));
  TableGrid->setCurrentCell(0, 0);
  // What FitToGrid gives for the 4 x 4 start grid: 4 * 26 + 20 and 4 * 26 + 42.
  resize(124, 146);
}

void TBuildTableForm::TableGridMouseMove(const QPoint &position) {
  const int column = TableGrid->columnAt(position.x());
  const int row = TableGrid->rowAt(position.y());
  const int c = qMax(0, column);
  const int r = qMax(0, row);
  if (c != Col() || r != Row()) {
    // Keeps one spare column past the pointer: c = 3 sets 5 columns. Moving back shrinks the grid
    // again, but below 2 the count stays as it is.
    if (c >= 2)
      TableGrid->setColumnCount(c + 2);
    if (r >= 2)
      TableGrid->setRowCount(r + 2);
    TableGrid->setCurrentCell(r, c);
    FitToGrid();
    // The highlight covers more cells than the old and new current one, so the whole viewport is
    // repainted.
    TableGrid->viewport()->update();
  }
  SizePanel->setText(QStringLiteral("%1 x %2 表").arg(column + 1).arg(row + 1));
}

void TBuildTableForm::TableGridMouseDown(Qt::MouseButton button) {
  if (button == Qt::LeftButton) {
    // The editor given to the constructor wins; with neither editor the click only closes the
    // window.
    TMarkupEditor *editor = FEditor ? FEditor : TagEnv::Editor();
    if (editor) {
      editor->SetSelectedText(TableBuilder::TableText(Row() + 1, Col() + 1));
      editor->SetFocus();
    }
  }
  close();
}

bool TBuildTableForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == TableGrid->viewport()) {
    if (event->type() == QEvent::MouseMove) {
      TableGridMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
      // Stops the table's own mouse handling from changing the current cell.
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
      TableGridMouseDown(static_cast<QMouseEvent *>(event)->button());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool TBuildTableForm::event(QEvent *event) {
  // Losing activation (a click elsewhere, another window) closes the grid.
  if (event->type() == QEvent::WindowDeactivate && isVisible())
    close();
  return QWidget::event(event);
}
