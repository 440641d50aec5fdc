#include "css/SelectorMatch.h"

#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"

#include <QStringList>

#include <algorithm>

namespace SelectorMatch {

QString Framed(const QString &selector) {
  QString normalized;
  QString descendants;
  THtmlMethod::MarkSelectorCombinators(selector, normalized, descendants);
  return u' ' + KlText::Trim(KlText::LowerCase(descendants)) + u'|';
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
void TCompoundIndex::Add(const QString &selector) {
  const QString framed = Framed(selector);
  const QStringList compounds = framed.mid(1, framed.size() - 2).split(u' ');
  for (qsizetype i = 0; i < compounds.size(); ++i) {
    const QString &compound = compounds[i];
    for (qsizetype k = 0; k < compound.size(); ++k)
      if (compound[k] == u':' || compound[k] == u'|')
        Note(compound.left(k), compound[k] == u':' ? 1 : 0);
    Note(compound, i + 1 == compounds.size() ? 0 : 2);
  }
  ++FCount;
}

void TCompoundIndex::Note(const QString &key, int result) {
  TEntry &entry = FEntries[key];
  if (result == 2) {
    entry.LastFurther = FCount;
  } else if (entry.Defined < 0) {
    entry.Defined = FCount;
    entry.DefinedResult = result;
  } else if (entry.Defined == FCount) {
    entry.DefinedResult = std::min(entry.DefinedResult, result);
  }
}

int TCompoundIndex::Match(const QString &elementName, const QString &markedName,
                          int &selector) const {
  const QString name = KlText::LowerCase(markedName);
  const TEntry none;
  const TEntry &withElement = FEntries.value(KlText::LowerCase(elementName) + name, none);
  const TEntry &alone = FEntries.value(name, none);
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
