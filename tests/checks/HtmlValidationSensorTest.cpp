/*
 * Runs the HTML validation sensor on short texts in a real editor and compares the rows it lists,
 * each ending in the position of the tag it reports. A run fills Results and the list side by
 * side, and selecting a row is what lets the sensor find the tag in the editor or fill its detail
 * window. The later tests switch between two documents to check that rows and detail tags act on
 * the page they came from.
 */
#include "../common/TestSupport.h"
#include "ListRows.h"
#include "TwoDocuments.h"
#include "checks/HtmlValidationDetailForm.h"
#include "checks/HtmlValidationSensor.h"
#include "editor/view/NotePadView.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The sensor keeps working on the editor and list whose addresses it gets here, so it is declared
// after them: members are built in that order and destroyed in reverse.
struct ValidatorFixture {
  ValidatorFixture() : Sensor(&Editor, &List) { Sensor.ProcessMessages = [] {}; }
  void Check(const QString &text) {
    Editor.SetText(text);
    Sensor.Run();
  }
  std::string Rows() const { return ListRows(List); }
  void SelectRow(int index) { SelectListRow(List, index); }

  KlTest::TempDataFolder Data;
  TNotePad Editor;
  QTreeWidget List;
  THtmlValidationSensor Sensor;
};

// Ends the list of a run that found errors other than a crossing: crossings are checked only once
// those are gone. In "</a><a><b></a></b></b>" the two end tags without a start are reported, but
// the crossed <b> and </a> are not.
const char *const Unlocked = "交差の検証はエラーを解除すると有効になります。 | 0";

}  // namespace

// An end tag pairs with the nearest open start tag of its name, so "<p><p></p>" reports the outer
// <p> at 0. Several unclosed tags of one name get a row each with the count falling: the three
// <li> of the list give 3, 2 and 1, at 4, 8 and 12.
TEST(HtmlValidationSensor, ReportsStructureRowsInOrder) {
  struct Case {
    const char *Text;
    QStringList Rows;
  } cases[] = {
      {"<p><b>text</p></b>",
       {"終了タグの交差を検出 </p> | 修正ガイドラインをご覧ください | </p> | 10",
        "交差の検証は１つ検出すると停止します。 | 0"}},
      {"<div><p></div>",
       {"終了タグが見つかりません | 1個の<p>タグが閉じられていない可能性 | <p> | 5", Unlocked}},
      {"</span>", {"開始タグが見つかりません | </span> | 0", Unlocked}},
      {"<colgroup><col></colgroup>", {"エラーは見つかりませんでした。 | 0"}},
      {"<script>if (a < b) x();</script>", {"エラーは見つかりませんでした。 | 0"}},
      {"<html></html>>",
       {"不明な記述 '>'  | このエラーを優先して解除して下さい(A) | > | 13", Unlocked}},
      {"<div <p>text</div>",
       {"不明な記述 '>'  | このエラーを優先して解除して下さい(B) | <div <p> | 0",
        "開始タグが見つかりません | </div> | 12", Unlocked}},
      {"<br><br/><img src=a.png><!DOCTYPE html><?xml version=1.0?><!-- c --><hr />",
       {"エラーは見つかりませんでした。 | 0"}},
      {"<DIV>x</div>", {"エラーは見つかりませんでした。 | 0"}},
      {"<svg><path d=\"M0 0\"/><circle r=\"2\" /><g><use href=\"#a\"/><path/></g></svg>"
       "<math><mspace width=\"1em\"/></math><svg viewBox='0 0 1 1'/>",
       {"エラーは見つかりませんでした。 | 0"}},
      // A "/" that ends an unquoted value is the value's: the tag stays open.
      {"<a href=https://example.com/>give</a><a href=/top/ >up</a>",
       {"エラーは見つかりませんでした。 | 0"}},
      {"<svg><use href=#a/></svg>",
       {"終了タグが見つかりません | 1個の<use>タグが閉じられていない可能性 | <use href=#a/> | 5",
        Unlocked}},
      // Outside SVG and MathML "/>" closes only elements that take no end tag.
      {"<div/>text</div><p class=\"x\"/></p><br/><wbr><source src=a.webm>",
       {"エラーは見つかりませんでした。 | 0"}},
      {"<div/>",
       {"終了タグが見つかりません | 1個の<div>タグが閉じられていない可能性 | <div/> | 0",
        Unlocked}},
      // An XML document's elements all close by their own "/>".
      {"\n<?xml version=\"1.0\"?>\n<html><a name=\"x\"/><p/><td/></html>",
       {"エラーは見つかりませんでした。 | 0"}},
      // A name ends at a line break as at a blank.
      {"<div\n  class=\"note\">x</div\n>", {"エラーは見つかりませんでした。 | 0"}},
      {"<svg><path d=\"M0 0\"></svg>",
       {"終了タグが見つかりません | 1個の<path>タグが閉じられていない可能性 | <path d=\"m0 0\"> | "
        "5",
        Unlocked}},
      {"<p><p></p>",
       {"終了タグが見つかりません | 1個の<p>タグが閉じられていない可能性 | <p> | 0", Unlocked}},
      {"<div><div></div>",
       {"終了タグが見つかりません | 1個の<div>タグが閉じられていない可能性 | <div> | 0", Unlocked}},
      {"<ul><li><li><li></ul>",
       {"終了タグが見つかりません | 3個の<li>タグが閉じられていない可能性 | <li> | 4",
        "終了タグが見つかりません | 2個の<li>タグが閉じられていない可能性 | <li> | 8",
        "終了タグが見つかりません | 1個の<li>タグが閉じられていない可能性 | <li> | 12", Unlocked}},
      {"</a><a><b></a></b></b>",
       {"開始タグが見つかりません | </a> | 0", "開始タグが見つかりません | </b> | 18", Unlocked}},
      {"", {"エラーは見つかりませんでした。 | 0"}},
      {"plain text", {"エラーは見つかりませんでした。 | 0"}},
  };
  // One fixture serves all cases, so each run must also clear away the rows of the run before it.
  ValidatorFixture f;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Text);
    f.Check(QString::fromUtf8(c.Text));
    EXPECT_EQ(f.Rows(), c.Rows.join("\n").toStdString());
    // Notes and the row for no errors have an entry in Results too, which keeps a row's index
    // valid for both.
    EXPECT_EQ(f.Sensor.Results.size(), size_t(f.List.topLevelItemCount()));
  }
}

