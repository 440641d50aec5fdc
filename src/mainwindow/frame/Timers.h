#pragma once

// The periodic timers' intervals from the settings, in milliseconds; 0 when
// the timer stays off.
namespace TimerSettings {

int BackUpInterval(bool needsFileLog = true);
int AutoSaveInterval();
int RealTimePreviewInterval();

// The rules alone: backups every max(seconds, 60) s, auto-saves every
// max(seconds, 30) s.
int BackUpIntervalOf(bool useFileLog, bool autoBackup, int seconds);
int AutoSaveIntervalOf(bool useAutoSave, int seconds);

}  // namespace TimerSettings
