// The small dialogs and the picture browser, headless.
#include "panels/FileDialogs.h"
#include "panels/FileSelector.h"
#include "panels/LocationBar.h"
#include "panels/PictureBrowser.h"

#include "AppInfoTestSupport.h"
#include "common/OrdinaryUsersRights.h"
#include "common/TestSupport.h"
#include "documents/TAnyPicture.h"
#include "markup/HtmlMethod.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/ShownLine.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QKeySequence>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

using namespace KlDocumentsTest;

namespace {

// A picture browser with the selector and readers it works with.
struct PictureBrowserParts {
  explicit PictureBrowserParts(TAppInfoFixture &f)
      : Selector(*f.AppInfo, &Pictures, &Panel, &Search, nullptr, TFileSelectorHost()),
        Browser(*f.AppInfo, Selector, Pictures, Html, *f.Host.Memo(), TPictureBrowserHost()) {}
  TAnyPicture Pictures;
  THtmlMethod Html;
  QWidget Panel;
  QLineEdit Search;
  TFileSelector Selector;
  TPictureBrowserForm Browser;
};

void Touch(const QString &path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

TEST(RenameFileForm, OffersTheFolderExtensionsOncePlusTheHtmlOnes) {
  QTemporaryDir dir;
  for (const char *name : {"index.html", "a.css", "b.PNG", "c.png", "setup.EXE", "x.lnk"})
    Touch(dir.filePath(QString::fromLatin1(name)));
  EXPECT_EQ(TRenameFileForm::ExtensionChoices(dir.path()),
            QStringList({".css", ".htm", ".html", ".PNG", ".shtml"}));
  Touch(dir.filePath(QStringLiteral("README")));
  EXPECT_TRUE(TRenameFileForm::ExtensionChoices(dir.path()).contains(QString()));
}

TEST(RenameFileForm, RenamesRefusesAndKeepsAnExistingFile) {
  KlTest::TempDataFolder data;
  QTemporaryDir dir;
  Touch(dir.filePath(QStringLiteral("site.html")));
  Touch(dir.filePath(QStringLiteral("site2.html")));
  KlTest::MessageBoxAnswers answers(IDOK);
  TRenameFileForm form;
  form.FilePath = dir.filePath(QStringLiteral("site.html"));
  form.show();
  EXPECT_EQ(form.Name->text(), QStringLiteral("site"));
  EXPECT_EQ(form.ExtList->currentText(), QStringLiteral(".html"));
  // OK without a change renames nothing and reports nothing.
  form.Button1Click();
  EXPECT_TRUE(answers.Requests().empty());
  EXPECT_TRUE(form.NewPath.isEmpty());
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("site.html"))));
  form.Name->setText(QStringLiteral("site2"));
  form.Button1Click();
  EXPECT_TRUE(form.NewPath.isEmpty());
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.contains(QStringLiteral("site2.html は存在している")));
  form.Name->setText(QStringLiteral("a|b"));
  form.Button1Click();
  form.Name->setText(QStringLiteral("renamed"));
  form.ExtList->setEditText(QString());
  form.Button1Click();
  EXPECT_EQ(form.NewPath, dir.filePath(QStringLiteral("renamed")));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("renamed"))));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("site2.html"))));
}

// Only the case of the extension changes, typed and confirmed with Return as
// a user does: the file takes the new spelling. The list holds ".png", which
// matches ".PNG" but for case and must not take its place.
TEST(RenameFileForm, RenamesTheCaseOfAnExtensionOnly) {
  KlTest::TempDataFolder data;
  QTemporaryDir dir;
  Touch(dir.filePath(QStringLiteral("pic.png")));
  KlTest::MessageBoxAnswers answers(IDOK);
  TRenameFileForm form;
  form.FilePath = dir.filePath(QStringLiteral("pic.png"));
  form.show();
  QLineEdit *extension = form.ExtList->lineEdit();
  extension->selectAll();
  QTest::keyClicks(extension, QStringLiteral(".PNG"));
  QTest::keyClick(extension, Qt::Key_Return);
  if (form.NewPath.isEmpty())
    form.Button1Click();
  EXPECT_EQ(form.NewPath, dir.filePath(QStringLiteral("pic.PNG")));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("pic.PNG")});
  EXPECT_TRUE(answers.Requests().empty());
}

