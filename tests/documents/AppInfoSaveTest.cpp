#include "documents/TAppInfo.h"

#include "AppInfoTestSupport.h"
#include "DocumentsTestSupport.h"
#include "documents/TFileControl.h"
#include "documents/TGlobalOutput.h"
#include "documents/Textfileencoding.h"
#include "editor/view/NotePadView.h"
#include "common/TestSupport.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <QDialog>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace KlDocumentsTest;

namespace {

class AppInfoSaveTest : public ::testing::Test {
 protected:
  AppInfoSaveTest() : F(FData.Path()) { App().CurrentFolder = FData.Path(); }

  TAppInfo &App() { return *F.AppInfo; }
  TNotePad *Memo() { return F.Host.Memo(); }
  QString File(const QString &name, const QByteArray &bytes) { return WriteBytes(FData.FilePath(name), bytes); }
  TTabItem *Open(const QString &path) {
    App().OpenFile(path, omOpenOrActivate, 0, true);
    return App().FindTabByPath(path);
  }
  QString Captions() const {
    QStringList captions;
    for (const auto &tab : F.AppInfo->Tabs)
      captions << tab->Caption;
    return captions.join(u',');
  }

  KlTest::TempDataFolder FData;
  TAppInfoFixture F;
};

TEST_F(AppInfoSaveTest, OverwriteSaveKeepsTheLineBreaksAndCode) {
  const QString path = File(u"page.html"_qs, "one\ntwo\n");
  TTabItem *tab = Open(path);
  Memo()->Select(0, 0);
  F.Type(u"zero "_qs);
  App().SaveTab(tab);
  EXPECT_EQ(ReadBytes(path), QByteArray("zero one\ntwo\n"));
  EXPECT_FALSE(tab->Modified);
  EXPECT_FALSE(Memo()->Modified());
  EXPECT_EQ(F.Host.Caption(), u"Kestline5 - page.html"_qs);
}

// A large 7-bit text is held narrow and written from its bytes: the file and
// the snapshot hold exactly the text, with the tab's line break and code,
// around edits that brought units beyond 7 bits and beyond Latin-1.
TEST_F(AppInfoSaveTest, ANarrowTextIsWrittenInItsCodeAndLineBreak) {
  QByteArray lines;
  for (int n = 0; lines.size() < Textfileencoding::NarrowReadFrom + 4096; ++n)
    lines += "line " + QByteArray::number(n) + " \\~ of a narrow text\n";
  const struct {
    int Code;
    int LineBreak;
    QString Typed;
  } cases[] = {
      {fcUTF8U, lbLF, u"\u00e9\u65e5"_qs}, {fcUTF8U, lbCRLF, u"\u00e9"_qs}, {fcUTF8W, lbCR, u"\u65e5"_qs},
      {fcANSI, lbCRLF, u"\u65e5"_qs},      {fcEUC, lbLF, u"x"_qs},          {fcUNICODE, lbCRLF, u"\u00e9"_qs},
  };
  for (const auto &c : cases) {
    const QString path = File(u"large.txt"_qs, lines);
    App().CloseAllTabs(true, false);
    TTabItem *tab = Open(path);
    ASSERT_TRUE(Memo()->NotePadString()->InternalSB().Narrow());
    Memo()->Select(0, 0);
    F.Type(u"x"_qs);
    Memo()->Select(Memo()->TextLength() / 2, 0);
    F.Type(c.Typed);
    tab->SaveCode = c.Code;
    tab->LineBreak = c.LineBreak;
    App().SaveTab(tab);
    QByteArray expected;
    ASSERT_TRUE(Textfileencoding::EncodeText(TFileControl::ConvertLineBreak(Memo()->Text(), c.LineBreak),
                                             TFileCode(c.Code), expected));
    EXPECT_TRUE(ReadBytes(path) == expected) << c.Code << " " << c.LineBreak;
    EXPECT_TRUE(ReadBytes(App().FinishedSnapshotPath(tab)) ==
                TFileControl::ConvertLineBreak(Memo()->Text(), lbCRLF).toUtf8())
        << c.Code << " " << c.LineBreak;
    EXPECT_FALSE(tab->Modified) << c.Code;
  }
}

TEST_F(AppInfoSaveTest, EveryEncodingAndTheLossySaveQuestion) {
  // "€" is in neither Shift-JIS nor EUC-JP; Yes saves as UTF-8, No writes
  // "?", Cancel writes nothing.
  const struct {
    int code;
    int answer;
    QByteArray expected;
    int savedCode;
  } cases[] = {
      {fcUTF8U, IDOK, "x\xe2\x82\xac \xe3\x81\x82", fcUTF8U},
      {fcUTF8W, IDOK, "\xef\xbb\xbf" "x\xe2\x82\xac \xe3\x81\x82", fcUTF8W},
      {fcUNICODE, IDOK, QByteArray("\xff\xfe" "x\0\xac\x20 \0\x42\x30", 10), fcUNICODE},
      {fcANSI, IDYES, "x\xe2\x82\xac \xe3\x81\x82", fcUTF8U},
      {fcANSI, IDNO, "x? \x82\xa0", fcANSI},
      {fcEUC, IDNO, "x? \xa4\xa2", fcEUC},
      {fcANSI, IDCANCEL, "old", fcANSI},
  };
  for (const auto &c : cases) {
    const QString path = File(u"doc.txt"_qs, "old");
    App().CloseAllTabs(true, false);
    TTabItem *tab = Open(path);
    Memo()->SetText(u"x€ あ"_qs);
    tab->Modified = true;
    tab->SaveCode = c.code;
    KlTest::MessageBoxAnswers answers(c.answer);
    App().SaveTab(tab);
    EXPECT_EQ(ReadBytes(path), c.expected) << c.code << " " << c.answer;
    EXPECT_EQ(tab->SaveCode, c.savedCode) << c.code << " " << c.answer;
    // "?" in the file is not the text in the editor: the tab stays modified.
    const bool replaced = c.answer == IDNO;
    EXPECT_EQ(tab->Modified, c.answer == IDCANCEL || replaced) << c.code;
    EXPECT_EQ(Memo()->Modified(), c.answer == IDCANCEL || replaced) << c.code;
    EXPECT_EQ(F.Host.Status[5].contains(u"1 文字を「?」で保存"_qs), replaced) << c.code;
    // Cancel is no failure: the question is the only box.
    if (c.answer == IDCANCEL || c.answer == IDNO) {
      EXPECT_EQ(answers.Requests().size(), 1u) << c.code;
    }
  }
}

// A broken surrogate fits no encoding: the question does not offer UTF-8 for a
// UTF-8 file, it names what will be written.
TEST_F(AppInfoSaveTest, ABrokenSurrogateIsAskedAboutAsWhatWillBeWritten) {
  for (const int answer : {IDYES, IDNO}) {
    const QString path = File(u"u.txt"_qs, "old");
    App().CloseAllTabs(true, false);
    TTabItem *tab = Open(path);
    Memo()->SetText(u"a"_qs + QChar(0xD842) + u"b"_qs);
    tab->Modified = true;
    tab->SaveCode = fcUTF8U;
    KlTest::MessageBoxAnswers answers(answer);
    App().SaveTab(tab);
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_FALSE(answers.Requests()[0].Text.contains(u"UTF-8 で保存しますか"_qs));
    EXPECT_TRUE(answers.Requests()[0].Text.contains(u"「はい」: UTF-8 で保存します（これらの文字は「?」になります）"_qs))
        << answers.Requests()[0].Text.toStdString();
    EXPECT_EQ(ReadBytes(path), answer == IDYES ? QByteArray("a?b") : QByteArray("old"));
    EXPECT_TRUE(tab->Modified);
  }
}

// Makes a folder refuse new files while its files stay writable: the
// immutable flag for root, whom permissions do not stop, else the mode.
bool RefuseNewFiles(const QString &folder, bool refuse) {
  if (geteuid() != 0)
    return QFile::setPermissions(folder, refuse ? QFile::ReadOwner | QFile::ExeOwner
                                                : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcess chattr;
  chattr.start(u"chattr"_qs, {refuse ? u"+i"_qs : u"-i"_qs, folder});
  return chattr.waitForFinished(5000) && chattr.exitStatus() == QProcess::NormalExit &&
         chattr.exitCode() == 0;
}

TEST_F(AppInfoSaveTest, AFileInAFolderThatTakesNoNewFilesIsWrittenInPlace) {
  QDir(FData.Path()).mkdir(u"shared"_qs);
  const QString path = File(u"shared/page.html"_qs, "old");
  TTabItem *tab = Open(path);
  F.Type(u"new "_qs);
  if (!RefuseNewFiles(FData.FilePath(u"shared"_qs), true))
    GTEST_SKIP() << "cannot make a folder refuse new files here";
  KlTest::MessageBoxAnswers answers(IDOK);
  App().SaveTab(tab);
  RefuseNewFiles(FData.FilePath(u"shared"_qs), false);
  EXPECT_TRUE(answers.Requests().empty());
  EXPECT_EQ(ReadBytes(path), QByteArray("new old"));
  EXPECT_FALSE(tab->Modified);
  EXPECT_EQ(ReadBytes(App().TempFolder + u"/"_qs + TAppInfo::PathDigest(path) + u"~safety.bak"_qs),
            QByteArray("old"));
  const TGlobalOutput *log = F.Host.GlobalOutput();
  ASSERT_GT(log->Count(), 0);
  EXPECT_EQ(log->Items(0).Result, u"直接書き込み"_qs);
}

// A program stopped while it wrote a file in place leaves the file torn and
// its old text only in the safety copy, with a note that the write is
// pending: the next start says so, and the next save keeps that copy under a
// name of its own instead of copying the torn file over it.
TEST_F(AppInfoSaveTest, ACopyOfAWriteThatNeverEndedIsKept) {
  const QString path = File(u"page.html"_qs, "old text");
  // A second name: the file is written in place.
  ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(FData.FilePath(u"other.html"_qs)).constData()), 0);
  const QString stem = App().TempFolder + u"/"_qs + TAppInfo::PathDigest(path);
  QDir().mkpath(App().TempFolder);
  WriteBytes(stem + u"~safety.bak"_qs, "old text");
  WriteBytes(stem + u"~safety.pending"_qs, QFile::encodeName(path));
  WriteBytes(path, "torn");

