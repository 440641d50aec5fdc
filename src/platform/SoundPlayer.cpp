#include "platform/SoundPlayer.h"

#include "platform/NativePath.h"

#include <canberra.h>

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

TSoundPlayer *Replacement = nullptr;

}  // namespace

TDesktopSoundPlayer::TDesktopSoundPlayer() {
  if (ca_context_create(&FContext) != CA_SUCCESS) {
    FContext = nullptr;
    return;
  }
  ca_context_change_props(FContext, CA_PROP_APPLICATION_NAME, "Kestline", CA_PROP_APPLICATION_ID,
                          "kestline", nullptr);
}

TDesktopSoundPlayer::~TDesktopSoundPlayer() {
  if (FContext)
    ca_context_destroy(FContext);
}

bool TDesktopSoundPlayer::PlayThemeSound(const QStringList &names) {
  if (!FContext)
    return false;
  for (const QString &name : names)
    if (ca_context_play(FContext, 0, CA_PROP_EVENT_ID, name.toUtf8().constData(), nullptr) ==
        CA_SUCCESS)
      return true;
  return false;
}

bool TDesktopSoundPlayer::PlayFile(const QString &path) {
  if (!FContext)
    return false;
  // Each file is read anew: a script may write the file it plays.
  return ca_context_play(FContext, 0, CA_PROP_MEDIA_FILENAME,
                         NativePath::ToNative(QFileInfo(path).absoluteFilePath()).constData(),
                         CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr) == CA_SUCCESS;
}

namespace SoundPlayer {

TSoundPlayer &Current() {
  if (Replacement)
    return *Replacement;
  // Made at the first sound: most sessions play none.
  static TDesktopSoundPlayer desktop;
  return desktop;
}

TSoundPlayer *Replace(TSoundPlayer *player) {
  TSoundPlayer *previous = Replacement;
  Replacement = player;
  return previous;
}

QStringList ThemeNamesOfEvent(const QString &event) {
  struct TEvent {
    const char *Name;
    const char *ThemeNames;
  };
  // Where the naming standard's sound is missing from a theme, a near one
  // of the freedesktop theme follows it. Event names are looked up without
  // regard to case, as the system's own sound events are.
  static const TEvent events[] = {
      {"SystemAsterisk", "dialog-information"},
      {"SystemExclamation", "dialog-warning"},
      {"SystemHand", "dialog-error"},
      {"SystemQuestion", "dialog-question window-question"},
      {"SystemStart", "desktop-login service-login"},
      {"SystemExit", "desktop-logout service-logout"},
  };
  QStringList names;
  for (const TEvent &entry : events)
    if (event.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
      names = QString::fromLatin1(entry.ThemeNames).split(u' ');
  names << u"bell"_s;
  return names;
}

}  // namespace SoundPlayer
