#include "documents/SnapshotWriter.h"

#include "DocumentsTestSupport.h"
#include "common/TestSupport.h"
#include "platform/NativePath.h"

#include <QStringView>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace KlDocumentsTest;

namespace {

TSnapshotWriter::TJob Job(const QString &path, const QString &text) {
  TSnapshotWriter::TJob job;
  job.Path = path;
  job.Text = text;
  return job;
}

// Each snapshot has a queue of its own: waiting for one document's snapshot
// never means waiting behind another document's slow write, nor behind the
// next text queued for it. That document's own writes still run in order,
// the newest text last.
TEST(SnapshotWriterTest, ASnapshotIsNotWrittenBehindAnotherDocumentsQueue) {
  KlTest::TempDataFolder folder;
  const QString slow = folder.FilePath(u"slow.tmp"_qs);
  const QString mine = folder.FilePath(u"mine.tmp"_qs);
  TSnapshotWriter writer;
  TSnapshotHold hold(writer, slow);
  writer.WriteInBackground(Job(slow, u"first\n"_qs), nullptr);
  hold.WaitUntilHeld();
  writer.WriteInBackground(Job(slow, u"second\n"_qs), nullptr);
  writer.WriteInBackground(Job(slow, u"third\n"_qs), nullptr);
  int done = 0;
  writer.WriteInBackground(Job(mine, u"a\nb"_qs), [&](const TSnapshotWriter::TJob &, const TSnapshotWriter::TResult &result) {
    done += result.Written ? 1 : 100;
  });
  writer.Wait(mine);
  EXPECT_TRUE(hold.IsHolding());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(ReadBytes(mine), QByteArray("a\r\nb"));
  EXPECT_TRUE(writer.IsPending(slow));

  hold.Release();
  writer.Wait(slow);
  EXPECT_FALSE(hold.GaveWay());
  EXPECT_EQ(ReadBytes(slow), QByteArray("third\r\n"));
}

// A job may carry a reader instead of a string; what it writes is the same,
// narrow runs and surrogate pairs across runs included.
TEST(SnapshotWriterTest, ATextReadInRunsIsWrittenAsTheSameText) {
  KlTest::TempDataFolder folder;
  const QString path = folder.FilePath(u"runs.tmp"_qs);
  const QString wide = u"x\n\U0001F600y\n\u3042"_qs;
  TSnapshotWriter::TJob job;
  job.Path = path;
  job.Source = [&](const std::function<void(const Textfileencoding::TTextRun &)> &read) {
    read(QLatin1StringView("ab\ncd"));
    read(QStringView(wide).first(3));  // ends inside the pair
    read(QStringView(wide).sliced(3));
  };
  EXPECT_TRUE(TSnapshotWriter::Write(job).Written);
  EXPECT_EQ(ReadBytes(path), (u"ab\r\ncdx\r\n\U0001F600y\r\n\u3042"_qs).toUtf8());
}

}  // namespace

// A text given while a save's snapshot waits behind an older one is written
// after the save's, never merged into the older one ahead of it.
TEST(SnapshotWriterTest, ATextQueuedAfterASaveIsWrittenAfterIt) {
  KlTest::TempDataFolder folder;
  const QString path = folder.FilePath(u"doc.tmp"_qs);
  const QString backup = folder.FilePath(u"doc.1"_qs);
  TSnapshotWriter writer;
  {
    TSnapshotHold hold(writer, path);
    writer.WriteInBackground(Job(path, u"typed before save 1\n"_qs), nullptr);
    hold.WaitUntilHeld();
    writer.WriteInBackground(Job(path, u"typed before save 2\n"_qs), nullptr);
    TSnapshotWriter::TJob saved = Job(path, u"saved text\n"_qs);
    saved.BackupPath = backup;
    saved.MoveBackup = true;
    writer.WriteInBackground(std::move(saved), nullptr);
    writer.WriteInBackground(Job(path, u"typed after save\n"_qs), nullptr);
    hold.Release();
    writer.Wait(path);
  }
  EXPECT_EQ(ReadBytes(path), QByteArray("typed after save\r\n"));
  EXPECT_EQ(ReadBytes(backup), QByteArray("typed before save 2\r\n"));
}

