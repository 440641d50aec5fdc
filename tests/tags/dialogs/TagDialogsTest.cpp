/*
 * Drives dialogs that build HTML tags by setting their widgets directly and comparing the finished
 * text. In the table tests Built sets modes and presets before showing a form, fills its widgets
 * afterwards, calls Button1Click and takes TagText; CheckCases runs the rows one after another.
 * What the forms need from outside (active file, editor, file and colour choosers, style picker)
 * comes through the TagEnvironment and TagDialogServices hooks, so a test installs its lambdas
 * before the form uses them. Some choices outlive a form, which makes the order of rows matter.
 * Other tests run exec to check Enter, first focus and Tab order.
 */
#include "platform/NativePath.h"
#include "tags/TagDialogTestSupport.h"
#include "tags/dialogs/AreaDialog.h"
#include "tags/dialogs/DoctypeDialog.h"
#include "tags/dialogs/HeadElementDialogs.h"
#include "tags/dialogs/TagAForm.h"
#include "tags/dialogs/TagFontDialogs.h"
#include "tags/dialogs/TagFormDialogs.h"
#include "tags/dialogs/TagImgForm.h"
#include "tags/dialogs/TagInputDialogs.h"
#include "tags/dialogs/TagSelectForm.h"
#include "tags/dialogs/TagTableDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

using namespace KlTagsTest;
using namespace Qt::StringLiterals;

namespace {

// Opens the dialog without a modal loop, fills it, presses OK and returns
// what it built.
template <class Form>
QString Built(const std::function<void(Form &)> &fill,
              const std::function<void(Form &)> &before = nullptr) {
  Form form(nullptr);
  // Modes and presets such as InputMode, BaseFontMode and PresetPath go in here, ahead of show.
  // The fill step already relies on their effect: with PresetPath set, the width field holds the
  // picture's width by the time fill runs.
  if (before)
    before(form);
  form.show();
  fill(form);
  // The handler is called directly, not through the button, so a disabled OK would not stop it.
  // Tests that care about the button's state look at it separately.
  form.Button1Click();
  return form.TagText;
}

// Build is a deferred call, so a row's dialog is created only when CheckCases reaches it, after
// the earlier rows have finished. Expected is compared as a whole string, which makes attribute
// order, quoting and omitted attributes part of each check.
struct TCase {
  const char *Name;
  std::function<QString()> Build;
  QString Expected;
};

// Uses EXPECT, not ASSERT, so one wrong row does not hide the rows after it; the row's name is
// added to the failure message.
void CheckCases(const std::vector<TCase> &cases) {
  for (const TCase &c : cases) EXPECT_EQ(c.Build(), c.Expected) << c.Name;
}

// The constructor replaces the style picker with a stub that answers at once with the value "menu"
// and the kind "CLASS". StylePickerClick in a test therefore needs no second dialog and shows up
// in the tag as CLASS="menu".
class TagDialogsTest : public TagTest {
 protected:
  TagDialogsTest() {
    TagEnvironment().OpenStyleApplyDialog = [](QWidget *, QString &value, QString &kind,
                                               const QString &) {
      value = u"menu"_s;
      kind = u"CLASS"_s;
      return true;
    };
  }
};

}  // namespace

TEST_F(TagDialogsTest, LinkDialogBuildsHrefTargetStyleAndTitleInThisOrder) {
  const QString active = DataFolder.FilePath(u"page.html"_s);
  TagEnvironment().ActiveFileName = [active] { return active; };
  // The returned builder runs after this call has ended, so it must hold its own copy of href. The
  // inner lambda may capture by reference because Built calls it before the builder returns.
  const auto anchorCase = [](const QString &href) {
    return [href] {
      return Built<TTagAForm>([&](TTagAForm &f) {
        // Replaces the list the form filled itself. Entry 0 is the placeholder for no anchor, so
        // index 1 selects "top".
        f.AnchorList->clear();
        f.AnchorList->addItems({u"(指定しない)"_s, u"top"_s});
        f.AnchorList->setCurrentIndex(1);
        f.Href->setText(href);
      });
    };
  };
  // The anchor rows show how the link is joined: an empty Href gives "#top", "other.html" gives
  // "other.html#top", and "./page.html" also gives "#top" because it resolves to the active file,
  // whose name is then left out.
  CheckCases({
      {"nothing", [] { return Built<TTagAForm>([](TTagAForm &) {}); }, "<A HREF=\"\">"},
      {"anchor alone", anchorCase(""), "<A HREF=\"#top\">"},
      {"anchor in another file", anchorCase("other.html"), "<A HREF=\"other.html#top\">"},
      {"anchor in this file", anchorCase("./page.html"), "<A HREF=\"#top\">"},
      {"all fields",
       [] {
         return Built<TTagAForm>([](TTagAForm &f) {
           f.Href->setText(u"x.html"_s);
           f.Target->setEditText(u"_blank"_s);
           f.Title->setText(u"say \"hi\""_s);
           f.StylePickerClick();
         });
       },
       "<A HREF=\"x.html\" TARGET=\"_blank\" CLASS=\"menu\" TITLE=\"say \"hi\"\">"},
  });
}

