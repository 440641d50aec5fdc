#pragma once

#include "editor/view/EditorClipboard.h"

#include <QClipboard>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>

class QEvent;

// Pastes in the order they were asked for, each waiting for the clipboard's
// text, and the input that comes while one waits, held behind it and handed
// back after it: the keys typed after a paste land after its text, as they
// would have without the wait. A click or a shortcut anywhere may close the
// place they were meant for or change what it holds, so it waits for the
// read under way and lets everything held land first.
class TPasteQueue : public QObject {
 public:
  // Hands a held event back, with the window it was typed in where the
  // owner named one; the owner says where it goes then, or drops it.
  using TReplay = std::function<void(QEvent *event, QWidget *window)>;
  using TUse = std::function<void(const TClipboardText &read)>;

  explicit TPasteQueue(TReplay replay);

  // Runs `use` with the text of `mode` once it has been read (Answered false
  // when its holder never sent it), after the pastes and keys queued before
  // it; a paste asked for by a key handed back goes before the keys that came
  // after that key. Never once this queue is gone.
  void Paste(TUse use, QClipboard::Mode mode = QClipboard::Clipboard);
  // Keeps a copy of the event when a paste waits (true), to be handed back
  // after it; false when the event may be handled now.
  bool Hold(const QEvent *event, QWidget *window = nullptr);
  // Whether pastes or keys are still queued behind the one being landed.
  bool HoldsAny() const { return !FQueue.empty(); }
  // Waits for the read under way (the window paints meanwhile, the user's
  // input stays queued), then lets what was held land.
  void Finish();

  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct TEntry {
    TUse Use;
    QClipboard::Mode Mode = QClipboard::Clipboard;
    std::unique_ptr<QEvent> Event;
    QPointer<QWidget> Window;
  };

  void Run();
  void Read(QClipboard::Mode mode, TUse landed);
  void Landed(const TUse &use, const TClipboardText &read);

  TReplay FReplay;
  std::deque<TEntry> FQueue;
  // The paste taken from the front waits for its text.
  bool FAsked = false;
  bool FRunning = false;
  bool FReplaying = false;
};
