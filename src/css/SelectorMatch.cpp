#include "css/SelectorMatch.h"

#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"

#include <QStringList>

#include <algorithm>
#include <bit>

namespace SelectorMatch {

QString Framed(const QString &selector) {
  QString normalized;
  QString descendants;
  THtmlMethod::MarkSelectorCombinators(selector, normalized, descendants);
  return u' ' + KlText::Trim(KlText::LowerCase(descendants)) + u'|';
}

namespace {

bool IsCombinator(QChar c) {
  return c == u'>' || c == u'+' || c == u'~';
}

// What Trim takes away.
bool IsTrimmed(QChar c) {
  return c.unicode() <= u' ';
}

// The text in lower case as KlText::LowerCase gives it, written at out;
// ASCII without a call.
void LowerAt(QStringView text, QChar *out) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    out[i] = c < 0x80 ? QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) : text[i].toLower();
  }
}


}  // namespace

namespace {

// Marking combinators takes the blanks and other trimmed characters around
// each combinator with it, and a run of them holding a blank stands for one
// descendant combinator; a run without a blank or a combinator (TABs alone)
// stays inside its compound. Runs at either end go with the final trim.
//
// Checked, the text is taken as it is while it proves to be in lower case
// and without "__" (which stand only inside compounds); false, with nothing
// appended, when it is not.
template <bool Checked>
bool SplitCompounds(QStringView text, std::vector<QStringView> &compounds) {
  const auto isSeparating = [](QChar c) { return IsTrimmed(c) || IsCombinator(c); };
  const size_t before = compounds.size();
  qsizetype first = 0;
  qsizetype end = text.size();
  while (first < end && isSeparating(text[first])) ++first;
  while (end > first && isSeparating(text[end - 1])) --end;
  qsizetype start = first;
  for (qsizetype i = first; i < end;) {
    if (!isSeparating(text[i])) {
      if constexpr (Checked) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        const bool fits =
            u < 0x80 ? char16_t(u - u'A') >= 26 && (u != u'_' || i == first || text[i - 1] != u'_')
                     : c.toLower() == c;
        if (!fits) {
          compounds.resize(before);
          return false;
        }
      }
      ++i;
      continue;
    }
    qsizetype runEnd = i;
    int combinators = 0;
    bool blank = false;
    for (; runEnd < end && isSeparating(text[runEnd]); ++runEnd) {
      combinators += IsCombinator(text[runEnd]) ? 1 : 0;
      blank = blank || text[runEnd] == u' ';
    }
    if (combinators > 0 || blank) {
      compounds.push_back(text.mid(start, i - start));
      for (int k = 1; k < combinators; ++k) compounds.push_back(text.mid(i, 0));
      start = runEnd;
    }
    i = runEnd;
  }
  compounds.push_back(text.mid(start, end - start));
  return true;
}

void SplitLowerCase(QStringView text, std::vector<QStringView> &compounds) {
  SplitCompounds<false>(text, compounds);
}

enum class TShape { LowerCase, Capitals, DoubleUnderscore };

// Whether the text holds "__" (checked first), else whether LowerAt would
// leave it as it is: one pass for both.
TShape ShapeOf(QStringView text) {
  bool lower = true;
  char16_t last = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'_' && last == u'_')
      return TShape::DoubleUnderscore;
    if (lower && (u < 0x80 ? (u >= u'A' && u <= u'Z') : c.toLower() != c))
      lower = false;
    last = u;
  }
  return lower ? TShape::LowerCase : TShape::Capitals;
}

