#include "platform/CaseMapping.h"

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

bool MatchesAt(QStringView text, qsizetype at, QStringView key, TCase mapping) {
  if (at < 0 || at + key.size() > text.size())
    return false;
  for (qsizetype i = 0; i < key.size(); ++i) {
    if (Mapped(text[at + i], mapping) != key[i])
      return false;
  }
  return true;
}

// A unit of the key that no other code unit maps to: an ASCII character that
// is no letter. Candidates are then found by the plain (vectorised) search
// for it; -1 when the key has none.
qsizetype AnchorOf(QStringView key) {
  for (qsizetype i = 0; i < key.size(); ++i) {
    const char16_t c = key[i].unicode();
    if (c < 0x80 && !((c | 0x20) >= u'a' && (c | 0x20) <= u'z'))
      return i;
  }
  return -1;
}

}  // namespace

qsizetype IndexOf(QStringView text, QStringView key, qsizetype from, TCase mapping) {
  if (key.isEmpty())
    return from <= text.size() ? from : -1;
  const qsizetype anchor = AnchorOf(key);
  if (anchor < 0) {
    for (qsizetype at = from; at + key.size() <= text.size(); ++at) {
      if (MatchesAt(text, at, key, mapping))
        return at;
    }
    return -1;
  }
  for (qsizetype found = text.indexOf(key[anchor], from + anchor); found >= 0;
       found = text.indexOf(key[anchor], found + 1)) {
    if (MatchesAt(text, found - anchor, key, mapping))
      return found - anchor;
  }
  return -1;
}

}  // namespace CaseMapping
