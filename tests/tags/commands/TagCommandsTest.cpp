/*
 * Runs the tag commands on a text editor and compares the whole outcome: text, caret and
 * selection. Editor states are written as marked strings, where a bar is the caret and square
 * brackets enclose the selection. Run builds the editor from such a string, hands the commands the
 * current Show function for their dialogs, runs one command and marks the result. Insertions made
 * through Html also land in Log, so a test can tell a recorded insertion from a plain text
 * replacement. Show, Log and Html last for the whole test, while the editor is rebuilt by each
 * Run.
 */
#include "tags/TagDialogTestSupport.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"
#include "markup/NotePadMarkupEditor.h"
#include "tags/values/CommonValueDialogs.h"
#include "tags/commands/TagCommands.h"
#include "tags/dialogs/TagSelectForm.h"
#include "tags/dialogs/TagTableDialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace KlTagsTest;
using namespace Qt::StringLiterals;

namespace {

// One call of the recording hook. The defaulted comparison lets a test check the whole Log against
// a list, order included.
struct TInsertion {
  QString Start, End;
  int Kind;
  bool operator==(const TInsertion &) const = default;
};

class TagCommandsTest : public TagTest {
 protected:
  // The hook is in place before the test body starts. GoogleTest builds a new fixture for each
  // test, so Log starts empty, but it then gathers the insertions of every Run in that test.
  TagCommandsTest() {
    Html.RecordInsertion = [this](const QString &start, const QString &end, int kind) {
      Log.push_back({start, end, kind});
    };
  }

  // Runs `command` on an editor over `marked` and returns the marked result.
  QString Run(const QString &marked, const std::function<void(TTagCommands &)> &command) {
    Editor = MarkedEditor(marked);
    TTagCommands commands(Html, Editor, nullptr);
    // Show is read here, so a test has to assign it before it calls Run.
    commands.ShowDialog = Show;
    command(commands);
    return Marked(Editor);
  }

  THtmlMethod Html;
  TTextEditor Editor;
  std::vector<TInsertion> Log;
  // Cancelling is the default: a test that expects a dialog to be confirmed must say so.
  std::function<void(QDialog &)> Show = CancelDialog;
  QString ActivePath;
};

}  // namespace

TEST_F(TagCommandsTest, FixedCommandsWrapOrInsertInTheConfiguredCase) {
  struct Case {
    QString Item, Before, After;
    int TagFormat;
    int DocumentTypeFormat;
  };
  // TagFormat 1 writes lower case and 0 upper case; DocumentTypeFormat 1 ends single tags with a
  // space and slash. A paired tag keeps the selection between its halves, so a[xy]b becomes bold
  // with xy still selected. A single tag replaces it: with TagBR the xy is gone and the caret
  // stands after the tag.
  const Case cases[] = {
      {"TagB", "a|b", "a<b>|</b>b", 1, 0},
      {"TagB", "a[xy]b", "a<b>[xy]</b>b", 1, 0},
      {"TagSection", "[x]", "<SECTION>[x]</SECTION>", 0, 0},
      {"TagBR", "a[xy]b", "a<br>|b", 1, 0},
      {"TagBR", "|", "<br />|", 1, 1},
      {"TagClearBr", "|", "<br clear=\"all\" />|", 1, 1},
      {"TagWBR", "|", "<wbr />|", 1, 1},
      {"TagStyleCss", "[p{}]", "<style type=\"text/css\">\n[p{}] \n</style>", 1, 0},
      {"TagStyle", "|", "<style type=\"text/css\">\n| \n</style>", 1, 0},
      {"TagSetAnchor", "[x]", "<a name=\"\">[x]</a>", 1, 0},
      {"TagCenter", "[x]", "<div align=\"center\">[x]</div>", 1, 0},
      // Void elements go in as single tags.
      {"TagCol", "[x]", "<col>|", 1, 0},
      {"TagEmbed", "|", "<EMBED>|", 0, 0},
      {"TagBgsound", "|", "<bgsound>|", 1, 0},
  };
  for (const Case &c : cases) {
    // Both settings are written for each case, so none inherits the format of the case before it.
    WriteSetting("HTML", "TagFormat", c.TagFormat);
    WriteSetting("HTML", "DocumentTypeFormat", c.DocumentTypeFormat);
    EXPECT_EQ(Run(c.Before, [&](TTagCommands &t) { t.FixedTagClick(c.Item); }), c.After)
        << c.Item.toStdString();
  }
}

