/*
 * Runs one function call of a script and writes the outcome back into the call's own text.
 * CallBuiltin looks the name up in a table, checks the argument count and passes the call to the
 * host's dialogs, RunTextBuiltin or RunFileBuiltin; a name missing from the table is run as a user
 * function. Results usually replace the call as a quoted string, while Print puts in bare text and
 * some calls, such as WriteIniFile, leave the text alone. Return hands over its value through
 * ReturnValue, which CallBuiltin reads after a user function has run. Failures go to
 * ReportScriptError, often with "NULL" as the result.
 */
#include "markup/HtmlMethod.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"
#include "script/KlsHost.h"
#include "script/KlsScript.h"
#include "script/TScriptAssistForm.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <array>
#include <cstdint>

namespace {

// The order matters: CallBuiltin sends the ids up to bRefreshTagFormat to RunTextBuiltin, along
// with bGetCalendar, bReturn and bPrint, which it lists one by one. A text function added after
// bRefreshTagFormat must be listed there too, or it ends in the default branch of RunFileBuiltin
// and does nothing.
enum TBuiltin : int {
  bReadIniFile,
  bGetStrLen,
  bGetSystemDir,
  bCombine,
  bAdd,
  bSubtract,
  bSubString,
  bGetPos,
  bReplace,
  bReplaceStr,
  bUpperCase,
  bLowerCase,
  bZenToHan,
  bHanToZen,
  bHiraToKata,
  bKataToHira,
  bNormalToSpecial,
  bSpecialToNormal,
  bRefreshTagFormat,
  bWriteIniFile,
  bFileExists,
  bDirectoryExists,
  bInclude,
  bOpenFile,
  bGetCalendar,
  bAbsoluteToRelative,
  bRelativeToAbsolute,
  bPlaySound,
  bReturn,
  bPrint,
  bGetPicHeight,
  bGetPicWidth,
  bDialog,
};

// One name a script can call, with the inclusive range of its argument count. Names may share an
// id: Minus is Subtract, and the dialogs all use bDialog because the host is given the name to
// tell them apart.
struct TBuiltinEntry {
  const char16_t *Name;
  int MinCount;
  int MaxCount;
  TBuiltin Id;
};

// In the order the names are tested.
const std::array<TBuiltinEntry, 46> Builtins = {{
    {u"ReadIniFile", 2, 2, bReadIniFile},
    {u"GetStrLen", 1, 1, bGetStrLen},
    {u"GetSystemDir", 1, 1, bGetSystemDir},
    {u"Combine", 2, 2, bCombine},
    {u"Add", 2, 2, bAdd},
    {u"Subtract", 2, 2, bSubtract},
    {u"Minus", 2, 2, bSubtract},
    {u"SubString", 3, 3, bSubString},
    {u"GetPos", 2, 2, bGetPos},
    {u"Replace", 4, 4, bReplace},
    {u"ReplaceStr", 3, 3, bReplaceStr},
    {u"UpperCase", 1, 1, bUpperCase},
    {u"LowerCase", 1, 1, bLowerCase},
    {u"ZenToHan", 1, 1, bZenToHan},
    {u"HanToZen", 1, 1, bHanToZen},
    {u"HiraToKata", 1, 1, bHiraToKata},
    {u"KataToHira", 1, 1, bKataToHira},
    {u"NormalToSpecial", 1, 1, bNormalToSpecial},
    {u"SpecialToNormal", 1, 1, bSpecialToNormal},
    {u"RefreshTagFormat", 1, 1, bRefreshTagFormat},
    {u"WriteIniFile", 2, 2, bWriteIniFile},
    {u"MessageBox", 4, 4, bDialog},
    {u"ShowMessage", 1, 1, bDialog},
    {u"FileExists", 1, 1, bFileExists},
    {u"DirectoryExists", 1, 1, bDirectoryExists},
    {u"Include", 1, 1, bInclude},
    {u"CreateMenu", 3, 3, bDialog},
    {u"OpenFile", 1, 2, bOpenFile},
    {u"GetCalendar", 1, 1, bGetCalendar},
    {u"AbsoluteToRelative", 2, 2, bAbsoluteToRelative},
    {u"RelativeToAbsolute", 2, 2, bRelativeToAbsolute},
    {u"PlaySound", 2, 2, bPlaySound},
    {u"Return", 1, 1, bReturn},
    {u"Print", 1, 1, bPrint},
    {u"GetPicHeight", 1, 1, bGetPicHeight},
    {u"GetPicWidth", 1, 1, bGetPicWidth},
    {u"ShowStrDlg", 4, 4, bDialog},
    {u"ShowNumDlg", 4, 4, bDialog},
    {u"ShowNumUnitDlg", 4, 4, bDialog},
    {u"ShowClrDlg", 1, 1, bDialog},
    {u"ShowFilePathDlg", 4, 4, bDialog},
    {u"ShowPicPathDlg", 4, 4, bDialog},
    {u"ShowJavaFuncDlg", 4, 4, bDialog},
    {u"ShowFontDlg", 4, 4, bDialog},
    {u"ShowClassDlg", 4, 4, bDialog},
    {u"ShowIdDlg", 4, 4, bDialog},
}};

// The comparison is case-sensitive, so "add" does not find Add. The pointer leads into the
// constant table and stays valid; null makes CallBuiltin run a user function instead.
const TBuiltinEntry *FindBuiltin(const QString &name) {
  for (const TBuiltinEntry &entry : Builtins)
    if (name == QStringView(entry.Name))
      return &entry;
  return nullptr;
}

// Sums and differences wrap around in 32 bits, computed without signed overflow.
int WrapAdd(int a, int b) {
  // 2147483647 + 1 is 2147483648 unsigned and comes back as -2147483648.
  return int(std::uint32_t(a) + std::uint32_t(b));
}
int WrapSubtract(int a, int b) {
  return int(std::uint32_t(a) - std::uint32_t(b));
}

// Positions count from 1: "abcdef" with 2, 3 gives "bcd". A start below 1 is raised to 1 without
// shortening the count, so -2, 3 gives "abc"; a count that runs past the end gives what is left.
QString SubString(const QString &text, int start, int count) {
  start = std::max(start, 1);
  if (start > text.size() || count < 1)
    return QString();
  return text.mid(start - 1, count);
}

// Positions count from 1: replacing 3 characters at 2 of "abcdef" with "X" gives "aXef". With a
// count below 1 nothing is removed and the call is a plain insertion.
QString ReplaceAt(QString text, int start, int count, const QString &inserted) {
  if (start >= 1 && start <= text.size() && count >= 1)
    text.remove(start - 1, std::min<qsizetype>(count, text.size() - start + 1));
  // Clamped against the text as it is after the removal: a start below 1 inserts at the front, one
  // past the end appends. For "abc" and start 9, at becomes 3.
  const qsizetype at = std::clamp<qsizetype>(start, 1, text.size() + 1) - 1;
  text.insert(at, inserted);
  return text;
}

// Keys must match exactly, in lower case. The caller has to look at known, not at the returned
// text, to learn whether the key exists. The date is month first, so 5 March gives "03/05", and
// the weekday is the short name in the system's locale.
QString Calendar(const QString &key, bool &known) {
  const QDateTime now = QDateTime::currentDateTime();
  known = true;
  if (key == QLatin1String("time"))
    return now.toString(QStringLiteral("HH:mm:ss"));
  if (key == QLatin1String("year"))
    return now.toString(QStringLiteral("yyyy"));
  if (key == QLatin1String("dayofweek"))
    return QLocale::system().dayName(now.date().dayOfWeek(), QLocale::ShortFormat);
  if (key == QLatin1String("date"))
    return now.toString(QStringLiteral("MM/dd"));
  if (key == QLatin1String("month"))
    return now.toString(QStringLiteral("MM"));
  if (key == QLatin1String("day"))
    return now.toString(QStringLiteral("dd"));
  if (key == QLatin1String("hour"))
    return now.toString(QStringLiteral("HH"));
  if (key == QLatin1String("min"))
    return now.toString(QStringLiteral("mm"));
  if (key == QLatin1String("sec"))
    return now.toString(QStringLiteral("ss"));
  known = false;
  return QString();
}

// Turns a keyword into the index that FHost.GetSpecialFolder takes, or -1 for an unknown one. The
// names are compared in upper case, so the caller must convert the keyword first.
int SpecialFolderIndex(const QString &keyword) {
  static const std::array<std::pair<const char *, int>, 9> keywords = {{
      {"WINDOWS", 4},
      {"SYSTEM", 5},
      {"DESKTOP", 3},
      {"PROGRAM", 0},
      {"SENDTO", 6},
      {"STARTMENU", 8},
      {"STARTUP", 7},
      {"FAVORITES", 2},
      {"MYDOCUMENT", 1},
  }};
  for (const auto &[name, index] : keywords)
    if (keyword == QLatin1String(name))
      return index;
  return -1;
}

}  // namespace

