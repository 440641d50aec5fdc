// Damaged colour files and colour histories: bounded, kept, reported.
#include "common/DamagedFiles.h"
#include "common/TestSupport.h"
#include "css/colors/ColorServices.h"
#include "css/colors/FavoriteColor.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Pairs a file name with the limits its reader must keep.
struct TColorFile {
  const char *Name;
  DataFiles::TBounds Bounds;
};

}  // namespace

// Each damaged variant is written to disk, loaded by a fresh TFavoriteColor and checked for entry
// count, first colour, processor time and the handling of the damage. The reader object lives in
// an inner block because its destructor writes the history, and the file check has to come after
// that.
TEST(ColorFilesDamage, ColorFilesAndHistoryStayWithinBoundsAndAreKeptWhenDamaged) {
  KlTest::TempDataFolder data;
  const QString colors = data.FilePath(u"colors"_s);
  QDir().mkpath(colors);
  for (const TColorFile file : {TColorFile{"default.clr", DataFiles::ColorBounds},
                                TColorFile{"history.dat", DataFiles::ColorHistoryBounds}}) {
    const QString path = QDir(colors).filePath(QString::fromLatin1(file.Name));
    // A comma inside a field belongs to the field.
    const QByteArray entry = file.Name == std::string_view("history.dat") ? "rgb(1,2,3)\r\n"
                                                                          : "clr\trgb(1,2,3)\r\n";
    for (const KlTest::TDamagedFile &c : KlTest::DamagedFiles("", entry, file.Bounds)) {
      SCOPED_TRACE(std::string(file.Name) + ": " + c.Name);
      DataFiles::ResetReports();
      // Leftovers of the previous round must go: an old damaged copy could pass for a new one, and
      // entries in the other file would blur which list was read.
      QFile::remove(DataFiles::DamagedCopyPath(path));
      QFile::remove(QDir(colors).filePath(u"default.clr"_s));
      QFile::remove(QDir(colors).filePath(u"history.dat"_s));
      ASSERT_TRUE(KlTest::WriteBytes(path, c.Bytes));
      KlTest::TProcessorTimer timer;
      timer.start();
      {
        TFavoriteColor favorites(colors);
        // The entry limit tells which list to count, so this only works while the two files have
        // different limits.
        const qsizetype read = file.Bounds.MaxEntries == DataFiles::ColorBounds.MaxEntries
                                   ? qsizetype(favorites.Items.size())
                                   : qsizetype(favorites.History.size());
        EXPECT_LE(read, file.Bounds.MaxEntries);
        // Stops the test on an empty result, because front() below needs at least one entry.
        ASSERT_GE(read, 1);
        const QString first = favorites.Items.empty() ? favorites.History.front()
                                                      : favorites.Items.front().Color;
        EXPECT_EQ(first, u"rgb(1,2,3)"_s);
      }  // the history is written back here
      EXPECT_LT(timer.elapsed(), KlTest::ReaderCeilingMs);
      EXPECT_EQ(KlTest::CheckDamageHandled(path, c.Bytes, c.Damaged), QString());
    }
  }
  // Replaces the shared services with fresh ones so that later tests do not see this test's state.
  ColorServices() = TColorServices();
  DataFiles::ResetReports();
}
