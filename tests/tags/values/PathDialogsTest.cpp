/*
 * Checks the lists that the path dialogs offer and the path that each form hands back. The list
 * functions are called directly on the site folder, while the forms are driven step by step: set
 * DlgValue, show(), change widgets or call a click handler, then read DlgResult. Every test
 * creates an EnvironmentGuard and then calls UseSite(), and the file names expected here belong to
 * that site. The forms are shown without a modal loop, except in the last test, where the script
 * call blocks and ActOnModal is given the action to run on the dialog.
 */
#include "common/TestSupport.h"
#include "tags/TagsTestSupport.h"
#include "tags/values/CommonPathDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// Reads the texts in display order, so a comparison with its result checks the order as well as
// the content.
QStringList Entries(const QComboBox *box) {
  QStringList entries;
  for (int i = 0; i < box->count(); ++i)
    entries << box->itemText(i);
  return entries;
}

}  // namespace

TEST(PathDialogs, ListEveryFileButExecutablesAndTheAnchorsNamesFirst) {
  TagsTest::EnvironmentGuard guard;
  TagsTest::UseSite();
  // Both filters end in a semicolon; the empty piece after it must add nothing to the list.
  EXPECT_EQ(PathDlg::FolderEntries(TagsTest::SiteFolder(), "*.*;"),
            (QStringList{"a.png", "b.png", "index.html", "page.html", "style.css"}));
  EXPECT_EQ(PathDlg::FolderEntries(TagsTest::SiteFolder(), "*.gif;*.png;"),
            (QStringList{"a.png", "b.png"}));
  // A sub-folder's files are written relative to the document, joined with "/".
  EXPECT_EQ(PathDlg::FolderEntries(TagsTest::SiteFolder() + "/img", "*.gif;*.png;"),
            QStringList{"img/c.png"});
  // The "no anchor" choice comes first, then the anchors, unsorted. A file without anchors and a
  // missing file both give one different entry, so the list is not empty in either case.
  EXPECT_EQ(PathDlg::AnchorEntries(TagsTest::SiteFolder() + "/page.html"),
            (QStringList{"(指定しない)", "top", "bottom", "main"}));
  EXPECT_EQ(PathDlg::AnchorEntries(TagsTest::SiteFolder() + "/style.css"), QStringList{"(候補なし)"});
  EXPECT_EQ(PathDlg::AnchorEntries(TagsTest::SiteFolder() + "/missing.html"),
            QStringList{"(候補なし)"});
}

TEST(FilePathDlg, SplitsTheAnchorOffAndJoinsItBackOnOk) {
  TagsTest::EnvironmentGuard guard;
  TagsTest::UseSite();
  struct Case {
    QString Value, Field;
    bool AnchorsEnabled;
    QString Anchor, Result;
  };
  // "#MAIN" finds "main" despite its case and comes back in the document's spelling. "#gone"
  // matches nothing, so OK returns the file name alone. "#top" names no file: the field stays
  // empty, the anchor list is disabled and the result is empty.
  const Case cases[] = {
      {"page.html#top", "page.html", true, "top", "page.html#top"},
      {"page.html#MAIN", "page.html", true, "main", "page.html#main"},
      {"page.html#gone", "page.html", true, "(指定しない)", "page.html"},
      {"#top", "", false, "(候補なし)", ""},
      {"style.css", "style.css", false, "(候補なし)", "style.css"},
  };
  for (const Case &c : cases) {
    TCommonFilePathDlgForm form(nullptr);
    // The widgets are checked right after show(), so the value has to be in place before it.
    form.DlgValue = c.Value;
    form.show();
    EXPECT_EQ(form.ValueBox->currentText(), c.Field) << c.Value.toStdString();
    EXPECT_EQ(form.AnchorList->isEnabled(), c.AnchorsEnabled) << c.Value.toStdString();
    EXPECT_EQ(form.AnchorList->currentText(), c.Anchor) << c.Value.toStdString();
    form.Button1Click();
    EXPECT_EQ(form.DlgResult, c.Result) << c.Value.toStdString();
  }
}

TEST(FilePathDlg, AnAnchorOfTheActiveDocumentItselfIsWrittenAlone) {
  TagsTest::EnvironmentGuard guard;
  TagsTest::UseSite();
  TCommonFilePathDlgForm form(nullptr);
  form.show();
  EXPECT_EQ(Entries(form.ValueBox),
            (QStringList{"a.png", "b.png", "index.html", "page.html", "style.css"}));
  // Index 2 is index.html in the list checked above; a new site file sorting before it would shift
  // this index.
  form.ValueBox->setCurrentIndex(2);
  EXPECT_EQ(form.Info.iName->text(), QStringLiteral("index.html"));
  ASSERT_TRUE(form.AnchorList->isEnabled());
  // findText gives -1 when "first" is not listed, which clears the selection and makes the last
  // check fail.
  form.AnchorList->setCurrentIndex(form.AnchorList->findText("first"));
  form.Button1Click();
  EXPECT_EQ(form.DlgResult, QStringLiteral("#first"));
}