// A name with a line break and one with a tab show apart, and a name left as
// shown keeps its own characters.
TEST(RenameFileForm, ShowsControlCharactersOfANameApart) {
  KlTest::TempDataFolder data;
  QTemporaryDir dir;
  Touch(dir.filePath(QStringLiteral("a\nb.html")));
  KlTest::MessageBoxAnswers answers(IDOK);
  TRenameFileForm form;
  form.FilePath = dir.filePath(QStringLiteral("a\nb.html"));
  form.show();
  EXPECT_EQ(form.Name->text(), QStringLiteral("a\u23CEb"));
  form.ExtList->setEditText(QStringLiteral(".htm"));
  form.Button1Click();
  EXPECT_EQ(form.NewPath, dir.filePath(QStringLiteral("a\nb.htm")));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("a\nb.htm"))));
}

// A name edited in the box: the runs the edit left keep the name's own
// bytes and what was typed is written as typed; a replacement mark typed
// stands for no byte and is refused, the file left as it was.
TEST(RenameFileForm, AnEditedNameKeepsTheBytesTheEditLeft) {
  const QByteArray names[] = {"\x95\x5C", "\x94\x5C", "\xA4\xA2", "\xff", "a\nb", "a\tb", "a\rb", "a#b", "a%41"};
  KlTest::TempDataFolder data;
  QTemporaryDir dir;
  KlTest::MessageBoxAnswers answers(IDOK);
  for (const QByteArray &bytes : names) {
    SCOPED_TRACE(bytes.toHex().toStdString());
    const QString name = NativePath::FromNative(bytes);
    const QString page = dir.path() + u'/' + name + u".html"_qs;
    KlTest::WriteFile(page, "x");
    TRenameFileForm refused;
    refused.FilePath = page;
    refused.show();
    refused.Name->setText(refused.Name->text() + u"\uFFFD"_qs);
    refused.Button1Click();
    EXPECT_TRUE(refused.NewPath.isEmpty());
    ASSERT_FALSE(answers.Requests().empty());
    EXPECT_EQ(answers.Requests().back().Text, NativePath::ReplacementMarkRefusal());
    EXPECT_TRUE(NativePath::Stat(page).IsFile);

    TRenameFileForm form;
    form.FilePath = page;
    form.show();
    ASSERT_EQ(form.Name->text(), NativePath::ShownInLine(name));
    form.Name->setText(form.Name->text() + u"2"_qs);
    form.Button1Click();
    const QString renamed = dir.path() + u'/' + name + u"2.html"_qs;
    EXPECT_EQ(form.NewPath, renamed);
    EXPECT_EQ(NativePath::ToNative(QFileInfo(form.NewPath).fileName()).toHex(), (bytes + "2.html").toHex());
    EXPECT_TRUE(NativePath::Stat(renamed).IsFile);
  }
}

