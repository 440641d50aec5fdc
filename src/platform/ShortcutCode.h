#pragma once

#include <QKeySequence>

// Keyboard shortcuts are stored as 16-bit codes: the virtual-key code in the
// low byte plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt; 0 is no
// shortcut. scut.dat and the shortcut dialog keep this form; the keys
// themselves are Qt's, so a punctuation key is the character it types.
namespace ShortcutCode {

constexpr int Shift = 0x2000;
constexpr int Ctrl = 0x4000;
constexpr int Alt = 0x8000;

// Code and key sequence each way; a code whose key has no counterpart, and a
// sequence of more than one key, give an empty sequence or 0.
QKeySequence ToKeySequence(int code);
int FromKeySequence(const QKeySequence &sequence);

// One key without modifiers: the Qt key of a virtual-key code and back; 0 for
// a key without a counterpart.
int KeyOfVirtualKey(int vk);
int VirtualKeyOfKey(int key);

}  // namespace ShortcutCode
