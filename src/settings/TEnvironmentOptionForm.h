#pragma once

#include "settings/EnvironmentOptions.h"

#include <QDialog>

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
class QTreeWidget;
class QTreeWidgetItem;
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

  TGeneralOptionValues Values() const;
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
  bool FShown = false;
};
