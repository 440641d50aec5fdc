/*
 * Reads and sets lock keys through Xkb. Both calls turn the virtual key into a modifier mask,
 * where 0 means failure, and Toggle asks State for the current value before locking the opposite
 * one.
 */
#include "platform/LockKeys.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace LockKeys {

namespace {

constexpr int VkNumLock = 144;
constexpr int VkCapsLock = 20;

Display *X11Display() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

unsigned ModifierMask(Display *display, int virtualKey) {
  if (virtualKey == VkCapsLock)
    return LockMask;
  // Num Lock has no fixed modifier bit, so the keyboard map is asked.
  if (virtualKey == VkNumLock)
    return XkbKeysymToModifiers(display, XK_Num_Lock);
  return 0;
}

}  // namespace

int State(int virtualKey) {
  Display *display = X11Display();
  const unsigned mask = display ? ModifierMask(display, virtualKey) : 0;
  if (!mask)
    return -1;
  XkbStateRec state;
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
    return -1;
  return (state.locked_mods & mask) ? 1 : 0;
}

bool Toggle(int virtualKey) {
  Display *display = X11Display();
  const unsigned mask = display ? ModifierMask(display, virtualKey) : 0;
  const int current = State(virtualKey);
  if (!mask || current < 0)
    return false;
  // The mask picks the bits to change, the last argument their new values.
  const bool done = XkbLockModifiers(display, XkbUseCoreKbd, mask, current ? 0 : mask);
  XFlush(display);
  return done;
}

}  // namespace LockKeys
