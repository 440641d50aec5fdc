// The built-ins that talk to the user: message boxes, the colour dialog and
// script menus. The value dialogs belong to the host.

#include "markup/HtmlMethod.h"
#include "platform/MessageBox.h"
#include "script/KlsHost.h"
#include "script/KlsScript.h"

#include <QGuiApplication>

namespace {

int IconFlag(const QString &keyword) {
  return keyword == QLatin1String("MB_ERROR") ? MB_ICONEXCLAMATION : MB_ICONINFORMATION;
}

// A keyword outside the table gives MB_OK, so a misspelt one still shows a box with one button.
int ButtonFlag(const QString &keyword) {
  static const std::pair<const char *, int> buttons[] = {
      {"MB_OK", MB_OK},
      {"MB_OKCANCEL", MB_OKCANCEL},
      {"MB_ABORTRETRYIGNORE", MB_ABORTRETRYIGNORE},
      {"MB_YESNOCANCEL", MB_YESNOCANCEL},
      {"MB_YESNO", MB_YESNO},
      {"MB_RETRYCANCEL", MB_RETRYCANCEL},
  };
  for (const auto &[name, flag] : buttons)
    if (keyword == QLatin1String(name))
      return flag;
  return MB_OK;
}

// "\r\n" typed in a script starts a new line; each line loses its blanks.
QString MessageText(const QString &text) {
  // Splits at the four typed characters, not at real line breaks. Each piece, the last included,
  // then ends in a real one, so the result closes with a line break.
  QStringList pieces;
  THtmlMethod::SplitText(text, QStringLiteral("\\r\\n"), pieces, true);
  QString result;
  for (const QString &piece : pieces) result += piece.trimmed() + QStringLiteral("\r\n");
  return result;
}

}  // namespace

// True means the name belongs to this group, even when the call failed. A result, where there is
// one, replaces the call inside callText.
bool TKlsScript::RunUserDialogBuiltin(QString &callText, const QString &name,
                                      const QStringList &args) {
  if (name == QLatin1String("MessageBox")) {
    TKlsModalScope modal(*this);
    const int answer = MessageBox(MainForm(), MessageText(args[0]), args[1],
                                  ButtonFlag(args[3]) | IconFlag(args[2]));
    ReplaceCallByResult(callText, name, QString::number(answer));
    return true;
  }
  if (name == QLatin1String("ShowMessage")) {
    TKlsModalScope modal(*this);
    MessageBox(MainForm(), args[0], QGuiApplication::applicationDisplayName(), MB_OK);
    return true;
  }
  if (name == QLatin1String("CreateMenu")) {
    QObject *target = FindObjectByPath(args[0]);
    if (!target)
      ReportScriptError(name, 0, args[0]);
    else
      ShowScriptMenu(target, args[1], args[2]);
    return true;
  }
  if (name == QLatin1String("ShowClrDlg")) {
    QString chosen;
    bool confirmed = false;
    {
      // The inner block ends the modal scope before the result is written into the script text.
      TKlsModalScope modal(*this);
      confirmed = FHost.PickColor(args[0], chosen);
    }
    // Cancelling puts an empty text in place of the call, which a script can tell from a colour.
    ReplaceCallByResult(callText, name, confirmed ? chosen.toLower() : QString());
    return true;
  }
  return false;
}
