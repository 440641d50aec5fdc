#pragma once

#include <QString>

#include <cstdint>
#include <memory>

// Boyer-Moore search (bad-character rule) over UTF-16 text, forward or
// backward, optionally ignoring case. The shift tables are indexed directly
// by code unit and refilled only when the pattern or the case flag changed.
class TSearchBM {
 public:
  TSearchBM();
  TSearchBM(const TSearchBM &) = delete;
  TSearchBM &operator=(const TSearchBM &) = delete;

  const QString &SubStr() const { return FSubStr; }
  void SetSubStr(const QString &value);
  bool IgCase() const { return FIgCase; }
  void SetIgCase(bool value);

  // 1-based index of the first code unit of the match, 0 when there is none.
  // Forward, a match must end within the first min(MainLen, EndPos) code
  // units and its window starts at StartPos + 1 or later; backward, windows
  // start at StartPos and move down to EndPos (at least 1).
  int32_t Search(const char16_t *MainStr, int32_t MainLen, int32_t StartPos, int32_t EndPos,
                 bool ADown);

  // True when the tables were refilled by the last Search.
  bool TablesRefilled() const { return FTablesRefilled; }

 private:
  void InitTables();
  void UpdatePattern();
  char16_t Fold(char16_t c) const;
  int32_t SearchDown(const char16_t *text, int32_t limit, int32_t StartPos);
  int32_t SearchUp(const char16_t *text, int32_t MainLen, int32_t StartPos, int32_t EndPos);

  QString FPattern;
  int32_t FPatternLength = 0;
  QString FSubStr;
  QString FSaveString;
  std::unique_ptr<int32_t[]> FTableDown;
  std::unique_ptr<int32_t[]> FTableUp;
  bool FIgCase = true;
  bool FNeedInit = true;
  bool FTablesRefilled = false;
};

// The upper-case form of one code unit (length-preserving).
char16_t UpperCodeUnit(char16_t c);

// The one instance the editor controls share for marking search hits.
void CreateSharedSearch();
TSearchBM &SharedSearch();
