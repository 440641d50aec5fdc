#pragma once

#include <QString>
#include <QStringList>

// The clipboard as the editor uses it: plain text, and a box (column)
// selection marked by two extra formats that other editors know as well.
void RegisterBoxFormats();
QStringList BoxFormats();
// False (and the clipboard untouched) for an empty text.
bool SetClipboardText(const QString &text, bool box);
// The clipboard's text is read once for each change of the clipboard: what
// was read serves every later paste until the clipboard says it changed.
// Another program may send megabytes for each read. Call once before any
// other handler of the clipboard's change is connected, so that it is
// dropped first.
void WatchClipboardChanges();
// Reads the text now (a handler of the clipboard's change, which must not
// be handed what it held before) and keeps it, with whether it is a box.
QString FetchClipboardText();
// The text kept since the last change, or read now; cut at a NUL.
QString GetClipboardText();
// Whether the text kept since the last change, or read now, is a box.
bool ClipboardHasBox();
// Whether a paste would insert something: answered from the text kept since
// the last change; with none kept, from the clipboard's formats alone, so
// that nothing is sent over just to be thrown away.
bool ClipboardOffersText();