  App().ReportUnfinishedWritesInPlace();
  const TGlobalOutput *log = F.Host.GlobalOutput();
  ASSERT_EQ(log->Count(), 1);
  EXPECT_EQ(log->Items(0).Result, u"書き込み中断"_qs);
  EXPECT_EQ(F.Host.LogPaneShown, 1);  // a torn file is told, not only logged
  EXPECT_TRUE(log->Items(0).Hint.contains(stem + u"~safety.bak"_qs)) << log->Items(0).Hint.toStdString();

  TTabItem *tab = Open(path);
  F.Type(u"new "_qs);
  App().SaveTab(tab);
  EXPECT_EQ(ReadBytes(path), QByteArray("new torn"));
  EXPECT_EQ(ReadBytes(stem + u"~safety-1.bak"_qs), QByteArray("old text"));
  EXPECT_EQ(ReadBytes(stem + u"~safety.bak"_qs), QByteArray("torn"));
  EXPECT_FALSE(QFile::exists(stem + u"~safety.pending"_qs));
  bool named = false;
  for (int i = 0; i < log->Count(); ++i)
    named = named || log->Items(i).Hint.contains(stem + u"~safety-1.bak"_qs);
  EXPECT_TRUE(named);
}

// A write in place that ends leaves no pending note: the next start is quiet.
TEST_F(AppInfoSaveTest, AWriteInPlaceThatEndedLeavesNothingPending) {
  const QString path = File(u"page.html"_qs, "old");
  ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(FData.FilePath(u"other.html"_qs)).constData()), 0);
  TTabItem *tab = Open(path);
  F.Type(u"new "_qs);
  App().SaveTab(tab);
  EXPECT_EQ(ReadBytes(path), QByteArray("new old"));
  EXPECT_TRUE(QDir(App().TempFolder).entryList({u"*.pending"_qs}, QDir::Files).isEmpty());
  App().ReportUnfinishedWritesInPlace();
  EXPECT_EQ(F.Host.LogPaneShown, 0);
}

