#include "documents/TAppInfo.h"

#include "AppInfoTestSupport.h"
#include "DocumentsTestSupport.h"
#include "common/TestSupport.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "platform/NativePath.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace KlDocumentsTest;

namespace {

class AppInfoSnapshotsTest : public ::testing::Test {
 protected:
  AppInfoSnapshotsTest() : F(std::make_unique<TAppInfoFixture>(FData.Path())) {}

  TAppInfo &App() { return *F->AppInfo; }
  TNotePad *Memo() { return F->Host.Memo(); }
  QString File(const QString &name, const QByteArray &bytes) { return WriteBytes(FData.FilePath(name), bytes); }
  TTabItem *Open(const QString &path) {
    App().OpenFile(path, omOpenOrActivate, 0, true);
    return App().FindTabByPath(path);
  }
  QString Temp(const QString &name) { return App().TempFolder + u"/"_qs + name; }
  QString Generation(const QString &path, int n) {
    return Temp(TAppInfo::PathDigest(path) + u"~"_qs + QString::number(n) + u".bak"_qs);
  }
  void SetEdit(const QString &key, int value) {
    Settings().WriteIniInteger(u"Kestline.ini"_qs, u"EDIT"_qs, key, value);
    App().LoadSettings();
  }
  // Ends the program the way a crash does: the snapshots stay.
  void Crash() {
    F->AppInfo->TempFolder = FData.FilePath(u"nowhere"_qs);
    F.reset();
  }