// Returns false only for a wrong argument count, reported as error 6. Other failures are reported
// on the way and still return true.
bool TKlsScript::CallBuiltin(QString &callText, const QString &name, const QStringList &arguments) {
  const TBuiltinEntry *entry = FindBuiltin(name);
  if (!entry) {
    CallUserFunction(name, arguments);
    ReplaceCallByResult(callText, name, ReturnValue);
    return true;
  }
  if (arguments.size() < entry->MinCount || arguments.size() > entry->MaxCount) {
    ReportScriptError(name, 6, callText);
    return false;
  }
  if (entry->Id == bDialog) {
    // Without a dialog the value dialogs answer as if cancelled, so that a
    // script never stores its own call text as a value.
    QString result;
    bool answered = false;
    {
      // The inner block ends the modal scope as soon as the host's dialog call returns, so
      // RunUserDialogBuiltin below runs outside it.
      TKlsModalScope modal(*this);
      answered = FHost.CallDialogBuiltin(name, arguments, result);
    }
    if (!answered && RunUserDialogBuiltin(callText, name, arguments))
      return true;
    // ShowMessage and CreateMenu keep their call text when nobody answered them. The other dialogs
    // are replaced by result, which starts out empty.
    if (answered || (name != QLatin1String("ShowMessage") && name != QLatin1String("CreateMenu")))
      ReplaceCallByResult(callText, name, result);
  } else if (entry->Id <= bRefreshTagFormat || entry->Id == bGetCalendar || entry->Id == bReturn ||
             entry->Id == bPrint) {
    RunTextBuiltin(entry->Id, callText, name, arguments);
  } else {
    RunFileBuiltin(entry->Id, callText, name, arguments);
  }
  return true;
}

