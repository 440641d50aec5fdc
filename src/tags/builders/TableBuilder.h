#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QTableWidget;
class TMarkupEditor;

namespace TableBuilder {

// An empty table of `rows` rows of `cells` cells, each tag in the configured
// case, re-indented into lines.
QString TableText(int rows, int cells);

}  // namespace TableBuilder

// The drop-down grid that picks the size of an empty table: the grid grows
// with the pointer, a left click inserts the table, any other click or the
// loss of activation closes it. It frees itself when it closes.
class TBuildTableForm : public QWidget {
  Q_OBJECT

 public:
  explicit TBuildTableForm(QWidget *owner, TMarkupEditor *editor = nullptr);

  QFrame *TablePanel;
  QTableWidget *TableGrid;
  QLabel *SizePanel;

  // The cell the size is taken from: columns = Col + 1, rows = Row + 1.
  int Col() const;
  int Row() const;

  void FormShow();
  // The pointer over the grid, in the grid's viewport coordinates.
  void TableGridMouseMove(const QPoint &position);
  void TableGridMouseDown(Qt::MouseButton button);

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool event(QEvent *event) override;

 private:
  void FitToGrid();
  TMarkupEditor *FEditor;
  bool FShown = false;
};
