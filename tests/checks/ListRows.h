#pragma once

#include <QStringList>
#include <QTreeWidget>

#include <string>

// A result list as text: one line per row, its non-empty cells joined by " | ".
inline std::string ListRows(const QTreeWidget &list) {
  QStringList rows;
  for (int i = 0; i < list.topLevelItemCount(); ++i) {
    QStringList cells;
    for (int column = 0; column < list.columnCount(); ++column)
      if (!list.topLevelItem(i)->text(column).isEmpty())
        cells << list.topLevelItem(i)->text(column);
    rows << cells.join(" | ");
  }
  return rows.join("\n").toStdString();
}

inline void SelectListRow(QTreeWidget &list, int index) {
  list.setCurrentItem(list.topLevelItem(index));
  list.topLevelItem(index)->setSelected(true);
}
