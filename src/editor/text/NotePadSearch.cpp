/*
 * Finds a pattern in UTF-16 text by sliding a window over it and skipping ahead on each mismatch.
 * The setters store the pattern, folded to upper case when case is ignored, and only mark the
 * shift tables stale; the next Search with something to look for refills them and then scans down
 * or up. Text units are folded as they are compared, so the caller's text is never changed. One
 * lazily created instance is shared through SharedSearch.
 */
#include "editor/text/NotePadSearch.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace {

const std::array<char16_t, 65536> &UpperTable() {
  static const std::array<char16_t, 65536> table = [] {
    std::array<char16_t, 65536> upper{};
    // The counter is wider than char16_t, which would wrap from 65535 to 0 and never end the loop.
    for (uint32_t c = 0; c < 65536; ++c) upper[c] = QChar::toUpper(static_cast<char16_t>(c));
    return upper;
  }();
  return table;
}

std::unique_ptr<TSearchBM> &SharedInstance() {
  static std::unique_ptr<TSearchBM> instance;
  return instance;
}

}  // namespace

char16_t UpperCodeUnit(char16_t c) {
  return UpperTable()[c];
}

TSearchBM::TSearchBM()
    : FTableDown(std::make_unique<int32_t[]>(65536)),
      FTableUp(std::make_unique<int32_t[]>(65536)) {}

// Folding maps unit to unit, so FPatternLength stays valid when only the case flag changes.
void TSearchBM::UpdatePattern() {
  FPattern = FSubStr;
  if (FIgCase)
    for (QChar &c : FPattern) c = QChar(UpperCodeUnit(c.unicode()));
  FNeedInit = true;
}

void TSearchBM::SetSubStr(const QString &value) {
  if (value == FSubStr)
    return;
  FSubStr = value;
  FPatternLength = static_cast<int32_t>(value.size());
  UpdatePattern();
}

void TSearchBM::SetIgCase(bool value) {
  if (value == FIgCase)
    return;
  FIgCase = value;
  UpdatePattern();
}

// FSaveString remembers which entries are filled, because FPattern already holds the new pattern
// here. Later writes win: for "ABA", FTableDown['A'] ends as -3 (last occurrence, counted from the
// front) and FTableUp['A'] as -3 (first occurrence, counted from the back). Absent units stay 0.
void TSearchBM::InitTables() {
  FNeedInit = false;
  // Clearing only the previous pattern's entries keeps a refill O(n).
  for (const QChar c : FSaveString) {
    FTableDown[c.unicode()] = 0;
    FTableUp[c.unicode()] = 0;
  }
  FSaveString = FPattern;
  const int32_t n = static_cast<int32_t>(FPattern.size());
  for (int32_t k = 1; k <= n; ++k) FTableDown[FPattern[k - 1].unicode()] = -k;
  for (int32_t k = 1; k <= n; ++k) FTableUp[FPattern[n - k].unicode()] = -k;
}

char16_t TSearchBM::Fold(char16_t c) const {
  return FIgCase ? UpperCodeUnit(c) : c;
}

int32_t TSearchBM::Search(const char16_t *MainStr, int32_t MainLen, int32_t StartPos,
                          int32_t EndPos, bool ADown) {
  FTablesRefilled = false;
  if (MainLen <= 0 || FPatternLength == 0)
    return 0;
  if (FNeedInit) {
    InitTables();
    FTablesRefilled = true;
  }
  if (ADown)
    return SearchDown(MainStr, std::min(MainLen, EndPos), std::max(StartPos, 0));
  return SearchUp(MainStr, MainLen, StartPos, EndPos);
}

// A non-positive bad-character shift becomes 2, not 1: such a mismatch means
// the text's code unit occurs later in the pattern than the mismatch, and a
// window one place on would need the pattern to repeat one code unit all the
// way, which the mismatch rules out.
int32_t TSearchBM::SearchDown(const char16_t *text, int32_t limit, int32_t StartPos) {
  const int32_t n = FPatternLength;
  const char16_t *pattern = reinterpret_cast<const char16_t *>(FPattern.constData());
  const int32_t *table = FTableDown.get();
  const bool fold = FIgCase;
  const char16_t *upper = UpperTable().data();
  // 64 bits keep s + n - 1 from overflowing near the int32_t limit.
  int64_t s = static_cast<int64_t>(StartPos) + 1;
  while (s + n - 1 <= limit) {
    const char16_t *window = text + s - 1;
    int32_t i = n - 1;
    char16_t u = 0;
    if (fold) {
      while (i >= 0 && (u = upper[window[i]]) == pattern[i]) --i;
    } else {
      while (i >= 0 && (u = window[i]) == pattern[i]) --i;
    }
    if (i < 0)
      return static_cast<int32_t>(s);
    // Lines u up with its last occurrence in the pattern. For "ABCD" mismatching at i = 3, a 'B'
    // gives -2 + 3 + 1 = 2, and an absent unit gives 4.
    int32_t shift = table[u] + i + 1;
    if (shift < 1)
      shift = 2;
    s += shift;
  }
  return 0;
}

int32_t TSearchBM::SearchUp(const char16_t *text, int32_t MainLen, int32_t StartPos,
                            int32_t EndPos) {
  const int32_t n = FPatternLength;
  // Window starts are 1-based, so a bound below 1 would read before the text.
  const int32_t e = std::max(EndPos, 1);
  // Keep the first window inside the text even when the caller did not.
  int64_t s = std::min<int64_t>(StartPos, static_cast<int64_t>(MainLen) - n + 1);
  while (s >= e) {
    const char16_t *window = text + s - 1;
    int32_t i = 0;
    char16_t u = 0;
    while (i < n && (u = Fold(window[i])) == FPattern[i].unicode()) ++i;
    if (i == n)
      return static_cast<int32_t>(s);
    // Mirror of the forward shift: for "ABCD" at i = 0, a 'C' gives -2 + 4 - 0 = 2.
    int32_t shift = FTableUp[u] + n - i;
    if (shift < 1)
      shift = 2;
    s -= shift;
  }
  return 0;
}

void CreateSharedSearch() {
  if (!SharedInstance())
    SharedInstance() = std::make_unique<TSearchBM>();
}

// The pattern and case flag one caller sets stay in force for the next.
TSearchBM &SharedSearch() {
  CreateSharedSearch();
  return *SharedInstance();
}