  KlTest::TempDataFolder FData;
  std::unique_ptr<TAppInfoFixture> F;
};

TEST_F(AppInfoSnapshotsTest, SnapshotOfTheActiveTabAndItsRecord) {
  App().OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  F->Type(u"line 1\nあ"_qs);
  App().RunAutoBackup();
  TTabItem *tab = App().GetActiveTab();
  EXPECT_EQ(ReadBytes(App().SnapshotPath(tab)), QByteArray("line 1\r\n\xe3\x81\x82"));
  const TIniFile restore(App().RestoreDatPath());
  EXPECT_EQ(restore.ReadString(App().SnapshotPath(tab), u"FullPath"_qs, u"-"_qs), QString());
  EXPECT_EQ(restore.ReadInteger(App().SnapshotPath(tab), u"Modified"_qs, 0), 1);
  EXPECT_EQ(restore.ReadInteger(App().SnapshotPath(tab), u"BaseCode"_qs, -1), fcANSI);
  // An untitled tab never gets a numbered backup.
  EXPECT_FALSE(QFileInfo::exists(App().BackupDatPath()));
}

TEST_F(AppInfoSnapshotsTest, NumberedBackupsCountOnPastAStrayFile) {
  const QString path = File(u"page.html"_qs, "v0");
  TTabItem *tab = Open(path);
  F->Type(u"1"_qs);
  App().RunAutoBackup();  // the first snapshot: nothing to back up yet
  App().SaveTab(tab);
  EXPECT_EQ(ReadBytes(Generation(path, 1)), QByteArray("1v0"));
  F->Type(u"2"_qs);
  App().SaveTab(tab);
  EXPECT_EQ(ReadBytes(Generation(path, 2)), QByteArray("1v0"));
  WriteBytes(Generation(path, 3), "stray");
  F->Type(u"3"_qs);
  App().SaveTab(tab);
  EXPECT_TRUE(QFileInfo::exists(Generation(path, 4)));
  EXPECT_EQ(ReadBytes(Generation(path, 3)), QByteArray("stray"));
  const TIniFile log(App().BackupDatPath());
  const QString digest = TAppInfo::PathDigest(path);
  EXPECT_EQ(log.ReadInteger(digest, u"LastNumber"_qs, 0), 4);
  EXPECT_EQ(log.ReadString(digest, u"OriginalPath"_qs, QString()), path);
}

TEST_F(AppInfoSnapshotsTest, SnapshotSurvivesAFailedSave) {
  const QString path = File(u"page.html"_qs, "old");
  TTabItem *tab = Open(path);
  F->Type(u"new "_qs);
  App().RunAutoBackup();
  const QString snapshot = App().SnapshotPath(tab);
  ASSERT_TRUE(QFileInfo::exists(snapshot));
  KlTest::MessageBoxAnswers ok(IDOK);
  {
    TFileSizeLimit limit(0);
    App().SaveTab(tab);
  }
  EXPECT_EQ(ReadBytes(path), QByteArray("old"));
  EXPECT_EQ(ReadBytes(snapshot), QByteArray("new old"));
  EXPECT_TRUE(tab->Modified);
  // Nothing was saved: no numbered backup stands for it.
  EXPECT_FALSE(QFileInfo::exists(Generation(path, 1)));
}

// Backup logs and safety copies already stored are named by the digest, so
// a path in UTF-8 keeps the one it had; a path in other bytes gets its own.
TEST_F(AppInfoSnapshotsTest, DigestIsOverTheBytesOfThePath) {
  EXPECT_EQ(TAppInfo::PathDigest(u"C:\\a.html"_qs),
            QString::fromLatin1(QCryptographicHash::hash("C:\\a.html", QCryptographicHash::Md5).toHex()));
  EXPECT_EQ(TAppInfo::PathDigest(u"/home/me/index.html"_qs), u"adba718e0ea7e9a8b038a852c30b2e5c"_qs);
  EXPECT_EQ(TAppInfo::PathDigest(u"/文書/あ.html"_qs), u"639bbbfb2d489c118b2a8cf6c841f68a"_qs);
  EXPECT_NE(TAppInfo::PathDigest(u"/文書/あ.html"_qs), TAppInfo::PathDigest(u"/文書/い.html"_qs));
  // Shift_JIS 表 and 能 (both 0x5C second bytes) and a lone 0xFF: each name
  // read as UTF-8 is the same row of replacement marks.
  const QStringList raw = {NativePath::FromNative("/site/\x95\x5C.html"), NativePath::FromNative("/site/\x94\x5C.html"),
                           NativePath::FromNative("/site/\xff.html")};
  for (int i = 0; i < raw.size(); ++i)
    for (int j = i + 1; j < raw.size(); ++j)
      EXPECT_NE(TAppInfo::PathDigest(raw[i]), TAppInfo::PathDigest(raw[j])) << i << " " << j;
}

TEST_F(AppInfoSnapshotsTest, PruningByCountAndByDay) {
  const QString now = QDateTime::currentDateTime().toString(u"yy/MM/dd HH:mm:ss"_qs);
  const auto daysAgo = [](int days) {
    return QDateTime::currentDateTime().addDays(-days).addSecs(-60).toString(u"yy/MM/dd HH:mm:ss"_qs);
  };
  const struct {
    QString time;
    int maxCount;
    int last;
    int firstKept;  // generations from here to `last` remain; 0: the whole log went
  } cases[] = {
      {now, 10, 15, 6}, {now, 0, 3, 4}, {daysAgo(30), 10, 2, 1}, {daysAgo(31), 10, 2, 0}, {u"garbage"_qs, 0, 2, 1},
  };
  for (const auto &c : cases) {
    SetEdit(u"FileLogMaxCount"_qs, c.maxCount);
    TIniFile log(App().BackupDatPath());
    log.WriteStrings(u"d"_qs, {{u"LastNumber"_qs, QString::number(c.last)}, {u"LastCopyTime"_qs, c.time}});
    for (int n = 1; n <= c.last; ++n)
      WriteBytes(Temp(u"d~%1.bak"_qs.arg(n)), "x");
    App().PruneFileLog();
    for (int n = 1; n <= c.last; ++n) {
      const bool kept = c.firstKept != 0 && n >= c.firstKept;
      EXPECT_EQ(QFileInfo::exists(Temp(u"d~%1.bak"_qs.arg(n))), kept) << c.time.toStdString() << " " << n;
    }
    EXPECT_EQ(log.SectionExists(u"d"_qs), c.firstKept != 0) << c.time.toStdString();
    log.EraseSection(u"d"_qs);
  }
}

// A damaged backup.dat or setting once made the exit loop for ever: only the
// generations that exist are visited, in 64-bit arithmetic.
TEST_F(AppInfoSnapshotsTest, PruningSurvivesExtremeNumbers) {
  const QString now = QDateTime::currentDateTime().toString(u"yy/MM/dd HH:mm:ss"_qs);
  const struct {
    const char *last;
    int maxCount;
    std::vector<int> kept;  // of the generations 1, 2, 3 and 2147483647
  } cases[] = {
      {"2147483647", 10, {2147483647}},
      {"2147483647", -5, {}},
      {"9223372036854775807", 1, {}},
      {"-7", 10, {1, 2, 3, 2147483647}},
      {"junk", 10, {1, 2, 3, 2147483647}},
      {"3", -2147483647 - 1, {2147483647}},
  };
  for (const auto &c : cases) {
    SetEdit(u"FileLogMaxCount"_qs, c.maxCount);
    TIniFile log(App().BackupDatPath());
    log.WriteStrings(u"d"_qs, {{u"LastNumber"_qs, QString::fromLatin1(c.last)}, {u"LastCopyTime"_qs, now}});
    for (int n : {1, 2, 3, 2147483647})
      WriteBytes(Temp(u"d~%1.bak"_qs.arg(n)), "x");
    App().PruneFileLog();
    for (int n : {1, 2, 3, 2147483647})
      EXPECT_EQ(QFileInfo::exists(Temp(u"d~%1.bak"_qs.arg(n))),
                std::find(c.kept.begin(), c.kept.end(), n) != c.kept.end())
          << c.last << " / " << c.maxCount << ": " << n;
    log.EraseSection(u"d"_qs);
  }
  // The next backup after a huge number still gets a new, larger one.
  TIniFile(App().BackupDatPath()).WriteString(TAppInfo::PathDigest(FData.FilePath(u"p.html"_qs)),
                                              u"LastNumber"_qs, u"2147483647"_qs);
  TTabItem *tab = Open(File(u"p.html"_qs, "p"));
  F->Type(u"x"_qs);
  App().RunAutoBackup();
  App().SaveTab(tab);
  EXPECT_TRUE(QFileInfo::exists(
      Temp(TAppInfo::PathDigest(FData.FilePath(u"p.html"_qs)) + u"~2147483648.bak"_qs)));
}

TEST_F(AppInfoSnapshotsTest, TildeCopies) {
  EXPECT_EQ(TAppInfo::TildeCopyName(u"/w/page.html"_qs), u"/w/page.~html"_qs);
  EXPECT_EQ(TAppInfo::TildeCopyName(u"/w/README"_qs), u"/w/README~"_qs);

  // Type 2 copies the previous bytes untouched, even ones no decoder keeps.
  KlTest::MessageBoxAnswers saveAsUtf8(IDYES);
  SetEdit(u"BackUpType"_qs, 2);
  const QByteArray odd("\x82\xa0\xff\xfe broken \x80", 13);
  const QString path = File(u"page.html"_qs, odd);
  TTabItem *tab = Open(path);
  F->Type(u"x"_qs);
  App().SaveTab(tab);
  EXPECT_EQ(ReadBytes(FData.FilePath(u"page.~html"_qs)), odd);

  // Type 1 writes the text being saved; type 2 for a file not yet there: nothing.
  SetEdit(u"BackUpType"_qs, 1);
  F->Type(u"y"_qs);
  App().SaveTab(tab);
  EXPECT_EQ(ReadBytes(FData.FilePath(u"page.~html"_qs)), ReadBytes(path));
  SetEdit(u"BackUpType"_qs, 2);
  App().WriteBackupFile(tab, FData.FilePath(u"new.html"_qs));
  App().OpenFile(QString(), omNewDocument, 0, true);
  App().WriteBackupFile(App().GetActiveTab(), FData.FilePath(u"new.html"_qs));
  EXPECT_FALSE(QFileInfo::exists(FData.FilePath(u"new.~html"_qs)));
}

TEST_F(AppInfoSnapshotsTest, RestoreAfterACrash) {
  // Three documents with unsaved work and one saved: three are offered.
  const QString a = File(u"a.txt"_qs, "a");
  Open(a);
  F->Type(u"A!"_qs);
  App().OpenFile(QString(), omNewDocument, 0, true);
  F->Type(u"untitled!"_qs);
  const QString c = File(u"c.txt"_qs, "c");
  Open(c);
  F->Type(u"C!"_qs);
  Open(File(u"d.txt"_qs, "d"));
  App().RunAutoBackup();
  const QString dataFolder = FData.Path();
  Crash();

  // Restore the first, discard the second, cancel at the third.
  F = std::make_unique<TAppInfoFixture>(dataFolder);
  std::vector<int> replies{IDYES, IDNO, IDCANCEL};
  KlTest::MessageBoxAnswers answers([&](const TMessageBoxRequest &) {
    const int reply = replies.front();
    replies.erase(replies.begin());
    return reply;
  });
  App().OfferRestore();
  ASSERT_EQ(answers.Requests().size(), 3u);
  ASSERT_EQ(App().TabCount(), 1);
  const TTabItem *restored = App().GetActiveTab();
  EXPECT_EQ(restored->FullPath, a);
  EXPECT_TRUE(restored->Modified);
  EXPECT_EQ(Memo()->Text(), u"A!a"_qs);
  EXPECT_TRUE(Memo()->Modified());

  // The cancelled one is offered again at the next start; the discarded one not.
  F->Host.HasWizard = true;
  App().OfferRestore();
  ASSERT_EQ(F->Host.WizardSnapshots.size(), 2);  // the restored tab's own and c
  QStringList texts;
  for (const QString &snapshot : F->Host.WizardSnapshots)
    texts << QString::fromUtf8(ReadBytes(snapshot));
  texts.sort();
  EXPECT_EQ(texts, QStringList({u"A!a"_qs, u"C!c"_qs}));
}

// Kept with Cancel (or いいえ in the wizard), a snapshot outlives any number of
// normal runs; the snapshots those runs wrote themselves go at their end.
TEST_F(AppInfoSnapshotsTest, KeptSnapshotSurvivesNormalRunsUntilRestored) {
  const QString a = File(u"a.txt"_qs, "a");
  Open(a);
  F->Type(u"kept "_qs);
  App().RunAutoBackup();
  const QString dataFolder = FData.Path();
  Crash();

  QString ownOfSecondRun;
  for (int run = 0; run < 2; ++run) {
    F = std::make_unique<TAppInfoFixture>(dataFolder);
    {
      KlTest::MessageBoxAnswers answers(IDCANCEL);
      App().OfferRestore();
      ASSERT_EQ(answers.Requests().size(), 1u) << "run " << run;
    }
    App().OpenFile(QString(), omNewDocument, 0, true);
    F->Type(u"scratch"_qs);
    App().RunAutoBackup();
    if (run == 1)
      ownOfSecondRun = App().SnapshotPath(App().GetActiveTab());
    F.reset();  // a normal end
  }
  EXPECT_FALSE(QFileInfo::exists(ownOfSecondRun));

  F = std::make_unique<TAppInfoFixture>(dataFolder);
  KlTest::MessageBoxAnswers answers(IDYES);
  App().OfferRestore();
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(App().GetActiveTab()->FullPath, a);
  EXPECT_EQ(Memo()->Text(), u"kept a"_qs);
}

// A crash between writing a snapshot and its record leaves no readable record:
// the text is still offered, and a normal end does not delete it.
TEST_F(AppInfoSnapshotsTest, SnapshotWithoutARecordIsOffered) {
  const QString missing = Temp(u"261212000000-1.tmp"_qs);
  const QString damaged = Temp(u"261212000000-2.tmp"_qs);
  const QString saved = Temp(u"261212000000-3.tmp"_qs);
  WriteBytes(missing, "no record");
  WriteBytes(damaged, "damaged record");
  WriteBytes(saved, "a copy of a saved file");
  TIniFile restore(App().RestoreDatPath());
  restore.WriteString(damaged, u"Modified"_qs, u"x"_qs);
  restore.WriteString(saved, u"Modified"_qs, u"0"_qs);
  const QString dataFolder = FData.Path();
  F.reset();
  EXPECT_TRUE(QFileInfo::exists(missing));
  EXPECT_TRUE(QFileInfo::exists(damaged));
  EXPECT_FALSE(QFileInfo::exists(saved));

  F = std::make_unique<TAppInfoFixture>(dataFolder);
  F->Host.HasWizard = true;
  App().OfferRestore();
  EXPECT_EQ(F->Host.WizardSnapshots, QStringList({missing, damaged}));
}

// A snapshot that cannot be written leaves the text without its safety net:
// the user is told, once, not only the log.
TEST_F(AppInfoSnapshotsTest, ASnapshotThatCannotBeWrittenIsShownOnce) {
  App().OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  F->Type(u"text"_qs);
  QDir().mkpath(App().SnapshotPath(App().GetActiveTab()));  // a folder stands in its place
  KlTest::MessageBoxAnswers answers(IDOK);
  App().RunAutoBackup();
  App().RunAutoBackup();
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.contains(u"復元用の控えを書き込めませんでした"_qs));
  QDir().rmdir(App().SnapshotPath(App().GetActiveTab()));
  App().RunAutoBackup();
  EXPECT_EQ(ReadBytes(App().SnapshotPath(App().GetActiveTab())), QByteArray("text"));
  EXPECT_EQ(answers.Requests().size(), 1u);
}

