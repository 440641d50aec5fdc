#include "css/SelectorMatch.h"

#include "markup/HtmlMethod.h"
#include "markup/MarkupText.h"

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

}  // namespace SelectorMatch