TEST(HtmlValidationSensor, CrossingNamesItsTagsAndTheDetailSelectsThem) {
  ValidatorFixture f;
  f.Check("<p><b>text</p></b>");
  const TValidationSensorObject &crossing = f.Sensor.Results[0];
  EXPECT_EQ(crossing.Severity, 1);
  EXPECT_EQ(crossing.EvaluatedTag.Text(), "<b>");
  EXPECT_EQ(crossing.RepairTag.Text(), "</b>");
  // The open tags are listed from the innermost outwards; the history tree of the detail window
  // keeps this order, so its child 1 is the outer <p>.
  ASSERT_EQ(crossing.OpenTags.size(), 2u);
  EXPECT_EQ(crossing.OpenTags[0].Text(), "<b>");
  EXPECT_EQ(crossing.OpenTags[1].Text(), "<p>");

  f.SelectRow(0);
  // The detail window is made when first shown, and filled then.
  f.Sensor.ListClick();
  // A click on a row alone must not create the window, so the pointer is still null here.
  EXPECT_EQ(f.Sensor.DetailForm, nullptr);
  f.Sensor.ShowDetail();
  THtmlValidationDetailForm &detail = *f.Sensor.DetailForm;
  EXPECT_EQ(detail.MasterTreeView->topLevelItem(0)->child(0)->text(0), "<b> (3)");
  EXPECT_EQ(detail.MasterTreeView->topLevelItem(1)->child(0)->text(0), "</p> (10)");
  EXPECT_EQ(detail.GuidelineTreeView->topLevelItem(0)->child(0)->text(0),
            "この終了タグ</b> (14) を...");
  EXPECT_EQ(detail.GuidelineTreeView->topLevelItem(0)->child(1)->text(0),
            "この終了タグ</p> (10) より前に配置してください");
  QTreeWidgetItem *outer = detail.HistoryTreeView->topLevelItem(0)->child(1);
  EXPECT_EQ(outer->text(0), "<p> (0)");
  // The same handler serves the items of the history tree as well as those of the master tree.
  detail.MasterTreeViewMouseDown(outer);
  EXPECT_EQ(f.Editor.SelectionStart(), 0);
  EXPECT_EQ(f.Editor.SelectionLength(), 3);
  // A root selects nothing.
  f.Editor.Select(5, 0);
  detail.MasterTreeViewMouseDown(detail.HistoryTreeView->topLevelItem(0));
  EXPECT_EQ(f.Editor.SelectionStart(), 5);

  f.SelectRow(1);  // the note
  f.Sensor.FillDetail();
  EXPECT_EQ(detail.MasterTreeView->topLevelItemCount(), 0);
  detail.hide();
}