// Written in the background or not, a snapshot holds the text of the tick
// that took it, however the typing goes on meanwhile; a tick of a text that
// has not changed since writes nothing, not even a numbered backup.
TEST_F(AppInfoSnapshotsTest, SnapshotHoldsTheTextOfItsTickAndAnUnchangedTextIsNotWrittenAgain) {
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background ? "background" : "in place");
    const QString path = File(background ? u"large.html"_qs : u"small.html"_qs, "v0");
    TTabItem *tab = Open(path);
    App().BackgroundSnapshotUnits = background ? 0 : qsizetype(1) << 30;
    F->Type(u"1"_qs);
    App().RunAutoBackup();
    F->Type(u"2"_qs);
    const QString snapshot = App().FinishedSnapshotPath(tab);
    EXPECT_FALSE(App().IsSnapshotBeingWritten(tab));
    EXPECT_EQ(ReadBytes(snapshot), QByteArray("1v0"));

    App().RunAutoBackup();
    F->Type(u"3"_qs);
    EXPECT_EQ(ReadBytes(App().FinishedSnapshotPath(tab)), QByteArray("12v0"));
    EXPECT_EQ(ReadBytes(Generation(path, 1)), QByteArray("1v0"));

    App().RunAutoBackup();
    App().FinishedSnapshotPath(tab);
    WriteBytes(snapshot, "marker");
    App().RunAutoBackup();
    App().FinishedSnapshotPath(tab);
    EXPECT_EQ(ReadBytes(snapshot), QByteArray("marker"));
    EXPECT_FALSE(QFileInfo::exists(Generation(path, 3)));
    EXPECT_EQ(TIniFile(App().BackupDatPath()).ReadInteger(TAppInfo::PathDigest(path), u"LastNumber"_qs, 0), 2);
  }
}