TEST_F(TagDialogsTest, LinkDialogListsAnchorsOfTheEditorOrOfAFile) {
  // The page has a repeated name and an id, so the lists below show that both kinds count as
  // anchors and that duplicates stay.
  TTextEditor editor(u"<a name=\"x\"> <p id=\"y\"> <a name=\"x\">"_s);
  TagEnvironment().Editor = [&] { return static_cast<TMarkupEditor *>(&editor); };
  QString active;
  // Captured by reference, so assigning active later changes the answer for the next form without
  // installing the hook again.
  TagEnvironment().ActiveFileName = [&] { return active; };
  auto items = [](const QComboBox *combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
    return list;
  };

  // While the active file name is empty, the form reads its anchors from the editor on opening.
  // The page order x, y, x comes out as x, x, y after the placeholder.
  TTagAForm untitled(nullptr);
  untitled.show();
  EXPECT_TRUE(untitled.AnchorList->isEnabled());
  EXPECT_EQ(items(untitled.AnchorList), QStringList({"(指定しない)", "x", "x", "y"}));

  // With a named file the anchor list starts disabled and holds only the entry for no candidates.
  // SpeedButton1Click then enters the file's own name in Href and loads the editor's anchors: the
  // placeholder plus three makes four entries.
  active = DataFolder.FilePath(u"page.html"_s);
  TTagAForm saved(nullptr);
  saved.show();
  EXPECT_FALSE(saved.AnchorList->isEnabled());
  EXPECT_EQ(items(saved.AnchorList), QStringList({"(候補なし)"}));
  saved.SpeedButton1Click();
  EXPECT_EQ(saved.Href->text(), "page.html");
  EXPECT_EQ(items(saved.AnchorList).size(), 4);

  const QString frames = DataFolder.FilePath(u"frames.html"_s);
  QFile file(frames);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<frame name=\"left\" src=\"a.html\">\n<frame name=\"main\">\n");
  // Closing writes out the buffered text before the dialog opens the same file.
  file.close();
  TagDialogServices().ChooseFile = [&](QWidget *, const QString &, const QString &,
                                       const QString &) { return frames; };
  // Adds the frame names found in the chosen file behind the three fixed targets and selects the
  // first of them. The second frame has no src and is listed all the same.
  saved.SpeedButton5Click();
  EXPECT_EQ(items(saved.Target), QStringList({"_top", "_blank", "_parent", "left", "main"}));
  EXPECT_EQ(saved.Target->currentText(), "left");
  // The same chooser answer now serves as the link target: the path becomes relative to the active
  // page's folder, and the frame names are offered as anchors.
  saved.SpeedButton2Click();
  EXPECT_EQ(saved.Href->text(), "frames.html");
  EXPECT_EQ(items(saved.AnchorList), QStringList({"(指定しない)", "left", "main"}));

  // With a current folder and an index file name, a new form loads the frame targets while
  // opening. Unlike SpeedButton5Click it leaves the target text empty, so a link gets no TARGET
  // unless one is picked.
  TagEnvironment().CurrentFolder = [this] { return DataFolder.Path(); };
  TagDialogServices().IndexFileName = [] { return u"frames.html"_s; };
  TTagAForm framed(nullptr);
  framed.show();
  EXPECT_EQ(items(framed.Target), QStringList({"_top", "_blank", "_parent", "left", "main"}));
  EXPECT_TRUE(framed.Target->currentText().isEmpty());
}

// A page in a folder named in Shift_JIS bytes: the img dialog takes a picture
// whose name holds a byte that is no UTF-8, with its size, and the link
// dialog the anchors of a page named so; both write the name's escapes.
TEST_F(TagDialogsTest, DialogsTakeFilesNamedInOtherBytes) {
  const KlTest::TShiftJisFolder site(DataFolder.Path());
  // The byte 0xFF cannot occur in UTF-8, so the name has to pass through FromNative to become a
  // QString that still leads to the file. In the tag the byte appears as "%FF".
  const QString picture = site.Path() + NativePath::FromNative("/raw\xff.png");
  KlTest::WriteFile(picture, KlTest::PictureBytes(80, 60));
  const QString other = site.Path() + NativePath::FromNative("/raw\xff.html");
  KlTest::WriteFile(other, "<a name=\"top\"></a><p id=\"end\">");
  // The active page lies in the same folder as the picture and the other page, so the written
  // paths are bare file names.
  TagEnvironment().ActiveFileName = [&] { return site.Path() + u"/page.html"_s; };
  // The editor is empty, so the anchors expected at the end can only come from the chosen file.
  TTextEditor editor(QString{});
  TagEnvironment().Editor = [&] { return static_cast<TMarkupEditor *>(&editor); };
  const QString img = Built<TTagImgForm>(
      [](TTagImgForm &f) {
        // The size is already read from the preset picture when the form is shown; only UseSize
        // decides whether it is written.
        EXPECT_EQ(f.Width->text(), "80");
        f.UseSize->setChecked(true);
        // This check can carry over from an earlier form, so it is cleared to keep ALT out of the
        // expected tag.
        f.ForceAlt->setChecked(false);
      },
      [&](TTagImgForm &f) { f.PresetPath = picture; });
  EXPECT_EQ(img, "<IMG SRC=\"raw%FF.png\" WIDTH=\"80\" HEIGHT=\"60\">");
  TagDialogServices().ChooseFile = [&](QWidget *, const QString &, const QString &,
                                       const QString &) { return other; };
  TTagAForm link(nullptr);
  link.show();
  link.SpeedButton2Click();
  EXPECT_EQ(link.Href->text(), "raw%FF.html");
  QStringList anchors;
  for (int i = 0; i < link.AnchorList->count(); ++i) anchors << link.AnchorList->itemText(i);
  EXPECT_EQ(anchors, QStringList({"(指定しない)", "top", "end"}));
}

