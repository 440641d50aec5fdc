/*
 * Tests how data files, both line lists and ini settings, are read and written when their content
 * is damaged, too large or at its limit, when the path holds something other than a regular file,
 * and when it is a link. The fixture tests put bytes or a special file at a path in a temporary
 * data folder, go through DataLines, TIniFile or Settings(), then compare the reports, the file
 * and its damaged copy with what is expected. Reports live in DataFiles and outlast a single call,
 * so they are reset around each test and again between the cases of a table. The last two tests
 * cover the shortening of very long names for display and need no data folder.
 */
#include "platform/DataFiles.h"

#include "common/DamagedFiles.h"
#include "common/TestSupport.h"
#include "platform/DataLines.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "platform/MessageBox.h"
#include "platform/MiddleText.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// GoogleTest builds a new fixture for each test, so no file is carried from one test to the next;
// only the state inside DataFiles has to be cleared by hand.
class DataFilesTest : public ::testing::Test {
protected:
  void SetUp() override { DataFiles::ResetReports(); }
  void TearDown() override {
    // The notifier goes first: a test may have installed a lambda that refers to its own local
    // variables, and those are gone by the time TearDown runs.
    DataFiles::SetNotifier(nullptr);
    DataFiles::ResetReports();
  }
  KlTest::TempDataFolder Data;
};

// Runs `read` on every damaged form of a file and checks the time, what was
// kept and what was reported; `check` looks at what the read returned.
void RunTable(const QString &path, const QByteArray &head, const QByteArray &entry,
              const DataFiles::TBounds &bounds, const std::function<void()> &read,
              const std::function<void(const char *name)> &check) {
  // An ASSERT in this loop leaves RunTable only, and one inside `read` or `check` leaves only that
  // lambda, so the remaining steps of the round still run after it.
  for (const KlTest::TDamagedFile &c : KlTest::DamagedFiles(head, entry, bounds)) {
    // A path is reported once until the reports are reset. Without this, the second damaged form
    // at the same path would leave no new report to check.
    DataFiles::ResetReports();
    // The copy from the previous round has to go as well, or it could pass for the copy of this
    // one.
    QFile::remove(DataFiles::DamagedCopyPath(path));
    ASSERT_TRUE(KlTest::WriteBytes(path, c.Bytes)) << c.Name;
    KlTest::TProcessorTimer timer;
    // Only `read` is timed: writing the file and checking the result stay outside the limit.
    timer.start();
    read();
    EXPECT_LT(timer.elapsed(), KlTest::ReaderCeilingMs) << c.Name;
    check(c.Name);
    // c.Damaged tells the helper whether this form should count as damage at all, so the table can
    // also hold forms that must pass without a report.
    EXPECT_EQ(KlTest::CheckDamageHandled(path, c.Bytes, c.Damaged), QString()) << c.Name;
  }
}

}  // namespace

// Read has to return true for every damaged form: damage shortens the list but does not make the
// read fail.
TEST_F(DataFilesTest, LineListsStayWithinTheirBoundsAndKeepDamagedFiles) {
  const QString path = Data.FilePath(u"assist.dat"_s);
  QStringList lines;
  RunTable(
      path, "", "word,with,commas\n", DataFiles::LineListBounds,
      [&] { ASSERT_TRUE(DataLines::Read(path, lines)); },
      [&](const char *name) {
        // The list may reach MaxEntries exactly; only more than that is an error.
        EXPECT_LE(lines.size(), DataFiles::LineListBounds.MaxEntries) << name;
        for (const QString &line : lines)
          ASSERT_LE(line.size(), DataFiles::LineListBounds.MaxLineLength) << name;
        // What came before the damage is kept; commas stay inside their line.
        ASSERT_FALSE(lines.isEmpty()) << name;
        EXPECT_EQ(lines.first(), u"word,with,commas"_s) << name;
      });
}

TEST_F(DataFilesTest, SettingsFilesStayWithinTheirBoundsAndKeepDamagedFiles) {
  // The same table runs for three file names, so the bounds and the handling of damage must not
  // depend on which settings file it is.
  for (const QString &name : {u"Kestline.ini"_s, u"tabs.dat"_s, u"scut.dat"_s}) {
    const QString path = Data.FilePath(name);
    QString first;
    QStringList keys;
    RunTable(
        path, "[MAIN]\n", "Key=a,b \\\"quoted\\\"\n", DataFiles::IniBounds,
        [&] {
          // The object is made inside the timed lambda because the file changes each round; one
          // kept from an earlier round might answer from older content.
          const TIniFile ini(path);
          first = ini.ReadString(u"MAIN"_s, u"Key"_s, QString());
          keys = ini.ReadSection(u"MAIN"_s);
        },
        [&](const char *c) {
          // The backslashes are part of the file: the line reads Key=a,b \"quoted\" and the value
          // comes back with the comma, backslashes and quotes untouched.
          EXPECT_EQ(first, u"a,b \\\"quoted\\\""_s) << c << " " << name.toStdString();
          // Repeated keys: the first wins, one index entry.
          EXPECT_EQ(keys, QStringList{u"Key"_s}) << c;
        });
  }
}

