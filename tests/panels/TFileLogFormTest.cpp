/*
 * Checks how the backup history form tells ages and sizes, and how it finds the stored versions of
 * a document. The tests write a log section keyed by the digest of the document's path, put files
 * named key~number.bak into the temporary folder, then let the form read both. Control follows the
 * form's own order: LoadEntries fills the entries, FilterEntries narrows them, CollectVersions
 * fills Versions for one entry, and HistoryRow turns a version into column texts. Rows are
 * compared as displayed text, so the wording and the rounding are part of what is fixed here.
 */
#include "panels/TFileLogForm.h"

#include "AppInfoTestSupport.h"
#include "common/TestSupport.h"
#include "editor/view/NotePadView.h"
#include "platform/IniFile.h"
#include "platform/NativePath.h"

#include <gtest/gtest.h>
#include <algorithm>

#include <QAbstractItemDelegate>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QStyleOptionViewItem>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>

using namespace KlDocumentsTest;

namespace {

// The sign shows whether the second time lies before or after the first, and a zero difference is
// a bare dash. Units are cut off, not rounded: -3599 seconds is 59 whole minutes and -86399
// seconds is 23 whole hours. The month rows fit months of 30 days: 45 days give 1 and 389 days
// give 12. At 400 days only the sign is left.
TEST(TFileLogForm, AgeText) {
  const QDateTime r(QDate(2026, 6, 1), QTime(12, 0, 0));
  const struct {
    qint64 seconds;
    const char *text;
  } cases[] = {{0, "-"},          {-30, "-1分以内"},       {30, "+1分以内"},   {-59, "-1分以内"},
               {-60, "-1分"},     {-3599, "-59分"},        {-7200, "-2時間"},  {-86399, "-23時間"},
               {-86400, "-1日"},  {-3 * 86400, "-3日"},    {-29 * 86400, "-29日"},
               {-45 * 86400, "-1ヶ月"}, {-389 * 86400, "-12ヶ月"}, {-400 * 86400, "-"},
               {400 * 86400, "+"}};
  for (const auto &c : cases)
    EXPECT_EQ(TFileLogForm::AgeText(r, r.addSecs(c.seconds)), QString::fromUtf8(c.text)) << c.seconds;
}

// A difference carries a sign, plus for zero too, while an unsigned size has none. Division drops
// the remainder toward zero, so 1500 and -1500 bytes give +1 KB and -1 KB, and 1048575 bytes stay
// at 1023 KB. The last two rows exceed 32 bits and show that MB is still the unit at 3 and 5 GB;
// the LL suffix makes the products themselves 64-bit.
TEST(TFileLogForm, SizeTextIsSixtyFourBit) {
  const struct {
    qint64 bytes;
    bool isUnsigned;
    const char *text;
  } cases[] = {{512, true, "512 Byte"},     {1500, false, "+1 KB"},     {-1500, false, "-1 KB"},
               {0, false, "+0 Byte"},       {1023, true, "1023 Byte"},  {1024, true, "1 KB"},
               {1048575, true, "1023 KB"},  {1048576, true, "1 MB"},
               {3LL * 1024 * 1024 * 1024, true, "3072 MB"}, {-5LL * 1024 * 1024 * 1024, false, "-5120 MB"}};
  for (const auto &c : cases)
    EXPECT_EQ(TFileLogForm::SizeText(c.bytes, c.isUnsigned), QString::fromUtf8(c.text)) << c.bytes;
}

class TFileLogFormTest : public ::testing::Test {
protected:
  TFileLogFormTest() : F(std::make_unique<TAppInfoFixture>(Data.Path())) {}
  TAppInfo &App() { return *F->AppInfo; }

  // The flush must come before the time is set: bytes still buffered would be written at close and
  // move the modification time to the present. The time is set while the file is open, as QFile
  // needs an open handle for it. Failure to open is an EXPECT because an ASSERT cannot return from
  // a function with a result.
  QString WriteFile(const QString &path, qint64 size, const QDateTime &time) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
    file.flush();
    file.setFileTime(time, QFileDevice::FileModificationTime);
    file.close();
    return path;
  }

