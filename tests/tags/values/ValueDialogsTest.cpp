/*
 * Checks what the value dialogs offer when shown, how their buttons turn the fields into DlgResult
 * and DlgCancelled, and what they store in the settings. The plain text rules for units, number
 * items and font families are tested as tables of cases on free functions. Histories and the last
 * unit pass from one form to the next through Settings(), so the tests that use them open a
 * TempDataFolder first. Tests that replace TagEnvironment callbacks hold an EnvironmentGuard.
 * Calls that block in a modal loop are run through ActOnModal, which gets the action on the dialog
 * as its second callback.
 */
#include "common/TestSupport.h"
#include "tags/TagsTestSupport.h"
#include "markup/HtmlMethod.h"
#include "markup/MarkupDocuments.h"
#include "markup/MarkupEditor.h"
#include "platform/IniSettings.h"
#include "tags/values/CommonCNumDlg.h"
#include "tags/values/CommonValueDialogs.h"
#include "tags/commands/TagEnvironment.h"
#include "tags/values/ValueDialogBuiltins.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QString IniFile = QStringLiteral("Kestline.ini");

// Reads the stored list rather than a combo box, so the tests see what was really written to the
// settings.
QStringList History(const QString &section) {
  QStringList list;
  Settings().ReadIniList(IniFile, section, list);
  return list;
}

using TagsTest::EnvironmentGuard;

}  // namespace

TEST(CommonStrDlg, OkPushesTheTextOnTopAndKeepsThirtyEntries) {
  KlTest::TempDataFolder data;
  // The texts run from 0 to 30, one more than the history holds, so the last OK pushes out "0" and
  // leaves "30" first and "1" last.
  for (int i = 0; i < 31; ++i) {
    TCommonStrDlgForm form(nullptr);
    form.DlgValue = QString::number(i);
    form.show();
    form.Button1Click();
    EXPECT_EQ(form.DlgResult, QString::number(i));
    EXPECT_FALSE(form.DlgCancelled);
  }
  const QStringList history = History(QStringLiteral("CommonStrDlgLog"));
  ASSERT_EQ(history.size(), 30);
  EXPECT_EQ(history.first(), QStringLiteral("30"));
  EXPECT_EQ(history.last(), QStringLiteral("1"));

  // The same text twice, and an empty text, are kept as entries of their own.
  for (const QString &text : {QStringLiteral("30"), QString()}) {
    TCommonStrDlgForm form(nullptr);
    form.DlgValue = text;
    form.show();
    form.Button1Click();
  }
  const QStringList after = History(QStringLiteral("CommonStrDlgLog"));
  // Newest first: the empty text, the "30" just confirmed, and the "30" left over from the first
  // loop.
  EXPECT_EQ(after.mid(0, 3), (QStringList{QString(), QStringLiteral("30"), QStringLiteral("30")}));
}

TEST(CommonStrDlg, EscapeLeavesTheResultEmptyCancelledAndTheHistoryUnwritten) {
  KlTest::TempDataFolder data;
  TCommonStrDlgForm form(nullptr);
  form.DlgTitle = QStringLiteral("題");
  form.DlgValue = QStringLiteral("typed");
  // exec() does not return until the dialog closes, so the closing has to be handed over
  // beforehand.
  const bool shown = KlTest::ActOnModal([&] { form.exec(); }, [](QWidget *modal) {
    EXPECT_EQ(modal->windowTitle(), QStringLiteral("題"));
    modal->close();
  });
  EXPECT_TRUE(shown);
  // The field held "typed", but a dialog that is closed must not pass that on.
  EXPECT_TRUE(form.DlgResult.isEmpty());
  EXPECT_TRUE(form.DlgCancelled);
  EXPECT_TRUE(History(QStringLiteral("CommonStrDlgLog")).isEmpty());
}

