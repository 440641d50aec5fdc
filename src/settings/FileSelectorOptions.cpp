/*
 * Moves the file selector's options between the settings file and a plain record of values, and
 * gives an options dialog the texts and lookups it needs. Load and Store are mirror images: each
 * key must have the same section and name in both, or a saved option is not found again. Two
 * sections hold what applies everywhere, while four keys live in a section named after the folder.
 * The colour tab functions share one numbering from 0, which ties a tab's caption to its switch
 * and its style.
 */
#include "settings/FileSelectorOptions.h"

#include "panels/FileSelector.h"
#include "platform/NativePath.h"
#include "settings/OptionIni.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace FileSelectorOptions {

namespace {

const QString IniName = u"Kestline.ini"_s;
const QString SelectorSection = u"FILESELECTOR"_s;
const QString DrawingSection = u"FSDI"_s;

// A folder's settings are kept under its clean absolute path, so that a
// folder reached as "Site/sub/.." finds those of "Site".
QString FolderSection(const QString &folder) {
  // Text that does not start with "/", such as "My Computer" or the empty text, is kept as it is.
  // An empty folder therefore stays empty, which Store relies on when it skips the folder's keys.
  return folder.startsWith(u'/') ? NativePath::Absolute(folder) : folder;
}

}  // namespace

QString EndWithSeparator(const QString &extensions) {
  // Without the test for an empty list, no extensions would turn into a lone ";". An ended list
  // comes back unchanged, so repeated calls add nothing.
  if (extensions.isEmpty() || extensions.endsWith(u';'))
    return extensions;
  return extensions + u';';
}

void EndExtensionLists(TFileSelectorOptionValues &values) {
  values.VisibleExt = EndWithSeparator(values.VisibleExt);
  values.DefaultExt = EndWithSeparator(values.DefaultExt);
  values.BackupExt = EndWithSeparator(values.BackupExt);
}

QString FolderCaption(const QString &folder) {
  // Cleaning the path first drops a trailing "/", after which fileName() would find nothing:
  // "/home/Site/" gives "Site".
  QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
  if (name.isEmpty())
    name = folder;  // the root, or "My Computer"
  return NativePath::ShownInLine(name) + u" の設定"_s;
}

int FileNameSizeOf(const QString &text) {
  // "12" gives 12, while an empty box or "abc" gives 9. The range is not checked here, so "0"
  // gives 0.
  return OptionIni::IntegerOr(text, 9);
}

TFileSelectorOptionValues Load(const QString &folderGiven) {
  const QString folder = FolderSection(folderGiven);
  const OptionIni::TReader ini(IniName);
  TFileSelectorOptionValues v;
  // The fallback is the record's own initial value, "*.*;".
  v.DefaultExt = ini.Text(SelectorSection, u"DefaultExt"_s, v.DefaultExt);
  v.ShowFolder = ini.Flag(SelectorSection, u"ShowFolder"_s, true);
  v.ShowHiddenFile = ini.Flag(SelectorSection, u"ShowHiddenFile"_s, false);
  v.ShowReadOnly = ini.Flag(SelectorSection, u"ShowReadOnly"_s, false);
  v.ShowSystemFile = ini.Flag(SelectorSection, u"ShowSystemFile"_s, false);
  v.ShowBackupFile = ini.Flag(SelectorSection, u"ShowBackupFile"_s, false);
  v.BackupExt = ini.Text(SelectorSection, u"BackupExt"_s, QString());
  v.UseVisibleExt = ini.Flag(folder, u"UseVisibleExt"_s, false);
  // The fallback is the general list read above, so DefaultExt must be read first. With DefaultExt
  // "*.html;" and no list stored for the folder, the folder shows "*.html;".
  v.VisibleExt = ini.Text(folder, u"VisibleExt"_s, v.DefaultExt);
  v.IsExceptionDir = ini.Flag(folder, u"IsExceptionDir"_s, false);
  v.IgnoreSnippet = ini.Flag(folder, u"IgnoreSnippet"_s, false);
  v.ItemHeight = ini.Int(DrawingSection, u"ItemHeight"_s, 12);
  v.ShowStatusIcon = ini.Flag(SelectorSection, u"ShowStatusIcon"_s, true);
  v.ShowFileIcon = ini.Flag(SelectorSection, u"ShowFileIcon"_s, true);
  v.ShowCharCode = ini.Flag(SelectorSection, u"ShowCharCode"_s, false);
  v.OpenImageStyle = ini.Int(SelectorSection, u"OpenImageStyle"_s, 1);
  v.SortStyle = ini.Int(SelectorSection, u"SortStyle"_s, 0);
  return v;
}

