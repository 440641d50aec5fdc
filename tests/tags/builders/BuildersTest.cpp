/*
 * Runs the tag builders and compares the markup they hand over, both from functions that work on
 * plain values and from the forms on top of them. Results leave the forms in two ways: the frame
 * and document forms fill a list of lines that the test reads, while the table and style-sheet
 * forms write into the editor given to their constructor. Tests call the handlers directly or send
 * clicks and keys, and static hooks or environment members answer for nested dialogs. Settings and
 * environment are shared by the whole process, so a temporary data folder is opened before the
 * first setting is written, and a guard puts replaced environment members back.
 */
#include "common/TestSupport.h"
#include "tags/TagsTestSupport.h"
#include "platform/IniSettings.h"
#include "markup/MarkupEditor.h"
#include "tags/builders/ClickableMapBuilder.h"
#include "tags/builders/DocumentBuilder.h"
#include "tags/builders/FrameBuilder.h"
#include "tags/dialogs/StyleSheetTypeDialog.h"
#include "tags/builders/TableBuilder.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Tag case as configured: upper case keeps the texts as the builders write them.
void UseTagCase(int format) {
  // The forms and line functions take the case from this setting: 0 writes FRAMESET, 1 writes
  // frameset.
  Settings().WriteIniInteger("Kestline.ini", "HTML", "TagFormat", format);
}

}  // namespace

TEST(FrameBuilder, WritesEachFramesOwnAttributesOnly) {
  KlTest::TempDataFolder data;
  UseTagCase(1);
  // Fields run size, source, name, no border, no resize, style kind, style text. The kind names
  // the attribute that carries the text, so CLASS with body becomes class="body".
  const std::vector<TFrameRow> rows = {
      {"200", "menu.html", "menu", true, false, "", ""},
      {"*", "main.html", "", false, true, "CLASS", "body"},
      {"30%", "", "", false, false, "", ""},
  };
  // Sizes belong to the frameset tag, joined by commas in row order, and do not appear on the
  // frames themselves.
  EXPECT_EQ(FrameBuilder::FrameLines(rows, false),
            (QStringList{"<frameset cols=\"200,*,30%\">",
                         "<frame src=\"menu.html\" name=\"menu\" frameborder=\"0\">",
                         "<frame src=\"main.html\" noresize class=\"body\">", "<frame>",
                         "</frameset>"}));
  UseTagCase(0);
  // The second argument picks ROWS over COLS; a single row gives a list without a comma.
  EXPECT_EQ(FrameBuilder::FrameLines({rows[2]}, true).first(), "<FRAMESET ROWS=\"30%\">");
  EXPECT_TRUE(FrameBuilder::FrameLines({}, false).isEmpty());
  // Arguments are fixed state, typed size and percent. The fixed state always gives "*", whatever
  // was typed; otherwise 20 or 30 is kept and the percent flag decides about the sign.
  EXPECT_EQ(FrameBuilder::SizeText(true, "20", true), "*");
  EXPECT_EQ(FrameBuilder::SizeText(false, "30", true), "30%");
  EXPECT_EQ(FrameBuilder::SizeText(false, "30", false), "30");
}

// "幅(&W)", "表示ファイル(&H)" and "フレーム名(&N)" are access keys of their
// fields, not texts with an ampersand.
TEST(FrameBuilder, LabelKeysMoveToTheirFields) {
  KlTest::TempDataFolder data;
  TagsTest::EnvironmentGuard guard;
  TBuildFrameUnitForm unit(nullptr);
  unit.show();
  unit.activateWindow();
  // Alt keys reach a label's shortcut only in the active window, so without this wait the key
  // presses below could fail for no fault of the dialog.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&unit));
  // The size list is disabled in the fixed state a new frame opens with, and a disabled field
  // cannot take the focus from Alt+W.
  unit.FlexSize->click();
  const struct {
    Qt::Key Key;
    QWidget *Field;
  } cases[] = {{Qt::Key_H, unit.Src}, {Qt::Key_N, unit.Name}, {Qt::Key_W, unit.SizeList}};
  for (const auto &c : cases) {
    // Each key goes to the widget that has the focus at that moment, as a user's typing would, so
    // the loop also shows that one field's key works from inside another field.
    QWidget *typedInto = QApplication::focusWidget() ? QApplication::focusWidget() : &unit;
    QTest::keyClick(typedInto, c.Key, Qt::AltModifier);
    QWidget *focus = QApplication::focusWidget();
    // A child of the field counts as well, because an editable combo box has a line edit inside
    // it.
    EXPECT_TRUE(focus == c.Field || c.Field->isAncestorOf(focus)) << char(c.Key);
  }
  // The captions are compared whole, with ampersand and colon. A QLabel without a buddy shows the
  // ampersand as text, so a missing buddy would be visible to the user as well as break the key.
  for (const char *caption : {"幅(&W):", "表示ファイル(&H):", "フレーム名(&N):"}) {
    const auto labels = unit.findChildren<QLabel *>();
    const auto found = std::find_if(labels.begin(), labels.end(), [&](const QLabel *label) {
      return label->text() == QString::fromUtf8(caption);
    });
    // Stops here if the caption is missing, since the iterator is dereferenced next.
    ASSERT_NE(found, labels.end()) << caption;
    EXPECT_NE((*found)->buddy(), nullptr) << caption;
  }
}

