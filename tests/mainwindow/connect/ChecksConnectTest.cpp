// The find menu, the quick search box and go to line act in the main window.
#include "checks/ClipDetailForm.h"
#include "checks/FileSearchForm.h"
#include "checks/HtmlValidationDetailForm.h"
#include "checks/HtmlValidationSensor.h"
#include "checks/Outline.h"
#include "checks/Search.h"
#include "checks/SearchForms.h"
#include "common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/CommandsTestSupport.h"
#include "mainwindow/ShownWindow.h"
#include "mainwindow/UrlCatcher.h"
#include "mainwindow/connect/FileSelectorConnect.h"
#include "mainwindow/frame/TKestline.h"
#include "panels/PictureBrowser.h"
#include "platform/NativePath.h"
#include "tags/values/CommonValueDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<TKestline> Start() {
  auto window = std::make_unique<TKestline>();
  window->show();
  return window;
}

QAction *Item(const TKestline &window, const char *name) {
  return window.FindMenuItem(QString::fromLatin1(name));
}

using KlCommandsTest::ReadBytes;
using KlCommandsTest::WriteBytes;

}  // namespace

TEST(ChecksConnect, FindMenuCommandsSearchTheEditor) {
  KlTest::TempDataFolder data;
  auto window = Start();
  for (const char *name :
       {"FindWords", "FindNext", "FindToTop", "FindToBottom", "ReplaceWords", "LineJump"}) {
    ASSERT_TRUE(Item(*window, name)) << name;
    EXPECT_TRUE(Item(*window, name)->isEnabled()) << name;
  }
  EXPECT_EQ(Item(*window, "FindNext")->shortcut(), QKeySequence(Qt::Key_F3));
  EXPECT_EQ(Item(*window, "ReplaceWords")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));

  // Opened before any search, the find menu offers no repeat; closed, the
  // keys are live again.
  QMenu *findMenu = Item(*window, "FindMenu")->menu();
  emit findMenu->aboutToShow();
  for (const char *name : {"FindNext", "FindToTop", "FindToBottom"})
    EXPECT_FALSE(Item(*window, name)->isEnabled()) << name;
  emit findMenu->aboutToHide();
  EXPECT_TRUE(Item(*window, "FindNext")->isEnabled());

  TNotePad *memo = window->Memo;
  memo->SetText("one two one two");
  memo->Select(0, 0);
  const bool shown = KlTest::ActOnModal([&] { Item(*window, "FindWords")->trigger(); },
                                        [](QWidget *dialog) {
                                          auto *form = static_cast<TSearchForm *>(dialog);
                                          form->sSearchWordList->setEditText("two");
                                          form->GoDown->click();
                                        });
  ASSERT_TRUE(shown);
  EXPECT_EQ(memo->SelectionStart(), 4);
  EXPECT_EQ(memo->SearchText(), "two");
  emit findMenu->aboutToShow();
  EXPECT_TRUE(Item(*window, "FindToTop")->isEnabled());
  emit findMenu->aboutToHide();
  Item(*window, "FindNext")->trigger();
  EXPECT_EQ(memo->SelectionStart(), 12);
  Item(*window, "FindToTop")->trigger();
  EXPECT_EQ(memo->SelectionStart(), 4);

  window->QuickSearchBox->setText("one");
  emit window->QuickSearchBox->returnPressed();
  EXPECT_EQ(memo->SelectionStart(), 8);
  EXPECT_EQ(memo->SelectionLength(), 3);

  memo->SetText("a\nb\nc");
  KlTest::ActOnModal([&] { Item(*window, "LineJump")->trigger(); }, [](QWidget *dialog) {
    auto *form = static_cast<TLineJumpForm *>(dialog);
    form->LineNum->setEditText("3");
    form->Button1->click();
  });
  EXPECT_EQ(memo->SelectionStart(), 4);
  window->FormDestroy();
  EXPECT_FALSE(window->Search);
}

