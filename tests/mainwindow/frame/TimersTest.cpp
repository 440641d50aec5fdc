#include "common/TestSupport.h"
#include "mainwindow/frame/Timers.h"
#include "platform/IniSettings.h"

#include <gtest/gtest.h>

TEST(Timers, IntervalsKeepTheirMinimums) {
  const struct {
    bool UseFileLog;
    bool AutoBackup;
    int Seconds;
    int Ms;
  } backups[] = {{true, true, 120, 120000}, {true, true, 10, 60000}, {true, false, 120, 0},
                 {false, true, 120, 0},     {true, true, -5, 60000}, {true, true, 1 << 30, 86400000}};
  for (const auto &c : backups)
    EXPECT_EQ(TimerSettings::BackUpIntervalOf(c.UseFileLog, c.AutoBackup, c.Seconds), c.Ms);
  EXPECT_EQ(TimerSettings::AutoSaveIntervalOf(true, 5), 30000);
  EXPECT_EQ(TimerSettings::AutoSaveIntervalOf(true, 300), 300000);
  EXPECT_EQ(TimerSettings::AutoSaveIntervalOf(false, 300), 0);
}

TEST(Timers, IntervalsFromTheSettingsFile) {
  KlTest::TempDataFolder data;
  EXPECT_EQ(TimerSettings::BackUpInterval(), 120000);
  EXPECT_EQ(TimerSettings::AutoSaveInterval(), 0);
  EXPECT_EQ(TimerSettings::RealTimePreviewInterval(), 1000);
  Settings().WriteIniInteger("Kestline.ini", "EDIT", "UseFileLog", 0);
  Settings().WriteIniInteger("Kestline.ini", "SAVE", "UseAutoSave", 1);
  Settings().WriteIniInteger("Kestline.ini", "SAVE", "AutoSaveInterval", 5);
  EXPECT_EQ(TimerSettings::BackUpInterval(), 0);
  // After the environment options the backup check box alone decides.
  EXPECT_EQ(TimerSettings::BackUpInterval(false), 120000);
  EXPECT_EQ(TimerSettings::AutoSaveInterval(), 30000);
}
