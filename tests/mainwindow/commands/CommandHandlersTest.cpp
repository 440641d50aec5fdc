// The editor, file, edit, view and selection commands in the real window,
// offscreen: reached through their menu items and the editor's events.
#include "mainwindow/CommandsTestSupport.h"
#include "documents/TAppInfo.h"
#include "documents/TSmartView.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/StatusBar.h"
#include "mainwindow/frame/TKestline.h"
#include "mainwindow/UrlCatcher.h"
#include "platform/IniSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Makes the missing parent folders first, so a test can name a path such as site/index.html in an
// empty data folder. The absolute path it returns is the form the tests compare with a tab's path.
QString Write(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return QFileInfo(path).absoluteFilePath();
}

// A file that cannot be opened reads as empty, so the caller's comparison with the expected bytes
// fails.
QByteArray Read(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test an empty data folder and a shown main window of its own. Tests act through
// Choose, the window's handlers or key events, then look at the editor, the tabs and the files on
// disk.
class CommandHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Window = std::make_unique<TKestline>();
    Window->show();
    // Widgets get the keyboard focus only in the active window, and the clipboard test depends on
    // which one has it.
    QApplication::setActiveWindow(Window.get());
  }

  // Chooses a menu item as a click would.
  void Choose(const char *name) {
    // A failed assertion here leaves only this helper: the test is marked failed but runs on after
    // the call.
    QAction *item = Window->FindMenuItem(QString::fromLatin1(name));
    ASSERT_NE(item, nullptr) << name;
    ASSERT_TRUE(item->isEnabled()) << name;
    item->trigger();
  }

  // Returns null both for an unknown name and for an item that opens no submenu, so callers check
  // the result.
  QMenu *Menu(const char *name) {
    QAction *item = Window->FindMenuItem(QString::fromLatin1(name));
    return item ? item->menu() : nullptr;
  }

  // Declared before Window, so it is made first and destroyed last: the window finds the temporary
  // folder from its construction to its end.
  KlTest::TempDataFolder Data;
  std::unique_ptr<TKestline> Window;
};

TEST_F(CommandHandlersTest, PageEditedThroughTheMenusAndSaved) {
  const QString page = Write(Data.FilePath("site/index.html"),
                             "<div>\r\n<p>さくら 商店</p>\r\n</div>\r\n");
  Window->AppInfo->OpenFile(page, 2, 0, false);
  ASSERT_EQ(Window->AppInfo->GetActiveFileName(), page);
  TNotePad *memo = Window->Memo;

  // Positions count UTF-16 units; the word has two characters of one unit each, hence the length
  // of 2 below.
  const int word = static_cast<int>(memo->Text().indexOf(u"商店"));
  memo->SetSelectionStart(word);
  memo->SetSelectionLength(2);
  Choose("TagB");
  // The editor's text has plain \n breaks although the file was written with \r\n.
  EXPECT_EQ(memo->Text(), "<div>\n<p>さくら <b>商店</b></p>\n</div>\n");

  Choose("SelectParentTagUnderCaret");
  EXPECT_EQ(memo->SelectedText(), "<b>商店</b>");
  // Removes the opening and closing tags but keeps the text between them.
  Choose("DeleteTagUnderCaret");
  EXPECT_EQ(memo->Text(), "<div>\n<p>さくら 商店</p>\n</div>\n");
  // A single undo brings both tags back, so the removal of the pair must be one undo step.
  Choose("EditUndo");
  EXPECT_EQ(memo->Text(), "<div>\n<p>さくら <b>商店</b></p>\n</div>\n");

  Choose("AddSave");
  // The file's \r\n breaks return on saving, and the Japanese text keeps its UTF-8 bytes.
  EXPECT_EQ(Read(page), "<div>\r\n<p>さくら <b>商店</b></p>\r\n</div>\r\n");
  // Saving clears the modified mark, and the change of state does not set it again.
  EXPECT_FALSE(Window->AppInfo->GetActiveTab()->Modified);
  EXPECT_FALSE(Window->windowTitle().contains("（更新）")) << Window->windowTitle().toStdString();
}

