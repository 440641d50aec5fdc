#include "../common/TestSupport.h"
#include "checks/HeaderControl.h"
#include "checks/MultiHistory.h"
#include "editor/view/NotePadView.h"
#include "markup/HtmlMethod.h"

#include <gtest/gtest.h>

namespace {

// A strip over a real editor and markup library, wide enough to measure.
struct StripFixture {
  KlTest::TempDataFolder data;
  TNotePad memo;
  THtmlMethod html;
  THeaderControl header;
  TMultiHistory history{nullptr, &header, &memo, &html};
  StripFixture() {
    header.resize(1000, 21);
    html.RecordInsertion = [this](const QString &s, const QString &e, int k) {
      history.AddInsertLog(s, e, k);
    };
  }
  QStringList Sections() const {
    QStringList texts;
    for (int i = 0; i < header.SectionCount(); ++i)
      texts << header.SectionText(i);
    return texts;
  }
};

}  // namespace

TEST(MultiHistoryStrip, ShowsTheClipboardHistoryUntilSwitched) {
  StripFixture f;
  EXPECT_EQ(f.history.Mode(), TMultiHistory::ClipMode);
  EXPECT_FALSE(f.history.IsSwitched());
  for (int i = 0; i < 12; ++i)
    f.history.AddClipLog(QString("clip %1").arg(i));
  f.history.AddInsertLog("<b>", "</b>", 0);
  // Newest at the left, at most ten sections, sharing the width.
  ASSERT_EQ(f.header.SectionCount(), 10);
  EXPECT_EQ(f.Sections().first(), "clip 11");
  EXPECT_EQ(f.Sections().last(), "clip 2");
  EXPECT_EQ(f.header.sectionSize(0), 100);

  f.history.SwitchHistory(true);
  EXPECT_TRUE(f.history.IsSwitched());
  EXPECT_EQ(f.Sections(), QStringList{"<b></b>"});
  f.history.SwitchHistory(true);  // already there: nothing changes
  EXPECT_EQ(f.history.Mode(), TMultiHistory::InsertMode);
  f.history.SwitchHistory(false);
  EXPECT_EQ(f.header.SectionCount(), 10);
}

TEST(MultiHistoryStrip, InsertionCaptionsByKind) {
  const struct {
    TInsertLog Entry;
    const char *Caption;
  } cases[] = {
      {{"<a href=\"x\">", "</a>", "", 0}, "<a href=\"x\"></a>"},
      {{"<br>", "", "", 0}, "<br>"},
      {{"href=", "x.html", "", 1}, "href=\"x.html\""},
      {{"color", "red", "", 2}, "color:red"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TMultiHistory::InsertLogCaption(c.Entry), c.Caption);
}

TEST(MultiHistoryStrip, ClickReinsertsTheEntry) {
  StripFixture f;
  f.memo.SetText("<p>word</p>");
  f.history.AddClipLog("pasted");
  f.memo.Select(3, 4);
  f.history.SectionClick(0);
  EXPECT_EQ(f.memo.Text(), "<p>pasted</p>");

  // A tag entry wraps the selection and leaves the history as it was.
  f.history.AddInsertLog("<b>", "</b>", 0);
  f.history.AddInsertLog("<br>", "", 0);
  f.history.SetMode(TMultiHistory::InsertMode);
  f.memo.Select(3, 6);
  f.history.SectionClick(1);
  EXPECT_EQ(f.memo.Text(), "<p><b>pasted</b></p>");
  ASSERT_EQ(f.history.InsertLogs.size(), 2u);
  EXPECT_EQ(f.history.InsertLogs[0].Start, "<br>");

  // An attribute entry with the caret outside every tag does nothing.
  f.history.AddInsertLog("class=", "x", 1);
  const QString before = f.memo.Text();
  f.memo.SetSelectionStart(int(before.size()));
  f.history.LogMenuClick(0);
  EXPECT_EQ(f.memo.Text(), before);
  // A menu built before the history changed may name an index that is gone.
  f.history.LogMenuClick(99);
  f.history.LogMenuClick(-1);
  EXPECT_EQ(f.memo.Text(), before);
}

TEST(MultiHistoryStrip, AttributeEntryGoesIntoTheTagAtTheCaret) {
  StripFixture f;
  f.memo.SetText("<div>x</div>");
  f.history.AddInsertLog("class=", "box", 1);
  f.memo.SetSelectionStart(2);
  f.history.LogMenuClick(0);
  EXPECT_TRUE(f.memo.Text().startsWith("<div class=\"box\">")) << f.memo.Text().toStdString();
}

TEST(MultiHistoryStrip, HintShowsTheSectionUnderTheMouseOncePerPlace) {
  StripFixture f;
  QStringList shown;
  f.history.ShowHint = [&](const QString &text, QPoint) { shown << text; };
  f.history.AddClipLog("older");
  f.history.AddClipLog("newest");
  // Two sections of 500 pixels each.
  f.history.HeaderMouseMove(10);
  f.history.HeaderMouseMove(20);  // the same section: the hint stays as it is
  f.history.HeaderMouseMove(600);
  f.history.HeaderMouseMove(2000);  // beyond the sections: nothing
  EXPECT_EQ(shown, (QStringList{"newest", "older"}));
  f.history.HeaderMouseLeave();
  EXPECT_EQ(shown.last(), "");
  f.history.HeaderMouseMove(600);  // after leaving, the same place shows again
  EXPECT_EQ(shown.last(), "older");
}
