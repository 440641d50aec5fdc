// Damaged style-inspector definitions: bounded, linear, reported.
#include "common/DamagedFiles.h"
#include "common/TestSupport.h"
#include "css/inspector/InspectorRule.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Feeds damaged and oversized inspector definitions to the loader and checks its time, the number
// of rows and what gets reported. Head and Property are the start and the repeated line from which
// DamagedFiles builds its cases, so the row checks in the first test depend on their exact text.
// The reports are shared state and must be reset around each case. Head's index names Box twice
// and Text, which has no section.
const QByteArray Head = "[data]\nname,Test\nindex,Box Box Text\n\n[Box]\n";
// The eighth field holds a comma of its own: the name ends at the first comma, and later ones must
// not split the description.
const QByteArray Property = "margin,(auto,%num)|margin|0|all|no|yes|visual|desc,with|comma|x\n";

// Loads the file within the time a reader may take; the rows.
std::vector<TSheet> LoadInTime(const QString &path) {
  std::vector<TSheet> sheets;
  QString title;
  KlTest::TProcessorTimer timer;
  timer.start();
  // EXPECT and not ASSERT, since a function that returns a value cannot use the latter. Damaged
  // input must still count as loaded.
  EXPECT_EQ(InspectorDefinitions::Load(path, sheets, title), InspectorDefinitions::Loaded);
  EXPECT_LT(timer.elapsed(), KlTest::ReaderCeilingMs);
  return sheets;
}

}  // namespace

TEST(InspectorFilesDamage, DefinitionsStayWithinBoundsAndAreReportedWhenDamaged) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath(u"CSS3.si"_s);
  for (const KlTest::TDamagedFile &c :
       KlTest::DamagedFiles(Head, Property, DataFiles::InspectorBounds)) {
    SCOPED_TRACE(c.Name);
    // Clears the reports and the saved copy of the case before, which would otherwise pass for
    // this one's.
    DataFiles::ResetReports();
    QFile::remove(DataFiles::DamagedCopyPath(path));
    ASSERT_TRUE(KlTest::WriteBytes(path, c.Bytes));
    const std::vector<TSheet> sheets = LoadInTime(path);
    EXPECT_LE(qsizetype(sheets.size()), DataFiles::InspectorBounds.MaxEntries);
    // "Box" is named twice by the index and shown once.
    ASSERT_GE(sheets.size(), 2u);
    EXPECT_TRUE(sheets[0].IsSection);
    EXPECT_EQ(sheets[0].Name, u"Box"_s);
    EXPECT_EQ(sheets[1].Name, u"margin"_s);
    EXPECT_EQ(sheets[1].Description, u"desc,with"_s);
    EXPECT_EQ(std::count_if(sheets.begin(), sheets.end(), [](const TSheet &s) { return s.IsSection; }), 1);
    // An empty string means that everything was as it should be; otherwise the text says what was
    // wrong.
    EXPECT_EQ(KlTest::CheckDamageHandled(path, c.Bytes, c.Damaged), QString());
  }
  DataFiles::ResetReports();
}

// The file that took gigabytes: an index naming one large section thousands
// of times.
TEST(InspectorFilesDamage, AnIndexRepeatingOneNameShowsItsSectionOnce) {
  KlTest::TempDataFolder data;
  const QString path = data.FilePath(u"repeat.si"_s);
  QByteArray bytes = "[data]\nname,Repeat\nindex,";
  for (int i = 0; i < 3000; ++i) bytes += "Box ";
  bytes += "\n\n[Box]\n";
  for (int i = 0; i < 3000; ++i) bytes += "p" + QByteArray::number(i) + ",(a,b)|x\n";
  ASSERT_TRUE(KlTest::WriteBytes(path, bytes));
  // One header and 3000 rows. Showing the section for each mention would give 3000 * 3001, about
  // nine million.
  EXPECT_EQ(LoadInTime(path).size(), 3001u);
  // Repeating a name is not damage, so nothing may be reported.
  EXPECT_TRUE(DataFiles::ReportedThisStart().isEmpty());
}
