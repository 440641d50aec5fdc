#pragma once

#include <QString>
#include <QStringList>

// The clipboard as the editor uses it: plain text, and a box (column)
// selection marked by two extra formats that other editors know as well.
void RegisterBoxFormats();
QStringList BoxFormats();
// False (and the clipboard untouched) for an empty text.
bool SetClipboardText(const QString &text, bool box);
QString GetClipboardText();
bool ClipboardHasBox();
