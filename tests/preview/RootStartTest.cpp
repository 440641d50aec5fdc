// The real program started as the administrator (CI runs as root): the editor
// comes up with its window, and the preview shows its line instead of starting
// a web engine, even when the environment asks for no sandbox.
#include "platform/LocalUser.h"
#include "preview/PreviewEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The processes whose parent is the given one, read from /proc.
QStringList ChildrenOf(qint64 pid) {
  // Walks the numbered folders of /proc and keeps those whose parent field matches. The result
  // holds "pid (name)" texts, so a failing test can print which process was started.
  QStringList children;
  QDirIterator entries(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (entries.hasNext()) {
    const QString folder = entries.next();
    QFile stat(folder + QStringLiteral("/stat"));
    // Folders of /proc without a readable stat file are passed over, as is a process that ended
    // after it was listed.
    if (!stat.open(QIODevice::ReadOnly))
      continue;
    const QByteArray line = stat.readAll();
    // "pid (name) state ppid ...": the name may hold spaces, so count from its end.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // The text after the last ")" and its blank is split, so "812 (my app) S 40" gives "S" at
    // index 0 and the parent 40 at index 1.
    if (fields.size() > 1 && fields[1].toLongLong() == pid)
      children << QString::fromUtf8(line.left(line.lastIndexOf(')') + 1));
  }
  return children;
}

// Cuts each line at its first "=", so "title=a=b" gives the key "title" and the value "a=b". A
// file that can't be opened gives an empty map, and a key met twice keeps its later value.
QMap<QString, QString> ReadReport(const QString &path) {
  QMap<QString, QString> report;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return report;
  for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
    report.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
  return report;
}

}  // namespace

TEST(RootStart, TheEditorStartsAsRootAndThePreviewShowsItsLine) {
  if (LocalUser::UserId() != 0)
    GTEST_SKIP() << "runs only as root";
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/kestline");
  ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString data = home.filePath(QStringLiteral("data"));
  const QString runtime = home.filePath(QStringLiteral("run"));
  ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(runtime));
  // Qt expects the runtime folder to be open to its owner alone and warns about wider permissions.
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString page = home.filePath(QStringLiteral("page.html"));
  {
    // The inner scope closes the file, so its text is written out before the editor opens it.
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>hello</p>\n");
  }
  const QString reportPath = home.filePath(QStringLiteral("report.txt"));

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
  // Chromium refuses to run as root with its sandbox on. This flag would lift that bar, so the
  // refusal checked below must come from the program itself.
  environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox --disable-gpu"));
  environment.insert(QStringLiteral("KL_STARTUP_REPORT"), reportPath);
  QProcess editor;
  editor.setProcessEnvironment(environment);
  editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  editor.start(program, {QStringLiteral("-d:") + data, page});
  ASSERT_TRUE(editor.waitForStarted());
  // The wait also ends when the editor exits, so a failed start doesn't cost the full 60 seconds.
  // That makes a true result ambiguous, which is why stillRunning is tested beside it.
  const bool reported = QTest::qWaitFor(
      [&] { return QFile::exists(reportPath) || editor.state() == QProcess::NotRunning; }, 60000);
  // Children and mappings are read while the editor lives, because its /proc entries and its
  // process id are gone once it has been reaped.
  const QStringList children = ChildrenOf(editor.processId());
  QFile maps(QStringLiteral("/proc/%1/maps").arg(editor.processId()));
  const QByteArray mapped = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
  const QMap<QString, QString> report = ReadReport(reportPath);
  const bool stillRunning = editor.state() == QProcess::Running;
  // Stopped before the checks, since a failing ASSERT leaves the function at once.
  editor.kill();
  editor.waitForFinished();

  ASSERT_TRUE(reported && stillRunning) << "exit code " << editor.exitCode();
  EXPECT_TRUE(report.value(QStringLiteral("title")).contains(QStringLiteral("page.html")))
      << report.value(QStringLiteral("title")).toStdString();
  EXPECT_EQ(report.value(QStringLiteral("visible")), QStringLiteral("1"));
  EXPECT_EQ(report.value(QStringLiteral("preview")), PreviewEngine::RefusalText());
  EXPECT_EQ(report.value(QStringLiteral("webviews")), QStringLiteral("0"));
  // No web engine process was started, and none of the engine was even loaded.
  EXPECT_TRUE(children.isEmpty()) << children.join(u' ').toStdString();
  // An empty text would let the two checks below pass without proving anything.
  ASSERT_FALSE(mapped.isEmpty());
  EXPECT_FALSE(mapped.contains("libQt6WebEngine"));
  EXPECT_FALSE(mapped.contains("libkestline-preview"));
}