  // Data must stay above F: members are built in declaration order and F's constructor takes
  // Data's path. Destruction runs the other way, so the application goes before its folder.
  KlTest::TempDataFolder Data;
  std::unique_ptr<TAppInfoFixture> F;
};

// A document named in bytes that are no UTF-8, or with a line break, has
// its current file listed first, and the versions' sizes are told against it.
TEST_F(TFileLogFormTest, TheCurrentFileOfADocumentNamedInAnyBytesIsListed) {
  const QDateTime now = QDateTime::currentDateTime().addSecs(-10);
  for (const QByteArray &name : {QByteArray("\x83\x79\x81\x5b\x83\x57.html"), QByteArray("raw\xff.html"),
                                QByteArray("line\nend.html")}) {
    // Percent encoding keeps the raw bytes and the line break readable in a failure message.
    SCOPED_TRACE(name.toPercentEncoding().toStdString());
    const QString document = Data.FilePath(NativePath::FromNative(name));
    KlTest::WriteFile(document, QByteArray(300, 'x'));
    // The digest links the two stores: it names the log section and begins the file name of the
    // backup.
    const QString key = TAppInfo::PathDigest(document);
    TIniFile log(App().BackupDatPath());
    log.WriteString(key, QStringLiteral("OriginalPath"), document);
    log.WriteString(key, QStringLiteral("LastCopyTime"), now.toString(QStringLiteral("yy/MM/dd HH:mm:ss")));
    WriteFile(App().TempFolder + u'/' + key + QStringLiteral("~1.bak"), 100, now.addSecs(-7200));

    TFileLogForm form(App());
    form.LoadEntries();
    // Sections from earlier passes of the loop remain in the same log, so the entry is looked up
    // by path, not by position.
    const auto entry = std::find_if(form.Entries.begin(), form.Entries.end(),
                                    [&](const TFileLogData &data) { return data.OriginalPath == document; });
    ASSERT_NE(entry, form.Entries.end());
    // Two versions: the current file and the one backup.
    ASSERT_EQ(form.CollectVersions(*entry), 2);
    EXPECT_EQ(form.HistoryRow(form.Versions[0])[0], QStringLiteral("現在のファイル"));
    // The difference is the current size minus the version's: 300 - 100 = +200.
    EXPECT_EQ(form.HistoryRow(form.Versions[1])[2], QStringLiteral("+200 Byte"));
  }
}