// A save of a large text leaves the snapshot of the saved text to the
// writer's thread, and waits for no other tab's snapshot: not for one being
// written, nor for one queued behind it, nor for its own tab's snapshot that
// was queued behind them.
TEST_F(AppInfoSnapshotsTest, ASaveWaitsForNoOtherTabsSnapshot) {
  App().BackgroundSnapshotUnits = 0;
  TTabItem *other = Open(File(u"other.html"_qs, "other"));
  TSnapshotHold hold(App().SnapshotWriter(), App().SnapshotPath(other));
  F->Type(u"1"_qs);
  App().StoreSnapshot(other);
  hold.WaitUntilHeld();
  F->Type(u"2"_qs);
  App().StoreSnapshot(other);

  const QString path = File(u"page.html"_qs, "page");
  TTabItem *tab = Open(path);
  F->Type(u"0"_qs);
  App().StoreSnapshot(tab);
  App().SaveTab(tab);
  EXPECT_EQ(ReadBytes(path), QByteArray("0page"));
  EXPECT_EQ(ReadBytes(App().FinishedSnapshotPath(tab)), QByteArray("0page"));
  EXPECT_TRUE(hold.IsHolding());
  EXPECT_FALSE(tab->Modified);

  hold.Release();
  EXPECT_EQ(ReadBytes(App().FinishedSnapshotPath(other)), QByteArray("12other"));
  EXPECT_FALSE(hold.GaveWay());
}

// The snapshot written behind a save holds the text saved, though the user
// types on before it is written; the snapshot it replaces becomes the
// numbered backup.
TEST_F(AppInfoSnapshotsTest, TheSnapshotBehindASaveHoldsTheSavedText) {
  App().BackgroundSnapshotUnits = 0;
  const QString path = File(u"page.html"_qs, "v0\n");
  TTabItem *tab = Open(path);
  F->Type(u"1"_qs);
  App().StoreSnapshot(tab);
  F->Type(u"2"_qs);
  App().FinishedSnapshotPath(tab);
  {
    TSnapshotHold hold(App().SnapshotWriter(), App().SnapshotPath(tab));
    App().SaveTab(tab);
    EXPECT_EQ(ReadBytes(path), QByteArray("12v0\n"));
    hold.WaitUntilHeld();
    F->Type(u"3\n"_qs);
    Memo()->SelectAll();
    F->Type(u"replaced"_qs);
  }
  EXPECT_EQ(ReadBytes(App().FinishedSnapshotPath(tab)), QByteArray("12v0\r\n"));
  EXPECT_EQ(ReadBytes(Generation(path, 1)), QByteArray("1v0\r\n"));
  EXPECT_EQ(TIniFile(App().RestoreDatPath()).ReadInteger(App().SnapshotPath(tab), u"Modified"_qs, -1), 0);
}

// A tick copies a large text a slice at a time between events; an edit in
// between starts the copy again, so the snapshot is never a mix of two texts.
// Asking for the snapshot completes a copy under way.
TEST_F(AppInfoSnapshotsTest, ATickCopiesALargeTextInSlicesThatAnEditStartsAgain) {
  App().OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  App().BackgroundSnapshotUnits = 0;
  App().SlicedCopyUnits = 0;
  TTabItem *tab = App().GetActiveTab();
  F->Type(QString(u"あいう\n"_qs).repeated(700000));  // three slices
  const auto expected = [&] { return Memo()->GetTextCRLF().toUtf8(); };

  App().RunAutoBackup();
  EXPECT_TRUE(App().IsSnapshotBeingWritten(tab));
  EXPECT_FALSE(QFileInfo::exists(App().SnapshotPath(tab)));
  QCoreApplication::processEvents();
  Memo()->Select(0, 0);
  F->Type(u"edit "_qs);
  while (App().IsSnapshotBeingWritten(tab))
    QCoreApplication::processEvents();
  EXPECT_TRUE(ReadBytes(App().SnapshotPath(tab)) == expected());

  F->Type(u"more "_qs);
  App().RunAutoBackup();
  EXPECT_TRUE(ReadBytes(App().FinishedSnapshotPath(tab)) == expected());
}

// The copy grows toward the caret from both ends: keys typed there between
// the slices, or an edit elsewhere, leave a snapshot of the text as it is
// when the copy completes.
TEST_F(AppInfoSnapshotsTest, EditsBetweenSlicesLeaveTheSnapshotWhole) {
  App().OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  // Written as soon as the copy is whole, so no key comes after it.
  App().BackgroundSnapshotUnits = qsizetype(1) << 40;
  App().SlicedCopyUnits = 0;
  TTabItem *tab = App().GetActiveTab();
  F->Type(QString(u"あいう\n"_qs).repeated(700000));  // three slices
  const int length = Memo()->TextLength();
  const struct {
    int Caret;
    int Elsewhere;  // -1: keys only at the caret
  } cases[] = {{0, -1}, {length / 2, -1}, {length, -1}, {length / 2, 10}, {10, length - 10}};
  for (const auto &c : cases) {
    Memo()->Select(c.Caret, 0);
    App().RunAutoBackup();
    for (int turn = 0; App().IsSnapshotBeingWritten(tab); ++turn) {
      QCoreApplication::processEvents();
      if (!App().IsSnapshotBeingWritten(tab))
        break;
      if (turn < 6)
        F->Type(u"k"_qs);
      if (turn == 2 && c.Elsewhere >= 0) {
        const int caret = Memo()->SelectionStart();
        Memo()->Select(c.Elsewhere, 0);
        F->Type(u"x"_qs);
        Memo()->Select(caret + (c.Elsewhere < caret ? 1 : 0), 0);
      }
    }
    EXPECT_TRUE(ReadBytes(App().SnapshotPath(tab)) == Memo()->GetTextCRLF().toUtf8()) << c.Caret;
  }
}

// The bytes a snapshot of the editor's text holds.
QByteArray SnapshotBytes(QString text) { return text.replace(u"\n"_qs, u"\r\n"_qs).toUtf8(); }