TEST_F(TagDialogsTest, ImgDialogWritesTheSizeOnlyForAPictureAndKeepsItsChecks) {
  const QString picture = DataFolder.FilePath(u"pic/wide.png"_s);
  // Saving an image does not create missing folders, so the subfolder has to exist first.
  QDir().mkpath(DataFolder.FilePath(u"pic"_s));
  ASSERT_TRUE(QImage(800, 600, QImage::Format_RGB32).save(picture));
  TagEnvironment().ActiveFileName = [this] { return DataFolder.FilePath(u"page.html"_s); };
  // These rows depend on their order. The first leaves ForceAlt checked when it presses OK, and
  // the second expects a fresh form to start with it checked. Each later row sets the checks it
  // needs or, like the preset row, relies on the value left by the row before.
  CheckCases({
      {"empty alt forced",
       [] { return Built<TTagImgForm>([](TTagImgForm &f) { f.ForceAlt->setChecked(true); }); },
       "<IMG ALT=\"\">"},
      // With no picture the size fields stay empty, so no zero size is written.
      {"size without a picture",
       [] {
         return Built<TTagImgForm>([](TTagImgForm &f) {
           EXPECT_TRUE(f.ForceAlt->isChecked()) << "kept from the last use";
           f.ForceAlt->setChecked(false);
           f.UseSize->setChecked(true);
           f.LoadPreview(QString());
         });
       },
       "<IMG>"},
      {"preset picture",
       [&] {
         return Built<TTagImgForm>(
             [](TTagImgForm &f) {
               EXPECT_EQ(f.Width->text(), "800");
               EXPECT_EQ(f.Height->text(), "600");
               f.UseSize->setChecked(true);
               // List positions stand for attribute values here: index 2 is written as "middle".
               f.Align->setCurrentIndex(2);
               f.Border->setEditText(u"0"_s);
               f.Vspace->setText(u"1"_s);
               f.Hspace->setText(u"2"_s);
               f.Style->setText(u"float:left"_s);
             },
             [&](TTagImgForm &f) { f.PresetPath = picture; });
       },
       "<IMG SRC=\"pic/wide.png\" WIDTH=\"800\" HEIGHT=\"600\" ALIGN=\"middle\" BORDER=\"0\" "
       "VSPACE=\"1\" HSPACE=\"2\" STYLE=\"float:left\">"},
      {"unreadable picture",
       [&] {
         // The file exists but its content is no image. SRC is still written, while the empty size
         // fields keep WIDTH and HEIGHT out although UseSize is checked.
         QFile broken(DataFolder.FilePath(u"pic/broken.png"_s));
         EXPECT_TRUE(broken.open(QIODevice::WriteOnly));
         broken.write("not a picture");
         broken.close();
         return Built<TTagImgForm>(
             [](TTagImgForm &f) {
               EXPECT_TRUE(f.Width->text().isEmpty());
               f.UseSize->setChecked(true);
               f.ForceAlt->setChecked(false);
             },
             [&](TTagImgForm &f) { f.PresetPath = broken.fileName(); });
       },
       "<IMG SRC=\"pic/broken.png\">"},
  });
  {
    // The inner scope destroys this form before the next one is built. Leaving through
    // Button2Click shows that the checks are remembered after Cancel as well as after OK.
    TTagImgForm form(nullptr);
    form.show();
    form.UseSize->setChecked(true);
    form.ForceAlt->setChecked(false);
    form.Button2Click();
  }
  TTagImgForm again(nullptr);
  again.show();
  EXPECT_TRUE(again.UseSize->isChecked());
  // The remembered check must also bring the size fields into the matching state, not only show
  // its own mark.
  EXPECT_TRUE(again.Width->isEnabled());
  EXPECT_FALSE(again.ForceAlt->isChecked());
}

TEST_F(TagDialogsTest, SelectDialogBuildsOneLinePerRowInTheConfiguredCase) {
  TTagSelectForm form(nullptr);
  // Mode 0 switches Size and Multiple off, while mode 1 below accepts both. The mode is set before
  // show, when the fields' state is checked.
  form.SelectMode = 0;
  form.show();
  EXPECT_FALSE(form.Size->isEnabled());
  EXPECT_FALSE(form.Multiple->isEnabled());
  // Without option rows the result is just the start and end tag, each as a line of its own.
  EXPECT_EQ(form.BuildSelectLines(), QStringList({"<select>", "</select>"}));
  form.StylePickerClick();
  // The arguments are value, text and the selected mark. An empty value drops the VALUE attribute,
  // as in " <option>none", and an empty text leaves nothing behind the tag, as in the row for "b".
  form.AddOptionRow(u""_s, u"none"_s, false);
  form.AddOptionRow(u"b"_s, u""_s, true);
  // OK hands this dialog's result over in SelectLines, one entry per line of markup.
  form.Button1Click();
  EXPECT_EQ(form.SelectLines, QStringList({"<select class=\"menu\">", " <option>none",
                                           " <option value=\"b\" selected>", "</select>"}));

  TTagSelectForm list(nullptr);
  list.SelectMode = 1;
  list.show();
  list.Size->setText(u"5"_s);
  list.Multiple->setChecked(true);
  EXPECT_EQ(list.BuildSelectLines().first(), "<select size=\"5\" multiple>");
}

