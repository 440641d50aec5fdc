/*
 * Fills a tree list that shows found values as a table with headers or as one bare column, and
 * leads from a value back to its place in the editor. Setup comes first, since switching views and
 * saving widths go by the column count it sets. AppendUnquoted strips a value and gives its
 * column; SelectValue takes such a column with a line index counted as SplitLines counts, and
 * compares against the editor's current text before selecting.
 */
#include "css/SensorList.h"

#include "markup/MarkupEditor.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

const QString IniName = QStringLiteral("Kestline.ini");

}  // namespace

namespace SensorList {

void Setup(QTreeWidget *list, const QString &section, const QStringList &columns) {
  list->setColumnCount(static_cast<int>(columns.size()));
  list->setHeaderLabels(columns);
  list->setRootIsDecorated(false);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setUniformRowHeights(true);
  for (int i = 0; i < columns.size(); ++i)
    list->setColumnWidth(i, Settings().ReadIniInteger(IniName, section,
                                                      QStringLiteral("ColumnWidth%1").arg(i), 100));
  SetReportView(list,
                Settings().ReadIniInteger(IniName, section, QStringLiteral("ViewStyle"), 1) != 0);
}

void SaveColumnWidths(QTreeWidget *list, const QString &section) {
  for (int i = 0; i < list->columnCount(); ++i)
    Settings().WriteIniInteger(IniName, section, QStringLiteral("ColumnWidth%1").arg(i),
                               list->columnWidth(i));
}

// Column 0 stays visible in both views. The choice is kept as a dynamic property of the widget, so
// IsReportView gives false for a list where none was set.
void SetReportView(QTreeWidget *list, bool report) {
  list->setHeaderHidden(!report);
  for (int i = 1; i < list->columnCount(); ++i) list->setColumnHidden(i, !report);
  list->setProperty("klReportView", report);
}

bool IsReportView(const QTreeWidget *list) {
  return list->property("klReportView").toBool();
}

// Clearing deletes the earlier rows, so pointers to them end here; the list owns the new row.
QTreeWidgetItem *ShowMessage(QTreeWidget *list, const QString &text) {
  list->clear();
  auto *item = new QTreeWidgetItem(list);
  item->setText(0, text);
  return item;
}

bool SelectValue(TMarkupEditor &editor, QWidget *owner, int line, int offset,
                 const QString &value) {
  const QString text = editor.Text();
  const std::vector<TLine> lines = SplitLines(text);
  // An empty value would match anywhere, so it counts as not found. An offset past the line's end
  // yields an empty piece, which fails the comparison.
  const bool found = !value.isEmpty() && line >= 0 && line < static_cast<int>(lines.size()) &&
                     lines[line].Text.mid(offset, value.size()) == value;
  if (!found) {
    MessageBox(
        owner,
        QStringLiteral(
            "項目が見つかりませんでした。\r\nファイル内容が書きかえられた可能性があります。\r\n"
            "解析結果に現在の状態を反映するには\r\n最新の情報に更新してください。"),
        QStringLiteral("KEST LINE"), MB_ICONINFORMATION | MB_OK);
    return false;
  }
  editor.SetSelectionStart(lines[line].Start + offset);
  editor.SetSelectionLength(static_cast<int>(value.size()));
  editor.ScrollToCaret();
  editor.SetFocus();
  return true;
}

// Written in place after what out holds: a sensor calls this once per value.
int AppendUnquoted(QStringView raw, int base, QString &out) {
  int offset = base;
  const qsizetype from = out.size();
  out.resize(from + raw.size());
  QChar *write = out.data() + from;
  qsizetype kept = 0;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] == u'\\' && i + 1 < raw.size() && raw[i + 1] == u'"') {
      ++i;
      continue;
    }
    if (raw[i] == u'"' || raw[i] == u'\'')
      continue;
    // Follows i until the first character is kept: with base 10 and raw 'abc' in its quotes, i is
    // 1 there and offset becomes 11.
    if (kept == 0)
      offset = base + static_cast<int>(i);
    write[kept++] = raw[i];
  }
  out.resize(from + kept);
  return offset;
}

QString Unquoted(QStringView raw, int base, int &offset) {
  QString value;
  offset = AppendUnquoted(raw, base, value);
  return value;
}

// The lines are views into text, which must outlive them.
std::vector<TLine> SplitLines(const QString &text) {
  std::vector<TLine> lines;
  lines.reserve(size_t(text.count(u'\n')) + 1);
  int start = 0;
  const int size = static_cast<int>(text.size());
  // Running to size itself adds the last line, which has no break after it; empty text gives one
  // empty line. For "a\r\nb" the starts are 0 and 3.
  for (int i = 0; i <= size; ++i) {
    if (i < size && text.at(i) != u'\n' && text.at(i) != u'\r')
      continue;
    lines.push_back({QStringView(text).mid(start, i - start), start});
    // A CR LF pair is one break, as the editor counts it.
    if (i + 1 < size && text.at(i) == u'\r' && text.at(i + 1) == u'\n')
      ++i;
    start = i + 1;
  }
  return lines;
}

}  // namespace SensorList
