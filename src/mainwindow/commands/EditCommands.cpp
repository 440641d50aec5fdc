/*
 * Decides which component a clipboard command goes to, and turns colours, dates and times into
 * text for insertion. ClipboardTarget checks the focused name against the list for the command and
 * falls back on the editor, except for a paste. FormatDateTime walks a template in runs of one
 * repeated letter: the letter picks the field and the length of the run picks its form, with small
 * helpers for padding, years and Japanese names. The templates come from the settings, each read
 * with a default.
 */
#include "mainwindow/commands/EditCommands.h"

#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"

#include <QLocale>
#include <QStringList>

namespace EditCommands {

namespace {

// FocusedComponent returns this same name and RunClipboardCommand compares with it, so the three
// have to change together.
const QString Editor = QStringLiteral("Memo");

// The search boxes that take each command, in the order they are asked; the
// editor serves cut, copy and select all when none of them has the focus.
QStringList BoxesFor(TClipboardCommand command) {
  // ClipboardTarget only asks whether a name is in the list, so the order of the names does not
  // alter its answer.
  switch (command) {
    case TClipboardCommand::Cut:
    case TClipboardCommand::Copy:
      return {QStringLiteral("QuickSearchBox"), QStringLiteral("ClassFinderSearchEdit"),
              QStringLiteral("KeywordSearchBox"), QStringLiteral("LibrarySearchButtonEdit"),
              QStringLiteral("StyleInspectoSearchBox"), QStringLiteral("StatusSearchBox")};
    case TClipboardCommand::Paste:
      // FileSelectorSearch is listed for Paste alone.
      return {QStringLiteral("QuickSearchBox"),         QStringLiteral("ClassFinderSearchEdit"),
              QStringLiteral("KeywordSearchBox"),       QStringLiteral("FileSelectorSearch"),
              QStringLiteral("LibrarySearchButtonEdit"), QStringLiteral("StyleInspectoSearchBox"),
              QStringLiteral("StatusSearchBox")};
    case TClipboardCommand::SelectAll:
      return {QStringLiteral("StatusSearchBox"),         QStringLiteral("QuickSearchBox"),
              QStringLiteral("ClassFinderSearchEdit"),   QStringLiteral("KeywordSearchBox"),
              QStringLiteral("LibrarySearchButtonEdit"), QStringLiteral("StyleInspectoSearchBox")};
  }
  return {};
}

// One letter gives the bare number and two or more pad it to the full width: 7 becomes "7" or
// "07", and 5 milliseconds become "005" even for "zz". Longer numbers are not cut.
QString Padded(int value, int count, int width) {
  return QString::number(value).rightJustified(count >= 2 ? width : 1, u'0');
}

// The length of the run of `letter` (any case) at `at`.
int RunLength(const QString &format, int at) {
  // `at` must lie inside the format, as its character is read first. The result is therefore at
  // least 1, which keeps the loop in FormatDateTime moving. For "yYmm" at 0 it is 2.
  const QChar letter = format[at].toLower();
  int end = at;
  while (end < format.size() && format[end].toLower() == letter)
    ++end;
  return end - at;
}

// One or two letters give the last two digits and more give at least four: 2024 becomes "24" or
// "2024", and 2005 becomes "05" for "y" as well.
QString YearText(int year, int count) {
  if (count <= 2)
    return QString::number(year % 100).rightJustified(2, u'0');
  return QString::number(year).rightJustified(4, u'0');
}

// A month or day: a number for one or two letters, the short name for three
// and the long name for more.
QString NumberOrName(int number, int count, const QString &shortName, const QString &longName) {
  if (count >= 4)
    return longName;
  if (count == 3)
    return shortName;
  return Padded(number, count, 2);
}

QString MonthText(const QDate &date, int count) {
  // Built once, on first use, and fixed to Japanese, so the names do not follow the system's
  // language.
  static const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  return NumberOrName(date.month(), count, japanese.monthName(date.month(), QLocale::ShortFormat),
                      japanese.monthName(date.month(), QLocale::LongFormat));
}

// The length changes what is shown, not just its form: up to two letters give the day of the
// month, three or more the day of the week. For Monday 4 March 2024, "d" gives "4" and "dddd"
// gives "月曜日".
QString DayText(const QDate &date, int count) {
  static const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  return NumberOrName(date.day(), count, japanese.dayName(date.dayOfWeek(), QLocale::ShortFormat),
                      japanese.dayName(date.dayOfWeek(), QLocale::LongFormat));
}

}  // namespace

QString ClipboardTarget(TClipboardCommand command, const QString &focused) {
  if (focused == Editor)
    return Editor;
  if (BoxesFor(command).contains(focused))
    return focused;
  // An empty focus name ends up here too: Copy then yields the editor, Paste an empty string.
  return command == TClipboardCommand::Paste ? QString() : Editor;
}

QString ColorCodeText(int color, bool useColorName) {
  if (useColorName) {
    const QString name = THtmlMethod::ColorToColorName(color);
    // A colour without a name falls through to the hexadecimal form, so the caller still gets a
    // code.
    if (!name.isEmpty())
      return name;
  }
  return THtmlMethod::ColorToHex(color);
}

QString FormatDateTime(const QString &format, const QDateTime &when) {
  const QDate date = when.date();
  const QTime time = when.time();
  QString result;
  bool afterHour = false;
  for (int i = 0; i < format.size();) {
    const QChar c = format[i];
    // Text in single or double quotes is copied without its quotes and ends at the next quote of
    // the same kind, so the other kind can stand inside. The branch leaves afterHour alone, so
    // "hh':'mm" still reads mm as minutes.
    if (c == u'\'' || c == u'"') {
      const qsizetype close = format.indexOf(c, i + 1);
      // A quote that is never closed takes in the rest of the format, and the loop then ends.
      const int end = close < 0 ? static_cast<int>(format.size()) : static_cast<int>(close);
      result += format.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    const int count = RunLength(format, i);
    switch (c.toLower().unicode()) {
      case u'y':
        result += YearText(date.year(), count);
        break;
      case u'm':
        // Only one or two letters can mean minutes; "mmm" after an hour is still the month's name.
        // At 07:05 "hh:mm" gives "07:05", while the mm in "yy/mm" gives the month.
        result += afterHour && count <= 2 ? Padded(time.minute(), count, 2) : MonthText(date, count);
        break;
      case u'd':
        result += DayText(date, count);
        break;
      case u'h':
        result += Padded(time.hour(), count, 2);
        break;
      case u'n':
        result += Padded(time.minute(), count, 2);
        break;
      case u's':
        result += Padded(time.second(), count, 2);
        break;
      case u'z':
        result += Padded(time.msec(), count, 3);
        break;
      default:
        // Separators and letters without a meaning here are copied as they stand, in their own
        // case.
        result += format.mid(i, count);
        break;
    }
    // Delphi reads m as minutes when it follows an hour, with only literal
    // text or separators between them.
    const QChar lower = c.toLower();
    // An unquoted letter other than h clears the flag, m included, so in "hh:mm mm" the second mm
    // is the month. Separators and digits are not letters and leave it set.
    if (lower == u'h')
      afterHour = true;
    else if (lower.isLetter())
      afterHour = false;
    i += count;
  }
  return result;
}

// The slashes of the default are quoted, so they are copied as literal text.
QString DateTemplate() {
  return Settings().ReadIniString(QStringLiteral("Kestline.ini"), QStringLiteral("TEMPLATE"),
                                  QStringLiteral("Date"), QStringLiteral("yy'/'mm'/'dd"));
}

// The default writes minutes as nn, which means minutes wherever it stands, while mm depends on an
// hour before it.
QString TimeTemplate() {
  return Settings().ReadIniString(QStringLiteral("Kestline.ini"), QStringLiteral("TEMPLATE"),
                                  QStringLiteral("Time"), QStringLiteral("hh':'nn':'ss"));
}

}  // namespace EditCommands
