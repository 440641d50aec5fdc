#include "common/OnScreen.h"
#include "common/TestSupport.h"
#include "mainwindow/frame/StatusBar.h"
#include "mainwindow/frame/TKestline.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::array<int, TStatusBar::PanelCount> DesignWidths() {
  std::array<int, TStatusBar::PanelCount> widths{};
  for (size_t i = 0; i < widths.size(); ++i)
    widths[i] = TKestline::StatusPanelDesignWidths[i];
  return widths;
}

}  // namespace

TEST(StatusBar, PanelHitTestExcludesTheBorders) {
  // Running sums of the design widths: 72, 372, 472, ... 1134, 1160.
  const struct {
    int X;
    int Panel;
  } cases[] = {{0, -1},     {1, 0},     {71, 0},     {72, -1},    {73, 1},
               {371, 1},    {372, -1},  {373, 2},    {1133, 11},  {1134, -1},
               {1135, 12},  {1159, 12}, {1160, -1},  {5000, -1},  {-3, -1}};
  for (const auto &c : cases)
    EXPECT_EQ(StatusBarLayout::StatusPanelAt(DesignWidths(), c.X), c.Panel) << "x = " << c.X;
}

TEST(StatusBar, FolderPanelTakesTheRoomLeft) {
  EXPECT_EQ(StatusBarLayout::FolderPanelWidth(1101, DesignWidths()), 1101 - 72 - 788 - 1);
}

TEST(StatusBar, FolderPanelFollowsTheWindow) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.resize(1101, 649);
  window.StatusBarResize();
  int others = window.StatusPanelWidths[0];
  for (size_t i = 2; i < window.StatusPanelWidths.size(); ++i)
    others += window.StatusPanelWidths[i];
  EXPECT_EQ(window.StatusBar->PanelWidth(1), 1101 - others - 1);
  if (window.DpiScaleX == 1.0) {
    EXPECT_EQ(window.StatusBar->PanelWidth(1), 240);
  }
  // The other panels keep their scaled widths.
  for (int i : {0, 2, 12})
    EXPECT_EQ(window.StatusBar->PanelWidth(i), window.StatusPanelWidths[size_t(i)]);
}

TEST(StatusBar, IconPositionsAndLineColumnSplit) {
  EXPECT_EQ(StatusBarLayout::LeftIconX(72, 12), 75);
  EXPECT_EQ(StatusBarLayout::RightIconX(487, 12), 467);
  EXPECT_EQ(StatusBarLayout::IconY(0, 21, 12), 4);
  const auto [line, column] = StatusBarLayout::SplitLineColumn("行:12 桁:3");
  EXPECT_EQ(line, "行:12 ");
  EXPECT_EQ(column, " 桁:3");
  EXPECT_EQ(StatusBarLayout::SplitLineColumn("LIVE").first, "LIVE");
  EXPECT_EQ(StatusBarLayout::SplitLineColumn("a " + QString(80, 'x')).second.size(), 50);
}

TEST(StatusBar, RepaintingOnePanelDrawsThatPanelAlone) {
  TStatusBar bar;
  const auto widths = DesignWidths();
  for (int i = 0; i < TStatusBar::PanelCount; ++i)
    bar.SetPanelWidth(i, widths[size_t(i)]);
  bar.resize(1200, 22);
  bar.SetPanelText(1, QStringLiteral("/nowhere"));
  int folderTests = 0;
  bar.FolderExists = [&folderTests](const QString &) {
    ++folderTests;
    return true;
  };
  QPixmap pixmap(bar.size());
  bar.render(&pixmap, QPoint(), QRegion(bar.PanelRect(9)));
  EXPECT_EQ(folderTests, 0);
  bar.render(&pixmap);
  EXPECT_EQ(folderTests, 1);
}

