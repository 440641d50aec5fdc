#pragma once

// A small main menu for the tool-bar list tests, with the window's reading of
// a bar's stored list.
#include "settings/ToolBarOptions.h"

#include "platform/IniSettings.h"

#include <QAction>
#include <QMenu>

#include <memory>
#include <vector>

namespace ToolBarTest {

using namespace Qt::StringLiterals;

// A small main menu: tags as the designed menus carry them, a disabled
// command (not built), a hidden one, a sub-menu walked in place, the recent
// files offered as one button, and a favourites menu reachable twice whose
// items made at run time follow a separator tagged -9.
class TMenus {
 public:
  TMenus() {
    QMenu *file = Menu("FileMenu", "ファイル(&F)");
    Item(file, "CreateNewFile", "新規作成(&N)");
    Item(file, "Hidden", "隠れた項目")->setVisible(false);
    Item(file, "NotBuilt", "未実装")->setEnabled(false);
    Item(file, "NoButton", "ボタンにしない", -1);
    file->addSeparator();
    QMenu *recent = Menu("ClosedFileLog", "最近使用したファイルを開く(&G)");
    file->addMenu(recent);
    Item(recent, "RecentFile", "a.html");
    QMenu *favorites = Menu("FavoriteMenu", "お気に入りのフォルダ(&F)");
    QMenu *target = Menu("ChangeTargetMenu", "ファイルセレクター(&F)");
    file->addMenu(target);
    target->addMenu(favorites);
    Item(favorites, "RegNewFavorite", "お気に入りに追加(&A)");
    SetTag(favorites->addSeparator(), -9);
    Item(favorites, "", "/home/me/site");
    Item(target, "BackDir", "戻る(&B)");
    Item(file, "Exit1", "終了(&X)");
    QMenu *edit = Menu("EditMenu", "編集(&E)");
    Item(edit, "EditUndo", "元に戻す(&U)");
    Item(edit, "EditRedo", "やり直し(&R)");
    QMenu *make = Menu("MakeMenu", "コーディング(&C)");
    QMenu *tagLog = Menu("InsertTagLogMenu", "最近挿入したタグ(&R)");
    make->addMenu(tagLog);
    Item(tagLog, "LoggedTag", "<b>");
    Item(make, "TagB", "太字(&B)");
    QMenu *words = Menu("SpecialwordMainMenu", "特殊文字(&Y)");
    SetTag(words->menuAction(), -1);
    make->addMenu(words);
    Item(words, "Word1", "&amp;");
  }

  TToolBarListSource Source() {
    TToolBarListSource source;
    source.FindMenuItem = [this](const QString &name) -> QAction * {
      for (const auto &menu : FMenus)
        if (menu->menuAction()->objectName() == name)
          return menu->menuAction();
      for (const auto &menu : FMenus)
        for (QAction *item : menu->actions())
          if (item->objectName() == name)
            return item;
      return nullptr;
    };
    source.TagOf = [](const QAction *item) { return item->property("Tag").toInt(); };
    source.LoadToolBarList = [](QStringList &list, const QString &section, bool forceDefault) {
      Settings().ReadIniList(u"Kestline.ini"_s, section, list);
      if (list.isEmpty() || forceDefault)
        list = section == u"MAINTOOLBAR"_s ? QStringList{u"EditUndo"_s, u"-"_s, u"Exit1"_s}
                                           : QStringList{u"TagB"_s};
    };
    return source;
  }

 private:
  QMenu *Menu(const char *name, const char *caption) {
    FMenus.push_back(std::make_unique<QMenu>(QString::fromUtf8(caption)));
    QMenu *menu = FMenus.back().get();
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
  }
  static QAction *Item(QMenu *menu, const char *name, const char *caption, int tag = 0) {
    QAction *item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    SetTag(item, tag);
    return item;
  }
  static void SetTag(QAction *item, int tag) { item->setProperty("Tag", tag); }

  std::vector<std::unique_ptr<QMenu>> FMenus;
};

inline QStringList Split(const char *entries) {
  return QString::fromUtf8(entries).split(u' ', Qt::SkipEmptyParts);
}

}  // namespace ToolBarTest
