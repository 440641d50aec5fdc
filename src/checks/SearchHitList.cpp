/*
 * Keeps the hits of a text search as rows of a flat Qt table model: found line, file, keyword,
 * line number and folder. EnterFile gives a file its number and AddHits stores that number in the
 * rows, so the texts about a file are held once for all its hits. A row has either its own text or
 * a place in a shared block of UTF-8 bytes that is decoded when a view asks for it. Rows refer to
 * files and blocks by index, which is why Clear drops all three together.
 */
#include "checks/SearchHitList.h"

#include "platform/NativePath.h"

#include <QBrush>
#include <QColor>

using namespace Qt::StringLiterals;

namespace {
const QBrush ShadedRowBrush(QColor(240, 241, 251));
const QColor MessageText(128, 128, 128);
}  // namespace

void TSearchHitList::Clear() {
  // Everything is emptied inside the reset, so attached views give up their indexes and do not ask
  // for rows that are gone.
  beginResetModel();
  // The storage of a large search is given back, not kept for the next.
  std::deque<TRow>().swap(FRows);
  std::deque<TFile>().swap(FFiles);
  std::vector<QByteArray>().swap(FBytes);
  FLastFileName.clear();
  FLastFolder.clear();
  endResetModel();
}

// Only the entry made last is compared: files A, A, B, A get the numbers 0, 0, 1, 2. The names as
// given are kept for this, because the shown ones may differ from them. A new keyword also starts
// a new entry.
int TSearchHitList::EnterFile(const QString &fileName, const QString &folder,
                              const QString &keyword) {
  if (FFiles.empty() || fileName != FLastFileName || folder != FLastFolder ||
      keyword != FFiles.back().Keyword) {
    // The files of a search in a folder share it: it is made fit to show once.
    QString shownFolder = !FFiles.empty() && folder == FLastFolder ? FFiles.back().ShownFolder
                                                                   : NativePath::ShownInLine(folder);
    FFiles.push_back({NativePath::ShownInLine(fileName), std::move(shownFolder),
                      folder + u'/' + fileName, keyword});
    FLastFileName = fileName;
    FLastFolder = folder;
  }
  return int(FFiles.size()) - 1;
}

// `append` must add exactly `count` rows, as the range is announced before: with 10 rows and 3 new
// ones it is 10 to 12. A count of 0 would announce a range ending before its start.
template <typename Append>
void TSearchHitList::Insert(size_t count, Append append) {
  if (count == 0)
    return;
  const int first = int(FRows.size());
  beginInsertRows(QModelIndex(), first, first + int(count) - 1);
  append();
  endInsertRows();
}

// Blocks are compared by address, not by content: copies of a QByteArray share their data, and the
// copy held in FBytes keeps that address from being reused.
void TSearchHitList::AddHits(int file, std::vector<TFoundLine> &hits, size_t from, size_t count,
                             const QByteArray &utf8Lines) {
  // The runs of one file's hits share its block of bytes.
  if (!utf8Lines.isEmpty() && (FBytes.empty() || FBytes.back().constData() != utf8Lines.constData()))
    FBytes.push_back(utf8Lines);
  const int bytes = utf8Lines.isEmpty() ? -1 : int(FBytes.size()) - 1;
  Insert(count, [&] {
    for (size_t i = from; i < from + count; ++i) {
      TFoundLine &hit = hits[i];
      // An offset of 0 or more means the text lies in the block; otherwise it is moved out of
      // `hits`, which the caller loses. Line counts from 0 and is stored from 1.
      if (hit.Offset >= 0)
        FRows.push_back({QString(), hit.Line + 1, file, -1, bytes, hit.Offset, hit.Length});
      else
        FRows.push_back({std::move(hit.Text), hit.Line + 1, file, -1});
    }
  });
}

void TSearchHitList::AddRows(std::vector<TRow> &rows) {
  Insert(rows.size(), [&] {
    for (TRow &row : rows)
      FRows.push_back(std::move(row));
  });
}

void TSearchHitList::AddMessage(const QString &text) {
  // A message has no file and no block, so it shows its text in the first column and nothing in
  // the others.
  Insert(1, [&] { FRows.push_back({text, 0, -1, -1}); });
}

QString TSearchHitList::Caption(int row) const {
  const TRow &hit = Row(row);
  if (hit.Bytes < 0)
    return hit.Line;
  // Offset and Length count bytes, not characters; a kana takes three.
  return QString::fromUtf8(FBytes[size_t(hit.Bytes)].constData() + hit.Offset, hit.Length);
}

QString TSearchHitList::Text(int row, int column) const {
  const TRow &hit = Row(row);
  if (column == 0)
    return Caption(row);
  // Has to come before the lookup: -1 cast to size_t would be a huge index.
  if (hit.File < 0)
    return QString();
  const TFile &file = FFiles[size_t(hit.File)];
  switch (column) {
    case 1:
      return file.ShownName;
    case 2:
      return file.Keyword;
    case 3:
      return QString::number(hit.LineNumber);
    case 4:
      return file.ShownFolder;
    default:
      return QString();
  }
}

int TSearchHitList::rowCount(const QModelIndex &parent) const {
  // Rows have no children, so under a valid parent the count is 0.
  return parent.isValid() ? 0 : int(FRows.size());
}

int TSearchHitList::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : Columns;
}

QVariant TSearchHitList::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount())
    return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return Text(index.row(), index.column());
    case Qt::DecorationRole:
      if (index.column() == 0 && !IsMessage(index.row()) && !FHitIcon.isNull())
        return FHitIcon;
      return QVariant();
    case Qt::BackgroundRole:
      // Every second row is shaded.
      return index.row() % 2 == 1 ? QVariant(ShadedRowBrush) : QVariant();
    case Qt::ForegroundRole:
      return IsMessage(index.row()) && index.column() == 0 ? QVariant(MessageText) : QVariant();
    default:
      return QVariant();
  }
}

QVariant TSearchHitList::headerData(int section, Qt::Orientation orientation, int role) const {
  static const QString captions[Columns] = {u"検出行"_s, u"ファイル名"_s, u"キーワード"_s,
                                            u"行"_s, u"場所"_s};
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < Columns)
    return captions[section];
  return QVariant();
}

Qt::ItemFlags TSearchHitList::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  // ItemNeverHasChildren spares views the question whether a row can be expanded.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