// A file at its line bound refuses every write that adds a key; closing the
// program over it makes hundreds of them, and none may cost a copy or a
// rewrite of the whole file (two thousand rewrites take about 40 s of
// processor time).
TEST_F(DataFilesTest, WritesRefusedByAFullFileAreCheap) {
  const QString path = Data.FilePath(u"Kestline.ini"_s);
  const QByteArray crowded = KlTest::CrowdedIni();
  ASSERT_TRUE(KlTest::WriteBytes(path, crowded));
  TIniFile ini(path);
  KlTest::TProcessorTimer timer;
  timer.start();
  // Each round asks for a new key, Key0 to Key1999, so none of them can succeed by replacing an
  // existing line. The time limit covers all 2000 calls together, not each one.
  for (int i = 0; i < 2000; ++i)
    ASSERT_FALSE(ini.WriteString(u"MAIN"_s, u"Key%1"_s.arg(i), u"1"_s)) << i;
  EXPECT_LT(timer.elapsed(), KlTest::ReaderCeilingMs);
  // Compared inside EXPECT_TRUE so that a failure does not print both copies of a very large file.
  EXPECT_TRUE(KlTest::ReadBytes(path) == crowded);
}

TEST_F(DataFilesTest, ARepeatedSectionNameCostsOneLookUp) {
  const QString path = Data.FilePath(u"Kestline.ini"_s);
  QByteArray bytes;
  // The key number is i % 7, so Key0 to Key6 come round again from the eighth section on: 40000
  // sections must merge into one section with seven keys.
  for (int i = 0; i < 40000; ++i) bytes += "[Same]\nKey" + QByteArray::number(i % 7) + "=1\n";
  ASSERT_TRUE(KlTest::WriteBytes(path, bytes));
  KlTest::TProcessorTimer timer;
  timer.start();
  const TIniFile ini(path);
  EXPECT_EQ(ini.ReadSections(), QStringList{u"Same"_s});
  EXPECT_EQ(ini.ReadSection(u"Same"_s).size(), 7);
  EXPECT_LT(timer.elapsed(), KlTest::ReaderCeilingMs);
  // Repeated sections and keys are not damage, so nothing may be reported.
  EXPECT_TRUE(DataFiles::ReportedThisStart().isEmpty());
}

TEST_F(DataFilesTest, AValueTheReaderWouldRefuseIsNeverWritten) {
  TIniFile ini(Data.FilePath(u"Kestline.ini"_s));
  ASSERT_TRUE(ini.WriteString(u"MAIN"_s, u"Small"_s, u"a,b\nc"_s));
  // Taken after the small value is stored, so that the comparison below shows the effect of the
  // refused write alone.
  const QByteArray before = KlTest::ReadBytes(ini.FileName());
  // The value alone is as long as a whole line may be; with "Huge=" in front the line would be
  // five characters too long.
  EXPECT_FALSE(ini.WriteString(u"MAIN"_s, u"Huge"_s, QString(DataFiles::IniBounds.MaxLineLength, u'x')));
  EXPECT_EQ(KlTest::ReadBytes(ini.FileName()), before);
  // Commas and line breaks inside a value read back as written.
  EXPECT_EQ(TIniFile(ini.FileName()).ReadString(u"MAIN"_s, u"Small"_s, QString()), u"a,b\nc"_s);
  EXPECT_TRUE(DataFiles::ReportedThisStart().isEmpty());
}