TEST(CreateDirForm, CreatesOrReportsAndCancelLeavesCreatedFalse) {
  KlTest::TempDataFolder data;
  QTemporaryDir dir;
  KlTest::MessageBoxAnswers answers(IDOK);
  {
    TCreateDirForm form;
    form.TargetPath = dir.path();
    form.DefaultName = QStringLiteral("made");
    form.show();
    form.Button1Click();
    EXPECT_TRUE(form.Created);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("made"))).exists());
  }
  TCreateDirForm form;
  form.TargetPath = dir.path();
  form.show();
  form.Button1Click();  // empty: stays open
  EXPECT_EQ(answers.Requests().back().Text, QStringLiteral("フォルダ名が入力されていません。"));
  // A name that cannot be made says the system's reason, and the dialog stays.
  const struct {
    QString Name;
    QString Says;
  } refused[] = {
      {u"made"_qs, u"フォルダの作成に失敗しました: 同じ名前のものが既にあります。"_qs},
      {QString(300, u'a'), u"フォルダの作成に失敗しました: 名前が長すぎます。"_qs},
  };
  for (const auto &c : refused) {
    form.ValueBox->setText(c.Name);
    form.Button1Click();
    EXPECT_FALSE(form.Created);
    EXPECT_EQ(answers.Requests().back().Text, c.Says);
    EXPECT_TRUE(form.isVisible());
  }
  TCreateDirForm cancelled;
  cancelled.show();
  cancelled.Button2Click();
  EXPECT_FALSE(cancelled.Created);
}

// Folders named in Shift_JIS bytes or with a lone 0xFF, where the file
// selector may stand: a new folder is made there, and the location bar of a
// file there shows its folders as folders and opens the files it lists.
class NamesInAnyBytes : public ::testing::TestWithParam<const char *> {
 protected:
  NamesInAnyBytes() {
    Folder = FDir.path() + u'/' + NativePath::FromNative(GetParam());
    EXPECT_TRUE(NativePath::MakeFolder(Folder));
    Page = Folder + u'/' + NativePath::FromNative(QByteArray(GetParam()) + ".html");
    QFile file;
    EXPECT_TRUE(NativePath::Open(file, Page, QIODevice::WriteOnly));
    file.write("<p>page</p>\n");
  }
  // The temporary folder's own removal reads names as UTF-8.
  ~NamesInAnyBytes() override { NativePath::RemoveAll(Folder); }

  QTemporaryDir FDir;
  QString Folder;
  QString Page;
};

TEST_P(NamesInAnyBytes, ANewFolderIsMadeInTheFolder) {
  KlTest::TempDataFolder data;
  KlTest::MessageBoxAnswers answers(IDOK);
  TCreateDirForm form;
  form.TargetPath = Folder;
  form.show();
  EXPECT_FALSE(NativePath::HasRawBytes(form.TargetDir->text()));
  form.ValueBox->setText(QStringLiteral("新規"));
  form.Button1Click();
  EXPECT_TRUE(form.Created);
  EXPECT_TRUE(NativePath::Stat(Folder + QStringLiteral("/新規")).IsDir);
  EXPECT_TRUE(answers.Requests().empty());
}

// Opens `page` in a tab and builds the location bar of that tab.
void BuildBarOfOpenedPage(TAppInfoFixture &f, TLocationBar &bar, const QString &page) {
  f.AppInfo->OpenFile(page, omOpenOrActivate, 0, false);
  ASSERT_NE(f.AppInfo->GetActiveTab(), nullptr);
  bar.Build(f.AppInfo->GetActiveTab()->Id);
}