// A write in place refused for want of a safety copy leaves the file as it
// was: the box gives that reason and names no copy of an old text, even
// where the copy's bytes were written before the refusal.
TEST_F(AppInfoSaveTest, ASaveRefusedForWantOfASafetyCopyNamesNoCopy) {
  const QString path = File(u"page.html"_qs, "old");
  ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(FData.FilePath(u"other.html"_qs)).constData()), 0);
  const QString stem = App().TempFolder + u"/"_qs + TAppInfo::PathDigest(path);
  QDir().mkpath(App().TempFolder);
  // The pending note cannot be written through a link that leads nowhere.
  ASSERT_EQ(symlink("nowhere/page", QFile::encodeName(stem + u"~safety.pending"_qs).constData()), 0);
  TTabItem *tab = Open(path);
  F.Type(u"new "_qs);
  KlTest::MessageBoxAnswers failed(IDOK);
  App().SaveTab(tab);
  ASSERT_EQ(failed.Requests().size(), 1u);
  const QString box = failed.Requests()[0].Text;
  EXPECT_TRUE(box.contains(TFileControl::NoSafetyCopyText())) << box.toStdString();
  EXPECT_FALSE(box.contains(u"元の内容の控え"_qs)) << box.toStdString();
  EXPECT_EQ(ReadBytes(path), QByteArray("old"));
  EXPECT_TRUE(tab->Modified);
}

// Another program wrote the file after it was read: the save asks first.
TEST_F(AppInfoSaveTest, AFileChangedOnDiskIsNotOverwrittenUnasked) {
  // A name that is no UTF-8 is watched by its own bytes.
  const QString rawName = NativePath::FromNative("\x93\xfa\x96\x7b.html");
  const struct {
    int Answer;
    QByteArray File;
    QString Editor;
    bool Modified;
    QString Name;
  } cases[] = {
      {IDCANCEL, "theirs", u"mine old"_qs, true, rawName},
      {IDCANCEL, "theirs", u"mine old"_qs, true, u"shared.html"_qs},
      {IDYES, "mine old", u"mine old"_qs, false, u"shared.html"_qs},
      {IDNO, "theirs", u"theirs"_qs, false, u"shared.html"_qs},
  };
  for (const auto &c : cases) {
    App().CloseAllTabs(true, false);
    const QString path = File(c.Name, "old");
    TTabItem *tab = Open(path);
    F.Type(u"mine "_qs);
    File(c.Name, "theirs");
    {
      QFile touched;
      NativePath::Open(touched, path, QIODevice::ReadWrite);
      touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    }
    KlTest::MessageBoxAnswers answers(c.Answer);
    App().SaveTab(App().FindTabByPath(path));
    ASSERT_EQ(answers.Requests().size(), 1u) << c.Answer;
    EXPECT_TRUE(answers.Requests()[0].Text.contains(u"ほかのプログラムによって変更されています"_qs));
    EXPECT_EQ(ReadBytes(path), c.File) << c.Answer;
    EXPECT_EQ(Memo()->Text(), c.Editor) << c.Answer;
    tab = App().FindTabByPath(path);
    EXPECT_EQ(tab->Modified, c.Modified) << c.Answer;
  }
  // Saved once, the file is ours again: the next save asks nothing.
  F.Type(u"more "_qs);
  KlTest::MessageBoxAnswers none(IDCANCEL);
  App().SaveTab(App().GetActiveTab());
  EXPECT_TRUE(none.Requests().empty());
  EXPECT_EQ(ReadBytes(FData.FilePath(u"shared.html"_qs)), QByteArray("more theirs"));
}

// Bytes that could not be decoded are reported at reading and asked about
// before the first save writes their replacements.
TEST_F(AppInfoSaveTest, UndecodableBytesAreReportedAndAskedAbout) {
  const QString path = File(u"broken.txt"_qs, "ok\nline \xff\xfe two \xc3\n");
  App().OpenFile(path, omOpenOrActivate, fcUTF8U, true);
  TTabItem *tab = App().FindTabByPath(path);
  ASSERT_NE(tab, nullptr);
  bool reported = false;
  for (int i = 0; i < F.Host.GlobalOutput()->Count(); ++i)
    reported = reported || (F.Host.GlobalOutput()->Items(i).Result == u"変換できないバイト"_qs &&
                            F.Host.GlobalOutput()->Items(i).Hint.contains(u"3 個"_qs) &&
                            F.Host.GlobalOutput()->Items(i).Hint.contains(u"2 行目"_qs));
  EXPECT_TRUE(reported);
  F.Type(u"x"_qs);
  {
    KlTest::MessageBoxAnswers no(IDNO);
    App().SaveTab(tab);
    ASSERT_EQ(no.Requests().size(), 1u);
    EXPECT_TRUE(no.Requests()[0].Text.contains(u"読み込めなかったバイトが 3 個"_qs));
  }
  EXPECT_EQ(ReadBytes(path), QByteArray("ok\nline \xff\xfe two \xc3\n"));
  KlTest::MessageBoxAnswers yes(IDYES);
  App().SaveTab(tab);
  EXPECT_EQ(yes.Requests().size(), 1u);
  EXPECT_NE(ReadBytes(path), QByteArray("ok\nline \xff\xfe two \xc3\n"));
  F.Type(u"y"_qs);
  App().SaveTab(tab);
  EXPECT_EQ(yes.Requests().size(), 1u);  // asked once only
}

// A Latin-1 file whose accented letters code page 932 partly reads as
// kanji and partly cannot read: saving it, even untouched, would write
// replacements over those bytes, so the save asks first.
TEST_F(AppInfoSaveTest, LatinOneTextSavedUntouchedIsAskedAboutBeforeItsBytesAreReplaced) {
  const QByteArray bytes = "<p>Caf\xe9s f\xfcr No\xebl</p>\n";
  const QString path = File(u"latin1.html"_qs, bytes);
  TTabItem *tab = Open(path);
  ASSERT_NE(tab, nullptr);
  EXPECT_GT(tab->LoadResult.Undecodable.Count, 0);
  {
    KlTest::MessageBoxAnswers no(IDNO);
    App().SaveTab(tab);
    ASSERT_EQ(no.Requests().size(), 1u);
    EXPECT_TRUE(no.Requests()[0].Text.contains(u"読み込めなかったバイト"_qs));
  }
  EXPECT_EQ(ReadBytes(path), bytes);
}

