/*
 * Checks the declaration functions and the head and area dialogs one by one, without the commands
 * that open them. The declaration tests cover recognising a kind, building its text, and the
 * dialog that joins both through an editor's selection. The other dialogs go through Confirm,
 * which shows a form, fills it, presses OK and returns TagText; an empty result with the form
 * still open means that OK was refused. The dialogs write upper case names here, as no format
 * setting is applied at this level.
 */
#include "common/TestSupport.h"
#include "tags/TagsTestSupport.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupEditor.h"
#include "platform/IniSettings.h"
#include "tags/dialogs/AreaDialog.h"
#include "tags/dialogs/DoctypeDialog.h"
#include "tags/dialogs/HeadElementDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

TEST(Doctype, RecognisesEachKindFromTheUpperCasedSelection) {
  struct Case {
    QString Selection;
    TDoctypeChoice Expected;
  };
  // The selection has to be the declaration and nothing more: with an html tag behind it the
  // result is dcNone. HTML 4.01 counts as strict with or without the word Strict, a line break
  // between the identifiers is accepted, and a kind not in the list, such as HTML 3.2, gives
  // dcNone.
  const Case cases[] = {
      {"", dcNone},
      {"<!doctype html>", dcHtml5},
      {"<!DOCTYPE html><html>", dcNone},
      {"<!DOCTYPE html SYSTEM \"html40-mobile.dtd\">", dcHtml40Mobile},
      {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", dcHtml401Strict},
      {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Strict//EN\">", dcHtml401Strict},
      {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", dcHtml401Transitional},
      {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\">", dcHtml401Frameset},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD Compact HTML 1.0 Draft//EN\">", dcCHtml10},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n \"x.dtd\">", dcXhtml10Strict},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">", dcXhtml10Transitional},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\">", dcXhtml10Frameset},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\">", dcXhtml11},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML Basic 1.0//EN\">", dcXhtmlBasic},
      {"<!DOCTYPE html PUBLIC \"ISO/IEC 15445:1999//DTD HTML//EN\">", dcIsoIec},
      {"<!DOCTYPE HTML PUBLIC \"ISO/IEC 15445:1999//DTD HyperText Markup Language//EN\">", dcIsoIec},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 3.2//EN\">", dcNone},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Doctype::Recognize(c.Selection), c.Expected) << c.Selection.toStdString();
}

TEST(Doctype, BuildsTheDeclarationWithAndWithoutTheDtdAndLineBreak) {
  struct Case {
    TDoctypeChoice Choice;
    bool Dtd, Return;
    QString Expected;
  };
  const QString strict = "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\"";
  const QString strictDtd = " \"http://www.w3.org/TR/html4/strict.dtd\"";
  // Return matters only when a DTD address is written: without the address both strict cases give
  // the same text. With both set, the line break goes in front of the blank that already separates
  // the address. Kinds that have no such address ignore both flags.
  const Case cases[] = {
      {dcNone, true, true, ""},
      {dcHtml5, true, true, "<!DOCTYPE html>"},
      {dcHtml40Mobile, true, true, "<!DOCTYPE html SYSTEM \"html40-mobile.dtd\">"},
      {dcHtml401Strict, false, false, strict + ">"},
      {dcHtml401Strict, false, true, strict + ">"},
      {dcHtml401Strict, true, false, strict + strictDtd + ">"},
      {dcHtml401Strict, true, true, strict + "\r\n" + strictDtd + ">"},
      {dcHtml401Transitional, true, false,
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
       "\"http://www.w3.org/TR/html4/loose.dtd\">"},
      {dcHtml401Frameset, true, false,
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" "
       "\"http://www.w3.org/TR/html4/frameset.dtd\">"},
      {dcCHtml10, true, true, "<!DOCTYPE html PUBLIC \"-//W3C//DTD Compact HTML 1.0 Draft//EN\">"},
      {dcXhtml10Strict, true, false,
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">"},
      {dcXhtml10Transitional, true, false,
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"},
      {dcXhtml10Frameset, true, false,
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\">"},
      {dcXhtml11, true, false,
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
       "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">"},
      {dcXhtmlBasic, true, false,
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML Basic 1.0//EN\" "
       "\"http://www.w3.org/TR/xhtml-basic/xhtml-basic10.dtd\">"},
      {dcIsoIec, true, true, "<!DOCTYPE html PUBLIC \"ISO/IEC 15445:1999//DTD HTML//EN\">"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Doctype::Build(c.Choice, c.Dtd, c.Return), c.Expected) << int(c.Choice);
}

TEST(DoctypeDialog, ChecksTheSelectedKindAndStoresItsChecksOnEveryClose) {
  KlTest::TempDataFolder data;
  TTextEditor editor(QStringLiteral(
      "<!DOCTYPE HTML PUBLIC \"ISO/IEC 15445:1999//DTD HyperText Markup Language//EN\">\n<p>"));
  editor.SetSelectionStart(0);
  // Selects from the start up to and including the first closing bracket, since a longer selection
  // would not be recognised.
  editor.SetSelectionLength(static_cast<int>(editor.Text().indexOf(u'>')) + 1);
  {
    TTagDoctypeForm form(nullptr);
    // The editor is set before the form is shown, and by then the matching kind is already
    // checked.
    form.SourceEditor = &editor;
    form.show();
    EXPECT_TRUE(form.Types[dcIsoIec]->isChecked());
    // This kind has no DTD address to write, so the check shows up in the stored setting but not
    // in the text. The long spelling from the editor comes back as the short one.
    form.WithDtd->setChecked(true);
    form.Button1Click();
    EXPECT_EQ(form.TagText, "<!DOCTYPE html PUBLIC \"ISO/IEC 15445:1999//DTD HTML//EN\">");
    EXPECT_FALSE(form.RemoveDeclaration);
  }
  // The default given here is the opposite of the expected value, so the 1 can only have been
  // stored by the form. The read after the cancel does the same with 1 and 0.
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "DOCTYPE", "Dtd", 0), 1);
  TTagDoctypeForm form(nullptr);
  form.SourceEditor = &editor;
  // The call to exec blocks until the dialog closes, so the steps on it are passed in as a
  // function to run while it is open.
  KlTest::ActOnModal([&] { form.exec(); }, [](QWidget *modal) {
    auto *doctype = static_cast<TTagDoctypeForm *>(modal);
    EXPECT_TRUE(doctype->WithDtd->isChecked());
    doctype->WithDtd->setChecked(false);
    doctype->Button2->click();
  });
  // Cancel gives no text, yet the changed check is stored all the same.
  EXPECT_TRUE(form.TagText.isEmpty());
  EXPECT_EQ(Settings().ReadIniInteger("Kestline.ini", "DOCTYPE", "Dtd", 1), 0);
}

TEST(DoctypeDialog, NoDeclarationAsksToTakeTheOldOneOut) {
  KlTest::TempDataFolder data;
  TTextEditor editor;
  TTagDoctypeForm form(nullptr);
  form.SourceEditor = &editor;
  form.show();
  EXPECT_TRUE(form.TypeNone->isChecked());
  form.Button1Click();
  EXPECT_TRUE(form.TagText.isEmpty());
  // TagText is empty after a cancel too. This flag is what tells the caller to take the old
  // declaration out.
  EXPECT_TRUE(form.RemoveDeclaration);
}

namespace {

// OK is pressed by calling its handler on a form shown without exec, so a refusal can be seen: the
// form stays visible and closed becomes false. The form is destroyed on return, so anything else a
// test wants to check in it belongs in fill.
template <class Form>
QString Confirm(const std::function<void(Form &)> &fill, bool *closed = nullptr) {
  Form form(nullptr);
  form.show();
  fill(form);
  form.Button1Click();
  if (closed)
    *closed = !form.isVisible();
  return form.TagText;
}

}  // namespace

TEST(HeadDialogs, BuildTheirTagsAndRefuseOkWithoutTheRequiredField) {
  EXPECT_EQ(Confirm<TTagBaseForm>([](auto &) {}), "<BASE HREF=\"http://\">");
  // Clearing the preset address drops the attribute instead of writing it empty.
  EXPECT_EQ(Confirm<TTagBaseForm>([](auto &f) { f.Href->clear(); }), "<BASE>");
  EXPECT_EQ(Confirm<TTagBaseForm>([](auto &f) {
              f.Href->setText("http://x/");
              f.Target->setEditText("_top");
            }),
            "<BASE HREF=\"http://x/\" TARGET=\"_top\">");
  EXPECT_EQ(Confirm<TTagLinkForm>([](auto &f) {
              // Entry 12 of the list is REL with stylesheet, so this test depends on the order of
              // that list.
              f.RelRev->setCurrentIndex(12);
              f.Href->setText("a.css");
            }),
            "<LINK REL=\"stylesheet\" HREF=\"a.css\">");
  // Starts as true, so the check below passes only if Confirm found the form still open.
  bool closed = true;
  EXPECT_EQ(Confirm<TTagLinkForm>([](auto &) {}, &closed), "");
  EXPECT_FALSE(closed);
  EXPECT_EQ(Confirm<TTagMetaForm>([](auto &f) {
              f.Name->setEditText("keywords");
              f.Content->setText("a,b");
            }),
            "<META NAME=\"keywords\" CONTENT=\"a,b\">");
  // A name without content is refused, and the form stays open for the missing field.
  EXPECT_EQ(Confirm<TTagMetaForm>([](auto &f) { f.Name->setEditText("keywords"); }, &closed), "");
  EXPECT_FALSE(closed);
  EXPECT_EQ(Confirm<TTagMetaCharsetForm>([](auto &) {}),
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;charset=Shift_JIS\">");
  EXPECT_EQ(Confirm<TTagMetaCharsetForm>([](auto &f) { f.Charset->setEditText("KOI8-R"); }),
            "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;charset=KOI8-R\">");
  EXPECT_EQ(Confirm<TTagMetaReloadForm>([](auto &) {}),
            "<META HTTP-EQUIV=\"refresh\" CONTENT=\"5\">");
  EXPECT_EQ(Confirm<TTagMetaReloadForm>([](auto &f) {
              // The second button switches from reloading the same page to going to another one,
              // which enables the address. An address left empty still writes the URL part.
              f.Style->button(1)->click();
              EXPECT_TRUE(f.Href->isEnabled());
            }),
            "<META HTTP-EQUIV=\"refresh\" CONTENT=\"5;URL=\">");
  // The waiting time is required: with it blank no tag is built.
  EXPECT_EQ(Confirm<TTagMetaReloadForm>([](auto &f) { f.WaitTime->setEditText(""); }, &closed), "");
  EXPECT_FALSE(closed);
}

TEST(AreaDialog, StandAloneBuildsTheTagAndNeedsCoordinates) {
  TagsTest::EnvironmentGuard guard;
  TagsTest::UseSite();
  bool closed = true;
  EXPECT_EQ(Confirm<TTagAreaForm>([](auto &) {}, &closed), "");
  EXPECT_FALSE(closed);
  // With only coordinates given, the link falls back to a lone hash sign and the shape to rect.
  EXPECT_EQ(Confirm<TTagAreaForm>([](auto &f) { f.Coords->setText("0,0,5,5"); }),
            "<AREA HREF=\"#\" SHAPE=\"rect\" COORDS=\"0,0,5,5\">");
  // Stands in for the file dialog and returns a full path inside the site folder; the tag below
  // holds it as the relative page.html.
  TagDialogServices().ChooseFile = [](QWidget *, const QString &, const QString &, const QString &) {
    return TagsTest::SiteFolder() + "/page.html";
  };
  EXPECT_EQ(Confirm<TTagAreaForm>([](auto &f) {
              f.Coords->setText("1,2,3");
              f.Shape->setCurrentIndex(1);
              // Choosing the file fills the link and lists the page's anchors. The first entry
              // means no anchor, so index 2 is bottom and the link ends in its name.
              f.SpeedButton1Click();
              EXPECT_EQ(f.AnchorList->count(), 3);  // (指定しない), top, bottom
              f.AnchorList->setCurrentIndex(2);
              f.Alt->setText("alt");
              f.Style->setText("c");
            }),
            "<AREA HREF=\"page.html#bottom\" SHAPE=\"circle\" COORDS=\"1,2,3\" ALT=\"alt\" STYLE=\"c\">");
}

TEST(AreaDialog, BuilderModesOnlyAcceptAndPresetTheLink) {
  TagsTest::EnvironmentGuard guard;
  TagsTest::UseSite();
  TTagAreaForm form(nullptr);
  // The mode and the link are set before the form is shown, and the checks after show see them
  // applied. The preset is split at the hash sign into page.html for the link and top for the
  // anchor, and LinkText joins them again.
  form.Mode = 2;
  form.PresetHref = QStringLiteral("page.html#top");
  form.Coords->setText("1,1,2,2");
  form.show();
  EXPECT_FALSE(form.Coords->isEnabled());
  EXPECT_EQ(form.Href->text(), QStringLiteral("page.html"));
  EXPECT_EQ(form.AnchorList->currentText(), QStringLiteral("top"));
  form.Button1Click();
  EXPECT_TRUE(form.Accepted);
  // In this mode OK builds no tag, so the caller has to go by Accepted and LinkText.
  EXPECT_TRUE(form.TagText.isEmpty());
  EXPECT_EQ(form.LinkText(), QStringLiteral("page.html#top"));

  TTagAreaForm bare(nullptr);
  bare.Mode = 2;
  // A lone hash sign names neither a page nor an anchor, so the link stays empty and the anchor
  // list is disabled.
  bare.PresetHref = QStringLiteral("#");
  bare.show();
  EXPECT_TRUE(bare.Href->text().isEmpty());
  EXPECT_FALSE(bare.AnchorList->isEnabled());
  EXPECT_EQ(bare.AnchorList->currentText(), QStringLiteral("(候補なし)"));
}
