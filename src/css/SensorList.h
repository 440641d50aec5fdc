#pragma once

#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TMarkupEditor;

// What the class and colour sensors share: their list in its two views, the
// column widths they keep, and the selection of a found value in the editor.
namespace SensorList {

// Columns, widths from section (ColumnWidth0 …, 100 each) and the view style
// (ViewStyle, 1 report, 0 list).
void Setup(QTreeWidget *list, const QString &section, const QStringList &columns);
void SaveColumnWidths(QTreeWidget *list, const QString &section);
// The report view shows every column with its header; the list view the
// values alone.
void SetReportView(QTreeWidget *list, bool report);
bool IsReportView(const QTreeWidget *list);
// Empties the list and shows one message row.
QTreeWidgetItem *ShowMessage(QTreeWidget *list, const QString &text);
// Selects value at column offset (0-based) of document line line (0-based) of
// the editor's text; when the text there is no longer the value, tells the
// user to refresh and returns false.
bool SelectValue(TMarkupEditor &editor, QWidget *owner, int line, int offset, const QString &value);
// A value without its quotes and backslash-quote pairs; offset becomes the
// column of its first kept character, base when it keeps none.
QString Unquoted(QStringView raw, int base, int &offset);
// The same value appended to out; returns its offset.
int AppendUnquoted(QStringView raw, int base, QString &out);
// The document lines of a text, each with the offset of its first character.
struct TLine {
  QStringView Text;
  int Start = 0;
};
std::vector<TLine> SplitLines(const QString &text);

}  // namespace SensorList