// Every failure leaves its reason in the log; the box points there.
TEST_F(AppInfoSaveTest, AFailedSaveLogsTheSystemsReason) {
  const QString path = File(u"locked.txt"_qs, "old");
  TTabItem *tab = Open(path);
  F.Type(u"new "_qs);
  QDir(FData.Path()).mkdir(u"locked.txt.d"_qs);
  // A folder where the file was: no file can be renamed over it.
  QFile::remove(path);
  QDir(FData.Path()).rename(u"locked.txt.d"_qs, u"locked.txt"_qs);
  KlTest::MessageBoxAnswers answers(IDOK);
  App().SaveTab(tab);
  ASSERT_EQ(answers.Requests().size(), 1u);
  const TGlobalOutput *log = F.Host.GlobalOutput();
  ASSERT_GT(log->Count(), 0);
  EXPECT_EQ(log->Items(0).Result, u"保存失敗"_qs);
  EXPECT_FALSE(log->Items(0).Hint.isEmpty());
  EXPECT_TRUE(tab->Modified);
}

TEST_F(AppInfoSaveTest, SaveAllWritesInactiveTabsFromTheirSnapshots) {
  const QString a = File(u"a.txt"_qs, "a");
  const QString b = File(u"b.txt"_qs, "b");
  Open(a);
  F.Type(u"1"_qs);
  Open(b);
  F.Type(u"2"_qs);
  App().OpenFile(QString(), omNewDocument, 0, true);
  F.Type(u"untitled"_qs);
  KlTest::MessageBoxAnswers none([](const TMessageBoxRequest &) -> int {
    ADD_FAILURE() << "untitled tabs are left out";
    return IDCANCEL;
  });
  App().SaveAllTabs(true);
  EXPECT_EQ(ReadBytes(a), QByteArray("1a"));
  EXPECT_EQ(ReadBytes(b), QByteArray("2b"));
  EXPECT_FALSE(App().FindTabByPath(a)->Modified);
  EXPECT_TRUE(App().GetActiveTab()->Modified);
  EXPECT_EQ(App().GetMarkedButton(), nullptr);
}

TEST_F(AppInfoSaveTest, SnapshotsAreReadWithoutTheEncodingQuestion) {
  // Plain 7-bit text decides no encoding; with "ask" as the fallback a
  // detecting read of the snapshot would open the encoding dialog mid-close.
  const QString a = File(u"a.txt"_qs, "x");
  TTabItem *tab = Open(a);
  F.Type(u"plain "_qs);
  Open(File(u"b.txt"_qs, "y"));
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"EDIT"_qs, u"CharcodeRead"_qs, 3);
  App().LoadSettings();
  KlTest::MessageBoxAnswers yes(IDYES);
  bool closed = false;
  const bool dialog = KlTest::ActOnModal([&] { closed = App().CloseTab(tab->Id, false, true); },
                                         [](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); }, 1000);
  EXPECT_FALSE(dialog);
  EXPECT_TRUE(closed);
  EXPECT_EQ(ReadBytes(a), QByteArray("plain x"));
}

TEST_F(AppInfoSaveTest, AutoSaveAsksNothingAndLogsEveryTick) {
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"SAVE"_qs, u"UseAutoSave"_qs, 1);
  App().LoadSettings();
  const QString path = File(u"a.txt"_qs, "old");
  TTabItem *tab = Open(path);
  Memo()->SetText(u"あいう"_qs);
  tab->Modified = true;
  tab->SaveCode = fcASCII;  // cannot hold the text: skipped without a question
  KlTest::MessageBoxAnswers none([](const TMessageBoxRequest &) -> int {
    ADD_FAILURE() << "no question during auto-save";
    return IDCANCEL;
  });
  App().AutoSave();
  EXPECT_EQ(ReadBytes(path), QByteArray("old"));
  tab->SaveCode = fcUTF8U;
  App().AutoSave();
  EXPECT_EQ(ReadBytes(path), QByteArray("あいう"));
  App().AutoSave();
  const TLogItem &entry = F.Host.GlobalOutput()->Items(0);
  EXPECT_EQ(entry.Kind, 4);
  EXPECT_EQ(entry.Target, u"0 files"_qs);
  EXPECT_EQ(entry.Hint, u"次の自動保存は 300秒後です。"_qs);
}

TEST_F(AppInfoSaveTest, SaveAsProposesAFreeNameAndAddsTheExtension) {
  File(u"newfile.html"_qs, "x");
  File(u"newfile(1).html"_qs, "x");
  App().OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  F.Type(u"text"_qs);
  F.Host.SaveDialogAnswer = [&](const TSaveDialogRequest &) { return FData.FilePath(u"chosen"_qs); };
  App().SaveTabAs(App().GetActiveTab());
  ASSERT_EQ(F.Host.SaveDialogRequests.size(), 1u);
  EXPECT_EQ(F.Host.SaveDialogRequests[0].FileName, u"newfile(2).html"_qs);
  EXPECT_EQ(ReadBytes(FData.FilePath(u"chosen.html"_qs)), QByteArray("text"));
  EXPECT_EQ(App().GetActiveTab()->Caption, u"chosen.html"_qs);
  EXPECT_EQ(F.Host.Caption(), u"Kestline5 - chosen.html"_qs);

  // The extension of the chosen filter; none when the path has a dot.
  const struct {
    int filterIndex;
    const char16_t *typed;
    const char16_t *written;
  } cases[] = {{2, u"style", u"style.css"}, {3, u"notes", u"notes.txt"}, {4, u"all", u"all.html"}};
  for (const auto &c : cases) {
    F.Host.ChosenFilterIndex = c.filterIndex;
    F.Host.SaveDialogAnswer = [&](const TSaveDialogRequest &) { return FData.FilePath(QString::fromUtf16(c.typed)); };
    App().SaveTabAs(App().GetActiveTab());
    EXPECT_TRUE(QFileInfo::exists(FData.FilePath(QString::fromUtf16(c.written)))) << c.filterIndex;
  }
}