void TKlsScript::RunTextBuiltin(int id, QString &callText, const QString &name,
                                const QStringList &args) {
  auto result = [&](const QString &value) { ReplaceCallByResult(callText, name, value); };
  auto notInteger = [&] {
    result(QStringLiteral("NULL"));
    ReportScriptError(name, 12, callText);
  };
  switch (id) {
    case bReadIniFile:
      // The same file and section that WriteIniFile writes to, so a script reads back its own
      // values.
      result(
          Settings().ReadIniString(ScriptIniFile(), QStringLiteral("settings"), args[0], args[1]));
      break;
    case bGetStrLen:
      result(QString::number(args[0].size()));
      break;
    case bGetSystemDir: {
      // Upper case lets "desktop" match as well. An unknown keyword and an empty folder from the
      // host end alike, with "NULL" and error 13.
      const QString keyword = args[0].toUpper();
      const int index = SpecialFolderIndex(keyword);
      const QString folder = index < 0 ? QString() : FHost.GetSpecialFolder(index);
      if (!folder.isEmpty()) {
        result(folder);
      } else {
        result(QStringLiteral("NULL"));
        ReportScriptError(name, 13, keyword);
      }
      break;
    }
    case bCombine:
      result(args[0] + args[1]);
      break;
    case bAdd:
    case bSubtract: {
      // -999999 marks an operand that is not an integer, so that number itself is refused too,
      // with "NULL" and error 12.
      const int a = KlsToInt(args[0], -999999);
      const int b = KlsToInt(args[1], -999999);
      if (a == -999999 || b == -999999)
        notInteger();
      else
        result(QString::number(id == bAdd ? WrapAdd(a, b) : WrapSubtract(a, b)));
      break;
    }
    case bSubString:
      result(SubString(args[0], KlsToIntOrFault(args[1]), KlsToIntOrFault(args[2])));
      break;
    case bGetPos:
      // The position counts from 1, and indexOf's -1 for no match becomes 0: "c" in "abc" gives 3.
      // An empty search text is caught first, since indexOf would find it at once and the answer
      // would be 1.
      result(QString::number(args[1].isEmpty() ? 0 : args[0].indexOf(args[1]) + 1));
      break;
    case bReplace: {
      // Here -999 is the mark for "not an integer"; other negative numbers pass and are dealt with
      // by ReplaceAt.
      const int start = KlsToInt(args[1], -999);
      const int count = KlsToInt(args[2], -999);
      if (start == -999 || count == -999)
        notInteger();
      else
        result(ReplaceAt(args[0], start, count, args[3]));
      break;
    }
    case bReplaceStr:
      result(THtmlMethod::ReplaceAll(args[0], args[1], args[2]));
      break;
    case bUpperCase:
      result(args[0].toUpper());
      break;
    case bLowerCase:
      result(args[0].toLower());
      break;
    case bZenToHan:
      result(THtmlMethod::ToHalfWidth(args[0]));
      break;
    case bHanToZen:
      result(THtmlMethod::ToFullWidth(args[0]));
      break;
    case bHiraToKata:
      result(THtmlMethod::ToKatakana(args[0]));
      break;
    case bKataToHira:
      result(THtmlMethod::ToHiragana(args[0]));
      break;
    case bNormalToSpecial:
      result(THtmlMethod::ToSpecialCharacters(args[0]));
      break;
    case bSpecialToNormal:
      result(THtmlMethod::ToNormalCharacters(args[0]));
      break;
    case bRefreshTagFormat:
      result(FHost.HtmlMethod().FormatTag(args[0], false));
      break;
    case bGetCalendar: {
      bool known = false;
      const QString value = Calendar(args[0], known);
      if (known) {
        result(value);
      } else {
        result(QStringLiteral("NULL"));
        ReportScriptError(name, 13, args[0]);
      }
      break;
    }
    case bReturn:
      // The call text stays as it is; CallBuiltin puts the value in place of the user function's
      // call once that function has run.
      ReturnValue = args[0];
      break;
    case bPrint:
      // Inserted without quotes, unlike the other results, so the printed text becomes part of the
      // surrounding text itself.
      ReplaceCallByText(callText, name, args[0]);
      break;
    default:
      break;
  }
}