TEST_F(TagDialogsTest, SelectRowsAreAddedEditedAndReordered) {
  TTagSelectForm form(nullptr);
  form.show();
  // Joins the value column from top to bottom, so the whole row order can be compared as one short
  // string.
  auto values = [&] {
    QString order;
    for (int i = 0; i < form.OptionList->topLevelItemCount(); ++i)
      order += form.OptionList->topLevelItem(i)->text(0);
    return order;
  };
  int added = 0;
  // Takes the place of running the option dialog modally: the form passes the option dialog in,
  // and this callback fills and closes it. The first three calls type "a", "b" and "c" and press
  // OK.
  form.ShowOptionDialog = [&](TTagOptionForm &option) {
    option.show();
    // The fourth call cancels. Four clicks on New therefore give only three rows, "abc", because a
    // cancelled dialog adds none.
    if (added == 3) {
      option.Button2Click();
      return;
    }
    option.Value->setText(QString(QChar(u'a' + added++)));
    option.Button1Click();
  };
  for (int i = 0; i < 4; ++i) form.NewOptionClick();
  EXPECT_EQ(values(), "abc");

  form.OptionList->setCurrentItem(form.OptionList->topLevelItem(0));
  EXPECT_FALSE(form.Up->isEnabled());
  EXPECT_TRUE(form.Down->isEnabled());
  // The selection moves along with the row: "abc" becomes "bac" and "a" is still the current item,
  // so repeated clicks keep moving the same row.
  form.DownClick();
  EXPECT_EQ(values(), "bac");
  EXPECT_EQ(form.OptionList->currentItem()->text(0), "a");
  // The arguments are the source and target positions, and equal ones change nothing. From "bac",
  // moving 2 to 0 takes "c" to the front and gives "cba".
  form.MoveOption(1, 1);
  EXPECT_EQ(values(), "bac");
  form.MoveOption(2, 0);
  EXPECT_EQ(values(), "cba");
  // Position 3 is one past the last of three rows and means the end: "cba" becomes "bac" with "c"
  // last. Down is then disabled because the moved row is the current one and has nowhere further
  // to go.
  form.MoveOption(0, 3);
  EXPECT_EQ(values(), "bac");
  EXPECT_FALSE(form.Down->isEnabled());

  // The callback is replaced because editing must open the option dialog already filled from the
  // current row, which is "c" after the last move.
  form.ShowOptionDialog = [](TTagOptionForm &option) {
    option.show();
    EXPECT_EQ(option.Value->text(), "c");
    option.Selected->setChecked(true);
    option.Button1Click();
  };
  form.EditOptionClick();
  // Column 2 stores the selected mark as "1". Editing changes the row in place, so it is still at
  // index 2.
  EXPECT_EQ(form.OptionList->topLevelItem(2)->text(2), "1");
  // Deletes the current row, "c", and leaves the order of the others as it was.
  form.DeleteOptionClick();
  EXPECT_EQ(values(), "ba");
}

TEST_F(TagDialogsTest, FormAndFrameDialogsBuildTheirStartTags) {
  CheckCases({
      {"applet", [] { return Built<TTagAppletForm>([](TTagAppletForm &) {}); }, "<APPLET>"},
      {"button",
       [] { return Built<TTagButtonForm>([](TTagButtonForm &f) { f.Type->setCurrentIndex(2); }); },
       "<BUTTON TYPE=\"button\">"},
      {"form",
       [] {
         return Built<TTagFormForm>([](TTagFormForm &f) {
           f.Action->setText(u"a.cgi"_s);
           // Typed text is written to ENCTYPE as it stands.
           f.Mime->setEditText(u"text/x-own"_s);
           f.StylePickerClick();
           EXPECT_EQ(f.StyleButton->objectName(), "GetStyle");
         });
       },
       "<FORM ACTION=\"a.cgi\" ENCTYPE=\"text/x-own\" CLASS=\"menu\">"},
      {"textarea",
       [] {
         return Built<TTagTextareaForm>([](TTagTextareaForm &f) {
           f.Rows->setText(u"3"_s);
           f.Cols->setText(u"40"_s);
         });
       },
       "<TEXTAREA ROWS=\"3\" COLS=\"40\">"},
      // Typed style text reaches the FRAME tag like in every other dialog.
      {"frame",
       [] {
         return Built<TTagFrameForm>([](TTagFrameForm &f) {
           f.Marginheight->setEditText(u"4"_s);
           // Scrolling is a button group in this dialog, and the button with id 3 gives "no". The
           // iframe dialog uses a single check for the same attribute.
           f.Scrolling->button(3)->setChecked(true);
           // A checked FrameBorder writes FRAMEBORDER="0", so the check means no border.
           f.FrameBorder->setChecked(true);
           f.Noresize->setChecked(true);
           f.Style->setText(u"x"_s);
         });
       },
       "<FRAME SCROLLING=\"no\" MARGINHEIGHT=\"4\" FRAMEBORDER=\"0\" NORESIZE STYLE=\"x\">"},
      {"frameset at once", [] { return Built<TTagFramesetForm>([](TTagFramesetForm &) {}); },
       "<FRAMESET COLS=\"\">"},
      {"frameset rows without borders",
       [] {
         return Built<TTagFramesetForm>([](TTagFramesetForm &f) {
           // The button with id 1 switches the attribute from COLS to ROWS; the text in ColsRows
           // is used for either one.
           f.BreakType->button(1)->setChecked(true);
           f.ColsRows->setText(u"50%,*"_s);
           // This one check writes three attributes: FRAMEBORDER, FRAMESPACING and BORDER, each
           // with "0".
           f.NoFrame->setChecked(true);
         });
       },
       "<FRAMESET ROWS=\"50%,*\" FRAMEBORDER=\"0\" FRAMESPACING=\"0\" BORDER=\"0\">"},
      {"iframe empty", [] { return Built<TTagIframeForm>([](TTagIframeForm &) {}); },
       "<IFRAME SCROLLING=\"no\" FRAMEBORDER=\"0\">"},
      {"iframe picker",
       [] {
         return Built<TTagIframeForm>([](TTagIframeForm &f) {
           f.Src->setText(u"a.html"_s);
           f.Align->setCurrentIndex(4);
           f.Scrolling->setChecked(true);
           f.StyleButton->click();  // the button itself, not its handler
         });
       },
       "<IFRAME SRC=\"a.html\" ALIGN=\"middle\" SCROLLING=\"yes\" FRAMEBORDER=\"0\" "
       "CLASS=\"menu\">"},
  });
  // OK starts enabled although ColsRows is empty, which fits the row above that expects COLS="".
  // It is disabled only once the field has been emptied by editing.
  TTagFramesetForm frameset(nullptr);
  frameset.show();
  EXPECT_TRUE(frameset.Ok->isEnabled());
  // Text goes in first because clearing an already empty line edit changes nothing and sends no
  // change signal.
  frameset.ColsRows->setText(u"1"_s);
  frameset.ColsRows->clear();
  EXPECT_FALSE(frameset.Ok->isEnabled());
}

