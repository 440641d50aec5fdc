/*
 * Keeps a list of closing texts and where they stand, so that a caller can look one up by
 * document, kind and offset. SpanChanged has to follow each edit of a document, as it drops or
 * shifts the entries that Remember added. At and NextFrom hand out pointers into the list, which
 * hold only until the list next changes.
 */
#include "assist/WrittenClosers.h"

#include <algorithm>
#include <climits>

namespace {

// An insertion strictly inside the span, or a removal overlapping it,
// reaches into it; an insertion at its start only moves it.
bool Reaches(int position, int removed, int start, int end) {
  if (removed == 0)
    return position > start && position < end;
  // An empty span counts as one unit wide. For a span from 5 to 7, removing 2 units at 3 ends at 5
  // and misses it, while removing 2 at 4 reaches it.
  return position < std::max(end, start + 1) && position + removed > start;
}

int Moved(int offset, int position, int removed, int inserted) {
  if (position > offset || (removed > 0 && position == offset))
    return offset;
  // An offset of 10 becomes 13 when 2 units at 4 give way to 5.
  return offset - removed + inserted;
}

}  // namespace

void TWrittenClosers::Remember(TWrittenCloser closer) {
  if (static_cast<int>(FClosers.size()) >= MaxKept)
    FClosers.erase(FClosers.begin());
  FClosers.push_back(std::move(closer));
}

void TWrittenClosers::SpanChanged(const QString &document, int position, int removed,
                                  int inserted) {
  std::erase_if(FClosers, [&](const TWrittenCloser &closer) {
    // The INT_MAX test comes before Reaches, which would otherwise add that length to the position
    // and could overflow.
    return closer.Document == document &&
           (removed == INT_MAX || Reaches(position, removed, closer.Position, closer.End()) ||
            (removed > 0 &&
             Reaches(position, removed, closer.OpenPosition, closer.OpenPosition + 1)));
  });
  for (TWrittenCloser &closer : FClosers) {
    if (closer.Document != document)
      continue;
    closer.Position = Moved(closer.Position, position, removed, inserted);
    closer.OpenPosition = Moved(closer.OpenPosition, position, removed, inserted);
  }
}

const TWrittenCloser *TWrittenClosers::At(const QString &document, TCloserKind kind,
                                          int position) const {
  const TWrittenCloser *found = NextFrom(document, kind, position);
  return found && found->Position == position ? found : nullptr;
}

const TWrittenCloser *TWrittenClosers::NextFrom(const QString &document, TCloserKind kind,
                                                int position) const {
  const TWrittenCloser *nearest = nullptr;
  // Entries lie in the order they were remembered, not by position, so the whole list is looked
  // through.
  for (const TWrittenCloser &closer : FClosers)
    if (closer.Kind == kind && closer.Document == document && closer.Position >= position &&
        (!nearest || closer.Position < nearest->Position))
      nearest = &closer;
  return nearest;
}

void TWrittenClosers::Forget(const TWrittenCloser *closer) {
  // Matched by address: a null pointer or one to a copy removes nothing.
  std::erase_if(FClosers, [closer](const TWrittenCloser &kept) { return &kept == closer; });
}

void TWrittenClosers::ForgetKind(TCloserKind kind) {
  std::erase_if(FClosers, [kind](const TWrittenCloser &kept) { return kept.Kind == kind; });
}

void TWrittenClosers::ChangeKind(TCloserKind from, TCloserKind to) {
  for (TWrittenCloser &closer : FClosers)
    if (closer.Kind == from)
      closer.Kind = to;
}
