#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

// The rows of the keyword hit list, held as the hits themselves: the view
// asks for a cell's text only when it paints it, so a search that lists tens
// of thousands of lines makes no item, no cell and no copy of a name per row.
// A message row stands alone and is never acted on.
class TSearchHitList : public QAbstractTableModel {
 public:
  static constexpr int Columns = 5;

  // What the hits of one file share: the names the list shows, the path a
  // hit opens (a name in bytes that are no UTF-8 shows readably but opens by
  // its bytes), and the keyword as typed.
  struct TFile {
    QString ShownName;
    QString ShownFolder;
    QString Path;
    QString Keyword;
  };
  // A row: the line's text, its number from 1 and its file; for a hit of the
  // keyword search where its line stood in the searched text, else -1. A
  // message row has no file and its text in `Line`.
  struct TRow {
    QString Line;
    int LineNumber = 0;
    int File = -1;
    int LineStart = -1;
  };

  using QAbstractTableModel::QAbstractTableModel;

  void SetHitIcon(const QIcon &icon) { FHitIcon = icon; }
  void Clear();
  // The file of the hits that follow, by its name and folder as found; the
  // hits of a search come file by file, so a file is entered once in a row.
  int EnterFile(const QString &fileName, const QString &folder, const QString &keyword);
  // Hits of one file, lines counted from 0: `count` of them from `from` on,
  // their texts moved into the list and announced to the view at once.
  void AddHits(int file, std::vector<std::pair<int, QString>> &hits, size_t from, size_t count);
  // Rows made by the caller, announced to the view at once.
  void AddRows(std::vector<TRow> &rows);
  void AddMessage(const QString &text);

  bool IsMessage(int row) const { return FRows[size_t(row)].File < 0; }
  const TRow &Row(int row) const { return FRows[size_t(row)]; }
  // The file of a hit row.
  const TFile &FileOf(int row) const { return FFiles[size_t(FRows[size_t(row)].File)]; }
  QString Text(int row, int column) const;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

 private:
  template <typename Append>
  void Insert(size_t count, Append append);
  std::vector<TRow> FRows;
  std::vector<TFile> FFiles;
  // The file a name and folder were last entered as, and how they were found.
  QString FLastFileName;
  QString FLastFolder;
  QIcon FHitIcon;
};