TEST_F(TagCommandsTest, FixedCommandsAreRecordedAndUnknownItemsChangeNothing) {
  Run("|", [](TTagCommands &t) { t.FixedTagClick(u"TagB"_s); });
  Run("|", [](TTagCommands &t) { t.FixedTagClick(u"TagBR"_s); });
  // Both Runs add to the same Log. A single tag is recorded with an empty End.
  EXPECT_EQ(Log, (std::vector<TInsertion>{{"<b>", "</b>", 0}, {"<br>", "", 0}}));
  EXPECT_EQ(Run("a|", [](TTagCommands &t) { EXPECT_FALSE(t.FixedTagClick(u"Nothing"_s)); }), "a|");
  // A paired command without closing text would leave its element open, so the whole command table
  // is checked for that.
  for (const TFixedTagCommand &command : TTagCommands::FixedCommands())
    EXPECT_TRUE(command.Single || !command.EndText.isEmpty()) << command.Item.toStdString();
}

TEST_F(TagCommandsTest, CommentChoosesStyleSheetMarksInsideBracesOrInCssFiles) {
  struct Case {
    QString Path, Before, After;
    int Space;
  };
  // Puts the open brace more than 3000 characters before the caret. The expected HTML marks show
  // that a brace so far back no longer makes the text count as style sheet.
  const QString far = QString(3001, u'x');
  // Style sheet marks are chosen by an open brace shortly before the selection or by a css
  // extension in either case. SpaceInsideComment 0 drops the blanks inside the marks.
  const Case cases[] = {
      {"", "<style>p { [color:red] }</style>", "<style>p { /* [color:red] */ }</style>", 1},
      {"", "p {" + far + "|}", "p {" + far + "<!-- | -->}", 1},
      {"/w/a.CSS", "[p]", "/* [p] */", 1},
      {"/w/a.html", "[p]", "<!-- [p] -->", 1},
      {"/w/a.html", "[p]", "<!--[p]-->", 0},
  };
  for (const Case &c : cases) {
    WriteSetting("HTML", "SpaceInsideComment", c.Space);
    TagEnvironment().ActiveFileName = [&] { return c.Path; };
    EXPECT_EQ(Run(c.Before, [](TTagCommands &t) { t.TagCommentClick(); }), c.After);
  }
}

TEST_F(TagCommandsTest, DoctypeReplacesOnlyTheDeclarationAtTheHeadOfTheDocument) {
  const QString declaration = u"<!DOCTYPE html>"_s;
  struct Case {
    QString Before, Current, After;
  };
  // A replaced declaration leaves the caret right behind it and the line break after it alone. A
  // new one brings its own CR LF and leaves the caret on the following line. If an XML declaration
  // has no line break after it, one is added first, so that the new declaration still gets its own
  // line. In all of these the old selection is dropped.
  const Case cases[] = {
      {"<!doctype html public \"x\">\n<p>[a]</p>", "<!doctype html public \"x\">",
       "<!DOCTYPE html>|\n<p>a</p>"},
      {"\n  <!DOCTYPE html>\n<p>", "<!DOCTYPE html>", "\n  <!DOCTYPE html>|\n<p>"},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE x>", "<!DOCTYPE x>",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE html>|"},
      {"<p>|a</p>", "", "<!DOCTYPE html>\r\n|<p>a</p>"},
      // A selection is not what the declaration replaces.
      {"<p>[a]</p>", "", "<!DOCTYPE html>\r\n|<p>a</p>"},
      // Comments before the declaration: it is still the document's, and is replaced.
      {"<!-- top -->\n<!DOCTYPE x>\n<p>", "<!DOCTYPE x>", "<!-- top -->\n<!DOCTYPE html>|\n<p>"},
      {"<?xml version=\"1.0\"?>\n<!-- c --><!DOCTYPE x>", "<!DOCTYPE x>",
       "<?xml version=\"1.0\"?>\n<!-- c --><!DOCTYPE html>|"},
      // A new one goes after the XML declaration, which stays first.
      {"<?xml version=\"1.0\"?>\n<p>|a</p>", "", "<?xml version=\"1.0\"?>\n<!DOCTYPE html>\r\n|<p>a</p>"},
      {"<?xml version=\"1.0\"?><p>|a</p>", "", "<?xml version=\"1.0\"?>\r\n<!DOCTYPE html>\r\n|<p>a</p>"},
      // A quoted declaration further down is not the document's.
      {"<p>a</p><!-- <!DOCTYPE x> -->|", "", "<!DOCTYPE html>\r\n|<p>a</p><!-- <!DOCTYPE x> -->"},
  };
  for (const Case &c : cases) {
    // Starts with a word no case expects, so a callback that never ran differs from one that was
    // given an empty declaration.
    QString asked = u"none"_s;
    EXPECT_EQ(Run(c.Before,
                  [&](TTagCommands &t) {
                    t.TagDoctypeClick([&](const QString &current) {
                      asked = current;
                      return declaration;
                    });
                  }),
              c.After);
    EXPECT_EQ(asked, c.Current);
  }
  // An empty answer from the callback means cancel: text and selection both stay.
  EXPECT_EQ(
      Run("<p>[a]</p>",
          [](TTagCommands &t) { t.TagDoctypeClick([](const QString &) { return QString(); }); }),
      "<p>[a]</p>");
  EXPECT_TRUE(Log.empty());
}

