#pragma once

#include <QString>

#include <vector>

// One entry of the history of inserted tags.
struct TInsertLog {
  // Kind 0: the start tag or single tag; 1: the attribute part (name with its
  // "="); 2: the property name.
  QString Start;
  // Kind 0: the end tag (empty for a single tag); 1 and 2: the value.
  QString End;
  QString Time;
  int Kind = 0;
};

// One entry of the clipboard history.
struct TClipLog {
  QString Text;
  QString Time;
  int Length = 0;
  // The text was longer than the history keeps and was cut.
  bool Cut = false;
};

// The in-memory histories of inserted tags and of clipboard texts, newest
// first, without two entries of the same texts.
class TMultiHistory {
 public:
  static constexpr int MaxEntries = 100;
  static constexpr int MaxClipLength = 2000000;

  // kind: 0 tag, 1 attribute, 2 CSS declaration.
  void AddInsertLog(const QString &start, const QString &end, int kind);
  void AddClipLog(const QString &text);

  std::vector<TInsertLog> InsertLogs;
  std::vector<TClipLog> ClipLogs;
};
