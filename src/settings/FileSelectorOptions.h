#pragma once

#include <QString>

struct FileSelectorDrawingInfo;
struct TFileSelectorStyle;

// The file selector's listing options that its options dialog edits, with
// the options of the one folder on show (kept in a section named by the
// folder). Reading gives what the dialog shows for a missing key.
struct TFileSelectorOptionValues {
  QString DefaultExt = QStringLiteral("*.*;");
  bool ShowFolder = true;
  bool ShowHiddenFile = false;
  bool ShowReadOnly = false;
  bool ShowSystemFile = false;
  bool ShowBackupFile = false;
  QString BackupExt;
  bool ShowStatusIcon = true;
  bool ShowFileIcon = true;
  bool ShowCharCode = false;
  int OpenImageStyle = 1;
  int SortStyle = 0;
  int ItemHeight = 12;
  bool UseVisibleExt = false;
  QString VisibleExt = QStringLiteral("*.*;");
  bool IsExceptionDir = false;
  bool IgnoreSnippet = false;
};

namespace FileSelectorOptions {

// An extension list ends with ";" ("*.html" becomes "*.html;"); an empty
// list stays empty.
QString EndWithSeparator(const QString &extensions);
// Ends the three extension lists of the values with ";".
void EndExtensionLists(TFileSelectorOptionValues &values);

// The caption of the per-folder page: the folder's last name + " の設定".
QString FolderCaption(const QString &folder);
// The file-name size box: its integer, 9 when it holds none.
int FileNameSizeOf(const QString &text);

TFileSelectorOptionValues Load(const QString &folder);
// Writes the values and the drawing styles as they are; the sort direction
// (UpSort) is not the dialog's and stays as stored. Throws TIniError when the
// settings file cannot be written.
void Store(const TFileSelectorOptionValues &values, const QString &folder,
           const FileSelectorDrawingInfo &drawing);

// The colour tabs in their order: "フォルダ", "HTMLファイル", "インデックス",
// "その他のファイル", "カスタム設定"; the last one has its own target controls.
constexpr int ColorTabCount = 5;
constexpr int CustomColorTab = 4;
const char *ColorTabCaption(int tab);
// The switch and the style a colour tab edits in the record.
bool &SwitchOfTab(FileSelectorDrawingInfo &info, int tab);
TFileSelectorStyle &StyleOfTab(FileSelectorDrawingInfo &info, int tab);

}  // namespace FileSelectorOptions
