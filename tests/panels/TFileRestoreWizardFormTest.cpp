/*
 * Drives the crash recovery wizard from leftover snapshots to restored tabs or discarded files.
 * The fixture makes two real snapshots with one application instance, drops it, and starts a
 * second on the same data folder. A test then hands the snapshot paths to the wizard before
 * showing it, since the rows are built from them together with the records in restore.dat. Message
 * boxes are answered by a scripted object, which also records whether a question was asked.
 */
#include "panels/TFileRestoreWizardForm.h"

#include "AppInfoTestSupport.h"
#include "common/TestSupport.h"
#include "platform/IniFile.h"
#include "platform/NativePath.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

using namespace KlDocumentsTest;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray ReadBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TFileRestoreWizardFormTest : public ::testing::Test {
protected:
  TFileRestoreWizardFormTest() : F(std::make_unique<TAppInfoFixture>(Data.Path())) {}

  TAppInfo &App() { return *F->AppInfo; }

  // Edits an untitled document and a saved one, snapshots them, and ends the
  // program as a crash does: the snapshots and restore.dat stay behind.
  void EditThenCrash() {
    Saved = Data.FilePath(QStringLiteral("ページ.html"));
    QFile file(Saved);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<p>old</p>\r\n");
    file.close();
    App().OpenFile(QString(), omNewDocument, 0, true);
    F->Type(QStringLiteral("無題の作業\n二行目"));
    App().OpenFile(Saved, omOpenOrActivate, 0, true);
    F->Type(QStringLiteral("新しい"));
    App().RunAutoBackup();  // the active tab's snapshot
    App().ActivateTab(App().GetTabAt(0), 0);
    App().RunAutoBackup();
    // The old instance is pointed at a folder that was not created, so its teardown does not reach
    // the real snapshots.
    F->AppInfo->TempFolder = Data.FilePath(QStringLiteral("nowhere"));
    // The first instance has to be gone before the second is built. Assigning alone would
    // construct the new one while the old one still holds the folder.
    F.reset();
    F = std::make_unique<TAppInfoFixture>(Data.Path());
    for (const QFileInfo &info : QDir(App().TempFolder).entryInfoList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden, QDir::Name)) {
      // The snapshot's path is its section name in restore.dat. The default of 0 drops temporary
      // files that have no record of a modified text, so only the two edited documents remain.
      if (TIniFile(App().RestoreDatPath()).ReadInteger(info.filePath(), QStringLiteral("Modified"), 0))
        Snapshots << info.filePath();
    }
  }

  // Declared before F because F is built from its path. It also outlives the replacement of F,
  // which is how the second instance finds what the first left.
  KlTest::TempDataFolder Data;
  std::unique_ptr<TAppInfoFixture> F;
  QString Saved;
  QStringList Snapshots;
};