// The extension is kept and the folder dropped: "menu.kls" gives "menu.kls.ini". Scripts of the
// same name in different folders therefore get the same ini name.
QString TKlsScript::ScriptIniFile() const {
  return QFileInfo(CurrentFile).fileName() + QStringLiteral(".ini");
}

// The functions that only act (WriteIniFile, Include, OpenFile, PlaySound) never call result and
// leave callText unchanged; the others replace their call.
void TKlsScript::RunFileBuiltin(int id, QString &callText, const QString &name,
                                const QStringList &args) {
  auto result = [&](const QString &value) { ReplaceCallByResult(callText, name, value); };
  auto flag = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };
  switch (id) {
    case bWriteIniFile:
      Settings().WriteIniString(ScriptIniFile(), QStringLiteral("settings"), args[0], args[1]);
      break;
    case bFileExists:
      result(flag(NativePath::Stat(args[0]).IsFile));
      break;
    case bDirectoryExists:
      result(flag(NativePath::Stat(args[0]).IsDir));
      break;
    case bInclude: {
      // A relative path starts from the folder of the script being run, not from the KlsFolder
      // used by OpenFile and PlaySound.
      const bool relative = !QDir::isAbsolutePath(args[0]);
      const QString path =
          relative ? THtmlMethod::GetAbsolutePath(args[0], QFileInfo(CurrentFile).path()) : args[0];
      if (NativePath::Stat(path).IsFile) {
        // A file already in the list is not added again. A missing file is reported as error 11
        // only if its path was relative; a missing absolute one is passed over.
        if (THtmlMethod::IndexOfText(IncludeFiles, path, false) < 0)
          IncludeFiles.push_back(path);
      } else if (relative) {
        ReportScriptError(QStringLiteral("NULL"), 11, path);
      }
      RefreshIncludeList();
      break;
    }
    case bOpenFile: {
      const QString program = args.size() > 1 ? args[1] : QString();
      QString path = args[0];
      // An absolute path goes to the shell without a check that it is a file. A relative one is
      // tried as it stands, then under KlsFolder, and is opened only if a file is found there.
      if (QDir::isAbsolutePath(path)) {
        FHost.ShellOpen(path, program);
        break;
      }
      if (!NativePath::Stat(path).IsFile)
        path = THtmlMethod::GetAbsolutePath(path, FHost.KlsFolder());
      if (NativePath::Stat(path).IsFile)
        FHost.ShellOpen(path, program);
      else
        ReportScriptError(name, 11, path);
      break;
    }
    case bAbsoluteToRelative: {
      const QString folder = args[0].isEmpty() ? FHost.CurrentFolder() : args[0];
      result(FHost.HtmlMethod().GetRelativePath(folder, args[1], true));
      break;
    }
    case bRelativeToAbsolute:
      result(THtmlMethod::GetAbsolutePath(args[0], args[1]));
      break;
    case bPlaySound: {
      // "SYS" and "FILE" must match exactly, in upper case; another kind is error 13.
      if (args[0] == QLatin1String("SYS")) {
        FHost.PlaySystemSound(args[1]);
      } else if (args[0] == QLatin1String("FILE")) {
        QString sound = args[1];
        if (!NativePath::Stat(sound).IsFile)
          sound = THtmlMethod::GetAbsolutePath(sound, FHost.KlsFolder());
        if (NativePath::Stat(sound).IsFile)
          FHost.PlaySoundFile(sound);
        else
          ReportScriptError(name, 11, sound);
      } else {
        ReportScriptError(name, 13, args[0]);
      }
      break;
    }
    case bGetPicHeight:
    case bGetPicWidth: {
      // An untitled document has no folder of its own: its pictures are
      // looked for in the current folder, as relative paths are elsewhere.
      const QString document = FHost.ActiveFileName();
      const QString folder =
          document.isEmpty() ? FHost.CurrentFolder() : QFileInfo(document).path();
      // An absolute path names its file as it is; only a relative one is
      // taken from the document's folder.
      const QString path = QDir::isAbsolutePath(args[0]) ? QDir::cleanPath(args[0])
                                                         : THtmlMethod::GetAbsolutePath(args[0], folder);
      if (!NativePath::Stat(path).IsFile) {
        result(QStringLiteral("NULL"));
        ReportScriptError(name, 11, path);
        break;
      }
      // Height and width share the whole path lookup and differ only in which side of the size is
      // returned.
      const QSize size = FHost.PictureSize(path);
      result(QString::number(id == bGetPicHeight ? size.height() : size.width()));
      break;
    }
    default:
      break;
  }
}

void TKlsScript::ReplaceCallByResult(QString &callText, const QString &name,
                                     const QString &result) {
  ReplaceCallByText(callText, name, u'"' + result + u'"');
}

// Cuts from the first occurrence of name to the last closing parenthesis, so parentheses inside
// the arguments go too: x = Add(1, 2); with "3" in quotes becomes x = "3";. No other closing
// parenthesis may follow the call in callText, or the text up to it is lost.
void TKlsScript::ReplaceCallByText(QString &callText, const QString &name, const QString &text) {
  const qsizetype at = std::max<qsizetype>(callText.indexOf(name), 0);
  const qsizetype close = callText.lastIndexOf(u')');
  // Without a closing parenthesis after the name nothing is removed, and the text is put in front
  // of it.
  if (close >= at)
    callText.remove(at, close - at + 1);
  callText.insert(at, text);
}

// With quote set, only fields that contain the separator are put in quotes: a and b,c joined by a
// comma give a,"b,c". Quotes already inside a field are left as they are.
QString TKlsScript::JoinFields(const QStringList &list, const QString &separator, bool quote) {
  QStringList fields;
  for (const QString &field : list)
    fields.append(quote && field.contains(separator) ? u'"' + field + u'"' : field);
  return fields.join(separator);
}
