#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TPreviewControl;

// The floating preview window "ローカルプレビュー": a second preview with the
// element inspector. It never closes (a close hides it), keeps its geometry in
// [FLOAT_BROWSER] and makes a fresh browser controller at every show.
class TLocalPreviewForm : public QWidget {
  Q_OBJECT
 public:
  TLocalPreviewForm(QWidget *owner, const QString &resourcesFolder, const QString &userDevicesFolder,
                    const QString &dataFolder);
  ~TLocalPreviewForm() override;

  std::unique_ptr<TPreviewControl> Browser;
  bool BrowserReady = false;
  QString SettingsFolder;

  // Set by the main window: Reload asks it to preview again; a new controller
  // is handed over to be connected to the editor; the screen scale.
  std::function<void()> RequestRefresh;
  std::function<void(TPreviewControl *)> BrowserCreated;
  std::function<float()> ScreenScale;

  QWidget *ToolBarPanel;
  QToolBar *MainToolBar;
  QToolButton *ShowObjectInspector;
  QToolButton *Reload;
  QLabel *urlPanel;
  QToolBar *ShowEncodingMenuBar;
  QToolButton *ShowEncodingMenu;
  QSplitter *InspectorSplitter;
  QWidget *BrowserPanel;
  QWidget *InspectorPanel;
  QToolBar *DeveloperToolBar;
  QToolButton *CheckElement;
  QToolButton *DisableStyleSheet;
  QSplitter *Splitter1;
  QTreeWidget *InspectorTree;
  QWidget *BoxLayoutPanel;
  QLabel *ElementsOrderPanel;
  QStatusBar *StatusBar;
  QMenu *BrowserEncodingMenu;

  void FormShow();
  void FormHide();
  void BrowserPanelResize();
  void ReloadClick();
  void ShowObjectInspectorClick();
  void BrowserEncodeUtf8Click(int tag);

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void SetInspectorAreaVisible(bool visible);
  QString FResourcesFolder;
  QString FUserDevicesFolder;
};