TEST_P(NamesInAnyBytes, TheLocationBarShowsTheFoldersAndOpensTheirFiles) {
  KlTest::TempDataFolder data;
  TAppInfoFixture f(data.Path());
  ASSERT_TRUE(NativePath::MakeFolder(Folder + QStringLiteral("/sub")));
  QToolBar toolBar;
  TLocationBar bar(*f.AppInfo, &toolBar, nullptr);
  ASSERT_NO_FATAL_FAILURE(BuildBarOfOpenedPage(f, bar, Page));
  ASSERT_GE(bar.Items.size(), 2u);
  EXPECT_EQ(bar.Items.back()->Path, Page);
  EXPECT_EQ(bar.Items.back()->Kind, 3);
  EXPECT_EQ(bar.Items[bar.Items.size() - 2]->Path, Folder);
  EXPECT_EQ(bar.Items[bar.Items.size() - 2]->Kind, 1);
  for (const QToolButton *button : toolBar.findChildren<QToolButton *>())
    EXPECT_FALSE(NativePath::HasRawBytes(button->text()));

  f.AppInfo->CloseAllTabs(true, false);
  QMenu menu;
  bar.BuildFolderMenu(&menu, Folder, int(bar.Items.size()) - 2);
  QStringList captions;
  QAction *pageItem = nullptr;
  // As the menu draws them, each "&" a key's mark unless doubled.
  for (QAction *item : menu.actions()) {
    captions << item->iconText();
    if (item->iconText() == NativePath::ShownInLine(QFileInfo(Page).fileName()))
      pageItem = item;
  }
  EXPECT_EQ(captions, QStringList({QStringLiteral("sub"), NativePath::ShownInLine(QFileInfo(Page).fileName())}));
  ASSERT_NE(pageItem, nullptr);
  bar.FolderMenuClick(pageItem);
  ASSERT_NE(f.AppInfo->GetActiveTab(), nullptr);
  EXPECT_EQ(f.AppInfo->GetActiveTab()->FullPath, Page);
}

// A folder that cannot be listed says so in the folder menu, rather than
// showing as empty.
TEST(LocationBar, AFolderThatCannotBeListedSaysWhyInItsMenu) {
  KlTest::TempDataFolder data;
  TAppInfoFixture f(data.Path());
  QTemporaryDir dir;
  const QString locked = dir.path() + u"/locked"_qs;
  const QString empty = dir.path() + u"/empty"_qs;
  ASSERT_TRUE(NativePath::MakeFolder(locked));
  ASSERT_TRUE(NativePath::MakeFolder(empty));
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
  QToolBar toolBar;
  TLocationBar bar(*f.AppInfo, &toolBar, nullptr);
  {
    const KlTest::TOrdinaryUsersRights rights;
    if (NativePath::CanList(locked) || !NativePath::CanList(empty)) {
      ::chmod(QFile::encodeName(locked).constData(), 0700);
      GTEST_SKIP() << "permissions do not bind this user, or the temporary folder is closed to others";
    }
    const struct {
      QString Folder;
      QString Caption;
    } cases[] = {
        {locked, u"(開けません: アクセスする権限がありません)"_qs},
        {empty, u"(なし)"_qs},
    };
    for (const auto &c : cases) {
      QMenu menu;
      bar.BuildFolderMenu(&menu, c.Folder, 0);
      ASSERT_EQ(menu.actions().size(), 1);
      EXPECT_EQ(menu.actions()[0]->text(), c.Caption);
      EXPECT_FALSE(menu.actions()[0]->isEnabled());
    }
  }
  ::chmod(QFile::encodeName(locked).constData(), 0700);
}

// A "&" in a name is a sign of the name: the button shows it and answers no
// Alt key (one would take the menu bar's Alt+letter from it).
TEST(LocationBar, AnAmpersandInANameIsNoKey) {
  KlTest::TempDataFolder data;
  TAppInfoFixture f(data.Path());
  const QString folder = data.FilePath(QStringLiteral("a&f"));
  ASSERT_TRUE(NativePath::MakeFolder(folder));
  const QString page = folder + QStringLiteral("/c&d.html");
  KlTest::WriteFile(page, "<p>x</p>");
  QToolBar toolBar;
  TLocationBar bar(*f.AppInfo, &toolBar, nullptr);
  ASSERT_NO_FATAL_FAILURE(BuildBarOfOpenedPage(f, bar, page));
  QStringList shown;
  for (const QToolButton *button : toolBar.findChildren<QToolButton *>()) {
    EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << button->text().toStdString();
    shown << QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
  }
  EXPECT_TRUE(shown.contains(QStringLiteral("a&f"))) << shown.join(u'|').toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("c&d.html"))) << shown.join(u'|').toStdString();
}

