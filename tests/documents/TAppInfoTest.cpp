#include "documents/TAppInfo.h"

#include "AppInfoTestSupport.h"
#include "DocumentsTestSupport.h"
#include "common/TestSupport.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace KlDocumentsTest;

namespace {

class TAppInfoTest : public ::testing::Test {
 protected:
  TAppInfoTest() : F(FData.Path()) {}

  TAppInfo &App() { return *F.AppInfo; }
  TNotePad *Memo() { return F.Host.Memo(); }
  QString File(const QString &name, const QByteArray &bytes) {
    return WriteBytes(FData.FilePath(name), bytes);
  }
  // A folder in place of a file: it exists, and reading it fails.
  static void MakeUnreadable(const QString &path) {
    QFile::remove(path);
    QDir().mkpath(path);
  }
  QString Captions() const {
    QStringList captions;
    for (const auto &tab : F.AppInfo->Tabs)
      captions << tab->Caption;
    return captions.join(u',');
  }
  QString ActiveCaption() {
    const TTabItem *tab = App().GetActiveTab();
    return tab ? tab->Caption : u"<none>"_qs;
  }

  KlTest::TempDataFolder FData;
  TAppInfoFixture F;
};

TEST_F(TAppInfoTest, DataFolderNamesItsSubFolders) {
  App().SetDataFolder(u"/x/data"_qs);
  EXPECT_EQ(App().TempFolder, u"/x/data/.temp"_qs);
  EXPECT_EQ(App().SnippetFolder, u"/x/data/snippet"_qs);
  EXPECT_EQ(App().SusieFolder, u"/x/data/susie"_qs);
  // Used as given: a trailing separator doubles, nothing is normalised.
  App().SetDataFolder(u"/x/data/"_qs);
  EXPECT_EQ(App().FavoriteFolder, u"/x/data//favorite"_qs);
  EXPECT_EQ(App().ApplicationName, u"Kestline5"_qs);
  EXPECT_EQ(App().VersionNumber, 522);
}

TEST(TAppInfoFresh, CurrentFolderIsASpaceUntilSet) {
  KlTest::TempDataFolder data;
  TAppInfoFixture f(data.Path());
  EXPECT_EQ(f.AppInfo->CurrentFolder, u" "_qs);
  EXPECT_EQ(f.AppInfo->TabCounter, 1);
  EXPECT_TRUE(f.AppInfo->Ready);
}

TEST_F(TAppInfoTest, SettingsAndTheirDefaults) {
  EXPECT_EQ(App().DefaultExt, u"html"_qs);
  EXPECT_TRUE(App().ModeAutoDetect);
  EXPECT_TRUE(App().UseFileLog);
  EXPECT_EQ(App().FileLogMaxCount, 10);
  EXPECT_EQ(App().FileLogDeleteDay, 30);
  EXPECT_EQ(App().FileControl->NewFileCode(), fcANSI);
  EXPECT_EQ(App().FileControl->SaveAsCode(), 0);

  struct {
    int newFile, saveAs, expectedNew, expectedSaveAs;
  } const cases[] = {{0, 0, fcANSI, 0}, {1, 1, fcEUC, fcANSI}, {2, 2, fcUTF8U, fcEUC}, {2, 3, fcUTF8U, fcUTF8U}};
  for (const auto &c : cases) {
    Settings().WriteIniInteger(u"Kestline.ini"_qs, u"EDIT"_qs, u"CharcodeNewFile"_qs, c.newFile);
    Settings().WriteIniInteger(u"Kestline.ini"_qs, u"EDIT"_qs, u"CharcodeSaveAs"_qs, c.saveAs);
    // "Save" and "SAVE" are one section.
    Settings().WriteIniInteger(u"Kestline.ini"_qs, u"SAVE"_qs, u"Trim"_qs, 1);
    App().LoadSettings();
    EXPECT_EQ(App().FileControl->NewFileCode(), c.expectedNew) << c.newFile;
    EXPECT_EQ(App().FileControl->SaveAsCode(), c.expectedSaveAs) << c.saveAs;
    EXPECT_TRUE(App().Trim);
  }
}

TEST_F(TAppInfoTest, ModeNames) {
  const std::pair<THighlightMode, const char16_t *> cases[] = {
      {hmHtml, u"HTML"}, {hmCss, u"CSS"}, {hmVisualBasic, u"VB"}, {hmCSharp, u"C#"},
      {hmDefault, u"標準"}, {hmBat, u"標準"}, {hmUwsc, u"標準"}};
  for (const auto &[mode, name] : cases) {
    Memo()->SetEditMode(mode);
    EXPECT_EQ(TAppInfo::GetModeName(Memo()), QString::fromUtf16(name)) << int(mode);
  }
}

TEST_F(TAppInfoTest, OpeningAFileShowsItInANewTab) {
  App().OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  const QString path = File(u"page.html"_qs, "<p>hello</p>\r\n");
  App().OpenFile(path, omOpenOrActivate, 0, false);
  // The untouched first document was replaced by the file.
  EXPECT_EQ(Captions(), u"page.html"_qs);
  EXPECT_EQ(Memo()->Text(), u"<p>hello</p>\n"_qs);
  EXPECT_EQ(F.Host.Caption(), u"Kestline5 - page.html"_qs);
  EXPECT_EQ(F.Host.Status[6], u"CR+LF"_qs);
  EXPECT_EQ(F.Host.Status[3], u"HTML"_qs);
  EXPECT_EQ(App().CurrentFolder, FData.Path());
  EXPECT_EQ(App().GetActiveFileName(), path);
  EXPECT_FALSE(Memo()->Modified());

  // The same file again: no second tab, the editor is untouched.
  Memo()->SetSelectedText(u"x"_qs);
  App().OpenFile(path, omOpenOrActivate, 0, false);
  EXPECT_EQ(App().TabCount(), 1);
  EXPECT_EQ(Memo()->Text(), u"x<p>hello</p>\n"_qs);
}

// A file named in Shift_JIS bytes or with a lone 0xFF is there: its tab has
// the icon of a file, as any other file's has, not the mark of a missing one.
TEST_F(TAppInfoTest, ATabOfANameInAnyBytesHasAFileIcon) {
  for (const QByteArray &name : {QByteArray("\x83\x79\x81\x5B\x83\x57.html"), QByteArray("raw\xFF")}) {
    SCOPED_TRACE(name.toPercentEncoding().toStdString());
    const QString path = File(NativePath::FromNative(name), "<p>x</p>");
    App().OpenFile(path, omOpenOrActivate, 0, false);
    ASSERT_NE(App().GetActiveTab(), nullptr);
    EXPECT_EQ(App().GetActiveTab()->FullPath, path);
    EXPECT_FALSE(App().GetActiveTab()->Icon.isNull());
    NativePath::RemoveAll(path);  // the data folder's own removal reads names as UTF-8
  }
}

// A name of hundreds of signs is shortened in its tab between whole signs,
// so that the tab bar does not widen past the window.
TEST_F(TAppInfoTest, AVeryLongNameIsShortenedInItsTab) {
  const QString path = File(NativePath::FromNative(QByteArray(250, '\xFF') + ".html"), "<p>x</p>");
  App().OpenFile(path, omOpenOrActivate, 0, false);
  ASSERT_NE(App().GetActiveTab(), nullptr);
  const QString caption = App().GetActiveTab()->Caption;
  EXPECT_LE(caption.size(), 48);
  EXPECT_TRUE(caption.startsWith(u"\uFFFDFF\uFFFDFF"_qs) && caption.endsWith(u"\uFFFDFF.html"_qs)) << caption.toStdString();
  EXPECT_TRUE(caption.contains(u'…'));
  EXPECT_EQ(App().GetActiveTab()->FullPath, path);
  NativePath::RemoveAll(path);
}

TEST_F(TAppInfoTest, UntitledDocumentIsKeptWhenModifiedOrMadeByCommand) {
  App().OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  F.Type(u"draft"_qs);
  App().OpenFile(File(u"a.txt"_qs, "a"), omOpenOrActivate, 0, true);
  EXPECT_EQ(Captions(), u"a.txt,NewFile <0>"_qs);

  App().CloseAllTabs(true, false);
  App().OpenFile(QString(), omNewDocument, 0, true);
  const QString numbered = ActiveCaption();
  EXPECT_TRUE(numbered.startsWith(u"NewFile <"_qs) && numbered != u"NewFile <0>"_qs) << numbered.toStdString();
  App().OpenFile(File(u"b.txt"_qs, "b"), omOpenOrActivate, 0, true);
  EXPECT_EQ(App().TabCount(), 2);
}

TEST_F(TAppInfoTest, TabTextsSurviveSwitching) {
  const QString a = File(u"a.txt"_qs, "alpha");
  const QString b = File(u"b.txt"_qs, "beta");
  App().OpenFile(a, omOpenOrActivate, 0, true);
  F.Type(u"1"_qs);
  App().OpenFile(b, omOpenOrActivate, 0, true);
  EXPECT_EQ(Memo()->Text(), u"beta"_qs);
  App().OpenFile(App().GetTabAt(1)->Id, omOpenOrActivate, 0, true);  // a tab id as the target
  EXPECT_EQ(Memo()->Text(), u"1alpha"_qs);
  EXPECT_TRUE(Memo()->Modified());
  EXPECT_EQ(F.Host.Caption(), u"Kestline5 - a.txt （更新）"_qs);
  // The snapshot is read, never the file, even when the file changed.
  File(u"a.txt"_qs, "changed on disk");
  App().OpenFile(b, omOpenOrActivate, 0, true);
  App().OpenFile(a, omOpenOrActivate, 0, true);
  EXPECT_EQ(Memo()->Text(), u"1alpha"_qs);
}

// A file the file selector listed that is gone says so, as each way of
// opening words it; a link there that leads round in a loop or to nothing
// says the system's reason, whichever way it is opened.
TEST_F(TAppInfoTest, AListedNameThatLeadsToNoFileSaysWhy) {
  App().OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  ASSERT_TRUE(QFile::link(u"loopB"_qs, FData.FilePath(u"loopA"_qs)));
  ASSERT_TRUE(QFile::link(u"loopA"_qs, FData.FilePath(u"loopB"_qs)));
  ASSERT_TRUE(QFile::link(u"nowhere"_qs, FData.FilePath(u"dangling"_qs)));
  const QString loop = u"ファイル loopA を開けません: リンクが循環しているか、たどるリンクが多すぎます。"_qs;
  const QString dangling = u"ファイル dangling を開けません: リンク先のファイルがありません。"_qs;
  const struct {
    int Mode;
    QString Gone;
  } modes[] = {
      {omOpenInBackground, u"ファイル gone.html が見つかりませんでした。ファイルセレクタを最新の情報に更新してください。"_qs},
      {omOpenOrActivate, u"ファイル gone.html が見つかりませんでした。\r\nファイルの存在をご確認ください。"_qs},
      {omOpenInCurrentTab, u"gone.html の読込に失敗しました。\r\nこのファイルはすでに存在しない可能性があります。"
                           u"ファイルセレクタを最新の情報に更新してください。"_qs},
  };
  for (const auto &m : modes) {
    for (const auto &[name, says] : {std::pair{u"loopA"_qs, loop}, std::pair{u"dangling"_qs, dangling},
                                     std::pair{u"gone.html"_qs, m.Gone}}) {
      KlTest::MessageBoxAnswers answers(IDOK);
      App().OpenFile(FData.FilePath(name), m.Mode, 0, true);
      ASSERT_EQ(answers.Requests().size(), 1u) << m.Mode << ' ' << name.toStdString();
      EXPECT_EQ(answers.Requests()[0].Text, says) << m.Mode;
    }
  }
  EXPECT_EQ(Captions(), u"NewFile <0>"_qs);
}

TEST_F(TAppInfoTest, RefusedFiles) {
  App().OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  KlTest::MessageBoxAnswers answers(IDOK);
  const QString binary = File(u"image.bin"_qs, QByteArray("\x01\x02\x03text", 7));
  App().OpenFile(binary, omOpenOrActivate, 0, true);
  ASSERT_GT(F.Host.GlobalOutput()->Count(), 0);
  EXPECT_EQ(F.Host.GlobalOutput()->Items(0).Result, u"バイナリファイルの読込をキャンセルしました"_qs);
  EXPECT_EQ(Captions(), u"NewFile <0>"_qs);
  EXPECT_EQ(F.Host.LogPaneShown, 1);  // a refusal the user sees

  // A file that opens but cannot be read is called unreadable, not binary.
  App().OpenFile(u"/proc/self/mem"_qs, omOpenOrActivate, 0, true);
  EXPECT_EQ(F.Host.GlobalOutput()->Items(0).Result, u"ファイルを読み取れませんでした"_qs);
  EXPECT_EQ(F.Host.LogPaneShown, 2);
  EXPECT_EQ(Captions(), u"NewFile <0>"_qs);

  // A path that exists but cannot be read as a file is refused the same way.
  QDir(FData.Path()).mkdir(u"folder.html"_qs);
  App().OpenFile(FData.FilePath(u"folder.html"_qs), omOpenOrActivate, 0, true);
  EXPECT_EQ(F.Host.GlobalOutput()->Items(0).Target, u"folder.html"_qs);
  EXPECT_EQ(Captions(), u"NewFile <0>"_qs);

  // A FIFO is refused before anything waits for a writer.
  const QString fifo = FData.FilePath(u"pipe.html"_qs);
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  App().OpenFile(fifo, omOpenOrActivate, 0, true);
  EXPECT_EQ(F.Host.GlobalOutput()->Items(0).Result, u"通常のファイルではないため開けません"_qs);
  EXPECT_EQ(Captions(), u"NewFile <0>"_qs);

  // A text past the largest the editor holds (a sparse file: nothing of it
  // is read) is refused with its size.
  const QString huge = FData.FilePath(u"huge.txt"_qs);
  {
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<script>\n");
    ASSERT_TRUE(file.resize(qint64(2200) * 1000 * 1000));
  }
  App().OpenFile(huge, omOpenOrActivate, 0, true);
  EXPECT_EQ(F.Host.GlobalOutput()->Items(0).Result, u"ファイルが大きすぎるため開けません"_qs);
  EXPECT_TRUE(F.Host.GlobalOutput()->Items(0).Hint.contains(u"2200000000 バイト"_qs));
  EXPECT_EQ(Captions(), u"NewFile <0>"_qs);

  // A missing file is reported as missing, not as binary.
  App().OpenFile(FData.FilePath(u"gone.html"_qs), omOpenOrActivate, 0, true);
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.contains(u"gone.html が見つかりませんでした。"_qs));
  EXPECT_EQ(App().TabCount(), 1);
}

