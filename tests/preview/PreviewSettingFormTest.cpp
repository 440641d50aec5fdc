/*
 * Drives the preview settings dialog and its three entry dialogs through their public widgets and
 * click handlers, without a user. The usual path is to store settings, call FormShow to load them,
 * change widgets, call ApplyClick and read the settings back. Device profiles take another path:
 * they are files in a folder, changed as soon as the user adds or deletes one, with no Apply.
 * Settings, presets and devices live in temporary folders, and nested dialogs and message boxes
 * are answered by test helpers.
 */
#include "preview/TPreviewSettingForm.h"
#include "preview/TRegistForms.h"

#include "common/TestSupport.h"
#include "platform/IniFile.h"
#include "platform/IniSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString Ini = QStringLiteral("Kestline.ini");

QString Read(const char *section, const char *key) {
  return Settings().ReadIniString(Ini, QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"));
}

// Members are built in the order they are declared, and the form needs the temporary settings and
// folder paths that come before it. Keep Form last: it is then also destroyed first, while both
// folders still exist.
class PreviewSettingFormTest : public ::testing::Test {
 protected:
  PreviewSettingFormTest()
      : Form(nullptr, Folder.filePath("res"), Folder.filePath("presets"), Folder.filePath("devices")) {}
  // The file is closed and flushed when the helper returns, so the form can read it afterwards. A
  // failed ASSERT leaves this helper but not the test that called it.
  void WriteDevice(const QString &folder, const QString &name, const QByteArray &text) {
    QDir().mkpath(Folder.filePath(folder));
    QFile file(QDir(Folder.filePath(folder)).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  KlTest::TempDataFolder Data;
  QTemporaryDir Folder;
  TPreviewSettingForm Form;
};

TEST_F(PreviewSettingFormTest, AnEmptySettingsFileShowsTheDefaultsAndApplyWritesThem) {
  Form.FormShow();
  EXPECT_EQ(Form.PageIndex(), 0);
  EXPECT_TRUE(Form.InternalBrowserLayoutLeft->isChecked());
  EXPECT_EQ(Form.BrowseStyle->checkedId(), 0);
  EXPECT_TRUE(Form.ReloadWhenSaving->isChecked());
  EXPECT_TRUE(Form.UserEditorAssociation->isChecked());
  EXPECT_FALSE(Form.UseAutoReloadCssLadder->isChecked());
  EXPECT_FALSE(Form.UseRealTimePreview->isChecked());
  // The interval and the port can't be edited while the options they belong to are off, yet both
  // show their default values.
  EXPECT_FALSE(Form.RealTimePreviewInterval->isEnabled());
  EXPECT_EQ(Form.RealTimeIntervalValue->text(), QStringLiteral("1000ms"));
  EXPECT_FALSE(Form.PortNumber->isEnabled());
  EXPECT_EQ(Form.PortNumber->text(), QStringLiteral("80"));
  EXPECT_EQ(Form.LocalServerAddress->text(), QStringLiteral("localhost"));
  EXPECT_EQ(Form.BrowserVersion->currentText(), QStringLiteral("Internet Explorer 7"));
  // The first three switches are on by default, the same three bits that PreviewRulesTest expects
  // as 0x70.
  const bool expected[8] = {true, true, true, false, false, false, false, false};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(Form.DownloadSwitches[i]->isChecked(), expected[i]) << i;
  EXPECT_FALSE(Form.DeleteBrowser->isEnabled());

  // Apply writes the values even if the user changed nothing, so a switch that is off is stored as
  // 0 and not left out.
  Form.ApplyClick();
  EXPECT_EQ(Read("MAIN", "InternalBrowserLayout"), QStringLiteral("left"));
  EXPECT_EQ(Read("BROWSER", "UseDLCTL_SILENT"), QStringLiteral("0"));
  EXPECT_EQ(Read("BROWSER", "RealTimePreviewInterval"), QStringLiteral("1000"));
  EXPECT_EQ(Read("BROWSER", "PortNumber"), QStringLiteral("80"));
  EXPECT_EQ(Read("BROWSING", "BrowseStyle"), QStringLiteral("0"));
}

TEST_F(PreviewSettingFormTest, StoredValuesAreShownAndWrittenBackInTheirForm) {
  // The first application has no options field and the second has a comma within its options, the
  // two cases the list format must carry through the form.
  QStringList apps{"Web,/usr/bin/web,-1", "Other,/usr/bin/other,34,--size=1,2 %f"};
  Settings().WriteIniList(Ini, "BROWSERLIST", apps, 10);
  QStringList roots{"/srv/www"};
  Settings().WriteIniList(Ini, "ROOT_FOLDERS", roots, 10);
  Settings().WriteIniInteger(Ini, "BROWSING", "BrowseStyle", 2);
  // The next values are odd on purpose. The port has a leading zero and is shown as 8080, the
  // interval 3000 lies above the slider's upper end of 2000, and page 9 is out of range and falls
  // back to page 0.
  Settings().WriteIniString(Ini, "BROWSER", "PortNumber", "08080");
  Settings().WriteIniInteger(Ini, "BROWSER", "RealTimePreviewInterval", 3000);
  Settings().WriteIniInteger(Ini, "PREVIEW", "PageIndex", 9);
  Form.FormShow();
  ASSERT_EQ(Form.BrowserList->topLevelItemCount(), 2);
  EXPECT_EQ(Form.BrowserList->topLevelItem(0)->text(2), QStringLiteral("%f"));
  EXPECT_EQ(Form.BrowserList->topLevelItem(1)->text(2), QStringLiteral("--size=1,2 %f"));
  // A stored style of 2 selects button 1, and Apply then writes 1, so the old value is not kept.
  EXPECT_EQ(Form.BrowseStyle->checkedId(), 1);
  EXPECT_EQ(Form.PortNumber->text(), QStringLiteral("8080"));
  EXPECT_EQ(Form.RealTimePreviewInterval->value(), 2000);
  EXPECT_EQ(Form.PageIndex(), 0);
  // The default application keeps its mark and options when moved up.
  Form.BrowserList->setCurrentItem(Form.BrowserList->topLevelItem(1));
  // MoveBrowser works on the current item, so the second row has to be selected first.
  Form.MoveBrowser(-1);
  Form.ApplyClick();
  QStringList written;
  Settings().ReadIniList(Ini, "BROWSERLIST", written);
  // The order is swapped while the marks 34 and -1 stay with their own applications. The entry
  // stored without options comes back with %f written out.
  EXPECT_EQ(written, (QStringList{"Other,/usr/bin/other,34,--size=1,2 %f", "Web,/usr/bin/web,-1,%f"}));
  QStringList writtenRoots;
  Settings().ReadIniList(Ini, "ROOT_FOLDERS", writtenRoots);
  EXPECT_EQ(writtenRoots, QStringList{"/srv/www,,"});
  EXPECT_EQ(Read("BROWSING", "BrowseStyle"), QStringLiteral("1"));
  EXPECT_EQ(Read("BROWSER", "RealTimePreviewInterval"), QStringLiteral("2000"));
  // Closing by reject still stores the open page, although the other settings are written by
  // Apply.
  Form.OpenPage(5);
  Form.reject();
  EXPECT_EQ(Read("PREVIEW", "PageIndex"), QStringLiteral("5"));
}

TEST_F(PreviewSettingFormTest, ALocationOrRootWithACommaIsRefused) {
  Form.FormShow();
  // Stands in for the message boxes and records them. It must exist before the dialogs open,
  // because a refusal asks for a box.
  KlTest::MessageBoxAnswers answers(IDOK);
  // The click opens a modal dialog and blocks until it closes, so the second function has to act
  // while it is open. The cast is unchecked and relies on this click opening that very dialog.
  ASSERT_TRUE(KlTest::ActOnModal([&] { Form.AddBrowserClick(); },
                                 [](QWidget *dialog) {
                                   auto *form = static_cast<TRegistAppForm *>(dialog);
                                   form->Location->setText("/opt/a,b/app");
                                   form->Button2->click();
                                 }));
  // Commas separate the fields of a stored entry. "/opt/a,b/app" would be read back as the
  // location /opt/a with the mark b/app, and "/srv/a,b" as the folder /srv/a with the sub-domain
  // b.
  EXPECT_EQ(Form.BrowserList->topLevelItemCount(), 0);
  ASSERT_TRUE(KlTest::ActOnModal([&] { Form.AddRootFolderClick(); },
                                 [](QWidget *dialog) {
                                   auto *form = static_cast<TRootFolderRegistForm *>(dialog);
                                   form->RootFolder->setText("/srv/a,b");
                                   form->OkButton->click();
                                 }));
  EXPECT_EQ(Form.LocalServerRootFolders->topLevelItemCount(), 0);
  // One box for each refused dialog.
  EXPECT_EQ(answers.Requests().size(), 2u);
}

TEST_F(PreviewSettingFormTest, DeviceProfilesAreWrittenAtOnceWithUniqueNames) {
  WriteDevice("presets", "tab.device", "[DEVICE]\nname=Tab\nuseragent=TabUA\nresolution_x=768\nresolution_y=1024\ntype=TABLET\n");
  Form.FormShow();
  // A preset is merely on offer in the menu; it is no device until it is added.
  EXPECT_EQ(Form.UserAgentList->topLevelItemCount(), 0);
  // The same name is registered twice, which must give two files and not overwrite the first.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(KlTest::ActOnModal([&] { Form.RegistUserAgentClick(); },
                                   [](QWidget *dialog) {
                                     auto *form = static_cast<TUserAgentRegistForm *>(dialog);
                                     form->Alies->setText("Hand");
                                     form->DeviceTypeButtons->button(1)->click();
                                     form->UserAgentString->setPlainText("HandUA");
                                     form->Ok->click();
                                   }));
  ASSERT_EQ(Form.UserAgentList->topLevelItemCount(), 2);
  // Column 3 holds the profile's file name, which is what has to be unique; the shown name may
  // repeat.
  EXPECT_NE(Form.UserAgentList->topLevelItem(0)->text(3), Form.UserAgentList->topLevelItem(1)->text(3));
  EXPECT_EQ(Form.UserAgentList->topLevelItem(0)->text(2), QStringLiteral("0 x 0"));
  // Read straight from the devices folder without ApplyClick, to show that the profile is already
  // on disk.
  const TIniFile written(QDir(Folder.filePath("devices")).filePath(Form.UserAgentList->topLevelItem(0)->text(3)));
  EXPECT_EQ(written.ReadString("DEVICE", "type", ""), QStringLiteral("SMARTPHONE"));

  // The menu is brought up to date when it is about to show. The signal is sent by hand, so no
  // popup opens and blocks the test.
  emit Form.DeviceMenu->aboutToShow();
  ASSERT_EQ(Form.DeviceMenu->actions().size(), 1);
  EXPECT_TRUE(Form.DeviceMenu->actions()[0]->isEnabled());
  Form.DeviceMenu->actions()[0]->trigger();
  ASSERT_EQ(Form.UserAgentList->topLevelItemCount(), 3);
  EXPECT_EQ(Form.UserAgentList->topLevelItem(2)->text(2), QStringLiteral("768 x 1024"));
  // The added preset keeps its file name, and the same name in the devices folder goes with its
  // menu entry being disabled below.
  EXPECT_TRUE(QFile::exists(QDir(Folder.filePath("devices")).filePath("tab.device")));
  emit Form.DeviceMenu->aboutToShow();
  EXPECT_FALSE(Form.DeviceMenu->actions()[0]->isEnabled());

  // Deleting works on the current item. Row 2 is the preset added last, after the two registered
  // profiles.
  Form.UserAgentList->setCurrentItem(Form.UserAgentList->topLevelItem(2));
  Form.DeleteUserAgentClick();
  EXPECT_EQ(Form.UserAgentList->topLevelItemCount(), 2);
  EXPECT_FALSE(QFile::exists(QDir(Folder.filePath("devices")).filePath("tab.device")));
  // In the desktop's trash of the test's own home, not beside the test.
  EXPECT_TRUE(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            "/Trash/files/tab.device"));
  // With its file gone from the devices folder, the preset can be added again.
  emit Form.DeviceMenu->aboutToShow();
  EXPECT_TRUE(Form.DeviceMenu->actions()[0]->isEnabled());
}

