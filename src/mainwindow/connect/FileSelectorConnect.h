#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QWidget;
class TFileSelector;
class TKestline;
class TLocationBar;
class TPictureBrowserForm;
class TSnippet;
struct TSnippetEditorHost;
struct TFavoritesHost;
struct TFileItem;

// What another part of the window (the script engine's "FileSelector"
// object) may read and change of the file selector's rows.
struct TFileSelectorRows {
  std::function<int()> ItemIndex;                  // selected row, -1 none
  std::function<int()> Count;                      // number of rows
  std::function<QString(int row)> FullPath;        // "" outside the rows
  std::function<QString(int row)> Name;            // "" outside the rows
  std::function<int(const QString &path)> RowOfPath;  // -1 when not shown
  std::function<void(int row)> DeleteRow;          // removes the row's entry
};

// The file selector and its side panels inside the main window: the engines,
// their hooks into the document manager, the pane's menu, tool buttons and
// commands.
class TFileSelectorPanels : public QObject {
  Q_OBJECT

 public:
  explicit TFileSelectorPanels(TKestline &form);
  ~TFileSelectorPanels() override;

  // With the engines; the commands once the main menu exists.
  void ConnectCommands();
  TFileSelectorRows Rows() const;

  std::unique_ptr<TFileSelector> FileSelector;
  std::unique_ptr<TLocationBar> LocationBar;
  std::unique_ptr<TSnippet> Snippet;
  QMenu *LibraryMenu = nullptr;
  // Made at its first use; none until then.
  std::unique_ptr<TPictureBrowserForm> PictureBrowserForm;
  TPictureBrowserForm &PictureBrowser();
  QPushButton *RootPanel = nullptr;
  QAction *DigButton = nullptr;
  QAction *ClearButton = nullptr;
  QMenu *FileSelectorMenu = nullptr;
  QMenu *FileSelectorAdditionalMenu = nullptr;
  // Shows a picture in the picture browser, making it visible first.
  void ShowPicture(const QString &path, bool switchFolder);
  void ShowPictureExplorerClick();

  // Handlers of the main window's commands on the pane.
  void FileSelectorMenuPopup();
  void ChangeCurrentDirClick();
  void RefreshFileSelectorClick();
  void UpDirClick();
  void OpenSelectedFileClick(Qt::KeyboardModifiers shift);
  void OpenAllFilesClick();
  void ExecuteFileByApp2Click();
  void OpenFileByPictureBrowserClick();
  void OpenFolderClick();
  void InsertFilePathClick();
  void DeleteSelectedFileClick();
  void ShowSelectedFilePropertyClick();
  void RenameSelectedFileClick();
  void CreateNewDirectoryClick();
  void CopyDocumentClick();
  void CopyFilenameClick();
  void CopyFullPathClick();
  void CopyFolderPathClick();
  void SortClick(const char *key, int value);
  void DuplicateSelectedFileClick();
  void FileSelectorAdditionalMenuPopup();
  void BrowseSelectedFileClick(const QString &target);
  void BrowseIndexFileButtonClick();
  void InsertRelativePathClick();
  void FileSelectorSearchLeftButtonClick();
  void FileSelectorSearchRightButtonClick();
  void RootPanelClick();

  // The library pane and the left panel.
  void LibraryMenuPopup();
  void LeftPanelChange();
  // Opens the snippet editor; the saved file, "" when nothing was saved.
  QString EditSnippet(bool isNew, const QString &path);
  TSnippetEditorHost SnippetEditorHost();
  // Favourites.
  TFavoritesHost FavoritesHost();
  void RegNewFavoriteClick(const QString &folder);
  void EditFavoriteClick();
  // Runs a script file's click event, as its script-menu item does.
  void RunScript(const QString &path);

  // Asks once, naming the path (and the open documents it takes along), then
  // moves it to the trash and closes those documents; true when it went.
  bool TrashWithQuestion(QWidget *owner, const QString &path);
  // Moves a file or folder to the trash, or deletes it for good when its
  // volume has no trash and the user agrees; a failure is reported. True
  // when it went.
  bool DeleteToRecycleBin(QWidget *owner, const QString &path);
  // Moves a file or folder to the target path and rebinds the tabs of what
  // moved; true when it moved.
  bool ShellMoveFile(const QString &source, const QString &target);
  void RebindMovedTabs(const QString &from, const QString &to);
  static QString QuestionPath(const QString &path);

 private:
  void CreateControls();
  void CreateToolButtons();
  void SetHostHooks();
  void ConnectFileSelectorMenu();
  void CreateLibrary();
  void ConnectLibraryCommands();
  QString SelectedPath() const;
  bool eventFilter(QObject *watched, QEvent *event) override;

  TKestline &FForm;
  QAction *FMoveUp = nullptr;
  QString FListedFolder;
};