// What a copy in progress keeps beside the snapshot.
QStringList UnfinishedFiles(const QString &folder) {
  return QDir(folder).entryList({u"*.tmp.*"_qs}, QDir::Files | QDir::Hidden);
}

// A copy taken a slice per turn, whatever lands on the text while it runs,
// writes exactly the bytes of the text as it stands when the copy completes:
// slices of an odd size part surrogate pairs and CR LF pairs everywhere, and
// edits land before, inside and after the parts already copied. Each new
// snapshot first becomes a numbered backup of the previous one; no file of a
// copy is left behind.
TEST_F(AppInfoSnapshotsTest, ASlicedCopyWritesTheTextAsItStandsWhenComplete) {
  const QString path = File(u"sliced.txt"_qs, "");
  TTabItem *tab = Open(path);
  App().SlicedCopyUnits = 0;
  App().CaptureSliceUnits = 97;
  QString generated;
  for (int line = 0; line < 600; ++line)
    generated += u"行 %1 a😀b\r%2\n"_qs.arg(line).arg(QString(line % 7, u'x'));
  F->Type(generated);
  const auto length = [&] { return Memo()->TextLength(); };
  const auto insert = [&](int at, const QString &text) {
    const int caret = Memo()->SelectionStart();
    Memo()->Select(at, 0);
    F->Type(text);
    Memo()->Select(caret + (at <= caret ? int(text.size()) : 0), 0);
  };
  const auto remove = [&](int at, int count) {
    Memo()->Select(at, count);
    F->Type(QString());
  };
  const struct {
    const char *Name;
    double Caret;  // of the text's length
    qsizetype Slice;
    bool Background;
    std::function<void(int turn)> Edit;
  } cases[] = {
      {"untouched", 0.5, 97, false, [](int) {}},
      {"caret at the start", 0, 97, false, [](int) {}},
      {"caret at the end", 1, 97, false, [](int) {}},
      {"written in the background", 0.3, 97, true, [](int) {}},
      {"keys at the caret", 0.5, 97, false,
       [&](int turn) {
         if (turn % 2 == 0)
           F->Type(turn % 3 ? u"k"_qs : u"😀\n"_qs);
       }},
      {"into the copied head", 0.5, 97, false,
       [&](int turn) {
         if (turn == 20)
           insert(700, u"x😀"_qs);
       }},
      {"before all of the copy", 0.5, 97, false,
       [&](int turn) {
         if (turn == 10)
           insert(0, u"\n"_qs);
       }},
      {"between the head and the caret", 0.5, 97, false,
       [&](int turn) {
         if (turn == 3)
           insert(length() / 3, u"y"_qs);
       }},
      {"into the copied tail", 0.5, 97, false,
       [&](int turn) {
         if (turn == 60)
           remove(length() - 300, 5);
       }},
      {"across the caret", 0.5, 97, false,
       [&](int turn) {
         if (turn == 50)
           remove(Memo()->SelectionStart() - 40, 80);
       }},
      {"both ends every turn, until the rest is taken at once", 0.5, 97, false,
       [&](int turn) {
         if (turn >= 2 && turn < 14) {
           insert(0, u"s"_qs);
           insert(length(), u"e"_qs);
         }
       }},
      {"the tick again", 0.5, 97, false,
       [&](int turn) {
         if (turn == 30) {
           insert(5, u"t"_qs);
           App().RunAutoBackup();
         }
       }},
      {"asked for halfway", 0.5, 97, false,
       [&](int turn) {
         if (turn == 30) {
           insert(length() - 5, u"h"_qs);
           App().FinishedSnapshotPath(tab);
         }
       }},
      {"slices of one unit", 0.5, 1, false,
       [&](int turn) {
         if (turn % 50 == 7)
           F->Type(u"😀"_qs);
       }},
      {"slices of one unit, the caret inside a pair", -1, 1, false, [](int) {}},
  };
  QByteArray previous;
  int generation = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    App().CaptureSliceUnits = c.Slice;
    App().BackgroundSnapshotUnits = c.Background ? 0 : qsizetype(1) << 40;
    if (c.Slice == 1)
      remove(0, length() - 800);  // a turn per unit: a short text
    Memo()->Select(0, 0);
    F->Type(u"+"_qs);
    const int caret = c.Caret < 0 ? int(Memo()->Text().indexOf(u"😀"_qs)) + 1 : int(c.Caret * length());
    Memo()->Select(caret, 0);
    App().RunAutoBackup();
    for (int turn = 0; App().IsSnapshotBeingWritten(tab) && turn < 100000; ++turn) {
      c.Edit(turn);
      QCoreApplication::processEvents();
    }
    const QString snapshot = App().FinishedSnapshotPath(tab);
    EXPECT_TRUE(ReadBytes(snapshot) == SnapshotBytes(Memo()->Text()));
    if (!previous.isEmpty()) {
      EXPECT_TRUE(ReadBytes(Generation(path, ++generation)) == previous);
    }
    previous = ReadBytes(snapshot);
    EXPECT_EQ(UnfinishedFiles(App().TempFolder), QStringList());
  }
}

// A save moves the snapshot it finds to the next numbered backup and writes
// the saved text as the new snapshot. A tick's copy still under way is
// overtaken by that write and makes no backup of its own; a tick's write
// already queued is a snapshot like any other and becomes a backup first.
TEST_F(AppInfoSnapshotsTest, ASaveAfterATickBacksUpEachFinishedSnapshotOnce) {
  const struct {
    const char *Name;
    bool Sliced;
    std::vector<const char *> Generations;
  } cases[] = {
      {"a copy under way", true, {"1v0"}},
      {"a write queued", false, {"1v0", "12v0"}},
  };
  App().BackgroundSnapshotUnits = 0;
  App().CaptureSliceUnits = 1;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = File(QString::fromLatin1(c.Name) + u".txt"_qs, "v0");
    TTabItem *tab = Open(path);
    F->Type(u"1"_qs);
    App().RunAutoBackup();
    App().FinishedSnapshotPath(tab);
    F->Type(u"2"_qs);
    App().SlicedCopyUnits = c.Sliced ? 0 : qsizetype(1) << 40;
    App().RunAutoBackup();
    ASSERT_TRUE(App().IsSnapshotBeingWritten(tab));
    App().SaveTab(tab);
    EXPECT_EQ(ReadBytes(App().FinishedSnapshotPath(tab)), QByteArray("12v0"));
    for (int n = 1; n <= int(c.Generations.size()); ++n)
      EXPECT_EQ(ReadBytes(Generation(path, n)), QByteArray(c.Generations[size_t(n - 1)])) << n;
    EXPECT_FALSE(QFileInfo::exists(Generation(path, int(c.Generations.size()) + 1)));
    EXPECT_EQ(UnfinishedFiles(App().TempFolder), QStringList());
  }
}