TEST_F(TagCommandsTest, ScriptFollowsTheDocumentType) {
  // With the short declaration in the text the type attribute is left out; with no declaration it
  // is written.
  EXPECT_EQ(Run("<!DOCTYPE HTML>\n|", [](TTagCommands &t) { t.TagScriptClick(); }),
            "<!DOCTYPE HTML>\n<script>\n| \n</script>");
  EXPECT_EQ(Run("|", [](TTagCommands &t) { t.TagScriptClick(); }),
            "<script type=\"text/javascript\">\n| \n</script>");
  EXPECT_EQ(Run("|", [](TTagCommands &t) { t.TagScriptSrcClick(); }),
            "<script type=\"text/javascript\" src=\"\">|</script>");
}

TEST_F(TagCommandsTest, ListFromLinesMakesOneItemPerLine) {
  struct Case {
    QString Selected, List;
  };
  // An empty line in the middle still makes an item, but a line break at the very end does not:
  // two lines with a final break give two items, not three.
  const Case cases[] = {
      {"a\n\nc", "<ul>\n<li>a</li>\n<li></li>\n<li>c</li>\n</ul>\n"},
      {"a\nb\n", "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n"},
  };
  for (const Case &c : cases) EXPECT_EQ(TTagCommands::ListFromLines(Html, c.Selected), c.List);
  EXPECT_EQ(Run("[a\nb]", [](TTagCommands &t) { t.BuildListClick(); }),
            "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n|");
  EXPECT_TRUE(Log.empty());
}