TEST_F(AppInfoSaveTest, SaveAsOverAnOpenModifiedTab) {
  const QString a = File(u"a.txt"_qs, "alpha");
  const QString b = File(u"b.txt"_qs, "beta");
  TTabItem *tabB = Open(b);
  F.Type(u"unsaved "_qs);
  TTabItem *tabA = Open(a);
  F.Host.SaveDialogAnswer = [&](const TSaveDialogRequest &) { return b; };

  // Unify: yes; drop b's own changes: no. Both tabs stay, the file is written.
  std::vector<int> replies{IDYES, IDNO};
  KlTest::MessageBoxAnswers answers([&](const TMessageBoxRequest &) {
    const int reply = replies.front();
    replies.erase(replies.begin());
    return reply;
  });
  App().SaveTabAs(tabA);
  EXPECT_EQ(ReadBytes(b), QByteArray("alpha"));
  EXPECT_EQ(App().TabCount(), 2);
  ASSERT_EQ(answers.Requests().size(), 2u);
  EXPECT_TRUE(answers.Requests()[1].Text.contains(u"更新されています"_qs));
  EXPECT_EQ(App().IndexOfTab(tabB), 1);
  EXPECT_TRUE(tabB->Modified);
}

TEST_F(AppInfoSaveTest, SaveAsOverAnOpenTabClosesItOnlyAfterTheWrite) {
  const QString a = File(u"a.txt"_qs, "alpha");
  const QString b = File(u"b.txt"_qs, "beta");
  Open(b);
  TTabItem *tabA = Open(a);
  F.Host.SaveDialogAnswer = [&](const TSaveDialogRequest &) { return b; };
  KlTest::MessageBoxAnswers yes(IDYES);
  {
    // The write fails (a file-size limit of zero): the other tab stays.
    TFileSizeLimit limit(0);
    App().SaveTabAs(tabA);
  }
  EXPECT_EQ(ReadBytes(b), QByteArray("beta"));
  EXPECT_EQ(Captions(), u"a.txt,b.txt"_qs);
  App().SaveTabAs(tabA);
  EXPECT_EQ(ReadBytes(b), QByteArray("alpha"));
  EXPECT_EQ(Captions(), u"b.txt"_qs);
  EXPECT_EQ(App().GetActiveTab(), tabA);
}

TEST_F(AppInfoSaveTest, CloseAnswers) {
  const struct {
    int answer;
    bool closed;
    QByteArray file;
  } cases[] = {{IDYES, true, "edited text"}, {IDNO, true, "text"}, {IDCANCEL, false, "text"}};
  for (const auto &c : cases) {
    const QString path = File(u"doc.txt"_qs, "text");
    App().CloseAllTabs(true, false);
    TTabItem *tab = Open(path);
    Memo()->Select(0, 0);
    F.Type(u"edited "_qs);
    KlTest::MessageBoxAnswers answers(c.answer);
    EXPECT_EQ(App().CloseTab(tab->Id, false, true), c.closed) << c.answer;
    EXPECT_EQ(ReadBytes(path), c.file) << c.answer;
    ASSERT_EQ(answers.Requests().size(), 1u);
    EXPECT_EQ(answers.Requests()[0].Text, u"doc.txt は更新されています。保存しますか？"_qs);
    // Closing the last tab leaves "NewFile <0>".
    EXPECT_EQ(Captions(), c.closed ? u"NewFile <0>"_qs : u"doc.txt"_qs);
    EXPECT_EQ(App().ClosedFiles.front(), c.closed ? path : App().ClosedFiles.front());
  }
}

TEST_F(AppInfoSaveTest, CloseVariants) {
  using TClose = int (TAppInfo::*)(const QString &, bool);
  // Tabs a b c d e; d is modified and its question cancelled, so it stays.
  const struct {
    TClose close;
    const char16_t *kept;
    const char16_t *left;
    int result;
  } cases[] = {
      {&TAppInfo::CloseOtherTabs, u"c", u"c,d", 2},
      {&TAppInfo::CloseTabsToRight, u"c", u"a,b,c,d", 1},
      {&TAppInfo::CloseTabsToLeft, u"e", u"d,e", 1},
  };
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"FILEBAR"_qs, u"FileTabOpenAt"_qs, 1);
  App().LoadSettings();
  for (const auto &c : cases) {
    App().CloseAllTabs(true, false);
    for (const char *name : {"a", "b", "c", "d", "e"})
      Open(File(QString::fromLatin1(name), name));
    Open(FData.FilePath(u"d"_qs));
    F.Type(u"!"_qs);
    KlTest::MessageBoxAnswers cancel(IDCANCEL);
    const QString keep = App().FindTabByPath(FData.FilePath(QString::fromUtf16(c.kept)))->Id;
    EXPECT_EQ((App().*c.close)(keep, false), c.result) << QString::fromUtf16(c.left).toStdString();
    EXPECT_EQ(Captions(), QString::fromUtf16(c.left));
    EXPECT_EQ(App().ActiveTabId, keep);
  }
}

TEST_F(AppInfoSaveTest, CloseAllWithACancelledQuestionActivatesTheFirstLeft) {
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"FILEBAR"_qs, u"FileTabOpenAt"_qs, 1);
  App().LoadSettings();
  for (const char *name : {"a", "b", "c"})
    Open(File(QString::fromLatin1(name), name));
  App().OpenFile(FData.FilePath(u"b"_qs), omOpenOrActivate, 0, true);
  F.Type(u"!"_qs);
  App().OpenFile(FData.FilePath(u"c"_qs), omOpenOrActivate, 0, true);
  KlTest::MessageBoxAnswers cancel(IDCANCEL);
  EXPECT_EQ(App().CloseAllTabs(false, true), 1);
  EXPECT_EQ(Captions(), u"b"_qs);
  EXPECT_EQ(App().GetActiveTab()->Caption, u"b"_qs);
  EXPECT_EQ(Memo()->Text(), u"!b"_qs);
}

TEST_F(AppInfoSaveTest, GroupsCloseByFolder) {
  QDir(FData.Path()).mkdir(u"sub"_qs);
  Open(File(u"a"_qs, "a"));
  Open(File(u"sub/b"_qs, "b"));
  Open(File(u"c"_qs, "c"));
  EXPECT_EQ(App().CloseGroup(FData.Path(), false), 1);
  EXPECT_EQ(Captions(), u"b"_qs);
  EXPECT_EQ(App().GetActiveTab()->Caption, u"b"_qs);
  EXPECT_EQ(App().CloseOtherGroups(FData.Path(), false), 0);
  EXPECT_EQ(Captions(), u"NewFile <0>"_qs);
}

