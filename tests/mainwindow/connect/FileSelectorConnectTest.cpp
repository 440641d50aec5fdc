// The file selector in the running window: its commands, the delete that
// keeps unsaved work, the folder watcher's relisting.
#include "common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/connect/FileSelectorConnect.h"
#include "mainwindow/UrlCatcher.h"
#include "mainwindow/frame/TKestline.h"
#include "panels/FileDialogs.h"
#include "panels/FileSelector.h"
#include "panels/PictureBrowser.h"
#include "panels/Snippet.h"
#include "platform/FileProperties.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/ShellFiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

void Touch(const QString &path, const QByteArray &bytes = "<p>x</p>\n") {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

bool WaitFor(const std::function<bool()> &done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// Replaces the trash while it lives.
struct TFakeTrash {
  explicit TFakeTrash(bool works) {
    ShellFiles::SetTrashFunction([this, works](const QString &path) {
      Asked << path;
      return works && QDir(path).exists() ? QDir(path).removeRecursively() : works && QFile::remove(path);
    });
  }
  ~TFakeTrash() { ShellFiles::SetTrashFunction(nullptr); }
  QStringList Asked;
};

class FileSelectorConnectTest : public ::testing::Test {
 protected:
  FileSelectorConnectTest() {
    Site = Tree.path() + QStringLiteral("/site");
    Touch(Site + QStringLiteral("/page.html"));
    Touch(Site + QStringLiteral("/sub/inner.html"));
    Touch(Tree.path() + QStringLiteral("/site2/a.html"));
    Window = std::make_unique<TKestline>();
    Window->show();
    Window->AppInfo->SetCurrentFolder(Site, true);
  }

  TFileSelector &Selector() { return *Window->FileSelectorPanels->FileSelector; }

  void SelectRow(const QString &path) {
    const int index = Selector().IndexOfPath(path);
    ASSERT_GE(index, 0) << path.toStdString();
    Selector().ListBox->setCurrentRow(Selector().RowOfItem(Selector().Entries[size_t(index)].get()));
  }

  // A red picture of 24 x 16 in the site, listed and selected in the file
  // selector.
  QString ListedPicture() {
    const QString picture = Site + QStringLiteral("/photo.png");
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(picture));
    Window->FileSelectorPanels->RefreshFileSelectorClick();
    SelectRow(picture);
    return picture;
  }

  void Run(const char *item) {
    QAction *action = Window->FindMenuItem(QString::fromLatin1(item));
    ASSERT_TRUE(action && action->isEnabled()) << item;
    action->trigger();
  }

  KlTest::TempDataFolder Data;
  QTemporaryDir Tree;
  QString Site;
  std::unique_ptr<TKestline> Window;
};

TEST_F(FileSelectorConnectTest, ListsTheCurrentFolderAndGoesUpToTheComputer) {
  EXPECT_GE(Selector().IndexOfPath(Site + QStringLiteral("/page.html")), 0);
  Window->FileSelectorPanels->UpDirClick();
  EXPECT_EQ(Window->AppInfo->CurrentFolder, Tree.path());
  Window->AppInfo->SetCurrentFolder(QStringLiteral("/"), true);
  Window->FileSelectorPanels->UpDirClick();
  EXPECT_EQ(Window->AppInfo->CurrentFolder, QStringLiteral("My Computer"));
  EXPECT_GE(Selector().IndexOfPath(QStringLiteral("/")), 0);
  // Nothing above the computer.
  Window->FileSelectorPanels->UpDirClick();
  EXPECT_EQ(Window->AppInfo->CurrentFolder, QStringLiteral("My Computer"));
}

TEST_F(FileSelectorConnectTest, DeletingAnOpenModifiedFileKeepsItsTabWhenTheTrashFails) {
  const QString page = Site + QStringLiteral("/page.html");
  Window->OpenFile(page, omOpenOrActivate);
  QTest::keyClicks(Window->Memo, "unsaved");
  const QString text = Window->Memo->Text();
  SelectRow(page);
  TFakeTrash trash(false);
  KlTest::MessageBoxAnswers answers(IDYES);
  Run("DeleteSelectedFile");
  ASSERT_EQ(answers.Requests().size(), 2u);
  EXPECT_TRUE(answers.Requests()[0].Text.contains(QStringLiteral("編集中")));
  EXPECT_TRUE(answers.Requests()[1].Text.contains(QStringLiteral("移動できませんでした")));
  ASSERT_NE(Window->AppInfo->FindTabByPath(page), nullptr);
  EXPECT_EQ(Window->Memo->Text(), text);
  EXPECT_TRUE(QFile::exists(page));
}

TEST_F(FileSelectorConnectTest, DeletingAfterOneConfirmationClosesTheTabsWithoutASaveQuestion) {
  const QString inner = Site + QStringLiteral("/sub/inner.html");
  const QString other = Tree.path() + QStringLiteral("/site2/a.html");
  Window->OpenFile(inner, omOpenOrActivate);
  QTest::keyClicks(Window->Memo, "edit");
  Window->OpenFile(other, omOpenOrActivate);
  Window->AppInfo->SetCurrentFolder(Site, true);
  TFakeTrash trash(true);
  {
    // No at the one question: nothing changes.
    KlTest::MessageBoxAnswers answers(IDNO);
    SelectRow(Site + QStringLiteral("/sub"));
    Run("DeleteSelectedFile");
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_TRUE(answers.Requests()[0].Text.contains(QStringLiteral(" 1 個 ")));
    EXPECT_TRUE(trash.Asked.isEmpty());
    EXPECT_NE(Window->AppInfo->FindTabByPath(inner), nullptr);
  }
  KlTest::MessageBoxAnswers answers(IDYES);
  SelectRow(Site + QStringLiteral("/sub"));
  Run("DeleteSelectedFile");
  EXPECT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(Window->AppInfo->FindTabByPath(inner), nullptr);
  EXPECT_NE(Window->AppInfo->FindTabByPath(other), nullptr);
  EXPECT_FALSE(QDir(Site + QStringLiteral("/sub")).exists());
}

TEST_F(FileSelectorConnectTest, AFolderWhoseNameIsAPrefixCountsNoDocumentOfItsNeighbour) {
  Window->OpenFile(Tree.path() + QStringLiteral("/site2/a.html"), omOpenOrActivate);
  Window->AppInfo->SetCurrentFolder(Tree.path(), true);
  SelectRow(Site);
  TFakeTrash trash(false);
  KlTest::MessageBoxAnswers answers(IDNO);
  Run("DeleteSelectedFile");
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_FALSE(answers.Requests()[0].Text.contains(QStringLiteral("編集中")));
  // Renaming site is allowed, renaming site2 is refused while a.html is open.
  SelectRow(Tree.path() + QStringLiteral("/site2"));
  Run("RenameSelectedFile");
  ASSERT_EQ(answers.Requests().size(), 2u);
  EXPECT_TRUE(answers.Requests()[1].Text.contains(QStringLiteral("フォルダ名の変更を実行できません")));
}

TEST_F(FileSelectorConnectTest, RenamingAnOpenFileRebindsItsTab) {
  const QString page = Site + QStringLiteral("/page.html");
  Window->OpenFile(page, omOpenOrActivate);
  SelectRow(page);
  ASSERT_TRUE(KlTest::ActOnModal([this] { Run("RenameSelectedFile"); },
                                 [](QWidget *dialog) {
                                   auto *form = qobject_cast<TRenameFileForm *>(dialog);
                                   ASSERT_NE(form, nullptr);
                                   form->Name->setText(QStringLiteral("renamed"));
                                   form->Button1Click();
                                 }));
  EXPECT_TRUE(QFile::exists(Site + QStringLiteral("/renamed.html")));
  EXPECT_EQ(Window->AppInfo->FindTabByPath(page), nullptr);
  EXPECT_NE(Window->AppInfo->FindTabByPath(Site + QStringLiteral("/renamed.html")), nullptr);
}

TEST_F(FileSelectorConnectTest, ANewFileInTheShownFolderAppearsInTheListAndKeepsTheFilter) {
  Window->FileSelectorSearch->setText(QStringLiteral("fresh"));
  Touch(Site + QStringLiteral("/fresh.css"), "p{}");
  EXPECT_TRUE(WaitFor([this] { return Selector().IndexOfPath(Site + QStringLiteral("/fresh.css")) >= 0; }));
  EXPECT_EQ(Window->FileSelectorSearch->text(), QStringLiteral("fresh"));
  EXPECT_EQ(Selector().GetCount(), 1);
  // Another folder starts unfiltered.
  Window->AppInfo->SetCurrentFolder(Site + QStringLiteral("/sub"), true);
  EXPECT_EQ(Window->FileSelectorSearch->text(), QString());
}

TEST_F(FileSelectorConnectTest, CreatesAFolderFromTheMenu) {
  ASSERT_TRUE(KlTest::ActOnModal([this] { Run("CreateNewDirectory"); },
                                 [](QWidget *dialog) {
                                   auto *form = qobject_cast<TCreateDirForm *>(dialog);
                                   ASSERT_NE(form, nullptr);
                                   form->ValueBox->setText(QStringLiteral("made"));
                                   form->Button1Click();
                                 }));
  EXPECT_TRUE(QDir(Site + QStringLiteral("/made")).exists());
}

// The properties item shows with a selected row and hands the entry to the
// desktop's file manager.
TEST_F(FileSelectorConnectTest, ShowsThePropertiesOfTheSelectedEntry) {
  QStringList asked;
  FileProperties::SetFileManagerCall([&](const QStringList &addresses) {
    asked << addresses;
    return true;
  });
  QAction *item = Window->FindMenuItem(QStringLiteral("ShowSelectedFileProperty"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isVisible());
  EXPECT_EQ(item->text(), QStringLiteral("ファイルのプロパティ(&P)"));
  Selector().ListBox->setCurrentRow(-1);
  Window->FileSelectorPanels->FileSelectorMenuPopup();
  EXPECT_FALSE(item->isEnabled());
  for (const QString &entry :
       {Site + QStringLiteral("/page.html"), Site + QStringLiteral("/sub")}) {
    SelectRow(entry);
    Window->FileSelectorPanels->FileSelectorMenuPopup();
    Run("ShowSelectedFileProperty");
  }
  FileProperties::SetFileManagerCall(nullptr);
  EXPECT_EQ(asked,
            (QStringList{FileProperties::FileManagerAddress(Site + QStringLiteral("/page.html")),
                         FileProperties::FileManagerAddress(Site + QStringLiteral("/sub"))}));
}

TEST_F(FileSelectorConnectTest, TheDigBannerLeavesDigMode) {
  QLineEdit *search = Window->FileSelectorSearch;
  search->setText(QStringLiteral("dig:inner"));
  EXPECT_TRUE(Selector().GetSearchMode().DigMode);
  EXPECT_FALSE(Window->FileSelectorPanels->RootPanel->isHidden());
  EXPECT_GE(Selector().IndexOfPath(Site + QStringLiteral("/sub/inner.html")), 0);
  Window->FileSelectorPanels->RootPanel->click();
  EXPECT_FALSE(Selector().GetSearchMode().DigMode);
  EXPECT_TRUE(Window->FileSelectorPanels->RootPanel->isHidden());
  EXPECT_GE(Selector().IndexOfPath(Site + QStringLiteral("/sub")), 0);
  EXPECT_EQ(search->text(), QString());
}

}  // namespace

namespace {

TEST_F(FileSelectorConnectTest, ANewDocumentGetsTheFirstInsertionSnippet) {
  const QString folder = Window->AppInfo->SnippetFolder;
  Touch(folder + QStringLiteral("/start.snp"), "<!DOCTYPE html>\r\n$caret\r\n");
  TIniFile(folder + QStringLiteral("/snippet.ini"))
      .WriteInteger(QStringLiteral("start.snp"), QStringLiteral("FirstInsertion"), 1);
  Window->CreateNewFileClick();
  EXPECT_EQ(Window->Memo->Text(), QStringLiteral("<!DOCTYPE html>\n"));
  EXPECT_EQ(Window->Memo->SelectionStart(), 16);
}

TEST_F(FileSelectorConnectTest, ThePictureBrowserIsMadeWhenFirstShownAndShowsTheSelectedPicture) {
  const auto browser = [this] { return Window->findChild<QWidget *>(QStringLiteral("PictureBrowserForm")); };
  EXPECT_EQ(browser(), nullptr);
  EXPECT_FALSE(Window->MenuHooks.PictureBrowserVisible());
  ListedPicture();
  Run("OpenFileByPictureBrowser");
  ASSERT_NE(browser(), nullptr);
  EXPECT_TRUE(browser()->isVisible());
  EXPECT_TRUE(browser()->windowTitle().startsWith(QStringLiteral("ピクチャーブラウザー")));
  EXPECT_TRUE(Window->MenuHooks.PictureBrowserVisible());
  const auto *size = browser()->findChild<QLabel *>(QStringLiteral("InfoImageSize"));
  ASSERT_NE(size, nullptr);
  EXPECT_TRUE(size->text().startsWith(QStringLiteral("W24 x H16"))) << size->text().toStdString();
  Run("ShowPictureExplorer");
  EXPECT_FALSE(browser()->isVisible());
  EXPECT_FALSE(Window->MenuHooks.PictureBrowserVisible());
  Run("ShowPictureExplorer");
  EXPECT_TRUE(browser()->isVisible());
}

// 表示 > ピクチャーブラウザー is marked when the menu opens by whether the
// browser shows, whatever showed or closed it: its own item, a list's entry,
// or the browser's own window.
TEST_F(FileSelectorConnectTest, TheViewMenuMarksThePictureBrowserHoweverItWasShown) {
  const QString picture = ListedPicture();
  QAction *item = Window->FindMenuItem(QStringLiteral("ShowPictureExplorer"));
  ASSERT_NE(item, nullptr);
  QMenu *viewMenu = Window->FindMenuItem(QStringLiteral("ShowMenu"))->menu();
  ASSERT_NE(viewMenu, nullptr);
  const auto markedWhenOpened = [&] {
    emit viewMenu->aboutToShow();
    return item->isChecked();
  };
  const auto close = [this] { Window->FileSelectorPanels->PictureBrowser().close(); };
  const struct {
    const char *Way;
    std::function<void()> Act;
    bool Shown;
  } steps[] = {
      {"the file selector's entry", [this] { Run("OpenFileByPictureBrowser"); }, true},
      {"the browser's own window", close, false},
      {"the link list's way", [&] { Window->FileSelectorPanels->ShowPicture(picture, false); },
       true},
      {"the item itself", [this] { Run("ShowPictureExplorer"); }, false},
      {"the item again", [this] { Run("ShowPictureExplorer"); }, true},
      {"the browser's own window again", close, false},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.Way);
    step.Act();
    EXPECT_EQ(Window->FileSelectorPanels->PictureBrowser().isVisible(), step.Shown);
    EXPECT_EQ(markedWhenOpened(), step.Shown);
  }
}

// The browser stays open after 画像の挿入, but what is typed next goes to the
// page the tag went into.
TEST_F(FileSelectorConnectTest, InsertingAPictureGivesTheKeysBackToTheEditor) {
  const QString picture = Site + QStringLiteral("/photo.png");
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(picture));
  Window->OpenFile(Site + QStringLiteral("/page.html"), omOpenOrActivate);
  Window->FileSelectorPanels->ShowPicture(picture, false);
  TPictureBrowserForm &browser = Window->FileSelectorPanels->PictureBrowser();
  browser.activateWindow();
  browser.ListBox->setFocus();
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == browser.ListBox; }, 60000));
  browser.SpeedButton1->trigger();
  EXPECT_TRUE(Window->Memo->Text().contains(QStringLiteral("photo.png")))
      << Window->Memo->Text().toStdString();
  EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == Window->Memo; }, 60000));
  EXPECT_TRUE(browser.isVisible());
}