TEST_F(DataFilesTest, AListThatClaimsTooMuchIsReported) {
  // A huge total is cut to MaxListItems, and the list gets that many items although only item 0 is
  // in the file. A negative total gives an empty list, and one that is not a number throws. All
  // three count as damage.
  const struct {
    const char *Total;
    qsizetype Expected;
    bool Throws;
  } cases[] = {{"999999999", TIniSettings::MaxListItems, false}, {"-5", 0, false}, {"x", 0, true}};
  for (const auto &c : cases) {
    DataFiles::ResetReports();
    const QString path = Data.FilePath(u"Kestline.ini"_s);
    QFile::remove(DataFiles::DamagedCopyPath(path));
    const QByteArray bytes = QByteArray("[LIST]\ntotal=") + c.Total + "\n0=first\n";
    ASSERT_TRUE(KlTest::WriteBytes(path, bytes));
    QStringList list;
    bool threw = false;
    try {
      Settings().ReadIniList(u"Kestline.ini"_s, u"LIST"_s, list);
    } catch (const TIniError &) {
      threw = true;
    }
    EXPECT_EQ(threw, c.Throws) << c.Total;
    EXPECT_EQ(list.size(), c.Expected) << c.Total;
    // The reports and the copy are checked after the exception too: throwing does not replace
    // reporting.
    EXPECT_EQ(KlTest::CheckDamageHandled(path, bytes, true), QString()) << c.Total;
  }
}

TEST_F(DataFilesTest, ReportsOfOneTurnArriveAsOneNoticeEachFileOnce) {
  // Declared before the notifier that refers to it; each element is one call of the notifier with
  // the reports it was given.
  QList<QList<DataFiles::TReport>> notices;
  const QString a = Data.FilePath(u"a.dat"_s);
  const QString b = Data.FilePath(u"b.dat"_s);
  KlTest::WriteBytes(a, "a");
  KlTest::WriteBytes(b, "b");
  // Reports before a receiver wait for it.
  DataFiles::ReportDamaged(a, DataFiles::TDamage::Binary);
  DataFiles::SetNotifier([&](const QList<DataFiles::TReport> &reports) { notices << reports; });
  DataFiles::ReportDamaged(b, DataFiles::TDamage::TooLarge);
  // The second report on a.dat is dropped even though it names another kind of damage: the path
  // decides, not the reason.
  DataFiles::ReportDamaged(a, DataFiles::TDamage::TooLarge);
  // Delivery waits for the event loop, which is what lets the report made before the receiver
  // existed and the later one share a notice, in the order they were made.
  QCoreApplication::processEvents();
  ASSERT_EQ(notices.size(), 1);
  ASSERT_EQ(notices[0].size(), 2);
  EXPECT_EQ(notices[0][0].Path, a);
  EXPECT_EQ(notices[0][1].Path, b);
  EXPECT_EQ(KlTest::ReadBytes(DataFiles::DamagedCopyPath(b)), QByteArray("b"));
  // Another turn shows that nothing was left queued and that the dropped report does not arrive
  // late.
  QCoreApplication::processEvents();
  EXPECT_EQ(notices.size(), 1);
}

