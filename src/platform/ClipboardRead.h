#pragma once

#include <QClipboard>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// What one read of the clipboard brought.
struct TClipboardContent {
  // False when the program that holds the clipboard did not answer in time.
  bool Answered = true;
  QString Text;
  // The formats offered, by the names their holder gives them.
  QStringList Formats;
};

using TClipboardDone = std::function<void(const TClipboardContent &)>;
using TClipboardReader =
    std::function<void(QObject *context, QClipboard::Mode mode, TClipboardDone done)>;

namespace ClipboardRead {

// Reads the clipboard's text (or, with the Selection mode, the text selected
// last anywhere on the desktop) without making the window's thread wait for the
// program that holds it: on X11 another connection asks for it on a thread
// of its own. `done` runs on the context's thread once the text has come, or
// a few seconds without an answer have passed, and never once the context is
// gone. Where nothing has to be waited for (our own copy, a display that
// hands the text over at once) `done` runs before this returns.
void Read(QObject *context, TClipboardDone done, QClipboard::Mode mode = QClipboard::Clipboard);

// Tests put a reader of their own in the display's place; an empty one puts
// the display's back. Returns the one it replaces.
TClipboardReader SetReader(TClipboardReader reader);

}  // namespace ClipboardRead
