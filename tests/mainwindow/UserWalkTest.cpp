// What a user reaches first through the menus of the real window (offscreen):
// the items of the everyday road must be live, not only their handlers.
#include "../common/TestSupport.h"
#include "documents/TAppInfo.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/frame/AboutForm.h"
#include "mainwindow/frame/KestlineHost.h"
#include "mainwindow/frame/TKestline.h"
#include "panels/FileDialogs.h"
#include "platform/IniFile.h"
#include "platform/NativePath.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "../common/OrdinaryUsersRights.h"

namespace {

// Types a name into the save dialog open as modal (the program's own or
// Qt's) and accepts it, as a user would.
void ChooseInSaveDialog(bool own, QWidget *modal, const QString &name) {
  if (own) {
    auto *form = qobject_cast<TFileChooserForm *>(modal);
    ASSERT_TRUE(form);
    form->NameBox->setText(name);
    form->OkButtonClick();
  } else {
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    ASSERT_TRUE(dialog);
    auto *box = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
    ASSERT_TRUE(box);
    box->setText(name);
    QMetaObject::invokeMethod(dialog, "accept");
  }
}

}  // namespace

TEST(UserWalk, FileMenuNewOpensAnUntitledTab) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  QAction *item = window.FindMenuItem(QStringLiteral("CreateNewFile"));
  ASSERT_TRUE(item);
  ASSERT_TRUE(item->isEnabled());
  const int before = window.AppInfo->TabCount();
  item->trigger();
  ASSERT_EQ(window.AppInfo->TabCount(), before + 1);
  EXPECT_TRUE(window.AppInfo->GetActiveTab()->FullPath.isEmpty());
}

// The custom tool bars start hidden; the View menu's items are the only way to
// reach their buttons.
TEST(UserWalk, ViewMenuShowsTheHtmlToolBarAndItsButtonsWork) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  ASSERT_FALSE(window.HtmlToolBar->isVisible());
  QAction *item = window.FindMenuItem(QStringLiteral("ShowHtmlToolBar"));
  ASSERT_TRUE(item && item->isEnabled());
  item->trigger();
  EXPECT_TRUE(window.HtmlToolBar->isVisible());
  EXPECT_TRUE(window.MiddleCommonToolBarPanel->isVisible());

  QTest::keyClicks(window.Memo, "word");
  window.Memo->SelectAll();
  QAction *strong = nullptr;
  for (QAction *button : window.HtmlToolBar->actions())
    if (button->objectName() == QLatin1String("TagStrong"))
      strong = button;
  ASSERT_TRUE(strong && strong->isEnabled());
  strong->trigger();
  EXPECT_EQ(window.Memo->Text().toLower(), QStringLiteral("<strong>word</strong>"));

  item->trigger();
  EXPECT_FALSE(window.HtmlToolBar->isVisible());
  EXPECT_FALSE(window.MiddleCommonToolBarPanel->isVisible());
}

TEST(UserWalk, HelpMenuOpensTheAboutWindow) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  QAction *item = window.FindMenuItem(QStringLiteral("About"));
  ASSERT_TRUE(item && item->isEnabled());
  item->trigger();
  EXPECT_TRUE(window.findChild<TAboutForm *>());
}

