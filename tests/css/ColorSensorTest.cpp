/*
 * Checks how the colour sensor finds colour values in a page, selects them and writes a new colour
 * over them. The static scan is tested on plain strings; the other tests go through the fixture,
 * where text enters the editor, a run fills the list, and a selected row leads back to an offset
 * in the text. A lambda stands in for the colour dialog, so it must be set before Modify is
 * called. Expected rows, offsets and editor text show the outcome.
 */
#include "CssTestSupport.h"

#include "css/ColorSensor.h"
#include "markup/CssColor.h"

using namespace KlCssTest;

namespace {

// Joins value, name and line into one string so a failed comparison prints readable rows.
// Item.Line counts from 0; the added 1 makes the first line "1".
QStringList Entries(const QString &text) {
  QStringList rows;
  for (const auto &item : TColorSensor::Scan(text))
    rows << QStringLiteral("%1|%2|%3").arg(item.Value, item.Name, QString::number(item.Line + 1));
  return rows;
}

class ColorSensor : public CssTest {
 protected:
  QTreeWidget List;
  // Takes the address of List, so List must stay declared above it: members are built in this
  // order and destroyed in reverse.
  TColorSensor Sensor{Host, &List};

  void RunOn(const QString &text) {
    Editor.SetText(text);
    // With true the scan runs even when automatic rechecking is switched off.
    Sensor.Run(true);
  }
  void SelectRow(int index) { List.setCurrentItem(List.topLevelItem(index)); }
};

}  // namespace

// Rows follow the sensor's own key order, not the order in the tag: text comes first although
// bgcolor is written before it. Attribute names are reported in upper case, CSS properties as
// written, and a declaration ended only by the closing quote gives no row.
TEST(ColorSensorScan, AttributesAndDeclarations) {
  struct {
    const char *Name;
    QString Text;
    QStringList Rows;
  } cases[] = {
      {"key-list order",
       u"<body bgcolor=\"#fff\" text=\"#000\" link=blue vlink='red' alink=lime>"_qs,
       {"#000|TEXT|1", "red|VLINK|1", "lime|ALINK|1", "blue|LINK|1", "#fff|BGCOLOR|1"}},
      {"unclosed declaration", u"<p style=\"color:red\">"_qs, {}},
      {"closed declaration", u"p { color:red; }"_qs, {"red|color|1"}},
      {"background-color only", u"div {background-color:#fff;}"_qs, {"#fff|background-color|1"}},
      {"two on a line", u"a{color:#000;} b{color:#000;}"_qs, {"#000|color|1", "#000|color|1"}},
      {"quoted values and TAB",
       u"<font\tcolor='navy'>\n<p style=\"color: 'teal' ;\">"_qs,
       {"navy|COLOR|1", "teal|color|2"}},
  };
  for (const auto &c : cases) EXPECT_EQ(Entries(c.Text), c.Rows) << c.Name;
}

TEST_F(ColorSensor, SelectionLandsOnTheValueItWasFoundAt) {
  // "red" also stands inside "bordered", "#000" inside "#000000".
  RunOn(
      u"<p class=\"bordered\" style=\"color:red;\">\n<font color=\"#000000\" style=\"color:#000;\">"_qs);
  ASSERT_EQ(Sensor.Items.size(), 3u);
  SelectRow(0);
  ASSERT_TRUE(Sensor.SelectOccurrence());
  // The first line puts 33 characters before its value, while the "red" inside "bordered" is at
  // 15. The second line starts at 40 and its declared value 35 further on, giving 75.
  EXPECT_EQ(Editor.SelectionStart(), 33);
  SelectRow(2);
  ASSERT_TRUE(Sensor.SelectOccurrence());
  EXPECT_EQ(Editor.SelectionStart(), 75);
  EXPECT_EQ(Editor.SelectedText(), u"#000"_qs);
}