TEST_F(TAppInfoTest, FailedReadOfTheActiveTabActivatesANeighbour) {
  const QString a = File(u"a.txt"_qs, "alpha");
  const QString b = File(u"b.txt"_qs, "beta");
  App().OpenFile(a, omOpenOrActivate, 0, true);
  App().OpenFile(b, omOpenOrActivate, 0, true);
  // The encoding question is cancelled while b is read again.
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"EDIT"_qs, u"CharcodeRead"_qs, 3);
  App().LoadSettings();
  // Plain 7-bit text decides no encoding: the question comes up.
  TTabItem *active = App().GetActiveTab();
  App().SetTabFile(active, b);
  bool ok = true;
  KlTest::ActOnModal([&] { ok = App().ActivateTab(active, 0); }, [](QWidget *dialog) {
    static_cast<QDialog *>(dialog)->reject();
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(Captions(), u"a.txt"_qs);
  EXPECT_EQ(ActiveCaption(), u"a.txt"_qs);
  EXPECT_EQ(Memo()->Text(), u"alpha"_qs);
}

TEST_F(TAppInfoTest, UnreadableSnapshotNeverShowsAnotherTabsText) {
  const QString a = File(u"a.txt"_qs, "alpha");
  App().OpenFile(a, omOpenOrActivate, 0, true);
  App().OpenFile(QString(), omNewDocument, 0, true);
  F.Type(u"untitled text"_qs);
  TTabItem *untitled = App().GetActiveTab();
  TTabItem *fileTab = App().FindTabByPath(a);
  App().OpenFile(a, omOpenOrActivate, 0, true);
  ASSERT_EQ(ActiveCaption(), u"a.txt"_qs);

  // An untitled tab whose text is only in its snapshot (the tab does not
  // hold it, as after a restart), and the snapshot cannot be read (a folder
  // stands in its place): nothing changes.
  untitled->Held = THeldText();
  MakeUnreadable(App().SnapshotPath(untitled));
  EXPECT_FALSE(App().ActivateTab(untitled, 0));
  EXPECT_EQ(ActiveCaption(), u"a.txt"_qs);
  EXPECT_EQ(Memo()->Text(), u"alpha"_qs);

  // A tab with a file falls back to reading the file.
  App().OpenFile(QString(), omNewDocument, 0, true);
  fileTab->Held = THeldText();
  MakeUnreadable(App().SnapshotPath(fileTab));
  EXPECT_TRUE(App().ActivateTab(fileTab, 0));
  EXPECT_EQ(App().ActiveTabId, fileTab->Id);
  EXPECT_EQ(Memo()->Text(), u"alpha"_qs);
}

TEST_F(TAppInfoTest, NewTabPlacement) {
  const struct {
    int openAt;
    const char16_t *order;
  } cases[] = {{0, u"c,b,a"}, {1, u"a,b,c"}, {2, u"c,b,a"}, {3, u"a,b,c"}, {7, u"a,b,c"}};
  for (const auto &c : cases) {
    App().CloseAllTabs(true, false);
    Settings().WriteIniInteger(u"Kestline.ini"_qs, u"FILEBAR"_qs, u"FileTabOpenAt"_qs, c.openAt);
    App().LoadSettings();
    for (const char *name : {"a", "b", "c"})
      App().OpenFile(File(QString::fromLatin1(name), name), omOpenOrActivate, 0, true);
    EXPECT_EQ(Captions(), QString::fromUtf16(c.order)) << c.openAt;
    EXPECT_EQ(ActiveCaption(), u"c"_qs);
    ASSERT_EQ(F.Host.FileBar()->ButtonCount(), 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(F.Host.FileBar()->Button(i)->Caption, App().GetTabAt(i)->Caption);
  }
}

TEST_F(TAppInfoTest, BackgroundAndCurrentTabModes) {
  const QString a = File(u"a.txt"_qs, "alpha");
  const QString b = File(u"b.txt"_qs, "beta");
  const QString c = File(u"c.txt"_qs, "gamma");
  App().OpenFile(a, omOpenOrActivate, 0, true);
  const QString caption = F.Host.Caption();

  App().OpenFile(b, omOpenInBackground, 0, true);
  EXPECT_EQ(Captions(), u"b.txt,a.txt"_qs);
  EXPECT_EQ(ActiveCaption(), u"a.txt"_qs);
  EXPECT_EQ(F.Host.Caption(), caption);
  EXPECT_TRUE(QFileInfo::exists(App().SnapshotPath(App().GetTabAt(0))));
  App().OpenFile(b, omOpenInBackground, 0, true);  // already open: nothing
  EXPECT_EQ(App().TabCount(), 2);

  // Into the current tab: the tab now shows c.
  App().OpenFile(c, omOpenInCurrentTab, 0, true);
  EXPECT_EQ(Captions(), u"b.txt,c.txt"_qs);
  EXPECT_EQ(Memo()->Text(), u"gamma"_qs);
  // A file open in another tab: the question, and on Yes that tab.
  KlTest::MessageBoxAnswers yes(IDYES);
  App().OpenFile(b, omOpenInCurrentTab, 0, true);
  EXPECT_EQ(ActiveCaption(), u"b.txt"_qs);
  EXPECT_EQ(yes.Requests().size(), 1u);
}

TEST_F(TAppInfoTest, TheFileSelectorFollowsAsConfigured) {
  QDir(FData.Path()).mkdir(u"sub"_qs);
  const QString inSub = File(u"sub/x.html"_qs, "x");
  const QString inRoot = File(u"y.html"_qs, "y");
  const struct {
    bool adjustFileSelector;
    bool adjustOnly;
    bool follows;
  } cases[] = {{false, true, false}, {false, false, true}, {true, true, true}};
  for (const auto &c : cases) {
    Settings().WriteIniInteger(u"Kestline.ini"_qs, u"FILEBAR"_qs, u"AdjustFileSelector"_qs, c.adjustFileSelector);
    App().LoadSettings();
    App().OpenFile(inRoot, omOpenOrActivate, 0, false);
    ASSERT_EQ(App().CurrentFolder, FData.Path());
    App().OpenFile(inSub, omOpenOrActivate, 0, c.adjustOnly);
    EXPECT_EQ(App().CurrentFolder, c.follows ? FData.FilePath(u"sub"_qs) : FData.Path())
        << c.adjustFileSelector << c.adjustOnly;
  }
}

TEST_F(TAppInfoTest, PathsCompareExactly) {
  const QString lower = File(u"page.html"_qs, "a");
  const QString upper = File(u"PAGE.html"_qs, "b");
  App().OpenFile(lower, omOpenOrActivate, 0, true);
  App().OpenFile(upper, omOpenOrActivate, 0, true);
  EXPECT_EQ(App().TabCount(), 2);
  EXPECT_EQ(App().FindTabByPath(upper)->Caption, u"PAGE.html"_qs);
}

}  // namespace

// Switching hands a tab's text back from memory. Whatever the user did in
// between, the editor must then show what reading the tab back from its
// snapshot shows (a second document manager switches that way), and what the
// user typed.
TEST_F(TAppInfoTest, SwitchingFromMemoryShowsWhatTheSnapshotShows) {
  const QString slowFolder = FData.FilePath(u"slow"_qs);
  QDir().mkpath(slowFolder);
  TAppInfoFixture slow(slowFolder);
  TAppInfoFixture *const both[] = {&F, &slow};
  const QString files[] = {File(u"crlf.html"_qs, "<p>one</p>\r\n<p>two</p>\r\n"),
                           File(u"lf.css"_qs, "a {}\nb {}\n"), File(u"plain.txt"_qs, "no break")};
  std::vector<TTabItem *> tabs[2];
  QString expected[] = {u"<p>one</p>\n<p>two</p>\n"_qs, u"a {}\nb {}\n"_qs, u"no break"_qs, QString()};
  for (int f = 0; f < 2; ++f) {
    TAppInfo &app = *both[f]->AppInfo;
    for (const QString &file : files) {
      app.OpenFile(file, omOpenOrActivate, 0, true);
      tabs[f].push_back(app.GetActiveTab());
    }
    app.OpenFile(QString(), omNewDocument, 0, true);
    tabs[f].push_back(app.GetActiveTab());
  }
  // Each step: switch to `tab` (the slow manager drops every text a tab holds
  // and writes every snapshot, as before texts were held), then type at
  // `at`, select, set a bookmark or undo.
  struct Step {
    int tab;
    int at;
    const char16_t *typed;
    int selStart;
    int selLength;
    bool mark;
    bool undo;
  };
  const Step steps[] = {
      {0, 3, u"x", 1, 2, true, false},    {1, 0, u"", 4, 0, false, false},
      {0, 0, u"", 0, 5, true, false},     {3, 0, u"新しい\n文書", 2, 1, false, false},
      {2, 8, u"!\r\nmore", 0, 0, true, true}, {1, 10, u"c {}\n", 2, 3, false, false},
      {3, 0, u"", 1, 1, false, false},    {0, 0, u"<!-- -->", 4, 4, true, false},
      {2, 0, u"", 0, 0, false, false},    {1, 0, u"", 0, 0, false, true},
      {0, 0, u"", 3, 0, false, false},    {3, 2, u"y", 0, 6, true, false},
  };
  for (int n = 0; n < int(std::size(steps)); ++n) {
    const Step &step = steps[n];
    SCOPED_TRACE(n);
    for (int f = 0; f < 2; ++f) {
      TAppInfoFixture &fixture = *both[f];
      if (f == 1) {
        for (const auto &tab : fixture.AppInfo->Tabs) {
          tab->Held = THeldText();
          tab->SnapshotEdits = 0;
        }
      }
      fixture.AppInfo->OpenFile(tabs[f][size_t(step.tab)]->Id, omOpenOrActivate, 0, true);
      TNotePad *memo = fixture.Host.Memo();
      if (*step.typed) {
        memo->Select(step.at, 0);
        fixture.Type(QString::fromUtf16(step.typed));
      }
      if (step.undo)
        memo->Undo();
      memo->Select(step.selStart, step.selLength);
      if (step.mark)
        memo->AddMark(step.selStart);
    }
    if (*step.typed && !step.undo) {
      QString typed = QString::fromUtf16(step.typed);
      expected[step.tab].insert(step.at, typed.replace(u"\r\n"_qs, u"\n"_qs));
    }
    TNotePad *fast = F.Host.Memo();
    TNotePad *read = slow.Host.Memo();
    EXPECT_EQ(fast->Text(), expected[step.tab]);
    EXPECT_EQ(fast->Text(), read->Text());
    EXPECT_EQ(fast->SelectionStart(), read->SelectionStart());
    EXPECT_EQ(fast->SelectionLength(), read->SelectionLength());
    EXPECT_EQ(fast->Modified(), read->Modified());
    EXPECT_EQ(fast->MarkCount(), read->MarkCount());
    EXPECT_EQ(fast->CanUndo(), read->CanUndo());
    EXPECT_EQ(fast->CanRedo(), read->CanRedo());
    EXPECT_EQ(fast->ReturnCode(), read->ReturnCode());
    EXPECT_EQ(F.Host.Caption(), slow.Host.Caption());
    for (size_t i = 0; i < tabs[0].size(); ++i) {
      EXPECT_EQ(tabs[0][i]->Modified, tabs[1][i]->Modified) << i;
      EXPECT_EQ(tabs[0][i]->SelStart, tabs[1][i]->SelStart) << i;
      EXPECT_EQ(tabs[0][i]->SelLength, tabs[1][i]->SelLength) << i;
    }
  }
  // Every tab was left at least once: the snapshots agree too.
  F.AppInfo->StoreSnapshot(F.AppInfo->GetActiveTab());
  slow.AppInfo->StoreSnapshot(slow.AppInfo->GetActiveTab());
  for (size_t i = 0; i < tabs[0].size(); ++i)
    EXPECT_EQ(ReadBytes(App().SnapshotPath(tabs[0][i])), ReadBytes(slow.AppInfo->SnapshotPath(tabs[1][i]))) << i;
}

// A text that did not change since its snapshot is not written again, by a
// switch or by the backup timer; a changed one is, and a snapshot that
// cannot be written is reported once while the text stays in its tab.
TEST_F(TAppInfoTest, OnlyAChangedTextIsSnapshotted) {
  const QString a = File(u"a.txt"_qs, "alpha");
  const QString b = File(u"b.txt"_qs, "beta");
  App().OpenFile(a, omOpenOrActivate, 0, true);
  TTabItem *tabA = App().GetActiveTab();
  App().OpenFile(b, omOpenOrActivate, 0, true);
  const QString snapshotA = App().SnapshotPath(tabA);
  ASSERT_EQ(ReadBytes(snapshotA), QByteArray("alpha"));
  const auto backups = [&] { return QDir(App().TempFolder).entryList({u"*.bak"_qs}).size(); };

  // A marker in place of the snapshot shows whether it is written again.
  WriteBytes(snapshotA, "marker");
  App().OpenFile(a, omOpenOrActivate, 0, true);
  EXPECT_EQ(Memo()->Text(), u"alpha"_qs);  // from memory, not from the snapshot
  App().RunAutoBackup();
  App().OpenFile(b, omOpenOrActivate, 0, true);
  EXPECT_EQ(ReadBytes(snapshotA), QByteArray("marker"));

  // Typed and undone is a change as well: the text is written.
  App().OpenFile(a, omOpenOrActivate, 0, true);
  F.Type(u"1"_qs);
  App().RunAutoBackup();
  EXPECT_EQ(ReadBytes(snapshotA), QByteArray("1alpha"));
  const qsizetype backupsAfterTick = backups();
  App().OpenFile(b, omOpenOrActivate, 0, true);
  EXPECT_EQ(ReadBytes(snapshotA), QByteArray("1alpha"));
  EXPECT_EQ(backups(), backupsAfterTick);  // no numbered backup of the same text

  // The snapshot cannot be written (a folder stands in its place): the user
  // is told once, and the text lives on in its tab.
  App().OpenFile(a, omOpenOrActivate, 0, true);
  F.Type(u"2"_qs);
  QFile::remove(snapshotA);
  QDir().mkpath(snapshotA);
  KlTest::MessageBoxAnswers answers(IDOK);
  App().OpenFile(b, omOpenOrActivate, 0, true);
  App().OpenFile(a, omOpenOrActivate, 0, true);
  EXPECT_EQ(Memo()->Text(), u"12alpha"_qs);  // typed where the caret was left
  F.Type(u"3"_qs);
  App().OpenFile(b, omOpenOrActivate, 0, true);
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.contains(u"復元用の控えを書き込めませんでした"_qs));
  App().OpenFile(a, omOpenOrActivate, 0, true);
  EXPECT_EQ(Memo()->Text(), u"123alpha"_qs);
}
