#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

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
                        const std::function<bool(int line, QStringView text)> &hit);

// One thing to search: a file, a modified tab's snapshot standing for its
// file, or the active document's editor text.
struct TFileSearchEntry {
  QString Path;
  // The snapshot to read instead of the file (a modified tab); empty when none.
  QString Snapshot;
  bool Current = false;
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
  // Reads a document by its detected encoding without asking; false for a
  // file that cannot be read as text.
  std::function<bool(const QString &path, QString &text)> ReadFile;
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
  std::vector<TFileSearchEntry> CollectEntries() const;
  bool ReadEntry(const TFileSearchEntry &entry, QString &text, QString &path) const;
  void UpdateRunButton();
  TSearchSensor *FSensor;
  bool FSearching = false;
  bool FShown = false;
};