// A name of hundreds of signs is shortened between whole signs on its
// button, so that the bar does not squeeze the panes beside it; its tip
// keeps the whole path.
TEST(LocationBar, AVeryLongNameIsShortenedOnItsButton) {
  KlTest::TempDataFolder data;
  TAppInfoFixture f(data.Path());
  const QString page = data.FilePath(NativePath::FromNative(QByteArray(250, '\xFF') + ".html"));
  KlTest::WriteFile(page, "<p>x</p>");
  QToolBar toolBar;
  TLocationBar bar(*f.AppInfo, &toolBar, nullptr);
  ASSERT_NO_FATAL_FAILURE(BuildBarOfOpenedPage(f, bar, page));
  const QList<QToolButton *> buttons = toolBar.findChildren<QToolButton *>();
  const auto file = std::find_if(buttons.begin(), buttons.end(),
                                 [&](const QToolButton *b) { return b->toolTip() == NativePath::ShownInLine(page); });
  ASSERT_NE(file, buttons.end());
  EXPECT_LE((*file)->text().size(), 48);
  EXPECT_TRUE((*file)->text().endsWith(u"\uFFFDFF.html"_qs)) << (*file)->text().toStdString();
  NativePath::RemoveAll(page);
}

TEST_P(NamesInAnyBytes, ThePictureBrowserListsAndShowsThePictures) {
  KlTest::TempDataFolder data;
  TAppInfoFixture f(data.Path());
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QBuffer png;
  ASSERT_TRUE(png.open(QIODevice::WriteOnly));
  ASSERT_TRUE(picture.save(&png, "PNG"));
  const QString path = Folder + u'/' + NativePath::FromNative(QByteArray(GetParam()) + ".png");
  KlTest::WriteFile(path, png.data());
  PictureBrowserParts parts(f);
  TPictureBrowserForm &browser = parts.Browser;
  browser.ChangeFolder(Folder);
  EXPECT_FALSE(NativePath::HasRawBytes(browser.windowTitle()));
  QStringList names;
  for (const auto &item : browser.Items)
    names << item->FullPath;
  EXPECT_TRUE(names.contains(path));
  browser.ShowPicture(path, false);
  EXPECT_EQ(browser.PictureWidth, 40);
  EXPECT_EQ(browser.PictureHeight, 30);
  EXPECT_FALSE(NativePath::HasRawBytes(browser.InfoPath->toolTip()));
}

TEST_P(NamesInAnyBytes, ThePictureBrowsersFolderMenuShowsAndEntersTheFolder) {
  KlTest::TempDataFolder data;
  TAppInfoFixture f(data.Path());
  PictureBrowserParts parts(f);
  TPictureBrowserForm &browser = parts.Browser;
  browser.ChangeFolder(FDir.path());
  emit browser.DownDirMenu->aboutToShow();
  const QString shown = NativePath::ShownInLine(QFileInfo(Folder).fileName());
  QAction *entry = nullptr;
  for (QAction *item : browser.DownDirMenu->actions())
    if (item->iconText() == shown)
      entry = item;
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(NativePath::HasRawBytes(entry->toolTip()));
  entry->trigger();
  EXPECT_EQ(browser.CurrentFolder, Folder);
}

// A favourite folder named in such bytes is there: its entry in the
// picture browser's favourites menu can be chosen and enters the folder.
TEST_P(NamesInAnyBytes, ThePictureBrowsersFavouriteEntersTheFolder) {
  KlTest::TempDataFolder data;
  TAppInfoFixture f(data.Path());
  PictureBrowserParts parts(f);
  TPictureBrowserForm &browser = parts.Browser;
  ASSERT_TRUE(QDir().mkpath(f.AppInfo->FavoriteFolder));
  TIniFile(QDir(f.AppInfo->FavoriteFolder).filePath(QStringLiteral("site.dat")))
      .WriteString(QStringLiteral("FAVORITE"), QStringLiteral("Path"), Folder);
  emit browser.QuickFavoriteMenu->aboutToShow();
  QAction *entry = nullptr;
  for (QAction *item : browser.QuickFavoriteMenu->actions())
    if (item->text() == QStringLiteral("site"))
      entry = item;
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->isEnabled());
  entry->trigger();
  EXPECT_EQ(browser.CurrentFolder, Folder);
}