TEST_F(TFileRestoreWizardFormTest, RestoresEveryChosenSnapshotIntoAModifiedTabByteForByte) {
  EditThenCrash();
  ASSERT_EQ(Snapshots.size(), 2);
  QStringList texts;
  // The texts are read now because a successful restore deletes the snapshot files.
  for (const QString &snapshot : Snapshots)
    texts << QString::fromUtf8(ReadBytes(snapshot));
  TFileRestoreWizardForm wizard(App());
  wizard.SnapshotFiles = Snapshots;
  wizard.FormShow();
  EXPECT_EQ(wizard.FileCount->text(), QStringLiteral("2"));
  ASSERT_EQ(wizard.RestoreList->topLevelItemCount(), 2);
  QStringList captions;
  for (int i = 0; i < 2; ++i)
    captions << wizard.RestoreList->topLevelItem(i)->text(0);
  EXPECT_TRUE(captions.contains(QStringLiteral("新規ファイル")));
  EXPECT_TRUE(captions.contains(QStringLiteral("ページ.html")));
  // The rows are told apart by caption, as their order follows the snapshot file names. An
  // untitled document has neither a folder nor a saved time, so both columns carry a fixed text.
  for (int i = 0; i < 2; ++i) {
    const QTreeWidgetItem *row = wizard.RestoreList->topLevelItem(i);
    if (row->text(0) == QStringLiteral("新規ファイル")) {
      EXPECT_EQ(row->text(3), QStringLiteral("未確定"));
      EXPECT_EQ(row->text(2), QStringLiteral("既存ファイルなし"));
    } else {
      EXPECT_EQ(row->text(3), Data.Path());
    }
  }

  wizard.NextClick();
  EXPECT_FALSE(wizard.Next->isEnabled());  // nothing chosen yet
  wizard.RestoreList->selectAll();
  EXPECT_TRUE(wizard.Next->isEnabled());
  EXPECT_EQ(wizard.RestoreCount->text(), QStringLiteral("2"));
  wizard.NextClick();
  EXPECT_EQ(wizard.Next->text(), QStringLiteral("実行(&E)"));
  // Going back to the selection page must also give the button its ordinary label again, or it
  // would still promise to run the restore.
  wizard.PreviewClick();
  EXPECT_EQ(wizard.Next->text(), QStringLiteral("次(&N)"));
  wizard.NextClick();
  // Restored tabs are appended, so the tabs from this index on are the ones to check.
  const int before = App().TabCount();
  {
    // With both snapshots restored, closing has nothing to discard. The scripted answer is there
    // so that an unexpected question would be recorded and fail the test.
    KlTest::MessageBoxAnswers answers(IDNO);
    wizard.NextClick();
    EXPECT_TRUE(answers.Requests().empty());  // nothing left to ask about
  }
  ASSERT_EQ(App().TabCount(), before + 2);
  EXPECT_EQ(wizard.Restored.size(), 2);
  for (const QString &snapshot : Snapshots)
    EXPECT_FALSE(QFile::exists(snapshot));
  bool sawSaved = false;
  for (int i = before; i < App().TabCount(); ++i) {
    TTabItem *tab = App().GetTabAt(i);
    // Checked before the tab is activated. The restored text is not yet in the document's file, so
    // the tab has to count as unsaved.
    EXPECT_TRUE(tab->Modified);
    App().ActivateTab(tab, 0);
    // The memo shows the active tab only, hence the activation first. The text is taken with CRLF
    // line ends to match the bytes of the snapshot.
    const QString text = F->Host.Memo()->GetTextCRLF();
    EXPECT_TRUE(texts.contains(text)) << text.toStdString();
    if (tab->FullPath == Saved) {
      sawSaved = true;
      EXPECT_EQ(text, QStringLiteral("新しい<p>old</p>\r\n"));
    }
  }
  // Without this, the loop would also pass if no restored tab had kept the path of its document.
  EXPECT_TRUE(sawSaved);
}

TEST_F(TFileRestoreWizardFormTest, ClosingKeepsUnrestoredSnapshotsUnlessTheUserDiscardsThem) {
  EditThenCrash();
  {
    TFileRestoreWizardForm wizard(App());
    wizard.SnapshotFiles = Snapshots;
    wizard.FormShow();
    // The scope ends both this answer and the first wizard, so the second half starts from
    // untouched snapshots with a different answer.
    KlTest::MessageBoxAnswers answers(IDNO);
    wizard.Button1Click();
    ASSERT_EQ(answers.Requests().size(), 1u);
  }
  for (const QString &snapshot : Snapshots)
    EXPECT_TRUE(QFile::exists(snapshot));
  EXPECT_TRUE(QFile::exists(App().RestoreDatPath()));

  TFileRestoreWizardForm wizard(App());
  wizard.SnapshotFiles = Snapshots;
  wizard.FormShow();
  KlTest::MessageBoxAnswers answers(IDYES);
  wizard.Button1Click();
  EXPECT_EQ(wizard.Discarded.size(), 2);
  for (const QString &snapshot : Snapshots)
    EXPECT_FALSE(QFile::exists(snapshot));
  // Discarding may empty restore.dat or remove it; either way no record may point to a deleted
  // snapshot.
  EXPECT_TRUE(TIniFile(App().RestoreDatPath()).ReadSections().isEmpty() ||
              !QFile::exists(App().RestoreDatPath()));
}

// Enter, Enter must not discard everything: Enter goes forward, and the
// discard question defaults to いいえ.
TEST_F(TFileRestoreWizardFormTest, EnterGoesForwardAndTheDiscardQuestionDefaultsToNo) {
  EditThenCrash();
  TFileRestoreWizardForm wizard(App());
  wizard.SnapshotFiles = Snapshots;
  wizard.show();
  EXPECT_TRUE(wizard.Next->isDefault());
  // Push buttons in a Qt dialog are autoDefault unless told otherwise, and such a button takes
  // Enter while it has the focus. Turning that off leaves Enter to Next.
  EXPECT_FALSE(wizard.Button1->autoDefault());
  EXPECT_FALSE(wizard.Preview->autoDefault());
  EXPECT_EQ(wizard.focusWidget(), wizard.Next);
  KlTest::MessageBoxAnswers answers(IDNO);
  wizard.Button1Click();
  ASSERT_EQ(answers.Requests().size(), 1u);
  // The mask isolates the default-button bits from the icon and button-set flags in the same
  // value.
  EXPECT_EQ(answers.Requests()[0].Flags & MB_DEFMASK, unsigned(MB_DEFBUTTON2));
}

