/*
 * Shows the progress of a long loop and lets the user stop it. The loop calls Step as it goes:
 * nothing appears until the delay has passed, then Step opens the dialog, and later calls move its
 * bar and run window events at intervals. Cancelling, closing or Escape sets one flag, after which
 * Step returns false for good.
 */
#include "css/SensorProgress.h"

#include "checks/RunGuard.h"

#include <QProgressDialog>

#include <algorithm>

namespace {

// Window events run at most this often: once per step would cost more than
// the steps on a large page.
constexpr int EventsIntervalMs = 30;

}  // namespace

// The total is at least 1, as a range of 0 to 0 would turn the bar into a busy indicator.
TSensorProgress::TSensorProgress(QWidget *owner, const QString &caption, int total, int delayMs)
    : FOwner(owner), FCaption(caption), FTotal(std::max(1, total)), FDelayMs(delayMs) {
  FClock.start();
  FSinceEvents.start();
}

TSensorProgress::~TSensorProgress() = default;

void TSensorProgress::Show() {
  FDialog = std::make_unique<QProgressDialog>(FCaption, QStringLiteral("中止"), 0, FTotal, FOwner);
  FDialog->setObjectName(QStringLiteral("SensorProgress"));
  FDialog->setWindowTitle(QStringLiteral("KEST LINE"));
  FDialog->setMinimumDuration(0);
  FDialog->setAutoClose(false);
  FDialog->setAutoReset(false);
  const auto stop = [this] { FStopped = true; };
  QObject::connect(FDialog.get(), &QProgressDialog::canceled, FDialog.get(), stop);
  QObject::connect(FDialog.get(), &QDialog::rejected, FDialog.get(), stop);
  FGuard = std::make_unique<TRunGuard>(FDialog.get());
  FGuard->OnEscape = stop;
  FDialog->show();
}

bool TSensorProgress::Step(int done) {
  if (FStopped)
    return false;
  if (FDialog ? FSinceEvents.elapsed() < EventsIntervalMs : FClock.elapsed() < FDelayMs)
    return true;
  if (!FDialog)
    Show();
  FDialog->setValue(std::min(done, FTotal));
  FGuard->ProcessMessages();
  FSinceEvents.restart();
  // The events just run may have set the flag, so it is read again.
  return !FStopped;
}
