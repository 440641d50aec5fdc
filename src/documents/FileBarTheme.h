#pragma once

#include <QColor>

// How one kind of file-bar tab is drawn.
struct TFileBarTabStyle {
  QColor FontColor;
  QColor BackColor;
  QColor BorderColor;
  bool Underline = false;
};

// The file-bar part of the editor colour theme: one style per tab state, in
// the order they are tried (a marked tab first).
struct TFileBarTheme {
  TFileBarTabStyle TabFocus{QColor(0, 0, 0), QColor(255, 236, 170), QColor(200, 160, 60)};
  TFileBarTabStyle TabActive{QColor(0, 0, 0), QColor(255, 255, 255), QColor(140, 140, 140)};
  TFileBarTabStyle TabMouseOver{QColor(0, 0, 0), QColor(229, 241, 251), QColor(120, 170, 220)};
  TFileBarTabStyle TabGrouped{QColor(40, 40, 40), QColor(225, 235, 225), QColor(170, 190, 170)};
  TFileBarTabStyle TabNotActive{QColor(70, 70, 70), QColor(230, 230, 230), QColor(190, 190, 190)};
  // Only its font colour (which replaces the others') and underline are used.
  TFileBarTabStyle TabEdited{QColor(200, 30, 30), QColor(), QColor(), true};
};
