#include "editor/view/PasteQueue.h"

#include "platform/ClipboardRead.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include <utility>

TPasteQueue::TPasteQueue(TReplay replay) : FReplay(std::move(replay)) {}

void TPasteQueue::Paste(TUse use, QClipboard::Mode mode) {
  TEntry paste{std::move(use), mode, nullptr, nullptr};
  if (FReplaying)
    FQueue.push_front(std::move(paste));
  else
    FQueue.push_back(std::move(paste));
  Run();
}

bool TPasteQueue::Hold(const QEvent *event, QWidget *window) {
  if (FReplaying || (!FAsked && FQueue.empty()))
    return false;
  FQueue.push_back({nullptr, QClipboard::Clipboard, std::unique_ptr<QEvent>(event->clone()), window});
  return true;
}

void TPasteQueue::Run() {
  // Answered at once, a read calls back in here: the loop below goes on
  // with what follows.
  if (FRunning)
    return;
  FRunning = true;
  while (!FAsked && !FQueue.empty()) {
    TEntry next = std::move(FQueue.front());
    FQueue.pop_front();
    if (next.Event) {
      FReplaying = true;
      FReplay(next.Event.get(), next.Window);
      FReplaying = false;
      continue;
    }
    FAsked = true;
    QCoreApplication::instance()->installEventFilter(this);
    Read(next.Mode, [this, use = std::move(next.Use)](const TClipboardText &read) { Landed(use, read); });
  }
  FRunning = false;
}

// Read for this queue, not for the place the text goes: one closed meanwhile
// is its user's to skip, and the keys behind its paste still land.
void TPasteQueue::Read(QClipboard::Mode mode, TUse landed) {
  if (mode == QClipboard::Clipboard)
    return WhenClipboardRead(this, std::move(landed));
  ClipboardRead::Read(
      this, [landed](const TClipboardContent &read) { landed({read.Answered, read.Text, false}); }, mode);
}

void TPasteQueue::Landed(const TUse &use, const TClipboardText &read) {
  FAsked = false;
  QCoreApplication::instance()->removeEventFilter(this);
  use(read);
  Run();
}

void TPasteQueue::Finish() {
  // Each read has its own time limit.
  while (FAsked)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  Run();
}

bool TPasteQueue::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      Finish();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
