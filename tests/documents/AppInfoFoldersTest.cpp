/*
 * Checks how the current folder changes and what that does to the back and forward history, its
 * menus and the user's messages, then how snippets enter the editor. Each test starts with a
 * temporary folder holding A to D and an application built on it. SetCurrentFolder puts each newly
 * entered folder at the front of FolderHistory, and FolderHistoryPosition is the index the back
 * and forward moves start from. A refused or meaningless target must leave folder, list and
 * position as they were. The permission tests change folder modes and have to restore them before
 * the fixture goes.
 */
#include "documents/TAppInfo.h"

#include "AppInfoTestSupport.h"
#include "DocumentsTestSupport.h"
#include "common/TestSupport.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QMenu>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "common/OrdinaryUsersRights.h"

using namespace KlDocumentsTest;

namespace {

class AppInfoFoldersTest : public ::testing::Test {
 protected:
  AppInfoFoldersTest() : F(FData.Path()) {
    for (const char *name : {"A", "B", "C", "D"})
      QDir(FData.Path()).mkdir(QString::fromLatin1(name));
  }
  TAppInfo &App() { return *F.AppInfo; }
  QString Dir(const char *name) { return FData.FilePath(QString::fromLatin1(name)); }
  // Writes the history as folder names, newest first, and the position after "@": "C,B,A @0" means
  // the user is in C. Using the last path part alone keeps the temporary path out of the expected
  // text.
  QString History() {
    QStringList names;
    for (const QString &folder : App().FolderHistory)
      names << QDir(folder).dirName();
    return names.join(u',') + u" @"_qs + QString::number(App().FolderHistoryPosition);
  }

