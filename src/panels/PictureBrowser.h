#pragma once

#include "panels/FileSelector.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QImage;
class QLabel;
class QListWidget;
class QMenu;
class QScrollArea;
class QToolButton;
class TAnyPicture;
class TAppInfo;
class THtmlMethod;
class TNotePad;

// What the picture browser asks of the main window.
struct TPictureBrowserHost {
  std::function<void(const QString &path)> ShellOpen;
  // Asks, then moves the path to the trash; true when it went.
  std::function<bool(const QString &path)> MoveToTrash;
  // A file or folder got a new name.
  std::function<void(const QString &from, const QString &to)> Renamed;
  std::function<void()> UpdateToolButtonStates;
  // Registers a folder as a favourite (the register dialog).
  std::function<void(QWidget *owner, const QString &folder)> RegisterFavorite;
  std::function<QIcon(int index)> SmallIcon;
};

// A window beside the editor: the sub-folders and pictures of one folder
// with thumbnails, one picture at full size with its facts, and a bar that
// inserts an IMG tag for it.
class TPictureBrowserForm : public QWidget {
  Q_OBJECT

 public:
  TPictureBrowserForm(TAppInfo &appInfo, TFileSelector &selector, TAnyPicture &pictures,
                      THtmlMethod &htmlMethod, TNotePad &memo, TPictureBrowserHost host,
                      QWidget *owner = nullptr);
  ~TPictureBrowserForm() override;

  QString CurrentFolder;
  QString PicturePath;
  int PictureWidth = -1;
  int PictureHeight = -1;
  std::vector<std::unique_ptr<TFileItem>> Items;
  std::vector<QString> IconKeys;
  std::vector<QIcon> IconList;
  FileSelectorSettings Settings;
  TFileSelectorSearchMode SearchMode;
  bool Dragging = false;
  QPoint DragStart;

  QListWidget *ListBox;
  QScrollArea *ScrollBox;
  QLabel *Image;
  QToolButton *ChangeDir;
  QToolButton *QuickFavoriteButton;
  QToolButton *BringToFront;
  QMenu *DownDirMenu;
  QMenu *QuickFavoriteMenu;
  QMenu *PopupMenu;
  QAction *SpeedButton1;
  QCheckBox *UseWidth;
  QCheckBox *UseHeight;
  QComboBox *UseId;
  QComboBox *UseClass;
  QLabel *InfoPath;
  QLabel *InfoImageSize;
  QLabel *InfoFileSize;
  QLabel *InfoDate;

  void ShowPicture(const QString &path, bool switchFolder);
  void ChangeFolder(const QString &folder);
  void LoadSettings();
  void Reload();
  void ListFolder();
  void PrepareItemImage(TFileItem &item);
  // The facts of a picture that was read from the file at `path`.
  void ShowPictureInfo(const QString &path, const QImage &picture);
  void LoadPicture(const QString &path);
  void BuildFavoriteMenu(QMenu *menu, const QString &folder);
  TFileItem *GetSelectedItem() const;
  void ClearItems() { Items.clear(); }
  void ClearIconCache();
  void SelectCurrentPicture();
  void OpenSelected();
  void SpeedButton1Click();
  // The IMG tag the insertion bar makes for the shown picture.
  QString ImageTag() const;
  void FormActivate();
  void FavoriteItemClick(const QString &entryFile);
  void DownDirMenuPopup();
  void UpDirClick();
  void PopupMenuPopup();
  void DeleteClick();
  void RenameClick();
  void SortClick(const char *key, int value);
  void FormShow();
  void SaveState();

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void changeEvent(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  TAppInfo &FAppInfo;
  TFileSelector &FSelector;
  TAnyPicture &FPictures;
  THtmlMethod &FHtmlMethod;
  TNotePad &FMemo;
  TPictureBrowserHost FHost;
};