TEST(ChecksConnect, StructureCheckRunsFromItsPageAndSelectsTheError) {
  KlTest::TempDataFolder data;
  auto window = Start();
  Item(*window, "ShowHtmlValidationSensor")->trigger();
  EXPECT_EQ(window->ToolPageControl->currentWidget(), window->SheetValidator);
  // The list's column captions show with the page.
  EXPECT_TRUE(window->ValidatorListView->header()->isVisible());
  window->Memo->SetText("<div><p></div>");
  QAction *run = Item(*window, "RunValidator");
  ASSERT_TRUE(run && run->isEnabled());
  run->trigger();
  QTreeWidget *list = window->ValidatorListView;
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(2), "<p>");
  list->setCurrentItem(list->topLevelItem(0));
  Item(*window, "ValidatorSelectError")->trigger();
  EXPECT_EQ(window->Memo->SelectedText(), "<p>");
  Item(*window, "ValidatorSeeDetail")->trigger();
  EXPECT_TRUE(window->HtmlValidationSensor->DetailForm->isVisible());
  window->FormDestroy();
}

TEST(ChecksConnect, KeywordPageListsHitsAndSearchInFilesOpens) {
  KlTest::TempDataFolder data;
  auto window = Start();
  Item(*window, "UseSearchSensor")->trigger();
  EXPECT_EQ(window->ToolPageControl->currentWidget(), window->SheetKeywordSensor);
  window->Memo->SetText("alpha\nbeta alpha");
  window->KeywordSearchBox->setEditText("alpha");
  emit window->KeywordSearchBox->lineEdit()->returnPressed();
  QTreeView *list = window->KeywordSearchListView;
  EXPECT_EQ(list->model()->rowCount(), 2);
  EXPECT_EQ(window->KeywordSearchBox->itemText(0), "alpha");
  list->setCurrentIndex(list->model()->index(1, 0));
  Item(*window, "ModifySearchSensor")->trigger();
  EXPECT_EQ(window->Memo->SelectionStart(), 11);
  bool sawDialog = false;
  KlTest::ActOnModal([&] { Item(*window, "FileSearch")->trigger(); }, [&](QWidget *dialog) {
    sawDialog = dialog->windowTitle() == "ファイル検索";
    dialog->close();
  });
  EXPECT_TRUE(sawDialog);
  window->FormDestroy();
}

