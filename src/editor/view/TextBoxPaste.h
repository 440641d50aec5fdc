#pragma once

#include <QClipboard>

class QMenu;
class QWidget;

// Qt's own text boxes (line edits, editable combo boxes, plain and rich text
// edits, never the editor's view) read the clipboard on the window's thread
// and wait there for the program that holds it. Once watched, their paste
// keys, their context menu and the middle-click paste of the selection go
// through reads that never wait, and the keys typed behind a paste still on
// its way land after it, in order. Call once; it watches the clipboard's
// changes as well.
void WatchTextBoxPastes();
// Pastes the text of `mode` into the box once it has been read, where the
// box still lives and is editable then.
void PasteIntoTextBox(QWidget *box, QClipboard::Mode mode = QClipboard::Clipboard);
// The box's standard context menu (owned by the box), Paste offered as far as
// the text read so far tells, without waiting for the clipboard's holder.
QMenu *TextBoxMenu(QWidget *box);
