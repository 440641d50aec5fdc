#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QPoint>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class QAbstractItemView;
class QHeaderView;
class QWidget;

// One log entry. Kinds: 0 error, 1 notice, 4 quiet (2 and 3 exist as well).
struct TLogItem {
  int Kind = 0;
  QString Output;  // what happened
  QString Target;  // what it happened to
  QString Result;  // outcome
  QString Hint;    // a sentence for the user
  QString Time;
};

class TGlobalOutput;

// Serves the log's rows to the list view on demand, newest first.
class TGlobalOutputModel : public QAbstractTableModel {
  Q_OBJECT

public:
  explicit TGlobalOutputModel(const TGlobalOutput &log) : FLog(log) {}
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Adds the row at the top while `change` puts its entry first.
  void InsertFront(const std::function<void()> &change);
  // Empties the list in one reset while `change` empties the entries.
  void Reset(const std::function<void()> &change);

private:
  const TGlobalOutput &FLog;
  int FCount = 0;
};

// The program's log: entries in memory, newest first, shown in the main
// window's list view; an entry that is not quiet also pops up as a balloon
// over the main editor.
class TGlobalOutput {
public:
  static constexpr int ColumnCount = 5;

  // Both widgets may be null (no list, no balloon).
  TGlobalOutput(QWidget *memo, QAbstractItemView *listView);
  ~TGlobalOutput();
  TGlobalOutput(const TGlobalOutput &) = delete;
  TGlobalOutput &operator=(const TGlobalOutput &) = delete;

  void LoadSettings();
  void Add(int kind, const QString &output, const QString &target, const QString &result,
           const QString &hint);
  // Removes every entry.
  void Clear();

  int Count() const { return int(FItems.size()); }
  const TLogItem &Items(int index) const { return FItems[size_t(index)]; }
  bool NoticeSilent() const { return FNoticeSilent; }
  TGlobalOutputModel *Model() const { return FModel.get(); }

  // The index into the main window's small icons for a kind, -1 for none.
  static int IconIndex(int kind);
  static QString ColumnCaption(int column);
  static const char *TimeFormat() { return "hh:mm:ss yy/MM/dd"; }

  // Supplies the icon of an index of the main window's small icon list.
  std::function<QIcon(int index)> SmallIcon;
  // Shows the balloon (title, description) at a screen point; replaced by
  // the main window's own balloon or by tests.
  std::function<void(const QString &title, const QString &description, QPoint at)> ShowNoticeHint;

private:
  QHeaderView *Header() const;
  void ShowBalloon(const TLogItem &item);
  void SaveColumnWidths() const;

  QWidget *FMemo;
  QAbstractItemView *FListView;
  bool FNoticeSilent = false;
  std::deque<TLogItem> FItems;
  std::unique_ptr<TGlobalOutputModel> FModel;
};
