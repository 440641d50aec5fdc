#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class TAppInfo;

// One snapshot as the wizard lists it.
struct TRestoreRow {
  QString Caption;     // the document's file name as a list shows it, or "新規ファイル"
  QString LastTime;    // when the snapshot was taken, as recorded
  QString SavedTime;   // the document file's own time, or "既存ファイルなし"
  QString Folder;      // as a list shows it, or "未確定"
  QString Snapshot;    // the snapshot's full path
  QString FullPath;    // the document's path; empty for an untitled one
};

// After an abnormal end: lists the snapshots of unsaved work and brings the
// chosen ones back as modified tabs. A snapshot is deleted only once its text
// is back in a tab, or when the user agreed to discard it; the rest stay for
// the next start.
class TFileRestoreWizardForm : public QDialog {
  Q_OBJECT

public:
  TFileRestoreWizardForm(TAppInfo &appInfo, QWidget *owner = nullptr);
  ~TFileRestoreWizardForm() override;

  QStringList SnapshotFiles;

  // The rows of the snapshots whose record says they hold unsaved work.
  static std::vector<TRestoreRow> ReadRows(const QStringList &snapshots,
                                           const QString &restoreDatPath);
  // "2017/3/5 9:7:30" for a file's last-write time; "既存ファイルなし" without a file.
  static QString FileTimeText(const QString &path);

  QStackedWidget *Pages;
  QWidget *Page01;
  QWidget *Page02;
  QWidget *Page03;
  QLabel *FileCount;
  QTreeWidget *RestoreList;
  QLabel *RestoreCount;
  QPushButton *Button1;
  QPushButton *Preview;
  QPushButton *Next;

  void FormShow();
  void NextClick();
  void PreviewClick();
  void Button1Click();
  void RestoreListChange();
  void RestoreSelected();
  // What closing the wizard does to the snapshots it did not restore.
  void FormDestroy();

  // Snapshots brought back, and snapshots the user agreed to discard.
  QStringList Restored;
  QStringList Discarded;

protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;

private:
  bool RestoreRow(const TRestoreRow &row);
  void DeleteSnapshot(const QString &snapshot);
  void BuildPages();

  TAppInfo &FAppInfo;
  std::vector<TRestoreRow> FRows;
  bool FCleanedUp = false;
};
