/*
 * Fills the list view from the editor's own text or with hits handed in by a caller, and takes the
 * user from a selected row to the keyword in the text. Run empties the list and searches the open
 * document, and each row found that way remembers where its line stood, with Origin holding the
 * text searched. JumpToSelected follows such a row through Origin while the document can still be
 * activated; other rows are found again by path and line number. Both ways compare the line's text
 * before selecting anything, and the case setting they use is the present one, not that of the
 * search.
 */
#include "checks/SearchSensor.h"

#include "checks/CheckSettings.h"
#include "editor/view/NotePadView.h"
#include "platform/CaseMapping.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/WaitCursor.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

using namespace Qt::StringLiterals;
using namespace CheckSettings;

namespace {
// Places found in folded text are used as places in the unfolded line, so folding has to keep the
// number of characters.
QString Fold(const QString &text, bool matchCase) {
  return matchCase ? text : CaseMapping::UpperCase(text);
}
}  // namespace

void SplitHitPath(const QString &path, QString &folder, QString &fileName) {
  // JumpToSelected knows a hit without a file by these two placeholders joined with a slash, so
  // both sides must use the same constants.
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

TSearchSensor::TSearchSensor(TNotePad *editor, QTreeView *listView, QComboBox *keywordBox)
    : FEditor(editor), FListView(listView), FKeywordBox(keywordBox),
      FRows(new TSearchHitList(listView)) {
  // The model comes before the widths and the style: without it the header has no columns to size
  // or hide.
  FListView->setModel(FRows);
  FListView->setRootIsDecorated(false);
  FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FListView->setUniformRowHeights(true);
  for (int column = 0; column < 5; ++column)
    FListView->setColumnWidth(
        column, ReadInteger(u"SEARCHSENSOR"_s, u"ColumnWidth%1"_s.arg(column), 100));
  FKeywordBox->clear();
  FKeywordBox->addItems(ReadList(u"SEARCHBOXLOG"_s));
  // Called after the widths are set: for the simple style it saves them before hiding the columns,
  // and the destructor writes those saved widths back.
  SetReportStyle(ReadInteger(u"SEARCHSENSOR"_s, u"ViewStyle"_s, 1) != 0);
  // Set after the items, since filling an empty combo box makes its first item current and would
  // replace this text.
  FKeywordBox->setEditText(ReadString(u"SEARCHSENSOR"_s, u"LastKeyWord"_s, QString()));
  QObject::connect(FListView, &QAbstractItemView::doubleClicked, FListView, [this] {
    if (SelectedHit() >= 0)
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
      WriteInteger(u"SEARCHSENSOR"_s, u"ColumnWidth%1"_s.arg(column), ReportWidth(column));
  });
}

void TSearchSensor::LoadSettings() {
  AutoRecheck = ReadBool(u"SEARCHSENSOR"_s, u"AutoRecheck"_s, true);
  UpperLowerChar = ReadBool(u"SEARCHSENSOR"_s, u"UpperLowerChar"_s, false);
}

void TSearchSensor::SetReportStyle(bool report) {
  // Widths are saved only on leaving the detailed style. A second call with false would otherwise
  // read 0 from the columns already hidden.
  if (FReportStyle && !report)
    for (int column = 0; column < TSearchHitList::Columns; ++column)
      FReportWidths[size_t(column)] = FListView->columnWidth(column);
  const bool wasReport = FReportStyle;
  FReportStyle = report;
  FListView->setHeaderHidden(!report);
  for (int column = 1; column < 5; ++column)
    FListView->setColumnHidden(column, !report);
  // Widths are put back only on a real change of style. When the constructor asks for the detailed
  // style, which is already on, the saved widths are still zero and would collapse the columns.
  if (report && !wasReport)
    for (int column = 0; column < TSearchHitList::Columns; ++column)
      FListView->setColumnWidth(column, FReportWidths[size_t(column)]);
}

// A hidden column has no width of its own: the settings keep the one it has
// in the detailed style.
int TSearchSensor::ReportWidth(int column) const {
  return FReportStyle ? FListView->columnWidth(column) : FReportWidths[size_t(column)];
}

void TSearchSensor::Clear() { FRows->Clear(); }

int TSearchSensor::RowCount() const { return FRows->rowCount(); }

// SmallIcon is set from outside after construction, so the icon is fetched each time hits are
// added, and stays as it was while there is no callback.
void TSearchSensor::TakeHitIcon() {
  if (SmallIcon)
    FRows->SetHitIcon(SmallIcon(HitIcon));
}

void TSearchSensor::AddHits(std::vector<TFoundLine> &hits, size_t from, size_t count,
                            const QString &fileName, const QString &keyword, const QString &folder,
                            const QByteArray &utf8Lines) {
  TakeHitIcon();
  FRows->AddHits(FRows->EnterFile(fileName, folder, keyword), hits, from, count, utf8Lines);
}

void TSearchSensor::AddHit(const QString &line, const QString &fileName, const QString &keyword,
                           int lineNumber, const QString &folder) {
  // A found line counts from 0, the caller's number from 1.
  std::vector<TFoundLine> hit{{lineNumber - 1, line}};
  AddHits(hit, 0, 1, fileName, keyword, folder);
}

void TSearchSensor::AddMessage(const QString &text) { FRows->AddMessage(text); }

int TSearchSensor::SelectedHit() const {
  const QModelIndex current = FListView->currentIndex();
  // A row can stay current after its selection is taken away, so being current is not enough.
  // Column 0 speaks for the row, as rows are selected whole.
  if (!current.isValid() || !FListView->selectionModel()->isSelected(current.siblingAtColumn(0)) ||
      FRows->IsMessage(current.row()))
    return -1;
  return current.row();
}

void TSearchSensor::Run(bool force, const QString &keyword) {
  TWaitCursor wait;
  FListView->setUpdatesEnabled(false);
  Clear();
  // Opening holds the search back even when forced, while JumpToSelected opens a file. The list
  // has been emptied by then in either case.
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
  // Origin takes the very text that is split below, so that each row's LineStart is a place in it.
  Origin.Take(text);
  const QString key = Fold(keyword, UpperLowerChar);
  const int file = FRows->EnterFile(fileName, folder, keyword);
  std::vector<TSearchHitList::TRow> hits;
  qsizetype start = 0;
  for (int index = 0; start <= text.size(); ++index) {
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0)
      end = text.size();
    QString line = text.mid(start, end - start);
    if (Fold(line, UpperLowerChar).contains(key))
      hits.push_back({std::move(line), index + 1, file, int(start)});
    start = end + 1;
  }
  TakeHitIcon();
  FRows->AddRows(hits);
  if (hits.empty())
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
bool TSearchSensor::SelectSearchedHit(int row) {
  const QString line = FRows->Caption(row);
  const QString &keyword = FRows->FileOf(row).Keyword;
  int position = FRows->Row(row).LineStart;
  const QString text = FEditor->Text();
  const qsizetype at = Fold(line, UpperLowerChar).indexOf(Fold(keyword, UpperLowerChar));
  // The keyword can be missing from its own row when the case setting was switched on since the
  // search. The last test compares with case whatever the setting, so a line changed only in case
  // is refused.
  if (at < 0 || !Origin.Follow(text, position, int(line.size())) ||
      QStringView(text).mid(position, line.size()) != line) {
    SayKeywordMissing();
    return false;
  }
  // For the line "cab" now at 3 and the keyword "ab", `at` is 1 and the selection runs from 4 for
  // 2 characters.
  FEditor->Select(position + int(at), int(keyword.size()));
  FEditor->ScrollToCaret();
  FEditor->setFocus();
  return true;
}

bool TSearchSensor::JumpToSelected() {
  const int row = SelectedHit();
  if (row < 0)
    return false;
  const QString untitled = UnknownFolder + u'/' + UnsavedFile;
  // Copies: opening the file may run anything that refills the list.
  const TSearchHitList::TRow hit = FRows->Row(row);
  const QString path = FRows->FileOf(row).Path;
  // A hit of the keyword search acts on its own document; once that is
  // closed, a saved one is opened again by its path.
  if (hit.LineStart >= 0) {
    if (Origin.Activate())
      return SelectSearchedHit(row);
    // An untitled document that is closed has no path to open it by.
    if (path == untitled) {
      SayKeywordMissing();
      return false;
    }
  }
  // Keyword and caption are read before OpenFile, as the row may be gone afterwards.
  const QString typed = FRows->FileOf(row).Keyword;
  const QString keyword = Fold(typed, UpperLowerChar);
  const QString caption = Fold(FRows->Caption(row), UpperLowerChar);
  if (path != untitled && !NativePath::Exists(path)) {
    MessageBox(FListView->window(),
               u"ファイルが見つかりませんでした。既に削除されている可能性があります。\r\n"
               u"サーチセンサーに現在の状態を反映するには最新の情報に更新してください。"_s,
               u"KEST LINE"_s, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  const QString active = ActiveFileName ? ActiveFileName() : QString();
  if (path != untitled && path != active && OpenFile) {
    // Opening may set off Run, which then clears the list but does not search.
    Opening = true;
    OpenFile(path);
    Opening = false;
  }
  // No edits are followed here: the line is looked for at its old number only. A number beyond the
  // end gives an empty line, in which a keyword is not found.
  const int lineIndex = hit.LineNumber - 1;
  const QString line =
      lineIndex >= 0 && lineIndex < FEditor->GetLineCount()
          ? Fold(FEditor->Text().section(u'\n', lineIndex, lineIndex), UpperLowerChar)
          : QString();
  const qsizetype at = line.indexOf(keyword);
  // The line need only contain the caption, so text added before or after it does no harm; `at` is
  // taken from the line as it is now.
  if (lineIndex < 0 || !line.contains(caption) || at < 0) {
    SayKeywordMissing();
    return false;
  }
  FEditor->Select(FEditor->GetLinePos(lineIndex) + int(at), int(typed.size()));
  FEditor->ScrollToCaret();
  FEditor->setFocus();
  return true;
}
