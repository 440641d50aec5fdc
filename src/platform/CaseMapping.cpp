#include "platform/CaseMapping.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CaseMapping {

namespace {

QChar Mapped(QChar c, TCase mapping) {
  // Markup is mostly ASCII: its letters change case here, without a call.
  const char16_t u = c.unicode();
  if (u < 0x80) {
    const bool lower = u >= u'a' && u <= u'z';
    const bool upper = u >= u'A' && u <= u'Z';
    if (mapping == TCase::Upper)
      return QChar(lower ? char16_t(u - 0x20) : u);
    return QChar(upper ? char16_t(u + 0x20) : u);
  }
  return mapping == TCase::Upper ? c.toUpper() : c.toLower();
}

// A case-changed copy; a whole page of markup is mapped once per search
// (`mapping` is fixed so that the loop is compiled for each case).
template <TCase mapping>
void MapInto(QStringView text, QString &into) {
  into.resize(text.size());
  QChar *out = into.data();
  for (qsizetype i = 0; i < text.size(); ++i) out[i] = Mapped(text[i], mapping);
}

template <TCase mapping>
QString MappedCopy(QStringView text) {
  QString result;
  MapInto<mapping>(text, result);
  return result;
}

}  // namespace

QString UpperCase(QStringView text) {
  return MappedCopy<TCase::Upper>(text);
}

QString LowerCase(QStringView text) {
  return MappedCopy<TCase::Lower>(text);
}

void UpperCase(QStringView text, QString &into) {
  MapInto<TCase::Upper>(text, into);
}

namespace {

// The code units that change into each ASCII unit (with "ı" into "I", "ſ"
// into "S", the Kelvin sign into "k"), for each case: found once, by
// changing every unit. A finder is made for each "<" a tag reader looks at,
// so an ASCII key's anchor costs a look-up, not a walk.
struct TAsciiSources {
  QString Units[2][0x80];
};

const TAsciiSources &AsciiSources() {
  static const TAsciiSources sources = [] {
    TAsciiSources made;
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
      const QChar c = QChar(char16_t(unit));
      for (const TCase mapping : {TCase::Upper, TCase::Lower}) {
        const char16_t changed = Mapped(c, mapping).unicode();
        if (changed < 0x80)
          made.Units[int(mapping)][changed].append(c);
      }
    }
    return made;
  }();
  return sources;
}

// Every code unit that changes into `unit`.
QString SourcesOf(char16_t unit, TCase mapping) {
  if (unit < 0x80)
    return AsciiSources().Units[int(mapping)][unit];
  QString units;
  for (char32_t c = 0; c < 0x10000; ++c)
    if (Mapped(QChar(char16_t(c)), mapping).unicode() == unit)
      units.append(QChar(char16_t(c)));
  return units;
}

#if defined(__SSE2__)
// Up to four units, each in all eight lanes (the last repeated when fewer).
struct TWantedUnits {
  __m128i Lanes[4];
  explicit TWantedUnits(QStringView units) {
    for (qsizetype i = 0; i < 4; ++i)
      Lanes[i] = _mm_set1_epi16(short(units[std::min(i, units.size() - 1)].unicode()));
  }
  // Two bits for each of the eight units at `at` that is one of them.
  int HitsAt(const char16_t *at) const {
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    return _mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi16(eight, Lanes[0]), _mm_cmpeq_epi16(eight, Lanes[1])),
        _mm_or_si128(_mm_cmpeq_epi16(eight, Lanes[2]), _mm_cmpeq_epi16(eight, Lanes[3]))));
  }
};
#endif

// The first (last) place in [from, to) that holds one of `units`, or -1;
// no units (a key's unit that no unit changes into) are found nowhere.
qsizetype FirstOf(const char16_t *text, qsizetype from, qsizetype to, QStringView units) {
  if (units.isEmpty())
    return -1;
#if defined(__SSE2__)
  if (units.size() <= 4) {
    const TWantedUnits wanted(units);
    for (; from + 8 <= to; from += 8)
      if (const int hits = wanted.HitsAt(text + from))
        return from + std::countr_zero(unsigned(hits)) / 2;
  }
#endif
  for (; from < to; ++from)
    if (units.contains(QChar(text[from])))
      return from;
  return -1;
}

qsizetype LastOf(const char16_t *text, qsizetype from, qsizetype to, QStringView units) {
  if (units.isEmpty())
    return -1;
#if defined(__SSE2__)
  if (units.size() <= 4) {
    const TWantedUnits wanted(units);
    for (; to - 8 >= from; to -= 8)
      if (const int hits = wanted.HitsAt(text + to - 8))
        return to - 8 + (31 - std::countl_zero(unsigned(hits))) / 2;
  }
#endif
  while (to-- > from)
    if (units.contains(QChar(text[to])))
      return to;
  return -1;
}

}  // namespace

// The anchor is the key's unit that the fewest units change into, the first
// of those: most keys have one that only one or two units give.
// The sources of a unit beyond ASCII are found by a look at every unit: a
// key without ASCII is anchored at its first unit.
TFinder::TFinder(QStringView key, TCase mapping) : FKey(key.toString()), FMapping(mapping) {
  if (key.isEmpty())
    return;
  const bool ascii =
      std::any_of(key.begin(), key.end(), [](QChar c) { return c.unicode() < 0x80; });
  for (qsizetype i = 0; i < key.size(); ++i) {
    if (ascii && key[i].unicode() >= 0x80)
      continue;
    const QString units = SourcesOf(key[i].unicode(), mapping);
    if (FAnchor < 0 || units.size() < FAnchorUnits.size()) {
      FAnchor = i;
      FAnchorUnits = units;
    }
    if (!ascii)
      break;
  }
}

bool TFinder::MatchesAt(QStringView text, qsizetype at) const {
  for (qsizetype i = 0; i < FKey.size(); ++i)
    if (Mapped(text[at + i], FMapping) != FKey[i])
      return false;
  return true;
}

qsizetype TFinder::IndexOf(QStringView text, qsizetype from) const {
  from = std::max<qsizetype>(from, 0);
  if (FKey.isEmpty())
    return from <= text.size() ? from : -1;
  const auto *units = reinterpret_cast<const char16_t *>(text.data());
  // An anchor is looked for where a whole key around it fits.
  const qsizetype end = text.size() - FKey.size() + FAnchor + 1;
  for (qsizetype found = FirstOf(units, from + FAnchor, end, FAnchorUnits); found >= 0;
       found = FirstOf(units, found + 1, end, FAnchorUnits))
    if (MatchesAt(text, found - FAnchor))
      return found - FAnchor;
  return -1;
}

qsizetype TFinder::LastIndexOf(QStringView text, qsizetype from) const {
  from = std::min(from, text.size() - FKey.size());
  if (from < 0)
    return -1;
  if (FKey.isEmpty())
    return from;
  const auto *units = reinterpret_cast<const char16_t *>(text.data());
  for (qsizetype found = LastOf(units, FAnchor, from + FAnchor + 1, FAnchorUnits); found >= 0;
       found = LastOf(units, FAnchor, found, FAnchorUnits))
    if (MatchesAt(text, found - FAnchor))
      return found - FAnchor;
  return -1;
}

qsizetype IndexOf(QStringView text, QStringView key, qsizetype from, TCase mapping) {
  if (from > text.size())
    return -1;
  return TFinder(key, mapping).IndexOf(text, from);
}

}  // namespace CaseMapping
