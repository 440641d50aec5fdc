#pragma once

#include "checks/SearchedFile.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QIcon>
#include <QString>

#include <cstddef>
#include <deque>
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
  // line kept as UTF-8 bytes has them at `Offset` in the block `Bytes` of
  // the list, its `Line` empty. A message row has no file and its text in
  // `Line`.
  struct TRow {
    QString Line;
    int LineNumber = 0;
    int File = -1;
    int LineStart = -1;
    int Bytes = -1;
    qsizetype Offset = 0;
    qsizetype Length = 0;
  };

  using QAbstractTableModel::QAbstractTableModel;

  void SetHitIcon(const QIcon &icon) { FHitIcon = icon; }
  void Clear();
  // The file of the hits that follow, by its name and folder as found; the
  // hits of a search come file by file, so a file is entered once in a row.
  int EnterFile(const QString &fileName, const QString &folder, const QString &keyword);
  // Hits of one file: `count` of them from `from` on, their texts moved into
  // the list and announced to the view at once; those kept as bytes lie in
  // `utf8Lines`, which the list keeps.
  void AddHits(int file, std::vector<TFoundLine> &hits, size_t from, size_t count,
               const QByteArray &utf8Lines);
  // Rows made by the caller, announced to the view at once.
  void AddRows(std::vector<TRow> &rows);
  void AddMessage(const QString &text);

  bool IsMessage(int row) const { return FRows[size_t(row)].File < 0; }
  const TRow &Row(int row) const { return FRows[size_t(row)]; }
  // The file of a hit row.
  const TFile &FileOf(int row) const { return FFiles[size_t(FRows[size_t(row)].File)]; }
  // The row's line, or a message's text.
  QString Caption(int row) const;
  QString Text(int row, int column) const;

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

 private:
  template <typename Append>
  void Insert(size_t count, Append append);
  // Rows and files are added in pieces that stay where they are: a list of
  // tens of thousands of rows kept in one array moved them all into fresh,
  // twice as large storage again and again as it grew, every page of it a
  // fault the first time, on the window's thread.
  std::deque<TRow> FRows;
  std::deque<TFile> FFiles;
  std::vector<QByteArray> FBytes;
  // The file a name and folder were last entered as, and how they were found.
  QString FLastFileName;
  QString FLastFolder;
  QIcon FHitIcon;
};