TEST_F(FileSelectorConnectTest, TheLibraryIsBuiltWhenItsPageIsShownAndRunsASnippet) {
  const QString folder = Window->AppInfo->SnippetFolder;
  Touch(folder + QStringLiteral("/hello.snp"), "hello");
  TSnippet &library = *Window->FileSelectorPanels->Snippet;
  EXPECT_FALSE(library.IsLoaded());
  Window->LeftPanel->setCurrentWidget(Window->LibraryPage);
  ASSERT_TRUE(library.IsLoaded());
  QTreeWidgetItem *root = library.GetSnippetRoot();
  ASSERT_EQ(root->childCount(), 1);
  library.Tree->setCurrentItem(root->child(0));
  Window->FileSelectorPanels->LibraryMenuPopup();
  EXPECT_TRUE(Window->FindMenuItem(QStringLiteral("EditSnippet"))->isEnabled());
  Window->Memo->LoadFromString(QString());
  Run("InsertSnippet");
  EXPECT_EQ(Window->Memo->Text(), QStringLiteral("hello"));
  // The HTML menus are mirrored below "HTML".
  EXPECT_EQ(library.Tree->topLevelItem(1)->text(0), QStringLiteral("HTML"));
  EXPECT_GT(library.Tree->topLevelItem(1)->childCount(), 0);
}

}  // namespace

