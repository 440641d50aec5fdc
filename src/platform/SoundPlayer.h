#pragma once

#include <QString>
#include <QStringList>

// Plays sounds through the desktop's sound service without waiting for their
// end. Where no service runs (or no device plays), nothing is heard and the
// caller goes on: a failure is only returned, never shown.
class TSoundPlayer {
 public:
  virtual ~TSoundPlayer() = default;
  // Starts the first of the sound theme's names that the theme holds; false
  // when none could be started.
  virtual bool PlayThemeSound(const QStringList &names) = 0;
  // Starts a sound file (WAV or Ogg); false when it could not be started.
  virtual bool PlayFile(const QString &path) = 0;
};

// The desktop's sound service, reached through libcanberra: theme sounds from
// the freedesktop sound theme, files read by the library itself.
class TDesktopSoundPlayer : public TSoundPlayer {
 public:
  TDesktopSoundPlayer();
  ~TDesktopSoundPlayer() override;
  TDesktopSoundPlayer(const TDesktopSoundPlayer &) = delete;
  TDesktopSoundPlayer &operator=(const TDesktopSoundPlayer &) = delete;

  bool PlayThemeSound(const QStringList &names) override;
  bool PlayFile(const QString &path) override;

 private:
  struct ca_context *FContext = nullptr;
};

namespace SoundPlayer {

// The player sounds go to: the desktop's, unless Replace put another there.
TSoundPlayer &Current();
// Puts `player` in the desktop's place (tests); nullptr restores the
// desktop's. Returns the player that was replaced (nullptr for the desktop's).
TSoundPlayer *Replace(TSoundPlayer *player);

// The sound theme's names for a system sound event ("SystemAsterisk",
// "SystemHand" ...), most fitting first. An event without a sound of its own
// plays the default sound, as the system does for a name it does not know.
QStringList ThemeNamesOfEvent(const QString &event);

}  // namespace SoundPlayer
