// Documents must survive the process being killed at any moment: a save
// leaves the old or the new file, and unsaved work is back at the next start
// as of the last snapshot.

#include "documents/TAppInfo.h"

#include "AppInfoTestSupport.h"
#include "DocumentsTestSupport.h"
#include "common/TestSupport.h"
#include "platform/IniSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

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

QString ExpectedSnapshot(int edits) {
  QString text = u"start"_qs;
  for (int i = 0; i < edits; ++i)
    text += u"\r\nline %1 行"_qs.arg(i);
  return text;
}

// Runs only as the child of the next test: edits a document with the
// snapshot timer running and reports each snapshot taken, until killed.
TEST(DocumentKillTest, SnapshotChild) {
  const QString dataFolder = qEnvironmentVariable(SnapshotChildVariable);
  if (dataFolder.isEmpty())
    GTEST_SKIP() << "runs as a child process only";
  const TSettingsFolder settingsFolder(dataFolder);
  TAppInfoFixture f(dataFolder);
  f.AppInfo->OpenFile(dataFolder + u"/doc.txt"_qs, omOpenOrActivate, 0, true);
  int edits = 0;
  QTimer typing;
  QObject::connect(&typing, &QTimer::timeout, [&] {
    TNotePad *memo = f.Host.Memo();
    memo->Select(memo->TextLength(), 0);
    f.Type(u"\nline %1 行"_qs.arg(edits++));
  });
  QTimer backup;
  QObject::connect(&backup, &QTimer::timeout, [&] {
    const int taken = edits;
    f.AppInfo->RunAutoBackup();
    printf("snapshot %d\n", taken);
    fflush(stdout);
  });
  typing.start(2);
  backup.start(15);
  QEventLoop().exec();
}

TEST(DocumentKillTest, KilledEditingIsOfferedAsOfTheLastSnapshot) {
  for (int round = 0; round < 3; ++round) {
    QTemporaryDir data;
    WriteBytes(data.filePath(u"doc.txt"_qs), "start");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(SnapshotChildVariable), data.path());
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=DocumentKillTest.SnapshotChild"_qs});
    ASSERT_TRUE(child.waitForStarted());
    // Kill it once a few snapshots were reported, at a random moment.
    QByteArray output;
    while (output.count("snapshot ") < 3 && child.state() == QProcess::Running) {
      child.waitForReadyRead(2000);
      output += child.readAllStandardOutput();
    }
    QThread::usleep(QRandomGenerator::global()->bounded(0, 15000));
    kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    output += child.readAllStandardOutput();
    QList<int> reported;
    for (const QByteArray &line : output.split('\n'))
      if (line.startsWith("snapshot "))
        reported << line.mid(9).toInt();
    ASSERT_GE(reported.size(), 3) << output.toStdString();
    const int lastReported = reported.last();

    // The next start offers exactly the text of one snapshot that was taken,
    // no older than the last one reported.
    const TSettingsFolder settingsFolder(data.path());
    TAppInfoFixture next(data.path());
    next.Host.HasWizard = true;
    next.AppInfo->OfferRestore();
    ASSERT_EQ(next.Host.WizardSnapshots.size(), 1);
    const QString offered = QString::fromUtf8(ReadBytes(next.Host.WizardSnapshots[0]));
    const int lines = int(offered.count(u"\r\n"_qs));
    EXPECT_GE(lines, lastReported);
    EXPECT_EQ(offered, ExpectedSnapshot(lines)) << "round " << round;

    // And restoring it puts that text, modified, into a tab.
    next.Host.HasWizard = false;
    KlTest::MessageBoxAnswers yes(IDYES);
    next.AppInfo->OfferRestore();
    EXPECT_EQ(next.Host.Memo()->GetTextCRLF(), offered);
    EXPECT_TRUE(next.AppInfo->GetActiveTab()->Modified);
  }
}

}  // namespace
