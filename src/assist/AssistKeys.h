#pragma once

#include <QChar>
#include <Qt>

#include <algorithm>
#include <utility>

// What both popups share of the editor's keys: the key classes, decided by
// the typed character so that every keyboard layout works, and the row a
// navigation key moves a list to.
namespace AssistKeys {

inline bool Printable(int key) {
  return key > 0x20 && key < 0x01000000;
}

inline bool IsLetter(int key, Qt::KeyboardModifiers shift) {
  return !shift.testFlag(Qt::ControlModifier) && Printable(key) &&
         QChar::isLetter(static_cast<char32_t>(key));
}

inline bool IsDigit(int key, Qt::KeyboardModifiers shift) {
  return !shift.testFlag(Qt::ControlModifier) && Printable(key) &&
         QChar::isDigit(static_cast<char32_t>(key));
}

inline bool IsPunctuation(int key, Qt::KeyboardModifiers shift) {
  if (shift.testFlag(Qt::ControlModifier) || !Printable(key))
    return false;
  const auto c = static_cast<char32_t>(key);
  return QChar::isPunct(c) || QChar::isSymbol(c);
}

inline bool IsWord(int key, Qt::KeyboardModifiers shift) {
  return IsLetter(key, shift) || IsDigit(key, shift) || IsPunctuation(key, shift);
}

// What a key pressed while a list is open does to it: Down starts keyboard
// navigation and moves; the other navigation keys move once navigation has
// started and close the list before.
enum class TListKey { Other, Move, Close };

inline TListKey ListKey(int key, bool &navigating) {
  switch (key) {
    case Qt::Key_Down:
      navigating = true;
      return TListKey::Move;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return navigating ? TListKey::Move : TListKey::Close;
    default:
      return TListKey::Other;
  }
}

// Down and Up wrap around; Page Up and Page Down move four rows.
inline int MovedRow(int key, int current, int count) {
  switch (key) {
    case Qt::Key_Down: return current + 1 >= count ? 0 : current + 1;
    case Qt::Key_Up: return current <= 0 ? count - 1 : current - 1;
    case Qt::Key_PageUp: return std::max(0, current - 4);
    case Qt::Key_PageDown: return std::min(count - 1, current + 4);
    case Qt::Key_Home: return 0;
    case Qt::Key_End: return count - 1;
    default: return current;
  }
}

// A key that a list swallows at its key-down is swallowed whole: the editor
// still delivers the key's character (a Tab that closed the word list would
// be typed) and its release, and both belong to that key.
class TSwallowedKey {
 public:
  // After the key-down hook: the key as pressed and as the hook left it.
  void KeyDown(int pressed, int left) {
    FKey = left == 0 ? pressed : 0;
    FChar = left == 0;
  }
  // The typed character belongs to the swallowed key.
  bool TakeChar() { return std::exchange(FChar, false); }
  // The released key is the swallowed one.
  bool TakeRelease(int key) {
    if (FKey == 0 || key != FKey)
      return false;
    FKey = 0;
    return true;
  }

 private:
  int FKey = 0;
  bool FChar = false;
};

}  // namespace AssistKeys