// The message of a save that replaced characters is long: it ends in "…"
// between the encoding panel's icons instead of running over them.
TEST(StatusBar, LongEncodingTextStaysBetweenTheIcons) {
  KlTest::TempDataFolder data;
  TKestline window;
  window.show();
  TStatusBar *bar = window.StatusBar;
  const QRect panel = bar->PanelRect(5);
  const int w = window.MiniIcons.Width();
  const int iconRight = StatusBarLayout::LeftIconX(panel.left() + 1, w) + w;
  const QRect leftIcon(QPoint(panel.left(), panel.top()), QPoint(iconRight, panel.bottom()));
  const QRect rightEnd(QPoint(panel.right() - (iconRight - panel.left()), panel.top()),
                       panel.bottomRight());
  const auto shot = [&](const QString &text, const QRect &area) {
    bar->SetPanelText(5, text);
    QImage image(bar->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    bar->render(&image);
    return image.copy(area);
  };
  const QString message = QStringLiteral("UTF-8（12 文字を「?」で保存）");
  ASSERT_GT(bar->fontMetrics().horizontalAdvance(message), panel.width());
  for (const QRect &area : {leftIcon, rightEnd})
    EXPECT_EQ(shot(QString(), area), shot(message, area));
}

// The caret panel sets its column text one fixed width to the right of the
// line text; after a font change it stands where that font puts it, the
// same as in a bar that had the font from the start.
TEST(StatusBar, CaretPanelFollowsAFontChange) {
  const auto widths = DesignWidths();
  const auto made = [&widths](const QFont &font) {
    auto bar = std::make_unique<TStatusBar>();
    for (int i = 0; i < TStatusBar::PanelCount; ++i)
      bar->SetPanelWidth(i, widths[size_t(i)]);
    bar->resize(1200, 22);
    bar->setFont(font);
    bar->SetPanelText(9, QStringLiteral("行:12 桁:3"));
    return bar;
  };
  const auto panel = [](TStatusBar &bar) {
    QImage image(bar.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    bar.render(&image);
    return image.copy(bar.PanelRect(9));
  };
  QFont small = QApplication::font();
  small.setPixelSize(9);
  QFont large = small;
  large.setPixelSize(14);
  const std::unique_ptr<TStatusBar> changed = made(small);
  const QImage before = panel(*changed);
  for (const QFont &font : {large, small}) {
    changed->setFont(font);
    EXPECT_EQ(panel(*changed), panel(*made(font))) << font.pixelSize() << " px";
  }
  EXPECT_NE(before, panel(*made(large)));
}

// The caret panel looks exactly as the painter draws its two texts, the
// line's left-aligned in the panel and the column's from one "Y:XXXXX" on,
// both centred in the panel's height, whatever the font and the numbers.
TEST(StatusBar, CaretPanelLooksAsItsTextsDrawnInIt) {
  QFont proportional = QApplication::font();
  proportional.setPixelSize(12);
  const QFont fonts[] = {QApplication::font(), proportional, QFont(u"ＭＳ Ｐゴシック"_qs, 9),
                         QFont(u"DejaVu Sans"_qs, 11), QFont(u"ＭＳ ゴシック"_qs, 14)};
  const QString texts[] = {u"行:0 桁:0"_qs, u"行:3001 桁:14"_qs, u"行:123682 桁:0"_qs,
                           u"行:7 桁:1234"_qs, u"行:1111 桁:7890"_qs, u"選択:12"_qs};
  for (const QFont &font : fonts) {
    TStatusBar bar;
    for (int i = 0; i < TStatusBar::PanelCount; ++i)
      bar.SetPanelWidth(i, DesignWidths()[size_t(i)]);
    bar.resize(1200, 22);
    bar.setFont(font);
    QFont plain = font;
    plain.setBold(false);
    plain.setUnderline(false);
    const QRect panel = bar.PanelRect(9);
    const QRect inner = panel.adjusted(1, 1, -1, -1);
    const int column = QFontMetrics(plain, &bar).horizontalAdvance(u"Y:XXXXX"_qs);
    for (const QString &text : texts) {
      bar.SetPanelText(9, text);
      QImage shown(bar.size(), QImage::Format_RGB32);
      bar.render(&shown);
      QImage expected = shown;
      QPainter painter(&expected);
      painter.setClipRect(panel);
      painter.setFont(plain);
      painter.fillRect(inner, bar.palette().button());
      painter.setPen(Qt::black);
      const auto [first, second] = StatusBarLayout::SplitLineColumn(text);
      const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
      painter.drawText(inner, flags, first);
      painter.drawText(QRect(inner.left() + column, inner.top(), column, inner.height()), flags,
                       second);
      painter.end();
      EXPECT_TRUE(shown.copy(panel) == expected.copy(panel))
          << font.family().toStdString() << " " << font.pixelSize() << " px / "
          << font.pointSize() << " pt: " << text.toStdString();
    }
  }
}

// After each open, the encoding panels on the screen look as the bar painted
// whole: their colours and warning mark follow the opened file even where the
// code's name is the one shown before.
TEST(StatusBar, EncodingPanelsFollowEachOpenedFile) {
  KlTest::TempDataFolder data;
  const auto write = [&](const QString &name, const QByteArray &bytes) {
    const QString path = data.Path() + u'/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  };
  const QStringList files = {
      write(QStringLiteral("plain.txt"), "plain\n"),
      write(QStringLiteral("sjis.html"), "<meta charset=\"utf-8\"><p>\x82\xa0\x82\xa2</p>\n"),
      write(QStringLiteral("bad.txt"), "ok \xff\xfe\x80 bad\n"),
      write(QStringLiteral("utf8.html"), "<meta charset=\"utf-8\"><p>\xe3\x81\x82</p>\n"),
      write(QStringLiteral("plain2.txt"), "plain again\n"),
  };
  TKestline window;
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (const QString &path : files) {
    window.OpenFile(path, 2);
    for (const int panel : {4, 5}) {
      const QRect r = window.StatusBar->PanelRect(panel);
      // The screen catches up once the window's paint has run, however late
      // a loaded machine runs it.
      EXPECT_TRUE(QTest::qWaitFor(
          [&] {
            return KlTest::OnScreen(window.StatusBar).copy(r) ==
                   KlTest::PaintedWhole(window.StatusBar).copy(r);
          },
          KlTest::EventCeilingMs))
          << path.toStdString() << " panel " << panel << " "
          << window.StatusBar->PanelText(panel).toStdString();
    }
  }
  window.FormDestroy();
}