// Appends the compounds of a selector as views into its lower-case text:
// the selector's own text when it is in lower case already (as most are),
// else a copy written into the room that room(size) gives. Text that holds
// "__" could hold a marker of the marking itself: it takes the long way.
template <typename TRoom>
void LowerCaseCompounds(QStringView selector, TRoom room, std::vector<QStringView> &compounds) {
  // Most selectors are in lower case already: one pass splits and checks.
  if (SplitCompounds<true>(selector, compounds))
    return;
  const TShape shape = ShapeOf(selector);
  if (shape == TShape::DoubleUnderscore) {
    const QString framed = Framed(selector.toString());
    QChar *out = room(framed.size());
    std::copy(framed.cbegin(), framed.cend(), out);
    const QStringView text(out, framed.size());
    for (const QStringView compound : text.mid(1, text.size() - 2).split(u' '))
      compounds.push_back(compound);
    return;
  }
  QChar *out = room(selector.size());
  LowerAt(selector, out);
  SplitLowerCase(QStringView(out, selector.size()), compounds);
}

}  // namespace

std::vector<QStringView> Compounds(const QString &selector, QString &lower) {
  std::vector<QStringView> compounds;
  const auto room = [&lower](qsizetype size) {
    lower.resize(size);
    return lower.data();
  };
  LowerCaseCompounds(selector, room, compounds);
  return compounds;
}

TNeedles::TNeedles(const QString &elementName, const QString &markedName) {
  const QString m = KlText::LowerCase(markedName);
  const QString em = KlText::LowerCase(elementName) + m;
  // "|" ends a selector, ":" begins a pseudo-class, a blank a further compound.
  FEnds[0] = u' ' + em + u'|';
  FEnds[1] = u' ' + m + u'|';
  FPseudo[0] = u' ' + em + u':';
  FPseudo[1] = u' ' + m + u':';
  FFurther[0] = u' ' + em + u' ';
  FFurther[1] = u' ' + m + u' ';
}

int TNeedles::Match(const QString &framed) const {
  const auto holds = [&framed](const QString (&needles)[2]) {
    return framed.contains(needles[0]) || framed.contains(needles[1]);
  };
  if (holds(FEnds))
    return 0;
  if (holds(FPseudo))
    return 1;
  return holds(FFurther) ? 2 : 3;
}

// A framed selector is a blank, its compounds separated by single blanks, and
// "|". A needle " X|", " X:" or " X " with X free of blanks thus matches where
// a compound equals X (the last one, or one before a further compound) or
// begins with X and a "|" or ":" of its own: every such beginning is a key.
TCompoundIndex::TCompoundIndex() {
  Grow(1024);
}

void TCompoundIndex::Add(QStringView selector, int number) {
  const auto room = [this](qsizetype size) {
    return static_cast<QChar *>(FPool.allocate(size_t(size) * sizeof(QChar), alignof(QChar)));
  };
  std::vector<QStringView> &compounds = FCompounds;
  compounds.clear();
  LowerCaseCompounds(selector, room, compounds);
  // A name is looked up with its "." or "#": a compound without either (an
  // element, "*") is never asked for and takes no room.
  for (size_t i = 0; i < compounds.size(); ++i) {
    const QStringView compound = compounds[i];
    bool marked = false;
    uint64_t hash = HashStart;
    for (qsizetype k = 0; k < compound.size(); ++k) {
      const QChar c = compound[k];
      if ((c == u':' || c == u'|') && marked)
        Queue(compound.left(k), HashEnd(hash), c == u':' ? 1 : 0, number);
      marked = marked || c == u'.' || c == u'#';
      hash = HashStep(hash, c);
    }
    if (marked)
      Queue(compound, HashEnd(hash), i + 1 == compounds.size() ? 0 : 2, number);
  }
}

size_t TCompoundIndex::SlotOf(QStringView key, uint32_t hash) const {
  const size_t mask = FSlots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const TSlot &slot = FSlots[i];
    if (slot.Key == 0)
      return i;
    if (slot.Hash != hash)
      continue;
    const TKey &held = FKeys[slot.Key - 1];
    if (held.Size == key.size() && QStringView(held.Data, held.Size) == key)
      return i;
  }
}

const TCompoundIndex::TEntry *TCompoundIndex::Find(QStringView key) const {
  const TSlot &slot = FSlots[SlotOf(key, Hash(key))];
  return slot.Key == 0 ? nullptr : &FKeys[slot.Key - 1].Entry;
}

