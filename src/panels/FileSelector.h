#pragma once

#include "panels/FolderWatcher.h"

#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QDateTime;
class QLineEdit;
class QPainter;
class QWidget;
class TAnyPicture;
class TAppInfo;

// One entry of a folder listing.
struct TFileItem {
  QImage Thumbnail;
  QString Name;
  QString FullPath;
  QString Folder;
  // From the last "." of the name on, as written; ".!!1" a folder, ".!!0" a
  // drive (a root or mounted volume of "My Computer").
  QString Extension;
  QString TypeName;
  QString DateText;
  int CharCode = 0;
  qint64 Size = -1;
  qint64 RefreshStamp = 0;
  int IconIndex = -1;
  bool IsBackup = false;
  bool IsHidden = false;
  bool IsReadOnly = false;
  bool IsSystem = false;
  bool IsFolder = false;
  bool IsDrive = false;
  bool IsNetwork = false;
  bool IsBinary = false;
  // The binary test and the code detection read the file: they are done when
  // the row is first drawn, the code only while codes are shown.
  bool BinaryTested = false;
  bool CodeDetected = false;
};

// The listing settings of section FILESELECTOR.
struct FileSelectorSettings {
  bool ShowHiddenFile = false;
  bool ShowReadOnly = false;
  bool ShowSystemFile = false;
  bool ShowFolder = true;
  bool ShowBackupFile = false;
  bool UpSort = true;
  int SortStyle = 0;
  int OpenImageStyle = 1;
  QString DefaultExt = QStringLiteral("*.*;");
  QString BackupExt;
};

// One text style of the list: colours are TColor values (0x00BBGGRR or a
// system colour 0xFF0000nn).
struct TFileSelectorStyle {
  bool Underline = false;
  bool Italic = false;
  bool Bold = false;
  unsigned FontColor = 0xFF000008;
  unsigned BackColor = 0xFF000005;
};

// The drawing styles of section FSDI.
struct FileSelectorDrawingInfo {
  int ItemHeight = 12;
  int ShowStatusIcon = 1;
  int ShowFileIcon = 1;
  bool ShowCharCode = false;
  bool IsExceptionDir = false;
  bool OnDir = false;
  TFileSelectorStyle Dir;
  bool OnTop = false;
  TFileSelectorStyle Top;
  bool OnHtml = false;
  TFileSelectorStyle Html;
  bool OnOther = false;
  TFileSelectorStyle Other;
  bool OnCustom = false;
  QString Custom_FileExt = QStringLiteral("*.*;");
  QString Custom_FileWord;
  int Custom_FileKind = 0;
  TFileSelectorStyle Custom;
  unsigned BaseFontColor = 0xFF000008;
  unsigned BaseBackColor = 0xFF000005;
  unsigned NavigatorColor = 0xFF00000D;
  int FileNameSize = 9;
  int DetailSize = 7;
};

struct TFileSelectorSearchMode {
  bool DigMode = false;
  bool Reserved = true;
};

// What the pane asks of the main window.
struct TFileSelectorHost {
  std::function<void(const QString &path)> ShowPicture;
  std::function<void(const QString &path)> ShellOpen;
  std::function<void()> DeleteSelectedFile;
  // The dig banner above the list: shown with a caption and hint, or hidden.
  std::function<void(bool visible, const QString &caption, const QString &hint)> ShowDigBanner;
  // Images of the main window's small icon list.
  std::function<QIcon(int index)> SmallIcon;
  std::function<double(double)> ScaleX;
  std::function<double(double)> ScaleY;
};

// A listing of one folder, without the widget: the pure part of the pane.
namespace FileSelectorListing {

// The extension text of a name: from its last "." on, "" without one.
QString ExtensionOf(const QString &name);
// A visible-extension list shows the name ("*.*;" shows every name).
bool IsVisible(const QString &name, const QString &visibleList);
// A name that is never listed (programs and desktop links).
bool IsExcluded(const QString &name);
QString SizeText(qint64 size);
// Year/month/day without zero padding.
QString DateText(const QDateTime &time);
// The detail line of a row: date and size, or in dig mode the sub-folder.
QString DetailText(const TFileItem &item, bool digMode, const QString &currentFolder);
// The kind for the custom style: 2 folder, 3 picture, 1 anything else.
int ItemKind(const TFileItem &item, bool isPicture);
// Rows share an icon by this key: a folder, a link, a link to nothing, a
// name gone since the listing and each file extension its own.
QString IconKey(const TFileItem &item);

// The style a row is drawn with, before the selection colours.
enum class TStyleRule { Base, Custom, Folder, Index, Html, Other };
TStyleRule ChooseStyleRule(const FileSelectorDrawingInfo &info, const TFileItem &item,
                           bool isPicture, const QString &indexFileName);

void SortByName(std::vector<std::unique_ptr<TFileItem>> &list, bool ascending);
void SortByExtension(std::vector<std::unique_ptr<TFileItem>> &list, bool ascending);
void SortByTypeName(std::vector<std::unique_ptr<TFileItem>> &list, bool ascending);
void PutFoldersFirst(std::vector<std::unique_ptr<TFileItem>> &list, bool ascending);

}  // namespace FileSelectorListing

class TFileSelectorListBox;

