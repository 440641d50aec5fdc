/*
 * Follows an image map from mouse clicks to markup. TMapDrawing collects clicks into a pending
 * area with coordinates and a shape number and is tested without a window; ClickableMap::MapLines
 * turns finished rows into lines. The form joins the two: a completed figure opens the AREA
 * dialog, OK adds a row to the list, and InsertTagClick writes the rows out. ShowAreaForm answers
 * for that dialog and has to be set before the click that completes a figure, because the dialog
 * opens inside that click's handler.
 */
#include "common/TestSupport.h"
#include "tags/TagsTestSupport.h"
#include "platform/IniSettings.h"
#include "tags/dialogs/AreaDialog.h"
#include "tags/builders/ClickableMapBuilder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Presses the button at each point in turn, moving the mouse there first.
int Clicks(TMapDrawing &drawing, std::initializer_list<std::pair<Qt::MouseButton, QPoint>> clicks) {
  // MouseDown returns true for the click that completes a figure, so the sum is the number of
  // figures finished.
  int finished = 0;
  for (const auto &[button, point] : clicks) {
    drawing.MouseMove(point);
    finished += drawing.MouseDown(button, point) ? 1 : 0;
  }
  return finished;
}

constexpr auto L = Qt::LeftButton;
constexpr auto R = Qt::RightButton;

}  // namespace

TEST(MapDrawing, CoordinatesOfEachFigure) {
  struct Case {
    const char *Name;
    int Tool;
    std::vector<std::pair<Qt::MouseButton, QPoint>> Clicks;
    QString Coords;
    int Shape;
  };
  // The rectangle keeps its corners as clicked, even from bottom right to top left. For the
  // circle, (10,10) to (14,14) is about 5.66 apart and the radius becomes 5. The right click
  // closes the polygon without adding its own point, so (10,10) is listed once.
  const Case cases[] = {
      {"rect keeps the dragged order", 0, {{L, {50, 40}}, {L, {10, 5}}}, "50,40,10,5", 0},
      {"circle drops the radius fraction", 1, {{L, {10, 10}}, {L, {14, 14}}}, "10,10,5", 1},
      {"circle on its centre", 1, {{L, {3, 4}}, {L, {3, 4}}}, "3,4,0", 1},
      {"polygon of three clicks", 2, {{L, {0, 0}}, {L, {10, 0}}, {L, {10, 10}}, {R, {10, 10}}},
       "0,0,10,0,10,10", 2},
  };
  for (const Case &c : cases) {
    // A new drawing for each case, so no vertex or open figure is carried into the next.
    TMapDrawing drawing;
    drawing.Tool = c.Tool;
    int finished = 0;
    for (const auto &[button, point] : c.Clicks) {
      drawing.MouseMove(point);
      finished += drawing.MouseDown(button, point) ? 1 : 0;
    }
    // Exactly one of the clicks may complete the figure; one that ended early and began again
    // would not give 1.
    EXPECT_EQ(finished, 1) << c.Name;
    EXPECT_EQ(drawing.PendingArea.Coords, c.Coords) << c.Name;
    EXPECT_EQ(drawing.PendingArea.Shape, c.Shape) << c.Name;
    EXPECT_FALSE(drawing.Drawing) << c.Name;
  }
}

TEST(MapDrawing, BackspaceTakesThePolygonsLastVertexBack) {
  TMapDrawing drawing;
  drawing.Tool = 2;
  EXPECT_EQ(Clicks(drawing, {{L, {0, 0}}}), 0);
  EXPECT_FALSE(drawing.Backspace());  // a single vertex stays
  EXPECT_EQ(Clicks(drawing, {{L, {5, 0}}, {L, {5, 5}}}), 0);
  EXPECT_TRUE(drawing.Backspace());
  // Removing (5,5) also moves the start of the next edge back to the vertex before it, so drawing
  // goes on from (5,0).
  EXPECT_EQ(drawing.StartPoint, QPoint(5, 0));
  EXPECT_EQ(Clicks(drawing, {{L, {0, 5}}, {R, {0, 5}}}), 1);
  EXPECT_EQ(drawing.PendingArea.Coords, "0,0,5,0,0,5");
  // The vertices are cleared once the area is complete, or the next polygon would begin with them.
  EXPECT_TRUE(drawing.PointList.isEmpty());
  // The right button outside a polygon does nothing.
  EXPECT_EQ(Clicks(drawing, {{R, {1, 1}}}), 0);
  EXPECT_FALSE(drawing.Drawing);
}