TEST(HtmlValidationSensor, SelectsErrorsButNotNotes) {
  ValidatorFixture f;
  // Before the first run the list holds a single prompt row, which has no tag to select.
  EXPECT_EQ(f.Rows(), "実行ボタンで解析開始... | 0");
  f.SelectRow(0);
  EXPECT_FALSE(f.Sensor.SelectErrorInEditor());

  f.Check("x <div><p></div>");
  f.SelectRow(0);
  EXPECT_TRUE(f.Sensor.SelectErrorInEditor());
  EXPECT_EQ(f.Editor.SelectedText(), "<p>");
  // Emptying the selection first makes the length of 0 below show that the note's row selected
  // nothing.
  f.Editor.Select(0, 0);
  f.SelectRow(1);
  EXPECT_FALSE(f.Sensor.SelectErrorInEditor());
  EXPECT_EQ(f.Editor.SelectionLength(), 0);
  f.List.clearSelection();
  EXPECT_FALSE(f.Sensor.SelectErrorInEditor());
}

TEST(HtmlValidationSensor, KeepsColumnWidths) {
  KlTest::TempDataFolder data;
  TNotePad editor;
  {
    QTreeWidget list;
    THtmlValidationSensor sensor(&editor, &list);
    EXPECT_EQ(list.columnWidth(2), 100);
    list.setColumnWidth(2, 240);
  }
  // A fresh list starts without the width set above, so 240 can only come from what the first
  // sensor stored before its block ended.
  QTreeWidget list;
  THtmlValidationSensor sensor(&editor, &list);
  EXPECT_EQ(list.columnWidth(2), 240);
}

// Double-clicked while another page is active, a row selects its tag in its
// own page, found again after edits before it; the detail window's tags
// too. Once the page is closed the row says so and selects nothing.
TEST(HtmlValidationSensor, RowActsOnItsOwnPageOrSaysItIsStale) {
  ValidatorFixture f;
  TwoDocuments tabs(f.Editor, f.Sensor.Origin);
  tabs.Show("a", "x <div><p></div>");
  f.Sensor.Run();
  f.Editor.Select(0, 0);
  // The <p> stood at 7 when the sensor ran; the six characters of "moved " put it at 13.
  f.Editor.SetSelectedText("moved ");
  tabs.Show("b", "the following text");
  f.SelectRow(0);
  f.Sensor.ListDoubleClick();
  EXPECT_EQ(tabs.Active, "a");
  EXPECT_EQ(f.Editor.SelectionStart(), 13);
  EXPECT_EQ(f.Editor.SelectedText(), "<p>");

  KlTest::MessageBoxAnswers boxes(IDOK);
  // Page b goes back into the editor before a is dropped from the held pages, which stands for
  // closing a while b is active.
  tabs.Show("b", tabs.Held.take("b"));
  tabs.Held.remove("a");
  // Marks "fol" so that a stale row touching the active page's selection would show.
  f.Editor.Select(4, 3);
  EXPECT_FALSE(f.Sensor.SelectErrorInEditor());
  EXPECT_EQ(tabs.Active, "b");
  EXPECT_EQ(f.Editor.SelectionStart(), 4);
  EXPECT_EQ(f.Editor.SelectedText(), "fol");
  EXPECT_EQ(boxes.Requests().size(), 1u);
}

TEST(HtmlValidationSensor, DetailTagsSelectInTheirOwnPage) {
  ValidatorFixture f;
  TwoDocuments tabs(f.Editor, f.Sensor.Origin);
  tabs.Show("a", "<p><b>text</p></b>");
  f.Sensor.Run();
  // The row is selected before the window is shown, since the window is filled from the selected
  // row.
  f.SelectRow(0);
  f.Sensor.ShowDetail();
  THtmlValidationDetailForm &detail = *f.Sensor.DetailForm;
  tabs.Show("b", "the following text");
  // Page b is active at this point, so the click has to bring a back before it can select the
  // outer <p>.
  detail.MasterTreeViewMouseDown(detail.HistoryTreeView->topLevelItem(0)->child(1));
  EXPECT_EQ(tabs.Active, "a");
  EXPECT_EQ(f.Editor.SelectedText(), "<p>");
  detail.hide();
}
