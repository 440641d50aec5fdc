#include "common/TestSupport.h"
#include "platform/SoundPlayer.h"

#include <QFile>

#include <gtest/gtest.h>

// Where the desktop has no way to play a sound (here: no sound driver at
// all), the player says so at once and nothing fails.
TEST(SoundPlayer, WithoutASoundServiceNothingStartsAndNothingFails) {
  KlTest::TempDataFolder data;
  const QString wav = data.FilePath("ding.wav");
  QFile file(wav);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("RIFF");
  file.close();
  const QByteArray before = qgetenv("CANBERRA_DRIVER");
  qputenv("CANBERRA_DRIVER", "no-such-sound-driver");
  {
    TDesktopSoundPlayer player;
    EXPECT_FALSE(player.PlayThemeSound(SoundPlayer::ThemeNamesOfEvent(QStringLiteral("SystemHand"))));
    EXPECT_FALSE(player.PlayFile(wav));
  }
  if (before.isNull())
    qunsetenv("CANBERRA_DRIVER");
  else
    qputenv("CANBERRA_DRIVER", before);
}