TEST_F(ColorSensor, ModifyWritesTheChosenColourOverItsOccurrence) {
  RunOn(u"a{color:#000;} b{color:#000;}"_qs);
  Sensor.PickColorFromText = [](const QString &, int &color) {
    // The colour integer holds red in its lowest byte, so 0x0000FF is written as #ff0000.
    color = 0x0000FF;
    return true;
  };
  WriteSetting("COLORSENSOR", "AutoRecheckAfter", 0);
  // Picks the second of two identical values; a plain text search would hit the first.
  SelectRow(1);
  Sensor.Modify();
  EXPECT_EQ(Editor.Text(), u"a{color:#000;} b{color:#ff0000;}"_qs);
  WriteSetting("HTML", "UseColorName", 1);
  SelectRow(0);
  Sensor.Modify();
  EXPECT_EQ(Editor.Text(), u"a{color:red;} b{color:#ff0000;}"_qs);
}

// The colour the value already names, confirmed unchanged, leaves the value
// in its own notation.
TEST_F(ColorSensor, ModifyConfirmedOnTheSameColourKeepsTheValueAsWritten) {
  RunOn(u"a{color:#f00;}"_qs);
  Sensor.PickColorFromText = [](const QString &, int &color) {
    color = 0x0000FF;
    return true;
  };
  WriteSetting("COLORSENSOR", "AutoRecheckAfter", 0);
  SelectRow(0);
  Sensor.Modify();
  EXPECT_EQ(Editor.Text(), u"a{color:#f00;}"_qs);
}

// A new colour replaces the value and keeps the flag and comment after it;
// the dialog opens at the value's colour.
TEST_F(ColorSensor, ModifyKeepsTheFlagAndCommentAfterTheValue) {
  const std::pair<QString, QString> cases[] = {
      {u"a{color:red !important;}"_qs, u"a{color:#00ff00 !important;}"_qs},
      {u"a{color: #F00!IMPORTANT}"_qs, u"a{color: #00ff00!IMPORTANT}"_qs},
      {u"a{color:RGB(255,0,0) /* x */ ! important;}"_qs,
       u"a{color:#00ff00 /* x */ ! important;}"_qs},
  };
  WriteSetting("COLORSENSOR", "AutoRecheckAfter", 0);
  for (const auto &[text, written] : cases) {
    RunOn(text);
    ASSERT_EQ(Sensor.Items.size(), 1u) << text.toStdString();
    int start = -1;
    Sensor.PickColorFromText = [&start](const QString &value, int &color) {
      start = CssColor::StartColor(value);
      color = 0x00FF00;
      return true;
    };
    SelectRow(0);
    Sensor.Modify();
    EXPECT_EQ(start, 0x0000FF) << text.toStdString();
    EXPECT_EQ(Editor.Text(), written) << text.toStdString();
  }
}

// "transparent" opens the dialog at black; OK on that black keeps the keyword
// instead of making the colour opaque.
TEST_F(ColorSensor, ModifyConfirmedUnchangedOnTransparentKeepsTheKeyword) {
  RunOn(u"a{color:transparent;}"_qs);
  ASSERT_EQ(Sensor.Items.size(), 1u);
  // No colour is -1, so the later check for 0 also proves that the dialog hook ran.
  int start = -1;
  Sensor.PickColorFromText = [&start](const QString &text, int &color) {
    start = CssColor::StartColor(text);
    color = start;
    return true;
  };
  WriteSetting("COLORSENSOR", "AutoRecheckAfter", 0);
  SelectRow(0);
  Sensor.Modify();
  EXPECT_EQ(start, 0);
  EXPECT_EQ(Editor.Text(), u"a{color:transparent;}"_qs);
}

TEST_F(ColorSensor, AutoRecheckOffKeepsTheListUntilTheUserRefreshes) {
  WriteSetting("COLORSENSOR", "AutoRecheck", 0);
  Sensor.ResetView();
  Editor.SetText(u"p{color:red;}"_qs);
  Sensor.Run(false);
  EXPECT_EQ(List.topLevelItem(0)->text(0), u"実行ボタンで解析開始..."_qs);
  Sensor.Run(true);
  EXPECT_EQ(List.topLevelItem(0)->text(0), u"red"_qs);
  RunOn(u"<p>none</p>"_qs);
  EXPECT_EQ(List.topLevelItem(0)->text(0), u"検出されませんでした。"_qs);
  // Row 0 is now only the message, so there is no occurrence to select.
  SelectRow(0);
  EXPECT_FALSE(Sensor.SelectOccurrence());
}