TEST(FrameBuilder, FramesAreAddedEditedAndDeletedThroughTheFrameDialog) {
  KlTest::TempDataFolder data;
  TagsTest::EnvironmentGuard guard;
  UseTagCase(0);
  TBuildFrameForm form(nullptr);
  form.show();
  form.Button1Click();
  EXPECT_TRUE(form.isVisible());  // an empty list is refused
  EXPECT_TRUE(form.FrameLines.isEmpty());

  // The hook receives the frame dialog in place of a modal run. It has to show the dialog, fill it
  // and press a button itself, because nothing else will.
  TBuildFrameForm::ShowUnitForm = [](TBuildFrameUnitForm &unit) {
    unit.show();
    unit.FlexSize->click();
    unit.SizeList->setEditText("30");
    unit.UnitList->setCurrentIndex(1);
    unit.Src->setText("a.html");
    unit.FrameBorder->setChecked(true);
    unit.Button1Click();
  };
  // The hook runs inside this call, so the new row is in the list when it returns.
  form.AddNewFrameClick();
  // The size is left alone here, which gives the "*" of a fixed-state frame in the second row.
  TBuildFrameForm::ShowUnitForm = [](TBuildFrameUnitForm &unit) {
    unit.show();
    unit.Name->setText("main");
    unit.Style->setText("color:red");
    unit.Button1Click();
  };
  form.AddNewFrameClick();
  TBuildFrameForm::ShowUnitForm = [](TBuildFrameUnitForm &unit) {
    unit.show();
    unit.Button2Click();
  };
  form.AddNewFrameClick();
  // Three clicks give two rows, as the third dialog was cancelled. The assertion stops the test
  // before it reads rows that are not there.
  ASSERT_EQ(form.FrameList->topLevelItemCount(), 2);
  EXPECT_EQ(form.FrameList->topLevelItem(0)->text(0), "30%");
  EXPECT_EQ(form.FrameList->topLevelItem(1)->text(0), "*");
  EXPECT_EQ(form.FrameList->topLevelItem(1)->text(5), "STYLE");

  // Editing shows 30 with "%" in the free-size state, and "*" as the fixed state.
  form.FrameList->setCurrentItem(form.FrameList->topLevelItem(0));
  EXPECT_TRUE(form.EditSelectedFrame->isEnabled());
  TBuildFrameForm::ShowUnitForm = [](TBuildFrameUnitForm &unit) {
    // The stored "30%" is split again on the way in: the number goes to the size list and the sign
    // to the unit list.
    unit.show();
    EXPECT_EQ(unit.SizeList->currentText(), "30");
    EXPECT_EQ(unit.UnitList->currentText(), "%");
    EXPECT_TRUE(unit.FlexSize->isChecked());
    EXPECT_TRUE(unit.SizeList->isEnabled());
    EXPECT_TRUE(unit.FrameBorder->isChecked());
    unit.UnitList->setCurrentIndex(0);
    unit.Button1Click();
  };
  form.EditSelectedFrameClick();
  form.FrameList->setCurrentItem(form.FrameList->topLevelItem(1));
  TBuildFrameForm::ShowUnitForm = [](TBuildFrameUnitForm &unit) {
    unit.show();
    // The "*" is not shown as a size; the empty, disabled list and the fixed button stand for it.
    // Pressing OK unchanged must give "*" back, as the ROWS text below confirms.
    EXPECT_TRUE(unit.SizeList->currentText().isEmpty());
    EXPECT_TRUE(unit.FixedSize->isChecked());
    EXPECT_FALSE(unit.SizeList->isEnabled());
    EXPECT_EQ(unit.Style->text(), "color:red");
    unit.Button1Click();
  };
  form.EditSelectedFrameClick();
  // The hook is static and outlives this form, and the guard does not cover it; left set, it would
  // answer for frame dialogs in later tests.
  TBuildFrameForm::ShowUnitForm = nullptr;

  form.BreakType->button(1)->click();
  form.Button1Click();
  // The border box is worded the other way round from the attribute value: checked writes
  // FRAMEBORDER="0".
  EXPECT_EQ(form.FrameLines,
            (QStringList{"<FRAMESET ROWS=\"30,*\">", "<FRAME SRC=\"a.html\" FRAMEBORDER=\"0\">",
                         "<FRAME NAME=\"main\" STYLE=\"color:red\">", "</FRAMESET>"}));

  TBuildFrameForm other(nullptr);
  // Puts a row straight into the list without the frame dialog, which is enough to test deletion.
  other.AppendRow({"*", "", "", false, false, "", ""});
  other.FrameList->setCurrentItem(other.FrameList->topLevelItem(0));
  other.DeleteSelectedFrameClick();
  EXPECT_EQ(other.FrameList->topLevelItemCount(), 0);
  // With the list empty there is no row to act on, so the button goes off again.
  EXPECT_FALSE(other.DeleteSelectedFrame->isEnabled());
}