TEST_F(TFileLogFormTest, VersionsNewestFirstWithAgesSizesAndThePcOnTheCurrentRow) {
  const QDateTime now = QDateTime::currentDateTime().addSecs(-10);
  const QString document = WriteFile(Data.FilePath(QStringLiteral("abc-index.html")), 3000, now);
  // This document exists only in the log, with no file on disk, and still counts as an entry. Its
  // name differs from the first in letter case, which the filter below relies on.
  const QString other = Data.FilePath(QStringLiteral("ABC-other.html"));
  const QString key = TAppInfo::PathDigest(document);
  TIniFile log(App().BackupDatPath());
  log.WriteString(key, QStringLiteral("OriginalPath"), document);
  log.WriteString(key, QStringLiteral("PC"), QStringLiteral("desk"));
  log.WriteString(key, QStringLiteral("LastCopyTime"), now.toString(QStringLiteral("yy/MM/dd HH:mm:ss")));
  log.WriteString(TAppInfo::PathDigest(other), QStringLiteral("OriginalPath"), other);
  WriteFile(App().TempFolder + u'/' + key + QStringLiteral("~3.bak"), 1500, now.addDays(-1));
  WriteFile(App().TempFolder + u'/' + key + QStringLiteral("~4.bak"), 3100, now.addSecs(-7200));
  // No log section has this key, so the file must not turn up among the versions counted below.
  WriteFile(App().TempFolder + u'/' + QStringLiteral("ffff~1.bak"), 10, now);

  TFileLogForm form(App());
  form.LoadEntries();
  ASSERT_EQ(form.Entries.size(), 2u);
  // The filter reads the whole path, folder included, so a filter that
  // must pick one file names text the random temporary folder cannot hold
  // (it has no hyphen after its random letters).
  form.FilterEntries(Data.Path());
  EXPECT_EQ(form.ShownEntries.size(), 2u);
  // Matching is case-sensitive: abc-index.html would pass too if it were not.
  form.FilterEntries(QStringLiteral("ABC-"));
  ASSERT_EQ(form.ShownEntries.size(), 1u);
  EXPECT_EQ(form.ShownEntries[0].OriginalPath, other);
  form.FilterEntries(QStringLiteral("abc-index"));
  ASSERT_EQ(form.ShownEntries.size(), 1u);
  EXPECT_EQ(form.ShownEntries[0].OriginalPath, document);
  EXPECT_EQ(form.FileLogList->count(), 1);

  // One current file and two backups. The return value is the count, and the versions themselves
  // land in form.Versions, which the loop below reads.
  ASSERT_EQ(form.CollectVersions(form.ShownEntries[0]), 3);
  std::vector<QStringList> rows;
  for (const TFileLogItem &item : form.Versions)
    rows.push_back(form.HistoryRow(item));
  EXPECT_EQ(rows[0][0], QStringLiteral("現在のファイル"));
  EXPECT_EQ(rows[0][1], QStringLiteral("-"));
  EXPECT_EQ(rows[0][2], QStringLiteral("-"));
  EXPECT_EQ(rows[0][5], QStringLiteral("desk"));
  // Backup 4 is two hours old and backup 3 a day, so 4 comes first. Against the current 3000
  // bytes, 3100 gives -100 Byte, and 1500 gives +1500 bytes, shown as +1 KB.
  EXPECT_EQ(rows[1][0], QStringLiteral("4"));
  EXPECT_EQ(rows[1][1], QStringLiteral("-2時間"));
  EXPECT_EQ(rows[1][2], QStringLiteral("-100 Byte"));
  EXPECT_EQ(rows[1][5], QString());
  EXPECT_EQ(rows[2][0], QStringLiteral("3"));
  EXPECT_EQ(rows[2][1], QStringLiteral("-1日"));
  EXPECT_EQ(rows[2][2], QStringLiteral("+1 KB"));
  // This column holds the version's own size, hence no sign.
  EXPECT_EQ(rows[2][4], QStringLiteral("1 KB"));

  // Two lines per entry: the folder line is there, shortened in the middle.
  QStyleOptionViewItem option;
  option.font = form.FileLogList->font();
  option.rect = QRect(0, 0, 200, 10);
  EXPECT_GE(form.FileLogList->itemDelegate()
                ->sizeHint(option, form.FileLogList->model()->index(0, 0))
                .height(),
            2 * QFontMetrics(form.FileLogList->font()).height());
  const QString folder = QStringLiteral("/srv/www/a-very-long-folder-name/and/another/one/site");
  const QFontMetrics metrics(form.FileLogList->font());
  // Half of the text's own width forces a cut whatever font the machine has.
  const QString shortened = TFileLogForm::FolderLine(folder, metrics, metrics.horizontalAdvance(folder) / 2);
  EXPECT_TRUE(shortened.startsWith(QStringLiteral("/srv"))) << shortened.toStdString();
  EXPECT_TRUE(shortened.endsWith(QStringLiteral("site"))) << shortened.toStdString();
  EXPECT_TRUE(shortened.contains(QChar(0x2026)));
  EXPECT_EQ(TFileLogForm::FolderLine(folder, metrics, 10000), folder);

  // The preview uses the editor's font, as the user set it.
  TNotePadOptions options = F->Host.Memo()->Options();
  options.Font = QFont(QStringLiteral("Monospace"), 17);
  F->Host.Memo()->SetOptions(options);
  // FormShow is what carries the font over, so the options have to be set before it.
  form.FormShow();
  EXPECT_EQ(form.Memo->font().pointSize(), 17);

  form.ShowVersions(form.ShownEntries[0]);
  // Row 1 is backup 4, right below the current file. Selecting it loads the preview, and its 3100
  // one-byte characters identify which file was read.
  form.FileHistoryList->topLevelItem(1)->setSelected(true);
  EXPECT_EQ(form.Memo->toPlainText().size(), 3100);
}

}  // namespace