// A name left as shown keeps its bytes, also where a second byte reads as
// a character a name may not hold: only the extension's case changes.
TEST_P(NamesInAnyBytes, ARenameOfTheExtensionAloneKeepsTheName) {
  KlTest::TempDataFolder data;
  KlTest::MessageBoxAnswers answers(IDOK);
  TRenameFileForm form;
  form.FilePath = Page;
  form.show();
  form.ExtList->setEditText(QStringLiteral(".HTML"));
  form.Button1Click();
  const QString renamed = Folder + u'/' + NativePath::FromNative(QByteArray(GetParam()) + ".HTML");
  EXPECT_EQ(form.NewPath, renamed);
  EXPECT_TRUE(NativePath::Stat(renamed).IsFile);
  EXPECT_TRUE(answers.Requests().empty());
}

// ソフト, raw 0xFF, 表 and ポ: the last two end in 5C ("\") and 7C ("|");
// ﾃｽﾄ表, which reads as UTF-8 "ýĕ\" too, and a "\" after FF: the system's
// names, which the file keeps; and a "&", which a menu takes for a key's mark.
INSTANTIATE_TEST_SUITE_P(ShiftJisAndRawByte, NamesInAnyBytes,
                         ::testing::Values("\x83\x5C\x83\x74\x83\x67", "\x83\x74\x83\x48", "raw\xFF",
                                           "\x95\x5C", "\x83\x7C", "\xC3\xBD\xC4\x95\x5C", "\xFF\x5C", "R&D"));

TEST(LocationBar, SplitsThePathIntoButtons) {
  const auto exists = [](const QString &) { return true; };
  const auto folders = [](const QString &path) { return path != QStringLiteral("/site/gone"); };
  const std::vector<TLocationBarData> buttons =
      TLocationBar::ButtonsFor(QStringLiteral("/site/css/main.css"), exists, folders);
  ASSERT_EQ(buttons.size(), 4u);
  const std::pair<const char *, int> expected[] = {{"/", 1}, {"site", 1}, {"css", 1}, {"main.css", 3}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[i].Caption, QString::fromLatin1(expected[i].first));
    EXPECT_EQ(buttons[i].Kind, expected[i].second);
  }
  EXPECT_EQ(buttons[2].Path, QStringLiteral("/site/css"));
  EXPECT_EQ(TLocationBar::ButtonsFor(QStringLiteral("/site/gone/a.html"), exists, folders)[2].Kind, 2);
  const auto unsaved = TLocationBar::ButtonsFor(QString(), exists, folders);
  ASSERT_EQ(unsaved.size(), 1u);
  EXPECT_EQ(unsaved[0].Caption, QStringLiteral("ファイルが保存されていません"));
  EXPECT_EQ(unsaved[0].Kind, 4);
}