TEST_F(TagDialogsTest, FontHeadingRuleAndRubyDialogs) {
  CheckCases({
      {"font size 3",
       [] { return Built<TTagFontForm>([](TTagFontForm &f) { f.Size->setCurrentIndex(3); }); },
       "<FONT SIZE=\"3\">"},
      {"basefont +2",
       [] {
         return Built<TTagFontForm>(
             [](TTagFontForm &f) {
               // BaseFontMode, set before show, changes both the window title and the element name
               // in the tag. Size index 9 is the relative size "+2", while index 3 is the plain
               // "3".
               EXPECT_EQ(f.windowTitle(), "ベースフォント <BASEFONT>");
               f.Face->setEditText(u"Serif"_s);
               f.Size->setCurrentIndex(9);
             },
             [](TTagFontForm &f) { f.BaseFontMode = 1; });
       },
       "<BASEFONT FACE=\"Serif\" SIZE=\"+2\">"},
      {"heading",
       [] {
         return Built<TTagHForm>([](TTagHForm &f) {
           // The index counts from 0 and the heading level from 1, so index 2 gives H3 and index 5
           // gives H6.
           f.Size->setCurrentIndex(2);
           f.Align->setCurrentIndex(2);
           // The element name follows the chosen level at once, without waiting for OK.
           EXPECT_EQ(f.StyleElementName(), "H3");
         });
       },
       "<H3 ALIGN=\"center\">"},
      {"rule",
       [] {
         return Built<TTagHRForm>([](TTagHRForm &f) {
           f.Width->setEditText(u"100%"_s);
           f.Size->setEditText(u"3"_s);
           // The preview has to turn a percentage into pixels: "100%" comes out as 360 wide, and
           // the height is the typed 3.
           EXPECT_EQ(f.PreviewLineSize(), QSize(360, 3));
           f.Noshade->setChecked(true);
           f.Style->setText(u"a"_s);
         });
       },
       "<HR SIZE=\"3\" WIDTH=\"100%\" NOSHADE STYLE=\"a\">"},
      {"ruby",
       [] {
         return Built<TTagRubyForm>([](TTagRubyForm &f) {
           f.Rb->setText(u"漢字"_s);
           f.Rt->setText(u"かんじ"_s);
         });
       },
       "<RUBY>漢字<RP>(</RP><RT>かんじ</RT><RP>)</RP></RUBY>"},
  });
  // The end tag has to use the same level as the start tag, so it is built on OK from the current
  // choice.
  TTagHForm heading(nullptr);
  heading.show();
  heading.Size->setCurrentIndex(5);
  heading.Button1Click();
  EXPECT_EQ(heading.EndTagText, "</H6>");

  // With Rb filled but Rt empty, OK builds no tag and leaves the dialog open for the missing
  // reading.
  TTagRubyForm ruby(nullptr);
  ruby.show();
  ruby.Rb->setText(u"漢字"_s);
  ruby.Button1Click();
  EXPECT_TRUE(ruby.TagText.isEmpty());
  EXPECT_TRUE(ruby.isVisible());
}