TEST(CommonNumDlg, MenuItemsChangeTheField) {
  struct Case {
    QString Text, Item, Expected;
  };
  // The items are full-width signs, but the text receives the plain ones. A sign already there is
  // not doubled, yet "＋" on "-5" keeps the minus and gives "+-5". On an empty text "％" adds
  // nothing, while "－" leaves a lone "-". A number item replaces the whole text: "3" becomes
  // "100", not "3100".
  const Case cases[] = {
      {"50", "％", "50%"}, {"50%", "％", "50%"}, {"", "％", ""},     {"-5", "＋", "+-5"},
      {"+5", "＋", "+5"},  {"", "－", "-"},      {"7", "－", "-7"},   {"3", "100", "100"},
      {"abc", "0", "0"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CommonDlg::ApplyNumItem(c.Text, c.Item), c.Expected) << c.Text.toStdString();
}

TEST(CommonNumDlg, SharesItsHistoryWithTheNumberWithUnitDialog) {
  KlTest::TempDataFolder data;
  {
    // OK on "12px" must store only the number in the shared history, which is why the other dialog
    // offers "12" below.
    TCommonCNumDlgForm form(nullptr);
    form.DlgValue = QStringLiteral("12px");
    form.show();
    form.Button1Click();
  }
  TCommonNumDlgForm form(nullptr);
  form.show();
  // Stops the test here if the history is empty, as there would be no first item to compare.
  ASSERT_GE(form.ValueBox->count(), 1);
  EXPECT_EQ(form.ValueBox->itemText(0), QStringLiteral("12"));
  // DlgValue was not set, so the field is still empty and "％" must leave it so. After "20" the
  // same item has a number to follow.
  form.InputNumClick(QStringLiteral("％"));
  EXPECT_EQ(form.ValueBox->currentText(), QString());
  form.InputNumClick(QStringLiteral("20"));
  form.InputNumClick(QStringLiteral("％"));
  form.Button1Click();
  EXPECT_EQ(form.DlgResult, QStringLiteral("20%"));
  EXPECT_EQ(History(QStringLiteral("CommonNumDlgLog")).first(), QStringLiteral("20%"));
}

TEST(CommonValueDlg, OffersEveryIdOfTheEditorAndTellsOkFromCancel) {
  KlTest::TempDataFolder data;
  EnvironmentGuard guard;
  // The ids come quoted, with the attribute name in capitals, and unquoted. The id "a" occurs
  // twice and is expected twice, so duplicates are not merged.
  TTextEditor editor(QStringLiteral("<p id=\"a\">x</p><div ID=\"b\"></div><span id=a>y</span>"));
  // The callback hands out a pointer to the local editor. Both forms are declared after it and so
  // are destroyed before it.
  TagEnvironment().Editor = [&] { return &editor; };

  TCommonValueDlgForm form(nullptr);
  form.DlgValue = QStringLiteral("ignored");
  form.show();
  QStringList offered;
  for (int i = 0; i < form.ValueBox->count(); ++i)
    offered << form.ValueBox->itemText(i);
  EXPECT_EQ(offered, (QStringList{"a", "b", "a"}));
  // This dialog does not start from the caller's value: "ignored" must not appear in the field.
  EXPECT_TRUE(form.ValueBox->currentText().isEmpty());
  form.Button1Click();
  EXPECT_TRUE(form.DlgResult.isEmpty());
  // OK on an empty field and Cancel both give an empty result; only DlgCancelled tells them apart.
  EXPECT_FALSE(form.DlgCancelled);

  TCommonValueDlgForm cancelled(nullptr);
  cancelled.show();
  cancelled.ValueBox->setEditText(QStringLiteral("b"));
  cancelled.Button2Click();
  EXPECT_TRUE(cancelled.DlgResult.isEmpty());
  EXPECT_TRUE(cancelled.DlgCancelled);
}

namespace {

// The active document as the markup library sees it: an unsaved page in the
// editor.
class TEditorDocument : public TDiskDocuments {
 public:
  explicit TEditorDocument(QString text) : FText(std::move(text)) {}
  QString ActiveFileName() const override { return QStringLiteral("/site/page.html"); }
  QString ActiveText() const override { return FText; }

 private:
  QString FText;
};

}  // namespace

TEST(CommonJavaFuncDlg, DropsTheSchemeListsFunctionsAndRefusesAnEmptyField) {
  EnvironmentGuard guard;
  // The second function has its keyword in capitals and blanks around its brackets. The list drops
  // the keyword and the body but keeps the rest as written, giving "go ( a, b )".
  TEditorDocument document(QStringLiteral("<script>\nfunction init(x) {\n}\n"
                                          "  FUNCTION go ( a, b ) { }\n</script>"));
  THtmlMethod method;
  // Only the address is stored here, so the document is declared before the method and outlives
  // it.
  method.Documents = &document;
  TagEnvironment().HtmlMethod = [&] { return &method; };
  // The same path as TEditorDocument::ActiveFileName, so that the dialog and the markup library
  // agree on which page is active.
  TagEnvironment().ActiveFileName = [] { return QStringLiteral("/site/page.html"); };
  TCommonJavaFuncDlgForm form(nullptr);
  // The scheme is recognised in mixed case as well.
  form.DlgValue = QStringLiteral("JavaScript:go()");
  form.show();
  EXPECT_EQ(form.ValueBox->text(), QStringLiteral("go()"));
  QStringList functions;
  for (int i = 0; i < form.FuncList->count(); ++i)
    functions << form.FuncList->item(i)->text();
  EXPECT_EQ(functions, (QStringList{"init(x)", "go ( a, b )"}));

  form.ValueBox->clear();
  form.Button1Click();
  // OK with an empty field must leave the form open, so the same form can be used for the next
  // steps.
  EXPECT_TRUE(form.isVisible());
  form.FuncList->setCurrentRow(0);
  // Setting the row from code sends no click, so the handler that copies the entry into the field
  // is called by hand.
  form.FuncListClick();
  form.Button1Click();
  EXPECT_EQ(form.DlgResult, QStringLiteral("init(x)"));
}

TEST(CommonFontDlg, AddComparesWholeFamilyNames) {
  struct Case {
    QString List, Family, Expected;
  };
  // "Arial" is not found inside "Arial Black" and is therefore added, while quotes around a name
  // do not hide it. A new family is joined with a comma and no blank; an empty or blank list gives
  // the family alone.
  const Case cases[] = {
      {"Arial, sans-serif", "Arial", "Arial, sans-serif"},
      {"Arial, sans-serif", "Verdana", "Arial, sans-serif,Verdana"},
      {"Arial Black", "Arial", "Arial Black,Arial"},
      {"\"Arial\", serif", "Arial", "\"Arial\", serif"},
      {"", "Verdana", "Verdana"},
      {"  ", "Verdana", "Verdana"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CommonDlg::AddFontFamily(c.List, c.Family), c.Expected) << c.List.toStdString();
}

TEST(CommonFontDlg, PreselectsTheCallersFamilyAndOverwritesOrAdds) {
  EnvironmentGuard guard;
  TagEnvironment().ListFonts = [] {
    // Four names go in and three are offered: the one starting with "@" is left out.
    return QStringList{"Arial", "@Vertical", "DejaVu Sans", "ＭＳ ゴシック"};
  };
  TCommonFontDlgForm form(nullptr);
  form.DlgValue = QStringLiteral("dejavu sans");
  form.show();
  EXPECT_EQ(form.ValueBox->count(), 3);
  EXPECT_EQ(form.ValueBox->currentText(), QStringLiteral("DejaVu Sans"));
  form.OverwriteClick();
  // The caller's "dejavu sans" matched without regard to case, and the result takes the spelling
  // of the font list.
  EXPECT_EQ(form.DlgResult, QStringLiteral("DejaVu Sans"));

  TCommonFontDlgForm other(nullptr);
  // The whole text is a list and matches no single family, so another one is preselected. Add then
  // appends that one to the caller's list instead of replacing it.
  other.DlgValue = QStringLiteral("Arial, sans-serif");
  other.show();
  EXPECT_EQ(other.ValueBox->currentText(), QStringLiteral("ＭＳ ゴシック"));
  other.AddClick();
  EXPECT_EQ(other.DlgResult, QStringLiteral("Arial, sans-serif,ＭＳ ゴシック"));
}

TEST(CommonCNumDlg, FindsTheUnitAtTheEndOnly) {
  struct Case {
    QString Value, Number;
    int Unit;
  };
  // A unit is split off only if a plain number is left. "1.5rem" must not become "1.5r" with "em",
  // nor "10vmin" become "10vm" with "in", and "3pxpx" stays whole. -1 means that no unit was
  // found; the number then holds the entire value.
  const Case cases[] = {
      {"12px", "12", 1},      {"50%", "50", 0},     {"2in", "2", 8},     {"1.5rem", "1.5rem", -1},
      {"2rem", "2rem", -1},   {"10vmin", "10vmin", -1}, {"%5", "%5", -1}, {"5px5", "5px5", -1},
      {"", "", -1},
      {"3pxpx", "3pxpx", -1}, {"-4em", "-4", 3},
  };
  for (const Case &c : cases) {
    QString number;
    EXPECT_EQ(CNumDlg::SplitValue(c.Value, number), c.Unit) << c.Value.toStdString();
    EXPECT_EQ(number, c.Number) << c.Value.toStdString();
  }
}

// A unit outside the list stays with its number, and OK without a change
// gives back the value that came in.
TEST(CommonCNumDlg, OkUnchangedReturnsAValueWithAnotherUnitWhole) {
  KlTest::TempDataFolder data;
  for (const char *value : {"1.5rem", "2rem", "10vmin", "12px"}) {
    TCommonCNumDlgForm form(nullptr);
    form.DlgValue = QString::fromLatin1(value);
    form.show();
    form.Button1Click();
    EXPECT_EQ(form.DlgResult, QString::fromLatin1(value));
  }
}

TEST(CommonCNumDlg, JoinsAUnitOnlyToANumber) {
  struct Case {
    QString Number;
    int Unit;
    QString Expected;
  };
  // Index 9 is the "no unit" choice, so "12" stays bare. ".5" counts as a number, but "auto" and
  // "1.5r" do not. Adding "em" to "1.5r" would turn it into "1.5rem", which is another unit.
  const Case cases[] = {
      {"12", 1, "12px"},  {"1.5", 3, "1.5em"}, {"-2", 5, "-2cm"},  {".5", 0, ".5%"},
      {"auto", 1, "auto"}, {"", 7, ""},         {"12", 9, "12"},    {"1.5r", 3, "1.5r"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CNumDlg::JoinValue(c.Number, c.Unit), c.Expected) << c.Number.toStdString();
}

TEST(CommonCNumDlg, RemembersTheUnitConfirmedAndDefaultsToPixels) {
  KlTest::TempDataFolder data;
  {
    TCommonCNumDlgForm form(nullptr);
    form.DlgValue = QStringLiteral("auto");
    form.show();
    // "auto" brings no unit, so the box shows the default, but OK must not append it to the text.
    EXPECT_EQ(form.UnitBox->currentText(), QStringLiteral("px"));
    EXPECT_EQ(form.ValueBox->currentText(), QStringLiteral("auto"));
    form.Button1Click();
    EXPECT_EQ(form.DlgResult, QStringLiteral("auto"));
  }
  {
    TCommonCNumDlgForm form(nullptr);
    form.DlgValue = QStringLiteral("3");
    form.show();
    form.UnitBox->setCurrentIndex(CNumDlg::NoUnitIndex);
    form.Button1Click();
    EXPECT_EQ(form.DlgResult, QStringLiteral("3"));
  }
  // The default of -1 differs from the expected 9, so this passes only if the choice was really
  // stored.
  EXPECT_EQ(Settings().ReadIniInteger(IniFile, "CommonCNumDlg", "UnitIndex", -1), 9);
  // 42 lies outside the unit list; the next dialog must fall back to pixels instead of using it.
  Settings().WriteIniInteger(IniFile, "CommonCNumDlg", "UnitIndex", 42);
  TCommonCNumDlgForm form(nullptr);
  form.DlgValue = QStringLiteral("8");
  form.show();
  EXPECT_EQ(form.UnitBox->currentText(), QStringLiteral("px"));
  form.Button2Click();
  EXPECT_TRUE(form.DlgResult.isEmpty());
  EXPECT_TRUE(form.DlgCancelled);
}

TEST(CommonCNumDlg, ScriptCallReturnsTheJoinedValue) {
  KlTest::TempDataFolder data;
  QString result;
  const bool shown = KlTest::ActOnModal(
      [&] { result = ShowNumUnitDlg(nullptr, "説明", "幅", "12px"); },
      [](QWidget *modal) {
        auto *form = qobject_cast<TCommonCNumDlgForm *>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ExpLabel->text(), QStringLiteral("説明"));
        // Only the number is changed. The unit "px", split off from "12px" when the dialog opened,
        // is joined on again by OK.
        form->ValueBox->setEditText(QStringLiteral("20"));
        form->Button1->click();
      });
  EXPECT_TRUE(shown);
  EXPECT_EQ(result, QStringLiteral("20px"));
}

TEST(ValueDialogBuiltins, EachBuiltinOpensItsDialogWithTheScriptsTexts) {
  KlTest::TempDataFolder data;
  EnvironmentGuard guard;
  // A fixed font list keeps ShowFontDlg independent of the fonts installed on the machine.
  TagEnvironment().ListFonts = [] { return QStringList{"Arial"}; };
  const char *const names[] = {"ShowStrDlg",      "ShowNumDlg",     "ShowNumUnitDlg",
                               "ShowFilePathDlg", "ShowPicPathDlg", "ShowJavaFuncDlg",
                               "ShowFontDlg",     "ShowClassDlg",   "ShowIdDlg"};
  for (const char *name : names) {
    QString result = QStringLiteral("unchanged");
    bool known = false;
    const bool shown = KlTest::ActOnModal(
        [&] {
          // The builtin's own name is passed as the third text, the title, so the title check
          // shows that the texts reach the dialog in the right places.
          known = RunValueDialogBuiltin(name, nullptr, {"Memo", "説明", name, "v"}, result);
        },
        [&](QWidget *modal) {
          EXPECT_EQ(modal->windowTitle(), QString::fromLatin1(name));
          modal->close();
        });
    EXPECT_TRUE(shown) << name;
    EXPECT_TRUE(known) << name;
    // Each dialog is closed without OK, so "unchanged" must have been replaced by an empty text.
    EXPECT_TRUE(result.isEmpty()) << name;
  }
  QString result;
  // A name outside the set returns false, which lets the caller tell an unknown builtin from a
  // cancelled dialog.
  EXPECT_FALSE(RunValueDialogBuiltin("ShowColorDlg", nullptr, {}, result));
}