// Search in files through the menu reads each file in its own code: the
// Shift-JIS file's Japanese line is found, a trail byte that looks like the
// keyword is not, and the binary file is skipped.
TEST(ChecksConnect, SearchInFilesFromTheMenuReadsEachFileInItsCode) {
  KlTest::TempDataFolder data;
  const QDir folder(data.FilePath("site"));
  ASSERT_TRUE(QDir().mkpath(folder.path()));
  const auto write = [&](const char *name, const QByteArray &bytes) { WriteBytes(folder.filePath(name), bytes); };
  // アイウ / A の行 / 検索語を含む行: ア is 83 41 and 行 is 8D 73.
  write("a-sjis.txt", "\x83\x41\x83\x43\x83\x45\r\nA \x82\xcc\x8d\x73\r\n"
                      "\x8c\x9f\x8d\xf5\x8c\xea\x82\xf0\x8a\xdc\x82\xde\x8d\x73\r\n");
  write("b-page.html", "<p>A</p>\n<p>検索語</p>\n");
  write("c-image.png", QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR A"));
  auto window = Start();
  const struct {
    const char *Keyword;
    const char *Rows;
  } searches[] = {
      {"検索語", "検索語を含む行 | a-sjis.txt\n<p>検索語</p> | b-page.html"},
      {"A", "A の行 | a-sjis.txt\n<p>A</p> | b-page.html"},
  };
  for (const auto &search : searches) {
    QString skipped;
    KlTest::ActOnModal([&] { Item(*window, "FileSearch")->trigger(); }, [&](QWidget *dialog) {
      auto *form = static_cast<TFileSearchForm *>(dialog);
      form->SearchDir->setEditText(folder.path());
      form->SearchWord->setEditText(QString::fromUtf8(search.Keyword));
      form->MatchCase->setChecked(true);
      form->Next->click();
      skipped = form->SkipCount->text();
      form->Next->click();
    });
    QStringList rows;
    const QAbstractItemModel *list = window->KeywordSearchListView->model();
    for (int i = 0; i < list->rowCount(); ++i)
      rows << list->index(i, 0).data().toString() + " | " + list->index(i, 1).data().toString();
    EXPECT_EQ(rows.join('\n').toStdString(), search.Rows) << search.Keyword;
    EXPECT_EQ(skipped, "1");
  }
  window->FormDestroy();
}

TEST(ChecksConnect, LinkPageChecksTheSavedDocument) {
  KlTest::TempDataFolder data;
  const QString page = data.FilePath("page.html");
  WriteBytes(page, "<a href=\"page.html\"> <a href=\"gone.html\">\n");
  auto window = Start();
  Item(*window, "RunLinkSensor")->trigger();
  EXPECT_EQ(window->LinkSensorListView->topLevelItem(0)->text(0), "ファイルを保存して下さい");
  window->OpenFile(page, 2);
  Item(*window, "RunLinkSensor")->trigger();
  QTreeWidget *list = window->LinkSensorListView;
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(1), "正常");
  EXPECT_EQ(list->topLevelItem(1)->text(1), "ファイルが存在しません");
  list->setCurrentItem(list->topLevelItem(1));
  window->LinkSensorMenuPopup();
  EXPECT_TRUE(Item(*window, "LinkSensorModify")->isEnabled());
  EXPECT_FALSE(Item(*window, "LinkSensorOpenNewTab")->isEnabled());
  window->FormDestroy();
}

