#pragma once

#include "panels/FileSelector.h"
#include "settings/FileSelectorOptions.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabBar;
class QTabWidget;
class QToolButton;
class QWidget;

// "ファイルセレクターの設定": which files the file selector lists, their order,
// how pictures open, the row size, the drawing styles per kind of entry, and
// the options of the folder on show. Apply (and OK) stores the keys, then has
// the file selector read them and list its folder again.
class TFileSelectorOptionForm : public QDialog {
  Q_OBJECT

 public:
  explicit TFileSelectorOptionForm(QWidget *owner = nullptr);

  // Inputs: the folder on show, the colour dialog (a colour as a signed
  // TColor; false when cancelled) and what makes the file selector take up
  // the stored keys.
  QString CurrentFolder;
  std::function<bool(int &color)> PickColor;
  std::function<void()> ReloadFileSelector;

  // The drawing styles under edit, read again at every show.
  FileSelectorDrawingInfo DrawingInfo;

  QTabWidget *PageControl;
  QWidget *CommonPage;
  QCheckBox *ShowHiddenFile;
  QCheckBox *ShowFolder;
  QCheckBox *ShowReadOnly;
  QCheckBox *ShowSystemFile;
  QCheckBox *ShowBackupFile;
  QCheckBox *ShowStatusIcon;
  QCheckBox *ShowFileIcon;
  QCheckBox *ShowCharCode;
  QComboBox *FileSelectorFileNameSize;
  QSlider *ItemHeightSize;

  QWidget *ColorPage;
  QGroupBox *OpenImageStyle;
  QButtonGroup *OpenImageStyleItems;
  QGroupBox *SortStyle;
  QButtonGroup *SortStyleItems;
  QLineEdit *DefaultVisibleExt;
  QLineEdit *BackupExt;

  QWidget *TabSheet1;
  QTabBar *ColorTabSet;
  QCheckBox *UseColorOption;
  QGroupBox *ColorOptionGroup;
  QLabel *FontColorLabel;
  QPushButton *FontColor;
  QLabel *BackColorLabel;
  QPushButton *BackColor;
  QToolButton *Exchange;
  QCheckBox *IsBold;
  QCheckBox *IsItalic;
  QCheckBox *IsUnderline;
  QGroupBox *CustomGroup;
  QLineEdit *CustomExt;
  QLineEdit *CustomWord;
  QComboBox *CustomFileKind;
  QPushButton *BaseFontColor;
  QPushButton *BaseBackColor;
  QPushButton *NavigatorColor;
  QToolButton *BaseClrExchange;

  QWidget *UniquePage;
  QLabel *CurrentDirPanel;
  QCheckBox *IsExceptionDir;
  QCheckBox *IgnoreSnippet;
  QCheckBox *UseUniqueVisibleExt;
  QLineEdit *UniqueVisibleExt;

  QPushButton *Button1;
  QPushButton *Button2;
  QPushButton *ApplyOption;

  void FormShow();
  // False when the settings file could not be written (the user was told).
  bool ApplyOptionClick();
  void Button1Click();
  void UseUniqueVisibleExtClick();
  void ColorTabSetChange(int tab);
  // Writes the controls of the colour page into the style of the shown tab.
  void StoreShownStyle();
  void ColorPanelClick(QPushButton *panel);
  void ExchangeClick();
  void BaseClrExchangeClick();

  TFileSelectorOptionValues Values() const;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void BuildCommonPage();
  void BuildBehaviourPage();
  void BuildColorPage();
  void BuildUniquePage();
  void Show(const TFileSelectorOptionValues &values);
  void ShowStyle(int tab);
  void EnableStyleControls(bool enabled);
  void StoreUnlessLoading();
  QPushButton *ColorPanel(QWidget *parent, const char *name, const QString &hint);
  static unsigned PanelColor(const QPushButton *panel);
  static void SetPanelColor(QPushButton *panel, unsigned color);

  bool FShown = false;
  bool FLoading = false;
  int FStoredOpenImageStyle = 1;
  int FStoredSortStyle = 0;
};