TEST_F(TagCommandsTest, RefreshTagFormatLeavesCommentsAndScriptBodiesAlone) {
  struct Case {
    QString Before, After;
  };
  // Only tag and attribute names change case; the class value A keeps its capital. The less-than
  // sign in the script and the greater-than sign in the style sheet must not be taken for tag
  // ends.
  const Case cases[] = {
      {"<P CLASS=\"A\"><B>x</B>", "<p class=\"A\"><b>x</b>"},
      {"<BR><HR>", "<br><hr>"},
      {"<!--<B>x</B>--><I>", "<!--<B>x</B>--><i>"},
      {"<SCRIPT>if (a<b) { c(); } // >\n</SCRIPT><B>",
       "<script>if (a<b) { c(); } // >\n</script><b>"},
      {"<STYLE TYPE=\"text/css\">P>B{}</STYLE>", "<style type=\"text/css\">P>B{}</style>"},
      {"text < and > text", "text < and > text"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TTagCommands::RefreshTagFormat(Html, c.Before), c.After) << c.Before.toStdString();
}

TEST_F(TagCommandsTest, StripTagsKeepsScriptTextAndDropsComments) {
  struct Case {
    QString Before, After;
  };
  // A greater-than sign inside a comment does not end it, so the comment goes as a whole. A
  // less-than sign with a blank after it is text and stays.
  const Case cases[] = {
      {"a<B>b</B>c", "abc"},
      {"<SCRIPT>if (a<b) x = 1; // >\n</SCRIPT>tail", "if (a<b) x = 1; // >\ntail"},
      {"a<!-- x > y -->b", "ab"},
      {"a < b", "a < b"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TTagCommands::StripTags(c.Before), c.After) << c.Before.toStdString();
  EXPECT_EQ(Run("[<b>x</b>]", [](TTagCommands &t) { t.DeleteAllTagsInSelectionClick(); }), "x|");
}

TEST_F(TagCommandsTest, CloseNearTagClosesTheLastOpenElement) {
  struct Case {
    QString Before, After;
  };
  // Closed and single elements are skipped, so after a finished p the enclosing div gets closed.
  // The closing tag follows the configured case, not that of the opening tag. An element inside a
  // comment does not count, and with nothing open the text stays as it is. In the last case the
  // selected x is replaced by the closing tag.
  const Case cases[] = {
      {"<div><p>text</p>|", "<div><p>text</p></div>|"},
      {"<DIV><br>|", "<DIV><br></div>|"},
      // EMBED and BGSOUND are single tags: nothing of theirs is left open.
      {"<div><embed src=\"a.swf\">|", "<div><embed src=\"a.swf\"></div>|"},
      {"<div><BGSOUND SRC=\"a.mid\">|", "<div><BGSOUND SRC=\"a.mid\"></div>|"},
      {"<!-- <div> -->|", "<!-- <div> -->|"},
      {"<ul><li>a</li></ul>|", "<ul><li>a</li></ul>|"},
      {"<div><span>[x]", "<div><span></span>|"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Run(c.Before, [](TTagCommands &t) { t.CloseNearTagClick(); }), c.After);
  EXPECT_TRUE(Log.empty());
}

TEST_F(TagCommandsTest, TdDialogSwitchedToThEndsTheCellWithTh) {
  // The closing tag must follow the cell kind picked in the form, not the command that opened it.
  // Button 1 is TH and button 0 is TD.
  Show = Confirm<TTagTdForm>([](TTagTdForm &form) {
    EXPECT_EQ(form.CellName(), "TD");
    form.CellStyle->button(1)->setChecked(true);
  });
  EXPECT_EQ(Run("[x]", [](TTagCommands &t) { t.TagTdClick(); }), "<th>[x]</th>");
  Show = Confirm<TTagTdForm>([](TTagTdForm &form) {
    EXPECT_EQ(form.CellName(), "TH");
    form.CellStyle->button(0)->setChecked(true);
  });
  EXPECT_EQ(Run("[x]", [](TTagCommands &t) { t.TagThClick(); }), "<td>[x]</td>");
}

TEST_F(TagCommandsTest, OptionTagIsFollowedByItsTextAndOnlyTheTagIsRecorded) {
  Show = Confirm<TTagOptionForm>([](TTagOptionForm &form) {
    form.Caption->setText(u"りんご"_s);
    form.Value->setText(u"A"_s);
  });
  EXPECT_EQ(Run("[old]", [](TTagCommands &t) { t.TagOptionClick(); }),
            "<option value=\"A\">りんご|");
  // The caption is written behind the tag as plain text, so it must not show up in the recorded
  // insertion.
  EXPECT_EQ(Log, (std::vector<TInsertion>{{"<option value=\"A\">", "", 0}}));
}

TEST_F(TagCommandsTest, SelectLinesReplaceTheSelection) {
  Show = Confirm<TTagSelectForm>([](TTagSelectForm &form) {
    form.Name->setText(u"n"_s);
    form.AddOptionRow(u"1"_s, u"one"_s, true);
  });
  // The third argument of AddOptionRow comes out as the selected attribute. The built lines end in
  // CR LF and take the place of the selected x.
  EXPECT_EQ(Run("[x]", [](TTagCommands &t) { t.TagSelectClick(); }),
            "<select name=\"n\">\r\n <option value=\"1\" selected>one\r\n</select>\r\n|");
  EXPECT_TRUE(Log.empty());
}

TEST_F(TagCommandsTest, CancelledDialogsChangeNothing) {
  const std::vector<std::function<void(TTagCommands &)>> commands = {
      [](TTagCommands &t) { t.TagAClick(); },
      [](TTagCommands &t) { t.TagImgClick(); },
      [](TTagCommands &t) { t.TagTableClick(); },
      [](TTagCommands &t) { t.TagSelectClick(); },
      [](TTagCommands &t) { t.SetHeadingClick(); },
      [](TTagCommands &t) { t.TagRubyClick(); },
      [](TTagCommands &t) { t.TagLabelClick(); },
      [](TTagCommands &t) { t.TagInputHiddenClick(); },
  };
  // Show is still the cancelling default here. The brackets in the expected string prove that the
  // selection survives too.
  for (const auto &command : commands) EXPECT_EQ(Run("a[b]c", command), "a[b]c");
  EXPECT_TRUE(Log.empty());
}

TEST_F(TagCommandsTest, LabelWrapsWithTheChosenIdOrPlain) {
  Show = Confirm<TCommonValueDlgForm>(
      [](TCommonValueDlgForm &form) { form.ValueBox->setEditText(u"name"_s); });
  EXPECT_EQ(Run("[x]", [](TTagCommands &t) { t.TagLabelClick(); }),
            "<label for=\"name\">[x]</label>");
  // An empty value still confirms the dialog, so the text is wrapped, only without the for
  // attribute.
  Show = Confirm<TCommonValueDlgForm>(
      [](TCommonValueDlgForm &form) { form.ValueBox->setEditText(QString()); });
  EXPECT_EQ(Run("[x]", [](TTagCommands &t) { t.TagLabelClick(); }), "<label>[x]</label>");
}

TEST_F(TagCommandsTest, StyledDivWrapsWithThePickedAttribute) {
  // The picker below captures this by reference, so changing it between the Runs changes what the
  // same picker returns.
  QString value;
  TagEnvironment().OpenStyleApplyDialog = [&](QWidget *, QString &v, QString &kind,
                                              const QString &element) {
    EXPECT_EQ(element, "DIV");
    v = value;
    kind = u"CLASS"_s;
    return true;
  };
  value = u"box"_s;
  EXPECT_EQ(Run("[x]", [](TTagCommands &t) { t.TagDivCssClick(); }),
            "<div class=\"box\">[x]</div>");
  value.clear();
  EXPECT_EQ(Run("[x]", [](TTagCommands &t) { t.TagDivCssClick(); }), "<div>[x]</div>");
}

TEST_F(TagCommandsTest, CommandsWorkOnTheEditingControl) {
  TNotePad memo;
  memo.LoadFromString(u"<p>ab</p>"_s);
  // Position 3 is just behind the opening p tag, so a length of 2 selects ab.
  memo.SetSelectionStart(3);
  memo.SetSelectionLength(2);
  TNotePadMarkupEditor editor(memo);
  TTagCommands commands(Html, editor, nullptr);
  commands.FixedTagClick(u"TagStrong"_s);
  EXPECT_EQ(memo.Text(), "<p><strong>ab</strong></p>");
  EXPECT_EQ(memo.SelectedText(), "ab");
  memo.SetSelectionStart(0);
  commands.TagDoctypeClick([](const QString &) { return u"<!DOCTYPE html>"_s; });
  // The control gives the break after the declaration back as a single LF, where the plain text
  // editor above kept CR LF.
  EXPECT_EQ(memo.Text(), "<!DOCTYPE html>\n<p><strong>ab</strong></p>");
}

TEST_F(TagCommandsTest, DoctypeCanBeRemovedAndACancelKeepsTheSelection) {
  EXPECT_EQ(Run("<!DOCTYPE x>\n<p>[a]</p>",
                [](TTagCommands &t) {
                  t.TagDoctypeClick([&t](const QString &current) {
                    EXPECT_EQ(current, "<!DOCTYPE x>");
                    // An empty answer alone means cancel. This flag, set from inside the callback,
                    // turns it into a removal, which also takes the line break after the
                    // declaration.
                    t.RemoveDoctype = true;
                    return QString();
                  });
                }),
            "|<p>a</p>");
  EXPECT_EQ(
      Run("<!DOCTYPE x>\n<p>[a]</p>",
          [](TTagCommands &t) { t.TagDoctypeClick([](const QString &) { return QString(); }); }),
      "<!DOCTYPE x>\n<p>[a]</p>");
}