TEST(UserWalk, WordWrapItemFollowsTheWrapSettings) {
  struct TCase {
    int AutoWrap;
    int LimitedWrap;
    TWordWrap Expected;
    int WrittenAutoWrap;
  };
  const TCase cases[] = {
      {0, 0, wwRight, 1}, {0, 1, wwCount, 1}, {1, 0, wwNone, 0}, {1, 1, wwNone, 0}};
  for (const TCase &c : cases) {
    KlTest::TempDataFolder data;
    TIniFile ini(data.FilePath("Kestline.ini"));
    ini.WriteInteger("WRAP", "AutoWrap", c.AutoWrap);
    ini.WriteInteger("WRAP", "LimitedWrap", c.LimitedWrap);
    TKestline window;
    window.show();
    QAction *item = window.FindMenuItem(QStringLiteral("EnableWordWrap"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    EXPECT_EQ(window.Memo->WordWrap(), c.Expected) << c.AutoWrap << c.LimitedWrap;
    if (c.Expected == wwCount) {
      EXPECT_EQ(window.Memo->WordWrapCount(), 70);
    }
    EXPECT_EQ(TIniFile(data.FilePath("Kestline.ini")).ReadInteger("WRAP", "AutoWrap", -1),
              c.WrittenAutoWrap);
  }
}

TEST(UserWalk, PanelItemsHideAndShowTheirPanels) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  const std::pair<const char *, QWidget *> switches[] = {
      {"ShowLeftPanel", window.LeftPanel},
      {"ShowToolPanel", window.ToolPanel},
      {"ShowPreviewArea", window.PreviewWholePanel}};
  for (const auto &[name, panel] : switches) {
    QAction *item = window.FindMenuItem(QString::fromLatin1(name));
    ASSERT_TRUE(item && item->isEnabled()) << name;
    QAction *button = nullptr;
    for (QAction *action : window.MainToolBar->actions())
      if (action->objectName() == QLatin1String(name))
        button = action;
    ASSERT_TRUE(button) << name;
    const bool before = panel->isVisible();
    button->trigger();
    EXPECT_EQ(panel->isVisible(), !before) << name;
    EXPECT_EQ(button->isChecked(), panel->isVisible()) << name;
    item->trigger();
    EXPECT_EQ(panel->isVisible(), before) << name;
    EXPECT_EQ(button->isChecked(), panel->isVisible()) << name;
  }
}

// Saving over a file that exists is asked about once, by the editor (which
// knows the tab that shows it): neither dialog asks too. A name whose bytes
// are no UTF-8, which Qt's dialog would leave out, is chosen in the
// program's own dialog and comes back as the file's own name.
TEST(UserWalk, SaveDialogLeavesTheOverwriteQuestionToTheEditorAndKeepsTheNamesBytes) {
  KlTest::TempDataFolder data;
  const QString raw = data.Path() + u'/' + NativePath::FromNative("raw\xff.html");
  {
    QFile file;
    ASSERT_TRUE(NativePath::Open(file, raw, QIODevice::WriteOnly));
  }
  TKestline window;
  window.show();
  const auto save = [&](const QString &folder, const QString &name, const std::function<void(QWidget *)> &choose) {
    TSaveDialogRequest request;
    request.InitialFolder = folder;
    request.FileName = name;
    request.Filter = QStringLiteral("すべてのファイル (*.*)|*.*");
    KlTest::MessageBoxAnswers answers(IDYES);
    bool chosen = false;
    EXPECT_TRUE(KlTest::ActOnModal([&] { chosen = window.Host->ExecuteSaveDialog(request); }, choose));
    EXPECT_TRUE(answers.Requests().empty());
    return chosen ? request.FileName : QString();
  };
  const QString ownChoice = save(data.Path(), NativePath::Shown(raw), [&](QWidget *modal) {
    auto *form = qobject_cast<TFileChooserForm *>(modal);
    ASSERT_TRUE(form);
    form->OkButtonClick();
  });
  EXPECT_EQ(ownChoice, raw);
  NativePath::RemoveAll(raw);  // the temporary folder's own removal reads names as UTF-8
  const QString plain = data.Path() + u"/plain.html"_qs;
  KlTest::WriteFile(plain, "x");
  bool asksItself = true;
  const QString qtChoice = save(data.Path(), plain, [&](QWidget *modal) {
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    ASSERT_TRUE(dialog);
    asksItself = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    KlTest::ChooseFile(*dialog, plain);
  });
  EXPECT_FALSE(asksItself);
  EXPECT_EQ(qtChoice, plain);
}

// Save As of a name typed without its extension: the name the file type
// makes of it is the one refused (a socket there) or asked about (a file
// there) while the dialog is open, and a refusal or a No leaves the dialog
// open for another name; in Qt's dialog and in the program's own alike.
TEST(UserWalk, SaveAsDecidesOnTheExtensionBeforeTheDialogCloses) {
  KlTest::TempDataFolder data;
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "the program's own dialog" : "Qt's dialog");
    const QString folder = data.Path() + (own ? u"/own"_qs : u"/qt"_qs);
    ASSERT_TRUE(NativePath::MakeFolders(folder));
    // A name Qt's dialog would leave out makes the folder the own dialog's.
    if (own)
      KlTest::WriteFile(folder + u'/' + NativePath::FromNative("raw\xFF.txt"), "x");
    const KlTest::TSocketFile socket(folder + u"/sock.html"_qs);
    ASSERT_TRUE(socket.Made());
    KlTest::WriteFile(folder + u"/page.html"_qs, "old");
    TKestline window;
    window.show();
    window.AppInfo->CurrentFolder = folder;
    TTabItem *tab = window.AppInfo->GetActiveTab();
    ASSERT_TRUE(tab);
    window.Memo->SetSelectedText(u"<p>new</p>"_qs);
    const auto choose = [own](QWidget *modal, const QString &name) { ChooseInSaveDialog(own, modal, name); };
    const auto walk = [&](QWidget *modal) {
      {
        KlTest::MessageBoxAnswers ok(IDOK);
        choose(modal, u"sock"_qs);
        ASSERT_EQ(ok.Requests().size(), 1u);
        EXPECT_TRUE(ok.Requests()[0].Text.startsWith(u"「sock.html」は通常のファイルではなくソケットのため、保存できません。"_qs))
            << ok.Requests()[0].Text.toStdString();
        EXPECT_TRUE(modal->isVisible());
      }
      {
        KlTest::MessageBoxAnswers no(IDNO);
        choose(modal, u"page"_qs);
        ASSERT_EQ(no.Requests().size(), 1u);
        EXPECT_EQ(no.Requests()[0].Text, u"page.html は既に存在しています。上書きしてもよろしいですか？"_qs);
        EXPECT_TRUE(modal->isVisible());
      }
      KlTest::MessageBoxAnswers none(IDOK);
      choose(modal, u"fresh"_qs);
      EXPECT_TRUE(none.Requests().empty());
    };
    ASSERT_TRUE(KlTest::ActOnModal([&] { window.AppInfo->SaveTabAs(tab); }, walk));
    EXPECT_EQ(KlTest::ReadBytes(folder + u"/fresh.html"_qs), QByteArray("<p>new</p>"));
    EXPECT_EQ(KlTest::ReadBytes(folder + u"/page.html"_qs), QByteArray("old"));
    EXPECT_EQ(tab->FullPath, folder + u"/fresh.html"_qs);
    NativePath::RemoveAll(folder);  // the temporary folder's own removal reads names as UTF-8
  }
}