// A lone surrogate, in a copied slice or in the part still to copy, refuses
// the snapshot as a text written at once does; ending the program or the tab
// in the middle of a copy leaves none of its files.
TEST_F(AppInfoSnapshotsTest, ASlicedCopyRefusesALoneSurrogateAndLeavesNoFiles) {
  App().OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  App().SlicedCopyUnits = 0;
  App().CaptureSliceUnits = 100;
  TTabItem *tab = App().GetActiveTab();
  F->Type(QString(u"あいう\n"_qs).repeated(1000));
  KlTest::MessageBoxAnswers answers(IDOK);
  const struct {
    int At;
    bool AskedAtOnce;  // the surrogate still in the part to copy
  } cases[] = {{150, false}, {3990, false}, {3000, true}};
  for (const auto &[at, askedAtOnce] : cases) {
    SCOPED_TRACE(at);
    Memo()->Select(at, 0);
    F->Type(QString(QChar(0xDC00)));
    Memo()->Select(2000, 0);
    App().RunAutoBackup();
    QCoreApplication::processEvents();
    if (askedAtOnce)
      App().FinishedSnapshotPath(tab);
    while (App().IsSnapshotBeingWritten(tab))
      QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(App().SnapshotPath(tab)));
    EXPECT_EQ(UnfinishedFiles(App().TempFolder), QStringList());
    Memo()->Select(at, 1);
    F->Type(QString());
  }
  EXPECT_EQ(answers.Requests().size(), 1u);

  App().RunAutoBackup();
  QCoreApplication::processEvents();
  EXPECT_EQ(UnfinishedFiles(App().TempFolder).size(), 2);
  App().CloseTab(tab->Id, true, true);
  QCoreApplication::processEvents();
  EXPECT_EQ(UnfinishedFiles(App().TempFolder), QStringList());

  App().OpenFile(QString(), omNewDocument, 0, true);
  F->Type(QString(u"あいう\n"_qs).repeated(1000));
  App().RunAutoBackup();
  QCoreApplication::processEvents();
  const QString temp = App().TempFolder;
  F.reset();
  EXPECT_EQ(UnfinishedFiles(temp), QStringList());
}

// Quitting while a snapshot is being written finishes the write first.
TEST_F(AppInfoSnapshotsTest, QuittingWaitsForASnapshotBeingWritten) {
  const QString text = QString(u"行 line\n"_qs).repeated(200000);
  App().OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  App().BackgroundSnapshotUnits = 0;
  F->Type(text);
  App().RunAutoBackup();
  const QString snapshot = App().SnapshotPath(App().GetActiveTab());
  Crash();  // an end that keeps the snapshots, so that the written one can be read
  QString expected = text;
  expected.replace(u"\n"_qs, u"\r\n"_qs);
  EXPECT_EQ(ReadBytes(snapshot), expected.toUtf8());
}

// What a write cut off by a crash leaves is gone at the next start; the
// snapshots stay.
TEST_F(AppInfoSnapshotsTest, UnfinishedWritesAreRemovedAtTheNextStart) {
  for (const char *name : {"261212000000-1.tmp.aB3xYz", "qt_temp.Q1w2E3", "261212000000-1.tmp"})
    WriteBytes(Temp(QString::fromLatin1(name)), "x");
  TIniFile(App().RestoreDatPath()).WriteString(Temp(u"261212000000-1.tmp"_qs), u"Modified"_qs, u"0"_qs);
  App().OfferRestore();
  EXPECT_EQ(QDir(App().TempFolder).entryList(QDir::Files | QDir::Hidden),
            QStringList({u"261212000000-1.tmp"_qs, u"restore.dat"_qs}));
}

// A text UTF-8 cannot hold is reported in the log as an unattended save is,
// and the user is told once that the snapshot is missing.
TEST_F(AppInfoSnapshotsTest, ABackgroundSnapshotOfALoneSurrogateIsRefusedAndShownOnce) {
  App().OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
  App().BackgroundSnapshotUnits = 0;
  F->Type(u"a"_qs + QChar(0xD800) + u"b"_qs);
  KlTest::MessageBoxAnswers answers(IDOK);
  App().RunAutoBackup();
  F->Type(u"c"_qs);
  App().RunAutoBackup();
  EXPECT_FALSE(QFileInfo::exists(App().FinishedSnapshotPath(App().GetActiveTab())));
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_TRUE(answers.Requests()[0].Text.contains(u"復元用の控えを書き込めませんでした"_qs));
}

