/*
 * Checks the frame-set builder in two layers: the functions that turn rows into markup lines, and
 * the two dialogs that collect those rows. In the dialog test a lambda in ShowUnitForm plays the
 * user, so each click on the outer form returns with the inner dialog already answered. The tag
 * case lives in a settings file and the hook is static, so the temporary data folder has to come
 * first and the hook has to be cleared at the end.
 */
#include "../common/TestSupport.h"
#include "TagsTestSupport.h"
#include "platform/IniSettings.h"
#include "tags/FrameBuilder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Tag case as configured: upper case keeps the texts as the builders write them.
void UseTagCase(int format) {
  // 0 gives upper-case tags and 1 lower-case ones; a change takes effect on the next call.
  Settings().WriteIniInteger("Kestline.ini", "HTML", "TagFormat", format);
}

}  // namespace

TEST(FrameBuilder, WritesEachFramesOwnAttributesOnly) {
  KlTest::TempDataFolder data;
  UseTagCase(1);
  // The rows leave different fields blank, so a value carried over from the row before would show;
  // the last has a size alone and must give a bare frame tag.
  const std::vector<TFrameRow> rows = {
      {"200", "menu.html", "menu", true, false, "", ""},
      {"*", "main.html", "", false, true, "CLASS", "body"},
      {"30%", "", "", false, false, "", ""},
  };
  EXPECT_EQ(FrameBuilder::FrameLines(rows, false),
            (QStringList{"<frameset cols=\"200,*,30%\">",
                         "<frame src=\"menu.html\" name=\"menu\" frameborder=\"0\">",
                         "<frame src=\"main.html\" noresize class=\"body\">", "<frame>",
                         "</frameset>"}));
  UseTagCase(0);
  EXPECT_EQ(FrameBuilder::FrameLines({rows[2]}, true).first(), "<FRAMESET ROWS=\"30%\">");
  // No rows give no lines at all, not an empty frameset pair.
  EXPECT_TRUE(FrameBuilder::FrameLines({}, false).isEmpty());
  // The first flag wins: the typed 20 and the percent flag are both dropped.
  EXPECT_EQ(FrameBuilder::SizeText(true, "20", true), "*");
  EXPECT_EQ(FrameBuilder::SizeText(false, "30", true), "30%");
  EXPECT_EQ(FrameBuilder::SizeText(false, "30", false), "30");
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

  TBuildFrameForm::ShowUnitForm = [](TBuildFrameUnitForm &unit) {
    unit.show();
    // The size list is disabled while the size is fixed, so the free state is chosen before a size
    // is entered.
    unit.FlexSize->click();
    unit.SizeList->setEditText("30");
    unit.UnitList->setCurrentIndex(1);
    unit.Src->setText("a.html");
    unit.FrameBorder->setChecked(true);
    unit.Button1Click();
  };
  form.AddNewFrameClick();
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
  // Cancelled, so the count below stays at 2 after three clicks.
  form.AddNewFrameClick();
  ASSERT_EQ(form.FrameList->topLevelItemCount(), 2);
  EXPECT_EQ(form.FrameList->topLevelItem(0)->text(0), "30%");
  EXPECT_EQ(form.FrameList->topLevelItem(1)->text(0), "*");
  EXPECT_EQ(form.FrameList->topLevelItem(1)->text(5), "STYLE");

  // Editing shows 30 with "%" in the free-size state, and "*" as the fixed state.
  form.FrameList->setCurrentItem(form.FrameList->topLevelItem(0));
  EXPECT_TRUE(form.EditSelectedFrame->isEnabled());
  TBuildFrameForm::ShowUnitForm = [](TBuildFrameUnitForm &unit) {
    unit.show();
    EXPECT_EQ(unit.SizeList->currentText(), "30");
    EXPECT_EQ(unit.UnitList->currentText(), "%");
    EXPECT_TRUE(unit.FlexSize->isChecked());
    EXPECT_TRUE(unit.SizeList->isEnabled());
    EXPECT_TRUE(unit.FrameBorder->isChecked());
    // Unit 0 has no sign, so 30% becomes the plain 30 expected in ROWS.
    unit.UnitList->setCurrentIndex(0);
    unit.Button1Click();
  };
  form.EditSelectedFrameClick();
  form.FrameList->setCurrentItem(form.FrameList->topLevelItem(1));
  TBuildFrameForm::ShowUnitForm = [](TBuildFrameUnitForm &unit) {
    unit.show();
    EXPECT_TRUE(unit.SizeList->currentText().isEmpty());
    EXPECT_TRUE(unit.FixedSize->isChecked());
    EXPECT_FALSE(unit.SizeList->isEnabled());
    EXPECT_EQ(unit.Style->text(), "color:red");
    unit.Button1Click();
  };
  form.EditSelectedFrameClick();
  // The guard restores the environment and the dialog services, not this static hook.
  TBuildFrameForm::ShowUnitForm = nullptr;

  // Button 1 stands for rows; the sizes then go into ROWS instead of COLS.
  form.BreakType->button(1)->click();
  form.Button1Click();
  EXPECT_EQ(form.FrameLines,
            (QStringList{"<FRAMESET ROWS=\"30,*\">", "<FRAME SRC=\"a.html\" FRAMEBORDER=\"0\">",
                         "<FRAME NAME=\"main\" STYLE=\"color:red\">", "</FRAMESET>"}));

  TBuildFrameForm other(nullptr);
  other.AppendRow({"*", "", "", false, false, "", ""});
  other.FrameList->setCurrentItem(other.FrameList->topLevelItem(0));
  other.DeleteSelectedFrameClick();
  EXPECT_EQ(other.FrameList->topLevelItemCount(), 0);
  EXPECT_FALSE(other.DeleteSelectedFrame->isEnabled());
}
