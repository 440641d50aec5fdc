#pragma once

#include <QString>

// One selector row of a style sheet or HTML document, as the CSS tools and
// the outline keep them. The markup library's selector reader fills only
// Selector, Position and Line; "NO_EXISTS" (Position -100) and "NO_SELECTORS"
// (Position -200) rows stand for a missing sheet and a sheet without rules.
struct TSelectorNameItem {
  QString Group;
  QString Normalized;
  QString Remainder;
  QString Selector;
  QString FilePath;
  QString MediaText;
  int MediaStart = 0;
  int MediaLength = 0;
  int Position = 0;
  int Reserved1 = 0;
  int Reserved2 = 0;
  int Line = 0;
};