TEST_F(CommandHandlersTest, ClipboardCommandsFollowTheFocus) {
  TNotePad *memo = Window->Memo;
  memo->SetText("editor text");
  memo->SelectAll();
  Window->QuickSearchBox->setVisible(true);
  Window->QuickSearchBox->setText("box");
  Window->QuickSearchBox->selectAll();
  Window->QuickSearchBox->setFocus();
  // Checks the premise: without the focus in the box, the cut below would not test what it is
  // meant to.
  ASSERT_EQ(QApplication::focusWidget(), Window->QuickSearchBox);

  Choose("EditCut");
  EXPECT_EQ(Window->QuickSearchBox->text(), "");
  EXPECT_EQ(QApplication::clipboard()->text(), "box");
  EXPECT_EQ(memo->Text(), "editor text");

  // The file-selector filter takes paste, while cut goes to the editor.
  Window->FileSelectorSearch->setFocus();
  Choose("EditPaste");
  EXPECT_EQ(Window->FileSelectorSearch->text(), "box");
  memo->SelectAll();
  Choose("EditCut");
  EXPECT_EQ(memo->Text(), "");
  EXPECT_EQ(QApplication::clipboard()->text(), "editor text");
}

TEST_F(CommandHandlersTest, EditMenuStatesHoldOnlyWhileItIsOpen) {
  QMenu *edit = Menu("EditMenu");
  ASSERT_NE(edit, nullptr);
  Window->Memo->SetText("abc");
  Window->Memo->SelectAll();
  // The signals are emitted by hand, so the menu's handlers run without a popup being opened.
  emit edit->aboutToShow();
  EXPECT_TRUE(Window->FindMenuItem("DeleteSelText")->isEnabled());
  // With text selected, deleting the selection is offered and the word and line items are greyed.
  // Their shortcuts would stay dead if closing the menu did not enable them again.
  EXPECT_FALSE(Window->FindMenuItem("DeleteWord")->isEnabled());
  EXPECT_FALSE(Window->FindMenuItem("SelectLineUnderPos")->isEnabled());
  emit edit->aboutToHide();
  // Ctrl+W and friends work again once the menu has closed.
  EXPECT_TRUE(Window->FindMenuItem("DeleteWord")->isEnabled());
}

TEST_F(CommandHandlersTest, LeftPanelPagesToggle) {
  Window->LeftPanel->setVisible(true);
  Window->LeftPanel->setCurrentWidget(Window->FileSelectorPage);
  // Choosing the page that is already shown hides the panel, and choosing it again brings it back.
  // Choosing another page, as with the library below, switches pages and leaves the panel open.
  Choose("ShowFileSelector");
  EXPECT_FALSE(Window->LeftPanel->isVisible());
  Choose("ShowFileSelector");
  EXPECT_TRUE(Window->LeftPanel->isVisible());
  EXPECT_EQ(Window->LeftPanel->currentWidget(), Window->FileSelectorPage);
  Choose("ShowLibrary");
  EXPECT_TRUE(Window->LeftPanel->isVisible());
  EXPECT_EQ(Window->LeftPanel->currentWidget(), Window->LibraryPage);

  Window->ToolPanel->setVisible(false);
  Choose("ShowLinkSensor");
  EXPECT_TRUE(Window->ToolPanel->isVisible());
  EXPECT_EQ(Window->ToolPageControl->currentWidget(), Window->SheetLinkSensor);
  // Unlike the left panel's pages, choosing the shown sheet a second time does not hide the tool
  // panel.
  Choose("ShowLinkSensor");
  EXPECT_TRUE(Window->ToolPanel->isVisible());

  // With the left panel hidden no page item is checked.
  Window->LeftPanel->setVisible(false);
  // Updates the check marks as opening the View menu would.
  Window->ShowMenuClick();
  EXPECT_FALSE(Window->FindMenuItem("ShowLibrary")->isChecked());
}