// The link list's menu follows the row: a picture goes to the picture
// browser, which it shows with that picture; an address (a mail address
// too) to the browser and the associated program as written; a missing file
// keeps its folder.
TEST(ChecksConnect, LinkMenuEntriesFollowTheRowAndShowAPictureInThePictureBrowser) {
  KlTest::TempDataFolder data;
  const QString page = data.FilePath("page.html");
  const QString picture = data.FilePath("photo.png");
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(picture));
  WriteBytes(page, "<img src=\"photo.png\"> <a href=\"https://x.jp/?q=1\"> "
                   "<a href=\"mailto:a@b.jp\"> <a href=\"gone.html\"> "
                   "<a href=\"my%20dir/gone.html\"> <a href=\"other.html#sec\">\n");
  ASSERT_TRUE(QDir().mkpath(data.FilePath("my dir")));
  WriteBytes(data.FilePath("other.html"), "<a name=\"sec\">x</a>\n");
  auto window = Start();
  window->OpenFile(page, 2);
  Item(*window, "RunLinkSensor")->trigger();
  QTreeWidget *list = window->LinkSensorListView;
  ASSERT_EQ(list->topLevelItemCount(), 6);
  const auto select = [&](const QString &value) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == value)
        list->setCurrentItem(list->topLevelItem(i));
    emit window->LinkSensorMenu->aboutToShow();
  };
  const std::pair<const char *, const char *> rows[] = {
      {"photo.png", "-EEPF"},
      {"https://x.jp/?q=1", "-EE--"},
      {"mailto:a@b.jp", "-EE--"},
      {"gone.html", "----F"},
      {"my%20dir/gone.html", "----F"},
      {"other.html#sec", "OEE-F"}};
  const std::pair<const char *, char> letters[] = {{"LinkSensorOpenNewTab", 'O'},
                                                   {"LinkSensorBrowse", 'E'},
                                                   {"LinkSensorShellOpen", 'E'},
                                                   {"LinkSensorPictureBrowser", 'P'},
                                                   {"LinkSensorOpenFolder", 'F'}};
  for (const auto &[value, expected] : rows) {
    select(QString::fromUtf8(value));
    QString entries;
    for (const auto &[name, letter] : letters)
      entries += Item(*window, name)->isEnabled() ? QChar(letter) : QChar(u'-');
    EXPECT_EQ(entries, QString::fromUtf8(expected)) << value;
  }
  // An address reaches the desktop as written, a mail address (no "//") too.
  for (const char *address : {"https://x.jp/?q=1", "mailto:a@b.jp"}) {
    for (const char *entry : {"LinkSensorBrowse", "LinkSensorShellOpen"}) {
      select(QString::fromUtf8(address));
      TUrlCatcher catcher;
      Item(*window, entry)->trigger();
      EXPECT_EQ(catcher.Urls, QList<QUrl>{QUrl(QString::fromUtf8(address))}) << entry << " " << address;
    }
  }
  // A page's anchor reaches the desktop as the address's fragment, not as
  // part of the file's name.
  QUrl anchored = NativePath::ToFileUrl(data.FilePath("other.html"));
  anchored.setFragment(u"sec"_s);
  for (const char *entry : {"LinkSensorBrowse", "LinkSensorShellOpen"}) {
    select(u"other.html#sec"_s);
    TUrlCatcher catcher;
    Item(*window, entry)->trigger();
    EXPECT_EQ(catcher.Urls, QList<QUrl>{anchored}) << entry;
  }
  // The folder of a file missing from a folder written with escapes is the
  // folder found, not one named with the escapes.
  {
    select(u"my%20dir/gone.html"_s);
    TUrlCatcher catcher;
    Item(*window, "LinkSensorOpenFolder")->trigger();
    EXPECT_EQ(catcher.Urls, QList<QUrl>{NativePath::ToFileUrl(data.FilePath("my dir"))});
  }
  select("photo.png");
  Item(*window, "LinkSensorPictureBrowser")->trigger();
  const TPictureBrowserForm *browser = window->FileSelectorPanels->PictureBrowserForm.get();
  ASSERT_TRUE(browser);
  EXPECT_TRUE(browser->isVisible());
  EXPECT_EQ(browser->PicturePath, picture);
  EXPECT_EQ(browser->PictureWidth, 24);
  window->FormDestroy();
}

