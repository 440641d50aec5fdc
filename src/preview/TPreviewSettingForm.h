#pragma once

#include <QDialog>
#include <QIcon>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// "プレビュー/ブラウザーの設定": external applications, the internal
// browser's behaviour and switches, device profiles, index file names and the
// local-server preview. One transaction over Kestline.ini (Apply writes every
// page), except the device profiles, which are written at once.
class TPreviewSettingForm : public QDialog {
  Q_OBJECT
 public:
  TPreviewSettingForm(QWidget *owner, const QString &resourcesFolder, const QString &devicesFolder,
                      const QString &userDevicesFolder);

  // Set by the main window.
  std::function<QIcon(int)> SmallIcon;
  std::function<void(int side, int orientation)> SetInternalBrowserLayout;
  std::function<void(QWidget *)> PlaceDialog;
  std::function<bool(QWidget *owner, QString &folder)> BrowseForFolder;
  // After Apply: re-read the settings, the previews and the live timer's interval.
  std::function<void(int realTimeInterval)> Applied;
  QString ProgramFolder;

  // The engine version of the original platform's browser control: kept, no effect here.
  int ShownEmulationValue = 7000;

  QTreeWidget *OptionTree;
  QStackedWidget *PageControl;
  // Page 0
  QTreeWidget *BrowserList;
  QToolButton *AddBrowser, *DeleteBrowser, *ChangeBrowser, *DefaultBrowser, *MoveUpBrowser, *MoveDownBrowser;
  QButtonGroup *BrowseStyle;
  // Page 1
  QCheckBox *UseRealTimePreview;
  QLabel *RealTimePreviewIntervalLabel;
  QSlider *RealTimePreviewInterval;
  QLabel *RealTimeIntervalValue;
  QToolButton *Image1, *Image2, *Image3, *Image4;
  QRadioButton *InternalBrowserLayoutLeft, *InternalBrowserLayoutRight, *InternalBrowserLayoutTop,
      *InternalBrowserLayoutBottom;
  QLineEdit *TargetExt;
  QCheckBox *ReloadWhenSaving, *UserEditorAssociation, *UseAutoReloadCssLadder;
  // Page 2
  QComboBox *BrowserVersion;
  QCheckBox *DownloadSwitches[8];
  // Page 3
  QCheckBox *UseLocalServerPreview;
  QLabel *LocalServerAddressLabel;
  QLineEdit *LocalServerAddress;
  QLabel *PortNumberLabel;
  QLineEdit *PortNumber;
  QLabel *LinkLabel3;
  // Page 4
  QTreeWidget *LocalServerRootFolders;
  QToolButton *AddRootFolder, *EditRootFolder, *DeleteRootFolder, *MoveUpRootFolder, *MoveDownRootFolder;
  // Page 5
  QTreeWidget *UserAgentList;
  QToolButton *AddUserAgent, *DeleteUserAgent, *ChangeUserAgent, *MoveUpUserAgent, *MoveDownUserAgent;
  QToolButton *AddFromDevice;
  QMenu *DeviceMenu;
  // Page 6
  QPlainTextEdit *IndexFileNameList;

  void FormShow();
  void ApplyClick();
  void FormClose();
  void Button1Click();
  void Button2Click();
  void OptionTreeChange();
  void UseRealTimePreviewClick();
  void UserEditorAssociationClick();
  void UseLocalServerPreviewClick();
  void BrowserListChange();
  void LocalServerRootFoldersChange();
  void RealTimePreviewIntervalChange();
  void LinkLabel3LinkClick();
  // External applications.
  void AddBrowserClick();
  void ChangeBrowserClick();
  void DeleteBrowserClick();
  void DefaultBrowserClick();
  void MoveBrowser(int step);
  void RebuildIcons();
  // Root folders.
  void AddRootFolderClick();
  void EditRootFolderClick();
  void DeleteRootFolderClick();
  // Device profiles.
  void LoadDeviceList();
  void RegistUserAgentClick();
  void ChangeUserAgentClick();
  void DeleteUserAgentClick();
  void UserAgentListChange();
  void DeviceMenuPopup();
  void AddPresetDeviceClick(const QString &fileName);

  // The page shown, by its index.
  int PageIndex() const;
  void OpenPage(int index);

 protected:
  void showEvent(QShowEvent *event) override;

 public:
  void done(int result) override;

 private:
  bool FShown = false;
  QString FResourcesFolder;
  QString FDevicesFolder;
  QString FUserDevicesFolder;
};
