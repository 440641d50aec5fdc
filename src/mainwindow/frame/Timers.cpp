#include "mainwindow/frame/Timers.h"

#include "documents/TAppInfo.h"
#include "documents/TSmartView.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/BehindWork.h"
#include "preview/PreviewRules.h"

#include <QFrame>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const QString IniName = QStringLiteral("Kestline.ini");

int Read(const char *section, const char *key, int defaultValue) {
  return Settings().ReadIniInteger(IniName, QString::fromLatin1(section), QString::fromLatin1(key),
                                   defaultValue);
}

}  // namespace

namespace TimerSettings {

int BackUpIntervalOf(bool useFileLog, bool autoBackup, int seconds) {
  if (!useFileLog || !autoBackup)
    return 0;
  // Far beyond a day would overflow the millisecond count.
  return std::clamp(seconds, 60, 86400) * 1000;
}

int AutoSaveIntervalOf(bool useAutoSave, int seconds) {
  if (!useAutoSave)
    return 0;
  return std::clamp(seconds, 30, 86400) * 1000;
}

int BackUpInterval(bool needsFileLog) {
  const bool useFileLog = !needsFileLog || Read("EDIT", "UseFileLog", 1) != 0;
  // AutoBackup and its interval are read only when the file log is on or not asked for.
  if (!useFileLog)
    return 0;
  return BackUpIntervalOf(true, Read("EDIT", "AutoBackup", 1) != 0,
                          Read("EDIT", "AutoBackupInterval", 120));
}

int AutoSaveInterval() {
  if (Read("SAVE", "UseAutoSave", 0) == 0)
    return 0;
  return AutoSaveIntervalOf(true, Read("SAVE", "AutoSaveInterval", 300));
}

int RealTimePreviewInterval() {
  return std::clamp(Read("BROWSER", "RealTimePreviewInterval", 1000), 0, 86400000);
}

}  // namespace TimerSettings

void TKestline::CreateTimers() {
  BackUpTimer = new QTimer(this);
  BackUpTimer->setObjectName(QStringLiteral("BackUpTimer"));
  AutoSaveTimer = new QTimer(this);
  AutoSaveTimer->setObjectName(QStringLiteral("AutoSaveTimer"));
  RealTimePreviewTimer = new QTimer(this);
  RealTimePreviewTimer->setObjectName(QStringLiteral("RealTimePreviewTimer"));
  connect(BackUpTimer, &QTimer::timeout, this, &TKestline::BackUpTimerTimer);
  connect(AutoSaveTimer, &QTimer::timeout, this, &TKestline::AutoSaveTimerTimer);
  connect(RealTimePreviewTimer, &QTimer::timeout, this, &TKestline::RealTimePreviewTimerTimer);
}

void TKestline::ApplyTimerSettings(bool backUpNeedsFileLog) {
  const auto configure = [](QTimer *timer, int interval) {
    timer->stop();
    if (interval > 0) {
      timer->setInterval(interval);
      timer->start();
    }
  };
  configure(BackUpTimer, TimerSettings::BackUpInterval(backUpNeedsFileLog));
  configure(AutoSaveTimer, TimerSettings::AutoSaveInterval());
  RealTimePreviewTimer->stop();
  RealTimePreviewTimer->setInterval(TimerSettings::RealTimePreviewInterval());
}

void TKestline::BackUpTimerTimer() { AppInfo->RunAutoBackup(); }

void TKestline::AutoSaveTimerTimer() { AppInfo->AutoSave(); }

void TKestline::MemoTextChanged() {
  if (SmartView)
    SmartView->TextEdited();
  if (!AppInfo || !AppInfo->UseRealTimePreview || !AnyPreviewVisible())
    return;
  // Each change starts the interval again: a burst of typing pushes once.
  RealTimePreviewTimer->stop();
  RealTimePreviewTimer->start();
}

void TKestline::RealTimePreviewTimerTimer() {
  if (!AppInfo->UseRealTimePreview)
    return;
  RealTimePreviewTimer->stop();
  const QString active = AppInfo->GetActiveFileName();
  // While the related-files bar is locked, only the locked page itself is pushed.
  if (SmartView && SmartView->IsLocked() && active.toLower() != SmartView->BaseFile().toLower())
    return;
  // No preview takes the live text of a document it does not show: a large
  // text of another kind is not copied on every pause in the typing.
  if (!PreviewRules::WouldShowLiveText(active))
    return;
  if (AnyPreviewVisible() && ShowLiveText)
    PushLiveText(active);
}

void TKestline::PushLiveText(const QString &active) {
  const int push = ++FLivePushes;
  const TNotePadString &text = *Memo->NotePadString();
  if (text.TextLength() < LiveTextMadeBehindUnits) {
    ShowLiveText(text.GetTextCRLF(), active);
    return;
  }
  // A large text is written out from a frozen copy on a worker: the window
  // goes on with the user's keys meanwhile. A newer push, or another tab
  // come forward, makes it stale.
  if (!FLiveTextWork)
    FLiveTextWork = new TBehindWork(this);
  const QString tab = AppInfo->ActiveTabId;
  FLiveTextWork->Run([this, frozen = text.InternalSB().Freeze(), push, tab, active]() -> std::function<void()> {
    QString made = TNotePadString::GetTextCRLF(*frozen);
    return [this, made = std::move(made), push, tab, active]() mutable {
      if (push != FLivePushes || AppInfo->ActiveTabId != tab || !ShowLiveText || !AnyPreviewVisible())
        return;
      ShowLiveText(std::exchange(made, QString()), active);
    };
  });
}