// The link list's own keys, shown in its menu, act on the selected row as
// its entries do, and only when the row takes the entry; the window's
// commands on the same keys (open a file, browse the page) stay out of the
// list. A folder named like a picture takes no picture browser.
TEST(ChecksConnect, LinkListKeysActOnTheSelectedRow) {
  KlTest::TempDataFolder data;
  const QString page = data.FilePath("page.html");
  const QString other = data.FilePath("other.html");
  WriteBytes(page, "<a href=\"other.html\"> <a href=\"https://x.jp/\"> <a href=\"gone.html\"> "
                   "<a href=\"folder.png\">\n");
  WriteBytes(other, "<p>other</p>\n");
  ASSERT_TRUE(QDir().mkpath(data.FilePath("folder.png")));
  auto window = Start();
  window->OpenFile(page, 2);
  Item(*window, "ShowLinkSensor")->trigger();
  Item(*window, "RunLinkSensor")->trigger();
  QTreeWidget *list = window->LinkSensorListView;
  ASSERT_EQ(list->topLevelItemCount(), 4);
  EXPECT_EQ(Item(*window, "LinkSensorOpenNewTab")->shortcut(), QKeySequence(u"Ctrl+O"_s));
  EXPECT_EQ(Item(*window, "LinkSensorOpenCurrentTab")->shortcut(), QKeySequence(u"Ctrl+Shift+O"_s));
  EXPECT_EQ(Item(*window, "LinkSensorBrowse")->shortcut(), QKeySequence(u"F9"_s));
  const auto press = [&](const QString &value, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == value)
        list->setCurrentItem(list->topLevelItem(i));
    QApplication::setActiveWindow(window.get());
    list->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), list);
    QTest::keyClick(list, key, modifiers);
    // The modifiers come up after the key: the application's modifier
    // state, which the next window's start reads, holds none again.
    if (modifiers & Qt::ShiftModifier)
      QTest::keyRelease(list, Qt::Key_Shift);
    if (modifiers & Qt::ControlModifier)
      QTest::keyRelease(list, Qt::Key_Control);
  };
  {
    TUrlCatcher catcher;
    press(u"https://x.jp/"_s, Qt::Key_F9, Qt::NoModifier);
    EXPECT_EQ(catcher.Urls, QList<QUrl>{QUrl(u"https://x.jp/"_s)});
  }
  // A missing file takes no browser: the page is not browsed either.
  {
    TUrlCatcher catcher;
    press(u"gone.html"_s, Qt::Key_F9, Qt::NoModifier);
    EXPECT_TRUE(catcher.Urls.isEmpty());
  }
  emit window->LinkSensorMenu->aboutToShow();
  EXPECT_FALSE(Item(*window, "LinkSensorPictureBrowser")->isEnabled());
  press(u"folder.png"_s, Qt::Key_F9, Qt::NoModifier);
  emit window->LinkSensorMenu->aboutToShow();
  EXPECT_FALSE(Item(*window, "LinkSensorPictureBrowser")->isEnabled());
  EXPECT_TRUE(Item(*window, "LinkSensorOpenFolder")->isEnabled());

  press(u"other.html"_s, Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(window->AppInfo->GetActiveFileName(), other);
  EXPECT_EQ(window->AppInfo->TabCount(), 2);
  // In the current tab: the page's tab shows the linked file.
  window->AppInfo->CloseTab(window->AppInfo->FindTabByPath(other)->Id, true, true);
  window->OpenFile(page, 2);
  ASSERT_EQ(window->AppInfo->TabCount(), 1);
  press(u"other.html"_s, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window->AppInfo->GetActiveFileName(), other);
  EXPECT_EQ(window->AppInfo->TabCount(), 1);
  window->FormDestroy();
}

// A folder named in bytes that are no UTF-8 reaches the desktop by those
// bytes, for a file found in it and for one missing from it.
TEST(ChecksConnect, LinkFolderEntryNamesAFolderInAnyBytes) {
  KlTest::TempDataFolder data;
  const QString page = data.FilePath("page.html");
  WriteBytes(page, "<a href=\"%83y/here.html\"> <a href=\"%83y/gone.html\">\n");
  ASSERT_TRUE(QDir().mkpath(data.FilePath("plain")));
  WriteBytes(data.FilePath("plain/here.html"), "x");
  const QString folder = data.FilePath(NativePath::FromNative("\x83y"));
  ASSERT_TRUE(NativePath::Rename(data.FilePath("plain"), folder));
  auto window = Start();
  window->OpenFile(page, 2);
  Item(*window, "RunLinkSensor")->trigger();
  QTreeWidget *list = window->LinkSensorListView;
  ASSERT_EQ(list->topLevelItemCount(), 2);
  for (int row = 0; row < 2; ++row) {
    list->setCurrentItem(list->topLevelItem(row));
    emit window->LinkSensorMenu->aboutToShow();
    TUrlCatcher catcher;
    Item(*window, "LinkSensorOpenFolder")->trigger();
    ASSERT_EQ(catcher.Urls.size(), 1) << row;
    EXPECT_EQ(QString::fromLatin1(catcher.Urls[0].toEncoded()),
              "file://" + data.FilePath("x").chopped(1) + "%83y")
        << row;
  }
  window->FormDestroy();
  NativePath::RemoveAll(folder);  // the temporary folder's own removal reads names as UTF-8
}

