#pragma once

#include "checks/ResultOrigin.h"
#include "checks/SearchHitList.h"

#include <QIcon>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QTreeView;
class TNotePad;

// The keyword hit list: one row per line that holds the keyword (the line,
// its file, the keyword, its line number, its folder). A row jumps to its
// file and selects the keyword on that line after checking that the line is
// still there.
class TSearchSensor {
 public:
  TSearchSensor(TNotePad *editor, QTreeView *listView, QComboBox *keywordBox);
  ~TSearchSensor();
  TSearchSensor(const TSearchSensor &) = delete;
  TSearchSensor &operator=(const TSearchSensor &) = delete;

  static constexpr int HitIcon = 123;
  static inline const QString UnsavedFile = QStringLiteral("<未保存>");
  static inline const QString UnknownFolder = QStringLiteral("<未確定>");

  void LoadSettings();
  void Clear();
  void Run(bool force, const QString &keyword);
  void SearchDocument(const QString &keyword);
  bool JumpToSelected();
  // Report (true) or list style.
  void SetReportStyle(bool report);
  bool ReportStyle() const { return FReportStyle; }

  // Rows of a search; a message row stands alone and is never acted on.
  void AddHit(const QString &line, const QString &fileName, const QString &keyword, int lineNumber,
              const QString &folder);
  // Hits of one file: `count` of them from `from` on, their texts moved into
  // the list at once, those kept as bytes in `utf8Lines`.
  void AddHits(std::vector<TFoundLine> &hits, size_t from, size_t count, const QString &fileName,
               const QString &keyword, const QString &folder, const QByteArray &utf8Lines = {});
  void AddMessage(const QString &text);
  // The selected row when it is a hit, else -1.
  int SelectedHit() const;
  int RowCount() const;
  const TSearchHitList &Rows() const { return *FRows; }

  bool Opening = false;
  bool AutoRecheck = true;
  // On: compare with case.
  bool UpperLowerChar = false;

  // The active document's path, empty when untitled.
  std::function<QString()> ActiveFileName;
  // Opens a file in a new tab or activates its tab.
  std::function<void(const QString &path)> OpenFile;
  std::function<QIcon(int)> SmallIcon;
  // The document the keyword search went through.
  TResultOrigin Origin;

 private:
  bool SelectSearchedHit(int row);
  void SayKeywordMissing() const;
  void TakeHitIcon();
  int ReportWidth(int column) const;
  TNotePad *FEditor;
  QTreeView *FListView;
  QComboBox *FKeywordBox;
  // Owned by the list view.
  TSearchHitList *FRows;
  bool FReportStyle = true;
  // The column widths of the detailed style, kept while the simple style
  // hides the columns and stretches the first.
  std::array<int, TSearchHitList::Columns> FReportWidths{};
};

// Folder and file name of a path as the hit list shows them; an untitled
// document has none.
void SplitHitPath(const QString &path, QString &folder, QString &fileName);
// True when the keyword occurs in the line, with or without case.
bool LineHolds(const QString &line, const QString &keyword, bool matchCase);
