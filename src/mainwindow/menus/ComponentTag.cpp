// The tag of menu items and buttons, in a file of its own: the shortcut
// table's reader needs it without the rest of the main window (its fuzz
// target builds the two alone).
#include "mainwindow/menus/MainMenu.h"

#include <QObject>
#include <QVariant>

namespace {

const char *const TagProperty = "Tag";

}  // namespace

int ComponentTag(const QObject *object) {
  return object->property(TagProperty).toInt();
}

void SetComponentTag(QObject *object, int tag) {
  object->setProperty(TagProperty, tag);
}
