#pragma once

// The Num Lock and Caps Lock states, where the desktop reports them (X11);
// virtual keys 144 (Num Lock) and 20 (Caps Lock).
namespace LockKeys {

// 1 on, 0 off, -1 unknown (no X11 display, another key).
int State(int virtualKey);
// Switches the lock on or off; false when the desktop does not allow it.
bool Toggle(int virtualKey);

}  // namespace LockKeys
