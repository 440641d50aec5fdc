#pragma once

#include <QDateTime>
#include <QDialog>

#include <vector>

class QFontMetrics;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;
class TAppInfo;

// One document of backup.dat.
struct TFileLogData {
  QString Key;  // the section: the MD5 of the document's path
  QString OriginalPath;
  int LastCharCode = 0;
  int LastNumber = 0;
  int LastLineBreak = 0;
  QString PC;
  QDateTime LastCopyTime;
  QDateTime FileTime;  // invalid when the document's file is gone
};

// One version of a document: its file or one numbered backup copy.
struct TFileLogItem {
  TFileLogData Data;
  QString VersionPath;
  QDateTime VersionTime;
  qint64 VersionSize = 0;
};

// The backup browser: the documents with numbered backups, the versions of
// the chosen one (newest first) and a read-only preview. It changes no file.
class TFileLogForm : public QDialog {
  Q_OBJECT

public:
  TFileLogForm(TAppInfo &appInfo, QWidget *owner = nullptr);
  ~TFileLogForm() override;

  std::vector<TFileLogData> Entries;
  std::vector<TFileLogData> ShownEntries;
  std::vector<TFileLogItem> Versions;

  QLineEdit *DataListSearchEdit;
  QListWidget *FileLogList;
  QTreeWidget *FileHistoryList;
  QLabel *ViewFileName;
  QPlainTextEdit *Memo;

  void FormShow();
  void DataListSearchEditChange();
  void FileLogListClick();
  void FileHistoryListChange();

  void LoadEntries();
  void FilterEntries(const QString &text);
  void ShowVersions(const TFileLogData &entry);
  int CollectVersions(const TFileLogData &entry);

  static QString AgeText(const QDateTime &reference, const QDateTime &time);
  static QString VersionName(const TFileLogItem &item);
  static QString SizeText(qint64 bytes, bool isUnsigned);
  static QString FormatTime(const QDateTime &time);
  // The second line of an entry: its folder, shortened in the middle to fit.
  static QString FolderLine(const QString &folder, const QFontMetrics &metrics, int width);
  // The cells of a history row, column by column.
  QStringList HistoryRow(const TFileLogItem &item) const;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void FillEntryList();
  void FillHistoryList();

  TAppInfo &FAppInfo;
};