TEST(ClickableMap, ImgFirstThenMapAndOneAreaPerRow) {
  KlTest::TempDataFolder data;
  Settings().WriteIniInteger("Kestline.ini", "HTML", "TagFormat", 0);
  // The last number is the shape: 0 rect, 1 circle, 3 default. Empty alternative text, target and
  // style leave their attributes out, while an HREF of "#" is written as it stands.
  const QList<TMapRow> rows = {
      {"a.html", "A", "_top", "0,0,5,5", "", "", 0},
      {"#", "", "", "1,1,3", "CLASS", "c", 1},
      {"#", "", "", "-", "", "", 3},
  };
  EXPECT_EQ(ClickableMap::MapLines("pic/b.png", QSize(640, 480), "nav", rows),
            (QStringList{
                "<IMG SRC=\"pic/b.png\" WIDTH=\"640\" HEIGHT=\"480\" BORDER=\"0\" USEMAP=\"#nav\">",
                "<MAP NAME=\"nav\">",
                "<AREA SHAPE=\"rect\" COORDS=\"0,0,5,5\" HREF=\"a.html\" ALT=\"A\" TARGET=\"_top\">",
                "<AREA SHAPE=\"circle\" COORDS=\"1,1,3\" HREF=\"#\" CLASS=\"c\">",
                "<AREA SHAPE=\"default\" COORDS=\"-\" HREF=\"#\">", "</MAP>"}));
}

namespace {

// The row must exist, as topLevelItem gives null past the end; callers check the count first.
QString Column(const QTreeWidget *list, int row, int column) {
  return list->topLevelItem(row)->text(column);
}

}  // namespace

// Backspace while a polygon is drawn takes its last vertex back, even with the
// focus in the name field; otherwise the field edits as usual.
TEST(ClickableMapBuilder, BackspaceReachesThePolygonWhateverHasTheFocus) {
  KlTest::TempDataFolder data;
  TagsTest::EnvironmentGuard guard;
  TagsTest::UseSite();
  TBuildClickableMapForm form(nullptr);
  // Set before show, which loads the picture and proposes its file name as the map name.
  form.PresetPath = TagsTest::SiteFolder() + "/a.png";
  form.show();
  form.MapName->setFocus();
  // The builder opens with the name selected in its first field; the caret
  // after it shows what Backspace takes from the field.
  form.MapName->end(false);
  form.Drawing.Tool = 2;
  form.PreviewImageMouseDown(Qt::LeftButton, {0, 0});
  form.PreviewImageMouseDown(Qt::LeftButton, {3, 0});
  form.PreviewImageMouseDown(Qt::LeftButton, {3, 2});
  // The key is sent to the name field, yet it is the third vertex that goes and the text that
  // stays.
  QTest::keyClick(form.MapName, Qt::Key_Backspace);
  EXPECT_EQ(form.MapName->text(), QStringLiteral("a.png"));
  EXPECT_EQ(form.Drawing.PointList, QStringList({"0,0", "3,0"}));
  // Ends the polygon by hand; a right click would complete it and open the AREA dialog, for which
  // no answer is set here.
  form.Drawing.Drawing = false;  // no polygon under way
  form.Drawing.PolygonOpen = false;
  QTest::keyClick(form.MapName, Qt::Key_Backspace);
  EXPECT_EQ(form.MapName->text(), QStringLiteral("a.pn"));
}