// The function dialog answers with the function alone: the link written to
// the file keeps its scheme.
TEST(ChecksConnect, JavaScriptLinkRepairKeepsTheSchemeInTheSavedFile) {
  KlTest::TempDataFolder data;
  const QString page = data.FilePath("page.html");
  WriteBytes(page, "<a href=\"JavaScript:old(1)\">x</a>\n");
  auto window = Start();
  window->OpenFile(page, 2);
  Item(*window, "ShowLinkSensor")->trigger();
  Item(*window, "RunLinkSensor")->trigger();
  QTreeWidget *list = window->LinkSensorListView;
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "JavaScript:");
  // The panel gets its height once the window has laid it out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->viewport()->height() > 0; }));
  // In the value column: the row runs on past the panel's edge.
  const QRect rowRect = list->visualItemRect(list->topLevelItem(0));
  const QPoint row(rowRect.left() + 20, rowRect.center().y());
  QString offered;
  const bool shown = KlTest::ActOnModal(
      [&] {
        // A double click arrives as a click, then the double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, row);
      },
      [&](QWidget *dialog) {
        auto *form = qobject_cast<TCommonJavaFuncDlgForm *>(dialog);
        ASSERT_TRUE(form);
        offered = form->ValueBox->text();
        form->ValueBox->setFocus();
        form->ValueBox->selectAll();
        QTest::keyClicks(form->ValueBox, "newFn()");
        QTest::keyClick(form->ValueBox, Qt::Key_Return);
      });
  ASSERT_TRUE(shown);
  EXPECT_EQ(offered, "old(1)");
  Item(*window, "AddSave")->trigger();
  EXPECT_EQ(ReadBytes(page), "<a href=\"JavaScript:newFn()\">x</a>\n");
  window->FormDestroy();
}

// Self-closed elements of inline SVG and MathML need no end tag.
TEST(ChecksConnect, StructureCheckPassesInlineSvgOfARealPage) {
  KlTest::TempDataFolder data;
  const QString page = data.FilePath("icons.html");
  WriteBytes(page,
            "<!DOCTYPE html>\n<html><body>\n<p>Icons <br/>\n"
            "<svg viewBox=\"0 0 24 24\"><path d=\"M4 4h16v16H4z\"/>"
            "<circle cx=\"12\" cy=\"12\" r=\"4\" /><g><use href=\"#a\"/></g></svg>\n"
            "<math><mi>x</mi><mspace width=\"1em\"/></math>\n</p>\n</body></html>\n");
  auto window = Start();
  window->OpenFile(page, 2);
  Item(*window, "ShowHtmlValidationSensor")->trigger();
  Item(*window, "RunValidator")->trigger();
  QTreeWidget *list = window->ValidatorListView;
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "エラーは見つかりませんでした。");
  window->FormDestroy();
}

TEST(ChecksConnect, OutlineFollowsItsButtonsAndTheCaret) {
  KlTest::TempDataFolder data;
  const QString page = data.FilePath("page.html");
  WriteBytes(page, "<html><body><p>x</p></body></html>");
  auto window = Start();
  window->OpenFile(page, 2);
  Item(*window, "ShowOutline")->trigger();
  EXPECT_EQ(window->LeftPanel->currentWidget(), window->OutlinePage);
  QAction *structure = Item(*window, "OutlineModeHtmlStructure");
  ASSERT_TRUE(structure && structure->isEnabled());
  EXPECT_FALSE(Item(*window, "OutlineModeHtml5Outline")->isEnabled());
  Item(*window, "OutlineModeComments")->trigger();
  EXPECT_EQ(window->Outline->GetMode(), 5);
  EXPECT_TRUE(Item(*window, "OutlineModeComments")->isChecked());
  structure->trigger();
  EXPECT_EQ(window->Outline->GetMode(), 1);
  window->Memo->Select(2, 0);
  window->MemoViewChanged(window->Memo);
  ASSERT_TRUE(window->Outline->Tree()->currentItem());
  EXPECT_EQ(window->Outline->Tree()->currentItem()->text(0), "<html>");
  window->FormDestroy();
}

