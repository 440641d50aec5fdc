#pragma once

#include <QString>

// The General pages of "Kestlineの設定": saving and reading, start-up, the
// version check, backups and notices. Reading gives what the dialog shows for
// a missing key; the defaults equal those where the values take effect.
struct TGeneralOptionValues {
  QString DefaultExt = QStringLiteral("html");
  bool Trim = false;
  bool UseAutoSave = false;
  int AutoSaveInterval = 300;
  int BackUpType = 0;
  bool AutoBackup = true;
  int AutoBackupInterval = 120;
  bool UseFileLog = true;
  QString FileLogMaxCount = QStringLiteral("10");
  QString FileLogDeleteDay = QStringLiteral("30");
  int ReturnCodeNewFile = 0;
  int CharcodeNewFile = 0;
  int CharcodeSaveAs = 0;
  int CharcodeRead = 0;
  bool UseMetaCharsetOnSave = false;
  bool UseMetaCharsetOnRead = false;
  bool RestoreTabs = false;
  bool RestoreLastTab = false;
  bool VersionCheck = true;
  bool NoticeSilent = false;
};

namespace EnvironmentOptions {

// Where the pages sit in the page stack: the stored ENVIRONMENT PageIndex.
enum TPage {
  PageFileSave = 0, PageSmartEdit = 1, PageKeyAssist = 2, PageHTML = 3, PageCSS = 4,
  PageClassFinder = 5, PageSpecialword = 6, PageBoot = 7, PageStyleInspector = 8, PageOthers = 9,
  PageSelection = 10, PageBackup = 11, PageCoding = 12, PageOutline = 13, PageInputSupport = 14,
  PageNetwork = 15, PageFileBar = 16, PageCount = 17
};

TGeneralOptionValues Load(const QString &iniName = QStringLiteral("Kestline.ini"));
// An empty default extension is stored as "htm". Throws TIniError when the
// settings file cannot be written.
void Store(const TGeneralOptionValues &values, const QString &iniName = QStringLiteral("Kestline.ini"));

int LoadPageIndex(const QString &iniName = QStringLiteral("Kestline.ini"));
void StorePageIndex(int index, const QString &iniName = QStringLiteral("Kestline.ini"));

}  // namespace EnvironmentOptions