TEST(UserAgentRegistForm, OkNeedsANameAUserAgentAKindAndNumbers) {
  struct Case {
    const char *Name, *Agent;
    int Kind;
    const char *Width, *Height;
    bool Enabled;
  };
  // A kind of -1 leaves no kind chosen. Sizes may be blank, but what is entered must be an
  // acceptable number: "-99999" and "x" both keep OK disabled.
  const Case cases[] = {
      {"", "", -1, "", "", false},          {"A", "UA", -1, "", "", false}, {"A", "", 0, "", "", false},
      {"A", "UA", 0, "", "", true},         {"A", "UA", 0, "375", "667", true},
      {"A", "UA", 0, "-99999", "", false},  {"A", "UA", 0, "", "x", false},
  };
  for (const Case &c : cases) {
    TUserAgentRegistForm form(nullptr);
    form.DeviceWidth->setText(QString::fromLatin1(c.Width));
    form.DeviceHeight->setText(QString::fromLatin1(c.Height));
    form.Alies->setText(QString::fromLatin1(c.Name));
    form.UserAgentString->setPlainText(QString::fromLatin1(c.Agent));
    if (c.Kind >= 0)
      form.SetDeviceType(c.Kind);
    // Called directly because typing a size doesn't check it. The call judges the fields together,
    // whatever order they were filled in.
    form.UpdateOkButton();
    EXPECT_EQ(form.Ok->isEnabled(), c.Enabled) << c.Name << "/" << c.Agent << "/" << c.Width << "/" << c.Height;
  }
  TUserAgentRegistForm form(nullptr);
  // The number given to SetDeviceType is not the button's id: 1 selects the tablet here, while
  // button(1) below is the smartphone. Don't use one for the other.
  form.SetDeviceType(1);
  EXPECT_EQ(form.DeviceTypeButtons->checkedButton()->text(), QStringLiteral("タブレット"));
  form.DeviceTypeButtons->button(1)->click();
  EXPECT_EQ(form.GetDeviceTypeText(), QStringLiteral("SMARTPHONE"));
  // The sizes are not looked at while they are typed.
  form.Alies->setText("A");
  form.UserAgentString->setPlainText("UA");
  // OK became enabled while both sizes were blank. The bad height leaves it so until
  // UpdateOkButton is called, as the table above shows for "x".
  form.DeviceHeight->setText("abc");
  EXPECT_TRUE(form.Ok->isEnabled());
}

