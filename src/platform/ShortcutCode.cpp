/*
 * Translates stored shortcut codes to Qt key sequences and back in two layers: ToKeySequence and
 * FromKeySequence handle the modifier bits and leave the key itself to KeyOfVirtualKey and
 * VirtualKeyOfKey. Those two compute letters, digits and function keys and look other keys up in
 * one table, searched from its front in both directions. Several codes can share a Qt key, so a
 * round trip may end at a different code than it began with.
 */
#include "platform/ShortcutCode.h"

#include <array>
#include <utility>

namespace ShortcutCode {

namespace {

// Virtual-key codes that are not letters, digits or function keys.
constexpr std::array<std::pair<int, Qt::Key>, 40> NamedKeys = {{
    {0x08, Qt::Key_Backspace},
    {0x09, Qt::Key_Tab},
    {0x0D, Qt::Key_Return},
    {0x13, Qt::Key_Pause},
    {0x1B, Qt::Key_Escape},
    {0x20, Qt::Key_Space},
    {0x21, Qt::Key_PageUp},
    {0x22, Qt::Key_PageDown},
    {0x23, Qt::Key_End},
    {0x24, Qt::Key_Home},
    {0x25, Qt::Key_Left},
    {0x26, Qt::Key_Up},
    {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},
    {0x2D, Qt::Key_Insert},
    {0x2E, Qt::Key_Delete},
    {0xBA, Qt::Key_Colon},
    {0xBB, Qt::Key_Semicolon},
    {0xBC, Qt::Key_Comma},
    {0xBD, Qt::Key_Minus},
    {0xBE, Qt::Key_Period},
    {0xBF, Qt::Key_Slash},
    {0xC0, Qt::Key_At},
    {0xDB, Qt::Key_BracketLeft},
    {0xDC, Qt::Key_Backslash},
    {0xDD, Qt::Key_BracketRight},
    {0xDE, Qt::Key_AsciiCircum},
    {0xE2, Qt::Key_Underscore},
    {0x14, Qt::Key_CapsLock},
    {0x90, Qt::Key_NumLock},
    {0x91, Qt::Key_ScrollLock},
    {0x2C, Qt::Key_Print},
    {0x5D, Qt::Key_Menu},
    {0x03, Qt::Key_Cancel},
    {0x2F, Qt::Key_Help},
    // The number pad's keys come last, so that a key found on both maps back
    // to the main keyboard's code.
    {0x6A, Qt::Key_Asterisk},
    {0x6B, Qt::Key_Plus},
    {0x6D, Qt::Key_Minus},
    {0x6E, Qt::Key_Period},
    {0x6F, Qt::Key_Slash},
}};

}  // namespace

int KeyOfVirtualKey(int vk) {
  // Qt numbers these keys by the same ASCII values, so they pass through unchanged.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
    return vk;
  // 0x65 gives Key_5, which VirtualKeyOfKey turns into 0x35, the main keyboard's code.
  if (vk >= 0x60 && vk <= 0x69)  // number pad digits
    return Qt::Key_0 + (vk - 0x60);
  if (vk >= 0x70 && vk <= 0x87)
    return Qt::Key_F1 + (vk - 0x70);
  for (const auto &[code, key] : NamedKeys)
    if (code == vk)
      return key;
  return 0;
}

int VirtualKeyOfKey(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return 0x70 + (key - Qt::Key_F1);
  // Enter and Backtab are absent from the table; they take the codes of Return and Tab.
  if (key == Qt::Key_Enter)
    return 0x0D;
  if (key == Qt::Key_Backtab)
    return 0x09;
  for (const auto &[code, named] : NamedKeys)
    if (named == key)
      return code;
  return 0;
}

QKeySequence ToKeySequence(int code) {
  // The low byte alone picks the key: 0x6053 is 0x53 (S) with Ctrl (0x4000) and Shift (0x2000).
  const int key = KeyOfVirtualKey(code & 0xFF);
  if (code <= 0 || code > 0xFFFF || key == 0)
    return {};
  Qt::KeyboardModifiers modifiers;
  if (code & Shift)
    modifiers |= Qt::ShiftModifier;
  if (code & Ctrl)
    modifiers |= Qt::ControlModifier;
  if (code & Alt)
    modifiers |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(modifiers, Qt::Key(key)));
}

int FromKeySequence(const QKeySequence &sequence) {
  // An empty sequence counts 0 and leaves here too, before its first key is read.
  if (sequence.count() != 1)
    return 0;
  const QKeyCombination combination = sequence[0];
  const int vk = VirtualKeyOfKey(combination.key());
  if (vk == 0)
    return 0;
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  // Shift+Tab arrives as Backtab, which already means the shifted key.
  const bool shift = modifiers.testFlag(Qt::ShiftModifier) || combination.key() == Qt::Key_Backtab;
  // Backtab gives 0x2009 even without the Shift flag, and ToKeySequence turns that into Shift with
  // Key_Tab.
  return vk | (shift ? Shift : 0) | (modifiers.testFlag(Qt::ControlModifier) ? Ctrl : 0) |
         (modifiers.testFlag(Qt::AltModifier) ? Alt : 0);
}

}  // namespace ShortcutCode