// The file pane: one folder's entries as an owner-drawn list, filtered by the
// search box, searched below the folder in dig mode, watched for new and
// removed names.
class TFileSelector : public QObject {
  Q_OBJECT

 public:
  TFileSelector(TAppInfo &appInfo, TAnyPicture *anyPicture, QWidget *parentPanel,
                QLineEdit *filterEdit, QObject *messageReceiver, TFileSelectorHost host);
  ~TFileSelector() override;

  bool Busy = false;
  int ThumbnailSize = 150;
  int IconListSize = 48;
  int RowHeight = 24;
  int IconBoxSize = 21;
  int MarkSize = 8;
  QString IndexFileName;
  std::vector<QString> IndexFileNames;
  TFileSelectorListBox *ListBox = nullptr;
  QLineEdit *FilterEdit = nullptr;
  std::vector<QIcon> IconList;
  std::vector<QString> IconKeys;
  FileSelectorDrawingInfo DrawingInfo;
  FileSelectorSettings Settings;
  std::vector<std::unique_ptr<TFileItem>> Entries;
  TFileSelectorSearchMode SearchMode;
  std::unique_ptr<TFolderChangeNotificationThread> Watcher;

  void LoadSettings();
  static void LoadDrawingInfo(FileSelectorDrawingInfo &info);
  static void SaveDrawingInfo(const FileSelectorDrawingInfo &info);

  void Reload();
  void Refresh(const QString &filterText, TFileSelectorSearchMode mode);
  void FilterChange(const QString &text, TFileSelectorSearchMode mode);
  // Leaves dig mode and empties the search box.
  void ResetSearch();
  void SetSearchMode(TFileSelectorSearchMode mode) { SearchMode = mode; }
  TFileSelectorSearchMode GetSearchMode() const { return SearchMode; }
  bool IsDigButtonVisible() const { return FDigButton; }
  // The rows are what a dig found below the folder.
  bool IsDigging() const { return FDigButton || SearchMode.DigMode; }
  // After a file was renamed or made from the selector: in dig mode no
  // watcher sees the sub-folders, so the dig runs again.
  void RelistAfterChange();
  void SetDigButtonVisible(bool visible);

  int ListFolder(const QString &folder, const QString &visibleList, const QString &backupList,
                 bool dig);
  int ListPictureFolder(std::vector<std::unique_ptr<TFileItem>> &list, const QString &folder,
                        bool recurse) const;
  QString DecodablePictureMasks() const;
  QString FindIndexFile() const;
  bool IsPictureFileItem(const TFileItem &item) const;

  bool IsBusy() const { return Busy; }
  int GetItemIndex() const;
  int GetCount() const;
  QRect GetItemRect(int row) const;
  TFileItem *GetSelectedItem() const;
  TFileItem *GetShownItem(int row) const;
  int IndexOfPath(const QString &path) const;
  int RowOfItem(const TFileItem *item) const;
  void DeleteItem(int index);
  void BeginUpdate();
  void EndUpdate();
  void Repaint();
  void Invalidate();
  void SelectActiveFile();
  void UpdateItemCharCode(const QString &path);
  static void GetFileDetails(const QString &path, QString &typeName, QString &dateText,
                             qint64 &size);
  static QString TypeNameOf(const QString &path);
  static QString SizeText(qint64 size) { return FileSelectorListing::SizeText(size); }

  // Drawing and input.
  int ListBoxMeasureItem(int row);
  void ListBoxDrawItem(QPainter &canvas, int row, const QRect &rect, bool selected);
  void LoadItemIcon(int index);
  // What a drawn row shows of the file's contents: the binary mark and, while
  // codes are shown, the code.
  void ReadItemContent(TFileItem &item) const;
  void ListBoxMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, bool doubleClick,
                        QPoint point);
  void ListBoxKeyDown(int key, Qt::KeyboardModifiers shift);

  // The search box's left button ("digモード") is shown or hidden.
  std::function<void(bool visible)> OnDigButtonChanged;
  // Runs after every listing.
  std::function<void()> OnListed;

 private:
  void SetRows(const QString &filterText);
  void AddEntry(std::unique_ptr<TFileItem> item);
  void ListMyComputer();
  void LetEventsRun();
  void WatcherChanged();
  bool IsMarked(const TFileItem &item) const;
  void OpenItem(const TFileItem &item, Qt::KeyboardModifiers shift);

  TAppInfo &FAppInfo;
  TAnyPicture *FAnyPicture;
  QObject *FMessageReceiver;
  TFileSelectorHost FHost;
  QString FPictureMasks;
  bool FDigButton = false;
  bool FChangedWhileBusy = false;
  int FUpdateCount = 0;
  qint64 FLastEventsRun = 0;
  std::vector<int> FRows;
};

// The list widget of the pane; every row's text is the index of its entry.
class TFileSelectorListBox : public QListWidget {
  Q_OBJECT

 public:
  TFileSelectorListBox(TFileSelector &owner, QWidget *parent);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  TFileSelector &FOwner;
  QPoint FPressPoint;
  bool FDragArmed = false;
};

// The MIME type of a drag from the file selector: the full path of the entry.
inline const char *FileSelectorMimeType() { return "application/x-kestline-fileselector"; }
