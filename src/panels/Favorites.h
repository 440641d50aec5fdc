#pragma once

#include <QDialog>
#include <QIcon>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The pictures and services the favourites' dialogs ask of the main window.
struct TFavoritesHost {
  enum TIconRole { iFavorites, iGroup, iOpenGroup, iFavorite, iMissingFolder, iComputer, iFolder };
  std::function<QIcon(TIconRole role)> Icon;
  // The folder picker at a folder; "" when cancelled.
  std::function<QString(QWidget *owner, const QString &initialFolder)> BrowseForFolder;
  std::function<bool(const QString &path)> MoveToTrash;
  std::function<bool(const QString &source, const QString &target)> MoveFile;
};

// Favourite entry files: "<name>.dat" ini files in the favourites folder and
// its group folders.
namespace FavoriteFiles {

// Writes the keys in order; false when a key could not be written.
bool WriteEntry(const QString &file, const std::vector<std::pair<QString, QString>> &keys);
QString Now();
// "NewGroup", else "NewGroup(i)" for the first free i.
QString FreeGroupName(const QString &folder);
// The groups, then the entry names (without ".dat"), each sorted.
QStringList Groups(const QString &folder);
QStringList Entries(const QString &folder);

}  // namespace FavoriteFiles

// Registers one folder as a new favourite in a chosen group.
class TRegFavoriteForm : public QDialog {
  Q_OBJECT

 public:
  TRegFavoriteForm(const QString &favoriteFolder, TFavoritesHost host, QWidget *owner = nullptr);

  QString FolderPath;
  QLineEdit *Name;
  QTreeWidget *DirTree;
  QPushButton *Ok;
  QPushButton *Button2;
  QPushButton *CreateFolder;

  void FormShow();
  void DirTreeChange();
  void CreateFolderClick();
  void OkClick();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void AddNodes(QTreeWidgetItem *parent, const QString &folder);
  QString GroupPath(const QTreeWidgetItem *node) const;
  // The entry's name before any edit: the folder's own name.
  QString ProposedName() const;

  QString FFavoriteFolder;
  TFavoritesHost FHost;
};

class TFavoriteEditForm;

// The favourites manager: the group tree beside the groups and entries of
// the chosen group.
class TFavoriteEditorForm : public QDialog {
  Q_OBJECT

 public:
  TFavoriteEditorForm(const QString &favoriteFolder, const QString &currentFolder,
                      TFavoritesHost host, QWidget *owner = nullptr);
  ~TFavoriteEditorForm() override;

  QString CurrentGroup;
  QAction *UpDir;
  QAction *Create;
  QAction *Delete;
  QAction *Edit;
  QMenu *CreateMenu;
  QTreeWidget *DirTree;
  QTreeWidget *DataList;
  QMenu *DataListMenu;
  QMenu *DirTreeMenu;

  void FormShow();
  void LoadGroupTree();
  void AddGroupNodes(QTreeWidgetItem *node, const QString &folder);
  void LoadDataList();
  void FillDataList();
  void DirTreeChange();
  void UpDirClick();
  void DataListChange();
  void DataListDblClick();
  void CreateGroupClick();
  void CreateDataClick();
  void EditClick();
  void RenameMenuClick();
  void DataListEdited(QTreeWidgetItem *row, const QString &newName);
  void DirTreeEdited(QTreeWidgetItem *node, const QString &newName);
  void DeleteClick();
  void DeleteGroupClick();
  // Moves the selected row into the group of a row or of a tree node.
  void DataListDragDrop(QTreeWidgetItem *target);
  void DirTreeDragDrop(QTreeWidgetItem *target);
  void FormClose();
  static bool IsGroupRow(const QTreeWidgetItem *row);
  // Sets the columns and icon of an entry row from its file.
  void SetEntryRow(QTreeWidgetItem *row, const QString &name, const QString &count,
                   const QString &path, const QString &date, bool saved);
  QTreeWidgetItem *NodeOfGroupRow(const QTreeWidgetItem *row) const;

  QString CurrentFolder;

 protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;

 private:
  QTreeWidgetItem *SelectedRow() const;
  QTreeWidgetItem *AddGroupNode(QTreeWidgetItem *parent, const QString &name, const QString &path);

  QString FFavoriteFolder;
  TFavoritesHost FHost;
  bool FEditingGroup = false;
  bool FFilling = false;
  QString FEditedOldName;
};

// Creates or edits one entry of the manager.
class TFavoriteEditForm : public QDialog {
  Q_OBJECT

 public:
  TFavoriteEditForm(TFavoriteEditorForm &manager, TFavoritesHost host);

  QString GroupFolder;
  QString OldName;
  QLabel *Exp;
  QLineEdit *Name;
  QLineEdit *Path;
  QLineEdit *Count;
  QPushButton *Button1;
  QPushButton *Button2;
  QToolButton *SpeedButton1;

  void FormShow();
  void SpeedButton1Click();
  void Button1Click();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  TFavoriteEditorForm &FManager;
  TFavoritesHost FHost;
};
