#include "checks/SearchSensor.h"

#include "checks/CheckSettings.h"
#include "editor/view/NotePadView.h"
#include "platform/CaseMapping.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace CheckSettings;

namespace {
constexpr int MessageRole = Qt::UserRole + 1;
// A hit of the keyword search: where its line stood in the searched text.
constexpr int LineStartRole = Qt::UserRole + 2;
// The path a hit opens, apart from its shown file and folder columns: a
// name in bytes that are no UTF-8 shows readably but opens by its bytes.
constexpr int PathRole = Qt::UserRole + 3;
const QBrush ShadedRowBrush(QColor(240, 241, 251));
const QColor MessageText(128, 128, 128);

QString Fold(const QString &text, bool matchCase) {
  return matchCase ? text : CaseMapping::UpperCase(text);
}
}  // namespace

void SplitHitPath(const QString &path, QString &folder, QString &fileName) {
  if (path.isEmpty()) {
    folder = TSearchSensor::UnknownFolder;
    fileName = TSearchSensor::UnsavedFile;
    return;
  }
  const QFileInfo info(path);
  fileName = info.fileName();
  folder = info.path();
}

bool LineHolds(const QString &line, const QString &keyword, bool matchCase) {
  if (matchCase)
    return line.contains(keyword);
  return CaseMapping::UpperCase(line).contains(CaseMapping::UpperCase(keyword));
}

TSearchSensor::TSearchSensor(TNotePad *editor, QTreeWidget *listView, QComboBox *keywordBox)
    : FEditor(editor), FListView(listView), FKeywordBox(keywordBox) {
  FListView->setColumnCount(5);
  FListView->setHeaderLabels({u"検出行"_s, u"ファイル名"_s, u"キーワード"_s, u"行"_s, u"場所"_s});
  FListView->setRootIsDecorated(false);
  FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FListView->setUniformRowHeights(true);
  for (int column = 0; column < 5; ++column)
    FListView->setColumnWidth(
        column, ReadInteger(u"SEARCHSENSOR"_s, u"ColumnWidth%1"_s.arg(column), 100));
  FKeywordBox->clear();
  FKeywordBox->addItems(ReadList(u"SEARCHBOXLOG"_s));
  SetReportStyle(ReadInteger(u"SEARCHSENSOR"_s, u"ViewStyle"_s, 1) != 0);
  FKeywordBox->setEditText(ReadString(u"SEARCHSENSOR"_s, u"LastKeyWord"_s, QString()));
  QObject::connect(FListView, &QTreeWidget::itemDoubleClicked, FListView, [this] {
    if (SelectedHit())
      JumpToSelected();
  });
  Clear();
  AddMessage(u"実行ボタンで検索開始..."_s);
  LoadSettings();
}

TSearchSensor::~TSearchSensor() {
  WriteWhileClosing([this] {
    WriteString(u"SEARCHSENSOR"_s, u"LastKeyWord"_s, FKeywordBox->currentText());
    QStringList items;
    for (int i = 0; i < FKeywordBox->count(); ++i)
      items << FKeywordBox->itemText(i);
    WriteList(u"SEARCHBOXLOG"_s, items, int(items.size()));
    for (int column = 0; column < 5; ++column)
      WriteInteger(u"SEARCHSENSOR"_s, u"ColumnWidth%1"_s.arg(column), FListView->columnWidth(column));
  });
}

void TSearchSensor::LoadSettings() {
  AutoRecheck = ReadBool(u"SEARCHSENSOR"_s, u"AutoRecheck"_s, true);
  UpperLowerChar = ReadBool(u"SEARCHSENSOR"_s, u"UpperLowerChar"_s, false);
}

void TSearchSensor::SetReportStyle(bool report) {
  FReportStyle = report;
  FListView->setHeaderHidden(!report);
  for (int column = 1; column < 5; ++column)
    FListView->setColumnHidden(column, !report);
}

void TSearchSensor::Clear() { FListView->clear(); }

int TSearchSensor::RowCount() const { return FListView->topLevelItemCount(); }

// A row is made whole before it joins the list: every change to a row in the
// list is announced to the view, and a search in files adds tens of
// thousands of them.
void TSearchSensor::ShadeAt(QTreeWidgetItem *row, int index) {
  if (index % 2 == 1)
    for (int column = 0; column < 5; ++column)
      row->setBackground(column, ShadedRowBrush);
}

void TSearchSensor::AddRow(QTreeWidgetItem *row) {
  ShadeAt(row, RowCount());
  FListView->addTopLevelItem(row);
}

void TSearchSensor::AddHits(const std::vector<std::pair<int, QString>> &hits, size_t from,
                            size_t count, const QString &fileName, const QString &keyword,
                            const QString &folder) {
  // One insertion for the lot: the view lays out and announces it once.
  QList<QTreeWidgetItem *> rows;
  rows.reserve(qsizetype(count));
  const int first = RowCount();
  for (size_t i = from; i < from + count; ++i) {
    QTreeWidgetItem *row = NewHitRow(hits[i].second, fileName, keyword, hits[i].first + 1, folder);
    ShadeAt(row, first + int(rows.size()));
    rows << row;
  }
  FListView->addTopLevelItems(rows);
}

