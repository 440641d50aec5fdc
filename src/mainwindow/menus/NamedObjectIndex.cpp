#include "mainwindow/menus/NamedObjectIndex.h"

#include <QAbstractButton>
#include <QAction>
#include <QChildEvent>
#include <QCoreApplication>

#include <algorithm>

namespace {

// Objects added since the last look-up are kept to be read then; past this
// many, reading the whole window again is cheaper than keeping them.
constexpr size_t MostAddedKept = 4096;

bool IsWithin(const QObject &window, const QObject *object) {
  for (; object; object = object->parent())
    if (object == &window)
      return true;
  return false;
}

bool IsIndexed(const QObject *object) {
  return qobject_cast<const QAction *>(object) || qobject_cast<const QAbstractButton *>(object);
}

// Where the object lies below the window: its index among its parent's
// children at each level, from the top.
QList<qsizetype> PathBelow(const QObject &window, const QObject *object) {
  QList<qsizetype> path;
  for (; object != &window; object = object->parent())
    path.prepend(object->parent()->children().indexOf(object));
  return path;
}

// findChild's order: all children of a parent before any grandchild, then
// each child's subtree in turn.
bool FoundBefore(const QList<qsizetype> &a, const QList<qsizetype> &b) {
  const auto [endA, endB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (endA == a.end())
    return true;  // a holds b
  if (endB == b.end())
    return false;
  const bool aIsChild = endA + 1 == a.end();
  const bool bIsChild = endB + 1 == b.end();
  if (aIsChild != bIsChild)
    return aIsChild;
  return *endA < *endB;
}

template <class T>
QList<QObject *> OfType(const QList<QObject *> &objects) {
  QList<QObject *> found;
  for (QObject *object : objects)
    if (qobject_cast<T *>(object))
      found << object;
  return found;
}

QHash<const QObject *, TNamedObjectIndex *> &WindowIndexes() {
  static QHash<const QObject *, TNamedObjectIndex *> indexes;
  return indexes;
}

}  // namespace

TNamedObjectIndex &TNamedObjectIndex::Of(const QObject &window) {
  TNamedObjectIndex *&index = WindowIndexes()[&window];
  if (!index)
    index = new TNamedObjectIndex(const_cast<QObject &>(window));
  return *index;
}

TNamedObjectIndex::TNamedObjectIndex(QObject &window) : QObject(&window), FWindow(window) {
  QCoreApplication::instance()->installEventFilter(this);
}

TNamedObjectIndex::~TNamedObjectIndex() {
  const auto own = WindowIndexes().constFind(&FWindow);
  if (own != WindowIndexes().cend() && own.value() == this)
    WindowIndexes().erase(own);
}

// Only objects added inside the window are kept, and only while the index is
// not to be read whole anyway. A widget given a new parent hears of it itself.
bool TNamedObjectIndex::eventFilter(QObject *watched, QEvent *event) {
  if (FWholeWindow)
    return false;
  if (event->type() == QEvent::ChildAdded && IsWithin(FWindow, watched))
    Keep(static_cast<QChildEvent *>(event)->child());
  else if (event->type() == QEvent::ParentChange && IsWithin(FWindow, watched))
    Keep(watched);
  return false;
}

void TNamedObjectIndex::Keep(QObject *added) {
  if (FAdded.size() < MostAddedKept) {
    FAdded.emplace_back(added);
  } else {
    FAdded.clear();
    FWholeWindow = true;
  }
}

QList<QAction *> TNamedObjectIndex::Actions(const QString &name) {
  QList<QAction *> actions;
  for (QObject *object : OfType<QAction>(Named(name)))
    actions << static_cast<QAction *>(object);
  return actions;
}

QAction *TNamedObjectIndex::FirstAction(const QString &name) {
  return static_cast<QAction *>(FirstOf(OfType<QAction>(Named(name))));
}

QAbstractButton *TNamedObjectIndex::FirstButton(const QString &name) {
  return static_cast<QAbstractButton *>(FirstOf(OfType<QAbstractButton>(Named(name))));
}

QObject *TNamedObjectIndex::FirstOf(const QList<QObject *> &found) const {
  if (found.size() < 2)
    return found.value(0);
  QObject *first = found.first();
  QList<qsizetype> firstPath = PathBelow(FWindow, first);
  for (QObject *object : found.mid(1)) {
    QList<qsizetype> path = PathBelow(FWindow, object);
    if (FoundBefore(path, firstPath)) {
      first = object;
      firstPath = std::move(path);
    }
  }
  return first;
}

// The living objects inside the window that bear the name now; entries of
// objects since renamed, moved out or deleted are dropped on the way.
QList<QObject *> TNamedObjectIndex::Named(const QString &name) {
  Update();
  QList<QObject *> found;
  for (auto it = FByName.find(name); it != FByName.end() && it.key() == name;) {
    QObject *object = it.value();
    if (!object || object->objectName() != name) {
      it = FByName.erase(it);
      continue;
    }
    if (IsWithin(FWindow, object))
      found << object;
    ++it;
  }
  return found;
}

void TNamedObjectIndex::Update() {
  if (FWholeWindow) {
    FWholeWindow = false;
    FAdded.clear();
    AddTree(&FWindow);
  }
  std::vector<QPointer<QObject>> added;
  added.swap(FAdded);
  for (const QPointer<QObject> &object : added)
    if (object && IsWithin(FWindow, object))
      AddTree(object);
  if (FKnown.size() > 2 * FKnownAfterSweep + 256)
    DropTheDead();
}

void TNamedObjectIndex::AddTree(QObject *root) {
  if (IsIndexed(root))
    Add(root);
  for (QObject *child : root->children()) AddTree(child);
}

void TNamedObjectIndex::Add(QObject *object) {
  QPointer<QObject> &known = FKnown[object];
  if (known)
    return;
  known = object;
  connect(object, &QObject::objectNameChanged, this,
          [this, object](const QString &name) { Rename(object, name); });
  if (!object->objectName().isEmpty())
    FByName.insert(object->objectName(), object);
}

// The entry under the old name goes when that name is next looked up.
void TNamedObjectIndex::Rename(QObject *object, const QString &name) {
  if (!name.isEmpty() && !FByName.contains(name, object))
    FByName.insert(name, object);
}

void TNamedObjectIndex::DropTheDead() {
  FKnown.removeIf([](const auto &entry) { return entry.value().isNull(); });
  FByName.removeIf([](const auto &entry) { return entry.value().isNull(); });
  FKnownAfterSweep = FKnown.size();
}
