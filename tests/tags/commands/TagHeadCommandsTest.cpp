/*
 * Runs the head, frame and table commands through their dialogs and checks what ends up in the
 * editor. Run takes a command as a member pointer, shows its dialog through Show and returns the
 * marked editor, with a bar for the caret and brackets for the selection. Show therefore has to be
 * set before Run, and it must match the dialog that the command opens.
 */
#include "tags/TagDialogTestSupport.h"
#include "markup/HtmlMethod.h"
#include "tags/values/CommonPathDialogs.h"
#include "tags/dialogs/DoctypeDialog.h"
#include "tags/dialogs/HeadElementDialogs.h"
#include "tags/builders/FrameBuilder.h"
#include "tags/builders/TableBuilder.h"
#include "tags/commands/TagCommands.h"

#include <QApplication>
#include <QPointer>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

using namespace KlTagsTest;
using namespace Qt::StringLiterals;

namespace {

class TagHeadCommandsTest : public TagTest {
 protected:
  // The parameter type picks the overload without arguments, so TagDoctypeClick here opens its own
  // dialog instead of asking a callback.
  QString Run(const QString &marked, void (TTagCommands::*command)()) {
    Editor = MarkedEditor(marked);
    TTagCommands commands(Html, Editor, nullptr);
    commands.ShowDialog = Show;
    (commands.*command)();
    return Marked(Editor);
  }

  THtmlMethod Html;
  TTextEditor Editor;
  std::function<void(QDialog &)> Show = CancelDialog;
};

}  // namespace

TEST_F(TagHeadCommandsTest, DoctypeDialogReplacesTheDeclarationAtTheHead) {
  Show = Confirm<TTagDoctypeForm>([](TTagDoctypeForm &form) {
    // The dialog opens on the kind found at the head of the document, although the selection is
    // elsewhere.
    EXPECT_EQ(form.Choice(), dcHtml401Strict);
    form.WithDtd->setChecked(false);
    form.WithReturn->setChecked(false);
    form.Types[dcHtml5]->setChecked(true);
  });
  const QString html401 =
      u"<!doctype html public \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">"_s;
  EXPECT_EQ(Run(html401 + u"\n<p>[a]</p>"_s, &TTagCommands::TagDoctypeClick),
            Doctype::Build(dcHtml5, false, false) + u"|\n<p>a</p>"_s);
  Show = CancelDialog;
  EXPECT_EQ(Run(u"<p>[a]</p>"_s, &TTagCommands::TagDoctypeClick), "<p>[a]</p>");
}

TEST_F(TagHeadCommandsTest, StyleSheetLinkAndHeadTagsAreInsertedAsSingleTags) {
  Show = Confirm<TCommonFilePathDlgForm>(
      [](TCommonFilePathDlgForm &form) { form.ValueBox->setEditText(u"css/a.css"_s); });
  EXPECT_EQ(Run(u"[x]"_s, &TTagCommands::TagLinkCssClick),
            "<link rel=\"stylesheet\" href=\"css/a.css\" type=\"text/css\">|");
  Show = Confirm<TTagMetaCharsetForm>(
      [](TTagMetaCharsetForm &form) { form.Charset->setEditText(u"UTF-8"_s); });
  EXPECT_EQ(Run(u"|"_s, &TTagCommands::TagMetaCharClick),
            "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=UTF-8\">|");
  Show = CancelDialog;
  for (auto command :
       {&TTagCommands::TagLinkCssClick, &TTagCommands::TagBaseClick, &TTagCommands::TagAreaClick,
        &TTagCommands::BuildFrameClick, &TTagCommands::BuildDocumentClick,
        &TTagCommands::BuildStyleClick, &TTagCommands::BuildMapClick})
    EXPECT_EQ(Run(u"a[b]"_s, command), "a[b]");
}

// The builder's lines are written as built: each FRAME line keeps its line end.
TEST_F(TagHeadCommandsTest, FrameBuilderLinesAreWrittenAsBuilt) {
  const QStringList lines = {u"<FRAMESET COLS=\"200,*\">"_s, u"<FRAME SRC=\"menu.html\" NAME=\"menu\">"_s,
                             u"<FRAME SRC=\"main.html\">"_s, u"</FRAMESET>"_s};
  // The lines are set directly, past the form's fields. The cast holds only because
  // BuildFrameClick opens this form.
  Show = [&](QDialog &dialog) { static_cast<TBuildFrameForm &>(dialog).FrameLines = lines; };
  EXPECT_EQ(Run(u"[x]"_s, &TTagCommands::BuildFrameClick), lines.join(u"\r\n"_s) + u"\r\n|"_s);
}

TEST_F(TagHeadCommandsTest, TableBuilderIsShownWithoutWaitingAndGoesWhenClosed) {
  Run(u"|"_s, &TTagCommands::BuildTableClick);
  QPointer<TBuildTableForm> builder;
  // The commands object was local to Run and is gone by now, so the open builder has to be found
  // among the application's windows.
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *form = qobject_cast<TBuildTableForm *>(widget); form && form->isVisible())
      builder = form;
  ASSERT_TRUE(builder);
  builder->close();
  // No event loop runs here, so the pending deletion is carried out by hand. The QPointer turns
  // null once the form is destroyed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(builder);
}