QTreeWidgetItem *TSearchSensor::NewHitRow(const QString &line, const QString &fileName,
                                          const QString &keyword, int lineNumber,
                                          const QString &folder) {
  // The hits of a search come file by file: the names shown are worked out
  // once for each file.
  if (fileName != FHitFile.FileName || folder != FHitFile.Folder || FHitFile.Path.isEmpty())
    FHitFile = {fileName, folder, NativePath::Shown(fileName), NativePath::Shown(folder),
                folder + u'/' + fileName};
  auto *row = new QTreeWidgetItem({line, FHitFile.ShownName, keyword, QString::number(lineNumber),
                                   FHitFile.ShownFolder});
  row->setData(0, PathRole, FHitFile.Path);
  if (SmallIcon)
    row->setIcon(0, SmallIcon(HitIcon));
  return row;
}

void TSearchSensor::AddHit(const QString &line, const QString &fileName, const QString &keyword,
                           int lineNumber, const QString &folder) {
  AddRow(NewHitRow(line, fileName, keyword, lineNumber, folder));
}

void TSearchSensor::AddMessage(const QString &text) {
  auto *row = new QTreeWidgetItem({text});
  row->setData(0, MessageRole, true);
  row->setForeground(0, MessageText);
  AddRow(row);
}

bool TSearchSensor::IsMessageRow(const QTreeWidgetItem *row) const {
  return row && row->data(0, MessageRole).toBool();
}

QTreeWidgetItem *TSearchSensor::SelectedHit() const {
  QTreeWidgetItem *row = FListView->currentItem();
  if (!row || !row->isSelected() || IsMessageRow(row))
    return nullptr;
  return row;
}

void TSearchSensor::Run(bool force, const QString &keyword) {
  TWaitCursor wait;
  FListView->setUpdatesEnabled(false);
  Clear();
  if (!Opening && (AutoRecheck || force)) {
    if (FKeywordBox->currentText().isEmpty())
      AddMessage(u"検索キーワードが指定されていません"_s);
    else
      SearchDocument(keyword);
  }
  FListView->setUpdatesEnabled(true);
}

void TSearchSensor::SearchDocument(const QString &keyword) {
  QString folder;
  QString fileName;
  SplitHitPath(ActiveFileName ? ActiveFileName() : QString(), folder, fileName);
  const QString text = FEditor->Text();
  Origin.Take(text);
  const QString key = Fold(keyword, UpperLowerChar);
  const int before = RowCount();
  qsizetype start = 0;
  for (int index = 0; start <= text.size(); ++index) {
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0)
      end = text.size();
    const QString line = text.mid(start, end - start);
    if (Fold(line, UpperLowerChar).contains(key)) {
      QTreeWidgetItem *row = NewHitRow(line, fileName, keyword, index + 1, folder);
      row->setData(0, LineStartRole, int(start));
      AddRow(row);
    }
    start = end + 1;
  }
  if (RowCount() == before)
    AddMessage(u"見つかりませんでした"_s);
}

void TSearchSensor::SayKeywordMissing() const {
  MessageBox(FListView->window(),
             u"キーワードが見つかりませんでした。ファイル内容が書きかえられた可能性があります。\r\n"
             u"サーチセンサに現在の状態を反映するには最新の情報に更新してください。"_s,
             u"KEST LINE"_s, MB_OK | MB_ICONINFORMATION);
}

// The keyword on the row's line in the searched document, the line followed
// through the edits since the search.
bool TSearchSensor::SelectSearchedHit(const QTreeWidgetItem *row) {
  const QString line = row->text(0);
  int position = row->data(0, LineStartRole).toInt();
  const QString text = FEditor->Text();
  const qsizetype at = Fold(line, UpperLowerChar).indexOf(Fold(row->text(2), UpperLowerChar));
  if (at < 0 || !Origin.Follow(text, position, int(line.size())) ||
      QStringView(text).mid(position, line.size()) != line) {
    SayKeywordMissing();
    return false;
  }
  FEditor->Select(position + int(at), int(row->text(2).size()));
  FEditor->ScrollToCaret();
  FEditor->setFocus();
  return true;
}

bool TSearchSensor::JumpToSelected() {
  const QTreeWidgetItem *row = SelectedHit();
  if (!row)
    return false;
  const QString untitled = UnknownFolder + u'/' + UnsavedFile;
  const QString path = row->data(0, PathRole).toString();
  // A hit of the keyword search acts on its own document; once that is
  // closed, a saved one is opened again by its path.
  if (row->data(0, LineStartRole).isValid()) {
    if (Origin.Activate())
      return SelectSearchedHit(row);
    if (path == untitled) {
      SayKeywordMissing();
      return false;
    }
  }
  const QString keyword = Fold(row->text(2), UpperLowerChar);
  const QString caption = Fold(row->text(0), UpperLowerChar);
  if (path != untitled && !NativePath::Exists(path)) {
    MessageBox(FListView->window(),
               u"ファイルが見つかりませんでした。既に削除されている可能性があります。\r\n"
               u"サーチセンサーに現在の状態を反映するには最新の情報に更新してください。"_s,
               u"KEST LINE"_s, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  const QString active = ActiveFileName ? ActiveFileName() : QString();
  if (path != untitled && path != active && OpenFile) {
    Opening = true;
    OpenFile(path);
    Opening = false;
  }
  const int lineIndex = row->text(3).toInt() - 1;
  const QString line =
      lineIndex >= 0 && lineIndex < FEditor->GetLineCount()
          ? Fold(FEditor->Text().section(u'\n', lineIndex, lineIndex), UpperLowerChar)
          : QString();
  const qsizetype at = line.indexOf(keyword);
  if (lineIndex < 0 || !line.contains(caption) || at < 0) {
    SayKeywordMissing();
    return false;
  }
  FEditor->Select(FEditor->GetLinePos(lineIndex) + int(at), int(row->text(2).size()));
  FEditor->ScrollToCaret();
  FEditor->setFocus();
  return true;
}
