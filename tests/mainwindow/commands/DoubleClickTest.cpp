// Double-clicks with the real mouse on the main editor: the keys held reach
// the markup selection, so Ctrl selects what the Ctrl rules give.
#include "common/TestSupport.h"
#include "editor/text/NotePadString.h"
#include "editor/view/NotePadView.h"
#include "mainwindow/CommandsTestSupport.h"
#include "mainwindow/frame/TKestline.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Viewport point in the middle of the character at `position` of an
// unwrapped text.
QPoint PointOf(TNotePad &pad, int position) {
  const QString text = pad.Text();
  const int record = int(text.left(position).count(u'\n'));
  const int column = position - int(text.lastIndexOf(u'\n', position - 1)) - 1;
  const int ruler = pad.Options().ShowRuler ? 1 : 0;
  return QPoint(
      pad.NotePadString()->GetCaretX(column, record) - pad.FirstVisiblePix() + pad.LeftBarWidth() +
          6 + pad.FontWidth() / 2,
      (record - pad.FirstVisibleLine() + ruler) * pad.LineHeight() + pad.LineHeight() / 2);
}

}  // namespace

TEST(DoubleClick, CtrlReachesTheMarkupSelectionOnTheJapanesePage) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.resize(1000, 700);
  window.show();
  TNotePad &memo = *window.Memo;
  memo.SetWordWrap(wwNone);
  memo.SetText(KlCommandsTest::JapaneseFixture());
  const QString list =
      "<ul class=\"news\">\n"
      "<li><a href=\"news/1.html\" title=\"新商品 のご案内\">新商品のご案内</a></li>\n"
      "<li>営業時間<br>10:00〜18:00</li>\n"
      "</ul>";
  struct TCase {
    const char *Anchor;
    int Offset;
    Qt::KeyboardModifiers Keys;
    QString Selected;
  };
  const TCase cases[] = {
      {"<ul", 1, Qt::NoModifier, "<ul class=\"news\">"},
      {"<ul", 1, Qt::ControlModifier, list},
      {"営業時間", 1, Qt::ControlModifier, "営業時間"},
  };
  for (const TCase &c : cases) {
    const int at = int(memo.Text().indexOf(QString::fromUtf8(c.Anchor))) + c.Offset;
    memo.SetSelectionStart(at);
    memo.ScrollToCaret();
    QTest::mouseDClick(memo.viewport(), Qt::LeftButton, c.Keys, PointOf(memo, at));
    EXPECT_EQ(memo.SelectedText(), c.Selected) << c.Anchor << " " << int(c.Keys);
  }
}