namespace {

// Every command of the pane that touches a file, in both listings, on a
// target that is open and modified, open and clean, or not open: each acts
// on the selected entry's own path and no tab loses its text or its mark.
// An open, modified page of the same name above the target is the decoy.
class FileCommandTableTest : public FileSelectorConnectTest {
 protected:
  struct TTabState {
    QString Path;
    QString Text;
    bool Modified = false;
    bool operator==(const TTabState &) const = default;
  };
  enum TTargetState { OpenModified, OpenClean, NotOpen };

  FileCommandTableTest() {
    Nested = Site + QStringLiteral("/日本語フォルダ");
    Target = Nested + QStringLiteral("/index.html");
    Decoy = Site + QStringLiteral("/index.html");
    Touch(Target, "<p>target</p>\n");
    Touch(Decoy, "<p>decoy</p>\n");
  }

  void Prepare(TTargetState state, bool dig) {
    Window->OpenFile(Decoy, omOpenOrActivate);
    QTest::keyClicks(Window->Memo, "decoy edits");
    if (state != NotOpen) {
      Window->OpenFile(Target, omOpenOrActivate);
      if (state == OpenModified)
        QTest::keyClicks(Window->Memo, "target edits");
    }
    if (dig) {
      Window->AppInfo->SetCurrentFolder(Site, true);
      Window->FileSelectorSearch->setText(QStringLiteral("dig:index"));
      ASSERT_TRUE(Selector().GetSearchMode().DigMode);
    } else {
      Window->AppInfo->SetCurrentFolder(Nested, true);
    }
    SelectRow(Target);
  }