// Something other than a file where a data file belongs: nothing waits for
// a writer of a FIFO, nothing is written through to a device, a folder stays
// a folder; each is reported once, with no copy.
TEST_F(DataFilesTest, OnlyRegularFilesAreReadOrWritten) {
  // Make puts the special file at the path, and StillThere checks after the read and the write
  // that it was not replaced by a regular file.
  const struct {
    const char *Name;
    std::function<void(const QString &path)> Make;
    std::function<bool(const QString &path)> StillThere;
  } cases[] = {
      {"FIFO", &KlTest::MakeFifo, &KlTest::IsFifo},
      {"link to a device", [&](const QString &path) { KlTest::MakeDeviceLink(path, Data.Path()); },
       &KlTest::IsDeviceLink},
      {"folder", [](const QString &path) { ASSERT_TRUE(QDir().mkdir(path)); },
       [](const QString &path) { return QFileInfo(path).isDir(); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // tabs.dat goes through TIniFile and history.dat through DataLines, so both readers and both
    // writers meet each kind of file.
    for (const QString &name : {u"tabs.dat"_s, u"history.dat"_s}) {
      DataFiles::ResetReports();
      const QString path = Data.FilePath(name);
      c.Make(path);
      KlTest::TProcessorTimer timer;
      timer.start();
      QStringList lines;
      if (name == u"tabs.dat"_s) {
        TIniFile ini(path);
        // A file that cannot be read acts like one without the key: the caller gets its default.
        EXPECT_EQ(ini.ReadString(u"ORDER"_s, u"total"_s, u"none"_s), u"none"_s);
        EXPECT_FALSE(ini.WriteString(u"ORDER"_s, u"total"_s, u"0"_s));
      } else {
        EXPECT_FALSE(DataLines::Read(path, lines, DataFiles::ColorHistoryBounds));
        EXPECT_FALSE(DataLines::Write(path, {u"#ff0000"_s}));
      }
      EXPECT_LT(timer.elapsed(), KlTest::ReaderCeilingMs);
      EXPECT_TRUE(c.StillThere(path));
      const QList<DataFiles::TReport> reports = DataFiles::ReportedThisStart();
      // The read and the write both run into the same path, yet only one report is made.
      ASSERT_EQ(reports.size(), 1);
      EXPECT_EQ(reports[0].Damage, DataFiles::TDamage::NotRegular);
      EXPECT_TRUE(reports[0].NoCopy);
      EXPECT_FALSE(QFileInfo::exists(DataFiles::DamagedCopyPath(path)));
      // QFile::remove takes away the FIFO or the link itself, not the device it points to, but
      // fails on a folder; the next line removes that. The path must be free before the next Make.
      QFile::remove(path);
      QDir(path).removeRecursively();
    }
  }
}

// A data file that is a link is written only when it leads to a file inside
// the data folder; a link out of it (or to nothing) is refused, reported,
// and the file it leads to is left untouched.
TEST_F(DataFilesTest, ALinkOutOfTheDataFolderIsNeverWrittenThrough) {
  QTemporaryDir outside;
  const QString theirs = outside.filePath(u"theirs.txt"_s);
  ASSERT_TRUE(KlTest::WriteBytes(theirs, "keep me\n"));
  QDir(Data.Path()).mkdir(u"colors"_s);
  const QString inside = Data.FilePath(u"colors/own.dat"_s);
  ASSERT_TRUE(KlTest::WriteBytes(inside, "#000000\n"));
  // Written is true only for the target that exists inside the data folder. The second target does
  // not exist yet, so writing through the link would create a file outside; the third lies in a
  // folder that was never made.
  const struct {
    const char *Name;
    QString Target;
    bool Written;
  } cases[] = {
      {"to a file outside", theirs, false},
      {"to a folder outside", outside.path() + u"/new.dat"_s, false},
      {"to nothing", Data.FilePath(u"missing/none.dat"_s), false},
      {"to a file inside", inside, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    DataFiles::ResetReports();
    const QString link = Data.FilePath(u"colors/history.dat"_s);
    // symlink() fails when the name is already taken, so the link of the previous case is removed
    // first.
    QFile::remove(link);
    ASSERT_EQ(symlink(QFile::encodeName(c.Target).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_EQ(DataLines::Write(link, {u"#ff0000"_s}), c.Written);
    // Holds for the successful write as well: the new content goes to the target, and the link is
    // not replaced by a regular file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const QList<DataFiles::TReport> reports = DataFiles::ReportedThisStart();
    if (c.Written) {
      EXPECT_TRUE(reports.isEmpty());
      continue;
    }
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].Damage, DataFiles::TDamage::OutsideDataFolder);
    EXPECT_TRUE(reports[0].NoCopy);
  }
  // The settings writer too.
  DataFiles::ResetReports();
  const QString theirIni = outside.filePath(u"their.ini"_s);
  ASSERT_TRUE(KlTest::WriteBytes(theirIni, "[S]\nk=old\n"));
  const QString iniLink = Data.FilePath(u"tabs.dat"_s);
  ASSERT_EQ(symlink(QFile::encodeName(theirIni).constData(), QFile::encodeName(iniLink).constData()), 0);
  EXPECT_FALSE(TIniFile(iniLink).WriteString(u"S"_s, u"k"_s, u"new"_s));
  EXPECT_EQ(DataFiles::ReportedThisStart().size(), 1);
  // Checked after all the writes, straight through QFile, so the result does not depend on the
  // readers under test.
  for (const auto &[path, bytes] : {std::pair{theirs, QByteArray("keep me\n")}, {theirIni, QByteArray("[S]\nk=old\n")}}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
  }
  // The link to a file that did not exist must not have created it.
  EXPECT_FALSE(QFileInfo::exists(outside.path() + u"/new.dat"_s));
}

// A damaged file of a gigabyte is kept as its first bytes, and says so.
TEST_F(DataFilesTest, TheCopyOfAHugeDamagedFileIsItsStart) {
  const QString path = Data.FilePath(u"Kestline.ini"_s);
  {
    // The inner block closes the file before it is read. After the 13 bytes of text, the rest of
    // the gigabyte reads as zero bytes.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[MAIN]\nKey=1\n");
    ASSERT_TRUE(file.resize(qint64(1) << 30));  // sparse: no gigabyte on the disk
  }
  // The key stands before the damage, so it is still found.
  EXPECT_EQ(TIniFile(path).ReadString(u"MAIN"_s, u"Key"_s, QString()), u"1"_s);
  const QList<DataFiles::TReport> reports = DataFiles::ReportedThisStart();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].CopyCut);
  const QFileInfo copy(DataFiles::DamagedCopyPath(path));
  EXPECT_EQ(copy.size(), DataFiles::MaxDamagedCopyBytes);
}

// Damage that a read finds only after this start wrote the file is kept as
// the file was before that write; a version another program wrote meanwhile
// is kept as it is.
TEST_F(DataFilesTest, DamageFoundAfterAWriteIsKeptAsTheFileWasBefore) {
  const QString path = Data.FilePath(u"Kestline.ini"_s);
  const QByteArray original = "[LIST]\ntotal=x\n0=first\n";
  ASSERT_TRUE(KlTest::WriteBytes(path, original));
  // This write adds a [MAIN] section to a file whose bad total has not been noticed yet. The list
  // read then fails on "x", and the copy must hold the original without that section.
  Settings().WriteIniString(u"Kestline.ini"_s, u"MAIN"_s, u"Width"_s, u"700"_s);
  QStringList list;
  EXPECT_THROW(Settings().ReadIniList(u"Kestline.ini"_s, u"LIST"_s, list), TIniError);
  EXPECT_EQ(KlTest::ReadBytes(DataFiles::DamagedCopyPath(path)), original);

  DataFiles::ResetReports();
  Settings().WriteIniString(u"Kestline.ini"_s, u"MAIN"_s, u"Width"_s, u"600"_s);
  const QByteArray edited = "[LIST]\ntotal=y\n";
  // Replaces the file behind the back of Settings(). The copy must now hold these bytes, not the
  // state saved before the write of 600, and it takes the place of the earlier copy.
  ASSERT_TRUE(KlTest::WriteBytes(path, edited));
  EXPECT_THROW(Settings().ReadIniList(u"Kestline.ini"_s, u"LIST"_s, list), TIniError);
  EXPECT_EQ(KlTest::ReadBytes(DataFiles::DamagedCopyPath(path)), edited);
}

TEST(MiddleText, ShortensInTheMiddleKeepingCharactersWhole) {
  // 20 << 20 is 20971520 characters, between a start and an end of 11 characters each that must
  // both survive.
  const QString path = u"/home/user/"_s + QString(20 << 20, u'x') + u"/index.html"_s;
  const QString shown = MiddleText::Shorten(path, 160);
  EXPECT_LE(shown.size(), 160);
  EXPECT_TRUE(shown.startsWith(u"/home/user/"_s));
  EXPECT_TRUE(shown.endsWith(u"/index.html"_s));
  EXPECT_TRUE(shown.contains(QChar(0x2026)));
  // Text that already fits comes back unchanged, without an ellipsis.
  EXPECT_EQ(MiddleText::Shorten(u"short"_s, 160), u"short"_s);
  // Surrogate pairs on either side of the cut stay pairs.
  QString emoji;
  for (int i = 0; i < 100; ++i) emoji += u"😀"_s;
  // The odd limit is chosen to hit a pair: each emoji takes two units, and if the ellipsis takes
  // one of the 11, an even split leaves five on each side, which would cut a pair in half.
  const QString cut = MiddleText::Shorten(emoji, 11);
  EXPECT_FALSE(cut.front().isLowSurrogate());
  for (qsizetype i = 0; i < cut.size(); ++i) {
    if (cut[i].isHighSurrogate()) {
      EXPECT_TRUE(i + 1 < cut.size() && cut[i + 1].isLowSurrogate());
    }
  }
  KlTest::TProcessorTimer timer;
  timer.start();
  // Here the limit is a width in pixels, not a count of characters, and the time limit guards
  // against work that grows with the full length of the path.
  const QString elided = MiddleText::Elide(path, QFontMetrics(QApplication::font()), 300);
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_TRUE(elided.startsWith(u"/home"_s));
}

TEST(MiddleText, MessageBoxesShowLongNamesShortened) {
  // Has to exist before MessageBox is called: it answers IDOK in place of a user and records the
  // text that would be shown.
  KlTest::MessageBoxAnswers answers(IDOK);
  const QString name = QString(20 << 20, u'n');
  MessageBox(nullptr, u"ファイル\r\n"_s + name + u"\r\nが見つかりませんでした。"_s, u"Kestline5"_s, MB_OK);
  ASSERT_EQ(answers.Requests().size(), 1u);
  const QString text = answers.Requests()[0].Text;
  // Only the long name in the middle may shrink; the lines before and after it, which tell the
  // user what happened, must stay whole.
  EXPECT_LT(text.size(), 1000);
  EXPECT_TRUE(text.startsWith(u"ファイル\r\n"_s));
  EXPECT_TRUE(text.endsWith(u"\r\nが見つかりませんでした。"_s));
}
