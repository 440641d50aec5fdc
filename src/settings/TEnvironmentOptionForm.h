#pragma once

#include "settings/CodingOptions.h"
#include "settings/EnvironmentOptions.h"
#include "settings/SpecialwordList.h"

#include <QDialog>
#include <QIcon>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;
class TEnvironmentAssistPages;

// "Kestlineの設定": the application-wide options, one page per node of the
// navigation tree. Apply (and OK) stores every key and then has the running
// program read them again; closing remembers the page shown.
class TEnvironmentOptionForm : public QDialog {
  Q_OBJECT

public:
  explicit TEnvironmentOptionForm(QWidget *owner = nullptr);

  // Inputs: the data folder shown on the start-up page, the picture
  // plug-in folder and its recognised formats, the opener of links, and what
  // has the running program re-read the stored keys.
  QString DataFolder;
  QString PluginFolder;
  QStringList PluginFormats;
  std::function<void(const QString &target)> OpenLink;
  std::function<void()> ReloadSettings;

  QTreeWidget *OptionTree;
  QStackedWidget *PageControl;
  QPushButton *Button1;
  QPushButton *Button2;
  QPushButton *Apply;

  // 保存と読込
  QComboBox *DefaultSaveExt;
  QCheckBox *TrimWhenSave;
  QCheckBox *UseAutoSave;
  QSlider *AutoSaveInterval;
  QLabel *AutoSavelLabel1;
  QLabel *AutoSavelLabel2;
  QComboBox *LineBreakNewSave;
  QComboBox *CharcodeNewSave;
  QComboBox *CharcodeSaveAs;
  QComboBox *CharcodeRead;
  QCheckBox *UseMetaCharsetOnSave;
  QCheckBox *UseMetaCharsetOnRead;
  // 起動
  QCheckBox *RestoreTabs;
  QCheckBox *RestoreLastTab;
  QLineEdit *UserDirectory;
  QLabel *LinkLabel1;
  // ネットワーク
  QCheckBox *VersionCheck;
  // バックアップ
  QGroupBox *BackUp;
  QButtonGroup *BackUpItems;
  QCheckBox *UseFileLog;
  QLabel *FileLogMaxCountLabel1;
  QLineEdit *FileLogMaxCount;
  QLabel *FileLogMaxCountLabel2;
  QLabel *FileLogDeleteDayLabel1;
  QLineEdit *FileLogDeleteDay;
  QLabel *FileLogDeleteDayLabel2;
  QGroupBox *AutoBackupGroup;
  QLabel *AutoBackupLabel;
  QCheckBox *AutoBackup;
  QSlider *AutoBackupInterval;
  QLabel *AutoBackup60;
  QLabel *AutoBackup180;
  // その他
  QLabel *SusiePath;
  QListWidget *SusiePluginList;
  QRadioButton *NoticeDefault;
  QRadioButton *NoticeSilent;
  // 編集支援
  TEnvironmentAssistPages *AssistPages;

  // The coding pages, the feature pages and the special characters. Inputs:
  // the folders of the script and style definition files, and the window's
  // mini icons (tree nodes) and small icons (special character rows).
  QString ScriptFolder;
  QString InspectorFolder;
  std::function<QIcon(int index)> MiniIcon;
  std::function<QIcon(int index)> SmallIcon;
  // コーディング - 一般
  QCheckBox *GenRelPathWithMark;
  QCheckBox *UseColorName;
  QCheckBox *SpaceInsideComment;
  QCheckBox *FormatJavaScript;
  QCheckBox *FormatCSS;
  // コーディング - HTML
  QComboBox *DocumentTypeFormat;
  QComboBox *TagFormat;
  QCheckBox *FormatUseIndent;
  QComboBox *FormatIndentType;
  QLabel *FormatIndentCharCountLabel;
  QLineEdit *FormatIndentCharCount;
  QComboBox *ScriptFileName;
  QCheckBox *DebugMode;
  // コーディング - CSS
  QGroupBox *CssModifyStyle;
  QButtonGroup *CssModifyStyleItems;
  QCheckBox *IndentAttr;
  QCheckBox *UseSmartIndentAttr;
  QComboBox *IndentType;
  QCheckBox *EmptySelector;
  QCheckBox *OneLine;
  QCheckBox *NotReturnEndKakko;
  QCheckBox *InsertQuoteInUrlFunc;
  QCheckBox *CheckBox1;
  QCheckBox *CheckBox2;
  QCheckBox *CheckBox3;
  QCheckBox *CheckBox4;
  // 機能 - ファイルバー
  QCheckBox *AutoHide;
  QCheckBox *RightSideToolBar;
  QCheckBox *LeftSideToolBar;
  QCheckBox *AdjustFileSelector;
  QComboBox *FileTabOpenAtList;
  // 機能 - アウトライン
  QCheckBox *OutlinePickText;
  QCheckBox *OutlineAssociateWithEditor;
  // 機能 - クラスファインダー
  QGroupBox *ClassTreeViewMode;
  QButtonGroup *ClassTreeViewModeItems;
  QCheckBox *WClickJump;
  QCheckBox *PreviewWrap;
  // 機能 - スタイルインスペクター
  QComboBox *StyleFileList;
  QCheckBox *AutoActive;
  // 補助 - 特殊文字
  QToolBar *SpecialCharsToolBar;
  QAction *AddWord;
  QAction *DeleteWord;
  QAction *ModifyWord;
  QAction *UpItem4;
  QAction *DownItem4;
  QTreeWidget *SpecialwordList;

  void FormShow();
  // False when the settings file could not be written (the user was told).
  bool ApplyClick();
  void Button1Click();
  void Button2Click();
  void FormClose();
  void OptionTreeChange(QTreeWidgetItem *node);
  void RestoreTabsClick();
  void UseAutoSaveClick();
  void UseFileLogClick();
  void AutoBackupClick();
  void LinkLabel1LinkClick(const QString &target);
  void SusiePathLinkClick(const QString &target);
  void IndentAttrClick();
  void CssModifyStyleClick();
  void FormatUseIndentClick();
  void AddWordClick();
  void DeleteWordClick();
  void ModifyWordClick();
  void SpecialwordListChange();
  void UpItem4Click();
  void DownItem4Click();

  TGeneralOptionValues Values() const;
  TCodingOptionValues CodingValues() const;
  std::vector<TSpecialwordEntry> SpecialwordEntries() const;
  QWidget *Page(int index) const;

protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;

private:
  QWidget *AddPage(int index, const QString &group, const QString &caption, const QString &header);
  void BuildFileSavePage();
  void BuildBootPage();
  void BuildNetworkPage();
  void BuildBackupPage();
  void BuildOthersPage();
  void Show(const TGeneralOptionValues &values);
  void ShowTreeIcons();
  void BuildCodingPages();
  void BuildFeaturePages();
  void BuildSpecialwordPage();
  void FillScriptFiles();
  void FillStyleDefinitions();
  void FillSpecialwords();
  void ShowCoding(const TCodingOptionValues &values);
  void ScriptFileNotice();
  QTreeWidgetItem *InsertSpecialwordRow(int index, const TSpecialwordEntry &entry);
  void EditSpecialword(QTreeWidgetItem *row);
  bool FShown = false;
};