  // Every tab as the user finds it: its path, its text and its mark.
  std::vector<TTabState> Tabs() {
    TAppInfo &appInfo = *Window->AppInfo;
    TTabItem *active = appInfo.GetActiveTab();
    std::vector<TTabState> tabs;
    for (int i = 0; i < appInfo.TabCount(); ++i) {
      TTabItem *tab = appInfo.GetTabAt(i);
      appInfo.ActivateTab(tab, 0);
      tabs.push_back({tab->FullPath, Window->Memo->Text(), Window->Memo->Modified()});
    }
    if (active)
      appInfo.ActivateTab(active, 0);
    return tabs;
  }

  static void Replace(std::vector<TTabState> &tabs, const QString &path, const QString &to) {
    for (auto it = tabs.begin(); it != tabs.end(); ++it)
      if (it->Path == path) {
        if (to.isEmpty())
          tabs.erase(it);
        else
          it->Path = to;
        return;
      }
  }

  QString Nested;
  QString Target;
  QString Decoy;
};

TEST_F(FileCommandTableTest, EveryCommandActsOnTheSelectedEntryAndKeepsEveryTab) {
  const QString renamed = QStringLiteral("/日本語フォルダ/renamed.html");
  for (const bool dig : {false, true}) {
    for (const TTargetState state : {OpenModified, OpenClean, NotOpen}) {
      for (const char *command : {"OpenSelectedFile", "DeleteSelectedFile", "RenameSelectedFile",
                                  "DuplicateSelectedFile", "CopyFullPath", "CopyDocument"}) {
        const std::string where = std::string(command) + (dig ? " dig " : " normal ") +
                                  std::to_string(int(state));
        SCOPED_TRACE(where);
        Touch(Target, "<p>target</p>\n");
        Prepare(state, dig);
        std::vector<TTabState> expected = Tabs();
        KlTest::MessageBoxAnswers answers(IDYES);
        const QString cmd = QString::fromLatin1(command);
        if (cmd == u"RenameSelectedFile") {
          QString asked;
          ASSERT_TRUE(KlTest::ActOnModal([this, command] { Run(command); },
                                         [&asked](QWidget *dialog) {
                                           auto *form = qobject_cast<TRenameFileForm *>(dialog);
                                           ASSERT_NE(form, nullptr);
                                           asked = form->FilePath;
                                           form->Name->setText(QStringLiteral("renamed"));
                                           form->Button1Click();
                                         }));
          EXPECT_EQ(asked, Target);
          EXPECT_FALSE(QFile::exists(Target));
          EXPECT_TRUE(QFile::exists(Site + renamed));
          Replace(expected, Target, Site + renamed);
        } else {
          Run(command);
        }
        if (cmd == u"OpenSelectedFile") {
          ASSERT_NE(Window->AppInfo->GetActiveTab(), nullptr);
          EXPECT_EQ(Window->AppInfo->GetActiveTab()->FullPath, Target);
          if (state == NotOpen)
            expected.push_back({Target, QStringLiteral("<p>target</p>\n"), false});
        } else if (cmd == u"DeleteSelectedFile") {
          ASSERT_EQ(answers.Requests().size(), 1u);
          const QString question = answers.Requests()[0].Text;
          EXPECT_TRUE(question.contains(Target)) << question.toStdString();
          EXPECT_EQ(question.contains(QStringLiteral("編集中")), state != NotOpen);
          EXPECT_FALSE(QFile::exists(Target));
          Replace(expected, Target, QString());
        } else if (cmd == u"DuplicateSelectedFile") {
          EXPECT_TRUE(QFile::exists(Nested + QStringLiteral("/index ～ コピー(1).html")));
        } else if (cmd == u"CopyFullPath") {
          EXPECT_EQ(QApplication::clipboard()->text(), Target);
        } else if (cmd == u"CopyDocument") {
          EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("<p>target</p>\n"));
        }
        // No watcher sees the sub-folders a dig lists: the rows follow all the same.
        if (dig && cmd == u"RenameSelectedFile") {
          EXPECT_LT(Selector().IndexOfPath(Target), 0);
        }
        if (dig && cmd == u"DuplicateSelectedFile") {
          EXPECT_GE(Selector().IndexOfPath(Nested + QStringLiteral("/index ～ コピー(1).html")), 0);
        }
        EXPECT_TRUE(QFile::exists(Decoy));
        if (cmd != u"OpenSelectedFile" && cmd != u"DeleteSelectedFile")
          EXPECT_TRUE(answers.Requests().empty());
        std::vector<TTabState> after = Tabs();
        std::sort(expected.begin(), expected.end(), [](auto &a, auto &b) { return a.Path < b.Path; });
        std::sort(after.begin(), after.end(), [](auto &a, auto &b) { return a.Path < b.Path; });
        EXPECT_EQ(after, expected);
        // The next case starts from the same files and no tabs.
        Window->FileSelectorSearch->setText(QString());
        Window->FileSelectorPanels->FileSelectorSearchLeftButtonClick();
        for (int i = Window->AppInfo->TabCount() - 1; i >= 0; --i)
          if (const TTabItem *tab = Window->AppInfo->GetTabAt(i); tab && !tab->FullPath.isEmpty())
            Window->AppInfo->CloseTab(tab->Id, true, true);
        QFile::remove(Site + renamed);
        QFile::remove(Nested + QStringLiteral("/index ～ コピー(1).html"));
        Touch(Decoy, "<p>decoy</p>\n");
      }
    }
  }
}

}  // namespace