TEST(ChecksConnect, ClipboardHistoryPanelOpensAndCloses) {
  KlTest::TempDataFolder data;
  auto window = Start();
  QAction *item = Item(*window, "ShowClipMenu");
  ASSERT_TRUE(item && item->isEnabled());
  item->trigger();
  ASSERT_TRUE(window->ClipDetailForm);
  EXPECT_TRUE(window->ClipDetailForm->isVisible());
  item->trigger();
  EXPECT_FALSE(window->ClipDetailForm->isVisible());
  EXPECT_FALSE(item->isChecked());
  window->FormDestroy();
}

// Escape closes the panel where the user is: the menu's mark follows.
TEST(ChecksConnect, ClipboardHistoryMarkGoesOffWhenEscapeClosesThePanel) {
  KlTest::TempDataFolder data;
  auto window = Start();
  QAction *item = Item(*window, "ShowClipMenu");
  item->trigger();
  ASSERT_TRUE(window->ClipDetailForm->isVisible());
  EXPECT_TRUE(item->isChecked());
  window->ClipDetailForm->Search->setFocus();
  QTest::keyClick(window->ClipDetailForm->Search, Qt::Key_Escape);
  EXPECT_FALSE(window->ClipDetailForm->isVisible());
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  EXPECT_TRUE(window->ClipDetailForm->isVisible());
  EXPECT_TRUE(item->isChecked());
  window->ClipDetailForm->CloseLog->click();
  EXPECT_FALSE(item->isChecked());
  window->FormDestroy();
}

// A structure-check row of one tab, used while another tab is active, makes
// its own tab active and selects its tag there; the other page keeps its
// text and its caret.
TEST(ChecksConnect, StructureRowUsedFromAnotherTabActsOnItsOwnPage) {
  KlTest::TempDataFolder data;
  const QString checked = data.FilePath("checked.html");
  const QString other = data.FilePath("other.html");
  WriteBytes(checked, "x <div><p></div>\n");
  WriteBytes(other, "the following text\n");
  auto window = Start();
  window->OpenFile(checked, 2);
  Item(*window, "RunValidator")->trigger();
  QTreeWidget *list = window->ValidatorListView;
  ASSERT_EQ(list->topLevelItem(0)->text(2), "<p>");
  window->OpenFile(other, 2);
  ASSERT_EQ(window->AppInfo->GetActiveFileName(), other);
  list->setCurrentItem(list->topLevelItem(0));
  Item(*window, "ValidatorSelectError")->trigger();
  EXPECT_EQ(window->AppInfo->GetActiveFileName(), checked);
  EXPECT_EQ(window->Memo->SelectedText(), "<p>");
  EXPECT_EQ(window->Memo->SelectionStart(), 7);
  window->OpenFile(other, 2);
  EXPECT_EQ(window->Memo->Text(), "the following text\n");
  window->FormDestroy();
}