TEST_F(TagDialogsTest, InputDialogsWriteTheirTypeFirst) {
  const auto buttons = [](int mode, const QString &name, const QString &value) {
    // Copies the mode and both strings, because the builder runs later from CheckCases, after
    // these parameters are gone.
    return [=] {
      return Built<TTagInputButtonsForm>(
          [&](TTagInputButtonsForm &f) {
            // Only enabled fields are filled, as a user could do. The reset row passes the name
            // "n" yet expects no NAME, and the hidden row expects no STYLE, so the rows also check
            // which fields each mode disables.
            if (f.Name->isEnabled())
              f.Name->setText(name);
            f.Value->setText(value);
            if (f.Style->isEnabled())
              f.Style->setText(u"s"_s);
          },
          [&](TTagInputButtonsForm &f) { f.InputMode = mode; });
    };
  };
  CheckCases({
      {"submit", buttons(0, "", ""), "<INPUT TYPE=\"submit\" STYLE=\"s\">"},
      {"submit named", buttons(0, "n", "go"),
       "<INPUT TYPE=\"submit\" NAME=\"n\" VALUE=\"go\" STYLE=\"s\">"},
      {"reset", buttons(1, "n", "clear"), "<INPUT TYPE=\"reset\" VALUE=\"clear\" STYLE=\"s\">"},
      {"hidden", buttons(3, "n", "v"), "<INPUT TYPE=\"hidden\" NAME=\"n\" VALUE=\"v\">"},
      {"radio checked",
       [] {
         return Built<TTagInputCheckboxForm>(
             [](TTagInputCheckboxForm &f) { f.Checked->setChecked(true); },
             [](TTagInputCheckboxForm &f) { f.InputMode = 1; });
       },
       "<INPUT TYPE=\"radio\" CHECKED>"},
      {"image",
       [] {
         return Built<TTagInputImageForm>([](TTagInputImageForm &f) {
           f.Alt->setText(u"送信"_s);
           f.Src->setText(u"b.png"_s);
           f.Align->setCurrentIndex(2);
         });
       },
       "<INPUT TYPE=\"image\" SRC=\"b.png\" ALT=\"送信\" ALIGN=\"middle\">"},
      {"password",
       [] {
         return Built<TTagInputTextForm>(
             [](TTagInputTextForm &f) {
               // The field holds four characters, so "12345" is cut to the "1234" seen in the tag.
               f.Size->setText(u"12345"_s);
               f.StylePickerClick();
             },
             [](TTagInputTextForm &f) { f.InputMode = 1; });
       },
       "<INPUT TYPE=\"password\" SIZE=\"1234\" CLASS=\"menu\">"},
  });
}

TEST_F(TagDialogsTest, TableRowAndCellDialogs) {
  // Stands in for the colour chooser: it inserts the colour behind the first entry and selects it,
  // so the dialog finds it as the current choice of its combo box.
  TagDialogServices().ChooseComboColor = [](QComboBox *combo) {
    combo->insertItem(1, u"#ff0000"_s);
    combo->setCurrentIndex(1);
  };
  CheckCases({
      {"empty table", [] { return Built<TTagTableForm>([](TTagTableForm &) {}); }, "<TABLE>"},
      {"sizes and colour",
       [] {
         return Built<TTagTableForm>([](TTagTableForm &f) {
           f.Border->setText(u"1"_s);
           f.Cellpadding->setText(u"2"_s);
           f.Width->setText(u"100%"_s);
           f.Background->setText(u"bg.png"_s);
           // The button is looked up by object name and really clicked, so the test also covers
           // its connection to the colour chooser.
           f.findChild<QToolButton *>(u"SpeedButton2"_s)->click();
         });
       },
       "<TABLE BGCOLOR=\"#ff0000\" BACKGROUND=\"bg.png\" WIDTH=\"100%\" CELLPADDING=\"2\" "
       "BORDER=\"1\">"},
      {"row",
       [] {
         return Built<TTagTrForm>([](TTagTrForm &f) {
           f.Valign->setCurrentIndex(1);
           f.Background->setText(u"r.png"_s);
         });
       },
       "<TR BACKGROUND=\"r.png\" VALIGN=\"top\">"},
      {"cell with a class",
       [] { return Built<TTagTdForm>([](TTagTdForm &f) { f.StylePickerClick(); }); },
       "<TD CLASS=\"menu\">"},
      {"header cell",
       [] { return Built<TTagTdForm>([](TTagTdForm &) {}, [](TTagTdForm &f) { f.CellKind = 1; }); },
       "<TH>"},
  });
}

// Every dialog opens as a modal window without a screen and returns a tag on OK.
TEST_F(TagDialogsTest, EveryDialogOpensModallyAndConfirms) {
  // TTagRubyForm is not in this list: only one line edit is filled below, and its OK stays open
  // when the reading is missing, so exec would not return.
  const std::vector<std::function<TTagDialog *()>> makers = {
      [] { return new TTagAForm(nullptr); },
      [] { return new TTagImgForm(nullptr); },
      [] { return new TTagOptionForm(nullptr); },
      [] { return new TTagSelectForm(nullptr); },
      [] { return new TTagAppletForm(nullptr); },
      [] { return new TTagButtonForm(nullptr); },
      [] { return new TTagFormForm(nullptr); },
      [] { return new TTagTextareaForm(nullptr); },
      [] { return new TTagFrameForm(nullptr); },
      [] { return new TTagFramesetForm(nullptr); },
      [] { return new TTagIframeForm(nullptr); },
      [] { return new TTagFontForm(nullptr); },
      [] { return new TTagHForm(nullptr); },
      [] { return new TTagHRForm(nullptr); },
      [] { return new TTagInputButtonsForm(nullptr); },
      [] { return new TTagInputCheckboxForm(nullptr); },
      [] { return new TTagInputImageForm(nullptr); },
      [] { return new TTagInputTextForm(nullptr); },
      [] { return new TTagTableForm(nullptr); },
      [] { return new TTagTrForm(nullptr); },
      [] { return new TTagTdForm(nullptr); },
  };
  for (const auto &make : makers) {
    std::unique_ptr<TTagDialog> dialog(make());
    // exec blocks until the dialog closes, so the filling and the OK click have to happen in the
    // second callback, while the modal loop runs.
    const bool opened = KlTest::ActOnModal([&] { dialog->exec(); },
                                           [&](QWidget *) {
                                             // Not every dialog needs a line edit. One that has
                                             // none is confirmed with its default choices.
                                             if (auto *edit = dialog->findChild<QLineEdit *>())
                                               edit->setText(u"v"_s);
                                             dialog->Button1->click();
                                           });
    EXPECT_TRUE(opened) << dialog->windowTitle().toStdString();
    EXPECT_TRUE(dialog->TagText.startsWith(u'<')) << dialog->windowTitle().toStdString();
    EXPECT_FALSE(dialog->isVisible());
  }
}

