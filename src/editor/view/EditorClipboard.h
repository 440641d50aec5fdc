#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// The clipboard as the editor uses it: plain text, and a box (column)
// selection marked by two extra formats that other editors know as well.
void RegisterBoxFormats();
QStringList BoxFormats();
// False (and the clipboard untouched) for an empty text.
bool SetClipboardText(const QString &text, bool box);

// The clipboard's text as a paste takes it: cut at a NUL, with whether it
// came as a box. Not answered: its holder sent nothing in time.
struct TClipboardText {
  bool Answered = true;
  QString Text;
  bool Box = false;
};

// The clipboard's text is read once for each change of the clipboard, off
// the window's thread where its holder is another program: what was read
// serves every later paste until the clipboard says it changed. Call once
// before any other handler of the clipboard's change is connected, so that
// what was kept is dropped first.
void WatchClipboardChanges();
// Runs `use` with the clipboard's text: at once when it is kept since the
// last change, else when the read has brought it (never once the context is
// gone). A handler of the clipboard's change is handed the new text.
void WhenClipboardRead(QObject *context, std::function<void(const TClipboardText &)> use);
// Waits until the read of the clipboard's text has come to an end (its
// holder answered, or the read's own time limit passed), and only then
// returns: for a caller whose next step must find the paste done (a script
// goes on with its next line at once; a click may change the document). The
// window still paints meanwhile; the user's input waits, kept, behind it.
void KeepClipboardTextNow();
// Whether a paste would insert something, answered without waiting: from the
// text kept since the last change; with none kept, yes, and a read starts,
// so that the next answer and paste have the text.
bool ClipboardOffersText();
// Runs `read` (while the context lives) whenever a read has brought the
// clipboard's text, so that what ClipboardOffersText answered can be asked
// again.
void OnClipboardRead(QObject *context, std::function<void()> read);