TEST(TableBuilder, BuildsRowsOfEmptyCellsReindented) {
  KlTest::TempDataFolder data;
  UseTagCase(1);
  const QString one = TableBuilder::TableText(1, 1);
  EXPECT_EQ(one.count("<tr>"), 1);
  EXPECT_EQ(one.count("<td></td>"), 1);
  // Trimmed first, so the test does not depend on white space around the table.
  EXPECT_TRUE(one.trimmed().startsWith("<table>"));
  EXPECT_TRUE(one.trimmed().endsWith("</table>"));
  // Rows come first, then columns: 3 rows of 4 cells make 12 closing cell tags.
  const QString grid = TableBuilder::TableText(3, 4);
  EXPECT_EQ(grid.count("<tr>"), 3);
  EXPECT_EQ(grid.count("</td>"), 12);
  EXPECT_GT(grid.count(u'\n'), 3);  // laid out over lines
}

TEST(TableBuilder, TheGridGrowsWithThePointerAndAClickInsertsThatSize) {
  KlTest::TempDataFolder data;
  UseTagCase(0);
  // With the insertion point at 1, between the brackets, the final text shows that the table went
  // in at the caret and not at the start.
  TTextEditor editor(QStringLiteral("[]"));
  editor.SetSelectionStart(1);
  // The form deletes itself after a click, so the test holds it by a QPointer, which turns null at
  // that moment, and must not delete it.
  QPointer<TBuildTableForm> form = new TBuildTableForm(nullptr, &editor);
  form->show();
  // This is the size formula used further down at 4 columns and 4 rows: 4 * 26 + 20 = 124 and 4 *
  // 26 + 42 = 146.
  EXPECT_EQ(form->size(), QSize(124, 146));
  // The point is (80, 55). Divided by 25 it falls in column 3 and row 2, counted from zero, so the
  // picked size is 4 x 3. The grid keeps one column and one row beyond the pick, hence 5 columns
  // and 4 rows, and the form becomes 150 x 146.
  form->TableGridMouseMove(QPoint(3 * 25 + 5, 2 * 25 + 5));  // column 3, row 2
  EXPECT_EQ(form->SizePanel->text(), QStringLiteral("4 x 3 表"));
  EXPECT_EQ(form->TableGrid->columnCount(), 5);
  EXPECT_EQ(form->TableGrid->rowCount(), 4);
  EXPECT_EQ(form->size(), QSize(5 * 26 + 20, 4 * 26 + 42));
  form->TableGridMouseDown(Qt::LeftButton);
  // No event loop runs in this test, so pending deferred deletions are delivered by hand before
  // the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());  // it frees itself
  EXPECT_EQ(editor.Text().count("<TR>"), 3);
  EXPECT_EQ(editor.Text().count("<TD></TD>"), 12);
  EXPECT_TRUE(editor.Text().startsWith("[<TABLE>"));

  TTextEditor untouched(QStringLiteral("x"));
  QPointer<TBuildTableForm> other = new TBuildTableForm(nullptr, &untouched);
  other->show();
  // The right button closes the form just as the left one does, but leaves the editor's text as it
  // was.
  other->TableGridMouseDown(Qt::RightButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(other.isNull());
  EXPECT_EQ(untouched.Text(), QStringLiteral("x"));
}

TEST(StyleRule, WrapsTheDeclarationsInTheSelectorByKind) {
  // Stands in for the layout of a declaration block. RuleText takes the layout as a function and
  // adds the selector and braces around its result.
  const auto block = [](const QString &text) { return QStringLiteral("\n  ") + text + u'\n'; };
  // Kind 0 ignores the pseudo-class although one is passed, kind 1 appends it to the selector, and
  // kind 2 returns the bare declarations without selector, braces or layout.
  EXPECT_EQ(StyleRule::RuleText(0, ".note", ":hover", "color:red;", block), ".note{\n  color:red;\n}");
  EXPECT_EQ(StyleRule::RuleText(1, "a", ":hover", "color:red;", block), "a:hover{\n  color:red;\n}");
  EXPECT_EQ(StyleRule::RuleText(2, "a", ":hover", "color:red;", block), "color:red;");
}

TEST(StyleSheetTypeDialog, PseudoKindsAndTheBuilderDecideWhatIsWritten) {
  KlTest::TempDataFolder data;
  TagsTest::EnvironmentGuard guard;
  {
    // This form gets its own scope and is shown before BuildStyleSheet is set, as the button's
    // state depends on that member.
    TStyleSheetTypeForm form(nullptr);
    form.show();
    EXPECT_FALSE(form.Button1->isEnabled());  // no style-sheet builder yet
  }
  QString declarations = QStringLiteral("color:red;");
  // The lambda captures the string by reference, so clearing it later changes what the same
  // builder returns.
  TagEnvironment().BuildStyleSheet = [&](QWidget *) { return declarations; };
  TTextEditor editor;
  TStyleSheetTypeForm form(nullptr, &editor);
  form.show();
  EXPECT_FALSE(form.GiziName->isEnabled());
  form.Type02->click();
  EXPECT_TRUE(form.GiziName->isEnabled());
  // Choosing this pseudo-class fills in the selector A and locks the field, so the rule has to
  // begin with A:first-child.
  form.GiziName->setCurrentIndex(0);  // :first-child
  EXPECT_EQ(form.ClassName->text(), QStringLiteral("A"));
  EXPECT_FALSE(form.ClassName->isEnabled());
  form.Button1Click();
  EXPECT_TRUE(editor.Text().startsWith("A:first-child{"));
  EXPECT_TRUE(editor.Text().contains("color"));
  EXPECT_TRUE(editor.Text().endsWith(u'}'));

  // An empty result from the builder counts as a cancel: nothing is written, yet the form closes.
  declarations.clear();
  TTextEditor unchanged(QStringLiteral("x"));
  TStyleSheetTypeForm cancelled(nullptr, &unchanged);
  cancelled.show();
  cancelled.Type03->click();
  cancelled.Button1Click();
  EXPECT_EQ(unchanged.Text(), QStringLiteral("x"));
  EXPECT_FALSE(cancelled.isVisible());
}

TEST(DocumentBuilder, DefaultSkeleton) {
  KlTest::TempDataFolder data;
  UseTagCase(0);
  // Untouched fields give no DOCTYPE line, no charset and no BASE, but still a title and the
  // generator line. The empty strings are real blank lines around the body's placeholder.
  EXPECT_EQ(DocumentBuilder::DocumentLines(TDocumentFields()),
            (QStringList{"<HTML LANG=\"ja\">", "<HEAD>",
                         "<META NAME=\"generator\" CONTENT=\"Kestline5\">",
                         "<TITLE>Untitled</TITLE>", "</HEAD>", "<BODY>", "",
                         " <!-- ここに本文を記述してください -->", "", "</BODY>", "</HTML>"}));
}

TEST(DocumentBuilder, EveryFieldSetInItsOrder) {
  KlTest::TempDataFolder data;
  UseTagCase(0);
  TDocumentFields f;
  f.Title = "Top page";
  // Type 4 is HTML 4.01 strict; the flag on the next line adds the address of its DTD.
  f.Doctype = 4;
  f.DoctypeUrl = true;
  f.Charset = "UTF-8";
  // These two flags write the Content-Style-Type and Content-Script-Type lines; they do not depend
  // on the linked files set below.
  f.CssText = f.JavaScriptText = true;
  f.RefScript1 = "a.js";
  f.RefScript2 = "b.js";
  f.RefStyle1 = "a.css";
  f.RefStyle2 = "b.css";
  f.Keyword = "k1,k2";
  f.Description = "desc";
  f.Style = "main";
  f.StyleKind = "CLASS";
  f.Prev = "p.html";
  f.Next = "n.html";
  f.Copyright = "c.html";
  f.Author = "me";
  f.BaseUrl = "http://x/";
  f.BaseTarget = "_top";
  // The order is fixed by the builder, not by the fields: author, description, keywords,
  // generator. BASE stands before the LINK and SCRIPT lines, whose relative addresses it affects.
  EXPECT_EQ(DocumentBuilder::DocumentLines(f),
            (QStringList{
                "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">",
                "",
                "<HTML LANG=\"ja\">",
                "<HEAD>",
                "<META HTTP-EQUIV=\"Content-Style-Type\" CONTENT=\"text/css\">",
                "<META HTTP-EQUIV=\"Content-Script-Type\" CONTENT=\"text/javascript\">",
                "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">",
                "<META NAME=\"author\" CONTENT=\"me\">",
                "<META NAME=\"description\" CONTENT=\"desc\">",
                "<META NAME=\"keywords\" CONTENT=\"k1,k2\">",
                "<META NAME=\"generator\" CONTENT=\"Kestline5\">",
                "<BASE HREF=\"http://x/\" TARGET=\"_top\">",
                "<TITLE>Top page</TITLE>",
                "<LINK REL=\"prev\" HREF=\"p.html\">",
                "<LINK REL=\"next\" HREF=\"n.html\">",
                "<LINK REL=\"copyright\" HREF=\"c.html\">",
                "<LINK REL=\"stylesheet\" HREF=\"a.css\" TYPE=\"text/css\">",
                "<LINK REL=\"stylesheet\" HREF=\"b.css\" TYPE=\"text/css\">",
                "<SCRIPT SRC=\"a.js\"></SCRIPT>",
                "<SCRIPT SRC=\"b.js\"></SCRIPT>",
                "</HEAD>",
                "<BODY CLASS=\"main\">",
                "",
                " <!-- ここに本文を記述してください -->",
                "",
                "</BODY>",
                "</HTML>"}));
}

TEST(DocumentBuilder, Html5CharsetAndLeftOutPieces) {
  KlTest::TempDataFolder data;
  UseTagCase(1);
  TDocumentFields f;
  f.Doctype = 1;
  // Set on purpose although type 1 is HTML5: that DOCTYPE has no DTD address, so the flag must
  // have no effect.
  f.DoctypeUrl = true;
  f.Charset = "UTF-8";
  f.UseGenerator = false;
  f.BaseUrl.clear();  // an emptied BASE field writes no BASE
  const QStringList lines = DocumentBuilder::DocumentLines(f);
  // HTML5 takes the short charset form instead of the HTTP-EQUIV line; compare the HTML 4.01 case
  // above.
  EXPECT_EQ(lines.mid(0, 5),
            (QStringList{"<!DOCTYPE html>", "", "<html lang=\"ja\">", "<head>", "<meta charset=\"UTF-8\">"}));
  EXPECT_FALSE(lines.join(u'\n').contains("<base"));
  EXPECT_FALSE(lines.join(u'\n').contains("generator"));
  f.Doctype = 0;
  f.Charset.clear();
  EXPECT_FALSE(DocumentBuilder::DocumentLines(f).join(u'\n').contains("charset"));
}

TEST(DocumentBuilder, TheDialogKeepsNineEntriesAlsoOnCancel) {
  KlTest::TempDataFolder data;
  // Written before a form exists, because the form takes its first values from these entries.
  Settings().WriteIniString("Kestline.ini", "DOCUMENT", "Charset", "KOI8-R");
  Settings().WriteIniString("Kestline.ini", "DOCUMENT", "Doctype", "HTML5");
  {
    TBuildDocumentForm form(nullptr);
    form.show();
    EXPECT_EQ(form.Doctype->currentText(), "HTML5");
    EXPECT_EQ(form.Charset->currentIndex(), -1);  // not an item: no selection, no META
    EXPECT_TRUE(form.UseGenerator->isChecked());
    form.Title->setText("kept");
    form.Author->setText("me");
    // Cancel hands over no lines, but the typed values are still saved, as the reads after this
    // scope show.
    form.Button2Click();
    EXPECT_TRUE(form.DocumentLines.isEmpty());
  }
  EXPECT_EQ(Settings().ReadIniString("Kestline.ini", "DOCUMENT", "Title", ""), "kept");
  // The default "x" tells a stored empty string from a missing entry. The unknown KOI8-R left
  // nothing selected, and that empty choice replaced it.
  EXPECT_EQ(Settings().ReadIniString("Kestline.ini", "DOCUMENT", "Charset", "x"), "");
  TBuildDocumentForm form(nullptr);
  form.show();
  EXPECT_EQ(form.Title->text(), "kept");
  form.Style->setText("margin:0");
  form.Button1Click();
  EXPECT_TRUE(form.DocumentLines.contains("<!DOCTYPE html>"));
  EXPECT_FALSE(form.DocumentLines.join(u'\n').contains("charset"));
  // This test sets no tag case, so tags are compared without regard to case.
  EXPECT_TRUE(form.DocumentLines.join(u'\n').contains("<TITLE>kept</TITLE>", Qt::CaseInsensitive));
  EXPECT_TRUE(form.DocumentLines.join(u'\n').contains("style=\"margin:0\"", Qt::CaseInsensitive));
}

// Keys typed as soon as a builder opens go to its first field: a page tab,
// a tool bar or a button beside a field never takes them.
TEST(Builders, EveryBuilderOpensWithTheFocusInItsFirstField) {
  KlTest::TempDataFolder data;
  TagsTest::EnvironmentGuard guard;
  struct TCase {
    const char *Name;
    std::function<QDialog *()> Make;
    // Returns the field that should hold the focus. The casts are static, so each entry's First
    // must name the same form type as its Make.
    std::function<QWidget *(QDialog &)> First;
  };
  const TCase cases[] = {
      {"document", [] { return new TBuildDocumentForm(nullptr); },
       [](QDialog &d) { return static_cast<TBuildDocumentForm &>(d).Title; }},
      {"image map", [] { return new TBuildClickableMapForm(nullptr); },
       [](QDialog &d) { return static_cast<TBuildClickableMapForm &>(d).MapName; }},
      {"frame", [] { return new TBuildFrameUnitForm(nullptr); },
       [](QDialog &d) { return static_cast<TBuildFrameUnitForm &>(d).FixedSize; }},
      {"frame set", [] { return new TBuildFrameForm(nullptr); },
       [](QDialog &d) { return static_cast<TBuildFrameForm &>(d).BreakType->button(0); }},
      {"style sheet kind", [] { return new TStyleSheetTypeForm(nullptr); },
       [](QDialog &d) { return static_cast<TStyleSheetTypeForm &>(d).Type01; }},
  };
  for (const TCase &c : cases) {
    // Owned outside the modal run, so the dialog's fields still exist when they are compared after
    // it has closed.
    std::unique_ptr<QDialog> dialog(c.Make());
    QWidget *focused = nullptr;
    QString typed;
    // The second function acts while exec is running, since the initial focus is settled only once
    // the dialog is really open.
    const bool opened = KlTest::ActOnModal([&] { dialog->exec(); }, [&](QWidget *) {
      focused = dialog->focusWidget();
      // Keys are typed only into line edits; for forms that start on a button the focus check has
      // to do.
      if (auto *edit = qobject_cast<QLineEdit *>(focused)) {
        QTest::keyClicks(edit, QStringLiteral("kx9"));
        typed = edit->text();
      }
      // Ends the modal loop; without it exec would not return.
      dialog->reject();
    });
    ASSERT_TRUE(opened) << c.Name;
    EXPECT_EQ(focused, c.First(*dialog)) << c.Name;
    // Only the end is compared, as the field may open with text already in it.
    if (qobject_cast<QLineEdit *>(c.First(*dialog)))
      EXPECT_TRUE(typed.endsWith(QStringLiteral("kx9"))) << c.Name;
  }
}