TCompoundIndex::TEntry &TCompoundIndex::Insert(QStringView key, uint32_t hash) {
  // At most half the slots in use keeps the probe runs short.
  if (2 * (FKeys.size() + 1) > FSlots.size())
    Grow(2 * FSlots.size());
  TSlot &slot = FSlots[SlotOf(key, hash)];
  if (slot.Key == 0) {
    FKeys.push_back({key.data(), int(key.size()), {}});
    slot = {hash, uint32_t(FKeys.size())};
  }
  return FKeys[slot.Key - 1].Entry;
}

// Room for at least count slots, a power of two; the keys are distinct, so
// each moves to the first free slot from its hash.
void TCompoundIndex::Grow(size_t count) {
  const size_t size = std::bit_ceil(count < 16 ? size_t(16) : count);
  if (size <= FSlots.size())
    return;
  TLargeArray<TSlot> old(size);
  old.swap(FSlots);
  const size_t mask = size - 1;
  for (size_t k = 0; k < old.size(); ++k) {
    const TSlot &slot = old[k];
    if (slot.Key == 0)
      continue;
    size_t i = slot.Hash & mask;
    while (FSlots[i].Key != 0) i = (i + 1) & mask;
    FSlots[i] = slot;
  }
}

void TCompoundIndex::Note(QStringView key, uint32_t hash, int result, int number) {
  TEntry &entry = Insert(key, hash);
  if (result == 2) {
    entry.LastFurther = std::max(entry.LastFurther, number);
  } else if (entry.Defined < 0 || number < entry.Defined) {
    entry.Defined = number;
    entry.DefinedResult = result;
  } else if (entry.Defined == number) {
    entry.DefinedResult = std::min(entry.DefinedResult, result);
  }
}

void TCompoundIndex::Prefetch(uint32_t hash) const {
  __builtin_prefetch(&FSlots[hash & (FSlots.size() - 1)]);
}

void TCompoundIndex::Queue(QStringView key, uint32_t hash, int result, int number) {
  Prefetch(hash);
  FQueue[FQueued++] = {key, hash, result, number};
  if (FQueued == QueueSize)
    EnterQueued();
}

// In the order queued: a key noted twice keeps the order of its notes.
void TCompoundIndex::EnterQueued() {
  for (size_t i = 0; i < FQueued; ++i) {
    const TQueuedKey &queued = FQueue[i];
    Note(queued.Key, queued.Hash, queued.Result, queued.Number);
  }
  FQueued = 0;
}

void TCompoundIndex::Reserve(size_t selectors) {
  // About one distinct key per selector (the common compounds are shared),
  // at most half the slots used. Room kept for keys is not touched until
  // they come.
  Grow(2 * selectors);
  FKeys.reserve(2 * selectors);
}

int TCompoundIndex::Match(QStringView elementName, QStringView markedName, int &selector) {
  EnterQueued();
  // Both keys in one lower-case buffer that keeps its room: the name alone is
  // the tail of the name after its element's.
  FKey.resize(elementName.size() + markedName.size());
  LowerAt(elementName, FKey.data());
  LowerAt(markedName, FKey.data() + elementName.size());
  const TEntry none;
  const auto find = [&](QStringView key) -> const TEntry & {
    const TEntry *found = Find(key);
    return found ? *found : none;
  };
  const TEntry &withElement = find(FKey);
  const TEntry &alone = find(QStringView(FKey).mid(elementName.size()));
  int defined = -1;
  int result = 3;
  for (const TEntry *entry : {&withElement, &alone}) {
    if (entry->Defined < 0)
      continue;
    if (defined < 0 || entry->Defined < defined) {
      defined = entry->Defined;
      result = entry->DefinedResult;
    } else if (entry->Defined == defined) {
      result = std::min(result, entry->DefinedResult);
    }
  }
  if (defined >= 0) {
    selector = defined;
    return result;
  }
  selector = std::max(withElement.LastFurther, alone.LastFurther);
  return selector >= 0 ? 2 : 3;
}

}  // namespace SelectorMatch