namespace {

// A name that is not UTF-8 (Shift-JIS bytes) is listed with replacement
// marks, and opening, saving, renaming and deleting reach the file by its
// own bytes.
TEST_F(FileSelectorConnectTest, ANameThatIsNotUtf8IsListedOpenedRenamedAndDeleted) {
  const QString path = Site + u'/' + NativePath::FromNative("\x93\xFA\x96\x7B.html");
  {
    QFile file;
    ASSERT_TRUE(NativePath::Open(file, path, QIODevice::WriteOnly));
    file.write("<p>sjis</p>\n");
  }
  Selector().Reload();
  SelectRow(path);
  EXPECT_EQ(Selector().GetSelectedItem()->FullPath, path);
  Run("OpenSelectedFile");
  ASSERT_NE(Window->AppInfo->GetActiveTab(), nullptr);
  EXPECT_EQ(Window->AppInfo->GetActiveTab()->FullPath, path);
  EXPECT_EQ(Window->Memo->Text(), QStringLiteral("<p>sjis</p>\n"));
  EXPECT_TRUE(Window->AppInfo->GetActiveTab()->Caption.contains(QChar(0xFFFD)));
  QTest::keyClicks(Window->Memo, "x");
  KlTest::MessageBoxAnswers answers(IDYES);
  Window->AppInfo->SaveTab(Window->AppInfo->GetActiveTab());
  QFile saved;
  ASSERT_TRUE(NativePath::Open(saved, path, QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("x<p>sjis</p>\n"));
  saved.close();
  // Renaming only the extension keeps the name's own bytes.
  SelectRow(path);
  ASSERT_TRUE(KlTest::ActOnModal([this] { Run("RenameSelectedFile"); },
                                 [](QWidget *dialog) {
                                   auto *form = qobject_cast<TRenameFileForm *>(dialog);
                                   ASSERT_NE(form, nullptr);
                                   EXPECT_TRUE(form->Name->text().contains(QChar(0xFFFD)));
                                   form->ExtList->setEditText(QStringLiteral(".htm"));
                                   form->Button1Click();
                                 }));
  const QString renamed = Site + u'/' + NativePath::FromNative("\x93\xFA\x96\x7B.htm");
  EXPECT_FALSE(NativePath::Exists(path));
  EXPECT_TRUE(NativePath::Exists(renamed));
  EXPECT_NE(Window->AppInfo->FindTabByPath(renamed), nullptr);
  Selector().Reload();
  SelectRow(renamed);
  Run("DeleteSelectedFile");
  EXPECT_TRUE(answers.Requests().back().Text.contains(NativePath::ShownInLine(renamed)));
  EXPECT_FALSE(NativePath::Exists(renamed));
  EXPECT_EQ(Window->AppInfo->FindTabByPath(renamed), nullptr);
}

// Folders named in Shift_JIS bytes or with a lone 0xFF: the selector enters
// one from its list and from its folder menu, and copies, browses and opens
// the file listed there.
TEST_F(FileSelectorConnectTest, AFolderNamedInAnyBytesIsEnteredAndItsFileCopiedAndOpened) {
  for (const QByteArray &name : {QByteArray("\x83\x74\x83\x48"), QByteArray("raw\xFF")}) {
    SCOPED_TRACE(name.toPercentEncoding().toStdString());
    const QString folder = Site + u'/' + NativePath::FromNative(name);
    ASSERT_TRUE(NativePath::MakeFolder(folder));
    const QString page = folder + u'/' + NativePath::FromNative(name + ".html");
    {
      QFile file;
      ASSERT_TRUE(NativePath::Open(file, page, QIODevice::WriteOnly));
      file.write("<p>raw</p>\n");
    }
    Window->AppInfo->SetCurrentFolder(Site, true);
    Selector().Reload();
    SelectRow(folder);
    Run("OpenSelectedFile");
    EXPECT_EQ(Window->AppInfo->CurrentFolder, folder);
    SelectRow(page);
    QApplication::clipboard()->clear();
    Run("CopyDocument");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("<p>raw</p>\n"));
    {
      TUrlCatcher catcher;
      Run("BrowseSelectedFile");
      ASSERT_EQ(catcher.Urls.size(), 1);
      EXPECT_EQ(NativePath::FromFileUrl(catcher.Urls[0]), page);
    }
    Run("OpenSelectedFile");
    ASSERT_NE(Window->AppInfo->GetActiveTab(), nullptr);
    EXPECT_EQ(Window->AppInfo->GetActiveTab()->FullPath, page);

    // The folder menu shows the name with replacement marks and enters it.
    Window->AppInfo->SetCurrentFolder(Site, true);
    Window->MoveUpDropdownMenuPopup();
    QAction *entry = nullptr;
    for (QAction *item : Window->FolderHistoryPopup->actions())
      if (item->text() == NativePath::ShownInLine(NativePath::FromNative(name)))
        entry = item;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_EQ(Window->AppInfo->CurrentFolder, folder);

    Window->AppInfo->CloseAllTabs(true, false);
    Window->AppInfo->SetCurrentFolder(Site, true);
    NativePath::RemoveAll(folder);  // the temporary folder's own removal reads names as UTF-8
  }
}

// A file opened from the selector shows its first line at the top, not the
// scroll position of the tab shown before, and the tab left shows its own
// caret's place again when it comes back.
TEST_F(FileSelectorConnectTest, AFileOpenedFromTheSelectorShowsItsOwnTopAndTheTabLeftItsCaret) {
  QByteArray lines;
  for (int i = 0; i < 300; ++i) lines += "<p>line " + QByteArray::number(i) + "</p>\n";
  const QString first = Site + QStringLiteral("/long.html");
  const QString second = Site + QStringLiteral("/other.html");
  Touch(first, lines);
  Touch(second, lines);
  Window->resize(900, 600);
  Window->OpenFile(first, omOpenOrActivate);
  Window->Memo->SetCaretLine(250);
  Window->Memo->ScrollToCaret();
  const int leftTop = Window->Memo->FirstVisibleLine();
  ASSERT_GT(leftTop, 200);
  Selector().Reload();
  SelectRow(second);
  Selector().ListBox->setFocus();
  Run("OpenSelectedFile");
  ASSERT_EQ(Window->AppInfo->GetActiveTab()->FullPath, second);
  EXPECT_EQ(Window->Memo->CaretLine(), 0);
  EXPECT_EQ(Window->Memo->FirstVisibleLine(), 0);
  Window->OpenFile(first, omOpenOrActivate);
  EXPECT_EQ(Window->Memo->CaretLine(), 250);
  EXPECT_LE(Window->Memo->FirstVisibleLine(), 250);
  EXPECT_GE(Window->Memo->FirstVisibleLine(), leftTop - 2);
}

// The main window's reader keeps the hook that writes a file in place when
// its folder takes no new file (the window once replaced the reader and the
// hook was lost).
TEST_F(FileSelectorConnectTest, TheWindowsReaderCanWriteInPlace) {
  EXPECT_TRUE(bool(Window->AppInfo->FileControl->OnBeforeWriteInPlace));
}

// Files in the snippet library, the favourites and the picture browser go
// after one question that names them; a snippet folder holding an open,
// modified page asks the file selector's question and closes the tab only
// once the folder is in the trash.
TEST_F(FileSelectorConnectTest, DeletingInTheSidePanelsAsksOnceAndClosesTabsAfterTheTrash) {
  const QString folder = Window->AppInfo->SnippetFolder;
  const QString page = folder + QStringLiteral("/group/page.html");
  Touch(page);
  Touch(folder + QStringLiteral("/group/a.snp"), "a");
  Window->OpenFile(page, omOpenOrActivate);
  QTest::keyClicks(Window->Memo, "unsaved");
  const QString text = Window->Memo->Text();
  TSnippet &library = *Window->FileSelectorPanels->Snippet;
  Window->LeftPanel->setCurrentWidget(Window->LibraryPage);
  QTreeWidgetItem *group = library.GetSnippetRoot()->child(0);
  ASSERT_NE(group, nullptr);
  library.Tree->setCurrentItem(group);
  {
    TFakeTrash trash(false);
    KlTest::MessageBoxAnswers answers(IDYES);
    library.DeleteSelected();
    ASSERT_EQ(answers.Requests().size(), 2u);
    EXPECT_TRUE(answers.Requests()[0].Text.contains(QStringLiteral(" 1 個 のファイルがKestlineで編集中です")));
    EXPECT_TRUE(answers.Requests()[0].Text.contains(folder + QStringLiteral("/group")));
    EXPECT_TRUE(answers.Requests()[1].Text.contains(QStringLiteral("移動できませんでした")));
    ASSERT_NE(Window->AppInfo->FindTabByPath(page), nullptr);
    EXPECT_EQ(Window->Memo->Text(), text);
  }
  {
    KlTest::MessageBoxAnswers answers(IDNO);
    library.DeleteSelected();
    EXPECT_EQ(answers.Requests().size(), 1u);
    EXPECT_TRUE(QFile::exists(page));
  }
  KlTest::MessageBoxAnswers answers(IDYES);
  library.DeleteSelected();
  EXPECT_EQ(answers.Requests().size(), 1u);
  EXPECT_FALSE(QFile::exists(page));
  EXPECT_EQ(Window->AppInfo->FindTabByPath(page), nullptr);
  EXPECT_EQ(library.GetSnippetRoot()->childCount(), 0);
}

}  // namespace