// Lists are written as given, so a caller that wants them ended with ";" calls EndExtensionLists
// first. A write that throws ends the function, leaving the later keys and the drawing styles
// unwritten.
void Store(const TFileSelectorOptionValues &v, const QString &folderGiven,
           const FileSelectorDrawingInfo &drawing) {
  const QString folder = FolderSection(folderGiven);
  const OptionIni::TWriter ini(IniName);
  ini.Text(SelectorSection, u"DefaultExt"_s, v.DefaultExt);
  ini.Flag(SelectorSection, u"ShowFolder"_s, v.ShowFolder);
  ini.Flag(SelectorSection, u"ShowHiddenFile"_s, v.ShowHiddenFile);
  ini.Flag(SelectorSection, u"ShowReadOnly"_s, v.ShowReadOnly);
  ini.Flag(SelectorSection, u"ShowSystemFile"_s, v.ShowSystemFile);
  ini.Flag(SelectorSection, u"ShowBackupFile"_s, v.ShowBackupFile);
  ini.Text(SelectorSection, u"BackupExt"_s, v.BackupExt);
  ini.Flag(SelectorSection, u"ShowStatusIcon"_s, v.ShowStatusIcon);
  ini.Flag(SelectorSection, u"ShowFileIcon"_s, v.ShowFileIcon);
  ini.Flag(SelectorSection, u"ShowCharCode"_s, v.ShowCharCode);
  ini.Int(SelectorSection, u"OpenImageStyle"_s, v.OpenImageStyle);
  ini.Int(SelectorSection, u"SortStyle"_s, v.SortStyle);
  ini.Int(DrawingSection, u"ItemHeight"_s, v.ItemHeight);
  // No folder listed yet: there is no folder section to write.
  if (!folder.isEmpty()) {
    ini.Flag(folder, u"UseVisibleExt"_s, v.UseVisibleExt);
    ini.Text(folder, u"VisibleExt"_s, v.VisibleExt);
    ini.Flag(folder, u"IsExceptionDir"_s, v.IsExceptionDir);
    ini.Flag(folder, u"IgnoreSnippet"_s, v.IgnoreSnippet);
  }
  TFileSelector::SaveDrawingInfo(drawing);
}

// The tab is used as an index without a check, so it must lie between 0 and ColorTabCount - 1. The
// captions are not Latin-1 text and must not be converted as such.
const char *ColorTabCaption(int tab) {
  static const char *const captions[ColorTabCount] = {"フォルダ", "HTMLファイル", "インデックス",
                                                      "その他のファイル", "カスタム設定"};
  return captions[tab];
}

// The reference points into the caller's record: assigning to it changes the record, and it is
// valid only as long as the record lives. Any number outside 0 to 3 selects the custom switch.
bool &SwitchOfTab(FileSelectorDrawingInfo &info, int tab) {
  switch (tab) {
    case 0:
      return info.OnDir;
    case 1:
      return info.OnHtml;
    case 2:
      return info.OnTop;
    case 3:
      return info.OnOther;
    default:
      return info.OnCustom;
  }
}

// The cases must stay in step with SwitchOfTab and the captions: tab 2 is "インデックス", OnTop and Top
// together.
TFileSelectorStyle &StyleOfTab(FileSelectorDrawingInfo &info, int tab) {
  switch (tab) {
    case 0:
      return info.Dir;
    case 1:
      return info.Html;
    case 2:
      return info.Top;
    case 3:
      return info.Other;
    default:
      return info.Custom;
  }
}

}  // namespace FileSelectorOptions
