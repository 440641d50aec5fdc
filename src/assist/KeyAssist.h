#pragma once

#include "assist/AssistKeys.h"

#include <QString>
#include <QStringList>
#include <QPixmap>
#include <Qt>

#include <functional>

class QFrame;
class QListWidget;
class QWidget;
class TNotePad;

// Word completion from the user's word file assist.dat: a small popup under
// the caret lists the words that begin with the characters just typed.
class TKeyAssist {
 public:
  TKeyAssist(QWidget *owner, TNotePad *editor, QString dataFolder);
  ~TKeyAssist();
  TKeyAssist(const TKeyAssist &) = delete;
  TKeyAssist &operator=(const TKeyAssist &) = delete;

  QFrame *PopupPanel = nullptr;
  QListWidget *WordList = nullptr;
  TNotePad *Editor = nullptr;
  Qt::KeyboardModifiers LastShift;
  QChar LastTyped;
  QStringList Words;  // sorted ignoring case, each word once
  bool UseKeyAssist = false;
  int MatchCount = 3;
  int PrefixStart = 0;  // 1-based
  bool Navigating = false;
  // The main window's icon list; icon 30 marks each word.
  std::function<QPixmap(int index)> Icon;

  void LoadSettings();
  void KeyDown(int &key, Qt::KeyboardModifiers shift);
  void KeyPress(QChar &key);
  void KeyUp(int key, Qt::KeyboardModifiers shift);
  void AcceptWord();
  bool FilterWords();
  QString GetPrefix(bool opening);
  void PlacePopup(QWidget *form);
  bool IsWordKey(int key) const;
  bool PopupVisible() const;
  void Hide();

 private:
  void MoveSelection(int key);
  void ListKeyDown(int &key);

  QWidget *FOwner;
  QString FDataFolder;
  AssistKeys::TSwallowedKey FSwallowed;
};
