// Documents must survive the process being killed at any moment: a save
// leaves the old or the new file, and unsaved work is back at the next start
// as of the last snapshot.

#include "documents/TAppInfo.h"

#include "AppInfoTestSupport.h"
#include "DocumentsTestSupport.h"
#include "common/TestSupport.h"
#include "platform/IniSettings.h"
#include "platform/ProcessTimes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace KlDocumentsTest;

namespace {

const char *const SnapshotChildVariable = "KL_SNAPSHOT_CHILD_DATA";

// Points the settings at a folder while it lives.
class TSettingsFolder {
 public:
  explicit TSettingsFolder(const QString &folder) : FPrevious(Settings().DataFolder()) {
    Settings().SetDataFolder(folder);
  }
  ~TSettingsFolder() { Settings().SetDataFolder(FPrevious); }

 private:
  QString FPrevious;
};

TEST(DocumentKillTest, KilledSaveLeavesTheOldOrTheNewFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"doc.txt"_qs);
  const QString oldText = QString(u"古い行\n"_qs).repeated(5000);
  const QString newText = QString(u"new line\n"_qs).repeated(8000);
  TFileControl writer;
  ASSERT_TRUE(writer.Save(path, oldText, fcUTF8U, lbLF, true));
  const QByteArray oldBytes = ReadBytes(path);
  ASSERT_TRUE(writer.Save(path, newText, fcUTF8U, lbLF, true));
  const QByteArray newBytes = ReadBytes(path);
  ASSERT_TRUE(writer.Save(path, oldText, fcUTF8U, lbLF, true));

