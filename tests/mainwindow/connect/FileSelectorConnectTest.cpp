// The file selector in the running window: its commands, the delete that
// keeps unsaved work, the folder watcher's relisting.
#include "common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/connect/FileSelectorConnect.h"
#include "mainwindow/frame/TKestline.h"
#include "panels/FileDialogs.h"
#include "panels/FileSelector.h"
#include "panels/Snippet.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/ShellFiles.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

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