TEST(PictureBrowser, ListsPicturesAndInsertsTheTag) {
  KlTest::TempDataFolder data;
  TAppInfoFixture f(data.Path());
  QTemporaryDir dir;
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("b.png"))));
  ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("A.PNG"))));
  Touch(dir.filePath(QStringLiteral("note.txt")));
  // A vector picture is a picture too.
  QFile svg(dir.filePath(QStringLiteral("c.svg")));
  ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
  svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"6\"><rect width=\"8\" height=\"6\"/></svg>");
  svg.close();
  QDir().mkdir(dir.filePath(QStringLiteral("sub")));
  PictureBrowserParts parts(f);
  TPictureBrowserForm &browser = parts.Browser;
  browser.ChangeFolder(dir.path());
  QStringList names;
  for (const auto &item : browser.Items)
    names << item->Name;
  EXPECT_EQ(names.first(), QStringLiteral("sub"));
  EXPECT_EQ(names.size(), 4);
  EXPECT_TRUE(names.contains(QStringLiteral("c.svg")));
  EXPECT_FALSE(names.contains(QStringLiteral("note.txt")));
  Touch(dir.filePath(QStringLiteral("page.html")));
  f.AppInfo->OpenFile(dir.filePath(QStringLiteral("page.html")), omOpenOrActivate, 0, false);
  browser.ShowPicture(dir.filePath(QStringLiteral("b.png")), false);
  EXPECT_EQ(browser.PictureWidth, 40);
  EXPECT_EQ(browser.PictureHeight, 30);
  browser.UseWidth->setChecked(true);
  browser.FormActivate();
  EXPECT_FALSE(browser.UseClass->isEnabled());
  EXPECT_EQ(browser.UseClass->itemText(0), QStringLiteral("適用なし"));
  EXPECT_TRUE(browser.ImageTag().startsWith(QStringLiteral("<IMG src=\"")));
  EXPECT_TRUE(browser.ImageTag().endsWith(QStringLiteral("b.png\" alt=\"\" width=\"40\">")));
  browser.ShowPicture(dir.filePath(QStringLiteral("gone.png")), false);
  EXPECT_EQ(browser.PictureWidth, -1);
}

// Favourites named with a line break or a tab show one readable line each in
// the browser's favourites menu, told apart from a blank.
TEST(PictureBrowser, FavouritesWithControlCharactersShowReadably) {
  KlTest::TempDataFolder data;
  TAppInfoFixture f(data.Path());
  PictureBrowserParts parts(f);
  TPictureBrowserForm &browser = parts.Browser;
  const QString favorites = f.AppInfo->FavoriteFolder;
  ASSERT_TRUE(QDir().mkpath(favorites + QStringLiteral("/g\nh")));
  TIniFile(favorites + QStringLiteral("/a\tb.dat")).WriteString(QStringLiteral("FAVORITE"), QStringLiteral("Path"), data.Path());
  emit browser.QuickFavoriteMenu->aboutToShow();
  QStringList captions;
  for (QAction *item : browser.QuickFavoriteMenu->actions())
    captions << item->text();
  EXPECT_TRUE(captions.contains(QStringLiteral("g\u23CEh"))) << captions.join(u'|').toStdString();
  EXPECT_TRUE(captions.contains(QStringLiteral("a\u21E5b"))) << captions.join(u'|').toStdString();
}

// A file that cannot be read as a picture shows the failure mark, whose size
// is not the picture's: the tag inserted for it gets no width or height.
TEST(PictureBrowser, AFileThatIsNoPictureHasNoSize) {
  KlTest::TempDataFolder data;
  TAppInfoFixture f(data.Path());
  QTemporaryDir dir;
  const QString page = dir.filePath(QStringLiteral("page.html"));
  Touch(page);
  f.AppInfo->OpenFile(page, omOpenOrActivate, 0, false);
  const QString broken = dir.filePath(QStringLiteral("broken.png"));
  KlTest::WriteFile(broken, QByteArray("\x89PNG\r\n\x1A\nnot a picture"));
  PictureBrowserParts parts(f);
  TPictureBrowserForm &browser = parts.Browser;
  browser.ChangeFolder(dir.path());
  browser.ShowPicture(broken, false);
  EXPECT_EQ(browser.PictureWidth, -1);
  EXPECT_EQ(browser.PictureHeight, -1);
  EXPECT_EQ(browser.InfoImageSize->text(), QStringLiteral("-"));
  browser.UseWidth->setChecked(true);
  browser.UseHeight->setChecked(true);
  EXPECT_TRUE(browser.ImageTag().endsWith(QStringLiteral("broken.png\" alt=\"\">"))) << browser.ImageTag().toStdString();
}

}  // namespace
