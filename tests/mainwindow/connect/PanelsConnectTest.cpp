// The panels and tools the main window opens: reached from their menu items
// and, for the restore wizard, from the start after an abnormal end.
#include "common/TestSupport.h"
#include "documents/AppInfoDocuments.h"
#include "documents/TAnyPicture.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/TKestline.h"
#include "markup/HtmlMethod.h"
#include "panels/TFileLogForm.h"
#include "panels/TFileRestoreWizardForm.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "settings/EditorThemes.h"
#include "settings/TThemeForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TKestline> Start() {
  auto window = std::make_unique<TKestline>();
  window->show();
  return window;
}

// The menu item, when it exists and a command is connected to it (enabled).
QAction *ConnectedItem(const TKestline &window, const char *name) {
  QAction *item = window.FindMenuItem(QString::fromLatin1(name));
  return item && item->isEnabled() ? item : nullptr;
}

QStringList ModifiedSnapshots(const TAppInfo &app) {
  const TIniFile restore(app.RestoreDatPath());
  QStringList snapshots;
  for (const QFileInfo &info : QDir(app.TempFolder).entryInfoList(
           {QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden, QDir::Name))
    if (restore.ReadInteger(info.filePath(), QStringLiteral("Modified"), 0))
      snapshots << info.filePath();
  return snapshots;
}

}  // namespace

TEST(PanelsConnect, EnginesAreMadeAndHandedToTheMarkupLibrary) {
  KlTest::TempDataFolder data;
  auto window = Start();
  ASSERT_TRUE(window->AnyPicture);
  ASSERT_TRUE(window->MarkupDocuments);
  EXPECT_EQ(window->HtmlMethod->Documents, window->MarkupDocuments.get());
  QTest::keyClicks(window->Memo, "<p>x</p>");
  EXPECT_EQ(window->MarkupDocuments->ActiveText(), window->Memo->Text());
  window->FormDestroy();
  EXPECT_FALSE(window->AnyPicture);
  EXPECT_FALSE(window->MarkupDocuments);
}

// Typed text, a snapshot, a crash, a new start: the wizard (not the one-by-one
// questions) offers the text and brings it back in a modified tab.
TEST(PanelsConnect, RestoreWizardOpensAfterACrashAndRestoresModifiedTabs) {
  KlTest::TempDataFolder data;
  QString snapshotText;
  {
    auto window = Start();
    QTest::keyClicks(window->Memo, "unsaved work");
    window->AppInfo->RunAutoBackup();
    const QStringList snapshots = ModifiedSnapshots(*window->AppInfo);
    ASSERT_EQ(snapshots.size(), 1);
    QFile file(snapshots.first());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    snapshotText = QString::fromUtf8(file.readAll());
    // A crash cleans nothing up: point the clean-up elsewhere.
    window->AppInfo->TempFolder = data.FilePath(QStringLiteral("nowhere"));
  }

  KlTest::MessageBoxAnswers answers(IDNO);
  std::unique_ptr<TKestline> window;
  QStringList offered;
  bool sawWizard = KlTest::ActOnModal([&] { window = Start(); }, [&](QWidget *dialog) {
    auto *wizard = qobject_cast<TFileRestoreWizardForm *>(dialog);
    ASSERT_TRUE(wizard);
    EXPECT_EQ(wizard->parentWidget(), Kestline);
    offered = wizard->SnapshotFiles;
    wizard->NextClick();
    wizard->RestoreList->selectAll();
    wizard->NextClick();
    wizard->NextClick();
    wizard->NextClick();
    wizard->accept();
  });
  ASSERT_TRUE(sawWizard);
  ASSERT_EQ(offered.size(), 1);
  for (const TMessageBoxRequest &request : answers.Requests())
    EXPECT_FALSE(request.Text.contains(QStringLiteral("前回の終了時"))) << request.Text.toStdString();
  TTabItem *restored = nullptr;
  for (int i = 0; i < window->AppInfo->TabCount(); ++i)
    if (window->AppInfo->GetTabAt(i)->Modified)
      restored = window->AppInfo->GetTabAt(i);
  ASSERT_TRUE(restored);
  window->AppInfo->ActivateTab(restored, 0);
  EXPECT_EQ(window->Memo->GetTextCRLF(), snapshotText);
  EXPECT_FALSE(QFile::exists(offered.first()));
}

TEST(PanelsConnect, BackupBrowserOpensWithoutWaitingAndGoesWhenClosed) {
  KlTest::TempDataFolder data;
  auto window = Start();
  QAction *item = ConnectedItem(*window, "ShowFileLog");
  ASSERT_TRUE(item);
  item->trigger();
  item->trigger();  // several may be open at once
  const QList<TFileLogForm *> forms = window->findChildren<TFileLogForm *>();
  ASSERT_EQ(forms.size(), 2);
  QPointer<TFileLogForm> first = forms.first();
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->isModal());
  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
}

// "適用" activates the edited theme: the editor and the file bar's tabs follow.
TEST(PanelsConnect, ThemeEditorIsModalAndApplyReachesTheFileBar) {
  KlTest::TempDataFolder data;
  auto window = Start();
  QAction *item = ConnectedItem(*window, "OptionTheme");
  ASSERT_TRUE(item);
  const QColor stale(1, 2, 3);
  window->AppInfo->ThemeData.TabActive.BackColor = stale;
  const bool sawForm = KlTest::ActOnModal([&] { item->trigger(); }, [&](QWidget *dialog) {
    auto *form = qobject_cast<TThemeForm *>(dialog);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->parentWidget(), window.get());
    EXPECT_TRUE(form->StandardIcon && form->SmallIcon);
    EXPECT_TRUE(form->PickColor);
    form->SaveProfileBtn->trigger();
    form->reject();
  });
  ASSERT_TRUE(sawForm);
  EXPECT_NE(window->AppInfo->ThemeData.TabActive.BackColor, stale);
  EXPECT_EQ(window->AppInfo->ThemeData.TabActive.BackColor,
            TEditorThemes::FileBarThemeOf(window->EditorThemes->ActiveTheme).TabActive.BackColor);
  EXPECT_TRUE(window->findChildren<TThemeForm *>().isEmpty());
}
