#pragma once

#include "editor/view/EditorClipboard.h"
#include "platform/ClipboardRead.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>

#include <vector>

// Stands in for the program that holds the clipboard while it lives: every
// read waits until the test answers it, as a read from another program
// waits for that program's answer.
class THeldClipboardReads {
 public:
  THeldClipboardReads() {
    WatchClipboardChanges();
    FPrevious = ClipboardRead::SetReader(
        [this](QObject *context, QClipboard::Mode mode, TClipboardDone done) {
          FReads.push_back({context, mode, std::move(done)});
        });
  }
  // Reads left waiting are dropped with the change that asked for them.
  ~THeldClipboardReads() {
    ClipboardRead::SetReader(std::move(FPrevious));
    QGuiApplication::clipboard()->clear();
  }
  THeldClipboardReads(const THeldClipboardReads &) = delete;
  THeldClipboardReads &operator=(const THeldClipboardReads &) = delete;

  // Reads asked for so far, answered or not.
  int Asked() const { return FAsked + int(FReads.size()); }
  int Waiting() const { return int(FReads.size()); }
  // Which text the oldest read still waiting asks for.
  QClipboard::Mode WaitingMode() const { return FReads.front().Mode; }
  // Answers the oldest read still waiting.
  void Answer(const TClipboardContent &content) {
    if (FReads.empty())
      return;
    TRead read = std::move(FReads.front());
    FReads.erase(FReads.begin());
    ++FAsked;
    if (read.Context)
      read.Done(content);
  }

 private:
  struct TRead {
    QPointer<QObject> Context;
    QClipboard::Mode Mode;
    TClipboardDone Done;
  };
  TClipboardReader FPrevious;
  std::vector<TRead> FReads;
  int FAsked = 0;
};
