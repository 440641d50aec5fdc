/*
 * Turns an item view's model into text that a check can compare in one go, and selects a row for
 * it.
 */
#pragma once

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QStringList>

#include <string>

// A result list as text: one line per row, its non-empty cells joined by " | ".
inline std::string ListRows(const QAbstractItemView &list) {
  const QAbstractItemModel &rows = *list.model();
  QStringList lines;
  for (int i = 0; i < rows.rowCount(); ++i) {
    QStringList cells;
    for (int column = 0; column < rows.columnCount(); ++column)
      if (const QString text = rows.index(i, column).data().toString(); !text.isEmpty())
        cells << text;
    // A row with no filled cells still adds an empty line.
    lines << cells.join(" | ");
  }
  return lines.join("\n").toStdString();
}

inline void SelectListRow(QAbstractItemView &list, int index) {
  const QModelIndex row = list.model()->index(index, 0);
  list.setCurrentIndex(row);
  // Rows widens column 0 to the whole row; Select adds to the selection already there.
  list.selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
