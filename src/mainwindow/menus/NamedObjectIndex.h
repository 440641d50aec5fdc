#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QAbstractButton;
class QAction;

// The actions and buttons inside a window, by object name.
//
// Connecting a command looks up the items named after it, and the tool-button
// states look up a few buttons at every key; walking the whole window for each
// look-up took a large share of the start. The index learns of new objects
// from the child events the application delivers, reads them only when it is
// next asked (objects get their names after they are made), follows renames,
// and checks that every hit is alive, still so named and still inside the
// window, so it answers what a search of the window would.
class TNamedObjectIndex : public QObject {
 public:
  // The window's own index, made at its first use and owned by the window
  // (a look-up changes nothing the window shows, so a const window has one).
  static TNamedObjectIndex &Of(const QObject &window);

  explicit TNamedObjectIndex(QObject &window);
  ~TNamedObjectIndex() override;

  // Every action inside the window named `name`, in no particular order.
  QList<QAction *> Actions(const QString &name);
  // What window.findChild<QAction *>(name) finds.
  QAction *FirstAction(const QString &name);
  // What window.findChild<QAbstractButton *>(name) finds.
  QAbstractButton *FirstButton(const QString &name);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Keep(QObject *added);
  void Update();
  void AddTree(QObject *root);
  void Add(QObject *object);
  void Rename(QObject *object, const QString &name);
  void DropTheDead();
  QList<QObject *> Named(const QString &name);
  QObject *FirstOf(const QList<QObject *> &found) const;

  QObject &FWindow;
  QMultiHash<QString, QPointer<QObject>> FByName;
  // The objects indexed so far (a dead entry's address may be reused).
  QHash<QObject *, QPointer<QObject>> FKnown;
  std::vector<QPointer<QObject>> FAdded;
  bool FWholeWindow = true;
  qsizetype FKnownAfterSweep = 0;
};
