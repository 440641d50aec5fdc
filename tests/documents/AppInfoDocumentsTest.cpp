#include "documents/AppInfoDocuments.h"

#include "AppInfoTestSupport.h"
#include "DocumentsTestSupport.h"
#include "common/TestSupport.h"
#include "markup/HtmlMethod.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace KlDocumentsTest;

namespace {

// Two tabs: a style sheet edited but not saved (now in the background, its
// text only in its snapshot) and the page being edited.
class AppInfoDocumentsTest : public ::testing::Test {
 protected:
  AppInfoDocumentsTest() : F(FData.Path()), Docs(*F.AppInfo) {
    Sheet = WriteBytes(FData.FilePath(u"a.css"_qs), ".saved {}\n");
    Page = WriteBytes(FData.FilePath(u"b.html"_qs), "<p>b</p>\n");
    App().OpenFile(Sheet, omOpenOrActivate, 0, true);
    F.Type(u".typed {}\n"_qs);
    App().OpenFile(Page, omOpenOrActivate, 0, true);
  }
  TAppInfo &App() { return *F.AppInfo; }

  KlTest::TempDataFolder FData;
  TAppInfoFixture F;
  TAppInfoDocuments Docs;
  QString Sheet;
  QString Page;
};

TEST_F(AppInfoDocumentsTest, ActiveTabAndFolder) {
  EXPECT_EQ(Docs.ActiveFileName(), Page);
  EXPECT_FALSE(Docs.IsActiveUntitled());
  EXPECT_EQ(Docs.ActiveText(), u"<p>b</p>\n"_qs);
  App().CurrentFolder = FData.Path();
  EXPECT_EQ(Docs.CurrentFolder(), FData.Path());
  App().OpenFile(QString(), omNewDocument, 0, true);
  EXPECT_TRUE(Docs.IsActiveUntitled());
  EXPECT_EQ(Docs.ActiveFileName(), QString());
}

TEST_F(AppInfoDocumentsTest, OtherModifiedTabIsReadFromItsSnapshot) {
  bool modified = false;
  QString snapshot;
  ASSERT_TRUE(Docs.FindOtherTab(Sheet, modified, snapshot));
  EXPECT_TRUE(modified);
  ASSERT_TRUE(QFileInfo::exists(snapshot));
  QString text;
  ASSERT_TRUE(Docs.LoadTextFile(snapshot, text));
  EXPECT_TRUE(text.startsWith(u".typed {}"_qs)) << text.toStdString();

  // The active tab is never "another" tab, and a path matches exactly.
  EXPECT_FALSE(Docs.FindOtherTab(Page, modified, snapshot));
  EXPECT_FALSE(Docs.FindOtherTab(Sheet + u"x"_qs, modified, snapshot));

  // The markup library sees the unsaved selector, which the file on disk lacks.
  THtmlMethod html;
  html.Documents = &Docs;
  std::vector<QString> selectors;
  ASSERT_TRUE(html.GetSelectorNames(selectors, Sheet));
  EXPECT_NE(std::find(selectors.begin(), selectors.end(), u".typed"_qs), selectors.end());
}

TEST_F(AppInfoDocumentsTest, FilesAreReadSilentlyAndNoticesReachTheLog) {
  const QString sjis = WriteBytes(FData.FilePath(u"sjis.txt"_qs), "\x82\xa0\x82\xa2\x82\xa4");
  QString text;
  EXPECT_TRUE(Docs.LoadTextFile(sjis, text));
  EXPECT_EQ(text, u"あいう"_qs);
  EXPECT_FALSE(Docs.LoadTextFile(FData.FilePath(u"missing.css"_qs), text));

  TGlobalOutput &log = *F.Host.GlobalOutput();
  const int before = log.Count();
  Docs.AddNotice(1, u"相対パスの取得警告"_qs, u"x.png"_qs, u"r"_qs, u"h"_qs);
  ASSERT_EQ(log.Count(), before + 1);
}

}  // namespace
