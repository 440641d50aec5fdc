#include "checks/ResultOrigin.h"

#include <algorithm>

void TResultOrigin::Take(const QString &text) {
  FKnown = true;
  FDocument = ActiveDocument ? ActiveDocument() : QString();
  FText = text;
  FChanges.clear();
}

void TResultOrigin::Forget() {
  FKnown = false;
  FDocument.clear();
  FText.clear();
  FChanges.clear();
}

bool TResultOrigin::IsActive() const {
  // Without documents to tell apart, the one document is the results'.
  return FKnown && (!ActiveDocument || !ActivateDocument || ActiveDocument() == FDocument);
}

bool TResultOrigin::Activate() const {
  if (!FKnown)
    return false;
  if (IsActive())
    return true;
  return ActivateDocument(FDocument) && ActiveDocument() == FDocument;
}

// The texts seen are compared as one edit: what both share at their start
// and at their end stands where it stood. Each use records the edits since
// the last one, so that places between two edits made at different times
// are still followed.
void TResultOrigin::CatchUp(const QString &current) {
  if (current == FText)
    return;
  const int oldSize = int(FText.size());
  const int newSize = int(current.size());
  const int shorter = std::min(oldSize, newSize);
  int start = 0;
  while (start < shorter && FText[start] == current[start]) ++start;
  int end = 0;
  while (end < shorter - start && FText[oldSize - 1 - end] == current[newSize - 1 - end]) ++end;
  FChanges.push_back({start, oldSize - end, newSize - end});
  FText = current;
}

bool TResultOrigin::Follow(const QString &current, int &position, int length) {
  if (!FKnown)
    return false;
  CatchUp(current);
  for (const TChange &change : FChanges) {
    if (position + length <= change.Start)
      continue;
    if (position < change.OldEnd)
      return false;
    position += change.NewEnd - change.OldEnd;
  }
  return true;
}
