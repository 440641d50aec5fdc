#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class TAppInfo;

// One button of the location bar.
struct TLocationBarData {
  QString Path;
  QString Caption;
  // 1 an existing folder, 2 a component that is no folder, 3 the document,
  // 4 an unsaved document.
  int Kind = 0;
};

// The path of the active document as a row of buttons, from the file
// system's root to the file name. A folder button shows its folder in the
// file selector; its arrow drops down the folder's sub-folders and text files.
class TLocationBar : public QObject {
  Q_OBJECT

 public:
  TLocationBar(TAppInfo &appInfo, QToolBar *toolBar, QWidget *owner);
  ~TLocationBar() override;

  QToolBar *ToolBar;
  std::unique_ptr<QMenu> FolderMenu;
  std::vector<std::unique_ptr<TLocationBarData>> Items;

  void Refresh();
  void Build(const QString &tabId);
  void Clear();
  void AddButton(std::unique_ptr<TLocationBarData> data);
  void BuildFolderMenu(QMenu *parent, const QString &folder, int buttonIndex);
  // A press at x on button `index`; the arrow is its right 14 pixels.
  void ButtonMouseDown(int index, Qt::MouseButton button, int x);
  void FolderMenuClick(QAction *item);

  // The buttons for a path, drive to file (the test of the disk is given).
  static std::vector<TLocationBarData> ButtonsFor(
      const QString &path, const std::function<bool(const QString &)> &fileExists,
      const std::function<bool(const QString &)> &folderExists);

  // The main window's text-file mask and the images of the menu.
  QString TextFileMask = QStringLiteral("*.htm;*.html;*.shtml;*.shtm;*.css;*.js;*.txt;*.dat;*.pl;*.cgi;*.php;");
  std::function<QIcon(int index)> SmallIcon;

 private:
  TAppInfo &FAppInfo;
  std::vector<QToolButton *> FButtons;
};