// A saved text the snapshot cannot hold (a lone surrogate) leaves the last
// snapshot in place, besides its copy as a backup: recovery still has it.
TEST(SnapshotWriterTest, ASavedTextThatCannotBeWrittenKeepsTheLastSnapshot) {
  KlTest::TempDataFolder folder;
  const QString path = folder.FilePath(u"doc.tmp"_qs);
  const QString backup = folder.FilePath(u"doc.1"_qs);
  ASSERT_TRUE(TSnapshotWriter::Write(Job(path, u"last good\n"_qs)).Written);
  TSnapshotWriter::TJob saved = Job(path, u"saved "_qs + QChar(0xD800) + u"\n"_qs);
  saved.BackupPath = backup;
  saved.MoveBackup = true;
  const TSnapshotWriter::TResult result = TSnapshotWriter::Write(saved);
  EXPECT_FALSE(result.Written);
  EXPECT_FALSE(result.Unsavable.empty());
  EXPECT_EQ(ReadBytes(path), QByteArray("last good\r\n"));
  EXPECT_EQ(ReadBytes(backup), QByteArray("last good\r\n"));
}

// A snapshot about to be deleted is not written for nothing. A job queued
// for it writes no text, though it still keeps its backup; a job whose text
// a later job keeps as a backup is still written; a job being written when
// the drop comes stops and leaves the snapshot as it was.
TEST(SnapshotWriterTest, ADroppedSnapshotKeepsItsBackupsButWritesNoTextThatGoes) {
  KlTest::TempDataFolder folder;
  const QString path = folder.FilePath(u"doc.tmp"_qs);
  const QString tickBackup = folder.FilePath(u"doc.1"_qs);
  const QString saveBackup = folder.FilePath(u"doc.2"_qs);
  ASSERT_TRUE(TSnapshotWriter::Write(Job(path, u"old\n"_qs)).Written);
  TSnapshotWriter writer;
  std::vector<std::pair<bool, bool>> results;  // written, dropped
  const auto record = [&](const TSnapshotWriter::TJob &, const TSnapshotWriter::TResult &result) {
    results.emplace_back(result.Written, result.Dropped);
  };
  {
    TSnapshotHold hold(writer, path);
    TSnapshotWriter::TJob tick = Job(path, u"tick\n"_qs);
    tick.BackupPath = tickBackup;
    writer.WriteInBackground(std::move(tick), record);
    hold.WaitUntilHeld();
    TSnapshotWriter::TJob saved = Job(path, u"saved\n"_qs);
    saved.BackupPath = saveBackup;
    saved.MoveBackup = true;
    writer.WriteInBackground(std::move(saved), record);
    writer.Drop(path);
    hold.Release();
    writer.Wait(path);
    EXPECT_FALSE(hold.GaveWay());
  }
  EXPECT_EQ(ReadBytes(tickBackup), QByteArray("old\r\n"));
  EXPECT_EQ(ReadBytes(saveBackup), QByteArray("tick\r\n"));
  EXPECT_FALSE(NativePath::Exists(path));
  EXPECT_EQ(results, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));

  results.clear();
  ASSERT_TRUE(TSnapshotWriter::Write(Job(path, u"old\n"_qs)).Written);
  TSnapshotWriter::TJob dropped;
  dropped.Path = path;
  dropped.Source = [&](const std::function<void(const Textfileencoding::TTextRun &)> &read) {
    read(QLatin1StringView("begun\n"));
    writer.Drop(path);
    read(QLatin1StringView("after the drop\n"));
  };
  writer.WriteInBackground(std::move(dropped), record);
  writer.Wait(path);
  EXPECT_EQ(ReadBytes(path), QByteArray("old\r\n"));
  EXPECT_EQ(results, (std::vector<std::pair<bool, bool>>{{false, true}}));
  NativePath::TListFilter unfinished;
  unfinished.Patterns = {u"*.tmp.??????"_qs, u"qt_temp.??????"_qs};
  EXPECT_TRUE(NativePath::ListNames(folder.Path(), unfinished).isEmpty());
}