namespace {

// The widgets Tab visits from the dialog's first focus until it comes round.
std::vector<QWidget *> TabCycle(QDialog &dialog) {
  // The dialog must be open with a focused widget, since each key goes to whichever widget has the
  // focus at that moment. The limit of 100 steps ends the walk when Tab does not return to the
  // start; the result then holds 101 entries and the focus is not back on the first.
  std::vector<QWidget *> cycle{dialog.focusWidget()};
  for (int step = 0; step < 100; ++step) {
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    if (dialog.focusWidget() == cycle.front())
      break;
    cycle.push_back(dialog.focusWidget());
  }
  return cycle;
}

// Finds the line edit that receives typed keys: the widget itself, or the inner edit of an
// editable combo box. The result is null for other widgets and for a null focus.
QLineEdit *TypingTarget(QWidget *focus) {
  if (auto *edit = qobject_cast<QLineEdit *>(focus))
    return edit;
  auto *combo = qobject_cast<QComboBox *>(focus);
  return combo && combo->isEditable() ? combo->lineEdit() : nullptr;
}

}  // namespace

// Enter means OK in a field and on a button beside one ("現在のファイル",
// "参照"), where only Space presses that button; Enter on Cancel cancels.
TEST_F(TagDialogsTest, EnterOnAFieldButtonIsOk) {
  TagEnvironment().ActiveFileName = [&] { return DataFolder.FilePath(u"page.html"_s); };
  // Href tells whether the button acted. Button4 replaces the typed text with "page.html", so
  // "typed.html" after Enter means that the key confirmed the dialog without pressing the button.
  struct {
    const char *Focused;
    Qt::Key Key;
    bool Closes;
    int Result;
    const char *Href;
  } cases[] = {
      {"Button4", Qt::Key_Return, true, QDialog::Accepted, "typed.html"},
      {"Button5", Qt::Key_Enter, true, QDialog::Accepted, "typed.html"},
      {"Href", Qt::Key_Return, true, QDialog::Accepted, "typed.html"},
      {"Button4", Qt::Key_Space, false, QDialog::Rejected, "page.html"},
      {"Button2", Qt::Key_Return, true, QDialog::Rejected, "typed.html"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Focused << " " << c.Key);
    TTagAForm dialog(nullptr);
    // Starts at -1, which is neither Accepted nor Rejected, so a result that exec did not deliver
    // cannot pass for a real one.
    int result = -1;
    bool closed = false;
    QString href;
    const bool opened = KlTest::ActOnModal([&] { result = dialog.exec(); }, [&](QWidget *) {
      dialog.Href->setText(u"typed.html"_s);
      auto *target = dialog.findChild<QWidget *>(QString::fromLatin1(c.Focused));
      target->setFocus();
      QTest::keyClick(target, c.Key);
      // Both values are read before the reject below, which would otherwise make an open dialog
      // look closed by the key.
      closed = !dialog.isVisible();
      href = dialog.Href->text();
      // A dialog the key left open must be closed here, or exec would not return. That is why the
      // Space row expects Rejected along with Closes being false.
      if (!closed)
        dialog.reject();
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(closed, c.Closes);
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(href, QString::fromLatin1(c.Href));
  }
}

// Keys typed as soon as a dialog opens land in its first field, and Tab
// reaches OK and Cancel only after every field.
TEST_F(TagDialogsTest, EveryDialogTakesTypingInItsFirstFieldAndTabsToTheButtonsLast) {
  // Unlike the list for the OK test, this one can hold TTagRubyForm, because these dialogs are
  // left through reject and need no complete input.
  const std::vector<std::function<TTagDialog *()>> makers = {
      [] { return new TTagAForm(nullptr); },
      [] { return new TTagImgForm(nullptr); },
      [] { return new TTagOptionForm(nullptr); },
      [] { return new TTagSelectForm(nullptr); },
      [] { return new TTagAppletForm(nullptr); },
      [] { return new TTagButtonForm(nullptr); },
      [] { return new TTagFormForm(nullptr); },
      [] { return new TTagTextareaForm(nullptr); },
      [] { return new TTagFrameForm(nullptr); },
      [] { return new TTagFramesetForm(nullptr); },
      [] { return new TTagIframeForm(nullptr); },
      [] { return new TTagFontForm(nullptr); },
      [] { return new TTagHForm(nullptr); },
      [] { return new TTagHRForm(nullptr); },
      [] { return new TTagRubyForm(nullptr); },
      [] { return new TTagInputButtonsForm(nullptr); },
      [] { return new TTagInputCheckboxForm(nullptr); },
      [] { return new TTagInputImageForm(nullptr); },
      [] { return new TTagInputTextForm(nullptr); },
      [] { return new TTagTableForm(nullptr); },
      [] { return new TTagTrForm(nullptr); },
      [] { return new TTagTdForm(nullptr); },
      [] { return new TTagBaseForm(nullptr); },
      [] { return new TTagLinkForm(nullptr); },
      [] { return new TTagMetaForm(nullptr); },
      [] { return new TTagMetaCharsetForm(nullptr); },
      [] { return new TTagMetaReloadForm(nullptr); },
      [] { return new TTagAreaForm(nullptr); },
      [] { return new TTagDoctypeForm(nullptr); },
  };
  for (const auto &make : makers) {
    std::unique_ptr<TTagDialog> dialog(make());
    const std::string name = dialog->windowTitle().toStdString();
    QWidget *first = nullptr;
    std::vector<QWidget *> cycle;
    QString typed;
    const bool opened = KlTest::ActOnModal([&] { dialog->exec(); }, [&](QWidget *) {
      first = dialog->focusWidget();
      // TabCycle normally ends with the focus back on the first widget, which the typing below
      // depends on.
      cycle = TabCycle(*dialog);
      QLineEdit *target = TypingTarget(first);
      // Skips typing when the first widget takes no text or Tab did not come back to it. In the
      // second case typed stays empty and the last check of the loop reports it.
      if (!target || dialog->focusWidget() != first) {
        dialog->reject();
        return;
      }
      QTest::keyClicks(first, u"kx9"_s);
      typed = target->text();
      dialog->reject();
    });
    ASSERT_TRUE(opened) << name;
    ASSERT_NE(first, nullptr) << name;
    EXPECT_NE(first, dialog->Button1) << name;
    EXPECT_NE(first, dialog->Button2) << name;
    // From the first field of the dialog (the focus may start on a later one
    // its show handler chose) Tab runs through the fields, then OK and
    // Cancel; only a page tab may follow them before the first field again.
    const auto firstField = std::find_if(cycle.begin(), cycle.end(), [&](QWidget *widget) {
      return widget != dialog->Button1 && widget != dialog->Button2 && !qobject_cast<QTabBar *>(widget);
    });
    ASSERT_NE(firstField, cycle.end()) << name;
    // The focus chain is a ring through the dialog itself, so the walk ends on returning to it.
    // The first field in chain order that Tab also visits becomes the start: a cycle B, OK,
    // Cancel, A is turned into A, B, OK, Cancel.
    for (QWidget *widget = dialog->nextInFocusChain(); widget != dialog.get();
         widget = widget->nextInFocusChain())
      if (std::find(cycle.begin(), cycle.end(), widget) != cycle.end() && !qobject_cast<QTabBar *>(widget) &&
          widget != dialog->Button1 && widget != dialog->Button2) {
        std::rotate(cycle.begin(), std::find(cycle.begin(), cycle.end(), widget), cycle.end());
        // The cycle is turned only once; going on would make a later field the start.
        break;
      }
    const auto ok = std::find(cycle.begin(), cycle.end(), dialog->Button1);
    ASSERT_NE(ok, cycle.end()) << name;
    // Checked before the next entry is read, as OK could be the last widget in the cycle.
    ASSERT_NE(ok + 1, cycle.end()) << name;
    EXPECT_EQ(*(ok + 1), dialog->Button2) << name;
    for (auto after = ok + 2; after != cycle.end(); ++after)
      EXPECT_TRUE(qobject_cast<QTabBar *>(*after)) << name << " " << (*after)->metaObject()->className();
    // Compares only the end of the text, since a field may open with a value of its own and the
    // keys are added behind it.
    if (TypingTarget(first))
      EXPECT_TRUE(typed.endsWith(u"kx9"_s)) << name << " " << typed.toStdString();
  }
}

TEST_F(TagDialogsTest, RulePreviewIsSunkenUnlessSolid) {
  TTagHRForm form(nullptr);
  form.show();
  form.Width->setEditText(u"100"_s);
  form.Size->setEditText(u"4"_s);
  // Offsets count from the top left corner of the rule, which is 100 by 4 and centred in the
  // preview: hence half the width less 50 and half the height less 2. The pixmap is fetched on
  // each call, so a redraw is seen.
  const auto pixel = [&](int dx, int dy) {
    const QImage image = form.PreviewImage->pixmap().toImage();
    return image.pixel(image.width() / 2 - 50 + dx, image.height() / 2 - 2 + dy);
  };
  const QRgb shadow = form.palette().color(QPalette::Dark).rgb();
  const QRgb window = form.palette().color(QPalette::Base).rgb();
  // A sunken rule has a dark top edge, the field colour inside and a light bottom edge in row 3.
  // The solid rule is dark inside too, so pixel (10, 1) tells the two apart.
  EXPECT_EQ(pixel(10, 0), shadow);
  EXPECT_EQ(pixel(10, 1), window);
  EXPECT_EQ(pixel(10, 3), form.palette().color(QPalette::Button).rgb());
  // A real click is used, so the check box also sends its clicked signal and the preview is
  // redrawn.
  form.Noshade->click();
  EXPECT_EQ(pixel(10, 1), shadow);
}
