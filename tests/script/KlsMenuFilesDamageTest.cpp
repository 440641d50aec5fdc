// Damaged script menu files: bounded, linear, reported.
#include "ScriptTestSupport.h"

#include "common/DamagedFiles.h"

#include <QMenu>

namespace {

class KlsMenuFilesDamage : public ScriptTest {
 protected:
  KlsMenuFilesDamage() { DataFiles::ResetReports(); }
  ~KlsMenuFilesDamage() override { DataFiles::ResetReports(); }

  // Builds menu M of the bytes; the items built and the processor time taken.
  std::pair<qsizetype, qint64> Build(const QString &path, const QByteArray &bytes) {
    EXPECT_TRUE(KlTest::WriteBytes(path, bytes));
    QMenu menu;
    KlTest::TProcessorTimer timer;
    timer.start();
    Script->BuildScriptMenu(&menu, path, QStringLiteral("M"), 0, 1);
    return {menu.actions().size(), timer.elapsed()};
  }
};

}  // namespace

TEST_F(KlsMenuFilesDamage, MenuFilesStayWithinBoundsAndAreReportedWhenDamaged) {
  const QString path = Data.FilePath(QStringLiteral("kls/menu.kls"));
  for (const KlTest::TDamagedFile &c :
       KlTest::DamagedFiles("[M]\n#!START\n", "#Item(&A),Alert(\"a,b\")\n", DataFiles::ScriptBounds)) {
    SCOPED_TRACE(c.Name);
    DataFiles::ResetReports();
    QFile::remove(DataFiles::DamagedCopyPath(path));
    const auto [items, ms] = Build(path, c.Bytes + "#!END\n");
    EXPECT_LT(ms, KlTest::ReaderCeilingMs);
    EXPECT_LE(items, DataFiles::MaxScriptMenuItems);
    EXPECT_EQ(KlTest::CheckDamageHandled(path, c.Bytes + "#!END\n", c.Damaged), QString());
  }
}

// Every condition block used to cut the front of the block's lines: many of
// them made the reader quadratic.
TEST_F(KlsMenuFilesDamage, ManyConditionBlocksAndItemsStayLinearAndBounded) {
  const QString path = Data.FilePath(QStringLiteral("kls/menu.kls"));
  QByteArray bytes = "[M]\n";
  for (int i = 0; i < 20000; ++i) bytes += "#!START\n#&0 == 1\n#Never\n";
  bytes += "#!START\n";
  for (int i = 0; i < 5000; ++i) bytes += "#Item" + QByteArray::number(i) + "\n";
  bytes += "#!END\n";
  const auto [items, ms] = Build(path, bytes);
  EXPECT_LT(ms, KlTest::ReaderCeilingMs);
  EXPECT_EQ(items, DataFiles::MaxScriptMenuItems);
  EXPECT_EQ(KlTest::CheckDamageHandled(path, bytes, true), QString());
}