// Save As of a path typed with a folder: the one overwrite question names
// the whole path (the name alone may be another file of the folder shown),
// and a folder that cannot be listed is refused in the dialog, naming the
// folder and why, and the dialog stays open; in Qt's dialog and in the
// program's own alike.
TEST(UserWalk, SaveAsOfATypedPathNamesItAndRefusesAFolderItCannotList) {
  KlTest::TempDataFolder data;
  ASSERT_EQ(chmod(QFile::encodeName(data.Path()).constData(), 0755), 0);
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "the program's own dialog" : "Qt's dialog");
    const QString folder = data.Path() + (own ? u"/own"_qs : u"/qt"_qs);
    const QString noread = folder + u"/noread"_qs;
    ASSERT_TRUE(NativePath::MakeFolders(folder + u"/sub"_qs));
    ASSERT_TRUE(NativePath::MakeFolder(noread));
    if (own)
      KlTest::WriteFile(folder + u'/' + NativePath::FromNative("raw\xFF.txt"), "x");
    KlTest::WriteFile(folder + u"/sub/page.html"_qs, "old");
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(noread).constData(), 0), 0);
    TKestline window;
    window.show();
    window.AppInfo->CurrentFolder = folder;
    TTabItem *tab = window.AppInfo->GetActiveTab();
    ASSERT_TRUE(tab);
    window.Memo->SetSelectedText(u"<p>new</p>"_qs);
    const auto choose = [own](QWidget *modal, const QString &name) { ChooseInSaveDialog(own, modal, name); };
    const auto walk = [&](QWidget *modal) {
      {
        KlTest::MessageBoxAnswers no(IDNO);
        choose(modal, u"sub/page"_qs);
        ASSERT_EQ(no.Requests().size(), 1u);
        EXPECT_EQ(no.Requests()[0].Text, NativePath::ShownInLine(folder + u"/sub/page.html"_qs) +
                                             u" は既に存在しています。上書きしてもよろしいですか？"_qs);
        EXPECT_TRUE(modal->isVisible());
      }
      {
        const KlTest::TOrdinaryUsersRights rights;
        if (!NativePath::CanList(noread) && NativePath::CanList(folder)) {
          KlTest::MessageBoxAnswers ok(IDOK);
          choose(modal, u"noread/x"_qs);
          ASSERT_EQ(ok.Requests().size(), 1u);
          EXPECT_EQ(ok.Requests()[0].Text,
                    NativePath::ShownInLine(noread) + u"\r\nフォルダを開けません: アクセスする権限がありません。"_qs);
          EXPECT_TRUE(modal->isVisible());
        }
      }
      KlTest::MessageBoxAnswers none(IDOK);
      choose(modal, u"fresh"_qs);
      EXPECT_TRUE(none.Requests().empty());
    };
    ASSERT_TRUE(KlTest::ActOnModal([&] { window.AppInfo->SaveTabAs(tab); }, walk));
    EXPECT_EQ(KlTest::ReadBytes(folder + u"/fresh.html"_qs), QByteArray("<p>new</p>"));
    EXPECT_EQ(KlTest::ReadBytes(folder + u"/sub/page.html"_qs), QByteArray("old"));
    ASSERT_EQ(chmod(QFile::encodeName(noread).constData(), 0700), 0);
    NativePath::RemoveAll(folder);  // the temporary folder's own removal reads names as UTF-8
  }
}

// The file types' descriptions already name their patterns; the save dialog
// must not show them a second time.
TEST(UserWalk, SaveDialogShowsEachFileTypeAsDescribed) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  TSaveDialogRequest request;
  request.InitialFolder = data.Path();
  request.FileName = QStringLiteral("page.html");
  request.Filter =
      QStringLiteral("HTML ファイル (*.html;*.htm)|*.html;*.htm|すべてのファイル (*.*)|*.*");
  QStringList shown;
  const bool acted = KlTest::ActOnModal(
      [&] { window.Host->ExecuteSaveDialog(request); },
      [&](QWidget *modal) {
        if (auto *types = modal->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
          for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
        static_cast<QDialog *>(modal)->reject();
      });
  ASSERT_TRUE(acted);
  EXPECT_EQ(shown, QStringList({QStringLiteral("HTML ファイル (*.html;*.htm)"),
                                QStringLiteral("すべてのファイル (*.*)")}));
}
