/*
 * Translates editor modes into menu item names, keeps the auto-detect switch and builds the
 * modified caption. Both item lookups go through CommandForMode, which scans the table from
 * ModeCommands. The switch is read from the ini file on each call, so no copy here can go stale.
 */
#include "mainwindow/commands/HighlightCommands.h"

#include "platform/IniSettings.h"

namespace HighlightCommands {

namespace {

constexpr int JavaScriptMode = 4;
// Higher than the largest mode in the table, 12; modes 13 and 14 are valid but have no row.
constexpr int LastMode = 14;

const QString ModifiedMark = QStringLiteral("（更新）");

// Mode 12 finds its own row, 13 falls back to the first, and -1 or 15 gives null. The fallback
// relies on the default command staying at the front.
const TModeCommand *CommandForMode(int mode) {
  if (mode < 0 || mode > LastMode)
    return nullptr;
  for (const TModeCommand &command : ModeCommands())
    if (command.Mode == mode)
      return &command;
  return &ModeCommands().front();
}

}  // namespace

// Rows are in menu order, so a mode is not an index: the third row holds mode 12.
const std::vector<TModeCommand> &ModeCommands() {
  static const std::vector<TModeCommand> commands = {
      {"ModeDefault", "ModeDefaultMenu", 0},
      {"ModeHtml", "ModeHtmlMenu", 1},
      {"ModeCss", "ModeCssMenu", 12},
      {"ModeJavaScript", "ModeJavaScriptMenu", 4},
      {"ModePerl", "ModePerlMenu", 9},
      {"ModeVBScript", "ModeVBScriptMenu", 5},
      {"ModeRuby", "ModeRubyMenu", 10},
      {"ModePython", "ModePythonMenu", 6},
      {"ModeJava", "ModeJavaMenu", 8},
      {"ModeCpp", "ModeCppMenu", 7},
      {"ModeCSharp", "ModeCSharpMenu", 2},
      {"ModeDelphi", "ModeDelphiMenu", 3},
      {"ModeVisualBasic", "ModeVisualBasicMenu", 11},
  };
  return commands;
}

QString MainItemForMode(int mode) {
  const TModeCommand *command = CommandForMode(mode);
  return command ? QString::fromLatin1(command->MainItem) : QString();
}

QString PopupItemForMode(int mode) {
  const TModeCommand *command = CommandForMode(mode);
  return command ? QString::fromLatin1(command->PopupItem) : QString();
}

QString ModeStatusText(int mode, const QString &modeName) {
  return mode == JavaScriptMode ? QStringLiteral("JS") : modeName;
}

bool ModeAutoDetect() {
  return Settings().ReadIniInteger(QStringLiteral("Kestline.ini"), QStringLiteral("EDITOR"),
                                   QStringLiteral("ModeAutoDetect"), 1) != 0;
}

int ToggleModeAutoDetect() {
  const int value = ModeAutoDetect() ? 0 : 1;
  Settings().WriteIniInteger(QStringLiteral("Kestline.ini"), QStringLiteral("EDITOR"),
                             QStringLiteral("ModeAutoDetect"), value);
  return value;
}

// The mark is searched for anywhere in the caption; the empty result tells the caller that there
// is nothing to change.
QString ModifiedCaption(const QString &currentCaption, const QString &buttonCaption) {
  if (currentCaption.contains(ModifiedMark))
    return QString();
  return QStringLiteral("Kestline5 - ") + buttonCaption + u' ' + ModifiedMark;
}

}  // namespace HighlightCommands
