#include "settings/ToolBarOptions.h"

#include "ToolBarTestMenus.h"
#include "common/TestSupport.h"
#include "platform/IniSettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using ToolBarTest::Split;
using ToolBarTest::TMenus;

// Tags -1 and -9, disabled and hidden items, sub-menus, the two drop-down
// buttons, names already on the bar (in any case) and the favourites menu
// offered under the file menu and again under its own header.
TEST(ToolBarOptions, AvailableItemsFollowTheMenus) {
  TMenus menus;
  const struct {
    int Tab;
    const char *Current;
    const char *Available;
  } cases[] = {
      {0, "",
       "@ファイル(&F) CreateNewFile ClosedFileLog RegNewFavorite BackDir Exit1 @編集(&E) EditUndo "
       "EditRedo @お気に入りのフォルダ(&F) RegNewFavorite"},
      {0, "createnewfile - EditUndo regnewfavorite",
       "@ファイル(&F) ClosedFileLog BackDir Exit1 @編集(&E) EditRedo @お気に入りのフォルダ(&F)"},
      {1, "", "@コーディング(&C) InsertTagLogMenu TagB"},
      {1, "TagB", "@コーディング(&C) InsertTagLogMenu"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ToolBarOptions::AvailableEntries(c.Tab, Split(c.Current), menus.Source()),
              Split(c.Available))
        << c.Current;
}

// What the bar's list becomes after each edit, and what stays selected.
TEST(ToolBarOptions, EditsOfTheWorkingCopy) {
  KlTest::TempDataFolder data;
  TMenus menus;
  TToolBarEntries entries(menus.Source());
  entries.Load(0);
  ASSERT_EQ(entries.Current, Split("EditUndo - Exit1"));
  ASSERT_EQ(entries.Available,
            Split("@ファイル(&F) CreateNewFile ClosedFileLog RegNewFavorite BackDir @編集(&E) "
                  "EditRedo @お気に入りのフォルダ(&F) RegNewFavorite"));

  // A header cannot be added.
  entries.SelectAvailable(0);
  EXPECT_FALSE(entries.CanAdd());
  entries.Add();
  EXPECT_EQ(entries.Current.size(), 3);

  // ">>" before the selected entry, which stays selected; the next item
  // takes the added one's place.
  entries.SelectCurrent(2);
  entries.SelectAvailable(1);
  entries.Add();
  EXPECT_EQ(entries.Current, Split("EditUndo - CreateNewFile Exit1"));
  EXPECT_EQ(entries.CurrentIndex, 3);
  EXPECT_EQ(entries.Available[entries.AvailableIndex], u"ClosedFileLog"_s);

  // The last item of a menu added: the selection passes over the next header.
  entries.SelectCurrent(-1);
  entries.SelectAvailable(int(entries.Available.indexOf(u"BackDir"_s)));
  entries.Add();
  EXPECT_EQ(entries.Current.last(), u"BackDir"_s);
  EXPECT_EQ(entries.Available[entries.AvailableIndex], u"EditRedo"_s);

  // "<<" offers the item again at its menu place.
  entries.SelectCurrent(2);
  entries.Remove();
  EXPECT_EQ(entries.Current, Split("EditUndo - Exit1 BackDir"));
  EXPECT_EQ(entries.CurrentIndex, 2);
  EXPECT_EQ(entries.Available[1], u"CreateNewFile"_s);
  EXPECT_EQ(entries.AvailableIndex, -1);
  entries.SelectCurrent(3);
  entries.Remove();
  EXPECT_EQ(entries.CurrentIndex, -1);
  EXPECT_FALSE(entries.CanRemove());

  // Two separators with nothing selected are both appended.
  entries.InsertSeparator();
  entries.InsertSeparator();
  EXPECT_EQ(entries.Current, Split("EditUndo - Exit1 - -"));
  // Nothing of this is stored.
  QStringList stored;
  Settings().ReadIniList(u"Kestline.ini"_s, u"MAINTOOLBAR"_s, stored);
  EXPECT_TRUE(stored.isEmpty());
}

TEST(ToolBarOptions, DragAndDrop) {
  TMenus menus;
  const struct {
    const char *Name;
    bool FromAvailable;
    int Index, Before;
    const char *Current;
    int Selected;
  } drops[] = {
      {"available before an entry", true, 1, 1, "EditUndo CreateNewFile - Exit1", 1},
      {"available below the last entry", true, 1, -1, "EditUndo - Exit1 CreateNewFile", -1},
      {"a header", true, 0, 1, "EditUndo - Exit1", -1},
      {"an entry forward", false, 0, 2, "- EditUndo Exit1", 1},
      {"an entry backward", false, 2, 0, "Exit1 EditUndo -", 0},
      {"an entry on itself", false, 1, 1, "EditUndo - Exit1", -1},
      {"an entry below the last", false, 0, -1, "EditUndo - Exit1", -1},
  };
  for (const auto &d : drops) {
    KlTest::TempDataFolder data;
    TToolBarEntries entries(menus.Source());
    entries.Load(0);
    const int available = int(entries.Available.size());
    if (d.FromAvailable)
      entries.DropAvailable(d.Index, d.Before);
    else
      entries.MoveCurrent(d.Index, d.Before);
    EXPECT_EQ(entries.Current, Split(d.Current)) << d.Name;
    EXPECT_EQ(entries.CurrentIndex, d.Selected) << d.Name;
    const bool moved = d.FromAvailable && d.Index != 0;
    EXPECT_EQ(entries.Available.size(), available - (moved ? 1 : 0)) << d.Name;
  }
}

// The defaults replace the working copy only; Store writes it for the tab.
TEST(ToolBarOptions, DefaultsAreNotWrittenUntilStored) {
  KlTest::TempDataFolder data;
  QStringList custom = {u"Exit1"_s};
  Settings().WriteIniList(u"Kestline.ini"_s, u"MAINTOOLBAR"_s, custom, 1);
  TMenus menus;
  TToolBarEntries entries(menus.Source());
  entries.Load(0);
  EXPECT_EQ(entries.Current, custom);
  entries.LoadCurrentList(true);
  entries.LoadAvailableList();
  EXPECT_EQ(entries.Current, Split("EditUndo - Exit1"));
  EXPECT_FALSE(entries.Available.contains(u"Exit1"_s));
  QStringList stored;
  Settings().ReadIniList(u"Kestline.ini"_s, u"MAINTOOLBAR"_s, stored);
  EXPECT_EQ(stored, custom);

  ToolBarOptions::Store(0, entries.Current);
  stored.clear();
  Settings().ReadIniList(u"Kestline.ini"_s, u"MAINTOOLBAR"_s, stored);
  EXPECT_EQ(stored, Split("EditUndo - Exit1"));
  QStringList html;
  Settings().ReadIniList(u"Kestline.ini"_s, u"HTMLTOOLBAR"_s, html);
  EXPECT_TRUE(html.isEmpty());
}