TEST_F(CommandHandlersTest, ModeCommandsAndTheirStatusText) {
  Choose("ModeJavaScript");
  EXPECT_EQ(Window->Memo->EditMode(), 4);
  EXPECT_EQ(Window->StatusBar->PanelText(3), "JS");
  Choose("ModeCss");
  EXPECT_EQ(Window->StatusBar->PanelText(3), "CSS");
  // The batch-file mode has no item: the view menu marks the default one.
  Choose("ModeCssMenu");
  // ModeCss and ModeCssMenu are items of two different menus that lead to the same mode, 12.
  EXPECT_EQ(Window->Memo->EditMode(), 12);
  // Sets the mode on the editor itself, past the menu commands, so both menus have to work out
  // their marks from the editor's mode when they open.
  Window->Memo->SetEditMode(static_cast<THighlightMode>(13));
  emit Window->findChild<QMenu *>("EditorModeMenu")->aboutToShow();
  EXPECT_TRUE(Window->FindMenuItem("ModeDefaultMenu")->isChecked());
  Window->ShowMenuClick();
  EXPECT_TRUE(Window->FindMenuItem("ModeDefault")->isChecked());
  // The earlier choice of CSS must not leave a second mark beside the default one.
  EXPECT_FALSE(Window->FindMenuItem("ModeCss")->isChecked());
}

TEST_F(CommandHandlersTest, AnUntitledDocumentIsMarkedModifiedOnce) {
  // Two untitled tabs: a look-up by path (empty for both) would find the
  // other one's button and caption.
  Window->AppInfo->OpenFile(QString(), 1, 0, false);
  TTabItem *first = Window->AppInfo->GetActiveTab();
  Window->AppInfo->OpenFile(QString(), 1, 0, false);
  TTabItem *tab = Window->AppInfo->GetActiveTab();
  ASSERT_NE(tab, nullptr);
  ASSERT_NE(tab, first);
  ASSERT_TRUE(tab->FullPath.isEmpty());
  // If the captions were equal, the title check below could not tell which tab it names.
  ASSERT_NE(tab->Caption, first->Caption);
  QTest::keyClicks(Window->Memo, "x");
  EXPECT_TRUE(tab->Modified);
  EXPECT_FALSE(first->Modified);
  EXPECT_TRUE(Window->windowTitle().contains(tab->Caption)) << Window->windowTitle().toStdString();
  EXPECT_TRUE(Window->windowTitle().endsWith(" （更新）")) << Window->windowTitle().toStdString();
  EXPECT_EQ(Window->windowTitle().count("（更新）"), 1);
  // The document is already modified at the second key, so the caption must not gain a second
  // mark.
  QTest::keyClicks(Window->Memo, "y");
  EXPECT_EQ(Window->windowTitle().count("（更新）"), 1);
}

TEST_F(CommandHandlersTest, TabKeyWalksTheAttributesOfATag) {
  Window->AppInfo->OpenFile(QString(), 1, 0, false);
  TNotePad *memo = Window->Memo;
  memo->SetText("<a href=\"x.html\" title=\"t\">y</a>");
  // Position 2 is just after "<a", before the space. The first Tab selects the whole attribute,
  // the second only its value without the quotes.
  memo->SetSelectionStart(2);
  memo->setFocus();
  QTest::keyClick(memo, Qt::Key_Tab);
  EXPECT_EQ(memo->SelectedText(), "href=\"x.html\"");
  QTest::keyClick(memo, Qt::Key_Tab);
  EXPECT_EQ(memo->SelectedText(), "x.html");
  // The keys only moved the selection; no tab character got into the text.
  EXPECT_EQ(memo->Text(), "<a href=\"x.html\" title=\"t\">y</a>");
}

