// The small dialogs and the picture browser, headless.
#include "panels/FileDialogs.h"
#include "panels/LocationBar.h"
#include "panels/PictureBrowser.h"

#include "AppInfoTestSupport.h"
#include "common/TestSupport.h"
#include "documents/TAnyPicture.h"
#include "markup/HtmlMethod.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

using namespace KlDocumentsTest;

namespace {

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
  form.ValueBox->setText(QStringLiteral("made"));
  form.Button1Click();  // exists: reported, closed
  EXPECT_FALSE(form.Created);
  EXPECT_TRUE(answers.Requests().back().Text.contains(QStringLiteral("フォルダの作成に失敗しました")));
  TCreateDirForm cancelled;
  cancelled.show();
  cancelled.Button2Click();
  EXPECT_FALSE(cancelled.Created);
}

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
  TAnyPicture pictures;
  THtmlMethod html;
  QWidget panel;
  QLineEdit search;
  TFileSelector selector(*f.AppInfo, &pictures, &panel, &search, nullptr, TFileSelectorHost());
  TPictureBrowserForm browser(*f.AppInfo, selector, pictures, html, *f.Host.Memo(), TPictureBrowserHost());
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

}  // namespace
