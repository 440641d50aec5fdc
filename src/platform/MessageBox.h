#pragma once

#include <QString>

#include <functional>

class QWidget;

// Flags and results of the familiar message-box call.
enum : unsigned {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5,
  MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40,
  MB_ICONASTERISK = 0x40,
  MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
  MB_TYPEMASK = 0xF, MB_ICONMASK = 0xF0, MB_DEFMASK = 0xF00,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows a modal message box and returns the button pressed (IDYES …).
int MessageBox(QWidget *parent, const QString &text, const QString &caption, unsigned flags);

// What a message box was asked to show; tests receive it in their answerer.
struct TMessageBoxRequest {
  QString Text;
  QString Caption;
  unsigned Flags = 0;
};
using TMessageBoxAnswerer = std::function<int(const TMessageBoxRequest &)>;

// Replaces the on-screen box (tests); an empty function restores it. Returns
// the previous answerer.
TMessageBoxAnswerer SetMessageBoxAnswerer(TMessageBoxAnswerer answerer);
