#pragma once

#include <QString>

#include <vector>

// Kinds of a scanned token.
enum TTagTokenKind : int {
  ttNone = 0,
  ttTag = 1,
  ttText = 2,
  ttComment = 4,
  ttScript = 7,
  ttStyle = 8,
};

// One token of the tag scanner. Position counts from 0 in the scanned text.
// The texts are UTF-16 like the document, so a list can be written back
// without losing characters.
struct TTagData {
  TTagData(QString text, int position, int length, int kind, int state)
      : Text(std::move(text)), Position(position), Length(length), Kind(kind), State(state) {}

  QString Text;
  QString Name;
  QString Selector;
  QString IdValue;
  QString ClassValue;
  int Position = 0;
  int Length = 0;
  int Kind = ttNone;
  // 2: a tag that opens a script element, 1: one that opens a style element.
  int State = 0;
  int Index = -1;
};

using TTagList = std::vector<TTagData>;
