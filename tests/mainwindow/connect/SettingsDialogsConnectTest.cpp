// The file selector options and the tool-bar customisation, opened from
// their menu items, apply to the running window.
#include "common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "mainwindow/connect/FileSelectorConnect.h"
#include "mainwindow/frame/TKestline.h"
#include "mainwindow/menus/MainMenu.h"
#include "panels/FileSelector.h"
#include "platform/IniSettings.h"
#include "settings/TFileSelectorOptionForm.h"
#include "settings/TToolBarOptionForm.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Makes the parent folders first, because QFile creates the file but not a missing directory. A
// failed ASSERT returns from this helper alone and the calling test runs on, so the caller still
// has to check that the file turned up in the listing.
void Touch(const QString &path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<p>x</p>\n");
}

// Gives null both for a missing item and for a disabled one, so the single null check in RunDialog
// covers either case.
QAction *EnabledItem(const TKestline &window, const QString &name) {
  QAction *item = window.FindMenuItem(name);
  return item && item->isEnabled() ? item : nullptr;
}

// The cast to Form is unchecked, so the template argument must be the class of the dialog that the
// item really opens. ASSERT_TRUE needs a void function, which is why results are checked inside
// act.
template <typename Form>
void RunDialog(QAction *item, const std::function<void(Form &)> &act) {
  ASSERT_TRUE(item);
  ASSERT_TRUE(KlTest::ActOnModal([&] { item->trigger(); },
                                 [&](QWidget *dialog) { act(*static_cast<Form *>(dialog)); }));
}

QStringList ListedNames(const TFileSelector &selector) {
  QStringList names;
  for (const auto &entry : selector.Entries) names << entry->Name;
  return names;
}

// Separators are kept as "-", so a lost or moved separator also shows when two lists are compared.
QStringList ButtonNames(const QToolBar *bar) {
  QStringList names;
  for (const QAction *button : bar->actions())
    names << (button->isSeparator() ? u"-"_s : button->objectName());
  return names;
}

}  // namespace

// Both the option menu and the file selector's own menu open the dialog; the
// common extension list filters the folder on show at once.
TEST(SettingsDialogsConnect, FileSelectorOptionsFilterTheListing) {
  // Declared before the window, so it is destroyed after it.
  KlTest::TempDataFolder data;
  const QString site = data.FilePath(u"site"_s);
  Touch(site + u"/page.html"_s);
  Touch(site + u"/notes.txt"_s);
  auto window = std::make_unique<TKestline>();
  window->show();
  window->AppInfo->SetCurrentFolder(site, true);
  TFileSelector &selector = *window->FileSelectorPanels->FileSelector;
  // Proves that the text file is listed before filtering; otherwise its absence further down could
  // pass without the filter having done anything.
  ASSERT_TRUE(ListedNames(selector).contains(u"notes.txt"_s));

  RunDialog<TFileSelectorOptionForm>(EnabledItem(*window, u"O2"_s),
                                     [](TFileSelectorOptionForm &form) {
                                       EXPECT_EQ(form.windowTitle(), u"ファイルセレクターの設定"_s);
                                       EXPECT_EQ(form.CurrentDirPanel->text(), u"site の設定"_s);
                                       // Typed without a closing semicolon; the stored setting is
                                       // expected as "*.html;", so the terminator is added on the
                                       // way.
                                       form.DefaultVisibleExt->setText(u"*.html"_s);
                                       form.ItemHeightSize->setValue(20);
                                       form.Button1->click();
                                     });
  EXPECT_EQ(selector.Settings.DefaultExt, u"*.html;"_s);
  EXPECT_EQ(selector.DrawingInfo.ItemHeight, 20);
  EXPECT_TRUE(ListedNames(selector).contains(u"page.html"_s));
  EXPECT_FALSE(ListedNames(selector).contains(u"notes.txt"_s));

  // The second menu item must open the dialog on the values stored by the first, and the wildcard
  // list then brings notes.txt back.
  RunDialog<TFileSelectorOptionForm>(EnabledItem(*window, u"OptionFileSelector"_s),
                                     [](TFileSelectorOptionForm &form) {
                                       EXPECT_EQ(form.DefaultVisibleExt->text(), u"*.html;"_s);
                                       form.DefaultVisibleExt->setText(u"*.*;"_s);
                                       form.Button1->click();
                                     });
  EXPECT_TRUE(ListedNames(selector).contains(u"notes.txt"_s));
  // Called while the window still exists, ahead of the unique_ptr deleting it; an ASSERT that
  // fails earlier returns without reaching it.
  window->FormDestroy();
}

// The tool bars' menu opens the dialog on the page of the bar right-clicked;
// OK stores that bar's list and rebuilds it, leaving the other bar alone.
TEST(SettingsDialogsConnect, ToolBarCustomisationRebuildsTheBar) {
  KlTest::TempDataFolder data;
  auto window = std::make_unique<TKestline>();
  window->show();
  const QStringList mainButtons = ButtonNames(window->MainToolBar);
  QAction *direct = EnabledItem(*window, u"ShowToolBarOptionDirect"_s);
  ASSERT_TRUE(direct);
  // Emitting the signal by hand stands in for a right click on the HTML bar. The item's tag then
  // holds 1, the same number as the tab the dialog is expected to open on.
  emit window->HtmlToolBar->customContextMenuRequested(QPoint(2, 2));
  window->ToolBarMenu->hide();
  EXPECT_EQ(ComponentTag(direct), 1);
  RunDialog<TToolBarOptionForm>(direct, [](TToolBarOptionForm &form) {
    EXPECT_EQ(form.TabControl->currentIndex(), 1);
    EXPECT_EQ(form.CurrentList->item(0)->text(), u"InsertTagLogMenu"_s);
    // Row 0 is chosen afresh each time because the list moves up after a removal: two passes take
    // out the first two entries, while rows 0 and 1 would leave the second one in place.
    for (int i = 0; i < 2; ++i) {
      form.CurrentList->setCurrentRow(0);
      form.RightToLeft->click();
    }
    form.Button1->click();
  });
  const QStringList html = ButtonNames(window->HtmlToolBar);
  // Has to be fatal, since first() may not be called on an empty list.
  ASSERT_FALSE(html.isEmpty());
  EXPECT_EQ(html.first(), u"TagDoctype"_s);
  EXPECT_EQ(ButtonNames(window->MainToolBar), mainButtons);
  QStringList stored;
  // An empty result shows that accepting the dialog wrote no list for the bar that was not edited.
  Settings().ReadIniList(u"Kestline.ini"_s, u"MAINTOOLBAR"_s, stored);
  EXPECT_TRUE(stored.isEmpty());

  // The general menu item opens on page 0, the main bar, even though the previous dialog was
  // opened on page 1.
  RunDialog<TToolBarOptionForm>(EnabledItem(*window, u"OptionToolBar"_s),
                                [](TToolBarOptionForm &form) {
                                  EXPECT_EQ(form.TabControl->currentIndex(), 0);
                                  EXPECT_EQ(form.CurrentList->item(0)->text(), u"ClosedFileLog"_s);
                                  form.Button2->click();
                                });
  window->FormDestroy();
}
