#pragma once

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;
class TRunGuard;

// The progress of a sensor run on the user-interface thread. Once the run
// has taken longer than DelayMs, a progress window shows how far it is and
// window events run every few milliseconds; Escape, or the window's button,
// asks the run to stop. While it lives, input outside the window is dropped,
// so nothing changes what the run reads.
class TSensorProgress {
 public:
  // total: the number of steps the run reports with Step.
  TSensorProgress(QWidget *owner, const QString &caption, int total, int delayMs);
  ~TSensorProgress();
  TSensorProgress(const TSensorProgress &) = delete;
  TSensorProgress &operator=(const TSensorProgress &) = delete;

  // Reports that done steps are finished; false once the user asked to stop.
  bool Step(int done);
  bool Stopped() const { return FStopped; }
  bool Shown() const { return FDialog != nullptr; }

 private:
  void Show();

  QWidget *FOwner;
  QString FCaption;
  int FTotal;
  int FDelayMs;
  bool FStopped = false;
  QElapsedTimer FClock;
  QElapsedTimer FSinceEvents;
  std::unique_ptr<TRunGuard> FGuard;
  std::unique_ptr<QProgressDialog> FDialog;
};
