#pragma once

#include "checks/SearchedFile.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TSearchSensor;

// The lines of a text that hold a keyword, one call per line however often
// it occurs there. Lines end at CR+LF, CR or LF; `line` counts from 0. The
// callback returns false to stop.
void ForEachLineHolding(const QString &text, const QString &keyword, bool matchCase,
                        const TLineHit &hit);

// One thing to search: a file, a modified tab's snapshot standing for its
// file, or the active document's editor text.
struct TFileSearchEntry {
  QString Path;
  // The snapshot to read instead of the file (a modified tab); empty when none.
  QString Snapshot;
  bool Current = false;
  // The folder's listing typed the file a regular one (TListedFile::Typed);
  // never so for a tab's entry.
  bool ListedAsFile = false;
};

// What one entry gave: whether it could be read, the path its rows show, and
// each line holding the keyword, those of UTF-8 or ASCII as their bytes in
// `Utf8Lines`, a block that the results of other files may share.
struct TFileSearchResult {
  bool Read = false;
  QString Path;
  std::vector<TFoundLine> Hits;
  QByteArray Utf8Lines;
};

// Gives the entries to search, in the order their results are taken.
using TFileSearchLister = std::function<std::vector<TFileSearchEntry>()>;

// Lists, reads and searches the entries on worker threads, so that the
// user-interface thread only lists the hits, however many files a folder
// holds; results are taken in entry order. Each file is read once, by
// detection with the document reader's fallback, binary files skipped.
// Cancels and waits for its workers when it goes.
class TParallelFileSearch {
 public:
  TParallelFileSearch(TFileSearchLister list, const QString &keyword, bool matchCase,
                      const TSearchFallback &fallback, const QString &currentText,
                      const QString &currentPath);
  ~TParallelFileSearch();
  TParallelFileSearch(const TParallelFileSearch &) = delete;
  TParallelFileSearch &operator=(const TParallelFileSearch &) = delete;

  // Waits for the listing, running `idle` while it waits.
  int Count(const std::function<void()> &idle = nullptr);
  // Waits for the result of an entry, running `idle` while it waits.
  TFileSearchResult Take(int index, const std::function<void()> &idle);
  void Cancel();

 private:
  struct TState;
  // Runs `idle` every little while until `ready` holds.
  void WaitFor(std::unique_lock<std::mutex> &lock, const std::function<bool()> &ready,
               const std::function<void()> &idle);
  void List();
  void Work();
  TFileSearchResult Search(const TFileSearchEntry &entry, TSearchedFile &file) const;
  TFileSearchLister FList;
  // Written once by the worker that lists, before the others read it.
  std::vector<TFileSearchEntry> FEntries;
  QString FKeyword;
  bool FMatchCase;
  TFileKeyword FFileKeyword;
  TSearchFallback FFallback;
  QString FCurrentText;
  QString FCurrentPath;
  std::unique_ptr<TState> FState;
};

// Search in files: every file of a folder (not its sub-folders) or every open
// tab; the hits fill the search sensor's list.
class TFileSearchForm : public QDialog {
 public:
  TFileSearchForm(QWidget *owner, TSearchSensor *sensor);

  QStackedWidget *Pages;
  QWidget *SearchPage;
  QComboBox *SearchWord;
  QComboBox *SearchDir;
  QToolButton *SpeedButton1;
  QCheckBox *WithinTabs;
  QCheckBox *MatchCase;
  QWidget *ProcessPage;
  QLabel *InfoPanel;
  QProgressBar *FileProcess;
  QLabel *FileCount;
  QLabel *FoundCount;
  QLabel *SkipCount;
  QPushButton *Cancel;
  QPushButton *Stop;
  QPushButton *Next;
  bool StopRequested = false;

  // What the main window supplies.
  std::function<QString()> CurrentFolder;
  std::function<bool(QWidget *owner, QString &path, const QString &start)> BrowseForFolder;
  // The open tabs as entries, in tab order (untitled tabs left out).
  std::function<std::vector<TFileSearchEntry>()> TabEntries;
  std::function<QString()> CurrentText;
  std::function<QString()> ActiveFileName;
  // What the document reader does with files whose code is not detected.
  std::function<TSearchFallback()> ReadFallback;
  // Before a search: the tool panel shows the keyword page.
  std::function<void()> ShowKeywordPage;

  void FormShow();
  void NextClick();
  void StopClick();
  void SpeedButton1Click();
  void WithinTabsClick();
  void FormClose();
  void SearchFiles();
  bool Searching() const { return FSearching; }

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void done(int result) override;

 private:
  // What lists the entries of this search, off the window's thread.
  TFileSearchLister EntryLister() const;
  void UpdateRunButton();
  TSearchSensor *FSensor;
  // The folder the typed one reads as, by its bytes (NextClick).
  QString FSearchedFolder;
  bool FSearching = false;
  bool FShown = false;
};