  // Declared before F because members are built in this order and F needs its path.
  KlTest::TempDataFolder FData;
  TAppInfoFixture F;
};

// A folder named in bytes that are no UTF-8 is entered, from its own path
// or from a file's in it.
TEST_F(AppInfoFoldersTest, AFolderNamedInAnyBytesBecomesCurrent) {
  for (const QByteArray &name : {QByteArray("\x83\x74\x83\x48"), QByteArray("raw\xFF")}) {
    SCOPED_TRACE(name.toPercentEncoding().toStdString());
    const QString folder = FData.FilePath(NativePath::FromNative(name));
    ASSERT_TRUE(NativePath::MakeFolder(folder));
    const QString page = WriteBytes(folder + u'/' + NativePath::FromNative(name + ".html"), "<p>x</p>");
    // Leaves the folder first, so that the next call has to enter it again and cannot pass by
    // staying put.
    App().SetCurrentFolder(Dir("A"), true);
    App().SetCurrentFolder(folder, true);
    EXPECT_EQ(App().CurrentFolder, folder);
    App().SetCurrentFolder(Dir("A"), true);
    App().SetCurrentFolder(page, true);
    EXPECT_EQ(App().CurrentFolder, folder);
    // Kept clean: the history, the move up and the folder's settings would
    // take "folder/." for another folder.
    App().SetCurrentFolder(folder + u"/./"_qs, true);
    EXPECT_EQ(App().CurrentFolder, folder);
    // The path climbs out of the folder, comes back by name and ends in a file; it must still
    // reduce to the plain folder.
    App().SetCurrentFolder(folder + u"/../"_qs + NativePath::FromNative(name) + u"/.//"_qs + NativePath::FromNative(name + ".html"), true);
    EXPECT_EQ(App().CurrentFolder, folder);
    // Removed here by its native bytes, as the temporary folder's own clean-up may not cope with
    // such a name.
    NativePath::RemoveAll(folder);
  }
}

// A folder that cannot be listed would show as an empty one: it is not
// entered (every way into a folder comes here: the file selector, the
// status bar's box, the history, a save), the user is told why, and the
// current folder stays.
TEST_F(AppInfoFoldersTest, AFolderThatCannotBeListedIsNotEntered) {
  const QString noread = Dir("noread");
  ASSERT_TRUE(QDir().mkdir(noread));
  // The parent must stay passable under the reduced rights below, or A could not be listed either
  // and the checks would be skipped.
  ASSERT_EQ(chmod(QFile::encodeName(FData.Path()).constData(), 0755), 0);
  ASSERT_EQ(chmod(QFile::encodeName(noread).constData(), 0), 0);
  App().SetCurrentFolder(Dir("A"), true);
  {
    const KlTest::TOrdinaryUsersRights rights;
    // Mode 0 does not stop root, so the checks run only where the refusal really takes effect and
    // A is still readable.
    if (!NativePath::CanList(noread) && NativePath::CanList(Dir("A"))) {
      KlTest::MessageBoxAnswers ok(IDOK);
      EXPECT_FALSE(App().SetCurrentFolder(noread, true));
      ASSERT_EQ(ok.Requests().size(), 1u);
      EXPECT_EQ(ok.Requests()[0].Text, noread + u"\r\nフォルダを開けません: アクセスする権限がありません。"_qs);
      EXPECT_EQ(App().CurrentFolder, Dir("A"));
      EXPECT_EQ(History(), u"A @0"_qs);
    }
  }
  // Done after the reduced rights have ended, so that the folder can be removed again.
  ASSERT_EQ(chmod(QFile::encodeName(noread).constData(), 0700), 0);
}

// Back, forward and the history menu into a folder that can no longer be
// listed: refused as any other way in, and the place in the history stays
// where the user is, so that forward does not lead nowhere; a file opened
// there is followed quietly.
TEST_F(AppInfoFoldersTest, TheHistoryStaysWhereAFolderIsRefused) {
  const QString gone = Dir("gone");
  ASSERT_TRUE(QDir().mkdir(gone));
  ASSERT_EQ(chmod(QFile::encodeName(FData.Path()).constData(), 0755), 0);
  for (const QString &folder : {Dir("A"), gone, Dir("B")})
    App().SetCurrentFolder(folder, true);
  ASSERT_EQ(History(), u"B,gone,A @0"_qs);
  ASSERT_EQ(chmod(QFile::encodeName(gone).constData(), 0), 0);
  {
    const KlTest::TOrdinaryUsersRights rights;
    if (!NativePath::CanList(gone) && NativePath::CanList(Dir("B"))) {
      KlTest::MessageBoxAnswers ok(IDOK);
      App().GoBackFolder();
      EXPECT_EQ(ok.Requests().size(), 1u);
      EXPECT_EQ(App().CurrentFolder, Dir("B"));
      // Had the position moved to 1 with the refused step, B would count as a forward entry.
      EXPECT_EQ(History(), u"B,gone,A @0"_qs);
      EXPECT_FALSE(App().CanGoForwardFolder());
      // With false as the last argument the refusal is silent: the count of messages stays at one.
      EXPECT_FALSE(App().SetCurrentFolder(gone + u"/page.html"_qs, true, false));
      EXPECT_EQ(ok.Requests().size(), 1u);
      EXPECT_EQ(App().CurrentFolder, Dir("B"));
    }
  }
  ASSERT_EQ(chmod(QFile::encodeName(gone).constData(), 0700), 0);
}

TEST_F(AppInfoFoldersTest, BackAndForwardHistory) {
  for (const char *name : {"A", "B", "C"})
    App().SetCurrentFolder(Dir(name), true);
  EXPECT_EQ(History(), u"C,B,A @0"_qs);
  App().GoBackFolder();
  EXPECT_EQ(App().CurrentFolder, Dir("B"));
  // One step back stands at index 1. A visit from there drops nothing: C, the single forward
  // entry, stays behind D.
  App().SetCurrentFolder(Dir("D"), true);
  EXPECT_EQ(History(), u"D,C,B,A @0"_qs);
  App().GoBackFolder();
  EXPECT_EQ(App().CurrentFolder, Dir("C"));

  // Two steps back to A, then a visit: the forward entries but one go.
  App().SetCurrentFolder(Dir("A"), true);
  App().FolderHistory.clear();
  for (const char *name : {"A", "B", "C"})
    App().PushFolderHistory(Dir(name));
  App().GoBackFolder();
  App().GoBackFolder();
  EXPECT_TRUE(App().CanGoForwardFolder());
  // From A at index 2 the forward entries are C and B. The visit drops C and keeps B, the one next
  // to A, which gives D,B,A.
  App().SetCurrentFolder(Dir("D"), true);
  EXPECT_EQ(History(), u"D,B,A @0"_qs);
  EXPECT_FALSE(App().CanGoForwardFolder());
  App().GoBackFolder();
  EXPECT_EQ(App().CurrentFolder, Dir("B"));
}

TEST_F(AppInfoFoldersTest, TargetsThatNameNoFolderChangeNothing) {
  App().SetCurrentFolder(Dir("A"), true);
  const QString file = WriteBytes(Dir("B") + u"/x.html"_qs, "x");
  App().SetCurrentFolder(file, true);
  EXPECT_EQ(App().CurrentFolder, Dir("B"));
  // A bare name, a file in a folder that does not exist, and an empty string: none leads to a
  // folder, so B stays and the history does not grow.
  for (const QString &target : {u"123456789012"_qs, FData.FilePath(u"none/x.html"_qs), QString()}) {
    App().SetCurrentFolder(target, true);
    EXPECT_EQ(App().CurrentFolder, Dir("B")) << target.toStdString();
  }
  EXPECT_EQ(History(), u"B,A @0"_qs);
}

TEST_F(AppInfoFoldersTest, HistoryMenus) {
  App().FolderHistory.clear();
  for (int i = 0; i < 12; ++i)
    App().FolderHistory.push_back(u"/f%1"_qs.arg(i));
  App().FolderHistoryPosition = 0;
  App().FillBackFolderMenu();
  const QList<QAction *> back = App().BackFolderMenu->actions();
  // Of the 12 entries the one at the position is left out, so 11 remain. Labels count from 0 and
  // are padded to two places, from " &0" for /f1 to "&10" for /f11.
  ASSERT_EQ(back.size(), 11);
  EXPECT_EQ(back[0]->text(), u" &0　/f1"_qs);
  EXPECT_EQ(back[10]->text(), u"&10　/f11"_qs);
  App().FillForwardFolderMenu();
  // With nothing ahead the menu still gets one entry, disabled, to say so.
  ASSERT_EQ(App().ForwardFolderMenu->actions().size(), 1);
  EXPECT_EQ(App().ForwardFolderMenu->actions()[0]->text(), u"(履歴なし)"_qs);
  EXPECT_FALSE(App().ForwardFolderMenu->actions()[0]->isEnabled());

  // Position 3 leaves indexes 2, 1 and 0 ahead, listed nearest first: /f2 down to /f0.
  App().FolderHistoryPosition = 3;
  App().FillForwardFolderMenu();
  const QList<QAction *> forward = App().ForwardFolderMenu->actions();
  ASSERT_EQ(forward.size(), 3);
  EXPECT_EQ(forward[0]->text(), u" &0　/f2"_qs);
  EXPECT_EQ(forward[2]->text(), u" &2　/f0"_qs);
}

TEST_F(AppInfoFoldersTest, SnippetMarkers) {
  const struct {
    QByteArray snippet;
    const char16_t *selected;
    const char16_t *result;
    int selStart, selLength;
  } cases[] = {
      {"<b>$selected_text</b>\r\n", u"word", u"[<b>word</b>]", 4, 4},
      {"<i>$selected_text$caret</i>", u"w", u"[<i>w</i>]", 5, 0},
      {"<br>$caret<hr>", u"gone", u"[<br><hr>]", 5, 0},
      {"plain", u"gone", u"[plain]", 6, 0},
  };
  for (const auto &c : cases) {
    const QString path = WriteBytes(FData.FilePath(u"s.txt"_qs), c.snippet);
    TNotePad *memo = F.Host.Memo();
    memo->LoadFromString(u"["_qs + QString::fromUtf16(c.selected) + u"]"_qs);
    memo->Select(1, int(QString::fromUtf16(c.selected).size()));
    App().InsertSnippetFile(nullptr, memo, path);
    EXPECT_EQ(memo->Text(), QString::fromUtf16(c.result)) << c.snippet.toStdString();
    EXPECT_EQ(memo->SelectionStart(), c.selStart) << c.snippet.toStdString();
    EXPECT_EQ(memo->SelectionLength(), c.selLength) << c.snippet.toStdString();
  }
}

// An expansion the script's bounds stopped inserts nothing: the selection
// and the text around it stay as they were.
TEST_F(AppInfoFoldersTest, SnippetStoppedByTheScriptBoundsLeavesTheDocument) {
  const QString path = WriteBytes(FData.FilePath(u"s.txt"_qs), "<b>$selected_text${$x}</b>\r\n");
  TNotePad *memo = F.Host.Memo();
  memo->LoadFromString(u"[word]"_qs);
  memo->Select(1, 4);
  F.Host.ScanStops = true;
  App().InsertSnippetFile(nullptr, memo, path);
  EXPECT_EQ(memo->Text(), u"[word]"_qs);
  EXPECT_EQ(memo->SelectionStart(), 1);
  EXPECT_EQ(memo->SelectionLength(), 4);
  // Text put back after a partial insert could still leave the document marked as changed; this
  // rules that out.
  EXPECT_FALSE(memo->Modified());
}

TEST_F(AppInfoFoldersTest, InitialSnippetUnlessTheFolderSaysNo) {
  QDir(FData.Path()).mkpath(App().SnippetFolder);
  WriteBytes(App().SnippetFolder + u"/first.txt"_qs, "<!DOCTYPE html>");
  F.Host.Snippets = {u"first.txt"_qs};
  // A has to be current, because the setting below is stored under that folder's path.
  App().SetCurrentFolder(Dir("A"), true);
  App().OpenFile(QString(), omNewDocument, 0, true);
  EXPECT_EQ(F.Host.Memo()->Text(), u"<!DOCTYPE html>"_qs);
  // Text filled in from the snippet does not count as an edit by the user.
  EXPECT_FALSE(F.Host.Memo()->Modified());
  // The section is the folder's own path, and the very next new document must obey it without
  // settings being loaded again.
  Settings().WriteIniInteger(u"Kestline.ini"_qs, Dir("A"), u"IgnoreSnippet"_qs, 1);
  App().OpenFile(QString(), omNewDocument, 0, true);
  EXPECT_EQ(F.Host.Memo()->Text(), QString());
}

}  // namespace