TEST(ClickableMapBuilder, DrawnAreasGoThroughTheAreaDialogAndIntoTheMarkup) {
  KlTest::TempDataFolder data;
  TagsTest::EnvironmentGuard guard;
  TagsTest::UseSite();
  Settings().WriteIniInteger("Kestline.ini", "HTML", "TagFormat", 0);
  TBuildClickableMapForm form(nullptr);
  form.PresetPath = TagsTest::SiteFolder() + "/a.png";
  form.show();
  EXPECT_EQ(form.MapName->text(), QStringLiteral("a.png"));
  EXPECT_EQ(form.StatusPanels[3]->text(), QStringLiteral("4 x 3"));
  EXPECT_TRUE(form.InsertTag->isEnabled());

  TBuildClickableMapForm::ShowAreaForm = [](TTagAreaForm &area) {
    area.show();
    // Mode 1 is a new area. Its coordinates come from the drawing, so their field is locked.
    EXPECT_EQ(area.Mode, 1);
    EXPECT_FALSE(area.Coords->isEnabled());
    area.Href->setText("page.html");
    area.Target->setEditText("_top");
    area.Button1Click();
  };
  form.PreviewImageMouseMove({3, 2});
  EXPECT_EQ(form.StatusPanels[4]->text(), QStringLiteral("X:3 Y:2"));
  form.PreviewImageMouseDown(Qt::LeftButton, {3, 2});
  form.PreviewImageMouseMove({0, 0});
  // The second click completes the rectangle and runs the hook, so the row is in the list right
  // after it.
  form.PreviewImageMouseDown(Qt::LeftButton, {0, 0});
  ASSERT_EQ(form.MapList->topLevelItemCount(), 1);
  EXPECT_EQ(Column(form.MapList, 0, 0), "page.html");
  EXPECT_EQ(Column(form.MapList, 0, 3), "3,2,0,0");

  // A cancelled AREA dialog lists nothing; a cancelled default area neither.
  TBuildClickableMapForm::ShowAreaForm = [](TTagAreaForm &area) {
    area.show();
    area.Button2Click();
  };
  form.Drawing.Tool = 1;
  form.PreviewImageMouseDown(Qt::LeftButton, {1, 1});
  form.PreviewImageMouseDown(Qt::LeftButton, {2, 2});
  // A default area needs no drawing; this opens the AREA dialog at once.
  form.ToolDefaultClick();
  EXPECT_EQ(form.MapList->topLevelItemCount(), 1);

  TBuildClickableMapForm::ShowAreaForm = [](TTagAreaForm &area) {
    area.show();
    EXPECT_EQ(area.Coords->text(), "-");
    EXPECT_EQ(area.Shape->currentText(), "default");
    area.Button1Click();
  };
  form.ToolDefaultClick();
  ASSERT_EQ(form.MapList->topLevelItemCount(), 2);
  // The link was left untouched in the dialog, which gives "#".
  EXPECT_EQ(Column(form.MapList, 1, 0), "#");

  // Re-editing keeps the coordinates and the shape.
  form.MapList->setCurrentItem(form.MapList->topLevelItem(0));
  TBuildClickableMapForm::ShowAreaForm = [](TTagAreaForm &area) {
    area.show();
    EXPECT_EQ(area.Mode, 2);
    EXPECT_EQ(area.Href->text(), "page.html");
    // The list holds the link targets for page.html; choosing entry 1 appends #top to the link.
    EXPECT_EQ(area.AnchorList->count(), 3);
    area.AnchorList->setCurrentIndex(1);  // top
    area.Target->setEditText("");
    // Typed on purpose: in mode 2 the row must keep its drawn 3,2,0,0 and ignore this text.
    area.Coords->setText("9,9,9,9");
    area.Button1Click();
  };
  form.EditMapClick();
  TBuildClickableMapForm::ShowAreaForm = nullptr;
  EXPECT_EQ(Column(form.MapList, 0, 0), "page.html#top");
  EXPECT_EQ(Column(form.MapList, 0, 3), "3,2,0,0");

  form.InsertTagClick();
  // TARGET is gone because the edit emptied it, and WIDTH and HEIGHT are the picture's own 4 x 3.
  EXPECT_EQ(form.MapLines,
            (QStringList{"<IMG SRC=\"a.png\" WIDTH=\"4\" HEIGHT=\"3\" BORDER=\"0\" USEMAP=\"#a.png\">",
                         "<MAP NAME=\"a.png\">",
                         "<AREA SHAPE=\"rect\" COORDS=\"3,2,0,0\" HREF=\"page.html#top\">",
                         "<AREA SHAPE=\"default\" COORDS=\"-\" HREF=\"#\">", "</MAP>"}));
  // The default is 0, so a larger value shows that the form's width was stored.
  EXPECT_GT(Settings().ReadIniInteger("Kestline.ini", "CLICKABLEMAP", "Width", 0), 0);
}

TEST(ClickableMapBuilder, AnEmptyMapNameIsRefusedWithAMessage) {
  KlTest::TempDataFolder data;
  TagsTest::EnvironmentGuard guard;
  TagsTest::UseSite();
  // Answers message boxes with OK and records them, so the refusal below cannot block the test.
  KlTest::MessageBoxAnswers answers(IDOK);
  TBuildClickableMapForm form(nullptr);
  form.show();
  EXPECT_FALSE(form.InsertTag->isEnabled());
  form.LoadPicture(TagsTest::SiteFolder() + "/a.png");
  form.ToolPoly->click();
  EXPECT_EQ(form.Drawing.Tool, 2);
  // A new picture puts the tool back to the rectangle, and the tool button has to follow.
  form.LoadPicture(TagsTest::SiteFolder() + "/b.png");
  EXPECT_EQ(form.Drawing.Tool, 0);
  EXPECT_TRUE(form.ToolSquare->isChecked());
  form.MapName->clear();
  form.InsertTagClick();
  ASSERT_EQ(answers.Requests().size(), 1u);
  EXPECT_EQ(answers.Requests()[0].Text,
            QStringLiteral("マップ名が記入されていません。マップ名は必ず入力してください。"));
  // The refusal leaves the form open with no lines, so the name can still be entered.
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.MapLines.isEmpty());

  // Four columns are enough here, as deletion needs just a current row.
  form.MapList->addTopLevelItem(new QTreeWidgetItem(QStringList{"#", "", "", "1,1,2,2"}));
  form.MapList->setCurrentItem(form.MapList->topLevelItem(0));
  form.DeleteMapClick();
  EXPECT_EQ(form.MapList->topLevelItemCount(), 0);
}