TEST_F(AppInfoSaveTest, NestedCloseIsRefused) {
  TTabItem *tab = Open(File(u"a"_qs, "a"));
  F.Type(u"!"_qs);
  bool nested = true;
  KlTest::MessageBoxAnswers answers([&](const TMessageBoxRequest &) {
    nested = App().CloseTab(tab->Id, true, true);
    return IDCANCEL;
  });
  EXPECT_FALSE(App().CloseTab(tab->Id, false, true));
  EXPECT_FALSE(nested);
  EXPECT_EQ(App().TabCount(), 1);
}

TEST_F(AppInfoSaveTest, ReloadingAnInactiveTabLeavesTheEditorAlone) {
  const QString a = File(u"a.txt"_qs, "alpha");
  TTabItem *tabA = Open(a);
  Open(File(u"b.txt"_qs, "beta"));
  File(u"a.txt"_qs, "alpha 2");
  App().ReopenFile(a, 0);
  EXPECT_EQ(Memo()->Text(), u"beta"_qs);
  App().OpenFile(a, omOpenOrActivate, 0, true);
  EXPECT_EQ(Memo()->Text(), u"alpha 2"_qs);
  EXPECT_EQ(App().GetActiveTab(), tabA);
}

TEST_F(AppInfoSaveTest, TrimOnSave) {
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"Save"_qs, u"Trim"_qs, 1);
  App().LoadSettings();
  const QString path = File(u"t.txt"_qs, "x");
  TTabItem *tab = Open(path);
  Memo()->SetText(u"a  \nb\t\n c d \n"_qs);
  tab->Modified = true;
  App().SaveTab(tab);
  EXPECT_EQ(ReadBytes(path), QByteArray("a\r\nb\r\n c d\r\n"));
  EXPECT_EQ(Memo()->Text(), u"a\nb\n c d\n"_qs);
  // Every line ends with a line break, the last one included.
  Memo()->SetText(u"x \ny  "_qs);
  tab->Modified = true;
  App().SaveTab(tab);
  EXPECT_EQ(ReadBytes(path), QByteArray("x\r\ny\r\n"));
}

TEST_F(AppInfoSaveTest, CloseVariantsWithAnIdNoTabHasCloseNothing) {
  using TClose = int (TAppInfo::*)(const QString &, bool);
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"FILEBAR"_qs, u"FileTabOpenAt"_qs, 1);
  App().LoadSettings();
  for (const TClose close : {&TAppInfo::CloseOtherTabs, &TAppInfo::CloseTabsToRight,
                             &TAppInfo::CloseTabsToLeft}) {
    for (const char *name : {"a", "b", "c"})
      Open(File(QString::fromLatin1(name), name));
    const QString active = App().ActiveTabId;
    (App().*close)(u"no-such-tab"_qs, true);
    EXPECT_EQ(Captions(), u"a,b,c"_qs);
    EXPECT_EQ(App().ActiveTabId, active);
    App().CloseAllTabs(true, false);
  }
}

// A name that stands for a FIFO, a socket or a folder, a link to one, or a
// link that leads nowhere, is refused with a message before the overwrite
// question, and left as it was.
TEST_F(AppInfoSaveTest, SaveAsRefusesANameThatIsNoRegularFile) {
  const QString fifo = FData.FilePath(u"pipe.html"_qs);
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  const QString link = FData.FilePath(u"link.html"_qs);
  ASSERT_EQ(symlink(QFile::encodeName(fifo).constData(), QFile::encodeName(link).constData()), 0);
  QDir(FData.Path()).mkdir(u"folder.html"_qs);
  const QString folder = FData.FilePath(u"folder.html"_qs);
  const QString dangling = FData.FilePath(u"dangling.html"_qs);
  ASSERT_EQ(symlink("unmounted/page.html", QFile::encodeName(dangling).constData()), 0);
  const QString loop = FData.FilePath(u"loop.html"_qs);
  ASSERT_EQ(symlink("loop.html", QFile::encodeName(loop).constData()), 0);
  const QString toDangling = FData.FilePath(u"to-dangling.html"_qs);
  ASSERT_EQ(symlink("dangling.html", QFile::encodeName(toDangling).constData()), 0);
  // Its folder is there: the save would make the file the link points to.
  QDir(FData.Path()).mkdir(u"sub"_qs);
  const QString toMissing = FData.FilePath(u"to-missing.html"_qs);
  ASSERT_EQ(symlink("sub/missing.html", QFile::encodeName(toMissing).constData()), 0);
  const QString page = File(u"page.html"_qs, "old");
  for (const bool untitled : {false, true}) {
    SCOPED_TRACE(untitled ? "untitled" : "opened");
    TTabItem *tab = untitled ? (App().OpenFile(QString(), omNewDocument, 0, true), App().GetActiveTab()) : Open(page);
    ASSERT_NE(tab, nullptr);
    F.Type(u"new "_qs);
    for (const QString &target : {fifo, link, folder, dangling, loop, toDangling, toMissing}) {
      SCOPED_TRACE(target.toStdString());
      F.Host.SaveDialogAnswer = [&](const TSaveDialogRequest &) { return target; };
      KlTest::MessageBoxAnswers answers(IDYES);
      App().SaveTabAs(tab);
      ASSERT_EQ(answers.Requests().size(), 1u);
      EXPECT_TRUE(answers.Requests()[0].Text.contains(u"通常のファイルではなく"_qs))
          << answers.Requests()[0].Text.toStdString();
      EXPECT_EQ(tab->FullPath, untitled ? QString() : page);
      EXPECT_TRUE(tab->Modified);
    }
  }
  EXPECT_TRUE(NativePath::Stat(fifo).Kind == NativePath::TNodeKind::Fifo);
  for (const QString &kept : {link, dangling, loop, toDangling, toMissing})
    EXPECT_TRUE(NativePath::Stat(kept).IsSymLink) << kept.toStdString();
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_TRUE(QDir(FData.FilePath(u"sub"_qs)).isEmpty());
  EXPECT_EQ(ReadBytes(page), QByteArray("old"));
}

