// Damaged device profiles: bounded, reported, never rewritten unasked.
#include "common/DamagedFiles.h"
#include "common/TestSupport.h"
#include "preview/DeviceData.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DeviceFilesDamage, ProfilesStayWithinBoundsAndAreReportedWhenDamaged) {
  KlTest::TempDataFolder data;
  const QString folder = data.FilePath(u"devices"_s);
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(u"a.device"_s);
  for (const KlTest::TDamagedFile &c :
       KlTest::DamagedFiles("[DEVICE]\nname=Phone, \"small\"\nresolution_x=360\n",
                            "useragent=Mozilla/5.0 (Linux; Android 14)\n", DataFiles::DeviceBounds)) {
    SCOPED_TRACE(c.Name);
    // The reports and the damaged copy outlast a single case, so both are cleared first; otherwise
    // the check at the end of the loop could meet traces of the case before.
    DataFiles::ResetReports();
    QFile::remove(DataFiles::DamagedCopyPath(path));
    ASSERT_TRUE(KlTest::WriteBytes(path, c.Bytes));
    KlTest::TProcessorTimer timer;
    timer.start();
    const TDeviceData device = DeviceFiles::Read(folder, u"a.device"_s, 800);
    EXPECT_LT(timer.elapsed(), KlTest::ReaderCeilingMs);
    // The same three values are expected of each variant, damaged or not. A width of 360 instead
    // of the fallback 800 shows that it was read from the file.
    EXPECT_EQ(device.Name, u"Phone, \"small\""_s);
    EXPECT_EQ(device.ResolutionX, 360);
    EXPECT_EQ(device.UserAgent, u"Mozilla/5.0 (Linux; Android 14)"_s);
    EXPECT_EQ(KlTest::CheckDamageHandled(path, c.Bytes, c.Damaged), QString());
  }
  // Drops the reports of the last case, which no further pass of the loop clears.
  DataFiles::ResetReports();
}
