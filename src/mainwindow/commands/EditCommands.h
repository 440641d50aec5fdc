#pragma once

#include <QDateTime>
#include <QString>

// The edit menu's decisions that need no window: which focused box takes a
// clipboard command, the text of a chosen colour, and the date and time
// texts of the templates.
namespace EditCommands {

enum class TClipboardCommand { Cut, Copy, Paste, SelectAll };

// The component name of the control that carries out the command when the
// control named `focused` has the keyboard focus: "Memo" for the editor, a
// search box's own name, or empty when nothing is to happen (paste without a
// focused target).
QString ClipboardTarget(TClipboardCommand command, const QString &focused);

// A chosen colour as inserted: its colour name when names are wanted and it
// has one, else "#rrggbb".
QString ColorCodeText(int color, bool useColorName);

// Formats a date and time by the date-time format language of the settings:
// yy/yyyy year, m/mm month (minutes right after an hour), d/dd day, h/hh hour,
// n/nn minute, s/ss second, z/zzz millisecond; text in single or double
// quotes is copied as it stands, every other character too.
QString FormatDateTime(const QString &format, const QDateTime &when);

// The [TEMPLATE] formats and their defaults.
QString DateTemplate();
QString TimeTemplate();

}  // namespace EditCommands