// A tab that takes another file (saved under a new name, reloaded, written
// over another open tab) leaves no snapshot behind for the file it left:
// after a crash, every text offered is offered for the file it was typed for.
TEST_F(AppInfoSnapshotsTest, SnapshotsFollowTheTabToItsNewFileThroughACrash) {
  enum class TOp { SaveAsNewName, SaveAsUntitled, SaveAsOverOpenTab, Reload };
  const struct {
    TOp op;
    const char *name;
  } cases[] = {{TOp::SaveAsNewName, "save as a new name"},
               {TOp::SaveAsUntitled, "save as of an untitled tab"},
               {TOp::SaveAsOverOpenTab, "save as over an open modified tab"},
               {TOp::Reload, "reload dropping the edits"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString dataFolder = FData.Path();
    F.reset();
    F = std::make_unique<TAppInfoFixture>(dataFolder);
    QDir(App().TempFolder).removeRecursively();  // what the last row's crash left
    const QString a = File(u"a.txt"_qs, "alpha");
    const QString b = File(u"b.txt"_qs, "beta");
    const QString saved = FData.FilePath(u"saved.txt"_qs);
    QFile::remove(saved);
    QString target = a;  // the file the tab shows after the operation
    KlTest::MessageBoxAnswers answers(c.op == TOp::Reload ? IDNO : IDYES);
    if (c.op == TOp::SaveAsOverOpenTab) {
      Open(b);
      F->Type(u"typed for b "_qs);
      App().RunAutoBackup();
    }
    if (c.op == TOp::SaveAsUntitled)
      App().OpenFile(u"0"_qs, omNewFirstDocument, 0, true);
    else
      Open(a);
    F->Type(u"typed "_qs);
    App().RunAutoBackup();
    switch (c.op) {
      case TOp::SaveAsNewName:
      case TOp::SaveAsUntitled:
        F->Host.SaveDialogAnswer = [&](const TSaveDialogRequest &) { return saved; };
        App().SaveTabAs(App().GetActiveTab());
        target = saved;
        break;
      case TOp::SaveAsOverOpenTab:
        F->Host.SaveDialogAnswer = [&](const TSaveDialogRequest &) { return b; };
        App().SaveTabAs(App().GetActiveTab());
        ASSERT_EQ(App().TabCount(), 1);
        target = b;
        break;
      case TOp::Reload:
        App().ReopenFile(a, 0);
        break;
    }
    ASSERT_EQ(App().GetActiveTab()->FullPath, target);
    F->Type(u"then "_qs);
    App().RunAutoBackup();
    const QString editorText = Memo()->Text();
    Crash();

    F = std::make_unique<TAppInfoFixture>(dataFolder);
    F->Host.HasWizard = true;
    App().OfferRestore();
    QStringList offered;
    const TIniFile restore(App().RestoreDatPath());
    for (const QString &snapshot : F->Host.WizardSnapshots)
      offered << restore.ReadString(snapshot, u"FullPath"_qs, QString()) + u" <- "_qs +
                     QString::fromUtf8(ReadBytes(snapshot));
    EXPECT_EQ(offered, QStringList{target + u" <- "_qs + editorText});
  }
}

// Records hold "yy/MM/dd HH:mm:ss" whatever the user's locale; older ones a four-digit year.
TEST(AppInfoRecordTime, IsReadInTheWrittenForm) {
  EXPECT_EQ(TAppInfo::ParseRecordTime(u"26/12/01 09:05:07"_qs),
            QDateTime(QDate(2026, 12, 1), QTime(9, 5, 7)));
  EXPECT_EQ(TAppInfo::ParseRecordTime(u"2000/01/01 00:00:00"_qs),
            QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)));
  EXPECT_FALSE(TAppInfo::ParseRecordTime(u"garbage"_qs).isValid());
}

}  // namespace

// Snapshots hold CR LF whatever the file's breaks: a text recovered after a
// crash, or taken back from the snapshot a save left, is the text, and is
// saved again with the file's own line breaks.
TEST_F(AppInfoSnapshotsTest, RecoveredTextKeepsTheFilesLineBreaks) {
  for (const QByteArray &br : {QByteArray("\n"), QByteArray("\r"), QByteArray("\r\n")}) {
    const QByteArray bytes = "one" + br + "two" + br + br + "three";
    const QString a = File(u"a.txt"_qs, bytes);
    Open(a);
    F->Type(u"x"_qs);
    App().SaveTab(App().GetActiveTab());
    ASSERT_EQ(ReadBytes(a), "x" + bytes);
    F->Type(u"y"_qs);
    App().RunAutoBackup();
    const QString dataFolder = FData.Path();
    Crash();
    F = std::make_unique<TAppInfoFixture>(dataFolder);
    KlTest::MessageBoxAnswers answers(IDYES);
    App().OfferRestore();
    ASSERT_EQ(App().TabCount(), 1);
    EXPECT_EQ(Memo()->Text(), u"xyone\ntwo\n\nthree"_qs);
    App().SaveTab(App().GetActiveTab());
    EXPECT_EQ(ReadBytes(a), "xy" + bytes);
    App().CloseAllTabs(true, false);
  }
}

TEST_F(AppInfoSnapshotsTest, TextTakenBackFromTheSavedSnapshotKeepsTheFilesLineBreaks) {
  for (const QByteArray &br : {QByteArray("\n"), QByteArray("\r"), QByteArray("\r\n")}) {
    const QByteArray bytes = "one" + br + "two" + br + br + "three";
    const QString a = File(u"a.txt"_qs, bytes);
    TTabItem *tab = Open(a);
    F->Type(u"x"_qs);
    App().SaveTab(tab);
    ASSERT_EQ(ReadBytes(a), "x" + bytes);
    Open(File(u"b.txt"_qs, "b"));
    App().ActivateTab(tab, 0);
    EXPECT_EQ(Memo()->Text(), u"xone\ntwo\n\nthree"_qs);
    F->Type(u"y"_qs);
    TTabItem *b = App().FindTabByPath(FData.FilePath(u"b.txt"_qs));
    App().ActivateTab(b, 0);
    App().SaveTab(tab);
    EXPECT_EQ(ReadBytes(a), "xy" + bytes);
    App().ActivateTab(tab, 0);
    EXPECT_EQ(Memo()->Text(), u"xyone\ntwo\n\nthree"_qs);
    App().CloseAllTabs(true, false);
  }
}

// A data folder named in bytes that are no UTF-8 (Shift_JIS 表 is 95 5C, its
// second byte a "\"; then a lone FF): snapshots, their records, the numbered
// backups and the restore all stay under its very bytes, and nothing lands
// in a folder named after the name as text.
TEST_F(AppInfoSnapshotsTest, ADataFolderNamedInBytesThatAreNoUtf8KeepsItsSnapshotsAndBackups) {
  F.reset();
  const QTemporaryDir root;
  const QString dataFolder = root.path() + u'/' + NativePath::FromNative("\x95\x5C\xff");
  const QString previousDataFolder = Settings().DataFolder();
  Settings().SetDataFolder(dataFolder);
  const auto restoreSettings = qScopeGuard([&] { Settings().SetDataFolder(previousDataFolder); });
  ASSERT_TRUE(NativePath::MakeFolders(dataFolder));
  F = std::make_unique<TAppInfoFixture>(dataFolder);
  ASSERT_TRUE(NativePath::Stat(App().TempFolder).IsDir);

  const QString path = File(u"page.html"_qs, "v0");
  TTabItem *tab = Open(path);
  F->Type(u"1"_qs);
  App().RunAutoBackup();
  App().SaveTab(tab);
  F->Type(u"2"_qs);
  App().RunAutoBackup();
  const QString snapshot = App().SnapshotPath(tab);
  EXPECT_EQ(ReadBytes(snapshot), QByteArray("12v0"));
  EXPECT_EQ(ReadBytes(Generation(path, 1)), QByteArray("1v0"));
  EXPECT_EQ(TIniFile(App().BackupDatPath()).ReadString(TAppInfo::PathDigest(path), u"OriginalPath"_qs, QString()),
            path);
  Crash();

  F = std::make_unique<TAppInfoFixture>(dataFolder);
  KlTest::MessageBoxAnswers yes(IDYES);
  App().OfferRestore();
  ASSERT_EQ(yes.Requests().size(), 1u);
  ASSERT_NE(App().GetActiveTab(), nullptr);
  EXPECT_EQ(App().GetActiveTab()->FullPath, path);
  EXPECT_EQ(Memo()->Text(), u"12v0"_qs);
  F.reset();

  const std::vector<NativePath::TEntry> beside = NativePath::List(root.path());
  ASSERT_EQ(beside.size(), 1u);
  EXPECT_EQ(NativePath::ToNative(beside.front().Name), QByteArray("\x95\x5C\xff"));
  NativePath::RemoveAll(dataFolder);  // Qt's own removal cannot name it
}