TEST(FilePathDlg, ReferenceButtonWritesTheChosenFileRelativeToTheDocument) {
  TagsTest::EnvironmentGuard guard;
  TagsTest::UseSite();
  QString startFolder;
  // Stands in for the file chooser and notes the folder it was asked to start in. The lambda holds
  // startFolder by reference, so it may run only while this test body is active.
  TagDialogServices().ChooseFile = [&](QWidget *, const QString &, const QString &folder,
                                       const QString &) {
    startFolder = folder;
    return TagsTest::SiteFolder() + "/page.html";
  };
  TCommonFilePathDlgForm form(nullptr);
  // The folder "nowhere" does not exist, so the name shows as "-" and the chooser has to start in
  // the site folder instead.
  form.DlgValue = QStringLiteral("nowhere/x.html");
  form.show();
  EXPECT_EQ(form.Info.iName->text(), QStringLiteral("-"));
  form.GetFileClick();
  EXPECT_EQ(startFolder, TagsTest::SiteFolder());
  EXPECT_EQ(form.ValueBox->currentText(), QStringLiteral("page.html"));
  EXPECT_TRUE(form.AnchorList->isEnabled());
  // The "no anchor" choice plus top, bottom and main.
  EXPECT_EQ(form.AnchorList->count(), 4);
}

TEST(PicPathDlg, ShowsTheFirstPictureAndStepsRoundTheFolder) {
  TagsTest::EnvironmentGuard guard;
  TagsTest::UseSite();
  TCommonPicPathDlgForm form(nullptr);
  // The window is kept small so that the 640 x 480 picture cannot fit and has to be shrunk.
  form.resize(400, 300);
  form.show();
  EXPECT_EQ(Entries(form.ValueBox), (QStringList{"a.png", "b.png"}));
  EXPECT_EQ(form.ValueBox->currentText(), QStringLiteral("a.png"));
  EXPECT_EQ(form.iRange->text(), QStringLiteral("4 x 3"));
  form.ShowNextPicClick();
  EXPECT_EQ(form.ValueBox->currentText(), QStringLiteral("b.png"));
  EXPECT_EQ(form.iRange->text(), QStringLiteral("640 x 480"));
  // A picture larger than the preview is shrunk; its own size is still shown.
  EXPECT_LE(form.iImage->width(), form.PreviewBox->width() - 17);
  // With two pictures, one more step forward wraps from b.png to a.png, and the step back after it
  // wraps the other way.
  form.ShowNextPicClick();
  EXPECT_EQ(form.ValueBox->currentText(), QStringLiteral("a.png"));
  form.ShowPrevPicClick();
  EXPECT_EQ(form.ValueBox->currentText(), QStringLiteral("b.png"));
  // A file that is no picture is named but shows the placeholder and no size.
  form.ValueBox->setEditText(QStringLiteral("style.css"));
  EXPECT_EQ(form.Info.iName->text(), QStringLiteral("style.css"));
  EXPECT_EQ(form.iRange->text(), QStringLiteral("-"));
  // Unlike style.css, this file does not exist, so the name becomes "-" as well as the size.
  form.ValueBox->setEditText(QStringLiteral("missing.png"));
  EXPECT_EQ(form.iRange->text(), QStringLiteral("-"));
  EXPECT_EQ(form.Info.iName->text(), QStringLiteral("-"));
  form.ValueBox->setEditText(QStringLiteral("b.png"));
  form.Button1Click();
  EXPECT_EQ(form.DlgResult, QStringLiteral("b.png"));
}

TEST(PicPathDlg, ScriptCallReturnsThePathOrNothingOnCancel) {
  TagsTest::EnvironmentGuard guard;
  TagsTest::UseSite();
  // Starts non-empty so that an empty result proves that the call returned and assigned it.
  QString result = QStringLiteral("unchanged");
  const bool shown = KlTest::ActOnModal(
      [&] { result = ShowPicPathDlg(nullptr, "ignored", "画像", "a.png"); },
      [](QWidget *modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("画像"));
        // click() goes through the button's signal, so the connection to the handler is tested
        // too, unlike in the direct handler calls above.
        static_cast<TCommonPicPathDlgForm *>(modal)->Button2->click();
      });
  // Without this check, the test could pass although the expectations in the callback never ran.
  EXPECT_TRUE(shown);
  EXPECT_TRUE(result.isEmpty());
}