// A tab whose file became a link that leads nowhere, or a FIFO, after it was
// opened: Save All says why and keeps the text; auto-save asks nothing and
// logs why. The node stays as it is.
TEST_F(AppInfoSaveTest, ANodeInPlaceOfTheOpenFileKeepsTheTextUnsaved) {
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"SAVE"_qs, u"UseAutoSave"_qs, 1);
  App().LoadSettings();
  const struct {
    const char *Name;
    bool Fifo;
    bool Auto;
  } cases[] = {
      {"link to nothing, Save All", false, false},
      {"link to nothing, auto-save", false, true},
      {"FIFO, auto-save", true, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = File(u"page%1.html"_qs.arg(int(&c - cases)), "old");
    TTabItem *tab = Open(path);
    Memo()->SetText(u"typed"_qs);
    tab->Modified = true;
    ASSERT_TRUE(QFile::remove(path));
    if (c.Fifo) {
      ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else {
      ASSERT_EQ(symlink("unmounted/page.html", QFile::encodeName(path).constData()), 0);
    }
    KlTest::MessageBoxAnswers answers(IDOK);
    if (c.Auto)
      App().AutoSave();
    else
      App().SaveAllTabs(false);
    EXPECT_EQ(answers.Requests().size(), c.Auto ? 0u : 1u);
    EXPECT_TRUE(tab->Modified);
    EXPECT_EQ(Memo()->Text(), u"typed"_qs);
    EXPECT_EQ(NativePath::Stat(path).IsSymLink, !c.Fifo);
    EXPECT_EQ(NativePath::Stat(path).Kind == NativePath::TNodeKind::Fifo, c.Fifo);
    bool told = false;
    for (int i = 0; i < F.Host.GlobalOutput()->Count(); ++i)
      told = told || F.Host.GlobalOutput()->Items(i).Hint.contains(u"通常のファイルではなく"_qs);
    EXPECT_TRUE(told) << "the log says why";
    KlTest::MessageBoxAnswers no(IDNO);
    App().CloseAllTabs(false, false);
  }
}

// A save that failed (the disk full part way through a write in place) puts
// the old bytes and their time back: the next save, and auto-save, write
// without asking whether another program changed the file.
TEST_F(AppInfoSaveTest, AFailedSaveLeavesNothingThatTheNextSaveTakesForAChange) {
  Settings().WriteIniInteger(u"Kestline.ini"_qs, u"SAVE"_qs, u"UseAutoSave"_qs, 1);
  App().LoadSettings();
  const QString path = File(u"page.html"_qs, "old");
  // A second name: the file is written in place.
  ASSERT_EQ(link(QFile::encodeName(path).constData(), QFile::encodeName(FData.FilePath(u"other.html"_qs)).constData()), 0);
  TTabItem *tab = Open(path);
  F.Type(QString(200, u'x'));
  const QDateTime before = NativePath::Stat(path).Modified;
  {
    KlTest::MessageBoxAnswers failed(IDOK);
    NativePath::SimulateFullDiskAt(3);  // past the old bytes only
    App().SaveTab(tab);
    NativePath::SimulateFullDiskAt(-1);
    ASSERT_EQ(failed.Requests().size(), 1u);
    EXPECT_TRUE(failed.Requests()[0].Text.contains(u"保存できませんでした"_qs));
    // Which file: the save of another tab, or one the user did not start, may have failed.
    EXPECT_TRUE(failed.Requests()[0].Text.contains(u"\r\nファイル: "_qs + path)) << failed.Requests()[0].Text.toStdString();
  }
  EXPECT_EQ(ReadBytes(path), QByteArray("old"));
  EXPECT_EQ(NativePath::Stat(path).Modified, before);
  EXPECT_TRUE(tab->Modified);
  KlTest::MessageBoxAnswers none([](const TMessageBoxRequest &request) -> int {
    ADD_FAILURE() << request.Text.toStdString();
    return IDCANCEL;
  });
  App().AutoSave();
  EXPECT_EQ(ReadBytes(path), QString(200, u'x').toUtf8() + "old");
  EXPECT_FALSE(tab->Modified);
  F.Type(u"y"_qs);
  App().SaveTab(tab);
  EXPECT_EQ(ReadBytes(path), QString(200, u'x').toUtf8() + "yold");
}

}  // namespace