  int sawNew = 0;
  for (int round = 0; round < 200; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves for ever, alternating the two texts, until it is killed.
      for (int n = 0;; ++n)
        writer.Save(path, n % 2 ? oldText : newText, fcUTF8U, lbLF, true);
    }
    usleep(useconds_t(QRandomGenerator::global()->bounded(100, 12000)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const QByteArray bytes = ReadBytes(path);
    ASSERT_TRUE(bytes == oldBytes || bytes == newBytes) << "round " << round << ": " << bytes.size() << " bytes";
    sawNew += bytes == newBytes;
  }
  // What the test is for is the assertion above: never a torn file. How the
  // kills fell depends on the machine's load, so it is only reported.
  std::printf("[   INFO   ] kills after a new save: %d of 200\n", sawNew);
}

const char *const BackgroundVariable = "KL_SNAPSHOT_CHILD_BACKGROUND";

// A background snapshot of a document this large takes long enough to be
// cut off by most kills.
QString Filler(bool background) { return background ? QString(u"filler 行\n"_qs).repeated(150000) : QString(); }

QString ExpectedSnapshot(bool background, int edits) {
  QString text = Filler(background);
  text.replace(u"\n"_qs, u"\r\n"_qs);
  text += u"start"_qs;
  for (int i = 0; i < edits; ++i)
    text += u"\r\nline %1 行"_qs.arg(i);
  return text;
}

// Runs only as the child of the next test: edits a document with the
// snapshot timer running and reports each snapshot once it is written,
// until killed.
TEST(DocumentKillTest, SnapshotChild) {
  const QString dataFolder = qEnvironmentVariable(SnapshotChildVariable);
  if (dataFolder.isEmpty())
    GTEST_SKIP() << "runs as a child process only";
  const TSettingsFolder settingsFolder(dataFolder);
  TAppInfoFixture f(dataFolder);
  if (qEnvironmentVariableIsSet(BackgroundVariable))
    f.AppInfo->BackgroundSnapshotUnits = 0;
  f.AppInfo->OpenFile(dataFolder + u"/doc.txt"_qs, omOpenOrActivate, 0, true);
  int edits = 0;
  int taken = -1;
  int reported = -1;
  QElapsedTimer sinceTick;
  const auto reportWritten = [&] {
    TTabItem *tab = f.AppInfo->GetActiveTab();
    if (taken == reported || f.AppInfo->IsSnapshotBeingWritten(tab))
      return;
    reported = taken;
    // How long the copy and write took tells the parent where to aim a kill.
    printf("took %lld\nsnapshot %d\n", sinceTick.nsecsElapsed() / 1000, reported);
    fflush(stdout);
  };
  QTimer typing;
  QObject::connect(&typing, &QTimer::timeout, [&] {
    reportWritten();
    TNotePad *memo = f.Host.Memo();
    memo->Select(memo->TextLength(), 0);
    f.Type(u"\nline %1 行"_qs.arg(edits++));
  });
  QTimer backup;
  QObject::connect(&backup, &QTimer::timeout, [&] {
    // A tick replaces a copy or write still under way: where one takes longer
    // than a tick, as on a loaded machine, none would ever end.
    if (f.AppInfo->IsSnapshotBeingWritten(f.AppInfo->GetActiveTab()))
      return;
    taken = edits;
    sinceTick.start();
    f.AppInfo->RunAutoBackup();
    printf("tick %d\n", taken);
    fflush(stdout);
    reportWritten();
  });
  // A background write takes longer than a tick in place: fewer ticks spend
  // less of the child's time on copies.
  const bool background = qEnvironmentVariableIsSet(BackgroundVariable);
  typing.start(2);
  backup.start(background ? 120 : 15);
  // Each tick keeps a numbered backup: an orphaned child must not fill the
  // disk. The parent never writes to the child's input, so the input turns
  // readable only at its end, when the parent has gone; a time limit instead
  // would end a child on a slow machine before it wrote its snapshots.
  QEventLoop loop;
  QSocketNotifier parentGone(0, QSocketNotifier::Read);
  QObject::connect(&parentGone, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  loop.exec();
}

// Reads the child's output until `enough` holds for it, the child ends, or
// the child has worked for a processor-time ceiling that no machine, however
// loaded or instrumented, needs for a few snapshots. A child stuck in a write
// that never ends spends no processor time: it is given up once it has
// neither printed nor worked for minutes, which no live child, typing every
// few milliseconds, comes near.
void ReadChildUntil(QProcess &child, QByteArray &output, const std::function<bool()> &enough) {
  const qint64 ceilingMs = 120000;
  const qint64 stalledMs = 300000;
  QElapsedTimer sinceProgress;
  sinceProgress.start();
  qint64 worked = ProcessTimes::CpuMilliseconds(child.processId());
  while (!enough() && child.state() == QProcess::Running && worked < ceilingMs &&
         sinceProgress.elapsed() < stalledMs) {
    child.waitForReadyRead(2000);
    const QByteArray more = child.readAllStandardOutput();
    output += more;
    const qint64 now = ProcessTimes::CpuMilliseconds(child.processId());
    if (!more.isEmpty() || now > worked)
      sinceProgress.start();
    worked = now;
  }
}

// The microseconds from the child's last tick to its snapshot being written:
// a kill at a random moment within them falls during the copy or the write,
// however fast or slow this machine runs them.
int LastSnapshotSpanUs(const QByteArray &output) {
  const qsizetype at = output.lastIndexOf("took ");
  if (at < 0)
    return 1;
  const qsizetype end = output.indexOf('\n', at);
  return std::max(1, output.mid(at + 5, end - at - 5).toInt());
}

// Killed while snapshots are written, in place or in the background, the
// program leaves a whole snapshot no older than the last one it wrote: the
// next start offers exactly its text.
TEST(DocumentKillTest, KilledEditingIsOfferedAsOfTheLastSnapshot) {
  int cutOff = 0;
  for (const bool background : {false, true})
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(background ? "background" : "in place");
    QTemporaryDir data;
    WriteBytes(data.filePath(u"doc.txt"_qs), (Filler(background) + u"start"_qs).toUtf8());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child runs its one test whichever shard of the suite runs this one:
    // with the shard's variables it would run none and end at once.
    environment.remove(u"GTEST_TOTAL_SHARDS"_qs);
    environment.remove(u"GTEST_SHARD_INDEX"_qs);
    environment.remove(u"GTEST_SHARD_STATUS_FILE"_qs);
    environment.insert(QString::fromLatin1(SnapshotChildVariable), data.path());
    if (background)
      environment.insert(QString::fromLatin1(BackgroundVariable), u"1"_qs);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=DocumentKillTest.SnapshotChild"_qs});
    ASSERT_TRUE(child.waitForStarted());
    // Kill it once a few snapshots were reported, at a random moment.
    QByteArray output;
    ReadChildUntil(child, output, [&] { return output.count("snapshot ") >= 3; });
    // In the background, aimed at the write that follows the next tick.
    const qsizetype ticks = output.count("tick ");
    if (background)
      ReadChildUntil(child, output, [&] { return output.count("tick ") > ticks; });
    QThread::usleep(QRandomGenerator::global()->bounded(0, background ? LastSnapshotSpanUs(output) : 15000));
    const qint64 pid = child.processId();
    ASSERT_GT(pid, 0) << output.toStdString();  // 0 would name this process's own group
    kill(pid_t(pid), SIGKILL);
    child.waitForFinished();
    output += child.readAllStandardOutput();
    QList<int> reported;
    for (const QByteArray &line : output.split('\n'))
      if (line.startsWith("snapshot "))
        reported << line.mid(9).toInt();
    ASSERT_GE(reported.size(), 3) << output.toStdString();
    const int lastReported = reported.last();

    // A tick after the last write reported was still being written.
    cutOff += output.lastIndexOf("tick ") > output.lastIndexOf("snapshot ");

    // The next start offers exactly the text of one snapshot that was taken,
    // no older than the last one reported.
    const TSettingsFolder settingsFolder(data.path());
    TAppInfoFixture next(data.path());
    next.Host.HasWizard = true;
    next.AppInfo->OfferRestore();
    ASSERT_EQ(next.Host.WizardSnapshots.size(), 1);
    const QString offered = QString::fromUtf8(ReadBytes(next.Host.WizardSnapshots[0]));
    const int lines = int(offered.count(u"\r\n"_qs) - Filler(background).count(u'\n'));
    EXPECT_GE(lines, lastReported);
    // Compared whole, without printing megabytes when they differ.
    EXPECT_TRUE(offered == ExpectedSnapshot(background, lines)) << "round " << round << ", " << lines << " lines";

    // And restoring it puts that text, modified, into a tab.
    next.Host.HasWizard = false;
    KlTest::MessageBoxAnswers yes(IDYES);
    next.AppInfo->OfferRestore();
    EXPECT_TRUE(next.Host.Memo()->GetTextCRLF() == offered);
    EXPECT_TRUE(next.AppInfo->GetActiveTab()->Modified);
  }
  // How the kills fell depends on the machine's load, so it is only reported.
  std::printf("[   INFO   ] kills during a snapshot write: %d of 6\n", cutOff);
}

}  // namespace
