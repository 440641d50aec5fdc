// Feeds arbitrary shortcut tables (scut.dat) to the reader that puts them on
// the menus: nothing may crash, whatever codes and names the file holds.
#include "FuzzSupport.h"
#include "mainwindow/menus/MainMenu.h"
#include "mainwindow/menus/ShortcutTable.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QMenu>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QString path = KlFuzz::WriteInput(QStringLiteral("scut.dat"), data, size);
  static QMenu *menu = [] {
    KlFuzz::Application();
    auto *top = new QMenu;
    auto *sub = top->addMenu(QStringLiteral("Sub"));
    int tag = 0;
    for (const char *name : {"CreateNewFile", "EditUndo", "TagB", "FindNext", "Unknown"}) {
      for (QMenu *target : {top, sub}) {
        QAction *item = target->addAction(QString::fromLatin1(name));
        item->setObjectName(QString::fromLatin1(name));
        SetComponentTag(item, tag++);
      }
    }
    return top;
  }();
  const TIniFile table(path);
  ShortcutCode::ApplyToMenu(table, menu);
  for (const QString &key : table.ReadSection(QStringLiteral("SHORTCUT")))
    ShortcutCode::ToKeySequence(table.ReadInteger(QStringLiteral("SHORTCUT"), key, 0));
  KlFuzz::Forget(path);
  return 0;
}
