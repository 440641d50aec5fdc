// The shortcut dialogs, the help menu and About with Shift in the running window.
#include "common/TestSupport.h"
#include "mainwindow/connect/ScriptConnect.h"
#include "mainwindow/frame/AboutForm.h"
#include "mainwindow/UrlCatcher.h"
#include "mainwindow/frame/TKestline.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"
#include "script/KlsScript.h"
#include "settings/TShortCutListForm.h"
#include "settings/TShortCutOptionForm.h"

#include <QAction>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QAction *Item(const TKestline &window, const char *name) {
  return window.FindMenuItem(QString::fromLatin1(name));
}

void WriteScut(const char *name, int value) {
  TIniFile(Settings().ResolveFileName(u"scut.dat"_s))
      .WriteInteger(u"SHORTCUT"_s, QString::fromLatin1(name), value);
}

// Opens the shortcut dialog from its menu item and selects a command of a
// category.
void InShortCutDialog(TKestline &window, int category, const QString &command,
                      const std::function<void(TShortCutOptionForm &)> &act) {
  QAction *item = Item(window, "OptionShortCut");
  ASSERT_TRUE(item && item->isEnabled());
  ASSERT_TRUE(KlTest::ActOnModal([&] { item->trigger(); },
                                 [&](QWidget *dialog) {
                                   auto &form = *static_cast<TShortCutOptionForm *>(dialog);
                                   form.CommandCategory->setCurrentRow(category);
                                   const auto found = form.CommandTree->findItems(
                                       command, Qt::MatchExactly | Qt::MatchRecursive);
                                   ASSERT_EQ(found.size(), 1);
                                   form.CommandTree->setCurrentItem(found.front());
                                   act(form);
                                   form.Button2->click();
                                 }));
}

}  // namespace

// A help command loses its key in the dialog; after a restart it is still
// without it, and the command that took the key keeps it.
TEST(SettingsConnectShortcut, KeyTakenFromAHelpCommandStaysAwayAfterARestart) {
  KlTest::TempDataFolder data;
  WriteScut("About", 16456);  // Ctrl+H
  {
    TKestline window;
    window.show();
    ASSERT_EQ(Item(window, "About")->shortcut(), QKeySequence(u"Ctrl+H"_s));
    KlTest::MessageBoxAnswers yes(IDYES);
    InShortCutDialog(window, 0, u"新規作成(N)"_s, [](TShortCutOptionForm &form) {
      form.ShortcutCtrl->setChecked(true);
      form.ShortCutList->setCurrentText(u"H"_s);
      form.Refrect->click();
    });
    ASSERT_EQ(yes.Requests().size(), 1u);
    EXPECT_TRUE(yes.Requests()[0].Text.contains(u"'Kestlineのバージョン情報(&A)'"_s));
    EXPECT_TRUE(Item(window, "About")->shortcut().isEmpty());
    EXPECT_EQ(Item(window, "CreateNewFile")->shortcut(), QKeySequence(u"Ctrl+H"_s));
    window.FormDestroy();
  }
  TKestline restarted;
  EXPECT_TRUE(Item(restarted, "About")->shortcut().isEmpty());
  EXPECT_EQ(Item(restarted, "CreateNewFile")->shortcut(), QKeySequence(u"Ctrl+H"_s));
}

// The printing items are hidden and do nothing: the dialog does not offer
// them, while the file menu's live commands stay.
TEST(SettingsConnectShortcut, DialogOffersNoHiddenCommands) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  ASSERT_FALSE(Item(window, "PrintOut")->isVisible());
  QStringList offered;
  ASSERT_TRUE(KlTest::ActOnModal([&] { Item(window, "OptionShortCut")->trigger(); },
                                 [&](QWidget *dialog) {
                                   auto &form = *static_cast<TShortCutOptionForm *>(dialog);
                                   form.CommandCategory->setCurrentRow(0);
                                   for (QTreeWidgetItemIterator it(form.CommandTree); *it; ++it)
                                     offered << (*it)->text(0);
                                   form.Button2->click();
                                 }));
  EXPECT_TRUE(offered.contains(u"新規作成(N)"_s));
  EXPECT_FALSE(offered.contains(u"印刷(P)"_s));
  EXPECT_FALSE(offered.contains(u"プリンタの設定(O)"_s));
  window.FormDestroy();
}

// A key assigned in the dialog runs its command at once, and the shortcut
// list shows it.
TEST(SettingsConnectShortcut, AssignedKeyActsAndIsListed) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  InShortCutDialog(window, 2, u"指定行に移動(L)"_s, [](TShortCutOptionForm &form) {
    form.ShortcutCtrl->setChecked(true);
    form.ShortcutAlt->setChecked(true);
    form.ShortCutList->setCurrentText(u"G"_s);
    form.Refrect->click();
  });
  EXPECT_EQ(TIniFile(data.FilePath(u"scut.dat"_s)).ReadInteger(u"SHORTCUT"_s, u"LineJump"_s, -1),
            0x4000 + 0x8000 + 'G');
  EXPECT_EQ(Item(window, "LineJump")->shortcut(), QKeySequence(u"Ctrl+Alt+G"_s));
  QStringList listed;
  QAction *list = Item(window, "ShowShortCutList");
  ASSERT_TRUE(list && list->isEnabled());
  ASSERT_TRUE(KlTest::ActOnModal([&] { list->trigger(); },
                                 [&](QWidget *dialog) {
                                   auto &form = *static_cast<TShortCutListForm *>(dialog);
                                   for (QTreeWidgetItemIterator it(form.ShortcutList); *it; ++it)
                                     listed << (*it)->text(0) + u'|' + (*it)->text(1);
                                   form.close();
                                 }));
  EXPECT_TRUE(listed.contains(u"指定行に移動(&L)|Ctrl+Alt+G"_s));
  EXPECT_TRUE(listed.contains(u"新規作成(&N)|Ctrl+N"_s));
  window.FormDestroy();
}