TEST(RootFolderRegistForm, OkFollowsTheFolderAndThePathShowsTheParts) {
  KlTest::TempDataFolder data;
  // Stored before the form is made and shown, so that the address is in the first preview.
  Settings().WriteIniString("Kestline.ini", "BROWSER", "LocalServerAddress", "127.0.0.1");
  TRootFolderRegistForm form(nullptr);
  form.FormShow();
  EXPECT_FALSE(form.OkButton->isEnabled());
  // Empty parts leave no stray dot before the host and no extra slash after it.
  EXPECT_EQ(form.UrlPreview->text(), QStringLiteral("http://127.0.0.1/[編集中のファイル]"));
  form.RootFolder->setText("/");
  EXPECT_TRUE(form.OkButton->isEnabled());
  form.SubDomain->setText("dev");
  form.UserDir->setText("~me");
  // The sub-domain goes in front of the host with a dot, and the user folder becomes the first
  // part of the path.
  EXPECT_EQ(form.UrlPreview->text(), QStringLiteral("http://dev.127.0.0.1/~me/[編集中のファイル]"));
}

TEST(RegistAppForm, EmptyOptionsAskFirst) {
  for (const int answer : {IDNO, IDYES}) {
    TRegistAppForm form(nullptr);
    // A new form starts with %f, so the options must be cleared to bring up the question.
    form.Options->clear();
    KlTest::MessageBoxAnswers answers(answer);
    form.Button2Click();
    // Answering no leaves the form unaccepted, and answering yes accepts it with empty options.
    EXPECT_EQ(form.Accepted, answer == IDYES);
    EXPECT_EQ(answers.Requests().size(), 1u);
  }
  // No answer is lined up here: with the default options the click must accept without asking.
  TRegistAppForm form(nullptr);
  EXPECT_EQ(form.Options->text(), QStringLiteral("%f"));
  form.Button2Click();
  EXPECT_TRUE(form.Accepted);
}

}  // namespace
