// Damaged snippet files and snippet.ini: bounded, kept, reported.
#include "common/DamagedFiles.h"
#include "common/TestSupport.h"
#include "panels/Snippet.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SnippetFilesDamage, SnippetsStayWithinBoundsAndAreKeptWhenDamaged) {
  KlTest::TempDataFolder data;
  const QString folder = data.FilePath(u"snippet"_s);
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(u"a.txt"_s);
  for (const KlTest::TDamagedFile &c :
       KlTest::DamagedFiles("", "<p class=\"a,b\">x</p>\n", DataFiles::SnippetBounds)) {
    SCOPED_TRACE(c.Name);
    // Reports and the kept copy of the case before are cleared; otherwise the check at the end of
    // the round could judge by leftovers.
    DataFiles::ResetReports();
    QFile::remove(DataFiles::DamagedCopyPath(path));
    ASSERT_TRUE(KlTest::WriteBytes(path, c.Bytes));
    KlTest::TProcessorTimer timer;
    timer.start();
    const QString text = SnippetFiles::ReadSnippet(path);
    EXPECT_LT(timer.elapsed(), KlTest::ReaderCeilingMs);
    // Whatever the damage, the first line must come through whole, with its line feed read as CR
    // LF.
    EXPECT_TRUE(text.startsWith(u"<p class=\"a,b\">x</p>\r\n"_s));
    // A line feed of one byte becomes two characters, so a file of nothing but line feeds doubles
    // in length. Hence the factor 2.
    EXPECT_LE(text.size(), 2 * DataFiles::SnippetBounds.MaxBytes);
    EXPECT_EQ(KlTest::CheckDamageHandled(path, c.Bytes, c.Damaged), QString());
  }
  // The snippet list: sections of snippet.ini.
  const QString ini = SnippetFiles::IniPath(folder);
  for (const KlTest::TDamagedFile &c :
       KlTest::DamagedFiles("[a.txt]\nFirstInsertion=1\n", "[b,c.txt]\nFirstInsertion=0\n",
                            DataFiles::IniBounds)) {
    SCOPED_TRACE(std::string("snippet.ini ") + c.Name);
    DataFiles::ResetReports();
    QFile::remove(DataFiles::DamagedCopyPath(ini));
    ASSERT_TRUE(KlTest::WriteBytes(ini, c.Bytes));
    KlTest::TProcessorTimer timer;
    timer.start();
    // a.txt still exists from the loop above, which this list needs. The other section is marked 0
    // and must stay out.
    EXPECT_EQ(SnippetFiles::FirstInsertionSnippets(folder), QStringList{u"a.txt"_s});
    EXPECT_LT(timer.elapsed(), KlTest::ReaderCeilingMs);
    EXPECT_EQ(KlTest::CheckDamageHandled(ini, c.Bytes, c.Damaged), QString());
  }
  // Leaves no reports behind for the tests that follow.
  DataFiles::ResetReports();
}
