#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The data behind the menus that are rebuilt each time they open.
namespace DynamicMenu {

// The placeholders of empty menus.
inline const QString NoneCaption = QStringLiteral("（なし）");
inline const QString NoSubFolderCaption = QStringLiteral("（下位フォルダはありません）");
inline const QString NoSpecialWordCaption = QStringLiteral("（登録されていません）");
inline const QString NoThemeCaption = QStringLiteral("（プロファイルが見つかりません）");

// The user's order of the script files of the folder: user.lst, with the
// scripts it lacks appended and the names whose file is gone dropped (the
// file itself is left as it is); without user.lst the listing, which is then
// saved as user.lst.
QStringList ScriptList(const QString &scriptsFolder);

// One special character of the menu: its caption and the code it inserts.
struct TSpecialWord {
  QString Caption;
  QString Code;
};
// From the values of SPECIALWORDLIST ("character,code"); a value without ","
// has no code and is skipped.
std::vector<TSpecialWord> SpecialWords(const QStringList &values);

// One entry of BROWSERLIST: name, program, mark, start options.
struct TBrowserEntry {
  int Number = 0;  // the entry's position in the stored list
  int FieldCount = 0;
  QString Name;
  QString Program;
  QString Mark;
  QString Options;
};
// Entries with at least three fields, in stored order; an entry splits at its
// first three commas, so its start options may hold commas.
std::vector<TBrowserEntry> BrowserEntries(const QStringList &values);
// The program and start options an entry gives: "%f" with three fields, the
// fourth field with four; false for any other entry.
bool BrowserCommand(const TBrowserEntry &entry, QString &program, QString &options);
// The default browser: the first entry whose mark reads as an integer other
// than -1 and that gives a command.
bool DefaultBrowser(const std::vector<TBrowserEntry> &entries, QString &program, QString &options);

}  // namespace DynamicMenu
