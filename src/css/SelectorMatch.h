#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <unordered_map>
#include <vector>

// How the class sensor and the style loupe tell whether a selector names an
// element's class or id.
namespace SelectorMatch {

// A selector in lower case with its combinators marked, framed by a blank in
// front and "|" at its end, so that a compound is found by its neighbours.
QString Framed(const QString &selector);
// The compounds of Framed(selector) between its frame, split at its blanks
// (empty ones included), found without building the framed text; lower
// holds the lower-case text the views point into.
std::vector<QStringView> Compounds(const QString &selector, QString &lower);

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

// The compounds of a list of selectors, indexed by the texts a class or id
// name is looked up by, so that a name costs one look-up however many
// selectors there are. It answers as TNeedles::Match asked of each selector
// in list order would: the first selector that ends with the name or has a
// pseudo-class after it decides; else the last one that has a further
// compound after it.
class TCompoundIndex {
 public:
  // Makes room for this many selectors.
  void Reserve(size_t selectors);
  // Adds the next selector of the list.
  void Add(const QString &selector);
  // 0, 1 or 2 as TNeedles::Match, with the index of the deciding selector;
  // 3 and -1 when no selector names it.
  int Match(QStringView elementName, QStringView markedName, int &selector) const;

 private:
  struct TEntry {
    int Defined = -1;
    int DefinedResult = 3;
    int LastFurther = -1;
  };
  struct TViewHash {
    size_t operator()(QStringView key) const { return qHash(key); }
  };
  void Note(QStringView key, int result);

  // The keys are views into the selectors' lower-case texts, which are kept
  // for them: no string is built per key.
  std::vector<QString> FTexts;
  std::unordered_map<QStringView, TEntry, TViewHash> FEntries;
  int FCount = 0;
  // The keys a name is looked up by, built here rather than anew per name.
  mutable QString FKey;
};

}  // namespace SelectorMatch