// Typing after a save while older snapshots of the same text still wait:
// the snapshot ends with the newest text and the tab counts as changed.
TEST_F(AppInfoSnapshotsTest, TextTypedAfterASaveReachesTheSnapshot) {
  App().BackgroundSnapshotUnits = 0;
  const QString path = File(u"page.html"_qs, "v0\n");
  TTabItem *tab = Open(path);
  {
    TSnapshotHold hold(App().SnapshotWriter(), App().SnapshotPath(tab));
    F->Type(u"1"_qs);
    App().StoreSnapshot(tab);
    hold.WaitUntilHeld();
    F->Type(u"2"_qs);
    App().StoreSnapshot(tab);
    App().SaveTab(tab);
    EXPECT_EQ(ReadBytes(path), QByteArray("12v0\n"));
    F->Type(u"3"_qs);
    App().StoreSnapshot(tab);
  }
  App().StoreSnapshot(tab);
  EXPECT_EQ(ReadBytes(App().FinishedSnapshotPath(tab)), QByteArray("123v0\r\n"));
  EXPECT_EQ(TIniFile(App().RestoreDatPath()).ReadInteger(App().SnapshotPath(tab), u"Modified"_qs, -1), 1);
}

// Save As keeps the old name's last snapshot as its numbered backup, for a
// small text and for one whose snapshots are written behind.
TEST_F(AppInfoSnapshotsTest, SaveAsKeepsTheOldNamesBackup) {
  for (const qsizetype threshold : {qsizetype(1) << 30, qsizetype(0)}) {
    SCOPED_TRACE(threshold);
    App().BackgroundSnapshotUnits = threshold;
    const QString a = File(QString(u"a%1.txt"_qs).arg(threshold), "v0\n");
    const QString saved = FData.FilePath(QString(u"saved%1.txt"_qs).arg(threshold));
    TTabItem *tab = Open(a);
    F->Type(u"1"_qs);
    App().StoreSnapshot(tab);
    App().FinishedSnapshotPath(tab);
    F->Type(u"2"_qs);
    F->Host.SaveDialogAnswer = [&](const TSaveDialogRequest &) { return saved; };
    App().SaveTabAs(App().GetActiveTab());
    tab = App().GetActiveTab();
    EXPECT_EQ(ReadBytes(saved), QByteArray("12v0\n"));
    EXPECT_EQ(ReadBytes(App().FinishedSnapshotPath(tab)), QByteArray("12v0\r\n"));
    EXPECT_EQ(ReadBytes(Generation(a, 1)), QByteArray("1v0\r\n"));
  }
}

// A save, typing after it while the save's snapshot still waits to be
// written, then a crash: the file holds the saved text, the numbered backup
// the snapshot from before the save, and the next start offers the typed
// text.
TEST_F(AppInfoSnapshotsTest, ASaveThenTypingThenACrashKeepsEachTextWhereItBelongs) {
  App().BackgroundSnapshotUnits = 0;
  const QString path = File(u"page.html"_qs, "v0\n");
  TTabItem *tab = Open(path);
  F->Type(u"1"_qs);
  App().StoreSnapshot(tab);
  App().FinishedSnapshotPath(tab);
  {
    TSnapshotHold hold(App().SnapshotWriter(), App().SnapshotPath(tab));
    App().SaveTab(tab);
    hold.WaitUntilHeld();
    F->Type(u"2"_qs);
    App().RunAutoBackup();
  }
  const QString dataFolder = FData.Path();
  const QString backup = Generation(path, 1);
  Crash();
  EXPECT_EQ(ReadBytes(path), QByteArray("1v0\n"));
  EXPECT_EQ(ReadBytes(backup), QByteArray("1v0\r\n"));

  F = std::make_unique<TAppInfoFixture>(dataFolder);
  F->Host.HasWizard = true;
  App().OfferRestore();
  ASSERT_EQ(F->Host.WizardSnapshots.size(), 1);
  EXPECT_EQ(ReadBytes(F->Host.WizardSnapshots.front()), QByteArray("12v0\r\n"));
}

// Quitting right after a save whose snapshot is still to be written: that
// snapshot goes at the end anyway, but the one before the save stays as the
// numbered backup, and nothing of the snapshot is left.
TEST_F(AppInfoSnapshotsTest, QuittingRightAfterASaveKeepsTheBackupOfTheSnapshotBeforeIt) {
  App().BackgroundSnapshotUnits = 0;
  const QString path = File(u"page.html"_qs, "v0\n");
  TTabItem *tab = Open(path);
  F->Type(u"1"_qs);
  App().StoreSnapshot(tab);
  App().FinishedSnapshotPath(tab);
  F->Type(u"2"_qs);
  const QString snapshot = App().SnapshotPath(tab);
  const QString backup = Generation(path, 1);
  App().SaveTab(tab);
  F.reset();
  EXPECT_EQ(ReadBytes(path), QByteArray("12v0\n"));
  EXPECT_FALSE(NativePath::Exists(snapshot));
  EXPECT_EQ(ReadBytes(backup), QByteArray("1v0\r\n"));
  NativePath::TListFilter unfinished;
  unfinished.Patterns = {u"*.tmp*"_qs};
  EXPECT_TRUE(NativePath::ListNames(QFileInfo(snapshot).path(), unfinished).isEmpty());
}
