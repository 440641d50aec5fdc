#include "common/TestSupport.h"
#include "platform/SoundPlayer.h"

#include <gtest/gtest.h>

#include <utility>

// Where the desktop has no way to play a sound (here: no sound driver at
// all), the player says so at once and nothing fails.
TEST(SoundPlayer, WithoutASoundServiceNothingStartsAndNothingFails) {
  KlTest::TempDataFolder data;
  const QString wav = data.FilePath("ding.wav");
  KlTest::WriteFile(wav, "RIFF");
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

// Each system event has its theme sound with the default sound behind it;
// the event's name is read without regard to case, and a name the system
// does not know plays the default sound.
TEST(SoundPlayer, SystemEventsMapToThemeNamesWithTheDefaultBehind) {
  const std::pair<const char *, const char *> cases[] = {
      {"SystemAsterisk", "dialog-information bell"},
      {"SystemExclamation", "dialog-warning bell"},
      {"SystemHand", "dialog-error bell"},
      {"SystemQuestion", "dialog-question window-question bell"},
      {"SystemStart", "desktop-login service-login bell"},
      {"SystemExit", "desktop-logout service-logout bell"},
      {"systemhand", "dialog-error bell"},
      {"SYSTEMEXCLAMATION", "dialog-warning bell"},
      {"SystemDefault", "bell"},
      {"MailBeep", "bell"},
      {"", "bell"},
  };
  for (const auto &[event, names] : cases)
    EXPECT_EQ(SoundPlayer::ThemeNamesOfEvent(QString::fromLatin1(event)).join(u' '),
              QString::fromLatin1(names))
        << event;
}
