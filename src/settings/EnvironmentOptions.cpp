/*
 * Moves the general settings between an ini file and a TGeneralOptionValues record, and keeps the
 * number of the page last shown. Load fills the record for the dialog, and Store writes back what
 * the dialog collected. The two are mirror images: a member must have the same section and key in
 * both, or its saved value would not be found again. The page number has its own pair of functions
 * and is not part of the record.
 */
#include "settings/EnvironmentOptions.h"

#include "settings/OptionIni.h"

using namespace Qt::StringLiterals;

namespace EnvironmentOptions {

// The last argument of every read is the value for a missing key. It repeats the member's
// initializer in the header, so change both together.
TGeneralOptionValues Load(const QString &iniName) {
  const OptionIni::TReader ini(iniName);
  TGeneralOptionValues v;
  v.DefaultExt = ini.Text(u"SAVE"_s, u"DefaultExt"_s, u"html"_s);
  v.Trim = ini.Flag(u"SAVE"_s, u"Trim"_s, false);
  v.UseAutoSave = ini.Flag(u"SAVE"_s, u"UseAutoSave"_s, false);
  v.AutoSaveInterval = ini.Int(u"SAVE"_s, u"AutoSaveInterval"_s, 300);
  v.BackUpType = ini.Int(u"EDIT"_s, u"BackUpType"_s, 0);
  v.AutoBackup = ini.Flag(u"EDIT"_s, u"AutoBackup"_s, true);
  v.AutoBackupInterval = ini.Int(u"EDIT"_s, u"AutoBackupInterval"_s, 120);
  v.UseFileLog = ini.Flag(u"EDIT"_s, u"UseFileLog"_s, true);
  // Read as a number but held as text for an input field, so 10 becomes "10".
  v.FileLogMaxCount = QString::number(ini.Int(u"EDIT"_s, u"FileLogMaxCount"_s, 10));
  v.FileLogDeleteDay = QString::number(ini.Int(u"EDIT"_s, u"FileLogDeleteDay"_s, 30));
  v.ReturnCodeNewFile = ini.Int(u"EDIT"_s, u"ReturnCodeNewFile"_s, 0);
  v.CharcodeNewFile = ini.Int(u"EDIT"_s, u"CharcodeNewFile"_s, 0);
  v.CharcodeSaveAs = ini.Int(u"EDIT"_s, u"CharcodeSaveAs"_s, 0);
  v.CharcodeRead = ini.Int(u"EDIT"_s, u"CharcodeRead"_s, 0);
  v.UseMetaCharsetOnSave = ini.Flag(u"EDIT"_s, u"UseMetaCharsetOnSave"_s, false);
  v.UseMetaCharsetOnRead = ini.Flag(u"EDIT"_s, u"UseMetaCharsetOnRead"_s, false);
  v.RestoreTabs = ini.Flag(u"BOOT"_s, u"RestoreTabs"_s, false);
  v.RestoreLastTab = ini.Flag(u"BOOT"_s, u"RestoreLastTab"_s, false);
  v.VersionCheck = ini.Flag(u"NetWork"_s, u"VersionCheck"_s, true);
  v.NoticeSilent = ini.Flag(u"GLOBALOUTPUT"_s, u"NoticeSilent"_s, false);
  return v;
}

void Store(const TGeneralOptionValues &v, const QString &iniName) {
  const OptionIni::TWriter ini(iniName);
  // A missing key is read as html, while a field the user emptied is written as htm.
  ini.Text(u"SAVE"_s, u"DefaultExt"_s, v.DefaultExt.isEmpty() ? u"htm"_s : v.DefaultExt);
  ini.Flag(u"SAVE"_s, u"Trim"_s, v.Trim);
  ini.Flag(u"SAVE"_s, u"UseAutoSave"_s, v.UseAutoSave);
  ini.Int(u"SAVE"_s, u"AutoSaveInterval"_s, v.AutoSaveInterval);
  ini.Int(u"EDIT"_s, u"BackUpType"_s, v.BackUpType);
  ini.Flag(u"EDIT"_s, u"AutoBackup"_s, v.AutoBackup);
  ini.Int(u"EDIT"_s, u"AutoBackupInterval"_s, v.AutoBackupInterval);
  ini.Flag(u"EDIT"_s, u"UseFileLog"_s, v.UseFileLog);
  // Passes the field's text along with the number that Load uses as default, here 10 and below 30.
  ini.Number(u"EDIT"_s, u"FileLogMaxCount"_s, v.FileLogMaxCount, 10);
  ini.Number(u"EDIT"_s, u"FileLogDeleteDay"_s, v.FileLogDeleteDay, 30);
  ini.Int(u"EDIT"_s, u"ReturnCodeNewFile"_s, v.ReturnCodeNewFile);
  ini.Int(u"EDIT"_s, u"CharcodeNewFile"_s, v.CharcodeNewFile);
  ini.Int(u"EDIT"_s, u"CharcodeSaveAs"_s, v.CharcodeSaveAs);
  ini.Int(u"EDIT"_s, u"CharcodeRead"_s, v.CharcodeRead);
  ini.Flag(u"EDIT"_s, u"UseMetaCharsetOnSave"_s, v.UseMetaCharsetOnSave);
  ini.Flag(u"EDIT"_s, u"UseMetaCharsetOnRead"_s, v.UseMetaCharsetOnRead);
  ini.Flag(u"BOOT"_s, u"RestoreTabs"_s, v.RestoreTabs);
  ini.Flag(u"BOOT"_s, u"RestoreLastTab"_s, v.RestoreLastTab);
  ini.Flag(u"NetWork"_s, u"VersionCheck"_s, v.VersionCheck);
  ini.Flag(u"GLOBALOUTPUT"_s, u"NoticeSilent"_s, v.NoticeSilent);
}

// Without a stored number this gives 0, which is PageFileSave.
int LoadPageIndex(const QString &iniName) {
  return OptionIni::TReader(iniName).Int(u"ENVIRONMENT"_s, u"PageIndex"_s, 0);
}

// Writes this one key, so the page can be remembered without storing the options.
void StorePageIndex(int index, const QString &iniName) {
  OptionIni::TWriter(iniName).Int(u"ENVIRONMENT"_s, u"PageIndex"_s, index);
}

}  // namespace EnvironmentOptions
