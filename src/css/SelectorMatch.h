#pragma once

#include <QString>

// How the class sensor and the style loupe tell whether a selector names an
// element's class or id.
namespace SelectorMatch {

// A selector in lower case with its combinators marked, framed by a blank in
// front and "|" at its end, so that a compound is found by its neighbours.
QString Framed(const QString &selector);

// The texts a class or id name (with its "." or "#") is looked for by, alone
// and after its element's name.
class TNeedles {
 public:
  TNeedles(const QString &elementName, const QString &markedName);
  // 0 the name ends the selector, 1 a pseudo-class follows it, 2 a further
  // compound follows it, 3 the selector does not name it.
  int Match(const QString &framed) const;

 private:
  QString FEnds[2];
  QString FPseudo[2];
  QString FFurther[2];
};

}  // namespace SelectorMatch