namespace {

// Names whose bytes Qt's own file classes would not give back: Shift_JIS,
// a lone 0xFF, and names with a line end, "#" or "%" in them.
const QByteArray NamesInAnyBytes[] = {
    "\x83\x79\x81\x5b\x83\x57.html", "raw\xff.html", "line\nend.html", "a#b.html", "a%FF.html",
};

// The file's name as a printable trace.
std::string Printable(const QByteArray &name) { return name.toPercentEncoding().toStdString(); }

// Each name opens, saves, is read again when another program changed it and
// the user answers いいえ to the save question, and asks before it closes
// with unsaved text, like any other name.
TEST_F(AppInfoSaveTest, AFileNamedInAnyBytesOpensSavesReloadsAndAsksBeforeClosing) {
  for (const QByteArray &name : NamesInAnyBytes) {
    SCOPED_TRACE(Printable(name));
    const QString path = WriteBytes(FData.Path() + u'/' + NativePath::FromNative(name), "one\n");
    TTabItem *tab = Open(path);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(Memo()->Text(), u"one\n"_qs);
    Memo()->Select(0, 0);
    F.Type(u"zero "_qs);
    App().SaveTab(tab);
    EXPECT_EQ(ReadBytes(path), QByteArray("zero one\n"));
    EXPECT_FALSE(tab->Modified);

    WriteBytes(path, "changed elsewhere\n");
    F.Type(u"x"_qs);
    {
      KlTest::MessageBoxAnswers answers(IDNO);
      App().SaveTab(tab);
      EXPECT_EQ(answers.Requests().size(), 1u);
    }
    EXPECT_EQ(Memo()->Text(), u"changed elsewhere\n"_qs);
    EXPECT_FALSE(App().GetActiveTab()->Modified);
    EXPECT_FALSE(Memo()->Modified());
    EXPECT_EQ(ReadBytes(path), QByteArray("changed elsewhere\n"));

    F.Type(u"y"_qs);
    {
      KlTest::MessageBoxAnswers answers(IDCANCEL);
      EXPECT_FALSE(App().CloseTab(App().GetActiveTab()->Id, false, true));
      EXPECT_EQ(answers.Requests().size(), 1u);
    }
    KlTest::MessageBoxAnswers answers(IDNO);
    EXPECT_TRUE(App().CloseTab(App().GetActiveTab()->Id, false, true));
    EXPECT_EQ(App().FindTabByPath(path), nullptr);
    EXPECT_EQ(ReadBytes(path), QByteArray("changed elsewhere\n"));
    NativePath::RemoveAll(path);  // the temporary folder's own removal reads names as UTF-8
  }
}

// いいえ to the save question asks for the file to be read again: where it
// can no longer be read, the user is told why, and the tab keeps its edits
// and its modified mark, so that closing it still asks.
TEST_F(AppInfoSaveTest, AReloadThatCannotReadTheFileKeepsTheEditsAndSaysWhy) {
  const struct {
    const char *Name;
    bool Remove;
    const char *Said;
  } cases[] = {
      {"removed", true, "読み込み直せませんでした"},
      {"now a folder", false, "フォルダー"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = File(u"page.html"_qs, "one\n");
    TTabItem *tab = Open(path);
    ASSERT_NE(tab, nullptr);
    F.Type(u"edit "_qs);
    ASSERT_TRUE(QFile::remove(path));
    if (!c.Remove)
      ASSERT_TRUE(QDir().mkdir(path));
    {
      KlTest::MessageBoxAnswers answers(IDNO);
      App().ReopenFile(path, 0);
      QString said;
      for (const auto &request : answers.Requests())
        said += request.Text;
      const TGlobalOutput &log = *F.Host.GlobalOutput();
      for (int i = 0; i < log.Count(); ++i)
        said += log.Items(i).Result + log.Items(i).Hint;
      EXPECT_TRUE(said.contains(QString::fromUtf8(c.Said))) << said.toStdString();
    }
    EXPECT_TRUE(tab->Modified);
    EXPECT_TRUE(Memo()->Modified());
    EXPECT_EQ(Memo()->Text(), u"edit one\n"_qs);
    KlTest::MessageBoxAnswers answers(IDCANCEL);
    EXPECT_FALSE(App().CloseTab(tab->Id, false, true));
    EXPECT_EQ(answers.Requests().size(), 1u);
    App().CloseTab(tab->Id, true, true);
    if (!c.Remove)
      QDir().rmdir(path);
  }
}

}  // namespace

// A narrow text cut into pieces by edits (a wide run right after a narrow
// piece, breaks typed at piece edges, 7-bit after Japanese on one line, a last
// line with no break) is written byte for byte as the whole text in every
// code and line break, and its snapshot in UTF-8 with CR LF.
TEST_F(AppInfoSaveTest, APiecedNarrowTextIsWrittenWholeInEveryCodeAndLineBreak) {
  QByteArray lines;
  for (int n = 0; lines.size() < Textfileencoding::NarrowReadFrom + 4096; ++n)
    lines += "line " + QByteArray::number(n) + " a+b ~\\ narrow\n";
  lines += "last line without a break";
  const int codes[] = {fcANSI, fcUTF8U, fcUTF8W, fcUNICODE, fcBIGEND, fcEUC, fcJIS, fcUTF7, fcASCII, fc1251, fcBIG5, fcGB2312, fcEUCKR};
  for (const int code : codes)
    for (const int lineBreak : {lbCRLF, lbLF, lbCR, lbNone}) {
      const QString path = File(u"large.txt"_qs, lines);
      App().CloseAllTabs(true, false);
      TTabItem *tab = Open(path);
      ASSERT_TRUE(Memo()->NotePadString()->InternalSB().Narrow());
      const bool japanese = code == fcANSI || code == fcEUC || code == fcJIS || (code >= fcUNICODE && code <= fcUTF8U);
      Memo()->Select(Memo()->TextLength() / 2, 0);
      F.Type(japanese ? u"\u65e5x+y"_qs : u"z"_qs);
      Memo()->Select(Memo()->TextLength() / 3, 0);
      F.Type(u"\n"_qs);
      Memo()->Select(Memo()->TextLength() / 4, 0);
      F.Type(u"\n\n"_qs);
      Memo()->Select(Memo()->TextLength(), 0);
      F.Type(japanese ? u"\u672c"_qs : u"q"_qs);
      tab->SaveCode = code;
      tab->LineBreak = lineBreak;
      App().SaveTab(tab);
      QByteArray expected;
      ASSERT_TRUE(Textfileencoding::EncodeText(
          TFileControl::ConvertLineBreak(Memo()->Text(), lineBreak == lbNone ? lbCRLF : lineBreak), TFileCode(code),
          expected));
      EXPECT_TRUE(ReadBytes(path) == expected) << code << " " << lineBreak;
      EXPECT_TRUE(ReadBytes(App().FinishedSnapshotPath(tab)) ==
                  TFileControl::ConvertLineBreak(Memo()->Text(), lbCRLF).toUtf8())
          << code << " " << lineBreak;
      EXPECT_FALSE(tab->Modified) << code;
    }
}

// A character the code cannot hold after megabytes of 7-bit text, from
// Latin-1 (held narrow) or beyond: the question still comes, and Cancel
// leaves the file as it was.
TEST_F(AppInfoSaveTest, AnUnwritableCharacterAfterMegabytesOf7BitTextIsAsked) {
  QByteArray lines;
  for (int n = 0; lines.size() < 3 * Textfileencoding::NarrowReadFrom; ++n)
    lines += "line " + QByteArray::number(n) + " narrow\n";
  for (const QString &lost : {u"\u00e9"_qs, u"\u20ac"_qs}) {
    const QString path = File(u"large.txt"_qs, lines);
    App().CloseAllTabs(true, false);
    TTabItem *tab = Open(path);
    Memo()->Select(Memo()->TextLength() - 3, 0);
    F.Type(lost);
    tab->SaveCode = fcANSI;
    KlTest::MessageBoxAnswers answers(IDCANCEL);
    App().SaveTab(tab);
    EXPECT_EQ(answers.Requests().size(), 1u);
    EXPECT_TRUE(ReadBytes(path) == lines);
  }
}
