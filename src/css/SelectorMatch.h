#pragma once

#include "css/LargeArray.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory_resource>
#include <vector>

// How the class sensor and the style loupe tell whether a selector names an
// element's class or id.
namespace SelectorMatch {

// A selector in lower case with its combinators marked, framed by a blank in
// front and "|" at its end, so that a compound is found by its neighbours.
QString Framed(const QString &selector);
// The compounds of Framed(selector) between its frame, split at its blanks
// (empty ones included), found without building the framed text; the views
// point into selector when it is in lower case, else into lower.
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
  TCompoundIndex();
  TCompoundIndex(const TCompoundIndex &) = delete;
  TCompoundIndex &operator=(const TCompoundIndex &) = delete;
  // Makes room for this many selectors.
  void Reserve(size_t selectors);
  // Adds the next selector of the list. Its keys may view the selector's
  // own text, which must outlive the index.
  void Add(QStringView selector) { Add(selector, FCount++); }
  // Adds a selector known by its number: the selectors count in the order of
  // their numbers, whatever the order they are added in.
  void Add(QStringView selector, int number);
  // 0, 1 or 2 as TNeedles::Match, with the number of the deciding selector;
  // 3 and -1 when no selector names it.
  int Match(QStringView elementName, QStringView markedName, int &selector);

 private:
  struct TEntry {
    int Defined = -1;
    int DefinedResult = 3;
    int LastFurther = -1;
  };
  // A key and its entry, kept in the order the keys came.
  struct TKey {
    const QChar *Data = nullptr;
    int Size = 0;
    TEntry Entry;
  };
  // A slot of the open-addressed table: the key's hash, so that most probes
  // decide without reading the key, and its number in FKeys from 1; 0 is a
  // free slot.
  struct TSlot {
    uint32_t Hash = 0;
    uint32_t Key = 0;
  };
  // FNV-1a over the UTF-16 units: the keys are short, and hashing them here
  // costs less than a library call per key. The running state of a text is
  // that of each of its beginnings on the way, so a compound and the
  // beginnings of it that are keys too are hashed in one pass.
  static constexpr uint64_t HashStart = 14695981039346656037ull;
  static uint64_t HashStep(uint64_t state, QChar c) {
    return (state ^ c.unicode()) * 1099511628211ull;
  }
  static uint32_t HashEnd(uint64_t state) { return uint32_t(state ^ (state >> 32)); }
  static uint32_t Hash(QStringView key) {
    uint64_t state = HashStart;
    for (const QChar c : key) state = HashStep(state, c);
    return HashEnd(state);
  }
  // The slot holding key, or the empty slot where it would go.
  size_t SlotOf(QStringView key, uint32_t hash) const;
  const TEntry *Find(QStringView key) const;
  TEntry &Insert(QStringView key, uint32_t hash);
  void Grow(size_t count);
  void Note(QStringView key, uint32_t hash, int result, int number);
  // Keys wait in a short queue before they are entered: the slots of the
  // whole queue are fetched from memory together, not one miss after another.
  void Queue(QStringView key, uint32_t hash, int result, int number);
  void EnterQueued();
  void Prefetch(uint32_t hash) const;

  // The lower-case copies of selectors that have capitals live in one pool that grows by large
  // blocks and is let go at once: the keys are views into the texts, and no
  // string or block is made per key. The table is a flat array of small
  // slots probed in line, and the keys with their entries fill a second
  // array from its start: together they touch far less fresh memory than a
  // node per key or a table of whole entries.
  std::pmr::monotonic_buffer_resource FPool;
  TLargeArray<TSlot> FSlots;
  TLargeArray<TKey> FKeys;
  struct TQueuedKey {
    QStringView Key;
    uint32_t Hash = 0;
    int Result = 0;
    int Number = 0;
  };
  static constexpr size_t QueueSize = 32;
  TQueuedKey FQueue[QueueSize];
  size_t FQueued = 0;
  // The compounds of the selector being added.
  std::vector<QStringView> FCompounds;
  // The number of the next selector added without one.
  int FCount = 0;
  // The keys a name is looked up by, built here rather than anew per name.
  mutable QString FKey;
};

}  // namespace SelectorMatch