// The result keeps the order of the paths passed in, not that of the file: 1, 3, 4, 5. Only an
// explicit 0 in Modified drops a snapshot, as for 2.
TEST_F(TFileRestoreWizardFormTest, RowsComeFromRestoreDat) {
  const QString restore = Data.FilePath(QStringLiteral("restore.dat"));
  TIniFile ini(restore);
  ini.WriteString(QStringLiteral("/t/1.tmp"), QStringLiteral("Modified"), QStringLiteral("1"));
  ini.WriteString(QStringLiteral("/t/2.tmp"), QStringLiteral("Modified"), QStringLiteral("0"));
  ini.WriteString(QStringLiteral("/t/4.tmp"), QStringLiteral("Modified"), QStringLiteral("?"));
  ini.WriteString(QStringLiteral("/t/3.tmp"), QStringLiteral("Modified"), QStringLiteral("1"));
  // No such file is created, so the caption comes from the stored path alone while the saved time
  // reports that nothing exists.
  ini.WriteString(QStringLiteral("/t/3.tmp"), QStringLiteral("FullPath"), Data.FilePath(QStringLiteral("gone.html")));
  ini.WriteString(QStringLiteral("/t/3.tmp"), QStringLiteral("LastTime"), QStringLiteral("26/12/12 10:00:00"));
  const auto rows = TFileRestoreWizardForm::ReadRows(
      {QStringLiteral("/t/1.tmp"), QStringLiteral("/t/2.tmp"), QStringLiteral("/t/3.tmp"),
       QStringLiteral("/t/4.tmp"), QStringLiteral("/t/5.tmp")},
      restore);
  // 4 has a damaged record and 5 none: a crash left them, they are offered.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2].Snapshot, QStringLiteral("/t/4.tmp"));
  EXPECT_EQ(rows[3].LastTime, QStringLiteral("記録なし"));
  // Snapshot 1 has a valid record but no LastTime, and reads the same as one without a record.
  EXPECT_EQ(rows[0].LastTime, QStringLiteral("記録なし"));
  EXPECT_EQ(rows[0].Caption, QStringLiteral("新規ファイル"));
  EXPECT_EQ(rows[1].Caption, QStringLiteral("gone.html"));
  EXPECT_EQ(rows[1].SavedTime, QStringLiteral("既存ファイルなし"));
  EXPECT_EQ(rows[1].LastTime, QStringLiteral("26/12/12 10:00:00"));

  QFile file(Data.FilePath(QStringLiteral("t.html")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.setFileTime(QDateTime(QDate(2017, 3, 5), QTime(9, 7, 30)), QFileDevice::FileModificationTime);
  file.close();
  // Month, day, hour and minute are written without leading zeros: 09:07:30 becomes 9:7:30.
  EXPECT_EQ(TFileRestoreWizardForm::FileTimeText(file.fileName()), QStringLiteral("2017/3/5 9:7:30"));
}

// A document named in bytes that are no UTF-8, or with a line break, still
// shows its own time: the row must not say the file is gone.
TEST_F(TFileRestoreWizardFormTest, AFileNamedInAnyBytesShowsItsTime) {
  for (const QByteArray &name : {QByteArray("\x83\x79\x81\x5b\x83\x57.html"), QByteArray("raw\xff.html"),
                                QByteArray("line\nend.html")}) {
    SCOPED_TRACE(name.toPercentEncoding().toStdString());
    const QString path = Data.FilePath(NativePath::FromNative(name));
    KlTest::WriteFile(path, "page");
    QFile file;
    // Opening goes through NativePath so that the time is set on the file with exactly these name
    // bytes.
    ASSERT_TRUE(NativePath::Open(file, path, QIODevice::ReadWrite));
    file.setFileTime(QDateTime(QDate(2017, 3, 5), QTime(9, 7, 30)), QFileDevice::FileModificationTime);
    file.close();
    EXPECT_EQ(TFileRestoreWizardForm::FileTimeText(path), QStringLiteral("2017/3/5 9:7:30"));
  }
}

}  // namespace
