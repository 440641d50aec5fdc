/*
 * Keeps the log of script calls and feeds the assist window with it, the variables and the include
 * files. An "ID" entry clears the log and starts a new group, whose id the entries after it carry.
 * The window is passed complete lists, and the refresh methods do nothing while it is closed.
 */
#include "script/KlsHost.h"
#include "script/KlsScript.h"
#include "script/TScriptAssistForm.h"

#include <QDateTime>
#include <QFileInfo>

#include <climits>

namespace {

QString Now() {
  return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss yy/MM/dd"));
}

}  // namespace

// The group id is the time digits "hhnnss" followed by the digits of the
// group count; only the last three digits of the count are used, so the id
// stays below 236000000 and within an int.
int TKlsScript::MakeGroupId(int hhnnss, int groupCount) {
  // At 12:34:56 a count of 7 gives 1234567, and a count of 1000 is cut to 0 and gives 1234560.
  const int count = groupCount % 1000;
  const int scale = count < 10 ? 10 : count < 100 ? 100 : 1000;
  return hhnnss * scale + count;
}

// The "ID" entry is recorded even when logging is off; others need debug mode or an open assist
// window.
void TKlsScript::AddCallingLog(const QString &kind, const QString &target, const QString &value) {
  if (kind == QLatin1String("ID")) {
    CallingLog.clear();
    const QTime now = QTime::currentTime();
    GroupId = MakeGroupId(now.hour() * 10000 + now.minute() * 100 + now.second(), GroupCount);
    CallingLog.push_back({-1, GroupId, QString(), kind, QString(), QString(), Now()});
    // Starts again at 0 rather than overflow the int.
    GroupCount = GroupCount == INT_MAX ? 0 : GroupCount + 1;
    return;
  }
  if (!DebugMode && !AssistWindowOpen())
    return;
  CallingLog.push_back(
      {57, GroupId, QFileInfo(CurrentFile).fileName(), kind, target, value, Now()});
  if (AssistWindowOpen())
    FAssistForm->ShowCallingLog(CallingLog);
}

void TKlsScript::RefreshVarList() {
  if (!AssistWindowOpen())
    return;
  QStringList lines;
  for (const TVarInfo &variable : Variables)
    lines.append(variable.Name + QStringLiteral(" = ") + variable.Value);
  FAssistForm->ShowVariables(lines);
}

void TKlsScript::RefreshIncludeList() {
  if (!AssistWindowOpen())
    return;
  QStringList files;
  for (const QString &file : IncludeFiles) files.append(file);
  FAssistForm->ShowIncludeFiles(files);
}

void TKlsScript::ShowAssistWindow() {
  if (AssistWindowOpen())
    return;
  FAssistForm = new TScriptAssistForm(*this, MainForm());
  FAssistForm->show();
  FHost.SetAssistWindowChecked(true);
}

void TKlsScript::CloseAssistWindow() {
  if (AssistWindowOpen())
    FAssistForm->close();
}