// The tab a structure-check row came from stays its document when it is
// saved under another name: the row used from another tab selects its tag
// in the renamed page. Once that tab is closed the row says so and the
// active page keeps its text and caret.
TEST(ChecksConnect, StructureRowFollowsItsPageSavedUnderAnotherNameUntilItIsClosed) {
  struct TCase {
    const char *Name;
    bool SavedAs;
    bool Closed;
  };
  const TCase cases[] = {
      {"saved under another name", true, false},
      {"closed", false, true},
      {"saved under another name, then closed", true, true},
  };
  for (const TCase &c : cases) {
    KlTest::TempDataFolder data;
    const QString checked = data.FilePath("checked.html");
    const QString renamed = data.FilePath("renamed.html");
    const QString other = data.FilePath("other.html");
    WriteBytes(checked, "x <div><p></div>\n");
    WriteBytes(other, "the following text\n");
    auto window = Start();
    window->OpenFile(other, 2);
    window->OpenFile(checked, 2);
    Item(*window, "RunValidator")->trigger();
    QTreeWidget *list = window->ValidatorListView;
    ASSERT_EQ(list->topLevelItem(0)->text(2), "<p>") << c.Name;
    if (c.SavedAs)
      KlCommandsTest::SaveActiveTabAs(*window, renamed);
    const QString page = c.SavedAs ? renamed : checked;
    if (c.Closed)
      window->AppInfo->CloseTab(window->AppInfo->FindTabByPath(page)->Id, true, true);
    window->OpenFile(other, 2);
    window->Memo->SetSelectionStart(4);
    ASSERT_EQ(window->AppInfo->GetActiveFileName(), other) << c.Name;
    list->setCurrentItem(list->topLevelItem(0));
    KlTest::MessageBoxAnswers answers(IDOK);
    Item(*window, "ValidatorSelectError")->trigger();
    if (c.Closed) {
      ASSERT_EQ(answers.Requests().size(), 1u) << c.Name;
      EXPECT_EQ(answers.Requests()[0].Text, ChangedResultText) << c.Name;
      EXPECT_EQ(window->AppInfo->GetActiveFileName(), other) << c.Name;
      EXPECT_EQ(window->Memo->Text(), "the following text\n") << c.Name;
      EXPECT_EQ(window->Memo->SelectionStart(), 4) << c.Name;
      EXPECT_EQ(window->Memo->SelectionLength(), 0) << c.Name;
    } else {
      EXPECT_TRUE(answers.Requests().empty()) << c.Name;
      EXPECT_EQ(window->AppInfo->GetActiveFileName(), page) << c.Name;
      EXPECT_EQ(window->Memo->SelectedText(), "<p>") << c.Name;
      EXPECT_EQ(window->Memo->SelectionStart(), 7) << c.Name;
    }
    window->FormDestroy();
  }
}

// Ctrl+S pressed while a replace run lets the window's events run saves the
// run's page once the run is over, with every replacement in it; the other
// tab's unsaved edit stays unsaved.
TEST(ChecksConnect, SaveKeyDuringAReplaceRunSavesItsPageAfterIt) {
  KlTest::TempDataFolder data;
  const QString other = data.FilePath("other.html");
  const QString page = data.FilePath("page.html");
  WriteBytes(other, "<p>other</p>\n");
  WriteBytes(page, "<p>a a a a</p>\n");
  TKestline window;
  KlCommandsTest::ShowAndOpen(window, other);
  window.Memo->SetSelectedText(u"edited"_s);
  KlCommandsTest::ShowAndOpen(window, page);
  window.Memo->Select(0, 0);
  QByteArray onDiskWhenPressed;
  int asked = 0;
  window.Search->ConfirmReplace = [&](bool) {
    if (++asked == 1) {
      QTimer::singleShot(0, &window, [&] {
        QTest::keyClick(window.Memo, Qt::Key_S, Qt::ControlModifier);
        onDiskWhenPressed = ReadBytes(page);
      });
      // Past the run's pause between turns of the window's events, so that
      // the next step lets them run, the key among them.
      QThread::msleep(100);
    }
    return int(caReplaceAndNext);
  };
  const bool shown = KlTest::ActOnModal(
      [&] { window.Search->ShowReplaceDialog(u"a"_s, u"b"_s); },
      [](QWidget *dialog) { dialog->findChild<QPushButton *>(u"GoDown"_s)->click(); });
  ASSERT_TRUE(shown);
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(onDiskWhenPressed, "<p>a a a a</p>\n");
  EXPECT_EQ(ReadBytes(page), "<p>b b b b</p>\n");
  EXPECT_EQ(ReadBytes(other), "<p>other</p>\n");
  window.FormDestroy();
}