TEST_F(CommandHandlersTest, FileBarMenuCommandsActOnTheClickedTab) {
  const QString a = Write(Data.FilePath("one/a.html"), "a");
  const QString b = Write(Data.FilePath("one/b.html"), "b");
  const QString c = Write(Data.FilePath("two/c.html"), "c");
  for (const QString &path : {a, b, c})
    Window->AppInfo->OpenFile(path, 2, 0, false);
  ASSERT_EQ(Window->AppInfo->TabCount(), 3);
  QMenu *menu = Window->findChild<QMenu *>("FileBarMenu");
  ASSERT_NE(menu, nullptr);

  // Looks the index up anew for each use, because closing tabs shifts the ones that remain.
  const auto indexOf = [this](const QString &path) {
    return Window->AppInfo->IndexOfTab(Window->AppInfo->FindTabByPath(path));
  };
  // The menu's Tag property holds the index of the tab it was opened on; setting it replaces the
  // click.
  menu->setProperty("Tag", indexOf(c));
  // Tabs are grouped by folder: a and b are in "one" and c is alone in "two", so only c stays.
  Choose("CloseFilesExceptThisGroup");
  ASSERT_EQ(Window->AppInfo->TabCount(), 1);
  EXPECT_EQ(Window->AppInfo->GetTabAt(0)->FullPath, c);

  Window->AppInfo->OpenFile(a, 2, 0, false);
  Window->AppInfo->OpenFile(b, 2, 0, false);
  menu->setProperty("Tag", indexOf(a));
  // The tag points at a, and b goes with it as a file of the same folder.
  Choose("CloseGroup");
  ASSERT_EQ(Window->AppInfo->TabCount(), 1);
  EXPECT_EQ(Window->AppInfo->GetTabAt(0)->FullPath, c);
}

TEST_F(CommandHandlersTest, DroppedPictureBecomesAnImgTagWithARelativePath) {
  const QString page = Write(Data.FilePath("site/index.html"), "<p></p>\n");
  const QString picture = Write(Data.FilePath("site/img/logo.png"), "png");
  Window->AppInfo->OpenFile(page, 2, 0, false);
  // Position 3 is between <p> and </p>. The tag goes in at the drop point, so the drop is made at
  // the middle of the caret's rectangle.
  Window->Memo->SetSelectionStart(3);
  const QRect caret = Window->Memo->CaretRect();
  Window->MemoDragDrop(picture, true, caret.center());
  // The path is taken from the page's folder: site/img/logo.png seen from site/index.html is
  // img/logo.png.
  EXPECT_EQ(Window->Memo->Text(), "<p><img src=\"img/logo.png\"></p>\n");
}

TEST_F(CommandHandlersTest, TextCommandsFromTheMenus) {
  // Written after the window was built, so the command has to read the format when it is chosen.
  // The quoted part is literal text that follows the four-digit year.
  Settings().WriteIniString("Kestline.ini", "TEMPLATE", "Date", "yyyy'年'");
  TNotePad *memo = Window->Memo;
  memo->SetText("one  \ntwo\nthree");
  // Position 5 is the end of the first line, after its two trailing spaces.
  memo->SetSelectionStart(5);
  // The line's text goes; its line break stays.
  Choose("DeleteLine");
  EXPECT_EQ(memo->Text(), "\ntwo\nthree");
  memo->SetSelectionStart(0);
  Choose("InsertDate");
  EXPECT_EQ(memo->Text(), QString::number(QDate::currentDate().year()) + "年\ntwo\nthree");

  memo->SetText("a  \nb \n");
  Choose("DeleteEndLineSpace");
  EXPECT_EQ(memo->Text(), "a\nb\n");

  memo->SetText("x\ny");
  memo->SelectAll();
  Choose("AddBrEachEndLine");
  // The last line had no break of its own, yet it gets one after its tag like the line before.
  EXPECT_EQ(memo->Text(), "x<br>\ny<br>\n");

  Window->QuickSearchBox->setVisible(false);
  Choose("ShowQuickSearch");
  EXPECT_TRUE(Window->QuickSearchBox->isVisible());
  Window->QuickSearchBox->setText("br");
  // Text put in the box reaches the editor's search at once, without Enter.
  EXPECT_EQ(memo->SearchText(), "br");
}

TEST_F(CommandHandlersTest, LockModeTogglesTheRelatedFilesBar) {
  EXPECT_FALSE(Window->SmartView->IsLocked());
  Window->LockRelativeFilesModeClick();
  EXPECT_TRUE(Window->SmartView->IsLocked());
  Window->LockRelativeFilesModeClick();
  EXPECT_FALSE(Window->SmartView->IsLocked());
}