// Shift+About opens the script assist window and checks the item, a second
// Shift+About closes it; a plain About shows the About window and leaves the
// mark as it is.
TEST(SettingsConnectShortcut, AboutWithShiftTogglesTheScriptAssistWindow) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  // The script engine starts once the window's show has been handled.
  QCoreApplication::processEvents();
  ASSERT_TRUE(window.ScriptEngine->KlsScript);
  TKlsScript &script = *window.ScriptEngine->KlsScript;
  QAction *about = Item(window, "About");
  ASSERT_TRUE(about->isCheckable() && about->isEnabled());
  const auto choose = [&](bool shift) {
    if (shift)
      QTest::keyPress(&window, Qt::Key_Shift, Qt::ShiftModifier);
    about->trigger();
    if (shift)
      QTest::keyRelease(&window, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  struct TStep {
    bool Shift;
    bool Open;
  };
  for (const TStep step :
       {TStep{true, true}, TStep{false, true}, TStep{true, false}, TStep{false, false}}) {
    const int aboutWindows = window.findChildren<TAboutForm *>().size();
    choose(step.Shift);
    EXPECT_EQ(script.AssistWindowOpen(), step.Open) << step.Shift;
    EXPECT_EQ(about->isChecked(), step.Open) << step.Shift;
    EXPECT_EQ(window.findChildren<TAboutForm *>().size(), aboutWindows + (step.Shift ? 0 : 1));
  }
  window.FormDestroy();
}

// The web pages are addresses in [Network], empty by default; their items are
// disabled unless the address is http or https. The items read their settings
// as the window is built: one window for each way of setting all three.
TEST(SettingsConnectShortcut, WebPageItemsNeedAWebAddress) {
  struct TPage {
    const char *Key;
    const char *Item;
    const char *Web;
    const char *NotWeb;
  };
  const TPage pages[] = {
      {"DocumentUrl", "ShowOnlineDocument", "https://docs.example.org/manual/", "file:///etc/passwd"},
      {"ContactForm", "SendMail", "http://www.example.org/contact/", "javascript:alert(1)"},
      {"Homepage", "OpenHomepage", "https://www.example.org/", "https://"},
  };
  enum class TSet { Unset, NotWeb, Web };
  for (const TSet set : {TSet::Unset, TSet::NotWeb, TSet::Web}) {
    KlTest::TempDataFolder data;
    for (const TPage &page : pages)
      if (set != TSet::Unset)
        Settings().WriteIniString(u"Kestline.ini"_s, u"Network"_s, QString::fromLatin1(page.Key),
                                  QString::fromLatin1(set == TSet::Web ? page.Web : page.NotWeb));
    TKestline window;
    for (const TPage &page : pages) {
      QAction *item = Item(window, page.Item);
      EXPECT_EQ(item->isEnabled(), set == TSet::Web) << page.Item << " set " << int(set);
      if (set != TSet::Web)
        continue;
      TUrlCatcher catcher;
      KlTest::MessageBoxAnswers yes(IDYES);
      item->trigger();
      EXPECT_EQ(catcher.Urls, QList<QUrl>{QUrl(QString::fromLatin1(page.Web))}) << page.Item;
    }
  }
}

// The contact form asks once: after No it asks again, after Yes never.
TEST(SettingsConnectShortcut, ContactFormAsksUntilYes) {
  KlTest::TempDataFolder data;
  Settings().WriteIniString(u"Kestline.ini"_s, u"Network"_s, u"ContactForm"_s,
                            u"https://www.example.org/contact/"_s);
  TKestline window;
  TUrlCatcher catcher;
  int asked = 0;
  for (int answer : {IDNO, IDYES, IDYES}) {
    KlTest::MessageBoxAnswers answers(answer);
    Item(window, "SendMail")->trigger();
    asked += int(answers.Requests().size());
  }
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(catcher.Urls.size(), 2);
}

TEST(SettingsConnectShortcut, HelpTextsOpenTheShippedFiles) {
  KlTest::TempDataFolder data;
  TKestline window;
  TUrlCatcher catcher;
  Item(window, "OpenReadmeText")->trigger();
  Item(window, "OpenInfoText")->trigger();
  ASSERT_EQ(catcher.Urls.size(), 2);
  const struct {
    const char *File;
    const char *Contains;
  } expected[] = {{"readme.txt", "ショートカットキーの設定"}, {"info.txt", "Version"}};
  for (int i = 0; i < 2; ++i) {
    const QString path = catcher.Urls[i].toLocalFile();
    EXPECT_TRUE(path.endsWith(QString::fromLatin1(expected[i].File)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(file.readAll()).contains(QString::fromUtf8(expected[i].Contains)));
  }
}