// Locked on a page, the preview keeps showing the page while one of its
// sheets or scripts is edited and saved or the preview refreshed, and the
// browse command shows the page too; a file the page does not link shows
// itself.
TEST_F(CommandHandlersTest, TheLockedPageIsPreviewedWhileItsSheetsAndScriptsAreSaved) {
  const QString page = Write(Data.FilePath("site/index.html"),
                             "<html><head><link rel=\"stylesheet\" href=\"style.css\">"
                             "<script src=\"app.js\"></script></head><body></body></html>\n");
  const QString sheet = Write(Data.FilePath("site/style.css"), "p { color: red; }\n");
  const QString script = Write(Data.FilePath("site/app.js"), "var a = 1;\n");
  const QString other = Write(Data.FilePath("site/other.css"), "a { color: blue; }\n");
  QStringList shown;
  // Takes the place of the real preview and records each path it is asked to show.
  Window->ShowPreviewFile = [&](const QString &path) { shown << path; };
  const auto previewed = [&](const std::function<void()> &act) {
    // Clears the record first, so previews caused by opening a file do not count, and runs the
    // pending events before reading it, so that a preview asked for later is still caught.
    shown.clear();
    act();
    QCoreApplication::processEvents();
    // Which file is shown counts here, not how often.
    shown.removeDuplicates();
    return shown;
  };
  Window->AppInfo->OpenFile(page, 2, 0, false);
  Window->LockRelativeFilesModeClick();
  ASSERT_TRUE(Window->SmartView->IsLocked());
  for (const QString &linked : {sheet, script}) {
    // The linked file becomes the active tab, yet the page is what each check below expects to
    // see.
    Window->AppInfo->OpenFile(linked, 2, 0, false);
    ASSERT_EQ(Window->AppInfo->GetActiveFileName(), linked);
    QTest::keyClicks(Window->Memo, "x");
    EXPECT_EQ(previewed([&] { Choose("AddSave"); }), QStringList{page}) << linked.toStdString();
    // The typed letter is on disk, so the save went to the linked file although the page was
    // previewed.
    EXPECT_TRUE(Read(linked).startsWith("x")) << linked.toStdString();
    EXPECT_EQ(previewed([&] { Window->RefreshLocalPreviewClick(); }), QStringList{page}) << linked.toStdString();
    // Made anew for each file, so its list starts empty; its destructor gives the address schemes
    // back.
    TUrlCatcher browser;
    Choose("BrowseCurrentFile");
    EXPECT_EQ(browser.Urls, QList<QUrl>{QUrl::fromLocalFile(page)}) << linked.toStdString();
  }
  Window->AppInfo->OpenFile(other, 2, 0, false);
  EXPECT_EQ(previewed([&] { Window->RefreshLocalPreviewClick(); }), QStringList{other});
}

TEST_F(CommandHandlersTest, TabMenuListsTheBrowsersOnceHoweverOftenItOpens) {
  QStringList browsers = {"Browser A,/usr/bin/true,-1,%f", "Browser B,/usr/bin/false,-1,%f"};
  Settings().WriteIniList("Kestline.ini", "BROWSERLIST", browsers, 10);
  QMenu *menu = Window->findChild<QMenu *>("FileTabMenu");
  ASSERT_NE(menu, nullptr);
  // Counted before the first opening, so the two browsers must show up as exactly two more
  // actions.
  const qsizetype design = menu->actions().size();
  emit menu->aboutToShow();
  const qsizetype opened = menu->actions().size();
  EXPECT_EQ(opened, design + 2);
  // The second opening has to replace the browser entries; adding them again would give design +
  // 4.
  emit menu->aboutToShow();
  EXPECT_EQ(menu->actions().size(), opened);
  EXPECT_EQ(menu->actions().last()->text(), "Browser B");
}

TEST_F(CommandHandlersTest, WindowKeepsRoomForTheLeftPanel) {
  // The size must really change for a resize event to come, and the limits checked below are read
  // after it is handled.
  Window->resize(Window->width() + 10, Window->height());
  QApplication::processEvents();
  EXPECT_EQ(Window->minimumHeight(), 200);
  // The limit follows the panel's present width: a panel of 200 pixels gives a minimum of 214.
  EXPECT_EQ(Window->minimumWidth(), Window->LeftPanel->width() + 14);
}

}  // namespace
